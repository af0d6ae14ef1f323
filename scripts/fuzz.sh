#!/usr/bin/env bash
# Builds every fuzz target with clang (AddressSanitizer, UBSan, libFuzzer) in a
# build directory of its own and runs each one for a bounded time.
# usage: fuzz.sh <source dir> <build dir> <seconds per target>
set -euo pipefail
src=$1 build=$2 seconds=${3:-10}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZV_FUZZ=ON >/dev/null
cmake --build "$build" --target zv_fuzzers
status=0
while read -r name; do
  [ -n "$name" ] || continue
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="$src/tests/fuzz/$name"
  echo "== $name: ${seconds}s"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  if ! "$build/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${args[@]}" 2>"$build/$name.log"; then
    tail -n 60 "$build/$name.log"
    status=1
  fi
done < "$build/fuzzers.txt"
exit $status
