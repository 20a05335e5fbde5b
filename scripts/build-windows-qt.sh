#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from the source of Debian's own qt6-base, the
# same version as the host's Qt, into a cache folder outside the checkout, and reuses it when
# it is already there. Only Core, Gui, Widgets and Test, with the windows and offscreen
# platform plugins and the JPEG reader. About an hour on 2 cores.
# Restores it instead from an archive of such a build, when $VEXA_WINDOWS_QT_ARCHIVES names a
# folder holding one for the host Qt's exact version, with its line in the folder's SHA256SUMS.
# Prints the Qt prefix as its last line. The cache folder is $VEXA_CACHE_DIR, by default
# ${XDG_CACHE_HOME:-~/.cache}/vexa.
#   scripts/build-windows-qt.sh             restore or build it unless it is cached
#   scripts/build-windows-qt.sh --if-cached print the cached prefix (restored if need be), or
#                                           fail with status 1
#   scripts/build-windows-qt.sh --pack DIR  write the cached Qt into DIR as such an archive
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

# Keyed by the host Qt's exact Debian version: the cross build must match its moc and rcc.
cache=${VEXA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vexa}
archives=${VEXA_WINDOWS_QT_ARCHIVES:-}
find_prefix() {
  version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo none)
  name=qt6-base-$version-mingw-w64
  prefix=$cache/$name
}

# Each refusal names its reason; the caller goes on as if no archive had been offered.
staging=
trap 'rm -rf "$staging"' EXIT
not_restored() {
  echo "Windows Qt archive NOT used: $*" >&2
  rm -rf "$staging"
  return 1
}
restore() {
  [[ -n $archives ]] || return 1
  local file=$name.tar.xz held expected actual start=$SECONDS
  [[ $version != none ]] || { not_restored "the host's Qt (qt6-base-dev) is not installed"; return 1; }
  [[ -d $archives ]] || { not_restored "$archives is no folder"; return 1; }
  if [[ ! -f $archives/$file ]]; then
    held=$(find "$archives" -maxdepth 1 -name '*.tar.xz' -printf '%f\n' 2>/dev/null | sort | paste -s -d ' ')
    not_restored "$archives holds no $file for the host's Qt $version (it holds: ${held:-none})"
    return 1
  fi
  [[ -f $archives/SHA256SUMS ]] || { not_restored "no SHA256SUMS beside $archives/$file"; return 1; }
  expected=$(awk -v f="$file" '$2 == f || $2 == "*" f { print $1 }' "$archives/SHA256SUMS")
  [[ $expected =~ ^[0-9a-f]{64}$ ]] \
    || { not_restored "$archives/SHA256SUMS has no single checksum for $file"; return 1; }

  # The copy is checked and unpacked, so that what is unpacked is what was checked. It is
  # unpacked beside the prefix and moved there whole: .complete comes first in the archive.
  if ! { mkdir -p "$cache" && staging=$(mktemp -d "$cache/$name-restore.XXXXXX"); }; then
    not_restored "cannot write into $cache"
    return 1
  fi
  cp "$archives/$file" "$staging/$file" || { not_restored "cannot copy $archives/$file"; return 1; }
  actual=$(sha256sum "$staging/$file" | cut -d ' ' -f 1)
  [[ $actual == "$expected" ]] \
    || { not_restored "$file has the checksum $actual, SHA256SUMS says $expected"; return 1; }
  tar -tJf "$staging/$file" >"$staging/members" 2>"$staging/errors" \
    || { not_restored "$file cannot be read: $(tail -1 "$staging/errors")"; return 1; }
  awk -v top="$name/" 'index($0, top) != 1 || /(^|\/)\.\.(\/|$)/ { bad = 1 } END { exit bad }' \
    "$staging/members" || { not_restored "$file holds files outside $name/"; return 1; }
  grep -qxF "$name/.complete" "$staging/members" \
    || { not_restored "$file lacks $name/.complete, the mark of a finished build"; return 1; }
  tar -xJf "$staging/$file" -C "$staging" --no-same-owner 2>"$staging/errors" \
    || { not_restored "$file cannot be unpacked: $(tail -1 "$staging/errors")"; return 1; }
  if ! { rm -rf "$prefix" && mv "$staging/$name" "$prefix"; }; then
    not_restored "cannot move it to $prefix"
    return 1
  fi
  rm -rf "$staging"
  echo "Windows Qt $version: restored in $((SECONDS - start)) s from $archives/$file" \
    "(sha256 $actual) into $prefix" >&2
}

