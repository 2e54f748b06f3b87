# shellcheck shell=bash
# GoogleTest for a cross build, from Debian's source package (googletest). Sourced by the scripts
# in scripts/, after scripts/lib/build.sh (for JOBS).
#
#   googletest_build DIRECTORY TOOLCHAIN_FILE [FILE ...]
#       Builds GoogleTest (without GoogleMock) with the toolchain file and installs it into
#       DIRECTORY, once: again only when the toolchain file, the other FILEs it includes or the
#       googletest package change. Prints the directory of its CMake package, for -DGTest_DIR.

googletest_build() {
  local dir=$1 toolchain=$2 stamp
  shift 2
  stamp="$(cat "$toolchain" "$@" | sha256sum)"
  stamp+=" $(dpkg-query -W -f '${Version}' googletest 2>/dev/null || echo unknown)"
  if [[ $(cat "$dir/stamp" 2>/dev/null) != "$stamp" ]]; then
    echo "== googletest in $dir" >&2
    rm -rf "$dir"
    cmake -S /usr/src/googletest -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_GMOCK=OFF \
      -DCMAKE_INSTALL_PREFIX="$dir/install" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
    cmake --build "$dir/build" -j "$JOBS" --target install >/dev/null
    echo "$stamp" >"$dir/stamp"
  fi
  echo "$dir/install/lib/cmake/GTest"
}
