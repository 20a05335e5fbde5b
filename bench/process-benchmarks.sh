#!/usr/bin/env bash
# Start-up, peak memory and idle figures of Vexa side by side with the bare Qt floor program.
# Both run on a virtual X server with a window manager and are measured the same way, from
# outside, by vexa_window_probe. Prints figures; asserts nothing.
#
#   bench/process-benchmarks.sh [build-dir (build/bench)] [start-up runs (20)]
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} != --inside-x ]]; then
  exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$0" --inside-x "$@"
fi
shift
bin=$PWD/${1:-build/bench}/bin
runs=${2:-20}
probe=$bin/vexa_window_probe
floor=$bin/vexa_floor
vexa=$bin/Vexa
for program in "$probe" "$floor" "$vexa"; do
  [[ -x $program ]] || { echo "missing $program: build the bench preset first" >&2; exit 1; }
done

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
openbox_pid=$!
trap 'kill $openbox_pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Appends one probe line to the file $1; tries again if the probe saw no frame (a busy machine
# can keep the probe from reading a quick program's window before it is gone).
measure() {
  local file=$1 attempt
  shift
  for attempt in 1 2 3; do
    "$probe" "$@" >>"$file" && return 0
    echo "   (attempt $attempt of 3 failed)" >&2
  done
  return 1
}

echo "== Warm-up (page cache, font cache)"
"$probe" -- "$floor" >/dev/null
"$probe" -- "$vexa" >/dev/null

echo "== Start-up to first frame and peak memory at that point, $runs runs each, interleaved"
for i in $(seq "$runs"); do
  # Alternating the order keeps either program from always running right after the other.
  if ((i % 2)); then
    measure "$work/floor-start" -- "$floor"
    measure "$work/vexa-start" -- "$vexa"
  else
    measure "$work/vexa-start" -- "$vexa"
    measure "$work/floor-start" -- "$floor"
  fi
done

echo "== The same start-up through hyperfine (wall time of the probe: start, first frame, end)"
hyperfine -N --warmup 2 --runs "$runs" \
  -n floor "$probe -- $floor" -n Vexa "$probe -- $vexa"

echo "== Peak memory over the first 6 s (the splash hands over to the calculator at 4 s), 5 runs"
for _ in 1 2 3 4 5; do
  measure "$work/floor-6s" --linger-ms 6000 -- "$floor" --stay
  measure "$work/vexa-6s" --linger-ms 6000 -- "$vexa"
done

echo "== Idle: CPU time and context switches from 5 s to 15 s after start, nobody touching, 3 runs"
for _ in 1 2 3; do
  measure "$work/floor-idle" --idle-from-ms 5000 --idle-for-ms 10000 -- "$floor" --stay
  measure "$work/vexa-idle" --idle-from-ms 5000 --idle-for-ms 10000 -- "$vexa"
done

python3 - "$work" <<'EOF'
import statistics, sys

work = sys.argv[1]

def read(name):
    rows = []
    for line in open(f"{work}/{name}"):
        rows.append({k: float(v) for k, v in (pair.split("=") for pair in line.split())})
    return rows

def figure(label, key, floor_rows, vexa_rows, scale=1.0, digits=1, pick=statistics.median):
    f = pick(r[key] for r in floor_rows) * scale
    v = pick(r[key] for r in vexa_rows) * scale
    ratio = f"{v / f:.2f}x" if f > 0 else "-"
    print(f"{label:<44} {f:>10.{digits}f} {v:>10.{digits}f} {ratio:>8}")

def spread(label, key, rows):
    values = sorted(r[key] for r in rows)
    print(f"  {label}: min {values[0]:.1f}  median {statistics.median(values):.1f}  "
          f"max {values[-1]:.1f}  (n={len(values)})")

fs, vs = read("floor-start"), read("vexa-start")
f6, v6 = read("floor-6s"), read("vexa-6s")
fi, vi = read("floor-idle"), read("vexa-idle")
print()
print(f"{'median of the runs':<44} {'floor':>10} {'Vexa':>10} {'ratio':>8}")
figure("start to window mapped (ms)", "map_ms", fs, vs)
figure("start to first frame (ms)", "frame_ms", fs, vs)
# On a busy machine the fastest run is the one least disturbed by others.
figure("start to first frame, fastest run (ms)", "frame_ms", fs, vs, pick=min)
figure("peak RSS up to the first frame (MiB)", "maxrss_kb", fs, vs, 1 / 1024)
figure("peak RSS over the first 6 s (MiB)", "maxrss_kb", f6, v6, 1 / 1024)
figure("idle CPU time over 10 s (ms)", "idle_cpu_ms", fi, vi, digits=2)
figure("idle voluntary switches (wakeups) / 10 s", "idle_voluntary", fi, vi, digits=0)
figure("idle involuntary switches / 10 s", "idle_involuntary", fi, vi, digits=0)
figure("threads", "threads", fi, vi, digits=0)
print()
spread("floor first frame (ms)", "frame_ms", fs)
spread("Vexa first frame (ms)", "frame_ms", vs)
spread("floor idle wakeups", "idle_voluntary", fi)
spread("Vexa idle wakeups", "idle_voluntary", vi)
EOF
