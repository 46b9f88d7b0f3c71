#!/usr/bin/env bash
# Times the program against `cat` of the same warm file, in interleaved rounds:
# in each round every file is read by
#   cat FILE > /dev/null
#   quiplets MESSAGES.DAT REPORT.TXT /o /u              (scan, counts and reports; no quiplet store)
#   quiplets MESSAGES.DAT REPORT.TXT /o /u --blocks     (the same, the file walked by its block counts)
#   quiplets MESSAGES.DAT REPORT.TXT /o /u --programs   (the walk with the program census)
#   quiplets MESSAGES.DAT REPORT.TXT /o                 (the whole run)
# and the hub's file and its twin also by
#   quiplets MESSAGES.DAT ALONE.TXT /o /b /x --blocks   (the walk alone: the charts' totals only)
# one after the other, so that cat is measured under the same load as the
# program. The files: generated message files of several sizes, the same
# messages as a hub's file of 65,536 conferences, and the hostile shapes
# (hash collisions, '*' floods, flag floods, one sort bucket, the walk
# amplification file, guesses of the walk that all fail). Prints the medians, the ratios to cat, the
# peak resident memory and the memory bound of the whole run; then the same
# on two cores and on one, in rounds that take turns between the two, and
# the times on two cores over those on one.
#
# Environment (all optional):
#   QUIPLETS_BENCH_DIR     where the files are generated once (default /tmp/quiplets-bench)
#   QUIPLETS_BENCH_RUNS    rounds (default 5)
#   QUIPLETS_BENCH_SIZES   generated file sizes in MiB (default "100 1024 4096")
#   QUIPLETS_BENCH_HUB_MIB size of the hub's file of 65,536 conferences in MiB (default 4096; empty: none)
#   QUIPLETS_BENCH_SHAPES  hostile shapes (default "collisions stars flags onebucket amplify misses")
#   QUIPLETS_BENCH_SHAPE_MIB  size of the shapes but collisions (default 256; collisions 25)
#   QUIPLETS_BENCH_TWO_CORES  CPUs of the two-core rounds (default "0,1"; empty: none)
#   QUIPLETS_BENCH_ONE_CORE   CPU of the one-core rounds (default "0"; empty: none)
#   QUIPLETS_BENCH_SEED    generator seed (default 1)
#   QUIPLETS_BENCH_BUILD   build directory (default build-bench in the source tree)
#   QUIPLETS_BENCH_PROGRAM the quiplets binary to time (default: the build's)
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
data_dir=${QUIPLETS_BENCH_DIR:-/tmp/quiplets-bench}
runs=${QUIPLETS_BENCH_RUNS:-5}
sizes=${QUIPLETS_BENCH_SIZES:-"100 1024 4096"}
hub_mib=${QUIPLETS_BENCH_HUB_MIB-4096}
shapes=${QUIPLETS_BENCH_SHAPES-"collisions stars flags onebucket amplify misses"}
shape_mib=${QUIPLETS_BENCH_SHAPE_MIB:-256}
two_cores=${QUIPLETS_BENCH_TWO_CORES-0,1}
one_core=${QUIPLETS_BENCH_ONE_CORE-0}
seed=${QUIPLETS_BENCH_SEED:-1}
build_dir=${QUIPLETS_BENCH_BUILD:-$source_dir/build-bench}
program_source=${QUIPLETS_BENCH_PROGRAM:-$build_dir/quiplets}

fail() { echo "run.sh: $*" >&2; exit 1; }
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is needed (Debian package time)"
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "QUIPLETS_BENCH_RUNS must be a positive number"
mkdir -p "$data_dir"
data_dir=$(cd "$data_dir" && pwd)

# Build the program and the generators (Release); a no-op when up to date.
build() {
  local cache=$build_dir/CMakeCache.txt
  if [[ ! -f $cache ]] || ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$cache" ||
     ! grep -q '^QUIPLETS_BENCH:BOOL=ON$' "$cache"; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUIPLETS_BENCH=ON \
      -DQUIPLETS_TESTS=OFF >/dev/null
  fi
  cmake --build "$build_dir" -j8 --target quiplets make_messages make_shapes >/dev/null
}

