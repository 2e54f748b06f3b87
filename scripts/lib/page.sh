# shellcheck shell=bash
# Builds the web page with emscripten. Sourced by scripts/web, scripts/test-web and
# scripts/pictures, after scripts/lib/packages.sh and scripts/lib/build.sh.
#
#   page_need_packages
#       Notes the packages the page's build needs (pkg_need): emscripten with the acorn module its
#       optimiser loads, node to run it, the font and fontTools to cut the font down.
#   page_build DIRECTORY [CMAKE_OPTION ...]
#       Configures DIRECTORY with emscripten's CMake wrapper and builds DIRECTORY/sintoverda.html
#       and the site (DIRECTORY/site). Without options, a DIRECTORY configured already is only
#       built: the build configures again by itself when a CMake file changed.

page_need_packages() {
  pkg_need_build_tools
  pkg_need emscripten command emcc
  pkg_need node-acorn file /usr/share/nodejs/acorn/package.json
  pkg_need nodejs command node
  pkg_need fonts-dejavu-core file /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  pkg_need python3-fonttools file /usr/lib/python3/dist-packages/fontTools/__init__.py
  pkg_need python3-brotli glob '/usr/lib/python3/dist-packages/_brotli*.so'
}

page_build() {
  local dir=$1
  shift
  # emcc's optimiser loads Debian's acorn; a node that is not Debian's own does not look there.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  # Emscripten keeps its compiled system libraries in a cache; Debian's is writable only by root.
  if [[ ! -w /usr/share/emscripten/cache ]]; then
    export EM_CACHE=${EM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sintoverda-emscripten}
  fi
  if (($# > 0)) || [[ ! -f $dir/CMakeCache.txt || ! ( -f $dir/build.ninja || -f $dir/Makefile ) ]]; then
    CONFIGURE_WRAPPER=emcmake cmake_configure "$dir" -DCMAKE_BUILD_TYPE=Release "$@" || return
  fi
  cmake --build "$dir" -j "$JOBS"
}
