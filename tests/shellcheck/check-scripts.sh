#!/usr/bin/env bash
# Fails when shellcheck finds anything in a tracked shell script: every file whose first line
# starts it with bash or sh, whatever its name.
# Usage: check-scripts.sh SHELLCHECK SOURCE_DIR
set -euo pipefail
shellcheck=$1
cd "$2"
scripts=()
while IFS= read -r -d '' file; do
  IFS= read -r first <"$file" || true
  [[ $first =~ ^#!.*[/\ ](ba)?sh$ ]] && scripts+=("$file")
done < <(git ls-files -z)
((${#scripts[@]})) || { echo "no shell scripts found" >&2; exit 1; }
"$shellcheck" --external-sources "${scripts[@]}"
echo "${#scripts[@]} shell scripts pass shellcheck"
