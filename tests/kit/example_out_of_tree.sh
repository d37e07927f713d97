#!/bin/sh
# The door kit as a door author gets it: installed from the build tree $1
# into a scratch prefix; the example door (examples/oneliners in the source
# tree $2) configured afresh out of tree against that prefix alone, built
# with warnings as errors, and its tests (written on the kit's test kit)
# run; then the door built once more by hand from gatewright.pc's flags.
set -u
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/gatewright-kit.XXXXXX")
trap 'rm -rf "$work"' EXIT
step() {
  log=$1; shift
  "$@" >"$work/$log.log" 2>&1 || { echo "FAIL: $*"; cat "$work/$log.log"; exit 1; }
}

step install cmake --install "$build" --prefix "$work/prefix"
step configure cmake -S "$source/examples/oneliners" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS=-Werror
step build cmake --build "$work/build"
# Failures the tests provoke go to no system log.
LFALL_LOG_FILE=/dev/null step ctest sh -c "cd '$work/build' && ctest --output-on-failure --timeout 120"
grep -E "tests passed|tests failed" "$work/ctest.log"

pcdir=$(dirname "$(find "$work/prefix" -name gatewright.pc)")
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags gatewright) || { echo "FAIL: pkg-config --cflags"; exit 1; }
libs=$(PKG_CONFIG_PATH=$pcdir pkg-config --libs gatewright) || { echo "FAIL: pkg-config --libs"; exit 1; }
# shellcheck disable=SC2086
step pkgconfig c++ -Wall -Wextra -Werror $flags "$source/examples/oneliners/oneliners.cpp" -o "$work/oneliners" $libs
[ -x "$work/oneliners" ] || { echo "FAIL: no door from the pkg-config flags"; exit 1; }
echo "example door built out of tree and tested against the installed kit"
