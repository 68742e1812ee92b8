#!/usr/bin/env bash
# Whole-run benchmark of COLTAB: a questionnaire file of 1,000,000 records of
# 120 positions, all 120 positions tabulated, timed against `wc -l` on the
# same file in the same run, with the peak memory of the run. A second file
# of a few very long lines shows that memory does not follow line length.
#
# Runs the korvale binary in batch mode (keys on standard input) when its
# batch front end answers, otherwise the in-process driver coltab_driver.
# Prints figures only; asserts nothing.
set -euo pipefail
build="${1:-build}"
records="${COLTAB_BENCH_RECORDS:-1000000}"
runs=3

dir="$(mktemp -d)"
trap '[[ -n "${COLTAB_BENCH_KEEP:-}" ]] || rm -rf "$dir"' EXIT

# 1000 different records of digits and some blanks, repeated.
awk 'BEGIN { srand(7); for (i = 0; i < 1000; i++) { s = "";
       for (p = 0; p < 120; p++) { r = int(rand() * 12); s = s (r < 10 ? r : " ") }
       printf "%s\r\n", s } }' >"$dir/block"
: >"$dir/DATA"
for ((i = 0; i < records / 1000; i++)); do cat "$dir/block"; done >>"$dir/DATA"
# Four lines of 8 MiB each.
head -c $((8 * 1024 * 1024)) /dev/zero | tr '\0' '5' >"$dir/line"
for i in 1 2 3 4; do cat "$dir/line"; printf '\r\n'; done >"$dir/LONG"
rm -f "$dir/block" "$dir/line"

now() { date +%s%N; }
# Best wall time of $runs runs of a command (seconds), its output discarded.
best_time() {
  local best=""
  for ((r = 0; r < runs; r++)); do
    local t0 t1
    t0=$(now); "$@" >/dev/null; t1=$(now)
    local t=$((t1 - t0))
    if [[ -z "$best" || $t -lt $best ]]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}
# Peak resident memory in KiB of one run.
peak_kib() {
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f '%M' -o "$dir/rss" "$@" >/dev/null
    cat "$dir/rss"
  else
    echo "?"
  fi
}

korvale="$(realpath "$build")/korvale"
driver="$(realpath "$build")/coltab_driver"
pauses="$(printf ' %.0s' {1..60})"  # more than the pages of the table need
for f in DATA LONG; do
  printf ' %s\nN1\n120\n%s' "$f" "$pauses" >"$dir/$f.keys"
done
if [[ -x "$korvale" ]] && printf '0\n' | "$korvale" 2>/dev/null | grep -q COLTAB; then
  how="korvale in batch mode: title key, menu entry 3, ..., 0 at the menu"
  program="$korvale"
  for f in DATA LONG; do
    { printf ' 3\n'; cat "$dir/$f.keys"; printf '0\n'; } >"$dir/$f.k" && mv "$dir/$f.k" "$dir/$f.keys"
  done
elif [[ -x "$driver" ]]; then
  how="in-process driver"
  program="$driver"
else
  echo "coltab_bench: neither $korvale in batch mode nor $driver" >&2
  exit 0
fi
run_file() { "$program" <"$1.keys"; }

cd "$dir"
size=$(stat -c %s DATA)
# The tabulation must have counted every record.
run_file DATA >pages
grep -q "TABULATIONS FOR  \*\*\*DATA\*\*\*,  $records  RECORDS" pages ||
  { echo "!! coltab run did not tabulate $records records"; exit 1; }
wc_s=$(best_time wc -l DATA)
run_s=$(best_time run_file DATA)
run_kib=$(peak_kib "$program" <DATA.keys)
long_kib=$(peak_kib "$program" <LONG.keys)
wc_kib=$(peak_kib wc -l DATA)
ratio=$(awk -v a="$run_s" -v b="$wc_s" 'BEGIN { printf "%.1f", a / b }')

echo "coltab: $records records of 120 positions ($size bytes), all 120 positions, $how"
echo "  wc -l             ${wc_s} s   (peak ${wc_kib} KiB)"
echo "  coltab run        ${run_s} s   (${ratio} x wc -l; target at most 10 x)"
echo "  peak memory       ${run_kib} KiB  (target under 16384 KiB)"
echo "  4 lines of 8 MiB  ${long_kib} KiB peak"
