#!/usr/bin/env bash
# The file that is handed out: at most 1 MB, stripped, importing only the system's DLLs, with no
# build path and no link time in it.
#   exe_test.sh PROGRAM SOURCE_DIR BUILD_DIR OBJDUMP
set -uo pipefail
program=$1 source_dir=$2 build_dir=$3 objdump=$4
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

size=$(stat -c %s "$program")
((size <= 1048576)) || fail "$program is $size bytes, more than 1 MB"
headers=$("$objdump" -p "$program")
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | sort -u | paste -sd ' ' -)
for dll in $imports; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll) ;;
    *) fail "imports $dll, which Windows does not have of itself" ;;
  esac
done
grep -q 'debug_info\|\.debug' <("$objdump" -h "$program") && fail "$program carries debugging information"
grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970' <<<"$headers" ||
  fail "the PE header carries a link time: $(grep '^Time/Date' <<<"$headers")"
for path in "$source_dir" "$build_dir"; do
  grep -qaF "$path" "$program" && fail "$program holds the path $path"
done
((failures == 0)) || exit 1
echo "all passed: $size bytes, imports $imports"
