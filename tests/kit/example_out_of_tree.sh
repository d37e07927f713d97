#!/bin/sh
# The door kit as a door author gets it, in one of two ways:
#   example_out_of_tree.sh BUILD SOURCE
#     installed from the build tree BUILD into a scratch prefix;
#   example_out_of_tree.sh --deb PACKAGE SOURCE
#     the Debian package libgatewright-dev (PACKAGE, or this machine's in
#     the directory PACKAGE) unpacked into a scratch root (dpkg-deb -x,
#     nothing installed on the machine), its usr/ the prefix.
# Then the example door (examples/oneliners in the source tree SOURCE)
# configured afresh out of tree against that prefix alone and built with
# warnings as errors, and its tests (written on the kit's test kit) run
# where the kit has its test kit (not in the package); then the door built
# once more by hand from gatewright.pc's flags.
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/gatewright-kit.XXXXXX")
trap 'rm -rf "$work"' EXIT
step() {
  log=$1; shift
  "$@" >"$work/$log.log" 2>&1 || { echo "FAIL: $*"; cat "$work/$log.log"; exit 1; }
}

if [ "$1" = --deb ]; then
  package=$2
  source=$3
  if [ -d "$package" ]; then
    package=$(ls "$package"/libgatewright-dev_*_"$(dpkg --print-architecture)".deb 2>/dev/null | tail -n 1)
    [ -n "$package" ] || { echo "FAIL: no libgatewright-dev package in $2"; exit 1; }
  fi
  step unpack dpkg-deb -x "$package" "$work/root"
  prefix=$work/root/usr
  testing=OFF
else
  build=$1
  source=$2
  step install cmake --install "$build" --prefix "$work/prefix"
  prefix=$work/prefix
  testing=ON
fi
step configure cmake -S "$source/examples/oneliners" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS=-Werror -DBUILD_TESTING=$testing
step build cmake --build "$work/build"
[ -x "$work/build/oneliners" ] || { echo "FAIL: no door from the CMake package"; exit 1; }
if [ $testing = ON ]; then
  # Failures the tests provoke go to no system log.
  LFALL_LOG_FILE=/dev/null step ctest sh -c "cd '$work/build' && ctest --output-on-failure --timeout 120"
  grep -E "tests passed|tests failed" "$work/ctest.log"
fi

pcdir=$(dirname "$(find "$prefix" -name gatewright.pc)")
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags gatewright) || { echo "FAIL: pkg-config --cflags"; exit 1; }
libs=$(PKG_CONFIG_PATH=$pcdir pkg-config --libs gatewright) || { echo "FAIL: pkg-config --libs"; exit 1; }
# shellcheck disable=SC2086
step pkgconfig c++ -Wall -Wextra -Werror $flags "$source/examples/oneliners/oneliners.cpp" -o "$work/oneliners" $libs
[ -x "$work/oneliners" ] || { echo "FAIL: no door from the pkg-config flags"; exit 1; }
echo "example door built out of tree against the kit from $prefix"
