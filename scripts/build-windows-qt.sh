#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64) from the source of Debian's own qt6-base, the
# same version as the host's Qt, into a cache folder outside the checkout, and reuses it when
# it is already there. Only Core, Gui, Widgets and Test, with the windows and offscreen
# platform plugins and the JPEG reader. About an hour on 2 cores.
# Prints the Qt prefix as its last line. The cache folder is $VEXA_CACHE_DIR, by default
# ${XDG_CACHE_HOME:-~/.cache}/vexa.
#   scripts/build-windows-qt.sh             build it unless it is cached
#   scripts/build-windows-qt.sh --if-cached print the cached prefix, or fail with status 1
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

# Keyed by the host Qt's exact Debian version: the cross build must match its moc and rcc.
cache=${VEXA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vexa}
find_prefix() {
  version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo none)
  prefix=$cache/qt6-base-$version-mingw-w64
}
find_prefix
if [[ ${1:-} == --if-cached ]]; then
  [[ -f $prefix/.complete ]] || { echo "no Windows Qt cached at $prefix" >&2; exit 1; }
  echo "$prefix"
  exit 0
fi

"$repo/scripts/install-deps.sh" run windows >&2
find_prefix # the host Qt may have just been installed
if [[ -f $prefix/.complete ]]; then
  echo "Windows Qt $version: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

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
