#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/build) and runs them.
#
#   fuzz/run.sh [SECONDS] [TARGET] [libFuzzer arguments...]
#
# SECONDS (60 by default) is the time of each target; TARGET is one of
# keys, sample_file, coltab, documentation, intrvl, crstab, fileit, table, or
# "all" (the default), which
# runs them one after another. Environment:
#   FUZZ_WORKERS=N   run each target as N processes (libFuzzer's fork mode,
#                    going on after a finding so that one run collects them all)
#   FUZZ_PARALLEL=1  run all the targets at the same time, the machine's
#                    cores (nproc) shared among them: the campaign
#   JOBS=N           compile jobs for the build (2 by default)
#   FUZZ_CXX         the clang++ to build with
# New inputs go to fuzz/corpus/TARGET, findings to fuzz/artifacts/TARGET,
# each target's log to fuzz/artifacts/TARGET.log; a summary line per target
# (executions, coverage reached, findings) ends the run.
set -euo pipefail
seconds="${1:-60}"
wanted="${2:-all}"
extra=("${@:3}")
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/fuzz/build"
targets=(sample_file coltab fileit crstab intrvl documentation table keys)

if [ "$wanted" != "all" ]; then
  found=0
  for t in "${targets[@]}"; do [ "$t" = "$wanted" ] && found=1; done
  if [ "$found" = 0 ]; then
    echo "fuzz/run.sh: no target '$wanted' (targets: ${targets[*]} all)" >&2
    exit 2
  fi
  targets=("$wanted")
fi

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
  -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$build" -j "${JOBS:-2}"

# The programs write their files in a scratch folder, never in the tree;
# in memory when the machine has /dev/shm, as COLTAB's report is synced to
# the disk at every input.
scratch_base="${TMPDIR:-/tmp}"
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_base=/dev/shm; fi
scratch="$(mktemp -d "$scratch_base/korvale-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# A folder of its own for each target, its current folder and TMPDIR: the
# key target removes whatever appears in its current folder between inputs,
# which must not be what another target runs on (nor another of its own
# workers: each of them works in a folder of its own inside, see
# run_target). The documentation file, so that the key target's viewer has
# text to show.
folder() {
  mkdir -p "$scratch/$1"
  [ "$1" != keys ] || cp "$root/doc/MANTXT.DOC" "$scratch/$1/" 2>/dev/null || true
  echo "$scratch/$1"
}

# ASan keeps freed memory aside to catch late uses; left at its default of
# 256 MB it alone would pass the file targets' memory bound.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# The limits of a target: key strings stay short; a file may be a megabyte,
# and reading it must stay within 256 MB.
limits() {
  case "$1" in
    keys) echo "-max_len=4096 -rss_limit_mb=2048 -timeout=10 -dict=$root/fuzz/korvale.dict" ;;
    *) echo "-max_len=1048576 -rss_limit_mb=256 -timeout=10 -dict=$root/fuzz/files.dict" ;;
  esac
}

# Runs one target for the time given with `workers` processes.
run_target() {
  local target="$1" workers="$2"
  local corpus="$root/fuzz/corpus/$target" artifacts="$root/fuzz/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  long_inputs "$target"
  local mode=()
  if [ "$workers" -gt 1 ]; then mode=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1); fi
  local dir
  dir="$(folder "$target")"
  # The key target empties its current folder before each input: each of
  # its processes (each fork-mode worker) moves to a folder of its own.
  local own=()
  [ "$target" != keys ] || own=(KORVALE_FUZZ_WORKER_FOLDERS="$dir")
  # shellcheck disable=SC2046
  (cd "$dir" && env TMPDIR="$dir" "${own[@]}" "$build/${target}_fuzz" $(limits "$target") \
    -max_total_time="$seconds" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "${mode[@]}" "${extra[@]}" "$corpus" "$root/fuzz/seeds/$target") \
    >"$root/fuzz/artifacts/$target.log" 2>&1
}

