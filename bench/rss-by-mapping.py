#!/usr/bin/env python3
"""Resident memory of a running process summed per mapped file, largest first.

    bench/rss-by-mapping.py PID [how many lines (15)]
    bench/rss-by-mapping.py --against BASE_PID PID [how many lines (15)]

Run it on Vexa and on vexa_floor --stay to see where the difference in peak memory lies; with
--against it prints that difference itself, mapping by mapping, the largest first.
"""
import collections
import re
import sys

mapping_header = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def resident(pid):
    """Resident kB per mapped file of the process, and its command name."""
    per_file = collections.Counter()
    current = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            header = mapping_header.match(line)
            if header:
                current = header.group(1) or "[anonymous]"
            elif line.startswith("Rss:"):
                per_file[current] += int(line.split()[1])
    with open(f"/proc/{pid}/comm") as comm:
        return per_file, comm.read().strip()


arguments = sys.argv[1:]
if arguments and arguments[0] == "--against":
    base, name_base = resident(arguments[1])
    other, name = resident(arguments[2])
    lines = int(arguments[3]) if len(arguments) > 3 else 15
    print(f"{name} (pid {arguments[2]}): {sum(other.values())} kB resident, "
          f"{sum(other.values()) - sum(base.values()):+d} kB against {name_base} "
          f"(pid {arguments[1]}): {sum(base.values())} kB")
    difference = collections.Counter({key: other[key] - base[key] for key in base.keys() | other.keys()})
    for key, kilobytes in sorted(difference.items(), key=lambda item: -abs(item[1]))[:lines]:
        print(f"{kilobytes:+8d} kB  {key}")
else:
    per_file, name = resident(arguments[0])
    lines = int(arguments[1]) if len(arguments) > 1 else 15
    print(f"{name} (pid {arguments[0]}): {sum(per_file.values())} kB resident")
    for key, kilobytes in per_file.most_common(lines):
        print(f"{kilobytes:8d} kB  {key}")
