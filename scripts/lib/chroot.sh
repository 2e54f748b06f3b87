# shellcheck shell=bash
# A fresh minimal Debian in a chroot, for the checks of what a new machine does
# (scripts/check-fresh-debian, scripts/test-release). Sourced; everything needs root.
#
#   chroot_new SUITE MIRROR [ARCH]
#       Makes a chroot under $WORK (default /var/tmp) with debootstrap --variant=minbase, for
#       ARCH (default this machine's); its path is in $chroot_dir. Another processor's system
#       runs under qemu-user: its binfmt_misc entry (from qemu-user-static) is registered for the
#       run when the kernel has none. Then mounts /proc, /sys, /dev, /dev/pts and /dev/shm in it,
#       gives it this machine's resolv.conf and keeps services from starting inside it.
#   in_chroot COMMAND...
#       Runs COMMAND in the chroot in a session of its own (no controlling terminal of ours), with
#       the environment $chroot_env only.
#   chroot_cleanup
#       Ends whatever still runs inside, unmounts in reverse order and removes the chroot (unless
#       chroot_keep=1, or something is still mounted under it), and undoes the binfmt_misc entry.
#       Call it from the script's EXIT trap.

chroot_dir=""
chroot_keep=0
chroot_env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8)
_chroot_mounts=()
_chroot_binfmt=""
_chroot_binfmt_mounted=0

chroot_new() {
  local suite=$1 mirror=$2 arch=${3:-$(dpkg --print-architecture)} options=(--variant=minbase)
  if [[ $arch != "$(dpkg --print-architecture)" ]]; then
    options+=("--arch=$arch")
    _chroot_binfmt_for "$arch" || return
  fi
  chroot_dir=$(mktemp -d "${WORK:-/var/tmp}/sintoverda-$arch.XXXXXX")
  debootstrap "${options[@]}" "$suite" "$chroot_dir" "$mirror" || return
  _chroot_mount /proc -t proc proc && _chroot_mount /sys -t sysfs sysfs &&
    _chroot_mount /dev --bind /dev && _chroot_mount /dev/pts --bind /dev/pts &&
    _chroot_mount /dev/shm -t tmpfs tmpfs || return
  cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf" || return
  printf '#!/bin/sh\nexit 101\n' >"$chroot_dir/usr/sbin/policy-rc.d"
  chmod +x "$chroot_dir/usr/sbin/policy-rc.d"
}

in_chroot() {
  setsid -w chroot "$chroot_dir" /usr/bin/env -i "${chroot_env[@]}" "$@"
}

chroot_cleanup() {
  local pid i
  if [[ -n $chroot_dir ]]; then
    for pid in /proc/[0-9]*; do
      [[ $(readlink "$pid/root" 2>/dev/null) == "$chroot_dir"* ]] && kill -KILL "${pid#/proc/}" 2>/dev/null
    done
    for ((i = ${#_chroot_mounts[@]} - 1; i >= 0; i--)); do
      umount "${_chroot_mounts[i]}" 2>/dev/null || umount -l "${_chroot_mounts[i]}" 2>/dev/null || true
    done
    _chroot_mounts=()
    if ((chroot_keep)); then
      echo "== the chroot is kept in $chroot_dir (its mounts are undone)"
    elif findmnt -rn -o TARGET | grep -q "^$chroot_dir"; then
      echo "== something is still mounted under $chroot_dir; it is left in place" >&2
    else
      rm -rf --one-file-system "$chroot_dir"
    fi
    chroot_dir=""
  fi
  if [[ -n $_chroot_binfmt ]]; then
    echo -1 >"/proc/sys/fs/binfmt_misc/$_chroot_binfmt" 2>/dev/null || true
    _chroot_binfmt=""
  fi
  if ((_chroot_binfmt_mounted)); then
    umount /proc/sys/fs/binfmt_misc 2>/dev/null || true
    _chroot_binfmt_mounted=0
  fi
}

_chroot_mount() {
  local point=$chroot_dir$1
  shift
  mkdir -p "$point" && mount "$@" "$point" || return
  _chroot_mounts+=("$point")
}

# Lets the kernel run ARCH's programs through qemu-user-static's interpreter. Its F flag opens the
# interpreter now, so that it also works inside the chroot, which has no qemu of its own.
_chroot_binfmt_for() {
  local arch=$1 processor line name
  case $arch in
    arm64) processor=aarch64 ;;
    armhf) processor=arm ;;
    i386) processor=i386 ;;
    *) processor=$arch ;;
  esac
  local conf=/usr/lib/binfmt.d/qemu-$processor.conf
  [[ -f $conf ]] || { echo "no binfmt entry for $arch: $conf (qemu-user-static) is missing" >&2; return 1; }
  if [[ ! -e /proc/sys/fs/binfmt_misc/register ]]; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || return
    _chroot_binfmt_mounted=1
  fi
  line=$(<"$conf")
  name=$(cut -d: -f2 <<<"$line")
  # An entry the machine already has is used as it is.
  [[ -e /proc/sys/fs/binfmt_misc/$name ]] && return 0
  name=sintoverda-$processor
  printf '%s' ":$name:${line#:*:}" >/proc/sys/fs/binfmt_misc/register || return
  _chroot_binfmt=$name
}
