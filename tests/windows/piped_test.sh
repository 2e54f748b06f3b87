#!/usr/bin/env bash
# sintoverda.exe with no console at all (standard input a pipe, a file or the null device, as
# wine gives a program started without a terminal): every byte is a key, nothing is drawn, and the
# reports and NO87 go to standard output, as the Linux program's do without a terminal.
#   piped_test.sh PROGRAM      (SINTOVERDA_LAUNCHER, when set, is put in front of it: wine)
set -uo pipefail

program=$1
read -r -a launcher <<<"${SINTOVERDA_LAUNCHER:-}"
run=("${launcher[@]}" "$program")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check NAME STATUS EXPECTED_OUTPUT KEYS [ENV...]: the keys through a pipe, then from a file.
check() {
  local name=$1 status=$2 expected=$3 keys=$4
  shift 4
  printf '%b' "$expected" >"$work/expected"
  printf '%b' "$keys" >"$work/keys"
  local how got
  for how in pipe file; do
    if [[ $how == pipe ]]; then
      cat "$work/keys" | env "$@" "${run[@]}" >"$work/out" 2>"$work/err"
      got=${PIPESTATUS[1]}
    else
      env "$@" "${run[@]}" <"$work/keys" >"$work/out" 2>"$work/err"
      got=$?
    fi
    [[ $got == "$status" ]] || fail "$name ($how): status $got, not $status"
    cmp -s "$work/out" "$work/expected" || fail "$name ($how): standard output was $(od -c "$work/out" | head -4)"
    [[ ! -s $work/err ]] || fail "$name ($how): standard error was '$(cat "$work/err")'"
  done
}

report="Overflow in line 1042 of module SINTO    at address 1C20:196C"
check "a calculation, then leaving" 0 "" ' 1P100\rU10\rs'
check "the end of the input at a single-key prompt" 0 "" ' 1P100\rU10\r'
check "Overflow" 6 "\r\n$report\r\n" ' 1P1E39\r'
check "the end of the input in a value" 62 \
  "\r\nInput past end of file in line 1042 of module SINTO    at address 1CE0:196C\r\n" ' 1P100'
check "Ctrl-C in a value is the Break" 130 "*Break*" ' 1P100\x03'
check "no keys at all" 0 "" ''
check "NO87" 0 "hola\r\n" '' NO87=hola
check "NO87 with a character of code page 437" 0 "señal\r\n" '' NO87=señal
"${run[@]}" </dev/null >"$work/out" 2>&1
status=$?
[[ $status == 0 && ! -s $work/out ]] || fail "standard input from the null device: status $status, output '$(cat "$work/out")'"

if ((failures > 0)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "all passed"
