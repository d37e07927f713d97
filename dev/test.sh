#!/bin/sh
# Builds everything and runs every test.
# LFALL_SANITIZE=1 builds into build-asan with AddressSanitizer and
# UndefinedBehaviorSanitizer instead.
set -e
cd "$(dirname "$0")/.."
sh dev/deps.sh
if [ "${LFALL_SANITIZE:-0}" = 1 ]; then
  dir=build-asan; extra="-DLFALL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"
else
  dir=build; extra="-DCMAKE_BUILD_TYPE=RelWithDebInfo"
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$dir" -DLFALL_TESTS=ON $extra >/dev/null
cmake --build "$dir" -j "$jobs"
cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs"
