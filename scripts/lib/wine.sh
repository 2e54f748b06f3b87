# shellcheck shell=bash
# Running Windows programs here under wine 8 (Debian 12). Sourced by scripts/windows,
# scripts/test-windows, scripts/release and scripts/test-release, after scripts/lib/packages.sh.
#
#   wine_need_packages
#       Notes the packages wine needs here (pkg_need, of scripts/lib/packages.sh): wine and the
#       64-bit wine64.
#   wine_start DIRECTORY
#       Makes DIRECTORY a wine prefix of the project's own (the first time only: about 8 s and
#       695 MB), starts a wineserver that stays, and warms it up. Exports WINEPREFIX, WINEDEBUG and
#       WINEDLLOVERRIDES, and unsets DISPLAY: the consoles are headless, no X server is needed.
#   wine_stop
#       Ends that wineserver and every wine process of the prefix, and waits for them.
#
# What was measured, and why these steps:
# - A cold wineserver and the services it starts keep the stderr of the first program open for
#   2-3 s: ctest then waits that long for every test (18 s against 0.7 s for six tests). A
#   wineserver kept alive (-p) and one warm-up run with stderr elsewhere cure it.
# - With wine's crash debugger (winedbg --auto, started on every crash), a crash could end with
#   status 0 (7 to 9 of 40 segfaults); with winedbg.exe disabled every one ends with status 5
#   (40 of 40).
# - winedevice.exe (winebus.sys) uses about 4 % of a core all the time; the consoles need neither
#   it nor wineusb.sys, so both are off.

wine_need_packages() {
  pkg_need wine file /usr/bin/wine-stable
  pkg_need wine64 file /usr/lib/wine/wine64
}

wine_start() {
  local prefix=$1
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="winebus.sys,wineusb.sys,winedbg.exe=d"
  unset DISPLAY
  mkdir -p "$prefix"
  if [[ ! -f $prefix/.sintoverda-ready ]]; then
    echo "== making the wine prefix $prefix"
    # wineboot's status says little: with other wine programs running at the same time it has
    # ended with 53 for a prefix that then works. The prefix counts as made once a program runs
    # in it.
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
    local tries
    for tries in 1 2 3; do
      wine cmd.exe /c exit </dev/null >/dev/null 2>&1 && break
      ((tries < 3)) || { echo "wine: the prefix $prefix could not be made" >&2; return 1; }
      sleep 1
    done
    wineserver -w 2>/dev/null || true
    : >"$prefix/.sintoverda-ready"
  fi
  # Already running for this prefix (another script of the run started it): that one stays.
  wineserver -p 2>/dev/null || true
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1
}

wine_stop() {
  [[ -n ${WINEPREFIX:-} ]] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
