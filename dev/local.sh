#!/bin/sh
# Builds the door and starts it in local mode on the bundled sample
# configuration and puzzle files (run in a scratch copy under build/).
set -e
cd "$(dirname "$0")/.."
sh dev/deps.sh
cmake -S . -B build -DLFALL_TESTS=OFF -DLFALL_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target lfall topwipe
rm -rf build/sample-run && cp -r sample build/sample-run
cd build/sample-run
exec ../game/lfall lfall.cfg LOCAL
