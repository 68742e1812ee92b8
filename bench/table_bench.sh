#!/usr/bin/env bash
# Whole-run benchmark of tables from a spreadsheet, beside the same work in
# Python and in R: a CSV of 1,000,000 rows of 3 columns through ANOVA1
# (against pandas.read_csv and scipy.stats.f_oneway; read.csv, stack and
# aov), and a CSV of 1,000,000 rows of 10 columns through CORREL (against
# pandas.read_csv and numpy.corrcoef; read.csv and cor). korvale runs in
# batch mode on its keys, the others as whole processes, all timed in the
# same interleaved rounds; a ratio is the median of the ratios within the
# rounds (bench_lib.sh tells why), above 1 where korvale is the faster. The
# peak memory of korvale's runs follows, and that of tables of 10,000,000
# scores: through MEANSD (four bytes a score and a small constant), and
# with --p-values through SPEARM and TTESTI, which work beside the scores.
#
# Checks that each run computed what the others did (F and r to four
# significant digits) and asserts no time. Python is Debian's (/usr/bin/python3
# with python3-pandas and python3-scipy: a python3 first on PATH may lack
# them); R is Rscript of r-base-core. A missing one is left out with a line.
# Environment:
#   BENCH_ROUNDS    the rounds (7)
#   BENCH_BASELINE  another build folder (of other code: main's, say) whose
#                   korvale runs the same keys in the same rounds, so that
#                   before and after are measured at one time
set -euo pipefail
build="$(realpath "${1:-build}")"
rounds="${BENCH_ROUNDS:-7}"

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
source "$(dirname "$0")/bench_lib.sh"

korvale="$build/korvale"
if ! [[ -x "$korvale" ]] || ! printf '0\n' | "$korvale" 2>/dev/null | grep -q CORREL; then
  echo "table_bench: $korvale does not run in batch mode" >&2
  exit 0
fi
# The korvale of the baseline build, when one is given and answers in batch
# mode.
baseline="$(baseline_korvale table_bench "$korvale" "$korvale" CORREL)"
python=/usr/bin/python3
have_python=true
"$python" -c 'import pandas, scipy' 2>/dev/null || {
  have_python=false
  echo "table_bench: $python without pandas and scipy (python3-pandas, python3-scipy): left out"
}
have_r=true
command -v Rscript >/dev/null || { have_r=false; echo "table_bench: no Rscript (r-base-core): left out"; }

cd "$dir"
# Scores of one decimal or three about a mean that differs from column to
# column, from awk's generator with a fixed seed: every run reads the same
# files.
awk 'BEGIN { srand(3); print "a,b,c"
  for (i = 0; i < 1000000; i++)
    printf "%.1f,%.1f,%.1f\n", 50 + 20 * rand(), 51 + 20 * rand(), 52 + 20 * rand() }' >A3.CSV
awk 'BEGIN { srand(10); print "v1,v2,v3,v4,v5,v6,v7,v8,v9,v10"
  for (i = 0; i < 1000000; i++) { b = 10 * rand()
    for (j = 1; j <= 10; j++) printf "%.3f%s", b * j / 10 + 5 * rand(), j < 10 ? "," : "\n" } }' >C10.CSV
awk 'BEGIN { srand(1); print "score"; for (i = 0; i < 10000000; i++) printf "%.1f\n", 100 * rand() }' >M10M.CSV
# The programs that work beside a table's scores: SPEARM ranks two columns
# of 5,000,000 and tests rho, TTESTI finds the medians of a long table's
# two samples of very unequal size (the Brown-Forsythe test).
awk 'BEGIN { srand(2); print "a,b"; for (i = 0; i < 5000000; i++) { b = 50 * rand()
    printf "%.1f,%.1f\n", b + 50 * rand(), b + 51 * rand() } }' >S5M.CSV
awk 'BEGIN { srand(12); print "score,group"; for (i = 0; i < 10000000; i++) { g = rand() < 0.01 ? 2 : 1
    printf "%.1f,g%d\n", 50 + g + 20 * rand(), g } }' >L10M.CSV

spaces="$(printf ' %.0s' {1..20})"
# Title, menu entry, banner, the file, the load screen, no review; ANOVA1's
# layout (each sample a column of its own) and its two pauses; CORREL's
# counts (the table's own are used) and no regressions.
printf ' 11\n Y\nA3.CSV\nY\n N\n%s0\n' "$spaces" >anova1.keys
printf ' 9\n 10\n250\nY\nC10.CSV\n N\nN\n%s0\n' "$spaces" >correl.keys
printf ' 7\n Y\nM10M.CSV\n N\n%s0\n' "$spaces" >meansd.keys
# SPEARM's case list pages nine cases a page where its figures overflow.
{ printf ' 10\n 100\n Y\nS5M.CSV\n N\n'; printf ' %.0s' {1..600000}; printf '\n0\n'; } >spearm.keys
printf ' 16\n Y\nL10M.CSV\nN\n1\n2\n N\n%s0\n' "$spaces" >ttesti.keys

