#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (ASan and UBSan) and runs each for a
# bounded time from its seed corpus. Fails when any harness finds a crash, a
# sanitizer report or a broken invariant; the input is kept under
# build-fuzz/artifacts/. FUZZ_TOTAL_SECONDS (default 60) is shared out among
# the harnesses.
set -euo pipefail
cd "$(dirname "$0")/../.."

total=${FUZZ_TOTAL_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUIPLETS_FUZZ=ON -DQUIPLETS_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-fuzz -j "$jobs" >/dev/null

harnesses=()
for source in tests/fuzz/*_fuzzer.cc; do
  harnesses+=("$(basename "$source" .cc)")
done
count=${#harnesses[@]}
each=$(( total / count ))
[ "$each" -lt 3 ] && each=3

work=$(mktemp -d "${TMPDIR:-/tmp}/quiplets-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts

failed=0
passed=0
for name in "${harnesses[@]}"; do
  seeds="tests/fuzz/corpus/${name%_fuzzer}"
  corpus="$work/$name"
  mkdir -p "$corpus"
  [ -d "$seeds" ] && cp "$seeds"/* "$corpus"/ 2>/dev/null || true
  log="$work/$name.log"
  if ./build-fuzz/tests/fuzz/"$name" -max_total_time="$each" -timeout=20 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$name-" "$corpus" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $name: ${runs} runs in ${each}s, no crash"
    passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED"
    tail -n 40 "$log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
