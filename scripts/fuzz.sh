#!/usr/bin/env bash
# Builds every fuzz target with clang (AddressSanitizer, UBSan, libFuzzer) in a
# build directory of its own and runs each one for a bounded time. Undefined
# behaviour stops a fuzzer like a crash, and any finding fails the run.
# usage: fuzz.sh <source dir> <build dir> <seconds per target> [target ...]
# (the named targets instead of every target of the build). The fuzzers start
# from the seed ZV_FUZZ_SEED (default 1), so that a run can be repeated
# exactly; set another seed, or 0 for a random one, to explore further.
set -euo pipefail
src=$1 build=$2 seconds=${3:-10}
shift $(($# < 3 ? $# : 3))
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZV_FUZZ=ON >/dev/null
if [ $# -gt 0 ]; then
  targets=("$@")
  cmake --build "$build" --target "${targets[@]}"
else
  cmake --build "$build" --target zv_fuzzers
  mapfile -t targets <"$build/fuzzers.txt"
fi
status=0
for name in "${targets[@]}"; do
  [ -n "$name" ] || continue
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="$src/tests/fuzz/$name"
  echo "== $name: ${seconds}s"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  if ! "$build/bin/$name" -seed="${ZV_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "${args[@]}" 2>"$build/$name.log"; then
    tail -n 60 "$build/$name.log"
    status=1
  fi
done
exit $status
