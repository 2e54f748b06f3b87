#!/usr/bin/env bash
# The built program asked on the command line: what it writes on standard output and standard
# error and the status it ends with, for answers, refusals, usage errors and questions read from
# standard input; that answers come one per line as the lines arrive; that a failed stream is
# reported alone; that a terminal on the streams is not touched; and every example of the README's
# section on the command line, run as it stands.
#   one_shot_test.sh PROGRAM VERSION
# SINTOVERDA_LAUNCHER, when set, is put in front of the program (split on blanks).
set -uo pipefail

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") version=$2
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md
units="pF, nF, uF, F, nH, uH, mH, H, Hz, kHz, MHz, GHz"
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
check "no unit" 3 "" "sintoverda: argument 3, '10': a value needs its unit ($units)" \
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
    "sintoverda: argument 3, '1\\x9BF': unknown unit '\\x9BF' (the units are $units)" \
    frequency 1pF $'1\x9bF'
fi
check "version still answers" 0 "sintoverda $version" "" --version
check "nanofarads" 0 "159.1 kHz" "" -t frequency 100nF 10uH
check "a range stated in the unit written" 3 "" \
  "sintoverda: argument 2, '0.000001nF': outside 0.00001 to 9000 nF" frequency 0.000001nF 10uH
check "a range" 0 "10 pF	3183.1 kHz
15 pF	2598.9 kHz
20 pF	2250.7 kHz" "" -t frequency 10pF..20pF/5pF 250uH
check "standard values" 0 "122.3 pF	120 pF	459.4 kHz	150 pF	410.9 kHz" "" -t capacitance 455kHz 1mH --series E12

# A value longer than the 255 characters the line editor holds is refused, not read as a shorter
# one (the number reader looks at 255 characters).
long="$(printf '%0253d' 0)100pF"
check "a value longer than the line editor holds" 3 "" \
  "sintoverda: argument 3, '$long': longer than the 255 characters the line editor holds" -t frequency "$long" 10uH
check "a value of 255 characters" 0 "5032.9 kHz" "" -t frequency "$(printf '%0252d' 0)100pF" 10uH

# -h is the help; the help and the version that cannot be written end with a message and status 1.
"${run[@]}" -h </dev/null >"$work/out" 2>"$work/err"
status=$?
[[ $status == 0 && $(head -1 "$work/out") == "Usage: sintoverda" && ! -s $work/err ]] ||
  fail "-h: status $status, '$(head -1 "$work/out")', '$(cat "$work/err")'"
# The one line a failed stream leaves on standard error: its name and the system's reason, whose
# words differ between systems.
only_stream_failure() {
  [[ $(wc -l <"$work/err") == 1 && $(cat "$work/err") == "sintoverda: $1: "?* ]]
}
if [[ -w /dev/full ]]; then
  for option in -h --help --version; do
    "${run[@]}" "$option" </dev/null >/dev/full 2>"$work/err"
    status=$?
    [[ $status == 1 ]] && only_stream_failure "standard output" ||
      fail "$option to /dev/full: status $status, '$(cat "$work/err")'"
  done
fi

# Questions from standard input: an answer line for each question line (empty for a blank or
# refused one), refusals with their line numbers, the status of the first refused line, a last
# line without a line end.
printf '100pF 10uH\n\n470 pF 2.2 uH\r\n100pF 10uX\n1E39pF 1uH\n365pF\t250uH' >"$work/in"
check "questions from standard input" 3 "5032.9 kHz

4949.4 kHz


526.8 kHz" "sintoverda: line 4, '10uX': unknown unit 'uX' (the units are $units)
sintoverda: line 5, '1E39pF': Overflow" -t frequency -
printf '1MHz 10uH\n1kHz 1mH\n1MHz 10uH\n' >"$work/in"
check "a result out of range on a line" 4 "El Capacitor debe ser de 2533 picofaradios

