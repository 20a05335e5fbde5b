#!/usr/bin/python3
"""Reads back from a built Linux program what the loader and a security review see in it.

search-path: the program's own library search path (RUNPATH or RPATH) has no empty or relative
entry, which the loader would take as the current folder, and with --none no entry at all (a
program linked against the system's Qt needs none). Then it is started, in the loader's
listing mode, from a folder where every library it loads has been planted: it must take
none of them.

hardening: hardening-check (devscripts) finds a position-independent executable, the stack
protector, fortified functions (unless --no-fortify: Debug builds go without the optimiser
they need), read-only relocations and immediate binding. Its control-flow line stays out:
Debian 12's C start files carry no IBT/SHSTK marking, so no program linked with them can have
it. That -fcf-protection reached the code is read from the code itself, by its endbr64
landing pad at main. Branch protection is asked for on AArch64 only, the one machine that has it.

Usage: check_binary.py search-path EXECUTABLE SCRATCH_DIR [--none]
       check_binary.py hardening EXECUTABLE [--no-fortify]
"""

import os
import platform
import re
import shutil
import subprocess
import sys
from pathlib import Path


def search_path_entries(executable):
    dynamic = subprocess.run(["readelf", "--dynamic", "--wide", str(executable)],
                             capture_output=True, text=True, check=True).stdout  # fmt: skip
    entries = []
    for kind, value in re.findall(r"\((RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]", dynamic):
        print(f"{kind} [{value}]")
        entries += value.split(":")
    return entries


def loaded_libraries(executable, folder):
    """The loader's choice for every library the program needs, as ldd shows it, without
    running any of the program's code: name => path, or the path alone when the loader took it
    from a relative folder (or for the vDSO, which has no file)."""
    environment = {k: v for k, v in os.environ.items() if not k.startswith("LD_")}
    environment["LD_TRACE_LOADED_OBJECTS"] = "1"
    listing = subprocess.run([str(executable)], cwd=folder, env=environment, capture_output=True,
                             text=True, check=True).stdout  # fmt: skip
    libraries = {}
    for name, path in re.findall(r"^\s*(\S+)(?: => (\S+))? \(0x", listing, re.MULTILINE):
        if not name.startswith("linux-vdso."):
            libraries[name] = path or name
    return libraries


def check_search_path(executable, scratch, none_expected):
    failures = []
    entries = search_path_entries(executable)
    for entry in entries:
        if not entry.startswith("/"):
            failures.append(f"search path entry {entry!r} is taken from the current folder")
    if none_expected and entries:
        failures.append("a program linked against the system's libraries needs no search path")

    shutil.rmtree(scratch, ignore_errors=True)
    planted = scratch / "planted"
    planted.mkdir(parents=True)
    libraries = loaded_libraries(executable, scratch)
    if not any(name.startswith("libQt6Widgets") for name in libraries):
        failures.append(f"the loader's listing names no Qt library: {libraries}")
    for name, path in libraries.items():
        if "/" not in name:
            (planted / name).symlink_to(path)
    for name, path in loaded_libraries(executable, planted).items():
        if not path.startswith("/") or Path(path).parent.resolve() == planted.resolve():
            failures.append(f"{name} is loaded from the planted copy {path}")
    print(f"{len(libraries)} libraries planted in the folder the program starts from")
    return failures


def check_hardening(executable, fortify):
    failures = []
    arguments = ["hardening-check", "--nocfprotection"] + ([] if fortify else ["--nofortify"])
    # Branch protection (BTI and PAC) is AArch64's alone, yet Debian 13's hardening-check asks
    # every program for it, on amd64 too; Debian 12's knows no such check nor the option.
    if platform.machine() != "aarch64" and "--nobranchprotection" in subprocess.run(
            ["hardening-check", "--help"], capture_output=True, text=True).stdout:
        arguments.append("--nobranchprotection")
    report = subprocess.run(arguments + [str(executable)], capture_output=True, text=True)
    print(report.stdout + report.stderr, end="")
    if report.returncode != 0:
        failures.append("hardening-check reports a missing feature")
    if platform.machine() != "x86_64":
        return failures  # -fcf-protection is x86's alone
    main = main_address(executable)
    if main is None:
        return failures + ["main not found through the entry point"]
    first = disassemble(executable, main, main + 4)
    print(f" main at {main:#x} begins: {first.strip() or '(nothing)'}")
    if "endbr64" not in first:
        failures.append("main has no endbr64 landing pad: built without -fcf-protection")
    return failures


def disassemble(executable, start, stop):
    arguments = ["objdump", "--disassemble", "--no-show-raw-insn", f"--start-address={start:#x}",
                 f"--stop-address={stop:#x}", str(executable)]  # fmt: skip
    listing = subprocess.run(arguments, capture_output=True, text=True, check=True).stdout
    return "\n".join(line for line in listing.splitlines() if re.match(r"^\s+[0-9a-f]+:", line))


def main_address(executable):
    """main, which the C library calls indirectly: glibc's x86-64 _start, at the entry point,
    loads its address into %rdi just before calling __libc_start_main. Works on stripped
    programs too."""
    header = subprocess.run(["readelf", "--file-header", str(executable)], capture_output=True,
                            text=True, check=True).stdout  # fmt: skip
    entry = int(re.search(r"Entry point address:\s+(0x[0-9a-f]+)", header).group(1), 16)
    start = disassemble(executable, entry, entry + 64)
    loaded = re.search(r"(?:lea|mov)\s+\S+\(%rip\),%rdi\s+# ([0-9a-f]+)", start)
    return int(loaded.group(1), 16) if loaded else None


def main():
    mode, executable = sys.argv[1], Path(sys.argv[2]).resolve()
    if mode == "search-path":
        failures = check_search_path(executable, Path(sys.argv[3]), "--none" in sys.argv[4:])
    elif mode == "hardening":
        failures = check_hardening(executable, "--no-fortify" not in sys.argv[3:])
    else:
        sys.exit(__doc__)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
