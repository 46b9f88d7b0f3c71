#!/usr/bin/env bash
# The batch run against `unzip -p`, in interleaved rounds. The batch: 200 ZIP
# packets of 1 GiB of messages in all (the generator's messages, each packet
# zipped at level 6, 176 of 5 MiB and 24 of 6 MiB), and one packet of 200 MiB.
# In each round:
#   for each packet: unzip -p PACKET messages.dat > /dev/null      (the baseline)
#   taskset -c CPU quiplets --batch DIR --report R.TXT /o /u       (one core)
#   quiplets --batch DIR --report R.TXT /o /u                      (all cores)
#   quiplets --batch DIR --report W.TXT /o                         (the whole run)
#   unzip -p BIG.QWK messages.dat > /dev/null
#   quiplets --batch BIG.QWK --report B.TXT /o /u                  (and on one core)
# Prints the medians, the ratios to the baseline, the peak resident memory
# and its bounds (32 MiB + 8 MiB per thread for /u; the stored texts, 16
# bytes per text and 16 MiB for the whole run).
#
# Environment (all optional):
#   QUIPLETS_BENCH_DIR     where the packets are made once (default /tmp/quiplets-bench)
#   QUIPLETS_BENCH_RUNS    rounds (default 5)
#   QUIPLETS_BENCH_ONE_CORE   CPU of the one-core runs (default 0)
#   QUIPLETS_BENCH_BUILD   build directory (default build-bench in the source tree)
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
data_dir=${QUIPLETS_BENCH_DIR:-/tmp/quiplets-bench}
runs=${QUIPLETS_BENCH_RUNS:-5}
one_core=${QUIPLETS_BENCH_ONE_CORE:-0}
build_dir=${QUIPLETS_BENCH_BUILD:-$source_dir/build-bench}

fail() { echo "batch.sh: $*" >&2; exit 1; }
[[ -x /usr/bin/time ]] || fail "/usr/bin/time is needed (Debian package time)"
command -v zip >/dev/null || fail "zip is needed"
command -v unzip >/dev/null || fail "unzip is needed"
mkdir -p "$data_dir"
data_dir=$(cd "$data_dir" && pwd)

if [[ ! -f $build_dir/CMakeCache.txt ]] || ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build_dir/CMakeCache.txt"; then
  cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUIPLETS_BENCH=ON -DQUIPLETS_TESTS=OFF >/dev/null
fi
cmake --build "$build_dir" -j8 --target quiplets make_messages >/dev/null
generator=$build_dir/bench/make_messages

