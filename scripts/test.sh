#!/usr/bin/env bash
# Builds Vexa with warnings as errors and runs every test through CTest, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
