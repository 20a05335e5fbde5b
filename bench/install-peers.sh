#!/usr/bin/env bash
# Installs the peer calculators listed in bench/peers.txt, for bench/process-benchmarks.sh to
# measure beside Vexa. Only run when asked: no build or test needs them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t packages < <(grep -v '^#' bench/peers.txt | awk 'NF { print $1 }')
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
# Waits for another installation on the machine to finish instead of failing at once.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" apt-get update "${lock[@]}"
# sudo drops the caller's environment, so the setting travels on the command line.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  "${lock[@]}" "${packages[@]}"
