#!/usr/bin/env bash
# Installs what it needs, builds the bench preset (Release) and prints every benchmark figure:
# the calculation per call, the Formula window's answers to every kind of edit on the worst
# documents its text admits, then start-up, peak memory and idle side by side with the floors and
# the peer calculators that are installed, then memory under repetition. Vexa is measured from the
# build tree and installed: unless the vexa package is installed already, the .deb of this build
# is installed for the run and removed after it.
#
#   scripts/bench.sh [--install-peers] [start-up runs (20)]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run package bench
cmake --preset bench
cmake --build --preset bench
build/bench/bin/vexa_bench_calculation --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
QT_QPA_PLATFORM=offscreen build/bench/bin/vexa_bench_formula_text
peers=()
if [[ ${1:-} == --install-peers ]]; then
  peers=(--install-peers)
  shift
fi
deb=()
if ! dpkg-query -W -f='${Status}' vexa 2>/dev/null | grep -q 'ok installed'; then
  (cd build/bench && cpack -G DEB >/dev/null)
  deb=(--deb "$(ls build/bench/vexa_*.deb)")
fi
bench/process-benchmarks.sh "${peers[@]}" "${deb[@]}" build/bench "${1:-20}"
