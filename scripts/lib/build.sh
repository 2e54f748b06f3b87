# shellcheck shell=bash
# The CMake configure step every script shares, and the number of parallel jobs. Sourced by the
# scripts in scripts/; it needs nothing that scripts/lib/packages.sh installs until a function runs.
#
#   JOBS
#       Parallel build and test jobs: the caller's JOBS, or else every core.
#   cmake_configure DIRECTORY [CMAKE_OPTION ...]
#       Configures DIRECTORY from the repository's sources with Ninja when it is there. CMake's
#       output is kept in DIRECTORY/configure.log and shown, with the log's path, when it fails;
#       returns 1 then. CONFIGURE_WRAPPER, when set, names a command that runs CMake, as
#       emscripten's emcmake does: CONFIGURE_WRAPPER=emcmake cmake_configure DIRECTORY ...

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

_build_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

cmake_configure() {
  local dir=$1 generator=() wrapper=()
  shift
  command -v ninja >/dev/null && generator=(-G Ninja)
  [[ -z ${CONFIGURE_WRAPPER:-} ]] || wrapper=("$CONFIGURE_WRAPPER")
  mkdir -p "$dir" || return 1
  "${wrapper[@]}" cmake -S "$_build_source" -B "$dir" "${generator[@]}" "$@" >"$dir/configure.log" 2>&1 || {
    cat "$dir/configure.log" >&2
    echo "(configure output: $dir/configure.log)" >&2
    return 1
  }
}
