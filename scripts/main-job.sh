#!/usr/bin/env bash
# The main job: the die design of a sheet part in the command-line host
# program. Sets up a fresh machine and builds first: the optimised build
# without assertions, tests or benchmarks, in build-main/ (or $ZV_BUILD_DIR),
# apart from the test build. The default part is the bundled sample, the
# generated L-bracket M3.
# usage: main-job.sh [part.step] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build-main}
ZV_BUILD_DIR=$build "$root/scripts/build.sh" -DZV_ASSERTS=OFF -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF
part=$(realpath "${1:-$build/samples/M3.step}")
out=$(realpath -m "${2:-$root/out}")
if [ ! -d "$out" ]; then
  mkdir -p "$out"
  echo "made the output folder $out"
fi
# Part analysis (201), strip layout (304), punches (305), die package (307);
# the die of an earlier run in the output folder is replaced.
exec "$build/platform/host/zrhost" "$build/VizIdav/QuvoVizIdav.rtw" \
  --projects "$out" --journal "$out/journal.txt" \
  --open "$part" --run 201 --run 304 --run 305 --run 307 --force --save-as "$out/die.m3d"
