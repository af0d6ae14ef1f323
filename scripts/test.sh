#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test, with the
# assertions that guard our invariants kept in the optimised build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
# The fuzz test builds with clang in a folder of its own: through the same
# compiler cache, wherever the tree is.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# ZV_WERROR=1 (set by CI) makes every compiler warning an error.
"$root/scripts/build.sh" -DZV_ASSERTS=ON "-DZV_WERROR=$([ "${ZV_WERROR:-0}" = 1 ] && echo ON || echo OFF)"
status=0
"$root/scripts/ctest-report.sh" "$build" -j "${ZV_JOBS:-$(nproc)}" "$@" || status=$?
# The real sheet parts live outside the repository: without them the tests
# that read them skip; ZV_REQUIRE_SHARED_PARTS (set by CI) makes that a failure.
# A folder without every part the tests read (tests/SharedParts.h lists
# them) counts as absent.
parts=$(cat "$build/zv-shared-parts.txt" 2>/dev/null || true)
missing=
if [ -n "$parts" ]; then
  for f in $(grep -o '"[^"]*\.step"' "$root/tests/SharedParts.h" | tr -d '"'); do
    [ -s "$parts/$f" ] || { missing=$f; break; }
  done
fi
if [ -n "$missing" ]; then
  echo "the real sheet parts are not at $parts ($missing is missing or empty): the tests that read them" \
    "were skipped; set ZV_SHARED_PARTS or configure with -DZV_SHARED_PARTS_DIR=folder"
  [ -z "${ZV_REQUIRE_SHARED_PARTS:-}" ] || status=1
fi
exit $status
