#!/usr/bin/env bash
# Builds Vexa (release) and starts it. Without a display it runs the program on a virtual X
# server instead, saves screenshots of what it shows and stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target Vexa
program=build/release/bin/Vexa

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$program"
fi

echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running Vexa on a virtual X server."
shot_dir=$(mktemp -d)
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
  openbox >/dev/null 2>&1 &
  "$1" &
  program_pid=$!
  sleep 1.5
  import -window root "$2/splash.png"
  sleep 4.5                                # the splash hands over to the calculator after 4 s
  import -window root "$2/calculator.png"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
' _ "$PWD/$program" "$shot_dir"
echo "Screenshots of the running program: $shot_dir/splash.png and $shot_dir/calculator.png"
