#!/usr/bin/env bash
# Builds the fuzz target (fuzz/build) and runs it for $1 seconds (60 by
# default; further arguments go to libFuzzer) in a scratch directory, so that the files the programs write land
# there. New inputs go to fuzz/corpus, findings to fuzz/artifacts.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/fuzz/build"
jobs="${JOBS:-2}"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
  -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$build" -j "$jobs"

mkdir -p "$root/fuzz/corpus" "$root/fuzz/artifacts"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/korvale-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# The documentation file, if the tree has one, so the viewer has text to show.
doc="$(find "$root" -maxdepth 3 -name MANTXT.DOC -not -path "$root/build*" -not -path "$root/fuzz/*" | head -n 1)"
if [ -n "$doc" ]; then cp "$doc" "$scratch/"; fi

cd "$scratch"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
"$build/korvale_fuzz" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/fuzz/korvale.dict" -artifact_prefix="$root/fuzz/artifacts/" \
  -print_final_stats=1 "${@:2}" \
  "$root/fuzz/corpus" "$root/fuzz/seeds"
