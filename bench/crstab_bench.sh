#!/usr/bin/env bash
# Whole-run benchmark of CRSTAB: a questionnaire file of 1,000,000 records of
# 120 positions (no record repeating another), 10 items (positions 2 to 11)
# cross-tabulated against the grouping position 1 with 9 groups and 9 rows,
# timed beside one COLTAB pass over the same file (the same positions 1 to
# 11, and all 120) and the floor of that pass (coltab_floor) in the same
# rounds, with the peak memory of the runs. A second file of a few very long
# lines shows that memory does not follow line length.
#
# Runs the korvale binary in batch mode (keys on standard input) when its
# batch front end answers, otherwise the in-process program_driver. Prints
# figures only; asserts nothing but that every table accounts for every
# record. Every time is the median of interleaved rounds, every ratio the
# median of the ratios within the rounds (bench_lib.sh tells why).
# Environment:
#   CRSTAB_BENCH_RECORDS  the sizes run: "1000000 10000000" adds ten million
#                         records, a scratch file of 1.2 GB
#   BENCH_ROUNDS          the rounds (11)
#   BENCH_BASELINE        another build folder whose korvale runs CRSTAB and
#                         COLTAB in the same rounds (before and after on one
#                         machine at one time)
set -euo pipefail
build="$(realpath "${1:-build}")"
sizes="${CRSTAB_BENCH_RECORDS:-1000000}"
rounds="${BENCH_ROUNDS:-11}"

dir="$(mktemp -d)"
trap '[[ -n "${CRSTAB_BENCH_KEEP:-}" ]] || rm -rf "$dir"' EXIT

source "$(dirname "$0")/bench_lib.sh"
make_long_lines "$dir/LONG"

spaces="$(printf ' %.0s' {1..150})"  # more than the pauses of either run need (90 for CRSTAB, whose
# tables start a fresh page under their heading); fewer than an answer holds
# CRSTAB: file, $2 records, grouping position 1, 9 groups, no pooling, no
# labels, 10 items from position 2, 9 rows, counts printed.
crstab_keys() { printf ' %s\n%s\n1\n9\nN\nN\n10\n2\n9\nY\n%s' "$1" "$2" "$spaces"; }
# COLTAB: file, no report file, positions $2 to $3.
coltab_keys() { printf ' %s\nN%s\n%s\n%s' "$1" "$2" "$3" "$spaces"; }

korvale="$build/korvale"
floor="$build/coltab_floor"
if [[ -x "$korvale" ]] && printf '0\n' | "$korvale" 2>/dev/null | grep -q CRSTAB; then
  how="korvale in batch mode"
  crstab="$korvale"; coltab="$korvale"
  crstab_menu() { printf ' 4\n'; }; coltab_menu() { printf ' 3\n'; }; menu_end() { printf '0\n'; }
elif [[ -x "$build/program_driver" ]]; then
  how="in-process driver"
  driver="$build/program_driver"
  crstab_driver() { "$driver" CRSTAB; }; coltab_driver() { "$driver" COLTAB; }
  crstab=crstab_driver; coltab=coltab_driver
  crstab_menu() { :; }; coltab_menu() { :; }; menu_end() { :; }
else
  echo "crstab_bench: neither $korvale in batch mode nor the drivers" >&2
  exit 0
fi

# The korvale of the baseline build, when one is given and answers in batch
# mode; it runs on the same keys.
baseline="$(baseline_korvale crstab_bench "$crstab" "$korvale" CRSTAB)"

# Every table must account for every record: $1 the pages, $2 the records,
# $3 the run.
check_tables() {
  # Each page of a table repeats its heading: the tables are the items named.
  local tables accounted
  tables=$(grep -o "CROSS-TABULATION OF ITEM IN POSITION *[0-9]*" "$1" | sort -u | wc -l)
  accounted=$(awk '/TOTAL CASES (INCLUDED|DELETED)/ { n += $NF } END { printf "%d", n }' "$1")
  if [[ "$tables" != 10 || "$accounted" != $((10 * $2)) ]]; then
    echo "!! $3 gave $tables tables accounting for $accounted cases"; exit 1
  fi
}
check_coltab() {
  grep -q "TABULATIONS FOR  \*\*\*DATA\*\*\*,  $2  RECORDS" "$1" ||
    { echo "!! $3 did not tabulate $2 records"; exit 1; }
}

# The commands timed in each round.
crstab_run() { timed "$crstab" <DATA.crstab; }
coltab11_run() { timed "$coltab" <DATA.coltab11; }
coltab120_run() { timed "$coltab" <DATA.coltab120; }
floor_run() { timed "$floor" DATA 1 120; }
baseline_crstab() { timed "$baseline" <DATA.crstab; }
baseline_coltab120() { timed "$baseline" <DATA.coltab120; }

cd "$dir"
echo "crstab: records of 120 positions, 10 items, 9 groups, 9 rows, $how"
echo "  medians of $rounds interleaved rounds; $(machine_load) at the start"
for records in $sizes; do
  make_records 11 "$records" DATA
  size=$(stat -c %s DATA)
  for f in DATA LONG; do
    { crstab_menu; crstab_keys "$f" "$records"; menu_end; } >"$f.crstab"
  done
  { coltab_menu; coltab_keys DATA 1 11; menu_end; } >DATA.coltab11
  { coltab_menu; coltab_keys DATA 1 120; menu_end; } >DATA.coltab120

  "$crstab" <DATA.crstab >pages
  check_tables pages "$records" "the crstab run"
  "$coltab" <DATA.coltab11 >pages
  check_coltab pages "$records" "the coltab run"
  timed=(crstab_run coltab11_run coltab120_run floor_run)
  if [[ -n "$baseline" ]]; then
    "$baseline" <DATA.crstab >pages
    check_tables pages "$records" "the baseline's crstab run"
    timed+=(baseline_crstab baseline_coltab120)
  fi
  time_rounds "${timed[@]}"
  crstab_kib=$(peak_kib "$crstab" <DATA.crstab)
  coltab_kib=$(peak_kib "$coltab" <DATA.coltab11)

  echo "  $records records ($size bytes)"
  echo "    floor, positions 1-120   $(median floor_run) s"
  echo "    coltab, positions 1-11   $(median coltab11_run) s"
  echo "    coltab, positions 1-120  $(median coltab120_run) s   ($(median_ratio coltab120_run floor_run) x the floor)"
  echo "    crstab, 10 items         $(median crstab_run) s   ($(median_ratio crstab_run coltab11_run) x coltab 1-11, $(median_ratio crstab_run coltab120_run) x coltab 1-120; target at most 1 x coltab 1-120)"
  echo "                             processor time $(processor_ratio crstab_run coltab120_run) x coltab 1-120's"
  if [[ -n "$baseline" ]]; then
    echo "    baseline coltab 1-120    $(median baseline_coltab120) s   ($(median_ratio baseline_coltab120 floor_run) x the floor)"
    echo "    baseline crstab          $(median baseline_crstab) s   ($(median_ratio baseline_crstab baseline_coltab120) x its coltab 1-120; this build's crstab $(median_ratio crstab_run baseline_crstab) x the baseline's)"
    echo "                             processor time $(processor_ratio baseline_crstab baseline_coltab120) x its coltab 1-120's"
  fi
  echo "    peak memory              crstab ${crstab_kib} KiB, coltab ${coltab_kib} KiB"
done
rm -f DATA pages
long_kib=$(peak_kib "$crstab" <LONG.crstab)
echo "  4 lines of 8 MiB           ${long_kib} KiB peak"
echo "  $(machine_load) at the end"
