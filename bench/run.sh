#!/usr/bin/env bash
# Runs every benchmark program found in the build directory given as $1.
# A missing program is skipped; a failing one is reported and the others
# still run. Whole-process timings can be added to the list below.
build="${1:-build}"
status=0

for bench in "$build"/*_bench; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.2 || { echo "!! $(basename "$bench") failed"; status=1; }
done

# Whole-process benchmarks: add lines here, each tolerant of a missing binary.
bash "$(dirname "$0")/coltab_bench.sh" "$build" || { echo "!! coltab_bench.sh failed"; status=1; }
bash "$(dirname "$0")/crstab_bench.sh" "$build" || { echo "!! crstab_bench.sh failed"; status=1; }
bash "$(dirname "$0")/table_bench.sh" "$build" || { echo "!! table_bench.sh failed"; status=1; }

exit "$status"
