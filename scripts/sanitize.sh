#!/usr/bin/env bash
# Builds with the sanitizers and runs the tests, each build in a folder of
# its own beside build/ (the suppressions of scripts/sanitizers/ are handed to
# every test by the build):
#   address  AddressSanitizer + UndefinedBehaviorSanitizer: every test but
#            the fuzz run (which builds its own sanitized fuzzers), in build-asan/
#   thread   ThreadSanitizer: the threaded tests (the kernel layer's and the
#            core's and the die model's), in build-tsan/
# usage: sanitize.sh [address|thread|all] [extra ctest arguments ...]
# ZV_JOBS sets the parallel jobs (default: all processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
[ $# -gt 0 ] && shift
jobs=${ZV_JOBS:-$(nproc)}
"$root/scripts/setup-deps.sh"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

build() {  # build <folder> <sanitizers>
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DZV_SANITIZE=$2" -DZV_BUILD_BENCH=OFF >/dev/null
  cmake --build "$1" -j "$jobs"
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
  build "$dir" "address;undefined"
  "$root/scripts/ctest-report.sh" "$dir" -j "$jobs" -LE '^fuzz$' "$@"
fi
if [ "$what" = thread ] || [ "$what" = all ]; then
  dir=${ZV_TSAN_BUILD_DIR:-$root/build-tsan}
  build "$dir" thread
  "$root/scripts/ctest-report.sh" "$dir" -j "$jobs" -L '^(p7kTests|zvCoreTests|zvDieSourceTests)$' "$@"
fi