El Capacitor debe ser de 2533 picofaradios" "sintoverda: line 2: Fuera de parametros !!" capacitance -
# A line of 4096 bytes is answered, whether it ends in LF or in CR LF; one of 4097 is refused.
for end in LF CRLF; do
  eol=$'\n'
  [[ $end == CRLF ]] && eol=$'\r\n'
  printf "%-4096s$eol%-4097s${eol}100pF 10uH$eol" "100pF 10uH" "100pF 10uH" >"$work/in"
  check "the longest line, ending in $end" 3 "5032.9 kHz

5032.9 kHz" "sintoverda: line 2: longer than 4096 bytes" -t frequency -
done
: >"$work/in"
check "no questions at all" 0 "" "" frequency -

# Failed streams: status 1 and a message naming the stream, and nothing else: with - the line cut
# off where the output failed, or where the input ends, is not answered.
if [[ -w /dev/full ]]; then
  "${run[@]}" frequency 100pF 10uH >/dev/full 2>"$work/err"
  status=$?
  [[ $status == 1 ]] || fail "answer to /dev/full: status $status, not 1"
  [[ $(cat "$work/err") == "sintoverda: standard output: "* ]] || fail "answer to /dev/full: '$(cat "$work/err")'"
fi
for ((i = 0; i < 20000; i++)); do echo "1pF 10uH"; done >"$work/many"
printf 1 >>"$work/many"
if [[ -w /dev/full ]]; then
  "${run[@]}" -t frequency - <"$work/many" >/dev/full 2>"$work/err"
  status=$?
  [[ $status == 1 ]] && only_stream_failure "standard output" ||
    fail "questions to /dev/full: status $status, '$(cat "$work/err")'"
fi
(
  trap '' PIPE
  "${run[@]}" -t frequency - <"$work/many" 2>"$work/err" | head -c 10 >/dev/null
  exit "${PIPESTATUS[0]}"
)
status=$?
[[ $status == 1 ]] && only_stream_failure "standard output" ||
  fail "questions to a pipe closed early, SIGPIPE ignored: status $status, '$(cat "$work/err")'"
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

# The README's examples of the command line, run as they stand, one after another in one
# directory: each "$ " line of a text block of its section "Answers on the command line" is a
# command, and the lines after it up to the next "$ " line or the block's end are what it writes
# (standard output and standard error together). "echo $?" gives the status of the command
# before it. The program is found as sintoverda and as build-run/sintoverda.
mkdir -p "$work/readme/build-run" "$work/bin"
{
  echo '#!/usr/bin/env bash'
  printf 'exec %s "$@"\n' "$(printf '%q ' "${run[@]}")"
} >"$work/bin/sintoverda"
chmod +x "$work/bin/sintoverda"
ln -s "$work/bin/sintoverda" "$work/readme/build-run/sintoverda"
examples=0
command="" last_status=0 expected=()
run_example() {
  [[ -n $command ]] || return 0
  local got
  if [[ $command == 'echo $?' ]]; then
    got=$last_status
  else
    got=$(cd "$work/readme" && PATH="$work/bin:$PATH" bash -c "$command" 2>&1)
    last_status=$?
  fi
  local want
  want=$(printf '%s\n' "${expected[@]}")
  [[ $got == "$want" ]] || fail "README example '$command' wrote:"$'\n'"$got"$'\n'"not:"$'\n'"$want"
  examples=$((examples + 1))
  command=""
  expected=()
}
in_section=0 in_block=0
while IFS= read -r line; do
  case $line in
  "## Answers on the command line") in_section=1 && continue ;;
  "## "*) ((in_section)) && break ;;
  esac
  ((in_section)) || continue
  if [[ $line == '```text' ]]; then
    in_block=1
  elif [[ $line == '```' ]]; then
    run_example
    in_block=0
  elif ((in_block)) && [[ $line == '$ '* ]]; then
    run_example
    command=${line#'$ '}
  elif ((in_block)) && [[ -n $command ]]; then
    expected+=("$line")
  fi
done <"$readme"
((examples >= 10)) || fail "only $examples examples found in the README's section on the command line"

if ((failures > 0)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "all passed"
