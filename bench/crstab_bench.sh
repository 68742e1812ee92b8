#!/usr/bin/env bash
# Whole-run benchmark of CRSTAB: a questionnaire file of 1,000,000 records of
# 120 positions, 10 items (positions 2 to 11) cross-tabulated against the
# grouping position 1 with 9 groups and 9 rows, timed beside one COLTAB pass
# over the same file (the same positions 1 to 11, and all 120), with the
# peak memory of the runs. A second file of a few very long lines shows that
# memory does not follow line length.
#
# Runs the korvale binary in batch mode (keys on standard input) when its
# batch front end answers, otherwise the in-process program_driver. Prints figures only; asserts nothing.
set -euo pipefail
build="${1:-build}"
records="${CRSTAB_BENCH_RECORDS:-1000000}"
runs=3

dir="$(mktemp -d)"
trap '[[ -n "${CRSTAB_BENCH_KEEP:-}" ]] || rm -rf "$dir"' EXIT

source "$(dirname "$0")/bench_lib.sh"
make_records 11 "$records" "$dir/DATA"
make_long_lines "$dir/LONG"

spaces="$(printf ' %.0s' {1..150})"  # more than the pauses of either run need (90 for CRSTAB, whose
# tables start a fresh page under their heading); fewer than an answer holds
# CRSTAB: file, all records, grouping position 1, 9 groups, no pooling, no
# labels, 10 items from position 2, 9 rows, counts printed.
crstab_keys() { printf ' %s\n%s\n1\n9\nN\nN\n10\n2\n9\nY\n%s' "$1" "$records" "$spaces"; }
# COLTAB: file, no report file, positions $2 to $3.
coltab_keys() { printf ' %s\nN%s\n%s\n%s' "$1" "$2" "$3" "$spaces"; }

korvale="$(realpath "$build")/korvale"
if [[ -x "$korvale" ]] && printf '0\n' | "$korvale" 2>/dev/null | grep -q CRSTAB; then
  how="korvale in batch mode"
  crstab="$korvale"; coltab="$korvale"
  crstab_menu() { printf ' 4\n'; }; coltab_menu() { printf ' 3\n'; }; menu_end() { printf '0\n'; }
elif [[ -x "$build/program_driver" ]]; then
  how="in-process driver"
  driver="$(realpath "$build")/program_driver"
  crstab_driver() { "$driver" CRSTAB; }; coltab_driver() { "$driver" COLTAB; }
  crstab=crstab_driver; coltab=coltab_driver
  crstab_menu() { :; }; coltab_menu() { :; }; menu_end() { :; }
else
  echo "crstab_bench: neither $korvale in batch mode nor the drivers" >&2
  exit 0
fi
for f in DATA LONG; do
  { crstab_menu; crstab_keys "$f"; menu_end; } >"$dir/$f.crstab"
done
{ coltab_menu; coltab_keys DATA 1 11; menu_end; } >"$dir/DATA.coltab11"
{ coltab_menu; coltab_keys DATA 1 120; menu_end; } >"$dir/DATA.coltab120"

cd "$dir"
size=$(stat -c %s DATA)
# Every table must account for every record.
"$crstab" <DATA.crstab >pages
# Each page of a table repeats its heading: the tables are the items named.
tables=$(grep -o "CROSS-TABULATION OF ITEM IN POSITION *[0-9]*" pages | sort -u | wc -l)
accounted=$(awk '/TOTAL CASES (INCLUDED|DELETED)/ { n += $NF } END { printf "%d", n }' pages)
if [[ "$tables" != 10 || "$accounted" != $((10 * records)) ]]; then
  echo "!! crstab run gave $tables tables accounting for $accounted cases"; exit 1
fi
"$coltab" <DATA.coltab11 >pages
grep -q "TABULATIONS FOR  \*\*\*DATA\*\*\*,  $records  RECORDS" pages ||
  { echo "!! coltab run did not tabulate $records records"; exit 1; }

run_with() { "$1" <"$2"; }
crstab_s=$(best_time run_with "$crstab" DATA.crstab)
coltab11_s=$(best_time run_with "$coltab" DATA.coltab11)
coltab120_s=$(best_time run_with "$coltab" DATA.coltab120)
crstab_kib=$(peak_kib "$crstab" <DATA.crstab)
coltab_kib=$(peak_kib "$coltab" <DATA.coltab11)
long_kib=$(peak_kib "$crstab" <LONG.crstab)
ratio11=$(ratio "$crstab_s" "$coltab11_s")
ratio120=$(ratio "$crstab_s" "$coltab120_s")

echo "crstab: $records records of 120 positions ($size bytes), 10 items, 9 groups, 9 rows, $how"
echo "  coltab, positions 1-11   ${coltab11_s} s"
echo "  coltab, positions 1-120  ${coltab120_s} s"
echo "  crstab, 10 items         ${crstab_s} s   (${ratio11} x coltab 1-11, ${ratio120} x coltab 1-120; target at most 2 x)"
echo "  peak memory              crstab ${crstab_kib} KiB, coltab ${coltab_kib} KiB"
echo "  4 lines of 8 MiB         ${long_kib} KiB peak"
