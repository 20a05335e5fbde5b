#!/usr/bin/env python3
"""Prints the figures of bench/process-benchmarks.sh from the probe lines it collected.

Usage: process-figures.py WORK_DIR LABEL...
WORK_DIR holds one file per program and measurement (LABEL-start warm, LABEL-cold, LABEL-homefile,
LABEL-6s, LABEL-idle, spaces in the label as dashes), each line the probe's key=value pairs. The
first three labels are the floor, the text floor and Vexa (the build tree); "Vexa installed" is the
installed package; the rest are peers.
"""
import os, statistics, sys

work, labels = sys.argv[1], sys.argv[2:]
ours = ("floor", "text floor", "Vexa", "Vexa installed")
vexas = [label for label in ("Vexa", "Vexa installed") if label in labels]

def read(label, kind):
    rows = []
    path = f"{work}/{label.replace(' ', '-')}-{kind}"
    if not os.path.exists(path):
        return rows
    for line in open(path):
        rows.append({k: float(v) for k, v in (pair.split("=") for pair in line.split())})
    return rows

def table(kind, title):
    """Prints the start-up table of one kind of run; returns the medians by label."""
    runs = {label: read(label, kind) for label in labels}
    # A peer that never showed a frame has no rows; the floors and Vexa always do.
    shown = [label for label in labels if runs[label]]
    if "text floor" not in shown:
        return {}
    frame = {label: statistics.median(r["frame_ms"] for r in runs[label]) for label in shown}
    fastest = {label: min(r["frame_ms"] for r in runs[label]) for label in shown}
    memory = {label: statistics.median(r["maxrss_kb"] for r in runs[label]) / 1024 for label in shown}
    print()
    print(f"{title}: median of {len(runs['text floor'])} runs each")
    print(f"{'program':<18} {'frame ms':>9} {'fastest':>8} {'RSS MiB':>8}"
          f" {'time/floor':>11} {'time/text':>10} {'RSS/floor':>10} {'RSS/text':>9}")
    def ratio(figures, label, base, width, digits):
        return f"{figures[label] / figures[base]:>{width}.{digits}f}x" if base in figures else f"{'-':>{width + 1}}"
    for label in sorted(shown, key=lambda label: frame[label]):
        print(f"{label:<18} {frame[label]:>9.1f} {fastest[label]:>8.1f} {memory[label]:>8.2f}"
              f" {ratio(frame, label, 'floor', 10, 2)} {ratio(frame, label, 'text floor', 9, 2)}"
              f" {ratio(memory, label, 'floor', 9, 3)} {ratio(memory, label, 'text floor', 8, 3)}")
    peers = [label for label in shown if label not in ours]
    if peers:
        quickest = min(peers, key=lambda label: frame[label])
        lightest = min(peers, key=lambda label: memory[label])
        for vexa in (label for label in vexas if label in shown):
            print(f"{vexa} against the quickest peer ({quickest}): {frame[vexa] / frame[quickest]:.2f}x"
                  f" the time; against the lightest ({lightest}):"
                  f" {memory[vexa] / memory[lightest]:.3f}x the memory")
    return {"frame": frame, "memory": memory}

warm = table("start", "Start to the first frame and peak RSS up to it, warm")
cold = table("cold", "The same, cold (the page cache dropped before each start)")
table("homefile", "The same, warm, started with a HOME that is a file")

def verdict(met):
    return "met" if met else "NOT MET"

print()
print("Goals, as medians (frame and memory against the text floor):")
if "Vexa installed" in warm.get("frame", {}):
    for name, figures in (("warm", warm), ("cold", cold)):
        if not figures:
            continue
        built, installed = (figures["frame"][label] for label in vexas)
        gap = abs(installed / built - 1)
        print(f"  installed and build tree within 2 %, first frame {name}:"
              f" {installed / built - 1:+.1%} ({verdict(gap <= 0.02)})")
    built, installed = (warm["memory"][label] for label in vexas)
    print(f"  installed and build tree within 2 %, peak RSS:"
          f" {installed / built - 1:+.1%} ({verdict(abs(installed / built - 1) <= 0.02)})")
for vexa in vexas:
    memory = warm["memory"][vexa]
    ratio = memory / warm["memory"]["text floor"]
    print(f"  {vexa}: peak RSS at most 1.03x the text floor: {ratio:.3f}x ({verdict(ratio <= 1.03)});"
          f" {memory - 1.03 * warm['memory']['text floor']:+.2f} MiB from the goal")
    if "galculator" in warm["memory"]:
        galculator = warm["memory"]["galculator"]
        print(f"  {vexa}: peak RSS below galculator's: {memory:.2f} against {galculator:.2f} MiB"
              f" ({verdict(memory < galculator)})")
    for name, figures in (("warm", warm), ("cold", cold)):
        if figures:
            ratio = figures["frame"][vexa] / figures["frame"]["text floor"]
            print(f"  {vexa}: first frame at most 1.05x the text floor, {name}: {ratio:.2f}x"
                  f" ({verdict(ratio <= 1.05)})")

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
for kind in ("start", "cold"):
    for label in labels:
        values = sorted(r["frame_ms"] for r in read(label, kind))
        if values:
            print(f"  {label} first frame {'warm' if kind == 'start' else 'cold'} (ms): min"
                  f" {values[0]:.1f}  median {statistics.median(values):.1f}  max {values[-1]:.1f}")
