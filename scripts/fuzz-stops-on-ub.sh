#!/usr/bin/env bash
# Checks that fuzz.sh stops on undefined behaviour and fails: it runs the
# check target whose every input overflows a signed integer and expects a
# failure that names the overflow.
# usage: fuzz-stops-on-ub.sh <source dir> <build dir>
set -uo pipefail
src=$1 build=$2
out=$("$src/scripts/fuzz.sh" "$src" "$build" 5 zvFuzzOverflowCheck 2>&1)
status=$?
if [ $status -eq 0 ]; then
  echo "fuzz.sh passed over undefined behaviour:"
  echo "$out" | tail -n 30
  exit 1
fi
if ! grep -q "signed integer overflow" "$build/zvFuzzOverflowCheck.log"; then
  echo "fuzz.sh failed, but not on the overflow:"
  echo "$out" | tail -n 30
  exit 1
fi
echo "fuzz.sh stopped on the overflow and failed, as it must"
