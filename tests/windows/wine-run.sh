#!/usr/bin/env bash
# Runs a Windows program under Wine and passes its exit status on: CTest's emulator for the
# cross-built test programs, and the Windows proof's launcher of Vexa.exe.
# Usage: wine-run.sh [--dll-dir DIR]... PROGRAM.exe [ARGUMENT]...
#   --dll-dir DIR     puts DIR on Wine's DLL search path (Qt's and the compiler's, for the tests)
# Without it, the program must find everything beside itself, as on a clean Windows.
# The Wine prefix is $VEXA_WINE_PREFIX, by default in the cache folder; made on first use.
set -euo pipefail
dll_dirs=()
while (($#)); do
  case $1 in
    --dll-dir) dll_dirs+=("$2"); shift 2 ;;
    *) break ;;
  esac
done
(($#)) || { echo "usage: $0 [--dll-dir DIR]... PROGRAM.exe [ARGUMENT]..." >&2; exit 2; }

wine=/usr/lib/wine/wine64
[[ -x $wine ]] || { echo "$wine is missing: install Debian's wine64" >&2; exit 2; }
cache=${VEXA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vexa}
export WINEPREFIX=${VEXA_WINE_PREFIX:-$cache/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
      echo "making the Wine prefix $WINEPREFIX (about 15 s)" >&2
      "$wine" wineboot --init >/dev/null 2>&1
      /usr/lib/wine/wineserver --wait
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# Wine hides the host's QT_ variables from Windows programs (they are meant for the host's Qt);
# the same names with WINE in front reach them as QT_ variables.
for name in ${!QT_@}; do
  export "WINE$name=${!name}"
done

search_path=""
for dir in "${dll_dirs[@]}"; do
  dir=$(realpath "$dir")
  search_path+="Z:${dir//\//\\};"
done
export WINEPATH=$search_path
exec "$wine" "$@"
