#!/usr/bin/env bash
# Builds with the sanitizers and runs the tests, each build in a folder of
# its own beside build/ (the suppressions of scripts/sanitizers/ are handed to
# every test by the build):
#   address  AddressSanitizer + UndefinedBehaviorSanitizer: every test but
#            the fuzz run, in build-asan/ (made by clang where installed, with
#            the fuzz targets beside the tests)
#   thread   ThreadSanitizer: the tests that start worker threads (label
#            threaded), then the self-test that a race planted in a parallel
#            loop of the kernel layer is reported (label tsan-selftest), in
#            build-tsan/; only the programs with threaded tests are built
# usage: sanitize.sh [address|thread|all] [extra ctest arguments ...]
# ZV_JOBS sets the parallel jobs (default: all processors); ZV_BUILD_JOBS
# those of the builds alone, and ZV_BUILD_LOAD the load average above
# which a build starts no further job (one always runs); with
# ZV_SANITIZE_BUILD_ONLY=1 the address build is only built (as CI does
# before the tests, for the fuzz tests that run its fuzz targets).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
[ $# -gt 0 ] && shift
jobs=${ZV_JOBS:-$(nproc)}
build_jobs=${ZV_BUILD_JOBS:-$jobs}
"$root/scripts/setup-deps.sh"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

build() {  # build <folder> <sanitizers> [target] [cmake arguments ...]
  local dir=$1 san=$2 target=${3:-}
  shift $(($# < 3 ? $# : 3))
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DZV_SANITIZE=$san" -DZV_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j "$build_jobs" ${target:+--target "$target"} ${ZV_BUILD_LOAD:+-- -l "$ZV_BUILD_LOAD"}
}

case "$what" in
  address | thread | all) ;;
  *)
    echo "usage: sanitize.sh [address|thread|all] [ctest arguments ...]" >&2
    exit 2
    ;;
esac
if [ "$what" = address ] || [ "$what" = all ]; then
  dir=${ZV_ASAN_BUILD_DIR:-$root/build-asan}
  # Made by clang where it is installed: the build then carries the fuzz
  # targets too (one sanitized build of the library for the tests and the
  # fuzzers; CI's fuzz tests run them from here).
  compilers=()
  if command -v clang++ >/dev/null && [ ! -f "$dir/CMakeCache.txt" ]; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
  build "$dir" "address;undefined" "" "${compilers[@]}"
  [ "${ZV_SANITIZE_BUILD_ONLY:-0}" = 1 ] || "$root/scripts/ctest-report.sh" "$dir" -j "$jobs" -LE '^fuzz$' "$@"
fi
if [ "$what" = thread ] || [ "$what" = all ]; then
  dir=${ZV_TSAN_BUILD_DIR:-$root/build-tsan}
  build "$dir" thread zv_threaded_tests
  "$root/scripts/ctest-report.sh" "$dir" -j "$jobs" -L '^threaded$' "$@"
  # The planted race must be reported: a build that misses it passes none.
  "$root/scripts/ctest-report.sh" "$dir" -L '^tsan-selftest$' --no-tests=error
fi
