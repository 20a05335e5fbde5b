#!/usr/bin/env bash
# Builds Vexa with warnings as errors and runs every test through CTest, headless, and the
# packaging tests again on the release build; then fuzzes the calculation and the input fields'
# validator for a minute each, runs every test again under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, builds and briefly runs the benchmarks, and proves
# the Windows program under Wine when a Windows Qt is cached.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run package test bench
cmake --preset debug
cmake --build --preset debug
ctest --preset debug

# The build that releases are made from: its hardening read back, its .deb through lintian and
# packed twice to the same bytes.
cmake --preset release -DVEXA_BUILD_TESTS=ON
cmake --build --preset release --target Vexa
ctest --preset release --label-regex packaging

# New inputs go to a scratch folder so that the committed seeds stay as they are; a failing
# input is also saved under build/fuzz/.
cmake --preset fuzz
cmake --build --preset fuzz
fuzz_scratch=$(mktemp -d)
trap 'rm -rf "$fuzz_scratch"' EXIT
for target in calculation:corpus field_input:field-corpus; do
  mkdir -p "$fuzz_scratch/${target%%:*}"
  build/fuzz/bin/vexa_fuzz_${target%%:*} -max_total_time=60 -timeout=10 -verbosity=0 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/ "$fuzz_scratch/${target%%:*}" "fuzz/${target#*:}"
done

cmake --preset sanitizers
cmake --build --preset sanitizers
ctest --preset sanitizers

# The benchmarks are built with warnings as errors and the calculation's is run briefly, so that
# they keep working; their figures are for reading, so nothing here judges them.
cmake --preset bench
cmake --build --preset bench
build/bench/bin/vexa_bench_calculation --benchmark_min_time=0.01

# The Windows program under Wine, where a Windows Qt is cached (building one takes an hour, too
# long for every run); otherwise this says plainly that the Windows proof did not run.
scripts/windows.sh --if-cached
