#!/usr/bin/env bash
# Times the program against `cat` on the same warm message files, in one run:
#   cat FILE > /dev/null
#   quiplets MESSAGES.DAT REPORT.TXT /o /u   (scan, counts and reports; no quiplet store)
#   quiplets MESSAGES.DAT REPORT.TXT /o      (the whole run)
#   quiplets MESSAGES.DAT REPORT.TXT /o /u --blocks   (the /u run, walked by block counts)
# for a 100 MiB and a 1 GiB file, several runs each, and prints the medians,
# the ratios to cat and the peak resident memory.
#
# Environment (all optional):
#   QUIPLETS_BENCH_DIR    where the files are generated once (default /tmp/quiplets-bench)
#   QUIPLETS_BENCH_RUNS   timed runs of each command (default 5)
#   QUIPLETS_BENCH_SIZES  file sizes in MiB (default "100 1024")
#   QUIPLETS_BENCH_SEED   generator seed (default 1)
#   QUIPLETS_BENCH_BUILD  build directory (default build-bench in the source tree)
#   QUIPLETS_BENCH_PROGRAM  the quiplets binary to time (default: the one of the
#                         build directory), e.g. to compare two builds
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
data_dir=${QUIPLETS_BENCH_DIR:-/tmp/quiplets-bench}
runs=${QUIPLETS_BENCH_RUNS:-5}
sizes=${QUIPLETS_BENCH_SIZES:-"100 1024"}
seed=${QUIPLETS_BENCH_SEED:-1}
build_dir=${QUIPLETS_BENCH_BUILD:-$source_dir/build-bench}
program_source=${QUIPLETS_BENCH_PROGRAM:-$build_dir/quiplets}

fail() { echo "run.sh: $*" >&2; exit 1; }
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is needed (Debian package time)"
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "QUIPLETS_BENCH_RUNS must be a positive number"
mkdir -p "$data_dir"
data_dir=$(cd "$data_dir" && pwd)

# Build the program and the generator (Release); a no-op when up to date.
build() {
  local cache=$build_dir/CMakeCache.txt
  if [[ ! -f $cache ]]; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
      -DQUIPLETS_BENCH=ON -DQUIPLETS_TESTS=OFF >/dev/null
  elif ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$cache" || ! grep -q '^QUIPLETS_BENCH:BOOL=ON$' "$cache"; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUIPLETS_BENCH=ON >/dev/null
  fi
  cmake --build "$build_dir" -j8 --target quiplets make_messages >/dev/null
}

# Generate DIR/SIZE/messages.dat and control.dat once per seed, size and
# generator source; a stamp file says what the directory holds.
generate() {
  local size=$1 dir=$data_dir/$1
  local stamp
  stamp="seed=$seed size=$size generator=$(sha1sum "$source_dir/bench/make_messages.cc" | cut -c1-40)"
  if [[ -f $dir/stamp && $(cat "$dir/stamp") == "$stamp" && -f $dir/messages.dat ]]; then
    return
  fi
  echo "generating $size MiB into $dir ..."
  rm -rf "$dir"
  mkdir -p "$dir"
  "$build_dir/bench/make_messages" "$seed" "$size" "$dir" >"$dir/summary.txt"
  echo "$stamp" >"$dir/stamp"
}

# The program runs from its own directory beside the data, so no quiplets.cfg
# or quiplets.sav of the build tree changes what it does.
install_program() {
  mkdir -p "$data_dir/bin"
  [[ -x $program_source ]] || fail "no program at $program_source"
  cp "$program_source" "$data_dir/bin/quiplets"
  rm -f "$data_dir/bin/quiplets.cfg" "$data_dir/bin/quiplets.sav"
}

now_ns() { date +%s%N; }

# Runs one command in the current directory under /usr/bin/time -v, its
# standard output to /dev/null; appends the wall time in seconds to TIMES_FILE
# and the peak resident memory in KiB to RSS_FILE. A command that fails ends
# the bench with its standard error shown.
time_one() {
  local times_file=$1 rss_file=$2
  shift 2
  local start end status=0
  start=$(now_ns)
  /usr/bin/time -v -o last.time "$@" </dev/null >/dev/null 2>last.err || status=$?
  end=$(now_ns)
  if [[ $status -ne 0 ]]; then
    echo "run.sh: '$*' in $PWD ended with status $status; its standard error:" >&2
    cat -v last.err >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }' >>"$times_file"
  awk -F': ' '/Maximum resident set size/ { print $2 }' last.time >>"$rss_file"
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g "$1" | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# Times the three commands round-robin on one file and prints its line.
bench_size() {
  local size=$1
  local work program=$data_dir/bin/quiplets
  work=$(mktemp -d "$data_dir/times.XXXXXX")
  cd "$data_dir/$size"
  # Warm the page cache, and the program once each way (untimed).
  cat messages.dat >/dev/null
  cat messages.dat >/dev/null
  time_one "$work/warm" "$work/warm.rss" "$program" MESSAGES.DAT REPORT.TXT /o /u
  time_one "$work/warm" "$work/warm.rss" "$program" MESSAGES.DAT REPORT.TXT /o
  time_one "$work/warm" "$work/warm.rss" "$program" MESSAGES.DAT REPORT.TXT /o /u --blocks
  local i
  for ((i = 0; i < runs; i++)); do
    time_one "$work/cat" "$work/cat.rss" cat messages.dat
    time_one "$work/usage" "$work/usage.rss" "$program" MESSAGES.DAT REPORT.TXT /o /u
    time_one "$work/whole" "$work/whole.rss" "$program" MESSAGES.DAT REPORT.TXT /o
    time_one "$work/walk" "$work/walk.rss" "$program" MESSAGES.DAT REPORT.TXT /o /u --blocks
  done
  cd - >/dev/null
  local cat_s usage_s whole_s walk_s
  cat_s=$(median "$work/cat")
  usage_s=$(median "$work/usage")
  whole_s=$(median "$work/whole")
  walk_s=$(median "$work/walk")
  printf "%7s MiB %5d  %8.3f  %8.3f %6s  %8.3f %6s  %8.3f %6s  %9s %9s %9s %9s\n" \
    "$size" "$runs" "$cat_s" "$usage_s" "$(ratio "$usage_s" "$cat_s")" \
    "$whole_s" "$(ratio "$whole_s" "$cat_s")" "$walk_s" "$(ratio "$walk_s" "$cat_s")" \
    "$(mib "$(maximum "$work/cat.rss")")" "$(mib "$(maximum "$work/usage.rss")")" \
    "$(mib "$(maximum "$work/whole.rss")")" "$(mib "$(maximum "$work/walk.rss")")"
  rm -rf "$work"
}

build
for size in $sizes; do generate "$size"; done
install_program

echo "quiplets bench: $(nproc) cores, $runs runs each, medians of wall time; seed $seed; data in $data_dir"
echo "                         ------------ wall time, s (ratio to cat) ------------   ------ peak resident memory, MiB ------"
printf "%11s %5s  %8s  %8s %6s  %8s %6s  %8s %6s  %9s %9s %9s %9s\n" \
  "file" "runs" "cat" "/u" "x cat" "whole" "x cat" "walk /u" "x cat" "cat" "/u" "whole" "walk /u"
for size in $sizes; do bench_size "$size"; done
echo "data (make_messages $seed SIZE):"
for size in $sizes; do echo "  $(head -n 1 "$data_dir/$size/summary.txt")"; done
