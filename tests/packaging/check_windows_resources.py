#!/usr/bin/python3
"""Builds Vexa's Windows resources into a 64-bit PE and reads every promised field back.

The configured resource script is compiled with the MinGW-w64 resource compiler, linked into
a stub GUI executable (no Qt, no C compiler: one assembled instruction) and parsed with
pefile, so the version block, manifest and icon group are checked as Windows would see them.

Usage: check_windows_resources.py RESOURCE_SCRIPT WORK_DIR
       check_windows_resources.py --executable Vexa.exe   (a real build, on any system with pefile)
Building needs binutils-mingw-w64-x86-64, cpp and python3-pefile (run with /usr/bin/python3).
"""

import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

import pefile

TOOL_PREFIX = "x86_64-w64-mingw32-"
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
PE32_PLUS = 0x20B

EXPECTED_FIXED_VERSION = (2, 0, 0, 0)
EXPECTED_STRING_TABLE = "040904B0"
EXPECTED_STRINGS = {
    "FileVersion": "2.0.0.0",
    "ProductVersion": "2.0",
    "ProductName": "Vexa",
    "FileDescription": "Vexa",
    "InternalName": "Vexa",
    "OriginalFilename": "Vexa.exe",
    "LongVersion": "\u00a92024-2026 by Elena M. Varga",
    "PackageInfo": "Vexa",
    "Release": "Final",
    "CompanyName": "vexacalc.org",
    "LegalCopyright": "vexacalc.org",
}
EXPECTED_TRANSLATION = (0x0409, 1200)

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
WS2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
WS2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
EXPECTED_IDENTITY = {"version": "2.0.0.0", "name": "Vexa.exe", "type": "win32"}
EXPECTED_EXECUTION_LEVEL = {"level": "asInvoker", "uiAccess": "false"}
EXPECTED_COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "processorArchitecture": "*",
    "publicKeyToken": "6595b64144ccf1df",
    "language": "*",
}
EXPECTED_SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
EXPECTED_DPI_AWARE = "True/pm"
EXPECTED_DPI_AWARENESS = "permonitorv2,permonitor"

EXPECTED_ICON_GROUP_NAME = "IDI_ICON1"
# (pixels, bits per pixel) in directory order.
EXPECTED_ICONS = [(48, 8), (32, 8), (16, 8), (256, 32), (48, 32), (32, 32), (16, 32)]


class Checker:
    def __init__(self):
        self.failures = []
        self.passed = 0

    def equal(self, what, actual, expected):
        if actual == expected:
            self.passed += 1
        else:
            self.failures.append(f"{what}: expected {expected!r}, got {actual!r}")


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{result.stdout}{result.stderr}")


def tool(name):
    path = shutil.which(TOOL_PREFIX + name)
    if not path:
        sys.exit(f"{TOOL_PREFIX}{name} not found: install binutils-mingw-w64-x86-64")
    return path


def build_executable(resource_script, work):
    """Resource object plus a one-instruction entry point, linked as a 64-bit GUI program."""
    work.mkdir(parents=True, exist_ok=True)
    resources = work / "Vexa.res.o"
    # windres would ask for the MinGW C compiler as preprocessor; the script needs no headers,
    # so the host's C preprocessor serves.
    run(tool("windres"), "--preprocessor=cpp", "--input-format=rc", "--output-format=coff",
        "-i", str(resource_script), "-o", str(resources))  # fmt: skip
    entry = work / "entry.s"
    entry.write_text(".text\n.globl start\nstart:\n    xorl %eax, %eax\n    ret\n")
    run(tool("as"), "-o", str(work / "entry.o"), str(entry))
    executable = work / "Vexa.exe"
    run(tool("ld"), "--subsystem", "windows", "-e", "start", "-o", str(executable),
        str(work / "entry.o"), str(resources))  # fmt: skip
    return executable


def resources_of_type(pe, type_id):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            return entry.directory.entries
    return []


def data_of(pe, name_entry):
    """The bytes of a resource's one language leaf."""
    leaves = name_entry.directory.entries
    if len(leaves) != 1:
        raise AssertionError(f"resource {name_entry.id or name_entry.name} has {len(leaves)} languages")
    data = leaves[0].data.struct
    return pe.get_data(data.OffsetToData, data.Size)


def text(value):
    return value.decode("utf-8") if isinstance(value, bytes) else value


def check_headers(pe, check):
    check.equal("machine", pefile.MACHINE_TYPE.get(pe.FILE_HEADER.Machine), "IMAGE_FILE_MACHINE_AMD64")
    check.equal("optional header magic (PE32+)", pe.OPTIONAL_HEADER.Magic, PE32_PLUS)
    check.equal("subsystem", pe.OPTIONAL_HEADER.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)


