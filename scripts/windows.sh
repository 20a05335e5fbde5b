#!/usr/bin/env bash
# The Windows program from scratch on Debian 12: builds the Windows Qt (or reuses the cached
# one, or restores one from an archive that $VEXA_WINDOWS_QT_ARCHIVES offers), cross-builds
# Vexa.exe and the test programs with the windows preset, and proves them under Wine: the
# calculation and widget tests, the package's contents and metadata, a user's session with the
# packaged Vexa.exe on a virtual X server, and the installer's whole life in a Wine prefix of its
# own. Then packs the ZIP and the installer.
#   scripts/windows.sh              everything; the first run builds Qt (about an hour)
#   scripts/windows.sh --if-cached  the same when a Windows Qt is cached or restored, else says
#                                   so and stops
# Prints the time of each step, the packages' paths and the screenshots' folder.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --if-cached ]] && ! scripts/build-windows-qt.sh --if-cached >/dev/null; then
  echo "The Windows proof did NOT run: no Windows Qt is cached, and no archive restored one."
  echo "scripts/windows.sh builds one (about an hour on 2 cores) and then runs the proof."
  exit 0
fi

# shellcheck source=scripts/steps.sh
source scripts/steps.sh
step "packages" scripts/install-deps.sh run windows
build_qt() { VEXA_WINDOWS_QT=$(scripts/build-windows-qt.sh | tail -1); export VEXA_WINDOWS_QT; }
step "Windows Qt" build_qt
step "configure (windows preset)" cmake --preset windows
step "build Vexa.exe and the tests" cmake --build --preset windows
step "tests under Wine" ctest --preset windows
pack() { (cd build/windows && cpack -G "ZIP;NSIS"); }
step "ZIP and installer" pack

echo "packages: $(ls "$PWD"/build/windows/Vexa-*-win64.{zip,exe})"
echo "screenshots under Wine: $PWD/build/windows/screenshots"
