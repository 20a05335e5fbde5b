#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it.
# Usage: check-format.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
clang_format=$1
cd "$2"
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in')
"$clang_format" --dry-run -Werror "${files[@]}"
echo "${#files[@]} files follow .clang-format"
