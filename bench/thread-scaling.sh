#!/usr/bin/env bash
# The parallel build's speed-ups beside the kernel library's own, measured in
# turns in the same minutes, so that a shared machine's load falls on all of
# them alike: per round, p7kScalingBench's KernelCut (its cut of a drilled
# plate on 1 and on n threads of one process), ParallelDieBuildBench's test
# die and M2 rows (the details' build on 1 and on n worker threads), and the
# package rebuild (command 307) of the sheet road on M2 with ZV_THREADS=1 and
# =n. Each build's speed-up is printed as a share of KernelCut's of the same
# round (targets: the builds 0.8, 307 0.6), with the load when the round
# began. With LIB set, the programs take the kernel layer's and the host's
# libraries from that folder instead (an older libp7k.so or libzrapi.so);
# with BEFORE set as well or alone, each round measures with the libraries
# of that folder too, its row after the build's own ("before"), for a
# before-and-after in one run. n is the processors the run may use (nproc:
# taskset's, when it runs under it).
# usage: thread-scaling.sh [rounds] (ZV_BUILD_DIR: the build, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build}
rounds=${1:-3}
n=$(nproc)
before=${BEFORE:-}
number() { grep -o "$1=[0-9.]*k\?" | head -1 | sed 's/.*=//; s/k$/e3/'; }
seconds307() {
  local out lib=$2
  out=$(mktemp -d)
  LD_LIBRARY_PATH=$lib ZV_THREADS=$1 "$build/platform/host/zrhost" "$build/VizIdav/QuvoVizIdav.rtw" \
    --road "$root/scripts/roads/sheet.road" --part "$build/samples/M2.step" --out "$out/out" >"$out/log" 2>&1 || true
  grep -o "command 307 (line [0-9]*): [0-9.]*" "$out/log" | head -1 | awk '{print $NF}'
  rm -rf "$out"
}
share() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else print "-" }'; }
# One row: the kernel's cut, the builds and 307, with the libraries of $2
# (none: the build's own), labelled $1.
row() {
  local label=$1 lib=$2 kc rows td m2 one many p307
  kc=$(LD_LIBRARY_PATH=$lib "$build/tools/p7kbench/p7kScalingBench" --benchmark_filter='^KernelCut/' 2>/dev/null | number speedup)
  rows=$(LD_LIBRARY_PATH=$lib "$build/bench/VizIdav/DieSource/ParallelDieBuildBench" \
    --benchmark_filter='^(TestDie|M2)/iter' 2>/dev/null)
  td=$(grep '^TestDie' <<<"$rows" | number speedup || true)
  m2=$(grep '^M2' <<<"$rows" | number speedup || true)
  one=$(seconds307 1 "$lib")
  many=$(seconds307 "$n" "$lib")
  p307=$(share "${one:-0}" "${many:-0}")
  printf '  %s: KernelCut %s | test die %s (share %s) | M2 %s (share %s) | 307 %s s / %s s = %s (share %s)\n' \
    "$label" "$kc" "${td:--}" "$(share "${td:-0}" "$kc")" "${m2:--}" "$(share "${m2:-0}" "$kc")" \
    "${one:--}" "${many:--}" "$p307" "$(share "$p307" "$kc")"
}
echo "n = $n processors"
for ((r = 1; r <= rounds; ++r)); do
  echo "round $r, load $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ -n "${LIB:-}" ]; then row "libraries from $LIB" "$LIB"; else row "this build" ""; fi
  if [ -n "$before" ]; then row "before (libraries from $before)" "$before"; fi
done
