#!/usr/bin/env bash
# Runs COMMAND on a virtual X server with a 1024x768 screen. The server takes display number
# $VEXA_X_DISPLAY when that is set, so that runs side by side on a shared machine keep apart,
# and otherwise the first number free.
# Usage: [VEXA_X_DISPLAY=N] scripts/xvfb.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [[ -n ${VEXA_X_DISPLAY:-} ]]; then
  display=(--server-num="${VEXA_X_DISPLAY#:}")
else
  display=(--auto-servernum)
fi
exec xvfb-run "${display[@]}" --server-args="-screen 0 1024x768x24" "$@"
