#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/build) and runs them.
#
#   fuzz/run.sh [SECONDS] [TARGETS] [libFuzzer arguments...]
#
# SECONDS (60 by default) is the time of each target. TARGETS is one of
# keys, sample_file, coltab, documentation, intrvl, crstab, fileit, table,
# several of them separated by commas ("table,keys"), "all" (the default),
# or "affected": the targets whose readers or dialogues the commits and
# changes since FUZZ_BASE (main by default) touch, and the key target
# always. Environment:
#   FUZZ_WORKERS=N   run each target as N processes (libFuzzer's fork mode,
#                    going on after a finding so that one run collects them all)
#   FUZZ_PARALLEL=1  run the targets at the same time, FUZZ_CORES shared
#                    among them: the campaign
#   FUZZ_CORES=N     the cores a campaign takes (nproc by default); more
#                    targets than cores run in waves, each for SECONDS
#   FUZZ_BASE=REF    what "affected" compares with (main)
#   JOBS=N           compile jobs for the build (2 by default)
#   FUZZ_CXX         the clang++ to build with
# New inputs go to fuzz/corpus/TARGET, findings to fuzz/artifacts/TARGET,
# each target's log to fuzz/artifacts/TARGET.log. A summary line per target
# (executions, coverage reached, findings) ends the run, then the running
# totals of every campaign on this machine (fuzz/corpus/TOTALS), the key
# target's first: its executions in all are the figure to grow.
set -euo pipefail
seconds="${1:-60}"
wanted="${2:-all}"
extra=("${@:3}")
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/fuzz/build"
all_targets=(sample_file coltab fileit crstab intrvl documentation table keys)

