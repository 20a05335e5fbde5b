#!/usr/bin/env bash
# Start-up, peak memory and idle figures of Vexa side by side with two floors (a bare Qt window,
# and the same window showing one line of text) and with the peer calculators of
# bench/peers.txt that are installed; then the memory growth under repetition. Vexa is measured
# from the build tree and, where the package is installed, as installed. Everything runs on one
# virtual X server with a window manager, and every program is measured the same way, from
# outside, by vexa_window_probe: warm, and cold (the page cache dropped before each start, as
# root). Prints figures and how they stand against the goals; asserts nothing.
#
#   bench/process-benchmarks.sh [--install-peers] [--deb FILE] [build-dir (build/bench)]
#                               [warm runs (20)] [cold runs (5)]
#
# --install-peers installs the peers first (bench/install-peers.sh, as root or with sudo).
# --deb installs the package FILE for the run the way scripts/check-deb.sh installs it, and
# removes it at the end; without it an installed vexa package is measured as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} != --inside-x ]]; then
  deb=""
  while [[ ${1:-} == --* ]]; do
    case $1 in
      --install-peers) bench/install-peers.sh; shift ;;
      --deb) deb=$(realpath "$2"); shift 2 ;;
      *) echo "process-benchmarks.sh: unknown option $1" >&2; exit 2 ;;
    esac
  done
  if [[ -n $deb ]]; then
    if dpkg-query -W -f='${Status}' vexa 2>/dev/null | grep -q 'ok installed'; then
      echo "vexa is already installed: remove it first, or leave out --deb" >&2
      exit 1
    fi
    # As root or through sudo, waiting for another installation on the machine to finish.
    apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=600)
    [[ $(id -u) -ne 0 ]] && apt=(sudo "${apt[@]}")
    echo "== Installing $(basename "$deb")"
    "${apt[@]}" install "$deb" >/dev/null
    trap '"${apt[@]}" remove vexa >/dev/null' EXIT
  fi
  scripts/xvfb.sh "$0" --inside-x "$@"
  exit
fi
shift
bin=$(realpath "${1:-build/bench}")/bin
runs=${2:-20}
cold_runs=${3:-5}
probe=$bin/vexa_window_probe
for program in "$probe" "$bin/vexa_floor" "$bin/Vexa" "$bin/vexa_bench_repetition"; do
  [[ -x $program ]] || { echo "missing $program: build the bench preset first" >&2; exit 1; }
done

# Label, then the command; the first three are always there.
programs=("floor|$bin/vexa_floor" "text floor|$bin/vexa_floor --text" "Vexa|$bin/Vexa")
installed=""
if dpkg-query -W -f='${Status}' vexa 2>/dev/null | grep -q 'ok installed' && [[ -x /usr/bin/Vexa ]]; then
  installed=/usr/bin/Vexa
  programs+=("Vexa installed|$installed")
else
  echo "(the vexa package is not installed: --deb FILE installs it for the run)"
fi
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
# VEXA_BENCH_RAW=FOLDER keeps every probe line there, for process-figures.py to read again.
trap 'kill $openbox_pid 2>/dev/null; [[ -z ${VEXA_BENCH_RAW:-} ]] || cp -r "$work/." "$VEXA_BENCH_RAW"; rm -rf "$work"' EXIT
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
    "$probe" "$@" >>"$file" 2>>"$work/programs.log" && return 0
    echo "   (attempt $attempt of 3 failed)" >&2
  done
  return 1
}

# Word-splits the command on purpose: commands here have no spaces in their paths.
command_of() { echo "${1#*|}"; }
file_of() { local label=${1%%|*}; echo "$work/${label// /-}"; }

echo "== Warm-up (page cache, font cache, first-run settings); what the programs print goes to"
echo "   the log of the run, not here"
for entry in "${programs[@]}"; do
  # shellcheck disable=SC2046
  "$probe" -- $(command_of "$entry") >/dev/null 2>>"$work/programs.log" || true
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

# Pages mapped by a running program (the X server, the window manager, another engineer's
# program) stay in memory; the rest of the page cache goes.
if [[ -w /proc/sys/vm/drop_caches ]]; then
  echo "== Cold start-up: the page cache dropped before each start, $cold_runs rounds"
  for round in $(seq 0 $((cold_runs - 1))); do
    for i in $(seq 0 $((count - 1))); do
      entry=${programs[$(((round + i) % count))]}
      sync
      echo 3 >/proc/sys/vm/drop_caches
      # shellcheck disable=SC2046
      measure "$(file_of "$entry")-cold" -- $(command_of "$entry") ||
        echo "   (${entry%%|*} showed no frame; left out of this round)" >&2
    done
  done
else
  echo "(cold start-up left out: dropping the page cache takes root)"
fi

# A HOME that is missing, unwritable or a file once held the first window for 3 s where the
# D-Bus library starts a session bus through dbus-launch (Debian's dbus-x11).
echo "== Start-up with a HOME that is a file, 5 runs$(command -v dbus-launch >/dev/null ||
  echo " (no dbus-launch on PATH: no session bus is started either way)")"
touch "$work/home-file"
for _ in 1 2 3 4 5; do
  for entry in "text floor|$bin/vexa_floor --text" "Vexa|$bin/Vexa" ${installed:+"Vexa installed|$installed"}; do
    # shellcheck disable=SC2046
    HOME=$work/home-file measure "$(file_of "$entry")-homefile" -- $(command_of "$entry") ||
      echo "   (${entry%%|*} showed no frame)" >&2
  done
done

echo "== The same start-up through hyperfine (wall time of the probe: start, first frame, end)"
# A run whose frame the busy machine kept from the probe counts with the time it took.
hyperfine -N -i --warmup 2 --runs "$runs" -n floor "$probe -- $bin/vexa_floor" \
  -n "text floor" "$probe -- $bin/vexa_floor --text" -n Vexa "$probe -- $bin/Vexa" \
  ${installed:+-n "Vexa installed" "$probe -- $installed"}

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
echo "== Where the memory beyond the text floor's goes: resident memory by mapped file, 2 s after"
echo "   the start (the splash is up), $([[ -n $installed ]] && echo "Vexa installed" || echo Vexa) against the text floor"
"$bin/vexa_floor" --text --stay &
floor_pid=$!
"${installed:-$bin/Vexa}" &
vexa_pid=$!
sleep 2
python3 bench/rss-by-mapping.py --against "$floor_pid" "$vexa_pid" 14
kill "$floor_pid" "$vexa_pid"
wait "$floor_pid" "$vexa_pid" 2>/dev/null || true

echo
echo "== Memory under repetition: Formula window, About box, calculations"
"$bin/vexa_bench_repetition" 300 300 10000 2> >(grep -v 'internal error' >&2)
