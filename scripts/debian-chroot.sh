#!/usr/bin/env bash
# Runs COMMAND in a clean clone of the committed tree inside a Debian of the release given, as a
# new user's minimal machine has it: made with debootstrap (minbase) from the Debian mirror this
# machine's apt uses, with no machine-id, no D-Bus running and no desktop ever started. As root.
# A DIR that this script made for the same release is used again as it is (the clone made anew);
# any other DIR must not exist. The command runs in /root/vexa with a plain login's environment.
# Prints the time of each step.
# Usage: scripts/debian-chroot.sh RELEASE DIR COMMAND...
#   e.g. scripts/debian-chroot.sh trixie /var/tmp/trixie scripts/test.sh
set -euo pipefail
(($# >= 3)) || { sed -n '2,9s/^# //p' "$0" >&2; exit 2; }
# DIR as the caller named it, before the script moves to the tree's top.
release=$1 dir=$(realpath -m "$2")
shift 2
[[ $(id -u) -eq 0 ]] || { echo "debian-chroot.sh: needs root (debootstrap, chroot, mount)" >&2; exit 2; }
cd "$(dirname "$0")/.."
source_tree=$PWD
# shellcheck source=scripts/steps.sh
source scripts/steps.sh

marker=$dir/.vexa-chroot
if [[ -e $dir && ! -e $marker ]]; then
  echo "debian-chroot.sh: $dir exists and is not a Debian this script made" >&2
  exit 2
elif [[ -e $marker && $(cat "$marker") != "$release" ]]; then
  echo "debian-chroot.sh: $dir holds Debian $(cat "$marker"), not $release" >&2
  exit 2
fi

# The archive of the host's own release, wherever its sources list it.
# shellcheck disable=SC2016 # apt's own $(FIELD) placeholders
mirror() {
  apt-get indextargets --format '$(RELEASE) $(REPO_URI)' | awk '$1 !~ /-/ {print $2; exit}'
}
make_base() {
  local from
  from=$(mirror)
  [[ -n $from ]] || { echo "debian-chroot.sh: no Debian archive in apt's sources" >&2; return 1; }
  scripts/install-deps.sh chroot
  mkdir -p "$dir"
  debootstrap --variant=minbase "$release" "$dir" "$from"
  echo "$release" >"$marker"
}
[[ -e $marker ]] || step "Debian $release: debootstrap" make_base
if findmnt --list --noheadings --output TARGET | grep -q "^$dir\(/\|$\)"; then
  echo "debian-chroot.sh: $dir is in use (mounts in it): another run, or one that was killed" >&2
  exit 2
fi

# The processes still running inside, by the root they see; then the mounts, innermost first.
# /dev and /sys are slaves of the host's, so taking them down here leaves the host's in place.
leave() {
  local proc root
  for proc in /proc/[0-9]*; do
    root=$(readlink "$proc/root" 2>/dev/null) || continue
    [[ $root == "$dir" || $root == "$dir"/* ]] && kill -KILL "${proc#/proc/}" 2>/dev/null
  done
  umount --recursive "$dir" 2>/dev/null || umount --recursive --lazy "$dir" 2>/dev/null || true
}
trap 'leave; print_step_times' EXIT
# The root a mount point of its own, which unshare --mount-proc (Orca's namespace) needs.
mount --rbind "$dir" "$dir"
mount --make-rprivate "$dir"
mount -t proc proc "$dir/proc"
for shared in /sys /dev; do
  mount --rbind "$shared" "$dir$shared"
  mount --make-rslave "$dir$shared"
done
mount -t tmpfs -o mode=755 tmpfs "$dir/run"
cp /etc/resolv.conf "$dir/etc/resolv.conf"

clone() {
  rm -rf "$dir/root/vexa"
  git clone --quiet --no-hardlinks "$source_tree" "$dir/root/vexa"
}
step "clean clone of $(git rev-parse --short HEAD)" clone
step "Debian $release: $*" chroot "$dir" /usr/bin/env -i HOME=/root USER=root LOGNAME=root \
  TERM="${TERM:-dumb}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/bash -c 'cd /root/vexa && exec "$@"' bash "$@"