# The targets a change reaches, from the files it touches: a reader or a
# dialogue reaches the targets that load through it, the screen and the
# shell every target, and every change the key target, which drives the
# whole system.
affected_targets() {
  local base="${FUZZ_BASE:-main}" files
  files="$( (git -C "$root" diff --name-only "$base"...HEAD; git -C "$root" diff --name-only HEAD) |
    sort -u)"
  local found=() f t
  add() { for t in "$@"; do [[ " ${found[*]} " == *" $t "* ]] || found+=("$t"); done; }
  while IFS= read -r f; do
    case "$f" in
      src/samples/sample_table* | fuzz/table_fuzz.cc) add table intrvl sample_file ;;
      src/samples/* | fuzz/sample_file_fuzz.cc) add sample_file table intrvl ;;
      src/procedures/grouped_data_file* | src/procedures/intrvl* | fuzz/intrvl_fuzz.cc) add intrvl ;;
      src/procedures/*) add sample_file table ;;
      src/questionnaire/questionnaire_file* | src/questionnaire/block_tally*) add coltab crstab fileit ;;
      src/questionnaire/coltab* | fuzz/coltab_fuzz.cc) add coltab ;;
      src/questionnaire/crstab* | fuzz/crstab_fuzz.cc) add crstab ;;
      src/questionnaire/fileit* | fuzz/fileit_fuzz.cc) add fileit ;;
      src/shell/documentation* | doc/MANTXT.DOC | fuzz/documentation_fuzz.cc) add documentation ;;
      src/shell/* | src/testing/* | fuzz/fuzz_support*) add "${all_targets[@]}" ;;
    esac
  done <<<"$files"
  add keys
  echo "${found[@]}"
}

case "$wanted" in
  all) targets=("${all_targets[@]}") ;;
  affected) read -r -a targets <<<"$(affected_targets)" ;;
  *)
    IFS=, read -r -a targets <<<"$wanted"
    for w in "${targets[@]}"; do
      found=0
      for t in "${all_targets[@]}"; do [ "$t" = "$w" ] && found=1; done
      if [ "$found" = 0 ]; then
        echo "fuzz/run.sh: no target '$w' (targets: ${all_targets[*]} all affected)" >&2
        exit 2
      fi
    done ;;
esac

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
started="$scratch/started"
touch "$started"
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
  # Fork mode for a campaign, one worker or more: a finding is kept and
  # the target goes on for its whole time.
  local mode=()
  if [ "$workers" -gt 1 ] || [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
    mode=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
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
  [ -n "$execs" ] || execs="$(grep -Eo '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')" || true
  local replay edges
  local dir
  dir="$(folder "$target")"
  # An input of the corpus that is a finding stops the replay: its coverage
  # is then unknown, and the line is written all the same.
  replay="$(cd "$dir" && TMPDIR="$dir" "$build/${target}_fuzz" $(limits "$target") -runs=0 \
    "$root/fuzz/corpus/$target" "$root/fuzz/seeds/$target" 2>&1)" || true
  edges="$(echo "$replay" | grep -Eo '\(([0-9]+) inline 8-bit counters\)' | grep -Eo '[0-9]+' |
    head -n 1)" || true
  cov="$(echo "$replay" | { grep -Eo 'INITED cov: [0-9]+ ft: [0-9]+' || true; } | tail -n 1 |
    sed -E "s/INITED cov: ([0-9]+) ft: ([0-9]+)/\1 of ${edges:-?} edges covered, \2 features/")"
  # The findings of this run: those written since it started.
  findings="$(find "$root/fuzz/artifacts/$target" -type f -newer "$started" \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  echo "$target: ${execs:-?} executions; corpus of $(ls "$root/fuzz/corpus/$target" | wc -l) inputs, ${cov:-coverage unknown}; $findings finding(s)"
  add_to_totals "$target" "${execs:-0}" "$findings"
}

# The running totals of every campaign run here, one line a target:
# "TARGET EXECUTIONS FINDINGS" (kept beside the corpora, outside git).
totals="$root/fuzz/corpus/TOTALS"
add_to_totals() {
  local target="$1" execs="$2" findings="$3" before_execs=0 before_findings=0
  mkdir -p "$(dirname "$totals")"
  touch "$totals"
  read -r before_execs before_findings < <(awk -v t="$target" '$1 == t { print $2, $3 }' "$totals") ||
    true
  awk -v t="$target" '$1 != t' "$totals" >"$totals.new" || true
  echo "$target $(( ${before_execs:-0} + execs )) $(( ${before_findings:-0} + findings ))" \
    >>"$totals.new"
  mv "$totals.new" "$totals"
}
print_totals() {
  echo "running totals of every campaign here ($totals):"
  grep -q '^keys ' "$totals" || echo "  keys: 0 executions in all (no campaign here has run it yet)"
  awk '$1 == "keys" { printf "  keys: %d executions in all, %d finding(s) (the figure to grow)\n", $2, $3 }' \
    "$totals"
  awk '$1 != "keys" { printf "  %s: %d executions in all, %d finding(s)\n", $1, $2, $3 }' "$totals"
}

# Runs the targets given at the same time, the cores shared among them; the
# cores left over go to the first targets, the slowest per input.
run_wave() {
  local cores="$1"
  shift
  local share=$(( cores / $# )) left pids=() t w
  left=$(( cores - share * $# ))
  for t in "$@"; do
    w="$share"
    if [ "$left" -gt 0 ]; then w=$(( w + 1 )); left=$(( left - 1 )); fi
    echo "fuzzing $t for $seconds s on $w core(s)"
    run_target "$t" "$w" & pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
}

status=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  # More targets than cores run in waves of as many targets as there are
  # cores, each for the whole time: a campaign never takes more cores than
  # it is given.
  cores="${FUZZ_CORES:-$(nproc)}"
  [ "$cores" -ge 1 ] || cores=1
  for (( first = 0; first < ${#targets[@]}; first += cores )); do
    run_wave "$cores" "${targets[@]:first:cores}"
  done
else
  for t in "${targets[@]}"; do
    echo "fuzzing $t for $seconds s"
    run_target "$t" "${FUZZ_WORKERS:-1}" || status=1
  done
fi
for t in "${targets[@]}"; do summary "$t"; done
print_totals
exit "$status"
