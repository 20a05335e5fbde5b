#!/usr/bin/env bash
# Installs what it needs, builds the bench preset (Release) and prints every benchmark figure:
# the calculation per call, the Formula window's answers to every kind of edit on the worst
# documents its text admits, then start-up, peak memory and idle side by side with the floors and
# the peer calculators that are installed, then memory under repetition.
#
#   scripts/bench.sh [--install-peers] [start-up runs (20)]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run bench
cmake --preset bench
cmake --build --preset bench
build/bench/bin/vexa_bench_calculation --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
QT_QPA_PLATFORM=offscreen build/bench/bin/vexa_bench_formula_text
peers=()
if [[ ${1:-} == --install-peers ]]; then
  peers=(--install-peers)
  shift
fi
bench/process-benchmarks.sh "${peers[@]}" build/bench "${1:-20}"
