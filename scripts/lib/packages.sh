# shellcheck shell=bash
# Installs the Debian packages a script needs, before it needs them. Sourced (not run) by the
# scripts in scripts/; it works as root or through sudo on a minimal Debian or Ubuntu with only
# git, and does nothing when everything is already there.
#
#   pkg_need PACKAGE [CHECK ARG]
#       Notes PACKAGE as needed unless CHECK finds what it provides:
#         command NAME     NAME is a command on the PATH
#         file PATH        PATH exists
#         glob PATTERN     a file matches the shell pattern PATTERN
#         pkgconfig MODULE pkg-config knows MODULE
#       With no CHECK, the package itself must be installed. PACKAGE may list alternatives as
#       "a|b": the first one the package sources offer is installed.
#       Each check looks for a file that PACKAGE itself installs (or a package that provides
#       PACKAGE), never one that another package may bring: a metapackage's name is not enough
#       when its dependencies are what the build uses (see pkg_llvm_version).
#   pkg_need_build_tools
#       Notes what every build needs: a C++ compiler, CMake and Ninja.
#   pkg_llvm_version
#       The major version of the clang++ on the PATH ("14"), which must be installed already: the
#       LLVM packages that hold the files a build uses (libc++-14-dev, libc++abi-14-dev,
#       libclang-rt-14-dev) carry it in their names.
#   pkg_install WHAT
#       Installs everything noted since the last call, for WHAT (a few words for the progress
#       line). A package that cannot be installed, or that does not provide what its check looks
#       for, stops the script (exit 1) with its name and the tail of apt's log. Call it from the
#       script's own shell, not from a subshell, so that the stop ends the script.
#
# The package lists are updated at most once per run, and not again in a script started by one
# that already did (SINTOVERDA_PACKAGES_UPDATED=1 is exported for it). A script that starts several
# others that install sets SINTOVERDA_PACKAGES_STAMP to the path of a file that does not exist yet
# (and removes it at its end): the first update creates it, and no other script of the run updates
# again. When another apt or dpkg holds its lock (a new machine updating itself), the install waits
# for it, up to SINTOVERDA_LOCK_WAIT seconds (default 900).

_pkg_wanted=()
_pkg_checks=()
_pkg_args=()

pkg_need() {
  local want=$1 check=${2:-dpkg} arg=${3:-}
  # The audit of scripts/test (scripts/lib/audit-packages) reads every check made.
  [[ -z ${SINTOVERDA_PACKAGES_AUDIT:-} ]] || printf '%s\t%s\t%s\n' "$want" "$check" "$arg" >>"$SINTOVERDA_PACKAGES_AUDIT"
  if _pkg_present "$want" "$check" "$arg"; then return 0; fi
  _pkg_wanted+=("$want")
  _pkg_checks+=("$check")
  _pkg_args+=("$arg")
}

pkg_need_build_tools() {
  pkg_need g++ command g++
  pkg_need cmake command cmake
  pkg_need ninja-build command ninja
}

pkg_llvm_version() {
  local version
  version=$(clang++ -dumpversion 2>/dev/null) || {
    echo "${0##*/}: clang++ is not installed" >&2
    exit 1
  }
  echo "${version%%.*}"
}

pkg_install() {
  local what=$1
  ((${#_pkg_wanted[@]})) || return 0
  local wanted=("${_pkg_wanted[@]}") checks=("${_pkg_checks[@]}") args=("${_pkg_args[@]}")
  _pkg_wanted=()
  _pkg_checks=()
  _pkg_args=()

  _pkg_can_install "${wanted[*]}"
  _pkg_update_once
  local packages=() want i
  for want in "${wanted[@]}"; do packages+=("$(_pkg_pick "$want")"); done

  echo "== installing for $what: ${packages[*]}"
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/sintoverda-apt.XXXXXX")
  if ! _pkg_apt "$log" install -y --no-install-recommends "${packages[@]}"; then
    _pkg_stop "$log" "could not install: $(_pkg_not_installed "${packages[@]}")"
  fi
  hash -r
  for i in "${!wanted[@]}"; do
    _pkg_present "${packages[i]}" "${checks[i]}" "${args[i]}" ||
      _pkg_stop "$log" "${packages[i]} was installed but the check '${checks[i]} ${args[i]}' still fails"
  done
  rm -f "$log"
}

# Whether what PKG provides is there, by CHECK (see pkg_need).
_pkg_present() {
  local want=$1 check=$2 arg=${3:-} alternative
  case $check in
    command) command -v "$arg" >/dev/null 2>&1 ;;
    file) [[ -e $arg ]] ;;
    glob) compgen -G "$arg" >/dev/null ;;
    pkgconfig) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$arg" 2>/dev/null ;;
    dpkg)
      for alternative in ${want//|/ }; do
        _pkg_installed "$alternative" && return 0
      done
      return 1
      ;;
    *)
      echo "pkg_need: unknown check '$check' for $want" >&2
      exit 2
      ;;
  esac
}

_pkg_installed() {
  [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null) == ii* ]]
}

