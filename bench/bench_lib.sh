# Helpers of the whole-run benchmarks, sourced by them: a questionnaire file
# of generated records, timings taken in interleaved rounds and told as
# medians, and peak memory. Each script sets $dir (its scratch folder),
# $build (the build folder as an absolute path: its make_records writes the
# records) and $rounds before using them.
#
# A machine shared with other work runs at a speed that drifts from one
# second to the next, so the commands compared are timed in rounds, each
# round running every command once (in an order that turns from round to
# round), and a ratio is the median of the ratios within the rounds: two
# runs of the same round saw about the same machine. The best of a few runs
# would tell the luckiest run, not the usual one.

# Writes $3, a questionnaire file of $2 records of 120 positions, every
# position drawn on its own from the digits and a blank (random with seed
# $1): no two blocks of records alike, so that no tally gains from a
# processor that has learnt the file.
make_records() {
  "$build/make_records" "$1" "$2" "$3"
}

# Writes $1, four lines of 8 MiB each.
make_long_lines() {
  head -c $((8 * 1024 * 1024)) /dev/zero | tr '\0' '5' >"$dir/line"
  for i in 1 2 3 4; do cat "$dir/line"; printf '\r\n'; done >"$1"
  rm -f "$dir/line"
}

# Runs the command a timed function stands for (a program and its
# arguments) under run_timed, which takes its wall and processor times
# around that process alone, to the microsecond; a shell function (the
# in-process driver's) is run as it is, and timed by time_once itself.
timed() {
  if [[ -x "$build/run_timed" && "$(type -t "$1")" == file ]]; then
    "$build/run_timed" "$dir/timed.once" "$@"
  else
    "$@"
  fi
}

# The wall time of one run of a command in microseconds, then its
# processor time (user and system) in microseconds, its output discarded:
# run_timed's, when the command ran its program through `timed`. Else the
# wall clock is the shell's own, so that no process started around the
# command (such as date) adds its time to every figure and draws every ratio
# towards 1, and the processor time the shell's, in whole milliseconds.
# Processor time leaves out the waits of a machine with more work than
# processors.
time_once() {
  local t0 t1 TIMEFORMAT='%3U %3S'
  rm -f "$dir/timed.once"
  t0=${EPOCHREALTIME//[!0-9]/}
  { time "$@" >/dev/null 2>&1; } 2>"$dir/processor.once"
  t1=${EPOCHREALTIME//[!0-9]/}
  if [[ -s "$dir/timed.once" ]]; then
    cat "$dir/timed.once"
  else
    echo "$((t1 - t0)) $(awk '{ printf "%d", ($1 + $2) * 1000000 }' "$dir/processor.once")"
  fi
}

# Best wall time of $runs runs of a command (seconds), its output discarded.
best_time() {
  local best=""
  for ((r = 0; r < runs; r++)); do
    local t
    t=$(time_once "$@" | cut -d' ' -f1)
    if [[ -z "$best" || $t -lt $best ]]; then best=$t; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.4f", us / 1e6 }'
}

# Times the commands named in $rounds interleaved rounds: each name is a
# shell function (or command) run without arguments. The times of name go
# to $dir/times.name, one line per round (as time_once gives them), for
# median, median_ratio and processor_ratio.
time_rounds() {
  local names=("$@") n=$#
  local name
  for name in "${names[@]}"; do : >"$dir/times.$name"; done
  for ((r = 0; r < rounds; r++)); do
    for ((i = 0; i < n; i++)); do
      name="${names[$(((i + r) % n))]}"
      time_once "$name" >>"$dir/times.$name"
    done
  done
}

# The median of the numbers of standard input, one a line.
median_of() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1
    printf "%.17g", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median wall time of a command timed by time_rounds, in seconds.
median() {
  awk '{ print $1 / 1e6 }' "$dir/times.$1" | median_of | awk '{ printf "%.4f", $1 }'
}

# The median, over the rounds of time_rounds, of the wall time of $1 over
# that of $2 in the same round.
median_ratio() {
  paste -d' ' "$dir/times.$1" "$dir/times.$2" | awk '{ print $1 / $3 }' | median_of |
    awk '{ printf "%.2f", $1 }'
}

# The same for their processor times.
processor_ratio() {
  paste -d' ' "$dir/times.$1" "$dir/times.$2" | awk '$4 > 0 { print $2 / $4 }' | median_of |
    awk '{ printf "%.2f", $1 }'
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

# How busy the machine was: its load over the last minute, beside its
# processors.
machine_load() {
  echo "load average $(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo ?) on $(nproc) processors"
}

# The korvale of the baseline build ($BENCH_BASELINE), printed when one is
# given and it answers in batch mode with the menu entry $4; nothing else.
# $1 the bench's name, $2 the program the bench runs, $3 this build's
# korvale (a baseline is only measured beside korvale itself).
baseline_korvale() {
  local bench="$1" runs="$2" korvale="$3" entry="$4"
  [[ -n "${BENCH_BASELINE:-}" ]] || return 0
  local candidate
  candidate="$(realpath "$BENCH_BASELINE")/korvale"
  if [[ "$runs" != "$korvale" ]] || ! printf '0\n' | "$candidate" 2>/dev/null | grep -q "$entry"; then
    echo "$bench: the baseline $candidate does not run in batch mode: left out" >&2
    return 0
  fi
  echo "$candidate"
}
