#!/usr/bin/env bash
# Whole-run benchmark of COLTAB: a questionnaire file of 1,000,000 records
# of 120 positions (a scratch file of 122 MB, no record repeating another),
# all 120 positions tabulated, timed against `wc -l`, `cat` and the floor
# (coltab_floor, the same counts with nothing else done) on the same file in
# the same rounds, in batch mode and in a real terminal (tmux, 80x25), with
# the peak memory of the run. A file of a few very long lines shows that
# memory does not follow line length.
#
# Runs the korvale binary in batch mode (keys on standard input) when its
# batch front end answers, otherwise the in-process driver program_driver.
# Prints figures only; asserts nothing but that every record was counted.
# Every time is the median of interleaved rounds, every ratio the median of
# the ratios within the rounds (bench_lib.sh tells why). Environment:
#   COLTAB_BENCH_RECORDS  the sizes run: "1000000 10000000" adds ten million
#                         records, a scratch file of 1.2 GB (in $TMPDIR,
#                         /tmp by default)
#   BENCH_ROUNDS          the rounds (11)
#   BENCH_BASELINE        another build folder (of other code: main's, say)
#                         whose korvale runs in the same rounds, so that
#                         before and after are measured on one machine at
#                         one time
set -euo pipefail
build="$(realpath "${1:-build}")"
sizes="${COLTAB_BENCH_RECORDS:-1000000}"
rounds="${BENCH_ROUNDS:-11}"
runs="$rounds"

dir="$(mktemp -d)"
trap '[[ -n "${COLTAB_BENCH_KEEP:-}" ]] || rm -rf "$dir"; tmux -S "$dir/tmux" kill-server 2>/dev/null || true' EXIT

source "$(dirname "$0")/bench_lib.sh"
make_long_lines "$dir/LONG"

korvale="$build/korvale"
driver="$build/program_driver"
floor="$build/coltab_floor"
pauses="$(printf ' %.0s' {1..60})"  # more than the pages of the table need
for f in DATA LONG EMPTY; do
  printf ' %s\nN1\n120\n%s' "$f" "$pauses" >"$dir/$f.keys"
done
: >"$dir/EMPTY"
if [[ -x "$korvale" ]] && printf '0\n' | "$korvale" 2>/dev/null | grep -q COLTAB; then
  how="korvale in batch mode: title key, menu entry 3, ..., 0 at the menu"
  program="$korvale"
  for f in DATA LONG EMPTY; do
    { printf ' 3\n'; cat "$dir/$f.keys"; printf '0\n'; } >"$dir/$f.k" && mv "$dir/$f.k" "$dir/$f.keys"
  done
elif [[ -x "$driver" ]]; then
  how="in-process driver"
  program="$driver"
  coltab_driver() { "$driver" COLTAB "$@"; }
  program=coltab_driver
else
  echo "coltab_bench: neither $korvale in batch mode nor $driver" >&2
  exit 0
fi
run_file() { timed "$program" <"$1.keys"; }

# The korvale of the baseline build, when one is given and answers in batch
# mode; it runs on the same keys.
baseline="$(baseline_korvale coltab_bench "$program" "$korvale" COLTAB)"

# The median wall time of $runs whole runs in a tmux terminal of 80x25, the keys
# pasted while the session waits half a second before starting korvale, so
# that they are typed ahead and the time is korvale's own, not tmux's
# delivery; nothing when tmux is missing.
terminal_time() {
  command -v tmux >/dev/null && [[ "$program" == "$korvale" ]] || { echo "-"; return; }
  : >"$dir/tt.all"
  for ((r = 0; r < runs; r++)); do
    rm -f "$dir/tt"
    tmux -S "$dir/tmux" new-session -d -x 80 -y 25 \
      "cd '$dir' && sleep 0.5 && t0=\$(date +%s%N) && TERM=xterm '$korvale'; t1=\$(date +%s%N); echo \$(((t1 - t0) / 1000)) >'$dir/tt.part'; mv '$dir/tt.part' '$dir/tt'"
    tmux -S "$dir/tmux" load-buffer "$dir/${1:-DATA}.keys"
    tmux -S "$dir/tmux" paste-buffer
    local w=0
    while [[ ! -s "$dir/tt" && $w -lt 600 ]]; do sleep 0.05; w=$((w + 1)); done
    tmux -S "$dir/tmux" kill-server 2>/dev/null || true
    cat "$dir/tt" 2>/dev/null >>"$dir/tt.all" || echo 999000000 >>"$dir/tt.all"
  done
  awk '{ print $1 / 1e6 }' "$dir/tt.all" | median_of | awk '{ printf "%.4f", $1 }'
}

