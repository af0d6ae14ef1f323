#!/usr/bin/env bash
# The main job: the die design of a sheet part in the command-line host
# program, run by a road file. Sets up a fresh machine and builds first: the
# optimised build without assertions, tests or benchmarks, in build-main/ (or
# $ZV_BUILD_DIR), apart from the test build; ZV_MAIN_JOB_NO_BUILD=1 skips
# both and uses the build as it is. The default part is the bundled sample,
# the generated L-bracket M3, on the road of sheet parts.
# usage: main-job.sh [part.step] [output folder] [sheet|drawn] (an empty
# argument takes its default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_BUILD_DIR:-$root/build-main}
if [ "${ZV_MAIN_JOB_NO_BUILD:-0}" != 1 ]; then
  ZV_BUILD_DIR=$build "$root/scripts/build.sh" -DZV_ASSERTS=OFF -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF
fi
part=$(realpath -m -- "${1:-$build/samples/M3.step}")
# The output folder made absolute but not resolved: a symbolic link given as
# the output folder reaches zrhost as the link, which it refuses.
out=${2:-$root/out}
case "$out" in
  /*) ;;
  *) out=$PWD/$out ;;
esac
road=${3:-sheet}
case "$road" in
  sheet|drawn) ;;
  *) echo "main-job.sh: the road is sheet or drawn, not \"$road\"" >&2; exit 2 ;;
esac
# The outputs replace the output folder only when the whole road succeeded;
# a failed or stopped road leaves it as it was. An output folder that holds
# anything the road did not write, a plain file or a link is refused.
exec "$build/platform/host/zrhost" "$build/VizIdav/QuvoVizIdav.rtw" \
  --road "$root/scripts/roads/$road.road" --part "$part" --out "$out" --journal "$out/journal.txt"
