#!/usr/bin/env python3
"""Prints the figures of bench/process-benchmarks.sh from the probe lines it collected.

Usage: process-figures.py WORK_DIR LABEL...
WORK_DIR holds one file per program and measurement (LABEL-start, LABEL-6s, LABEL-idle, spaces in
the label as dashes), each line the probe's key=value pairs. The first three labels are the floor,
the text floor and Vexa; the rest are peers.
"""
import os, statistics, sys

work, labels = sys.argv[1], sys.argv[2:]
peers = labels[3:]

def read(label, kind):
    rows = []
    path = f"{work}/{label.replace(' ', '-')}-{kind}"
    if not os.path.exists(path):
        return rows
    for line in open(path):
        rows.append({k: float(v) for k, v in (pair.split("=") for pair in line.split())})
    return rows

start = {label: read(label, "start") for label in labels}
# A peer that never showed a frame has no rows; the floors and Vexa always do.
labels = [label for label in labels if start[label]]
peers = [label for label in peers if start[label]]
def median(label, key, scale=1.0):
    return statistics.median(r[key] for r in start[label]) * scale
frame = {label: median(label, "frame_ms") for label in labels}
fastest = {label: min(r["frame_ms"] for r in start[label]) for label in labels}
memory = {label: median(label, "maxrss_kb", 1 / 1024) for label in labels}

print()
print(f"Start to the first frame and peak RSS up to it: median of {len(start['Vexa'])} runs each")
print(f"{'program':<18} {'frame ms':>9} {'fastest':>8} {'RSS MiB':>8}"
      f" {'time/floor':>11} {'time/text':>10} {'RSS/floor':>10} {'RSS/text':>9}")
for label in sorted(labels, key=lambda label: frame[label]):
    print(f"{label:<18} {frame[label]:>9.1f} {fastest[label]:>8.1f} {memory[label]:>8.1f}"
          f" {frame[label] / frame['floor']:>10.2f}x {frame[label] / frame['text floor']:>9.2f}x"
          f" {memory[label] / memory['floor']:>9.2f}x {memory[label] / memory['text floor']:>8.2f}x")
if peers:
    quickest = min(peers, key=lambda label: frame[label])
    lightest = min(peers, key=lambda label: memory[label])
    print(f"Vexa against the quickest peer ({quickest}): {frame['Vexa'] / frame[quickest]:.2f}x"
          f" the time; against the lightest ({lightest}):"
          f" {memory['Vexa'] / memory[lightest]:.2f}x the memory")

def figure(label, key, kind, scale=1.0, digits=1):
    values = [statistics.median(r[key] for r in read(name, kind)) * scale
              for name in ("floor", "text floor", "Vexa")]
    print(f"{label:<42}" + "".join(f" {value:>10.{digits}f}" for value in values))

print()
print(f"{'median of the runs':<42} {'floor':>10} {'text floor':>10} {'Vexa':>10}")
figure("start to window mapped (ms)", "map_ms", "start")
figure("peak RSS over the first 6 s (MiB)", "maxrss_kb", "6s", 1 / 1024)
figure("idle CPU time over 10 s (ms)", "idle_cpu_ms", "idle", digits=2)
figure("idle voluntary switches (wakeups) / 10 s", "idle_voluntary", "idle", digits=0)
figure("idle involuntary switches / 10 s", "idle_involuntary", "idle", digits=0)
figure("threads", "threads", "idle", digits=0)
print()
for label in labels:
    values = sorted(r["frame_ms"] for r in start[label])
    print(f"  {label} first frame (ms): min {values[0]:.1f}  median {statistics.median(values):.1f}"
          f"  max {values[-1]:.1f}")