# The commands timed in each round, on the file DATA.
wc_lines() { timed wc -l DATA; }
cat_file() { timed cat DATA; }
floor_count() { timed "$floor" DATA 1 120; }
coltab_batch() { run_file DATA; }
baseline_batch() { timed "$baseline" <DATA.keys; }

# The tabulation must have counted every record.
check_pages() {
  grep -q "TABULATIONS FOR  \*\*\*DATA\*\*\*,  $1  RECORDS" pages ||
    { echo "!! $2 did not tabulate $1 records"; exit 1; }
}

cd "$dir"
echo "coltab: files of 120 positions a record, all 120 positions, $how"
echo "  medians of $rounds interleaved rounds; $(machine_load) at the start"
for records in $sizes; do
  make_records 7 "$records" DATA
  size=$(stat -c %s DATA)
  run_file DATA >pages
  check_pages "$records" "the coltab run"
  [[ "$("$floor" DATA 1 120 | head -1)" == "RECORDS $records" ]] ||
    { echo "!! coltab_floor did not count $records records"; exit 1; }
  timed=(wc_lines cat_file floor_count coltab_batch)
  if [[ -n "$baseline" ]]; then
    "$baseline" <DATA.keys >pages
    check_pages "$records" "the baseline's coltab run"
    timed+=(baseline_batch)
  fi
  time_rounds "${timed[@]}"
  term_s=$(terminal_time)
  run_kib=$(peak_kib "$program" <DATA.keys)
  echo "  $records records ($size bytes)"
  echo "    wc -l             $(median wc_lines) s"
  echo "    cat               $(median cat_file) s"
  echo "    floor             $(median floor_count) s   ($(median_ratio floor_count wc_lines) x wc -l: coltab_floor, the counts alone)"
  echo "    coltab, batch     $(median coltab_batch) s   ($(median_ratio coltab_batch wc_lines) x wc -l, $(median_ratio coltab_batch floor_count) x the floor; targets at most 2 x wc -l, 1.05 x the floor)"
  echo "                      processor time $(processor_ratio coltab_batch floor_count) x the floor's"
  if [[ -n "$baseline" ]]; then
    echo "    baseline, batch   $(median baseline_batch) s   ($(median_ratio baseline_batch wc_lines) x wc -l, $(median_ratio baseline_batch floor_count) x the floor; this build $(median_ratio coltab_batch baseline_batch) x the baseline)"
    echo "                      processor time $(processor_ratio baseline_batch floor_count) x the floor's; this build $(processor_ratio coltab_batch baseline_batch) x the baseline"
  fi
  if [[ "$term_s" != "-" ]]; then
    echo "    coltab, terminal  ${term_s} s   ($(ratio "$term_s" "$(median coltab_batch)") x batch, whole process; target at most 1.2 x)"
  fi
  echo "    peak memory       ${run_kib} KiB  (target under 8192 KiB)"
done
rm -f DATA pages
long_kib=$(peak_kib "$program" <LONG.keys)
echo "  4 lines of 8 MiB    ${long_kib} KiB peak"
# What the terminal adds whatever the file: drawing the same pages of an
# empty file's table.
empty_batch() { run_file EMPTY; }
time_rounds empty_batch
empty_s=$(median empty_batch)
empty_term_s=$(terminal_time EMPTY)
if [[ "$empty_term_s" != "-" ]]; then
  echo "  an empty file       ${empty_s} s batch, ${empty_term_s} s terminal (the terminal's fixed cost)"
fi
echo "  $(machine_load) at the end"
