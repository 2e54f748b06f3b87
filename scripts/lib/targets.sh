# shellcheck shell=bash
# The processors the program is built for, each by cmake/toolchains/NAME.cmake with Debian's cross
# compilers. Sourced by scripts/test-cross and scripts/release.
#
#   triple[NAME]        the compilers' prefix (g++-TRIPLE is the Debian package)
#   qemu[NAME]          the qemu-user program that runs the target's programs here
#   debian_arch[NAME]   Debian's architecture name, this machine's (x86_64) included
#   expect_static FILE  fails, saying so, when the executable FILE is not static (readelf, of
#                       binutils, reads it)

# shellcheck disable=SC2034  # used by the scripts that source this file
declare -A triple=([aarch64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf [s390x]=s390x-linux-gnu
  [i686]=i686-linux-gnu [riscv64]=riscv64-linux-gnu)
# shellcheck disable=SC2034
declare -A qemu=([aarch64]=qemu-aarch64 [armhf]=qemu-arm [s390x]=qemu-s390x [i686]=qemu-i386
  [riscv64]=qemu-riscv64)
# shellcheck disable=SC2034
declare -A debian_arch=([x86_64]=amd64 [aarch64]=arm64 [armhf]=armhf [s390x]=s390x [i686]=i386
  [riscv64]=riscv64)

# A static executable has no program interpreter: nothing to load from the target's system.
expect_static() {
  if readelf -lW "$1" | grep -q INTERP; then
    echo "$1 is not a static executable" >&2
    return 1
  fi
}
