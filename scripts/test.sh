#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test, with the
# assertions that guard our invariants kept in the optimised build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" -DZV_ASSERTS=ON
"$root/scripts/ctest-report.sh" "$build" -j "${ZV_JOBS:-$(nproc)}" "$@"
