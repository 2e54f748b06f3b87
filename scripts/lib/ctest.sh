# shellcheck shell=bash
# Runs a build directory's tests and keeps what a failure needs. Sourced by scripts/test and the
# scripts it runs for each of its steps, after scripts/lib/build.sh (for JOBS).
#
#   ctest_run DIRECTORY NAME [CTEST_OPTION ...]
#       Runs ctest in DIRECTORY (JOBS in parallel, 300 s per test, no standard input), each
#       failing test's output shown as it ends. Everything ctest prints is also kept in
#       DIRECTORY/ctest.log. When tests fail it prints their names and the log's path, and adds
#       one line "NAME: TEST" per failed test to the file named by SINTOVERDA_FAILURES (when set),
#       so that scripts/test can name them all at its end. Returns ctest's status.

ctest_run() {
  local dir=$1 name=$2 status
  shift 2
  local log=$dir/ctest.log failed=$dir/Testing/Temporary/LastTestsFailed.log
  rm -f "$failed"
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" \
    --timeout 300 "$@" </dev/null 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  ((status == 0)) && return 0

  # LastTestsFailed.log has one "NUMBER:NAME" line per failed test.
  local names=()
  if [[ -f $failed ]]; then
    mapfile -t names < <(sed 's/^[0-9]*://' "$failed")
  fi
  if ((${#names[@]} == 0)); then
    names=("(ctest ended with status $status before naming a failed test)")
  fi
  echo "== $name: ${#names[@]} failed; their output is above and in $log:"
  printf '   %s\n' "${names[@]}"
  if [[ -n ${SINTOVERDA_FAILURES:-} ]]; then
    local test
    for test in "${names[@]}"; do printf '%s: %s\n' "$name" "$test"; done >>"$SINTOVERDA_FAILURES"
  fi
  return "$status"
}
