#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs each for a fixed time.
#
#   sh dev/fuzz.sh [seconds] [target ...]
#
# seconds: run time per target (default 20); targets: the names of fuzz/
# (default all). LFALL_FUZZ_JOBS targets run at a time (default the number
# of processors, at most 8). Each target starts from its seed corpus
# (fuzz/corpus/<target>) and what earlier runs kept (build-fuzz/corpus/
# <target>); a crash leaves its input in build-fuzz/artifacts/<target>/ and
# makes the script fail, except in a target whose open finding is kept in
# fuzz/findings/<target>/ (not yet fixed; see tests/RELIABILITY.md): its
# crash is reported as such and does not fail the run. The figures of each
# run are in build-fuzz/logs/<target>.log; the last lines say how many
# inputs ran.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-20}
[ $# -gt 0 ] && shift
sh dev/deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DLFALL_FUZZ=ON -DLFALL_TESTS=OFF -DLFALL_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cpus=$(nproc 2>/dev/null || echo 2)
[ "$cpus" -gt 8 ] && cpus=8
jobs=${LFALL_FUZZ_JOBS:-$cpus}
cmake --build build-fuzz -j "$cpus"

targets="$*"
if [ -z "$targets" ]; then
  targets=$(sed 's/#.*//' fuzz/CMakeLists.txt | sed -n '/^set(fuzz_targets/,/)/p' | sed 's/set(fuzz_targets//; s/)//')
fi
mkdir -p build-fuzz/logs

run_one() {
  t=$1
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t"
  if build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
       -print_final_stats=1 -close_fd_mask=2 -artifact_prefix="build-fuzz/artifacts/$t/" \
       "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"build-fuzz/logs/$t.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/logs/$t.log")
    echo "fuzz $t: ${runs:-?} inputs in ${seconds} s, no finding"
  elif [ -n "$(ls fuzz/findings/"$t" 2>/dev/null)" ]; then
    echo "fuzz $t: crashed; open finding kept in fuzz/findings/$t/, see build-fuzz/logs/$t.log"
  else
    echo "fuzz $t: FINDING, see build-fuzz/logs/$t.log and build-fuzz/artifacts/$t/"
    return 1
  fi
}

failed=0
running=0
for t in $targets; do
  ( run_one "$t" ) || echo "$t" >>build-fuzz/logs/failed.$$ &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait
if [ -s build-fuzz/logs/failed.$$ ]; then
  echo "fuzz: findings in $(tr '\n' ' ' <build-fuzz/logs/failed.$$)"
  rm -f build-fuzz/logs/failed.$$
  exit 1
fi
rm -f build-fuzz/logs/failed.$$
