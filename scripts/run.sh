#!/usr/bin/env bash
# Builds Vexa (release) and starts it. Without a display it runs the program on a virtual X
# server instead, photographs the splash and the calculator once each is drawn, and stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release -DVEXA_BUILD_TESTS=OFF   # the tests' tools are not installed for running
cmake --build --preset release --target Vexa
program=build/release/bin/Vexa

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$program"
fi

echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running Vexa on a virtual X server."
shot_dir=$(mktemp -d)
scripts/xvfb.sh scripts/photograph-windows.sh "$PWD/$program" "$shot_dir"
echo "Screenshots of the running program: $shot_dir/splash.png and $shot_dir/calculator.png"
