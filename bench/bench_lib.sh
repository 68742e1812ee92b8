# Helpers of the whole-run benchmarks, sourced by them: a questionnaire file
# of generated records, best-of-N wall times and peak memory. Each script
# sets $dir (its scratch folder) and $runs before using them.

# Writes $3, a questionnaire file of $2 records of 120 positions: 1000
# different records of digits and some blanks (random with seed $1),
# repeated.
make_records() {
  local seed="$1" records="$2" file="$3"
  awk -v seed="$seed" 'BEGIN { srand(seed); for (i = 0; i < 1000; i++) { s = "";
         for (p = 0; p < 120; p++) { r = int(rand() * 12); s = s (r < 10 ? r : " ") }
         printf "%s\r\n", s } }' >"$dir/block"
  : >"$file"
  for ((i = 0; i < records / 1000; i++)); do cat "$dir/block"; done >>"$file"
  rm -f "$dir/block"
}

# Writes $1, four lines of 8 MiB each.
make_long_lines() {
  head -c $((8 * 1024 * 1024)) /dev/zero | tr '\0' '5' >"$dir/line"
  for i in 1 2 3 4; do cat "$dir/line"; printf '\r\n'; done >"$1"
  rm -f "$dir/line"
}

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
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
