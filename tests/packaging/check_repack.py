#!/usr/bin/python3
"""Packs one build twice, into two folders and a few seconds apart, and compares the packages
byte for byte: what the packaging adds (time stamps, member order, the folder it works in) must
not make them differ. diffoscope, where installed, shows any difference.

The time stamps come from the last commit by themselves (packaging/SourceDate.cmake): a
SOURCE_DATE_EPOCH in the caller's environment is not passed on.

Usage: check_repack.py CPACK BUILD_DIR SCRATCH_DIR GENERATOR...
"""

import hashlib
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

# ZIP stores times to two seconds.
PAUSE_SECONDS = 2.5


def pack(cpack, build, generators, folder, environment):
    for generator in generators:
        subprocess.run([cpack, "--config", str(build / "CPackConfig.cmake"), "-G", generator,
                        "-B", str(folder)], env=environment, check=True,
                       stdout=subprocess.DEVNULL)  # fmt: skip
    return {p.name: p for p in folder.iterdir() if p.is_file()}


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    cpack, build, scratch = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    generators = sys.argv[4:]
    shutil.rmtree(scratch, ignore_errors=True)
    environment = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}

    first = pack(cpack, build, generators, scratch / "first", environment)
    time.sleep(PAUSE_SECONDS)
    second = pack(cpack, build, generators, scratch / "second packing", environment)

    failures = []
    if sorted(first) != sorted(second) or not first:
        failures.append(f"packages differ in name: {sorted(first)} and {sorted(second)}")
    for name in sorted(set(first) & set(second)):
        one, other = sha256(first[name]), sha256(second[name])
        print(f"{one}  {name}")
        if one != other:
            print(f"{other}  {name} (packed again)")
            failures.append(f"{name} differs when packed again")
            if shutil.which("diffoscope"):
                subprocess.run(["diffoscope", "--text", "-", str(first[name]), str(second[name])])
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