# The same cache gives the same bytes: members sorted by name, owned by root, dated alike, and
# xz's blocks of a fixed size whatever the number of threads. The date is that of the first
# archive, which this writes again byte for byte from its restored copy.
pack() { # DIR
  local dir=$1 file=$name.tar.xz
  [[ -f $prefix/.complete ]] || { echo "no Windows Qt cached at $prefix to pack" >&2; exit 1; }
  mkdir -p "$dir"
  tar -C "$cache" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mode=u=rwX,go=rX --mtime=@1767225600 -cf - "$name" \
    | xz --threads=2 --block-size=24MiB >"$dir/$file.part"
  mv "$dir/$file.part" "$dir/$file"
  # The lines of other versions' archives stay.
  {
    if [[ -f $dir/SHA256SUMS ]]; then awk -v f="$file" '$2 != f && $2 != "*" f' "$dir/SHA256SUMS"; fi
    (cd "$dir" && sha256sum "$file")
  } | sort -k 2 >"$dir/SHA256SUMS.part"
  mv "$dir/SHA256SUMS.part" "$dir/SHA256SUMS"
  echo "Windows Qt $version packed into $dir/$file ($(du -h "$dir/$file" | cut -f 1))" >&2
}

find_prefix
case ${1:-} in
  --if-cached)
    [[ -f $prefix/.complete ]] || restore || { echo "no Windows Qt cached at $prefix" >&2; exit 1; }
    echo "$prefix"
    exit 0 ;;
  --pack)
    pack "${2:?usage: build-windows-qt.sh --pack DIR}"
    exit 0 ;;
esac

"$repo/scripts/install-deps.sh" run windows >&2
find_prefix # the host Qt may have just been installed
if [[ -f $prefix/.complete ]]; then
  echo "Windows Qt $version: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi
if restore; then
  echo "$prefix"
  exit 0
fi
[[ -z $archives ]] || echo "Windows Qt $version: building it from source instead" >&2

work=$cache/qt6-base-$version-work
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/sources"
start=$SECONDS

# A deb-src list of our own, made from the system's Debian entry, so that the system's apt
# configuration stays as it is.
sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$work/apt/sources/debian-src.sources"
apt_options=(-o "Dir::Etc::SourceParts=$work/apt/sources" -o Dir::Etc::SourceList=/dev/null
             -o "Dir::State::Lists=$work/apt/lists")
apt-get "${apt_options[@]}" update >&2
(cd "$work" && apt-get "${apt_options[@]}" source --only-source "qt6-base=$version" >&2)
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
echo "source ready after $((SECONDS - start)) s: $source_dir" >&2

# 6.4 leaves dynamicgl on without OpenGL, and the windows plugin then uses OpenGL classes that
# were never declared; the one place is guarded here rather than building OpenGL for nothing.
window_source=$source_dir/src/plugins/platforms/windows/qwindowswindow.cpp
sed -i '/^static inline bool isSoftwareGl()$/,/^}$/s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
  "$window_source"
grep -q '^#if QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)$' "$window_source" \
  || { echo "the OpenGL guard did not apply to $window_source" >&2; exit 1; }

# Only what the program and its tests use; the rest would double the build for nothing.
# tabletevent: the cleaned source lacks the wintab header. direct2d off saves a second
# platform plugin, and then directwrite3 must go too (6.4 builds its font database into Gui
# only with direct2d, while the windows plugin still calls it).
nice -n 19 cmake -G Ninja -S "$source_dir" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
  -DFEATURE_testlib=ON -DFEATURE_jpeg=ON -DFEATURE_pkg_config=OFF >&2
nice -n 19 cmake --build "$work/build" -j"$(nproc)" >&2
cmake --install "$work/build" >&2
touch "$prefix/.complete"
echo "Windows Qt $version built in $((SECONDS - start)) s into $prefix" >&2
rm -rf "$work"
echo "$prefix"
