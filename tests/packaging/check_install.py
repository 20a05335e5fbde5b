#!/usr/bin/python3
"""Installs the build into a scratch prefix and checks that the pieces find each other there.

The checks follow what uses each file: the picture lookup (logos in <exe dir>/../share/vexa),
the desktop entry (its Exec and Icon resolve to installed files), the icon theme (each hicolor
PNG has the size its folder names) and AppStream (the metainfo launches the installed entry).

Usage: check_install.py CMAKE BUILD_DIR SCRATCH_DIR APP_ID
"""

import configparser
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ICON_SIZES = (16, 32, 48, 64, 128, 256)
LOGOS = ("Vexa32.jpg", "Vexa64.jpg")


def png_size(path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def main():
    cmake, build, scratch, app_id = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[4]
    shutil.rmtree(scratch, ignore_errors=True)
    prefix = scratch / "usr"
    installing = subprocess.run([cmake, "--install", str(build), "--prefix", str(prefix)],
                                stdout=subprocess.DEVNULL)  # fmt: skip
    if installing.returncode != 0:
        sys.exit("cmake --install failed: is everything built?")
    failures = []

    def expect(condition, message):
        if not condition:
            failures.append(message)

    executable = prefix / "bin" / "Vexa"
    expect(executable.is_file() and os.access(executable, os.X_OK), f"{executable} not executable")
    for logo in LOGOS:
        found = executable.parent / ".." / "share" / "vexa" / logo
        expect(found.is_file(), f"logo {logo} not at <exe dir>/../share/vexa")

    desktop_file = prefix / "share" / "applications" / f"{app_id}.desktop"
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop_file, encoding="utf-8")
    expect(entry.has_section("Desktop Entry"), f"{desktop_file} missing or without its group")
    fields = entry["Desktop Entry"] if entry.has_section("Desktop Entry") else {}
    expect(fields.get("Exec", "").split(" ")[0] == executable.name,
           f"Exec={fields.get('Exec')} does not start the installed {executable.name}")  # fmt: skip
    expect(fields.get("Icon") == app_id, f"Icon={fields.get('Icon')}, expected the id {app_id}")
    for size in ICON_SIZES:
        icon = prefix / "share/icons/hicolor" / f"{size}x{size}" / "apps" / f"{app_id}.png"
        if not icon.is_file():
            failures.append(f"icon {icon} missing")
            continue
        expect(png_size(icon) == (size, size), f"{icon} is {png_size(icon)}, not {size}x{size}")

    metainfo_file = prefix / "share" / "metainfo" / f"{app_id}.metainfo.xml"
    if metainfo_file.is_file():
        component = ET.parse(metainfo_file).getroot()
        expect(component.findtext("id") == app_id, f"metainfo id {component.findtext('id')}")
        expect(component.findtext("launchable") == desktop_file.name,
               f"metainfo launches {component.findtext('launchable')}")  # fmt: skip
        expect(component.findtext("provides/binary") == executable.name,
               f"metainfo provides {component.findtext('provides/binary')}")  # fmt: skip
    else:
        failures.append(f"{metainfo_file} missing")

    for failure in failures:
        print("FAIL", failure)
    installed = sum(1 for p in prefix.rglob("*") if p.is_file())
    print(f"{installed} files installed under {prefix}; {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
