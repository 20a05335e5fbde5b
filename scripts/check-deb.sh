#!/usr/bin/env bash
# Proves the Debian package end to end on this machine (as root; it installs and removes
# the package): builds it from a clean clone of the committed tree, installs it with apt,
# starts the installed program on a virtual X server and photographs the splash and then
# the calculator as each is drawn, checks that every shared library the program has loaded by
# then belongs to a package that the .deb's dependencies pull in, removes it again and checks
# that none of its files are left.
# Usage: scripts/check-deb.sh [output folder for the package and the screenshots]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$(mktemp -d)}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$repo/scripts/install-deps.sh" run package

echo "== Building the package from a clean clone of $(git -C "$repo" rev-parse --short HEAD)"
git clone --quiet "$repo" "$work/src"
start=$SECONDS
cmake --preset release -S "$work/src" -B "$work/build" -DVEXA_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/build" -j2 >/dev/null
(cd "$work/build" && cpack -G DEB >/dev/null)
deb=$(ls "$work/build"/vexa_*.deb)
cp "$deb" "$out/"
deb="$out/$(basename "$deb")"
echo "built in $((SECONDS - start)) s: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Installed-Size
dpkg-deb --contents "$deb" | awk '{print $6}'

echo "== Installing"
dpkg-query -W vexa >/dev/null 2>&1 && { echo "vexa is already installed: remove it first" >&2; exit 1; }
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >/dev/null
dpkg-query -L vexa | sort >"$work/files"
installed_files=$(while read -r f; do [[ -f $f ]] && echo "$f"; done <"$work/files")
echo "$installed_files"

echo "== Running the installed program"
"$repo/scripts/xvfb.sh" "$repo/scripts/photograph-windows.sh" /usr/bin/Vexa "$out"
echo "screenshots: $out/splash.png $out/calculator.png"
echo "window class: $(cat "$out/wm-class.txt"); the desktop entry says" \
  "$(grep StartupWMClass /usr/share/applications/org.vexacalc.Vexa.desktop)"

echo "== Every loaded library comes with the package's dependencies"
# The installed packages that PACKAGE... pull in, one a line.
closure_of() {
  apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "$@" | grep -v '^ ' | sed 's/:.*//' | sort -u
}
closure_of vexa >"$work/closure"
# The package that installed a file; empty if none did. dpkg may know a library by its
# pre-/usr-merge path.
owner_of() {
  local path owner=""
  for path in "$1" "${1#/usr}"; do
    [[ -z $owner ]] && owner=$(dpkg-query -S "$path" 2>/dev/null | head -1 | cut -d: -f1 || true)
  done
  echo "$owner"
}
covered() { [[ -n $1 ]] && grep -qx "$1" "$work/closure"; }
while read -r library; do
  echo "$library $(owner_of "$library")"
done <"$out/libraries.txt" >"$work/owners"
# Qt loads every plugin of a kind it finds installed (image formats, platform themes), also
# those other packages bring, such as the SVG image plugin: such a plugin, and what its own
# package pulls in, is the desktop's choice and none of the package's dependencies.
: >"$work/plugin-closure"
mapfile -t plugin_packages < <(awk '$1 ~ /\/qt6\/plugins\// && NF == 2 {print $2}' "$work/owners" |
  sort -u | while read -r owner; do covered "$owner" || echo "$owner"; done)
((${#plugin_packages[@]})) && closure_of "${plugin_packages[@]}" >"$work/plugin-closure"
# Qt's X11 plugin opens libXcursor (which brings libXrender) only if it is there, for themed
# cursors; without it the program runs with the server's cursors.
optional='^(libxcursor1|libxrender1)$'
missing=0
while read -r library owner; do
  if [[ $owner =~ $optional ]]; then
    echo "optional: $library ($owner)"
  elif covered "$owner"; then
    continue
  elif [[ -n $owner ]] && grep -qx "$owner" "$work/plugin-closure"; then
    echo "optional, with a Qt plugin of another package: $library ($owner)"
  else
    echo "NOT COVERED: $library (${owner:-no package})"
    missing=1
  fi
done <"$work/owners"
echo "$(wc -l <"$out/libraries.txt") libraries loaded; the dependencies reach $(wc -l <"$work/closure") packages"

echo "== Removing"
DEBIAN_FRONTEND=noninteractive apt-get remove -y vexa >/dev/null
left=0
while read -r f; do
  [[ -n $f && -e $f ]] && { echo "LEFT BEHIND: $f"; left=1; }
done <<<"$installed_files"
status=$(dpkg-query -W -f='${db:Status-Abbrev}' vexa 2>/dev/null || echo "not known")
echo "package status after removal: $status"
[[ $status == "not known" || $status == un* ]] || left=1

if ((missing == 0 && left == 0)); then
  echo "deb check passed"
else
  echo "deb check FAILED"
  exit 1
fi
