#!/usr/bin/env bash
# Builds Vexa with warnings as errors and runs every test through CTest, headless, and the
# packaging tests again on the release build; then fuzzes the calculation and the input fields'
# validator for a minute each, runs every test again under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, builds and briefly runs the benchmarks, and proves
# the Windows program under Wine when a Windows Qt is cached or restored from an archive that
# $VEXA_WINDOWS_QT_ARCHIVES offers (see scripts/build-windows-qt.sh). Prints each step's time.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/steps.sh
source scripts/steps.sh

step "packages" scripts/install-deps.sh run package test bench
step "debug: configure" cmake --preset debug
step "debug: build" cmake --build --preset debug
step "debug: tests" ctest --preset debug

# The build that releases are made from: its hardening read back, its .deb through lintian and
# packed twice to the same bytes.
step "release: configure" cmake --preset release -DVEXA_BUILD_TESTS=ON
step "release: build Vexa" cmake --build --preset release --target Vexa
step "release: packaging tests" ctest --preset release --label-regex packaging

# New inputs go to a scratch folder so that the committed seeds stay as they are; a failing
# input is also saved under build/fuzz/.
step "fuzz: configure" cmake --preset fuzz
step "fuzz: build" cmake --build --preset fuzz
fuzz() { # TARGET SEEDS
  local scratch=build/fuzz/scratch/$1
  rm -rf "$scratch"
  mkdir -p "$scratch"
  "build/fuzz/bin/vexa_fuzz_$1" -max_total_time=60 -timeout=10 -verbosity=0 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ "$scratch" "fuzz/$2"
}
step "fuzz: calculation" fuzz calculation corpus
step "fuzz: field input" fuzz field_input field-corpus

step "sanitizers: configure" cmake --preset sanitizers
step "sanitizers: build" cmake --build --preset sanitizers
step "sanitizers: tests" ctest --preset sanitizers

# The benchmarks are built with warnings as errors and the calculation's is run briefly, so that
# they keep working; their figures are for reading, so nothing here judges them.
step "bench: configure" cmake --preset bench
step "bench: build" cmake --build --preset bench
step "bench: run" build/bench/bin/vexa_bench_calculation --benchmark_min_time=0.01

# The Windows program under Wine, where a Windows Qt is cached or can be restored (building one
# takes an hour, too long for every run); otherwise this says plainly that it did not run.
step "Windows program (scripts/windows.sh)" scripts/windows.sh --if-cached