# The packets, made once per generator source.
batch_dir=$data_dir/batch
stamp="batch 200 generator=$(cat "$source_dir"/bench/{make_messages.cc,random.h} | sha1sum | cut -c1-40)"
if [[ ! -f $batch_dir/stamp || $(cat "$batch_dir/stamp") != "$stamp" ]]; then
  echo "making the batch's packets in $batch_dir ..."
  rm -rf "$batch_dir"
  mkdir -p "$batch_dir/packets" "$batch_dir/work" "$batch_dir/big"
  for ((i = 0; i < 200; i++)); do
    size=5
    ((i % 25 < 3)) && size=6
    rm -rf "$batch_dir/work"/*
    "$generator" $((i + 1)) "$size" "$batch_dir/work" >/dev/null
    (cd "$batch_dir/work" && zip -q -6 -X "$(printf '%s/packets/P%03d.QWK' "$batch_dir" "$i")" messages.dat control.dat)
  done
  rm -rf "$batch_dir/work"/*
  "$generator" 201 200 "$batch_dir/work" >/dev/null
  (cd "$batch_dir/work" && zip -q -6 -X "$batch_dir/big/BIG.QWK" messages.dat control.dat)
  rm -rf "$batch_dir/work"
  echo "$stamp" >"$batch_dir/stamp"
fi

mkdir -p "$data_dir/bin" "$batch_dir/out"
cp "$build_dir/quiplets" "$data_dir/bin/quiplets"
rm -f "$data_dir/bin/quiplets.cfg" "$data_dir/bin/quiplets.sav"
program=$data_dir/bin/quiplets

now_ns() { date +%s%N; }
# Times a command under /usr/bin/time -v in the output directory: the wall
# time to FILE, the peak resident memory to FILE.rss.
time_one() {
  local times=$1
  shift
  local start end status=0
  start=$(now_ns)
  (cd "$batch_dir/out" && /usr/bin/time -v -o last.time "$@" </dev/null >/dev/null 2>last.err) || status=$?
  end=$(now_ns)
  if [[ $status -ne 0 ]]; then
    echo "batch.sh: '$*' ended with status $status:" >&2
    cat -v "$batch_dir/out/last.err" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }' >>"$times"
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$batch_dir/out/last.time" >>"$times.rss"
}
unzip_each() {
  local packet
  for packet in "$batch_dir"/packets/*.QWK; do unzip -p "$packet" messages.dat; done
}
export -f unzip_each
export batch_dir

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g "$1" | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
memory_bound() {
  awk '/^\t/ { n++; bytes += length($0) - 2 } END { printf "%.0f\n", (bytes + 16 * n) / 1024 + 16 * 1024 }' "$1"
}

work=$(mktemp -d "$data_dir/batch-times.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Warm the page cache.
cat "$batch_dir"/packets/*.QWK "$batch_dir"/big/BIG.QWK >/dev/null
for ((r = 0; r < runs; r++)); do
  time_one "$work/unzip" bash -c 'unzip_each >/dev/null'
  time_one "$work/one" taskset -c "$one_core" "$program" --batch "$batch_dir/packets" --report R.TXT /o /u
  time_one "$work/all" "$program" --batch "$batch_dir/packets" --report R.TXT /o /u
  time_one "$work/whole" "$program" --batch "$batch_dir/packets" --report W.TXT /o
  time_one "$work/bigunzip" bash -c 'unzip -p "$batch_dir/big/BIG.QWK" messages.dat >/dev/null'
  time_one "$work/big" "$program" --batch "$batch_dir/big/BIG.QWK" --report B.TXT /o /u
  time_one "$work/bigone" taskset -c "$one_core" "$program" --batch "$batch_dir/big/BIG.QWK" --report B.TXT /o /u
done

cores=$(nproc)
echo "quiplets batch bench: $cores cores; $runs interleaved rounds, medians of wall time"
printf "%-34s %8s %7s %9s %9s\n" "run" "time, s" "x unzip" "peak MiB" "bound"
u=$(median "$work/unzip")
b=$(median "$work/bigunzip")
row() { printf "%-34s %8.3f %7s %9s %9s\n" "$1" "$2" "$3" "$4" "$5"; }
row "unzip -p of each packet" "$u" "1.00" "$(mib "$(maximum "$work/unzip.rss")")" "-"
row "--batch /u, one core" "$(median "$work/one")" "$(ratio "$(median "$work/one")" "$u")" \
  "$(mib "$(maximum "$work/one.rss")")" "$((32 + 8 * 2))"
row "--batch /u, all cores" "$(median "$work/all")" "$(ratio "$(median "$work/all")" "$u")" \
  "$(mib "$(maximum "$work/all.rss")")" "$((32 + 8 * (cores + 1)))"
row "--batch, the whole run" "$(median "$work/whole")" "$(ratio "$(median "$work/whole")" "$u")" \
  "$(mib "$(maximum "$work/whole.rss")")" "$(mib "$(memory_bound "$batch_dir/out/W.TXT")")"
row "unzip -p of the 200 MiB packet" "$b" "1.00" "$(mib "$(maximum "$work/bigunzip.rss")")" "-"
row "--batch /u of it, all cores" "$(median "$work/big")" "$(ratio "$(median "$work/big")" "$b")" \
  "$(mib "$(maximum "$work/big.rss")")" "$((32 + 8 * (cores + 1)))"
row "--batch /u of it, one core" "$(median "$work/bigone")" "$(ratio "$(median "$work/bigone")" "$b")" \
  "$(mib "$(maximum "$work/bigone.rss")")" "$((32 + 8 * 2))"
echo "packets: $(ls "$batch_dir/packets" | wc -l), $(du -b --apparent-size -c "$batch_dir"/packets/*.QWK | tail -n 1 | cut -f1) bytes zipped"