# Inputs with a line of 400 to 700 KB, made in the corpus of each file target
# (too large for the seeds kept in git): reading one must never hold the
# line whole. Mutations rarely grow an input that far by themselves.
long_run() { head -c "${2:-700000}" /dev/zero | tr '\0' "$1"; }
long_inputs() {
  local dir="$root/fuzz/corpus/$1"
  mkdir -p "$dir"
  [ -e "$dir/long-line" ] && return 0
  case "$1" in
    sample_file)
      { long_run T; printf '\r\n 1 \r\n 2 \r\n 1 \r\n 2 \r\n'; } >"$dir/long-line"
      { printf 'LONG FIELD\r\n 1 \r\n 1 \r\n'; long_run 7; printf '\r\n'; } >"$dir/long-field" ;;
    intrvl)
      { long_run T; printf '\r\n 3 \r\n 1 \r\n-9900000 \r\n 0 \r\n'; } >"$dir/long-line"
      { printf 'LONG PAIRS\r\n'; long_run ' '; printf '3 1 0 0\r\n'; } >"$dir/long-pairs" ;;
    documentation)
      { long_run I 400000; printf '\r\n.PAGE\r\n'; long_run D 400000; printf '\r\n.PAGE\r\n'; } \
        >"$dir/long-line" ;;
    table)
      { long_run 1; printf '\r\n2\r\n'; } >"$dir/long-line"
      { printf 'A,B\r\n"'; long_run 7; printf '",1\r\n'; } >"$dir/long-quoted-cell"
      { long_run ','; printf '1\r\n'; } >"$dir/long-row" ;;
    coltab | crstab | fileit)
      { long_run 1; printf '\r\n12\r\n'; } >"$dir/long-line" ;;
  esac
}

# One line per target: executions, coverage of its whole corpus, findings.
summary() {
  local target="$1" log="$root/fuzz/artifacts/$1.log"
  local execs cov findings
  execs="$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$log" | grep -Eo '[0-9]+$' |
    paste -sd+ | bc 2>/dev/null || true)"
  [ -n "$execs" ] || execs="$(grep -Eo '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')"
  local replay edges
  local dir
  dir="$(folder "$target")"
  replay="$(cd "$dir" && TMPDIR="$dir" "$build/${target}_fuzz" $(limits "$target") -runs=0 \
    "$root/fuzz/corpus/$target" "$root/fuzz/seeds/$target" 2>&1)"
  edges="$(echo "$replay" | grep -Eo '\(([0-9]+) inline 8-bit counters\)' | grep -Eo '[0-9]+' | head -n 1)"
  cov="$(echo "$replay" | grep -Eo 'INITED cov: [0-9]+ ft: [0-9]+' | tail -n 1 |
    sed -E "s/INITED cov: ([0-9]+) ft: ([0-9]+)/\1 of ${edges:-?} edges covered, \2 features/")"
  findings="$(find "$root/fuzz/artifacts/$target" -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  echo "$target: ${execs:-?} executions; corpus of $(ls "$root/fuzz/corpus/$target" | wc -l) inputs, ${cov:-coverage unknown}; $findings finding(s)"
}

status=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  # The cores left over go to the first targets: the slowest per input.
  cores="$(nproc)"
  share=$(( cores / ${#targets[@]} ))
  [ "$share" -ge 1 ] || share=1
  left=$(( cores - share * ${#targets[@]} ))
  pids=()
  for t in "${targets[@]}"; do
    w="$share"
    if [ "$left" -gt 0 ]; then w=$(( w + 1 )); left=$(( left - 1 )); fi
    echo "fuzzing $t for $seconds s on $w core(s)"
    run_target "$t" "$w" & pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for t in "${targets[@]}"; do
    echo "fuzzing $t for $seconds s"
    run_target "$t" "${FUZZ_WORKERS:-1}" || status=1
  done
fi
for t in "${targets[@]}"; do summary "$t"; done
exit "$status"
