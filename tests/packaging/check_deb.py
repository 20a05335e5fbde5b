#!/usr/bin/python3
"""Makes the .deb from the build as a release does (cpack) and checks it as Debian would.

lintian, showing every tag down to the pedantic and experimental ones, must find nothing at
the levels error, warning, info and pedantic. Then the packaged program, unpacked, must pass the
same search-path and hardening checks as the built one (check_binary.py), with no search path
at all: the package depends on the system's Qt.

Usage: check_deb.py CPACK BUILD_DIR SCRATCH_DIR
"""

import shutil
import subprocess
import sys
from pathlib import Path

import check_binary


def main():
    cpack, build, scratch = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    shutil.rmtree(scratch, ignore_errors=True)
    arguments = [cpack, "--config", str(build / "CPackConfig.cmake"), "-G", "DEB",
                 "-B", str(scratch / "package")]  # fmt: skip
    packaging = subprocess.run(arguments, stdout=subprocess.DEVNULL)
    if packaging.returncode != 0:
        sys.exit("cpack failed: is everything built?")
    deb = next((scratch / "package").glob("*.deb"))
    print(f"{deb.name}: {deb.stat().st_size} bytes")
    failures = []

    lintian = subprocess.run(["lintian", "--fail-on", "error,warning,info,pedantic",
                              "--display-info", "--display-experimental",
                              "--display-level", "+pedantic", str(deb)],
                             capture_output=True, text=True)  # fmt: skip
    print("lintian:", lintian.stdout or "no tags")
    if lintian.returncode != 0:
        failures.append(f"lintian exits with {lintian.returncode}: {lintian.stderr.strip()}")

    root = scratch / "root"
    subprocess.run(["dpkg-deb", "--extract", str(deb), str(root)], check=True)
    executable = root / "usr" / "bin" / "Vexa"
    failures += check_binary.check_search_path(executable, scratch / "search-path", True)
    failures += check_binary.check_hardening(executable, True)

    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
