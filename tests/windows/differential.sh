#!/usr/bin/env bash
# The console's differential: the scripts' key texts through the Linux program run headless
# (tools/key_trace), then the same scripts as key records through sintoverda.exe's console,
# compared after every key.
#   differential.sh WINE DIFFERENTIAL_EXE KEY_TRACE
set -euo pipefail
wine=$1 differential=$2 key_trace=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$wine" "$differential" --key-texts </dev/null | tr -d '\r' >"$work/scripts"
"$key_trace" <"$work/scripts" >"$work/expected.jsonl"
"$wine" "$differential" "$work/expected.jsonl" </dev/null
