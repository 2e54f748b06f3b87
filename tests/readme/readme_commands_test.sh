#!/usr/bin/env bash
# The README's commands, run in the order written on a fresh copy of the sources, as a newcomer
# copies them: each line of a fenced `sh` block, and each `$ ` line of a fenced `text` block, whose
# following lines are what it must print (standard output and error together; a CR before a line
# end is not counted). A command of an `sh` block must end with status 0. A `text` command's status
# is not checked on its own: the README shows it with `echo $?`, which sees the status of the
# command before it.
#
# The copy holds the files git tracks or would add (a fresh clone of the tree as it is); HOME is an
# empty directory of its own, with ~/.local/bin on the PATH as the README asks; there is no
# terminal and no standard input. So a command that uses what no earlier command made fails here.
#
# Not run: the project's own checks (./scripts/test, ./scripts/test-cross), which must not be
# needed by a later command (scripts/check-fresh-debian runs ./scripts/test after this);
# ./scripts/web, which serves the page until it is stopped; ./scripts/windows --run, which runs the
# program in a terminal. ./scripts/windows runs only with --system: scripts/test's Windows step
# builds the same. A command run through sudo installs packages on this machine: without --system
# it is not run, nor the rest of its block, which needs what it installs. ./scripts/run builds the
# program first when anything changed and says so; of its output only the last lines, as many as
# the README shows, are compared.
#
# Usage: readme_commands_test.sh [--system] [SOURCE]   (SOURCE: the repository, default this one)
#   --system   also run the commands given to sudo (for a machine made for the check, as root)
# Environment: JOBS (passed to the commands; default 2); SINTOVERDA_FAILURES (set by scripts/test):
# a file that gets one line per failed command.
set -uo pipefail

system=0
source_dir=
for arg in "$@"; do
  case $arg in
    --system) system=1 ;;
    -*) echo "usage: readme_commands_test.sh [--system] [SOURCE]" >&2; exit 2 ;;
    *) source_dir=$arg ;;
  esac
done
source_dir=$(cd "${source_dir:-$(dirname "$0")/../..}" && pwd) || exit 2
if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "FAIL: $source_dir is not a git work tree, so there is no fresh copy to make" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sintoverda-readme.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
work=$scratch/sintoverda
home=$scratch/home
mkdir -p "$work" "$home"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [[ -e $file ]] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -C "$work" -xf - || {
  echo "FAIL: could not copy the sources of $source_dir" >&2
  exit 1
}

# The README's commands: line number, kind (sh or text), the block they stand in, the command and,
# for text, the lines it must print.
lines=() kinds=() blocks=() commands=() expected=()
parse_readme() {
  local number=0 line block=0 kind= pending=
  while IFS= read -r line || [[ -n $line ]]; do
    number=$((number + 1))
    if [[ -z $kind ]]; then
      case $line in
        '```sh') kind=sh block=$((block + 1)) ;;
        '```text') kind=text block=$((block + 1)) ;;
        '```'*) kind=other ;;
      esac
      continue
    fi
    if [[ $line == '```' ]]; then
      kind= pending=
      continue
    fi
    case $kind in
      sh)
        if [[ -n $pending ]]; then
          commands[-1]+=$'\n'$line
        elif [[ $line =~ ^[[:space:]]*(#|$) ]]; then
          continue
        else
          lines+=("$number") kinds+=(sh) blocks+=("$block") commands+=("$line") expected+=("")
        fi
        # A line that ends in a backslash goes on in the next one.
        [[ $line == *\\ ]] && pending=1 || pending=
        ;;
      text)
        if [[ $line == '$ '* ]]; then
          lines+=("$number") kinds+=(text) blocks+=("$block") commands+=("${line#\$ }") expected+=("")
          pending=1
        elif [[ -n $pending ]]; then
          expected[-1]+=$line$'\n'
        fi
        ;;
    esac
  done <"$work/README.md"
}
parse_readme
if ((${#commands[@]} == 0)); then
  echo "FAIL: README.md has no commands in sh or text blocks" >&2
  exit 1
fi

# Why a command is not run, or nothing when it is.
not_run_because() {
  case $1 in
    ./scripts/test | "./scripts/test "* | ./scripts/test-cross*)
      echo "one of the project's own checks" ;;
    ./scripts/web | "./scripts/web "*) echo "serves the page until it is stopped" ;;
    "./scripts/windows --run"*) echo "runs the program in a terminal" ;;
    ./scripts/windows*)
      ((system)) || echo "the Windows step of scripts/test builds the same (run with --system)" ;;
    "sudo "*) ((system)) || echo "installs packages on this machine (run with --system)" ;;
    "man "*) command -v man >/dev/null || echo "man is not installed here" ;;
  esac
}

environment=(HOME="$home" PATH="$home/.local/bin:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
  LANG=C.UTF-8 JOBS="${JOBS:-2}")
# One command in its own session (no controlling terminal), a clean environment and no input; the
# status of the command before it is its $?.
run_command() {
  local command=$1 previous=$2 output=$3
  (cd "$work" && setsid -w timeout -k 10 1800 env -i "${environment[@]}" \
    bash -c '(exit "$1"); eval "$2"' bash "$previous" "$command" </dev/null >"$output" 2>&1)
}

failures=0 ran=0 skipped_block=0 previous=0
for i in "${!commands[@]}"; do
  command=${commands[i]}
  where="README.md:${lines[i]}"
  shown=${command//\\$'\n'/}
  if ((skipped_block == blocks[i])); then
    echo "--  $where: $shown  (not run: its block needs what the sudo line installs)"
    continue
  fi
  reason=$(not_run_because "$command")
  if [[ -n $reason ]]; then
    echo "--  $where: $shown  (not run: $reason)"
    [[ $command == "sudo "* ]] && skipped_block=${blocks[i]}
    continue
  fi
  output=$scratch/output
  run_command "$command" "$previous" "$output"
  previous=$?
  ran=$((ran + 1))
  if [[ ${kinds[i]} == sh ]]; then
    if ((previous == 0)); then
      echo "ok  $where: $shown"
      continue
    fi
    echo "FAIL $where: $shown"
    echo "     ended with status $previous; the end of its output:"
    tail -n 30 "$output" | sed 's/^/     | /'
  else
    printf '%s' "${expected[i]}" >"$scratch/expected"
    sed 's/\r$//' "$output" >"$scratch/actual"
    if [[ $command == ./scripts/run* ]]; then
      tail -n "$(wc -l <"$scratch/expected")" "$scratch/actual" >"$scratch/tail"
      mv "$scratch/tail" "$scratch/actual"
    fi
    if cmp -s "$scratch/expected" "$scratch/actual"; then
      echo "ok  $where: $shown"
      continue
    fi
    echo "FAIL $where: $shown"
    echo "     printed (+) what the README does not show (-):"
    diff "$scratch/expected" "$scratch/actual" | sed -n 's/^< /     - /p; s/^> /     + /p' | head -n 30
  fi
  failures=$((failures + 1))
  [[ -z ${SINTOVERDA_FAILURES:-} ]] || echo "README commands: $where: $shown" >>"$SINTOVERDA_FAILURES"
done

echo "$ran commands run, $failures failed"
((failures == 0))