def check_version(pe, check):
    check.equal("version resources", len(resources_of_type(pe, RT_VERSION)), 1)
    fixed = pe.VS_FIXEDFILEINFO[0]
    check.equal("fixed info signature", fixed.Signature, 0xFEEF04BD)
    major, minor, bug, tweak = EXPECTED_FIXED_VERSION
    for field in ("File", "Product"):
        check.equal(f"fixed {field.lower()} version",
                    (getattr(fixed, f"{field}VersionMS"), getattr(fixed, f"{field}VersionLS")),
                    ((major << 16) | minor, (bug << 16) | tweak))  # fmt: skip
    check.equal("fixed file OS (VOS_NT_WINDOWS32)", fixed.FileOS, 0x40004)
    check.equal("fixed file type (VFT_APP)", fixed.FileType, 1)
    check.equal("fixed file flags", fixed.FileFlags & fixed.FileFlagsMask, 0)

    tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            tables.extend(info.StringTable)
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                for key, value in var.entry.items():
                    translations.append((text(key), text(value)))
    check.equal("string tables", [text(t.LangID).upper() for t in tables], [EXPECTED_STRING_TABLE])
    strings = {text(k): text(v) for k, v in tables[0].entries.items()} if tables else {}
    check.equal("version keys", sorted(strings), sorted(EXPECTED_STRINGS))
    for key, expected in EXPECTED_STRINGS.items():
        check.equal(f"version string {key}", strings.get(key), expected)
    language, code_page = EXPECTED_TRANSLATION
    check.equal("translation", translations, [("Translation", f"0x{language:04x} 0x{code_page:04x}")])


def check_manifest(pe, check):
    manifests = resources_of_type(pe, RT_MANIFEST)
    check.equal("manifest resource ids", [m.id for m in manifests], [1])
    if not manifests:
        return
    root = ET.fromstring(data_of(pe, manifests[0]))
    check.equal("manifest root", root.tag, f"{ASM_V1}assembly")
    check.equal("manifest version", root.get("manifestVersion"), "1.0")
    identity = root.find(f"{ASM_V1}assemblyIdentity")
    check.equal("assembly identity", identity.attrib if identity is not None else None,
                EXPECTED_IDENTITY)  # fmt: skip

    levels = root.findall(
        f"{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/{ASM_V3}requestedExecutionLevel"
    )
    check.equal("requested execution level", [l.attrib for l in levels], [EXPECTED_EXECUTION_LEVEL])

    dependencies = root.findall(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity")
    check.equal("dependencies", [d.attrib for d in dependencies], [EXPECTED_COMMON_CONTROLS])

    supported = root.findall(f"{COMPAT}compatibility/{COMPAT}application/{COMPAT}supportedOS")
    ids = [s.get("Id") for s in supported]
    check.equal("supported OS ids", sorted(ids), sorted(EXPECTED_SUPPORTED_OS))

    settings = f"{ASM_V3}application/{ASM_V3}windowsSettings/"
    check.equal("dpiAware", [e.text for e in root.findall(settings + f"{WS2005}dpiAware")],
                [EXPECTED_DPI_AWARE])  # fmt: skip
    check.equal("dpiAwareness", [e.text for e in root.findall(settings + f"{WS2016}dpiAwareness")],
                [EXPECTED_DPI_AWARENESS])  # fmt: skip


def image_format(blob):
    """(width, height, bits per pixel) of one icon image, read from its own header."""
    if blob.startswith(b"\x89PNG\r\n\x1a\n"):
        width, height, depth, colour_type = struct.unpack(">IIBB", blob[16:26])
        channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
        return width, height, depth * channels
    size, width, height, planes, bits = struct.unpack("<IiiHH", blob[:16])
    if size != 40 or planes != 1:
        raise AssertionError(f"icon image with header size {size}, {planes} planes")
    return width, height // 2, bits  # the height counts the colour bitmap and the mask


def check_icons(pe, check):
    groups = resources_of_type(pe, RT_GROUP_ICON)
    check.equal("icon groups", [g.name and str(g.name) for g in groups], [EXPECTED_ICON_GROUP_NAME])
    if not groups:
        return
    group = data_of(pe, groups[0])
    reserved, kind, count = struct.unpack("<HHH", group[:6])
    check.equal("icon group header", (reserved, kind), (0, 1))
    icons = {entry.id: entry for entry in resources_of_type(pe, RT_ICON)}
    listed = []
    for index in range(count):
        width, height, colours, _, planes, bits, size, icon_id = struct.unpack(
            "<BBBBHHIH", group[6 + 14 * index : 20 + 14 * index]
        )
        pixels = width or 256
        listed.append((pixels, bits))
        check.equal(f"icon {index} square", height or 256, pixels)
        check.equal(f"icon {index} planes", planes, 1)
        if icon_id not in icons:
            check.failures.append(f"icon {index}: image resource {icon_id} missing")
            continue
        blob = data_of(pe, icons[icon_id])
        check.equal(f"icon {index} size in directory", size, len(blob))
        check.equal(f"icon {index} image header", image_format(blob), (pixels, pixels, bits))
    check.equal("icon group images", listed, EXPECTED_ICONS)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if sys.argv[1] == "--executable":
        executable = Path(sys.argv[2])
    else:
        executable = build_executable(Path(sys.argv[1]), Path(sys.argv[2]))
    pe = pefile.PE(str(executable))
    check = Checker()
    for part in (check_headers, check_version, check_manifest, check_icons):
        try:
            part(pe, check)
        except (AssertionError, AttributeError, IndexError, KeyError, struct.error) as error:
            check.failures.append(f"{part.__name__}: {type(error).__name__}: {error}")
    for failure in check.failures:
        print("FAIL", failure)
    print(f"{executable}: {check.passed} checks passed, {len(check.failures)} failed")
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
