#!/usr/bin/env python3
"""Resident memory of a running process summed per mapped file, largest first.

    bench/rss-by-mapping.py PID [how many lines (15)]

Run it on Vexa and on vexa_floor --stay to see where the difference in peak memory lies.
"""
import collections
import re
import sys

pid = sys.argv[1]
lines = int(sys.argv[2]) if len(sys.argv) > 2 else 15
mapping_header = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")
resident = collections.Counter()
current = None
with open(f"/proc/{pid}/smaps") as smaps:
    for line in smaps:
        header = mapping_header.match(line)
        if header:
            current = header.group(1) or "[anonymous]"
        elif line.startswith("Rss:"):
            resident[current] += int(line.split()[1])
with open(f"/proc/{pid}/comm") as comm:
    print(f"{comm.read().strip()} (pid {pid}): {sum(resident.values())} kB resident")
for name, kilobytes in resident.most_common(lines):
    print(f"{kilobytes:8d} kB  {name}")
