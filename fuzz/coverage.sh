#!/usr/bin/env bash
# The source lines each fuzz target's corpus and seeds reach: builds the
# targets with source coverage in fuzz/build-cov, runs every input once,
# and prints the line coverage of the files each target reads with.
#
#   fuzz/coverage.sh [TARGET]    (all the targets by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/fuzz/build-cov"
wanted="${1:-all}"
targets=(keys sample_file coltab documentation intrvl crstab fileit)
[ "$wanted" = all ] || targets=("$wanted")

# The files that read what a target feeds.
readers() {
  local s="$root/src"
  case "$1" in
    keys) echo "$s/shell/main_menu.cc $s/shell/console.cc $s/shell/screen_procedures.cc" ;;
    sample_file) echo "$s/samples/sample_file.cc $s/shell/line_reader.cc" ;;
    coltab) echo "$s/questionnaire/coltab.cc $s/questionnaire/questionnaire_file.cc" ;;
    crstab) echo "$s/questionnaire/crstab.cc $s/questionnaire/questionnaire_file.cc" ;;
    fileit) echo "$s/questionnaire/fileit.cc $s/questionnaire/questionnaire_file.cc" ;;
    intrvl) echo "$s/procedures/grouped_data_file.cc $s/procedures/intrvl.cc" ;;
    documentation) echo "$s/shell/documentation.cc $s/shell/line_reader.cc" ;;
  esac
}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
  -DCMAKE_BUILD_TYPE=None -DKORVALE_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" >/dev/null
profdata="${FUZZ_LLVM_PROFDATA:-llvm-profdata}"
cov="${FUZZ_LLVM_COV:-llvm-cov}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/korvale-cov-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cp "$root/doc/MANTXT.DOC" "$scratch/" 2>/dev/null || true
export TMPDIR="$scratch"
export ASAN_OPTIONS="detect_leaks=0:quarantine_size_mb=16"
for t in "${targets[@]}"; do
  inputs=("$root/fuzz/seeds/$t")
  [ -d "$root/fuzz/corpus/$t" ] && inputs+=("$root/fuzz/corpus/$t")
  (cd "$scratch" && LLVM_PROFILE_FILE="$scratch/$t.profraw" \
    "$build/${t}_fuzz" -runs=0 -max_len=1048576 -timeout=30 "${inputs[@]}" >/dev/null 2>&1) || true
  "$profdata" merge -sparse "$scratch/$t.profraw" -o "$scratch/$t.profdata"
  echo "== $t"
  # shellcheck disable=SC2046
  "$cov" report "$build/${t}_fuzz" -instr-profile="$scratch/$t.profdata" $(readers "$t") |
    awk '$1 ~ /\.cc$/ { n = split($1, p, "/");
         printf "  %-24s lines %5d, %4d missed (%s covered); branches %4d, %4d missed (%s)\n",
         p[n], $8, $9, $10, $11, $12, $13 }'
done
