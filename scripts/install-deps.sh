#!/usr/bin/env bash
# Installs the Debian packages of the groups named on the command line, those not installed
# yet, as root or through sudo. VEXA_SKIP_APT=1 installs nothing.
# Usage: scripts/install-deps.sh GROUP...
# shellcheck disable=SC2034 # the group_ lists are read through a name reference below
set -euo pipefail

# Building the program and running it, also headless on a virtual X server with screenshots.
group_run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  qt6-qpa-plugins fonts-dejavu-core
  xvfb xauth openbox x11-utils xdotool imagemagick
  libxcb1-dev
)
# Making the .deb (CPack's dependency scan uses dpkg-shlibdeps and file); check-deb.sh makes
# it from a clean clone.
group_package=(dpkg-dev file git)
# The tests, the checks behind them (clang-format, shellcheck) and the fuzzer; Orca is the screen reader whose speech the
# end-to-end tests read, ibus with Anthy the input method they type through.
group_test=(
  dbus at-spi2-core python3-pyatspi xclip locales-all orca speech-dispatcher ibus ibus-anthy
  clang-format git shellcheck
  binutils-mingw-w64-x86-64 python3-pefile appstream desktop-file-utils
  lintian devscripts diffoscope-minimal
  python3-pil fonts-inter
  clang libclang-rt-dev
)
# The Windows program: the cross compiler, the source of Debian's Qt to build Qt for Windows
# from (apt-get source needs dpkg-dev), Wine with its fonts to run it, tesseract to read its
# screen back, DejaVu Sans for the widget tests' offscreen platform, the source checks the
# Windows preset runs as well (clang-format, shellcheck); makensis for the installer,
# strip-nondeterminism to sort the ZIP, lnkinfo to read the installer's shortcut back.
group_windows=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev xz-utils
  wine64 fonts-wine fonts-dejavu-core tesseract-ocr python3-pefile util-linux clang-format shellcheck
  nsis strip-nondeterminism liblnk-utils diffoscope-minimal
)
# A fresh Debian of another release to run in (scripts/debian-chroot.sh).
group_chroot=(debootstrap debian-archive-keyring mount)
# The benchmarks.
group_bench=(libbenchmark-dev hyperfine time libxcb-damage0-dev)

(($#)) || { sed -n '2,4s/^# //p' "$0" >&2; exit 2; }
packages=()
for group in "$@"; do
  declare -n list="group_$group"
  [[ -v list[@] ]] || { echo "install-deps.sh: no package group '$group'" >&2; exit 2; }
  packages+=("${list[@]}")
  unset -n list
done
if [[ ${VEXA_SKIP_APT:-0} == 1 ]]; then exit 0; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  as_root=()
  [[ $(id -u) -ne 0 ]] && as_root=(sudo)
  # sudo drops the caller's environment, so the setting travels on the command line.
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
