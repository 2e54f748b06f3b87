#!/usr/bin/env bash
# The built program asked on the command line: what it writes on standard output and standard
# error and the status it ends with, for answers, refusals, usage errors and questions read from
# standard input; that answers come one per line as the lines arrive; that a terminal on the
# streams is not touched.
#   one_shot_test.sh PROGRAM VERSION
# SINTOVERDA_LAUNCHER, when set, is put in front of the program (split on blanks).
set -uo pipefail

program=$1 version=$2
read -r -a launcher <<<"${SINTOVERDA_LAUNCHER:-}"
run=("${launcher[@]}" "$program")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check NAME STATUS STDOUT STDERR [ARGS...]: runs the program with ARGS and standard input from
# $work/in (empty unless a case wrote it).
check() {
  local name=$1 status=$2 out=$3 err=$4
  shift 4
  "${run[@]}" "$@" <"$work/in" >"$work/out" 2>"$work/err"
  local got=$?
  [[ $got == "$status" ]] || fail "$name: status $got, not $status"
  [[ $(cat "$work/out") == "$out" ]] || fail "$name: standard output was '$(cat "$work/out")', not '$out'"
  [[ $(cat "$work/err") == "$err" ]] || fail "$name: standard error was '$(cat "$work/err")', not '$err'"
}

: >"$work/in"
hint="Try 'sintoverda --help' for more information."
check "frequency" 0 "El circuito resuena en 5032.9 KiloHerz" "" frequency 100pF 10uH
check "terse" 0 "5032.9 kHz" "" -t frequency 100pF 10uH
check "terse, long option after the quantities" 0 "1.000013 uF" "" capacitance 1kHz 25.33mH --terse
check "unit apart, either order" 0 "El Inductor debe ser de 260.3 microhenrios" "" \
  inductance 470 pF 455kHz
check "out of range" 4 "" "sintoverda: Fuera de parametros !!" capacitance 1kHz 1mH
check "value out of its range" 3 "" "sintoverda: argument 2, '0.009pF': outside 0.01 to 9000000 pF" \
  frequency 0.009pF 10uH
check "no unit" 3 "" "sintoverda: argument 3, '10': a value needs its unit (pF, uF, uH, mH, kHz, MHz)" \
  frequency 100pF 10
check "Overflow" 6 "" "sintoverda: argument 2, '1E39pF': Overflow" frequency 1E39pF 10uH
check "Type mismatch" 13 "" "sintoverda: argument 2, '2.5%pF': Type mismatch" frequency 2.5%pF 10uH
check "missing argument" 2 "" "sintoverda: frequency needs a capacitance and an inductance: an inductance is missing
$hint" frequency 100pF
check "extra argument" 2 "" "sintoverda: argument 4, '1kHz': one quantity too many: frequency takes a capacitance and an inductance
$hint" frequency 100pF 10uH 1kHz
check "unknown argument" 2 "" "sintoverda: unknown calculation 'x' (frequency, capacitance or inductance)
$hint" x
check "unknown option" 2 "" "sintoverda: unknown option '--quiet'
$hint" --quiet frequency 100pF 10uH
check "control characters are escaped" 3 "" \
  "sintoverda: argument 2, '\\x1B[Hx\\x07pF': '\\x1B[Hx\\x07' is not a number" frequency $'\e[Hx\apF' 10uH
# SINTOVERDA_UTF16_ARGUMENTS: the program's arguments arrive as UTF-16 (on Windows), where a byte
# that is not UTF-8 cannot arrive as itself.
if [[ -z ${SINTOVERDA_UTF16_ARGUMENTS:-} ]]; then
  check "bytes outside UTF-8 are escaped" 3 "" \
    "sintoverda: argument 3, '1\\x9BF': unknown unit '\\x9BF' (the units are pF, uF, uH, mH, kHz, MHz)" \
    frequency 1pF $'1\x9bF'
fi
check "version still answers" 0 "sintoverda $version" "" --version

