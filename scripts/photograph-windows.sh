#!/usr/bin/env bash
# Starts PROGRAM on the current X display beside openbox and photographs the whole screen as
# soon as each of its first two windows, the splash and then the calculator, has been drawn:
# a window counts as drawn when its area of the screen holds more than one colour and stays
# the same over two photographs in a row. Writes OUT_DIR/splash.png and OUT_DIR/calculator.png,
# then, with the calculator shown, its window class (wm-class.txt) and every shared library
# the program has loaded (libraries.txt), and stops the program. Fails if a window has not
# appeared, or is still blank, after VEXA_WINDOW_TIMEOUT seconds (60): a first start on a fresh
# machine builds font caches while the window manager starts beside it. The splash counts its
# 4 s from its first frame, so the calculator never comes before the splash is drawn; a splash
# that is not drawn within 2 s of its creation counts from then and may hand over unseen: its
# one window is then taken for the splash, and the wait for the calculator fails.
# Usage, e.g.: xvfb-run --auto-servernum scripts/photograph-windows.sh PROGRAM OUT_DIR
set -euo pipefail
program=$1 out=$2
timeout=${VEXA_WINDOW_TIMEOUT:-60}

fail() { echo "photograph-windows.sh: $*" >&2; exit 1; }

# Polls COMMAND every tenth of a second until it succeeds or the timeout has passed.
wait_for() {
  local what=$1 deadline=$((SECONDS + timeout))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || fail "no $what after $timeout s"
    sleep 0.1
  done
}

# Stops what this script started, the program first; the display may well outlive the script.
started=()
stop_started() {
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
}
trap stop_started EXIT

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
openbox >/dev/null 2>&1 &
started+=($!)
wait_for "window manager" wm_ready
# On the first start of a fresh debootstrap of Debian 12, openbox, its supporting-window property
# set, never mapped the first window it was asked to (the cause is not found): the splash stayed
# unmapped for its 2 + 4 s and the calculator came alone. A window of its own shown first, asked
# for again every 3 s, proves that it maps windows before the program starts.
probe_shown() { xdotool search --onlyvisible --name vexa-window-manager-probe >/dev/null 2>&1; }
deadline=$((SECONDS + timeout))
until probe_shown; do
  ((SECONDS < deadline)) || fail "no window mapped by the window manager after $timeout s"
  [[ -z ${probe:-} ]] || { kill "$probe" 2>/dev/null; wait "$probe" 2>/dev/null || true; }
  xmessage -title vexa-window-manager-probe probe >/dev/null 2>&1 &
  probe=$!
  started+=("$probe")
  for _ in {1..30}; do probe_shown && break; sleep 0.1; done
done
kill "$probe"

"$program" &
pid=$!
started+=("$pid")

# The program's visible top-level window other than $1, into $window.
new_window() {
  kill -0 "$pid" 2>/dev/null || fail "the program has ended"
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "${1:-}" | head -1 \
    || true)
  [[ -n $window ]]
}

# Photographs the screen into $shot and reads back $window's area of it: drawn once that area
# holds more than one colour and equals the previous photograph's.
previous=""
drawn() {
  local geometry x y w h signature
  geometry=$(xwininfo -id "$window" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  w=$(awk '/Width:/ {print $2}' <<<"$geometry")
  h=$(awk '/Height:/ {print $2}' <<<"$geometry")
  import -window root "$shot"
  read -r colours signature < <(convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage \
    -format '%k %#' info:)
  [[ $colours -gt 1 && $signature == "$previous" ]] && return 0
  previous=$signature
  return 1
}

photograph() {
  local name=$1 other=${2:-}
  wait_for "$name window" new_window "$other"
  shot=$out/$name.png previous=""
  wait_for "drawing of the $name window" drawn
  echo "$name drawn after $SECONDS s: $shot"
}

mkdir -p "$out"
photograph splash
splash=$window
photograph calculator "$splash"
xprop -id "$window" WM_CLASS >"$out/wm-class.txt"
awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u >"$out/libraries.txt"
