#!/usr/bin/env bash
# Every package check a run of the scripts made (scripts/lib/packages.sh writes them to
# SINTOVERDA_PACKAGES_AUDIT) found a file of the package it names: a check that another package's
# file satisfies lets a machine without the named package skip its install and fail later, as a
# libc++abi runtime once stood in for the library to link.
# Usage: package_checks_test.sh RECORDS    (lines of PACKAGE, CHECK and ARGUMENT, tab-separated)
set -euo pipefail
records=$1
[[ -s $records ]] || { echo "FAIL: no package check was recorded in $records" >&2; exit 1; }

# The paths the check finds now.
found_paths() {
  local check=$1 arg=$2 dir
  case $check in
    file) [[ -e $arg ]] && echo "$arg" ;;
    glob) compgen -G "$arg" || true ;;
    command) command -v "$arg" || true ;;
    pkgconfig)
      dir=$(pkg-config --variable=pcfiledir "$arg" 2>/dev/null) && echo "$dir/$arg.pc"
      ;;
  esac
}

# The packages that own PATH, one per line, without their architecture. dpkg records the paths of
# a merged /usr under /usr.
owners() {
  local path=$1 listed
  listed=$(dpkg-query -S "$path" 2>/dev/null) ||
    { [[ $path == /usr/* ]] || listed=$(dpkg-query -S "/usr$path" 2>/dev/null); } || true
  [[ -n $listed ]] || return 0
  sed 's/: .*//; s/, /\n/g' <<<"$listed" | sed 's/:.*//'
}

# Whether OWNER is one of the alternatives WANT ("a|b") or provides one of them.
owner_fits() {
  local owner=$1 want=$2 alternative provides
  provides=$(dpkg-query -W -f '${Provides}' "$owner" 2>/dev/null | sed 's/ *([^)]*)//g; s/, */ /g')
  for alternative in ${want//|/ }; do
    [[ $owner == "$alternative" ]] && return 0
    [[ " $provides " == *" $alternative "* ]] && return 0
  done
  return 1
}

failures=0
while IFS=$'\t' read -r want check arg; do
  [[ $check == dpkg ]] && continue
  mapfile -t paths < <(found_paths "$check" "$arg")
  if ((${#paths[@]} == 0)); then
    echo "FAIL: the check '$check $arg' for $want finds nothing after the install"
    failures=$((failures + 1))
    continue
  fi
  for path in "${paths[@]}"; do
    fits=0
    while read -r owner; do
      [[ -n $owner ]] && owner_fits "$owner" "$want" && fits=1
    done < <(owners "$path")
    if ((!fits)); then
      echo "FAIL: the check '$check $arg' for $want is satisfied by $path, which $want does not install (owner: $(owners "$path" | paste -sd, - || true))"
      failures=$((failures + 1))
    fi
  done
done < <(sort -u "$records")
((failures == 0)) || exit 1
echo "every package check looks for a file of its own package ($(sort -u "$records" | wc -l) checks)"