# Questions from standard input: answers in order, refusals with their line numbers, the status
# of the first refused line, a last line without a line end.
printf '100pF 10uH\n\n470 pF 2.2 uH\r\n100pF 10uX\n1E39pF 1uH\n365pF\t250uH' >"$work/in"
check "questions from standard input" 3 "5032.9 kHz
4949.4 kHz
526.8 kHz" "sintoverda: line 4, '10uX': unknown unit 'uX' (the units are pF, uF, uH, mH, kHz, MHz)
sintoverda: line 5, '1E39pF': Overflow" -t frequency -
printf '1MHz 10uH\n1kHz 1mH\n' >"$work/in"
check "a result out of range on a line" 4 "El Capacitor debe ser de 2533 picofaradios" \
  "sintoverda: line 2: Fuera de parametros !!" capacitance -
: >"$work/in"
check "no questions at all" 0 "" "" frequency -

# Failed streams: status 1 and a message naming the stream.
if [[ -w /dev/full ]]; then
  "${run[@]}" frequency 100pF 10uH >/dev/full 2>"$work/err"
  status=$?
  [[ $status == 1 ]] || fail "answer to /dev/full: status $status, not 1"
  [[ $(cat "$work/err") == "sintoverda: standard output: "* ]] || fail "answer to /dev/full: '$(cat "$work/err")'"
fi
"${run[@]}" frequency - <&- >"$work/out" 2>"$work/err"
status=$?
[[ $status == 1 ]] || fail "closed standard input: status $status, not 1"
[[ $(cat "$work/err") == "sintoverda: standard input: "* ]] || fail "closed standard input: '$(cat "$work/err")'"

# Each answer is written when its line has been read, not when the input ends: a question, its
# answer, then the next question, through one process.
coproc asker { "${run[@]}" -t frequency - 2>&1; }
# bash unsets asker and asker_PID as soon as the coprocess ends, which can be before they are
# read below: keep copies.
asker_pid=$asker_PID
asker_in=${asker[1]}
asker_out=${asker[0]}
for question in "100pF 10uH" "470pF 2.2uH" "100pF 10uX"; do
  echo "$question" >&"$asker_in"
  if ! IFS= read -r -t 10 answer <&"$asker_out"; then
    fail "no answer to '$question' before the input ended"
    break
  fi
  case $question in
  "100pF 10uH") [[ $answer == "5032.9 kHz" ]] || fail "answer to '$question': '$answer'" ;;
  "470pF 2.2uH") [[ $answer == "4949.4 kHz" ]] || fail "answer to '$question': '$answer'" ;;
  *) [[ $answer == "sintoverda: line 3, '10uX': "* ]] || fail "refusal of '$question': '$answer'" ;;
  esac
done
exec {asker_in}>&-
wait "$asker_pid"
status=$?
[[ $status == 3 ]] || fail "questions through a coprocess: status $status, not 3"

# On a terminal: the answer and nothing else, no escape sequence, the terminal's modes as they were.
# SINTOVERDA_NO_TERMINAL_CHECK leaves this out for a launcher that puts a console of its own
# between the program and the terminal (wine draws it with escape sequences).
if [[ -z ${SINTOVERDA_NO_TERMINAL_CHECK:-} ]] && command -v script >/dev/null; then
  printf -v inner '%q ' stty -g ";" "${run[@]}" frequency 100pF 10uH ";" stty -g
  inner=${inner//\\;/;}
  script -qec "$inner" /dev/null </dev/null >"$work/tty" 2>&1
  mapfile -t tty_lines < <(tr -d '\r' <"$work/tty")
  [[ ${#tty_lines[@]} == 3 && ${tty_lines[1]} == "El circuito resuena en 5032.9 KiloHerz" ]] ||
    fail "on a terminal the program wrote: $(od -c "$work/tty" | head -5)"
  [[ ${tty_lines[0]} == "${tty_lines[2]}" ]] || fail "the terminal's modes changed: ${tty_lines[0]} / ${tty_lines[2]}"
  grep -q $'\e' "$work/tty" && fail "escape sequences on the terminal: $(od -c "$work/tty" | head -5)"
fi

if ((failures > 0)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "all passed"
