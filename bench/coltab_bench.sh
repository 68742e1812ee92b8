#!/usr/bin/env bash
# Whole-run benchmark of COLTAB: a questionnaire file of 1,000,000 records
# of 120 positions (a scratch file of 122 MB), all 120 positions tabulated,
# timed against `wc -l` and `cat` on the same file in the same run, in batch
# mode and in a real terminal (tmux, 80x25), with the peak memory of the
# run. A file of a few very long lines shows that memory does not follow
# line length.
#
# Runs the korvale binary in batch mode (keys on standard input) when its
# batch front end answers, otherwise the in-process driver program_driver.
# Prints figures only; asserts nothing but that every record was counted.
# COLTAB_BENCH_RECORDS lists the sizes run: "1000000 10000000" adds ten
# million records, a scratch file of 1.2 GB (in $TMPDIR, /tmp by default).
set -euo pipefail
build="${1:-build}"
sizes="${COLTAB_BENCH_RECORDS:-1000000}"
runs=3

dir="$(mktemp -d)"
trap '[[ -n "${COLTAB_BENCH_KEEP:-}" ]] || rm -rf "$dir"; tmux -S "$dir/tmux" kill-server 2>/dev/null || true' EXIT

source "$(dirname "$0")/bench_lib.sh"
make_long_lines "$dir/LONG"

korvale="$(realpath "$build")/korvale"
driver="$(realpath "$build")/program_driver"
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
run_file() { "$program" <"$1.keys"; }

# Best wall time of $runs whole runs in a tmux terminal of 80x25, the keys
# pasted while the session waits half a second before starting korvale, so
# that they are typed ahead and the time is korvale's own, not tmux's
# delivery; nothing when tmux is missing.
terminal_time() {
  command -v tmux >/dev/null && [[ "$program" == "$korvale" ]] || { echo "-"; return; }
  local best=""
  for ((r = 0; r < runs; r++)); do
    rm -f "$dir/tt"
    tmux -S "$dir/tmux" new-session -d -x 80 -y 25 \
      "cd '$dir' && sleep 0.5 && t0=\$(date +%s%N) && TERM=xterm '$korvale'; t1=\$(date +%s%N); echo \$(((t1 - t0) / 1000)) >'$dir/tt.part'; mv '$dir/tt.part' '$dir/tt'"
    tmux -S "$dir/tmux" load-buffer "$dir/${1:-DATA}.keys"
    tmux -S "$dir/tmux" paste-buffer
    local w=0
    while [[ ! -s "$dir/tt" && $w -lt 600 ]]; do sleep 0.05; w=$((w + 1)); done
    tmux -S "$dir/tmux" kill-server 2>/dev/null || true
    local t
    t=$(cat "$dir/tt" 2>/dev/null || echo 999000000)
    if [[ -z "$best" || $t -lt $best ]]; then best=$t; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.4f", us / 1e6 }'
}

cd "$dir"
echo "coltab: files of 120 positions a record, all 120 positions, $how"
for records in $sizes; do
  make_records 7 "$records" DATA
  size=$(stat -c %s DATA)
  # The tabulation must have counted every record.
  run_file DATA >pages
  grep -q "TABULATIONS FOR  \*\*\*DATA\*\*\*,  $records  RECORDS" pages ||
    { echo "!! coltab run did not tabulate $records records"; exit 1; }
  wc_s=$(best_time wc -l DATA)
  cat_s=$(best_time cat DATA)
  run_s=$(best_time run_file DATA)
  term_s=$(terminal_time)
  run_kib=$(peak_kib "$program" <DATA.keys)
  echo "  $records records ($size bytes)"
  echo "    wc -l             ${wc_s} s"
  echo "    cat               ${cat_s} s"
  echo "    coltab, batch     ${run_s} s   ($(ratio "$run_s" "$wc_s") x wc -l; target at most 2 x)"
  if [[ "$term_s" != "-" ]]; then
    echo "    coltab, terminal  ${term_s} s   ($(ratio "$term_s" "$run_s") x batch, whole process; target at most 1.2 x)"
  fi
  echo "    peak memory       ${run_kib} KiB  (target under 8192 KiB)"
done
rm -f DATA pages
long_kib=$(peak_kib "$program" <LONG.keys)
echo "  4 lines of 8 MiB    ${long_kib} KiB peak"
# What the terminal adds whatever the file: drawing the same pages of an
# empty file's table.
empty_s=$(best_time run_file EMPTY)
empty_term_s=$(terminal_time EMPTY)
if [[ "$empty_term_s" != "-" ]]; then
  echo "  an empty file       ${empty_s} s batch, ${empty_term_s} s terminal (the terminal's fixed cost)"
fi
