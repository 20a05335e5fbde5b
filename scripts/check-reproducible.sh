#!/usr/bin/env bash
# Proves that the packages are reproducible: builds the committed tree twice, from two clean
# clones in two differently named folders, one build after the other (so at two different
# times), packs each (the .deb; with a Windows Qt cached, also the ZIP and the installer) and
# compares them byte for byte. Prints the sha256 of every package of both builds; on any
# difference diffoscope's report goes to the output folder and the script fails.
# Usage: scripts/check-reproducible.sh [output folder for the packages and any reports]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$(mktemp -d)}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

groups=(run package test)
windows_qt=$("$repo/scripts/build-windows-qt.sh" --if-cached 2>/dev/null || true)
[[ -n $windows_qt ]] && groups+=(windows)
"$repo/scripts/install-deps.sh" "${groups[@]}"
command -v diffoscope >/dev/null || { echo "diffoscope is missing" >&2; exit 2; }

echo "== Commit $(git -C "$repo" rev-parse --short HEAD), last changed" \
  "$(git -C "$repo" log -1 --format=%cI)"
[[ -z $windows_qt ]] && echo "No Windows Qt cached: the ZIP and the installer are not compared."

build() { # clone folder, then the packages in $out/<build name>
  local name=$1 src=$work/$2 start=$SECONDS
  git clone --quiet "$repo" "$src"
  mkdir -p "$out/$name"
  cmake --preset release -S "$src" -DVEXA_BUILD_TESTS=OFF >/dev/null
  cmake --build "$src/build/release" -j2 >/dev/null
  (cd "$src/build/release" && cpack -G DEB -B "$out/$name" >/dev/null)
  if [[ -n $windows_qt ]]; then
    (cd "$src" && VEXA_WINDOWS_QT=$windows_qt cmake --preset windows -DVEXA_BUILD_TESTS=OFF \
      >/dev/null)
    cmake --build "$src/build/windows" -j2 >/dev/null
    (cd "$src/build/windows" && cpack -G "ZIP;NSIS" -B "$out/$name" >/dev/null)
  fi
  rm -rf "$out/$name/_CPack_Packages"
  echo "$name: built and packed in $src in $((SECONDS - start)) s at $(date -u +%H:%M:%S)"
}
build first one
build second second-build/vexa

echo "== sha256"
status=0
for package in "$out"/first/*; do
  name=$(basename "$package")
  (cd "$out" && sha256sum "first/$name" "second/$name")
  if ! cmp -s "$package" "$out/second/$name"; then
    diffoscope --text "$out/$name.diffoscope.txt" "$package" "$out/second/$name" || true
    echo "DIFFERENT: $name (diffoscope's report: $out/$name.diffoscope.txt)"
    status=1
  fi
done
((status == 0)) && echo "every package is the same in both builds" || exit 1
