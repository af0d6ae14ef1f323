#!/usr/bin/env bash
# Runs ctest in a build folder; when tests fail, runs each failed test once
# more and prints the end of its output last, so that the end of a CI log
# shows why.
# usage: ctest-report.sh <build folder> [ctest arguments ...]
set -uo pipefail
dir=$1
shift
ctest --test-dir "$dir" --output-on-failure "$@" && exit 0
status=$?
failed="$dir/Testing/Temporary/LastTestsFailed.log"
[ -f "$failed" ] || exit $status
echo "== the failed tests once more:"
while IFS=: read -r _ name; do
  [ -n "$name" ] || continue
  echo "-- $name"
  ctest --test-dir "$dir" -R "^${name//./\\.}\$" --output-on-failure 2>&1 |
    grep -Ev '^(Test project|Internal ctest|    Start|Errors while running|Total Test time|The following tests|[0-9]+% tests passed|	|$)' |
    tail -n 25
done <"$failed"
exit $status
