#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run command need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  qt6-qpa-plugins
  xvfb xauth openbox xdotool imagemagick x11-utils
  dbus at-spi2-core python3-pyatspi
  fonts-dejavu-core locales-all clang-format git
  binutils-mingw-w64-x86-64 python3-pefile appstream desktop-file-utils dpkg-dev
  python3-pil fonts-inter
  clang libclang-rt-dev
  libbenchmark-dev hyperfine time libxcb1-dev libxcb-damage0-dev
)
if [[ ${VEXA_SKIP_APT:-0} == 1 ]]; then exit 0; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