# Stops before any work when this machine cannot install packages this way.
_pkg_can_install() {
  local missing=$1
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "${0##*/}: missing, and there is no apt-get to install them: $missing" >&2
    echo "(these are Debian package names; install the same with this system's package manager)" >&2
    exit 1
  fi
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "${0##*/}: missing, and this user is not root and has no sudo: $missing" >&2
      echo "as root: apt-get install --no-install-recommends $missing" >&2
      exit 1
    fi
    if ! sudo -n true 2>/dev/null; then
      echo "== installing $missing needs root: sudo asks for the password"
      sudo -v || {
        echo "${0##*/}: sudo refused; as root: apt-get install --no-install-recommends $missing" >&2
        exit 1
      }
    fi
  fi
}

# The first alternative of PKG that the package sources offer; stops when none is offered.
_pkg_pick() {
  local alternative candidate
  for alternative in ${1//|/ }; do
    candidate=$(apt-cache policy "$alternative" 2>/dev/null | sed -n 's/^ *Candidate: //p')
    if [[ -n $candidate && $candidate != "(none)" ]]; then
      echo "$alternative"
      return 0
    fi
  done
  echo "${0##*/}: no package source offers ${1//|/ or }" >&2
  echo "(the package lists were updated; see /etc/apt/sources.list and /etc/apt/sources.list.d)" >&2
  exit 1
}

_pkg_update_once() {
  [[ ${SINTOVERDA_PACKAGES_UPDATED:-} == 1 ]] && return 0
  [[ -n ${SINTOVERDA_PACKAGES_STAMP:-} && -e $SINTOVERDA_PACKAGES_STAMP ]] && return 0
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/sintoverda-apt.XXXXXX")
  echo "== updating the package lists"
  _pkg_apt "$log" update || _pkg_stop "$log" "apt-get update failed"
  rm -f "$log"
  export SINTOVERDA_PACKAGES_UPDATED=1
  [[ -z ${SINTOVERDA_PACKAGES_STAMP:-} ]] || : >"$SINTOVERDA_PACKAGES_STAMP"
}

# Runs apt-get with ARGS, its output appended to LOG, and shows its progress: one line that is
# rewritten on a terminal, a line per tenth otherwise. While another process holds apt's or dpkg's
# lock it waits and tries again. Returns apt-get's status.
_pkg_apt() {
  local log=$1 status limit=${SINTOVERDA_LOCK_WAIT:-900} start=$SECONDS waiting=0 first recent
  shift
  while :; do
    first=$(($(wc -l <"$log") + 1))
    {
      _pkg_as_root env DEBIAN_FRONTEND=noninteractive apt-get -q \
        -o DPkg::Lock::Timeout="$limit" -o Dpkg::Use-Pty=0 -o APT::Status-Fd=3 "$@" \
        3>&1 >>"$log" 2>&1 </dev/null
    } | _pkg_progress
    status=${PIPESTATUS[0]}
    ((status == 0)) && return 0
    recent=$(tail -n "+$first" "$log")
    [[ $recent =~ (Could not get lock|Unable to lock|Unable to acquire) ]] || return "$status"
    if ((SECONDS - start >= limit)); then
      echo "== the package manager's lock was still held after ${limit}s" >&2
      return "$status"
    fi
    if ((!waiting)); then
      local holder
      holder=$(grep -oE 'held by process [0-9]+( \([^)]*\))?' <<<"$recent" | head -n 1 || true)
      echo "== waiting for another package manager run to finish (${holder:-lock held}; up to ${limit}s)"
      waiting=1
    fi
    sleep 5
  done
}

_pkg_as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# Reads apt's status lines ("dlstatus:..." and "pmstatus:PACKAGE:PERCENT:TEXT") and shows them.
_pkg_progress() {
  local line kind rest percent text shown=-1 phase="" tty=0
  [[ -t 1 ]] && tty=1
  while IFS= read -r line; do
    kind=${line%%:*}
    case $kind in
      dlstatus) kind=downloading ;;
      pmstatus) kind=installing ;;
      *) continue ;;
    esac
    rest=${line#*:}
    rest=${rest#*:}
    percent=${rest%%:*}
    percent=${percent%%.*}
    [[ $percent =~ ^[0-9]+$ ]] || continue
    text=${rest#*:}
    if ((tty)); then
      printf '\r\033[K   %s %3d%%  %.60s' "$kind" "$percent" "$text"
      continue
    fi
    if [[ $kind != "$phase" ]]; then
      phase=$kind
      shown=-1
    fi
    if ((percent / 10 > shown)); then
      printf '   %s %3d%%  %s\n' "$kind" "$percent" "$text"
      shown=$((percent / 10))
    fi
  done
  ((tty)) && printf '\r\033[K'
  return 0
}

# The PACKAGES that are not installed now (all of them when dpkg knows none).
_pkg_not_installed() {
  local package missing=()
  for package in "$@"; do _pkg_installed "$package" || missing+=("$package"); done
  echo "${missing[*]:-$*}"
}

_pkg_stop() {
  local log=$1 message=$2
  echo "---- the last lines of $log:" >&2
  tail -n 40 "$log" >&2
  echo "----" >&2
  echo "${0##*/}: $message (apt's whole output: $log)" >&2
  exit 1
}
