#!/usr/bin/env bash
# Builds every fuzz target with clang (AddressSanitizer, UBSan, libFuzzer) in a
# build directory of its own and runs each one for a bounded time. Undefined
# behaviour stops a fuzzer like a crash, and any finding fails the run.
# usage: fuzz.sh <source dir> <build dir> <seconds per target> [target ...]
# (the named targets instead of every target of the build). The fuzzers start
# from the seed ZV_FUZZ_SEED (default 1), so that a run can be repeated
# exactly; set another seed, or 0 for a random one, to explore further.
# usage: fuzz.sh --build <source dir> <build dir>
# only builds every fuzz target and the check target of fuzz-stops-on-ub.sh,
# as CI does before the tests: the fuzz tests then find their build made and
# only run the fuzzers.
set -euo pipefail
build_only=0
if [ "${1:-}" = --build ]; then
  build_only=1
  shift
fi
src=$1 build=$2 seconds=${3:-10}
shift $(($# < 3 ? $# : 3))
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
# A build made before is configured already (the fuzz build, or the clang
# AddressSanitizer build, which carries the fuzz targets too): the build
# step reconfigures it where the tree's build files changed.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZV_FUZZ=ON >/dev/null
fi
if [ $build_only = 1 ]; then
  cmake --build "$build" ${ZV_JOBS:+-j "$ZV_JOBS"} --target zv_fuzzers zvFuzzOverflowCheck
  exit 0
fi
# ZV_FUZZ_BUILT=1: the build is made already (CI builds it before the
# tests, and another job may be using it): the fuzzers run as they are.
build_step() {
  [ "${ZV_FUZZ_BUILT:-0}" = 1 ] || cmake --build "$build" --target "$@"
}
if [ $# -gt 0 ]; then
  targets=("$@")
  build_step "${targets[@]}"
else
  build_step zv_fuzzers
  mapfile -t targets <"$build/fuzzers.txt"
fi
# The targets run side by side, ZV_FUZZ_JOBS at a time (default: half the
# processors, at least one), each from its own seed and corpus, so that a run
# finds what the same targets one after another would find.
jobs=${ZV_FUZZ_JOBS:-$(( $(nproc) / 2 ))}
[ "$jobs" -ge 1 ] || jobs=1
run_one() {  # run_one <target>: its log in $build/<target>.log, its exit code
  local name=$1 corpus="$build/corpus/$1" seeds="$src/tests/fuzz/$1"
  mkdir -p "$corpus"
  local args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  "$build/bin/$name" -seed="${ZV_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "${args[@]}" 2>"$build/$name.log"
}
declare -A pids=()
status=0
finish() {  # finish <target>: waits for it and reports a failure
  local name=$1
  if ! wait "${pids[$name]}"; then
    echo "== $name failed:"
    tail -n 60 "$build/$name.log"
    status=1
  fi
}
order=()
for name in "${targets[@]}"; do
  [ -n "$name" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "== $name: ${seconds}s"
  run_one "$name" &
  pids[$name]=$!
  order+=("$name")
done
for name in "${order[@]}"; do finish "$name"; done
exit $status