korvale_anova1() { "$korvale" <anova1.keys; }
korvale_correl() { "$korvale" <correl.keys; }
baseline_anova1() { "$baseline" <anova1.keys; }
baseline_correl() { "$baseline" <correl.keys; }
python_anova1() {
  "$python" -c 'import pandas, scipy.stats
d = pandas.read_csv("A3.CSV"); print("F", scipy.stats.f_oneway(d.a, d.b, d.c).statistic)'
}
python_correl() {
  "$python" -c 'import pandas, numpy
d = pandas.read_csv("C10.CSV"); print("r", numpy.corrcoef(d.values, rowvar=False)[0, 1])'
}
r_anova1() {
  Rscript -e 'd <- stack(read.csv("A3.CSV")); cat("F", summary(aov(values ~ ind, d))[[1]][1, "F value"], "\n")'
}
r_correl() { Rscript -e 'cat("r", cor(read.csv("C10.CSV"))[1, 2], "\n")'; }

# The figure a run printed: korvale's F ratio (an overflowing field shows
# the whole number after its %) and r of variables 1 and 2; the others'
# line "F ..." or "r ...".
korvale_f() { awk '/BETWEEN GROUPS/ { v = $NF; sub(/^%/, "", v); print v }'; }
korvale_r() { awk '$1 == 1 && $2 == 2 && NF == 3 { print $3 }'; }
other_figure() { awk -v w="$1" '$1 == w { print $2 }'; }
# Whether two figures agree to four significant digits.
agree() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; m = b < 0 ? -b : b
  exit !(a != "" && d <= 5e-4 * m) }'; }
check() {  # $1 what, $2 korvale's figure, $3 the other's
  agree "$2" "$3" || { echo "!! $1: korvale gave $2 where the other gave $3"; exit 1; }
}

anova1_f=$(korvale_anova1 | korvale_f)
correl_r=$(korvale_correl | korvale_r)
timed=(korvale_anova1 korvale_correl)
if [[ -n "$baseline" ]]; then
  check "the baseline's F beside this build's" "$(baseline_anova1 | korvale_f)" "$anova1_f"
  check "the baseline's r beside this build's" "$(baseline_correl | korvale_r)" "$correl_r"
  timed+=(baseline_anova1 baseline_correl)
fi
if $have_python; then
  check "ANOVA1's F beside scipy" "$anova1_f" "$(python_anova1 | other_figure F)"
  check "CORREL's r beside numpy" "$correl_r" "$(python_correl | other_figure r)"
  timed+=(python_anova1 python_correl)
fi
if $have_r; then
  check "ANOVA1's F beside R" "$anova1_f" "$(r_anova1 | other_figure F)"
  check "CORREL's r beside R" "$correl_r" "$(r_correl | other_figure r)"
  timed+=(r_anova1 r_correl)
fi
time_rounds "${timed[@]}"

echo "tables: CSVs of 1,000,000 rows, korvale in batch mode beside Python and R"
echo "  medians of $rounds interleaved rounds; $(machine_load) at the start"
echo "  ANOVA1, 3 columns ($(stat -c %s A3.CSV) bytes), F = $anova1_f"
echo "    korvale                  $(median korvale_anova1) s"
[[ -n "$baseline" ]] && echo "    baseline                 $(median baseline_anova1) s   (this build $(median_ratio baseline_anova1 korvale_anova1) x faster)"
$have_python && echo "    pandas + scipy           $(median python_anova1) s   (korvale $(median_ratio python_anova1 korvale_anova1) x faster; goal above 1)"
$have_r && echo "    R read.csv + aov         $(median r_anova1) s   (korvale $(median_ratio r_anova1 korvale_anova1) x faster; goal 10)"
echo "  CORREL, 10 columns ($(stat -c %s C10.CSV) bytes), r(1,2) = $correl_r"
echo "    korvale                  $(median korvale_correl) s"
[[ -n "$baseline" ]] && echo "    baseline                 $(median baseline_correl) s   (this build $(median_ratio baseline_correl korvale_correl) x faster)"
$have_python && echo "    pandas + numpy           $(median python_correl) s   (korvale $(median_ratio python_correl korvale_correl) x faster; goal above 1)"
$have_r && echo "    R read.csv + cor         $(median r_correl) s   (korvale $(median_ratio r_correl korvale_correl) x faster; goal 10)"
echo "  peak memory: ANOVA1 $(peak_kib "$korvale" <anova1.keys) KiB (3,000,000 scores)," \
  "CORREL $(peak_kib "$korvale" <correl.keys) KiB (10,000,000 scores)," \
  "MEANSD on one column of 10,000,000 scores $(peak_kib "$korvale" <meansd.keys) KiB"
echo "  with --p-values, 10,000,000 scores: SPEARM $(peak_kib "$korvale" --p-values <spearm.keys) KiB" \
  "(2 columns), TTESTI $(peak_kib "$korvale" --p-values <ttesti.keys) KiB (a long table)"
[[ -n "$baseline" ]] && echo "  the baseline's: ANOVA1 $(peak_kib "$baseline" <anova1.keys) KiB," \
  "CORREL $(peak_kib "$baseline" <correl.keys) KiB, MEANSD $(peak_kib "$baseline" <meansd.keys) KiB"
echo "  $(machine_load) at the end"
