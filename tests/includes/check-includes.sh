#!/usr/bin/env bash
# Fails when a tracked C++ file includes a header from a folder that its own folder may not read:
# the folders depend one way only, as the layout in README.md lists them. A header of its own
# folder is always fine; a path that climbs with ".." never is.
# Usage: check-includes.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# Each folder that holds C++ code, with the folders it may include besides its own.
declare -A may=(
  [app]="calculator windows menus toolkit version"
  [calculator]="core windows menus toolkit version"
  [windows]="menus toolkit version"
  [menus]="toolkit"
  [toolkit]=""
  [core]=""
  [version]=""
  [tests]="app calculator windows menus toolkit core version"
  [bench]="app calculator windows menus toolkit core version"
  [fuzz]="calculator core"
)

declare -A folders=()
while read -r folder; do folders[$folder]=1; done < <(git ls-files | awk -F/ 'NF > 1 {print $1}')
is_folder() { [[ -v folders[$1] ]]; }

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in')
quoted='["<]([^">]+)[">]'
faults=0 checked=0
for file in "${files[@]}"; do
  from=${file%%/*}
  if [[ $file != */* || ! -v may[$from] ]]; then
    echo "$file: C++ in a folder that has no include rule" >&2
    faults=$((faults + 1))
    continue
  fi
  while IFS=: read -r line directive; do
    [[ $directive =~ $quoted ]] || continue
    header=${BASH_REMATCH[1]} to=${BASH_REMATCH[1]%%/*}
    checked=$((checked + 1))
    if [[ $header == *..* ]]; then
      echo "$file:$line: includes $header, climbing out of its folder" >&2
    elif [[ $header == */* && $to != "$from" ]] && is_folder "$to" &&
      [[ " ${may[$from]} " != *" $to "* ]]; then
      echo "$file:$line: $from/ may not include $header" >&2
    else
      continue
    fi
    faults=$((faults + 1))
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done
if ((faults)); then
  echo "$faults includes run against the folder rule" >&2
  exit 1
fi
echo "$checked includes in ${#files[@]} files follow the folder rule"