# Generate a file once per generator source and arguments; a stamp file says
# what the directory holds.
generate() {
  local name=$1 dir=$data_dir/$1
  shift
  local stamp
  stamp="$* generator=$(cat "$source_dir"/bench/{make_messages.cc,make_shapes.cc,random.h} | sha1sum | cut -c1-40)"
  if [[ -f $dir/stamp && $(cat "$dir/stamp") == "$stamp" && -f $dir/messages.dat ]]; then
    return
  fi
  echo "generating $name into $dir ..."
  rm -rf "$dir"
  mkdir -p "$dir"
  "$@" "$dir" >"$dir/summary.txt"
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
# standard output to /dev/null; appends the wall time in seconds to TIMES and
# the peak resident memory in KiB to TIMES.rss. A command that fails ends the
# bench with its standard error shown.
time_one() {
  local times=$1
  shift
  local start end status=0
  start=$(now_ns)
  /usr/bin/time -v -o last.time "$@" </dev/null >/dev/null 2>last.err || status=$?
  end=$(now_ns)
  if [[ $status -ne 0 ]]; then
    echo "run.sh: '$*' in $PWD ended with status $status; its standard error:" >&2
    cat -v last.err >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }' >>"$times"
  awk -F': ' '/Maximum resident set size/ { print $2 }' last.time >>"$times.rss"
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g "$1" | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# The whole run's memory bound: the stored texts, 16 bytes per distinct text
# and 16 MiB, in KiB, from the listing in the report (a tab, the text, CR LF).
memory_bound() {
  awk '/^\t/ { n++; bytes += length($0) - 2 } END { printf "%.0f\n", (bytes + 16 * n) / 1024 + 16 * 1024 }' "$1"
}

# One round: every file, each read by cat, then the two runs of the program,
# all pinned to CPUS when given.
round() {
  local work=$1 cpus=$2 name
  local pin=()
  [[ -n $cpus ]] && pin=(taskset -c "$cpus")
  for name in "${files[@]}"; do
    cd "$data_dir/$name"
    time_one "$work/$name.cat" "${pin[@]}" cat messages.dat
    time_one "$work/$name.u" "${pin[@]}" "$program" MESSAGES.DAT REPORT.TXT /o /u
    time_one "$work/$name.walk" "${pin[@]}" "$program" MESSAGES.DAT WALK.TXT /o /u --blocks
    time_one "$work/$name.programs" "${pin[@]}" "$program" MESSAGES.DAT PROGRAMS.TXT /o /u --programs
    time_one "$work/$name.whole" "${pin[@]}" "$program" MESSAGES.DAT REPORT.TXT /o
    # The hub's file and its twin of a few dozen conferences: the walk alone
    # too (the charts' totals only), whose time is not that of the reports
    # of 63,504 conferences.
    if [[ -n $hub_mib && ( $name == "hub${hub_mib}MiB" || $name == "${hub_mib}MiB" ) ]]; then
      time_one "$work/$name.alone" "${pin[@]}" "$program" MESSAGES.DAT ALONE.TXT /o /b /x --blocks
    fi
    cd - >/dev/null
  done
}

# The table of one set of rounds.
report() {
  local work=$1 label=$2 name
  echo "$label"
  echo "                      ----------------- wall time, s (ratio) -----------------------   ----- peak resident memory, MiB -----"
  printf "%-12s %7s  %7s %5s  %7s %5s %5s  %7s %5s  %7s %5s  %5s %5s %5s %5s %6s %6s\n" \
    "file" "cat" "/u" "x cat" "walk" "x cat" "x /u" "census" "xwalk" "whole" "x cat" \
    "cat" "/u" "walk" "cens" "whole" "bound"
  for name in "${files[@]}"; do
    local cat_s u_s walk_s programs_s whole_s
    cat_s=$(median "$work/$name.cat")
    u_s=$(median "$work/$name.u")
    walk_s=$(median "$work/$name.walk")
    programs_s=$(median "$work/$name.programs")
    whole_s=$(median "$work/$name.whole")
    printf "%-12s %7.3f  %7.3f %5s  %7.3f %5s %5s  %7.3f %5s  %7.3f %5s  %5s %5s %5s %5s %6s %6s\n" "$name" "$cat_s" \
      "$u_s" "$(ratio "$u_s" "$cat_s")" "$walk_s" "$(ratio "$walk_s" "$cat_s")" "$(ratio "$walk_s" "$u_s")" \
      "$programs_s" "$(ratio "$programs_s" "$walk_s")" "$whole_s" "$(ratio "$whole_s" "$cat_s")" \
      "$(mib "$(maximum "$work/$name.cat.rss")")" "$(mib "$(maximum "$work/$name.u.rss")")" \
      "$(mib "$(maximum "$work/$name.walk.rss")")" "$(mib "$(maximum "$work/$name.programs.rss")")" \
      "$(mib "$(maximum "$work/$name.whole.rss")")" "$(mib "$(memory_bound "$data_dir/$name/REPORT.TXT")")"
  done
  # The whole run's growth from 1 GiB to 4 GiB.
  if [[ -f $work/1024MiB.whole && -f $work/4096MiB.whole ]]; then
    echo "whole run, 4096 MiB over 1024 MiB: $(ratio "$(median "$work/4096MiB.whole")" "$(median "$work/1024MiB.whole")") x the time"
  fi
  # The walk of the hub's file over the walk of the same messages in a few dozen conferences.
  local hub=hub${hub_mib}MiB twin=${hub_mib}MiB
  if [[ -n $hub_mib && -f $work/$hub.alone && -f $work/$twin.alone ]]; then
    echo "walk alone (/b /x --blocks), $hub over $twin: $(median "$work/$hub.alone") s over" \
      "$(median "$work/$twin.alone") s, $(ratio "$(median "$work/$hub.alone")" "$(median "$work/$twin.alone")") x the time;" \
      "walk /u $(ratio "$(median "$work/$hub.walk")" "$(median "$work/$twin.walk")") x"
  fi
}

# The times of two sets of rounds, one over the other, for each run.
scaling() {
  local over=$1 under=$2 label=$3 name
  echo "$label"
  printf "%-12s %6s %6s %6s %6s %6s\n" "file" "cat" "/u" "walk" "census" "whole"
  for name in "${files[@]}"; do
    local row=() kind
    for kind in cat u walk programs whole; do
      row+=("$(ratio "$(median "$over/$name.$kind")" "$(median "$under/$name.$kind")")")
    done
    printf "%-12s %6s %6s %6s %6s %6s\n" "$name" "${row[@]}"
  done
}

# Rounds on all cores, then on two and on one, taking turns.
bench() {
  local work
  work=$(mktemp -d "$data_dir/times.XXXXXX")
  mkdir -p "$work/all" "$work/two" "$work/one"
  local name
  for name in "${files[@]}"; do
    cd "$data_dir/$name"
    cat messages.dat >/dev/null
    cat messages.dat >/dev/null  # warm
    time_one "$work/warm" "$program" MESSAGES.DAT REPORT.TXT /o /u
    time_one "$work/warm" "$program" MESSAGES.DAT WALK.TXT /o /u --blocks
    time_one "$work/warm" "$program" MESSAGES.DAT PROGRAMS.TXT /o /u --programs
    time_one "$work/warm" "$program" MESSAGES.DAT REPORT.TXT /o
    cd - >/dev/null
  done
  local i
  for ((i = 0; i < runs; i++)); do round "$work/all" ""; done
  report "$work/all" "all $(nproc) cores, $runs interleaved rounds, medians of wall time"
  if [[ -n $two_cores || -n $one_core ]]; then
    for ((i = 0; i < runs; i++)); do
      [[ -n $two_cores ]] && round "$work/two" "$two_cores"
      [[ -n $one_core ]] && round "$work/one" "$one_core"
    done
  fi
  if [[ -n $two_cores ]]; then
    echo
    report "$work/two" "two cores (taskset -c $two_cores), $runs interleaved rounds, medians of wall time"
  fi
  if [[ -n $one_core ]]; then
    echo
    report "$work/one" "one core (taskset -c $one_core), $runs interleaved rounds, medians of wall time"
  fi
  if [[ -n $two_cores && -n $one_core ]]; then
    echo
    scaling "$work/two" "$work/one" "two cores over one core, the medians of the same rounds"
    echo
    scaling "$work/all" "$work/one" "all cores over one core"
  fi
  rm -rf "$work"
}

build
files=()
for size in $sizes; do
  generate "${size}MiB" "$build_dir/bench/make_messages" "$seed" "$size"
  files+=("${size}MiB")
done
if [[ -n $hub_mib ]]; then
  generate "hub${hub_mib}MiB" "$build_dir/bench/make_messages" "$seed" "$hub_mib" 65536
  files+=("hub${hub_mib}MiB")
fi
for shape in $shapes; do
  mib_of_shape=$shape_mib
  [[ $shape == collisions ]] && mib_of_shape=25
  generate "$shape" "$build_dir/bench/make_shapes" "$shape" "$mib_of_shape"
  files+=("$shape")
done
install_program
program=$data_dir/bin/quiplets

echo "quiplets bench: $(nproc) cores; seed $seed; data in $data_dir"
bench
echo "data:"
for name in "${files[@]}"; do echo "  $name: $(head -n 1 "$data_dir/$name/summary.txt")"; done
