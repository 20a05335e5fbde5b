#!/usr/bin/env bash
# The Windows Qt archive of scripts/build-windows-qt.sh, with a small folder in place of Qt:
# packed from two caches (other paths, times and modes) to the same bytes, sorted, relative and
# owned by root, its checksum added to SHA256SUMS; restored into an empty cache as it was; and
# each archive that does not fit the host's Qt or its checksum refused with its reason, leaving
# nothing in the cache.
# Usage: check-qt-archive.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/build-windows-qt.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
name=qt6-base-$version-mingw-w64
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

make_qt() { # CACHE
  mkdir -p "$1/$name/bin" "$1/$name/lib/cmake/Qt6"
  echo 'MZ core' >"$1/$name/bin/Qt6Core.dll"
  printf '#!/bin/sh\n' >"$1/$name/bin/qmake"
  chmod +x "$1/$name/bin/qmake"
  echo 'set(Qt6_FOUND TRUE)' >"$1/$name/lib/cmake/Qt6/Qt6Config.cmake"
  touch "$1/$name/.complete"
}
pack() { # CACHE DIR
  VEXA_CACHE_DIR=$1 "$script" --pack "$2" 2>"$work/pack.log" || fail "packing $1: $(cat "$work/pack.log")"
}
# Runs the script as a test run does, with DIR offered; its messages land in $work/said.
restore() { # CACHE DIR
  VEXA_CACHE_DIR=$1 VEXA_WINDOWS_QT_ARCHIVES=$2 "$script" --if-cached 2>"$work/said"
}
archive=$name.tar.xz

# Packing: the other version's line in SHA256SUMS stays, this one's is replaced.
make_qt "$work/first"
mkdir "$work/packed"
other="$(printf '%064d' 1)  qt6-base-0.1-mingw-w64.tar.xz"
printf '%s\n%064d  %s\n' "$other" 2 "$archive" >"$work/packed/SHA256SUMS"
pack "$work/first" "$work/packed"
grep -qxF "$other" "$work/packed/SHA256SUMS" || fail "packing dropped another archive's checksum"
[[ $(grep -cF " $archive" "$work/packed/SHA256SUMS") == 1 ]] || fail "not one checksum for $archive"
(cd "$work/packed" && grep -F " $archive" SHA256SUMS | sha256sum --check --quiet) \
  || fail "SHA256SUMS does not match $archive"
listing=$(tar -tvJf "$work/packed/$archive")
names=$(tar -tJf "$work/packed/$archive")
[[ $names == "$(LC_ALL=C sort <<<"$names")" ]] || fail "members not sorted by name: $names"
grep -qvF "$name/" <<<"$names" && fail "members outside $name/: $names"
awk '$2 != "0/0" || $4 != "2026-01-01" { bad = 1 } END { exit bad }' <<<"$listing" \
  || fail "members not owned by root and dated alike: $listing"

make_qt "$work/second/cache"
find "$work/second" -exec touch -d '2001-02-03 04:05' {} +
chmod -R go-rwx "$work/second/cache/$name"
pack "$work/second/cache" "$work/packed-again"
cmp -s "$work/packed/$archive" "$work/packed-again/$archive" \
  || fail "two caches with the same files packed to different bytes"

# Restoring: the folder as it was packed, nothing else in the cache; then it is cached.
if prefix=$(restore "$work/restored" "$work/packed"); then
  [[ $prefix == "$work/restored/$name" ]] || fail "restoring printed '$prefix'"
  diff -r "$work/first/$name" "$work/restored/$name" >&2 || fail "the restored Qt differs from the packed one"
  [[ $(ls -A "$work/restored") == "$name" ]] || fail "restoring left $(ls -A "$work/restored")"
  grep -qF "restored" "$work/said" || fail "restoring said: $(cat "$work/said")"
  restore "$work/restored" "$work/nowhere" >/dev/null || fail "the restored Qt is not found as cached"
else
  fail "restoring failed: $(cat "$work/said")"
fi

# Refusals. Each case makes an archive folder from the good archive and names what is said.
wrong_version() {
  cp "$work/packed/$archive" "$1/qt6-base-0.1-mingw-w64.tar.xz"
  (cd "$1" && sha256sum ./*.tar.xz >SHA256SUMS)
}
bad_checksum() {
  cp "$work/packed/$archive" "$1/"
  printf '%064d  %s\n' 3 "$archive" >"$1/SHA256SUMS"
}
no_checksum_file() { cp "$work/packed/$archive" "$1/"; }
no_checksum_line() {
  cp "$work/packed/$archive" "$1/"
  echo "$other" >"$1/SHA256SUMS"
}
truncated() {
  head -c 300 "$work/packed/$archive" >"$1/$archive"
  (cd "$1" && sha256sum "$archive" >SHA256SUMS)
}
tar_of() { # DIR TAR_ARGUMENT... : an archive made from a cache with one more folder
  local dir=$1
  shift
  make_qt "$work/fixture"
  mkdir -p "$work/fixture/elsewhere"
  tar -C "$work/fixture" -cJf "$dir/$archive" "$@"
  (cd "$dir" && sha256sum "$archive" >SHA256SUMS)
  rm -rf "$work/fixture"
}
outside_folder() { tar_of "$1" "$name" elsewhere; }
unfinished() { tar_of "$1" --exclude=.complete "$name"; }
no_folder() { rmdir "$1"; }
cases=(
  "no_folder|is no folder"
  "wrong_version|holds no $archive for the host's Qt $version (it holds: qt6-base-0.1-mingw-w64.tar.xz)"
  "bad_checksum|$archive has the checksum"
  "no_checksum_file|no SHA256SUMS beside"
  "no_checksum_line|SHA256SUMS has no single checksum for $archive"
  "truncated|$archive cannot be read"
  "outside_folder|$archive holds files outside $name/"
  "unfinished|$archive lacks $name/.complete"
)
for case in "${cases[@]}"; do
  make=${case%%|*} said=${case#*|}
  mkdir "$work/$make"
  $make "$work/$make"
  if restore "$work/cache-$make" "$work/$make" >/dev/null; then
    fail "$make: restored"
  else
    if ! grep -qF "Windows Qt archive NOT used: " "$work/said" || ! grep -qF "$said" "$work/said"; then
      fail "$make: said '$(cat "$work/said")', not '$said'"
    fi
    [[ -z $(ls -A "$work/cache-$make" 2>/dev/null) ]] \
      || fail "$make: left $(ls -A "$work/cache-$make") in the cache"
  fi
done

# Offered nothing, the script says what it always said.
if restore "$work/plain" "" >/dev/null || [[ $(cat "$work/said") != "no Windows Qt cached at $work/plain/$name" ]]; then
  fail "without an archive: $(cat "$work/said")"
fi

((failures == 0)) || { echo "$failures failures" >&2; exit 1; }
echo "packed twice to the same bytes, restored, ${#cases[@]} unfit archives refused"
