#!/usr/bin/env bash
# Start-up, peak memory and idle figures of Vexa side by side with two floors (a bare Qt window,
# and the same window showing one line of text) and with the peer calculators of
# bench/peers.txt that are installed; then the memory growth under repetition. Everything runs
# on one virtual X server with a window manager, and every program is measured the same way,
# from outside, by vexa_window_probe. Prints figures; asserts nothing.
#
#   bench/process-benchmarks.sh [--install-peers] [build-dir (build/bench)] [start-up runs (20)]
#
# --install-peers installs the peers first (bench/install-peers.sh, as root or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} != --inside-x ]]; then
  if [[ ${1:-} == --install-peers ]]; then
    bench/install-peers.sh
    shift
  fi
  exec scripts/xvfb.sh "$0" --inside-x "$@"
fi
shift
bin=$PWD/${1:-build/bench}/bin
runs=${2:-20}
probe=$bin/vexa_window_probe
for program in "$probe" "$bin/vexa_floor" "$bin/Vexa" "$bin/vexa_bench_repetition"; do
  [[ -x $program ]] || { echo "missing $program: build the bench preset first" >&2; exit 1; }
done

# Label, then the command; the first three are always there.
programs=("floor|$bin/vexa_floor" "text floor|$bin/vexa_floor --text" "Vexa|$bin/Vexa")
while read -r package command; do
  [[ -z $package || $package == \#* ]] && continue
  if command -v "$command" >/dev/null; then
    programs+=("$package|$(command -v "$command")")
  else
    echo "(peer $package not installed: bench/install-peers.sh installs it)"
  fi
done <bench/peers.txt

work=$(mktemp -d)
# A home of its own, so that no program reads or writes the user's settings, and each finds
# the same state on every run.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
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

# Word-splits the command on purpose: commands here have no spaces in their paths.
command_of() { echo "${1#*|}"; }
file_of() { local label=${1%%|*}; echo "$work/${label// /-}"; }

echo "== Warm-up (page cache, font cache, first-run settings)"
for entry in "${programs[@]}"; do
  # shellcheck disable=SC2046
  "$probe" -- $(command_of "$entry") >/dev/null || true
done

count=${#programs[@]}
echo "== Start-up to first frame and peak memory at that point: $count programs, $runs rounds"
for round in $(seq 0 $((runs - 1))); do
  # Each round starts with the next program, so none always runs right after the same other.
  for i in $(seq 0 $((count - 1))); do
    entry=${programs[$(((round + i) % count))]}
    # shellcheck disable=SC2046
    measure "$(file_of "$entry")-start" -- $(command_of "$entry") ||
      echo "   (${entry%%|*} showed no frame; left out of this round)" >&2
  done
done

echo "== The same start-up through hyperfine (wall time of the probe: start, first frame, end)"
hyperfine -N --warmup 2 --runs "$runs" -n floor "$probe -- $bin/vexa_floor" \
  -n "text floor" "$probe -- $bin/vexa_floor --text" -n Vexa "$probe -- $bin/Vexa"

echo "== Peak memory over the first 6 s (the splash hands over 4 s after its first frame), 5 runs"
for _ in 1 2 3 4 5; do
  measure "$work/floor-6s" --linger-ms 6000 -- "$bin/vexa_floor" --stay
  measure "$work/text-floor-6s" --linger-ms 6000 -- "$bin/vexa_floor" --text --stay
  measure "$work/Vexa-6s" --linger-ms 6000 -- "$bin/Vexa"
done

echo "== Idle: CPU time and context switches from 5 s to 15 s after start, nobody touching, 3 runs"
for _ in 1 2 3; do
  measure "$work/floor-idle" --idle-from-ms 5000 --idle-for-ms 10000 -- "$bin/vexa_floor" --stay
  measure "$work/text-floor-idle" --idle-from-ms 5000 --idle-for-ms 10000 -- \
    "$bin/vexa_floor" --text --stay
  measure "$work/Vexa-idle" --idle-from-ms 5000 --idle-for-ms 10000 -- "$bin/Vexa"
done

labels=()
for entry in "${programs[@]}"; do labels+=("${entry%%|*}"); done
python3 bench/process-figures.py "$work" "${labels[@]}"

echo
echo "== Memory under repetition: Formula window, About box, calculations"
"$bin/vexa_bench_repetition" 300 300 10000 2> >(grep -v 'internal error' >&2)
