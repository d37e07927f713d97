#!/bin/sh
# Builds the door and starts it in local mode on the bundled sample
# configuration and puzzle files (run in a scratch copy under build-local/).
set -e
cd "$(dirname "$0")/.."
sh dev/deps.sh build
cmake -S . -B build-local -DLFALL_TESTS=OFF -DLFALL_BENCH=OFF >/dev/null
cmake --build build-local -j "$(nproc 2>/dev/null || echo 2)" --target lfall topwipe
rm -rf build-local/sample-run && cp -r sample build-local/sample-run
cd build-local/sample-run
exec ../game/lfall lfall.cfg LOCAL
