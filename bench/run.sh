#!/bin/sh
# Builds lfall and the benchmarks (build-bench/) and runs every
# benchmark that drives the built program against its baseline, then
# prints the machine and one table of the figures.
#   sh bench/run.sh            all of them (a few minutes)
#   sh bench/run.sh exec echo  only those named (exec syscalls paint echo idle door_server)
set -e
cd "$(dirname "$0")/.."
sh dev/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
# The build the tests run and the packages ship (RelWithDebInfo, the
# project's default), without the tests.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLFALL_TESTS=OFF >/dev/null
cmake --build build-bench -j "$jobs" >/dev/null
names=${*:-exec syscalls paint echo idle door_server}
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for name in $names; do
  echo "== bench_$name"
  ./build-bench/bench/bench_"$name" | tee -a "$rows" | grep -v '^ROW'
done
echo
echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
  "load average $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after; $(uname -sr)"
echo
echo "| figure | one-write program | lfall as shipped | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
grep '^ROW' "$rows" | cut -f2- | sed 's/\t/ | /g; s/^/| /; s/$/ |/'
