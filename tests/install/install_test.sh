#!/usr/bin/env bash
# What a user gets from `cmake --install`: checked in a staging directory.
#   install_test.sh layout BUILD_DIR VERSION   bin/sintoverda and the manual page are laid out,
#                                               --version and --help answer without the terminal
#   install_test.sh manual BUILD_DIR VERSION   the installed manual page renders without warnings
# Exits 77 (skipped) when a tool the check needs is not installed.
set -euo pipefail

mode=$1 build=$2 version=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$stage" >"$stage.log" 2>&1 || {
  cat "$stage.log" >&2
  rm -f "$stage.log"
  fail "cmake --install $build --prefix $stage failed"
}
rm -f "$stage.log"
program=$stage/bin/sintoverda
page=$stage/share/man/man1/sintoverda.1

case $mode in
layout)
  [[ -x $program ]] || fail "bin/sintoverda is missing or not executable"
  [[ -f $page ]] || fail "share/man/man1/sintoverda.1 is missing"

  answer=$("$program" --version </dev/null) || fail "--version exited with status $?"
  [[ $answer == "sintoverda $version" ]] || fail "--version printed '$answer', not 'sintoverda $version'"
  answer=$("$program" --help </dev/null) || fail "--help exited with status $?"
  [[ $answer == "Usage: sintoverda"* ]] || fail "--help printed no usage: '$answer'"
  [[ $answer != *$'\e'* ]] || fail "--help wrote escape sequences"

  # On a terminal the program would switch screens at once: --help must not.
  if command -v script >/dev/null; then
    answer=$(script -qec "'$program' --help" /dev/null </dev/null) || fail "--help on a terminal failed"
    [[ $answer == "Usage: sintoverda"* ]] || fail "--help on a terminal printed: '$answer'"
    [[ $answer != *$'\e'* ]] || fail "--help on a terminal wrote escape sequences"
  fi

  grep -q "^\.TH SINTOVERDA 1 .*\"sintoverda $version\"" "$page" ||
    fail "the manual page's .TH line does not name sintoverda $version"
  ;;
manual)
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$stage/page.txt") || fail "man -l failed: $warnings"
  elif command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 >"$stage/page.txt") || fail "groff failed: $warnings"
  else
    echo "SKIP: neither man nor groff is installed"
    exit 77
  fi
  [[ -z $warnings ]] || fail "the manual page renders with warnings:"$'\n'"$warnings"
  rendered=$(sed 's/.\x08//g' "$stage/page.txt")
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "SCRIPTED USE" "EXIT STATUS" ENVIRONMENT \
    REQUIREMENTS FILES; do
    grep -qx "$section" <<<"$rendered" || fail "the rendered page has no $section section"
  done
  while IFS= read -r line; do
    ((${#line} <= 80)) || fail "a rendered line is wider than 80 columns: '$line'"
  done <<<"$rendered"
  # The NAME line must be one that whatis and apropos can index.
  if command -v lexgrog >/dev/null; then
    lexgrog "$page" >/dev/null || fail "lexgrog cannot parse the NAME section"
  fi
  ;;
*)
  fail "unknown mode '$mode'"
  ;;
esac
