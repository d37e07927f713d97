#!/bin/sh
# Installs the build tree given as $1 into a scratch prefix and checks what
# a sysop gets: the programs, the manual pages (rendered by groff with every
# warning on, which must stay silent), the guide and the sample files.
set -u
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/lfall-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail=0
problem() { echo "FAIL: $*"; fail=1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

for f in bin/lfall bin/topwipe bin/lfall-watch; do
  [ -x "$prefix/$f" ] || problem "$f is missing or not executable"
done
for f in share/man/man1/lfall.1 share/man/man1/topwipe.1 share/man/man1/lfall-watch.1 \
         share/doc/lfall/README.md share/doc/lfall/SYSOP.md \
         share/lfall/sample/lfall.cfg share/lfall/sample/DOOR.SYS \
         share/lfall/sample/topics/animals.txt share/lfall/sample/topics/food.txt \
         share/lfall/sample/topics/places.txt share/lfall/sample/topics/sayings.txt \
         share/lfall/sample/topics/things.txt \
         share/lfall/sample/systemd/lfall.socket share/lfall/sample/systemd/lfall@.service \
         share/lfall/sample/inetd.conf; do
  [ -f "$prefix/$f" ] || problem "$f is missing"
done

# The door kit: the archive, the public headers, gatewright.pc and the CMake
# package, each with the project's version.
for f in lib/libgatewright.a include/gatewright/gatewright.h include/gatewright/door.h \
         lib/pkgconfig/gatewright.pc lib/cmake/Gatewright/GatewrightConfig.cmake \
         lib/cmake/Gatewright/GatewrightConfigVersion.cmake share/doc/lfall/LIBRARY.md; do
  [ -f "$prefix/$f" ] || problem "$f is missing"
done
version=$(sed -n 's/^project(lfall VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
pcversion=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --modversion gatewright 2>&1)
[ "$pcversion" = "$version" ] || problem "gatewright.pc says version '$pcversion', the project $version"
grep -q "PACKAGE_VERSION \"$version\"" "$prefix/lib/cmake/Gatewright/GatewrightConfigVersion.cmake" ||
  problem "the CMake package does not carry version $version"

for page in "$prefix"/share/man/man1/*.1; do
  out=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$out" ] || problem "groff warns on $(basename "$page"): $out"
  text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
  echo "$text" | grep -q "SYNOPSIS" || problem "$(basename "$page") renders without a SYNOPSIS"
done

# The installed topwipe answers --help without touching anything.
dir=$(mktemp -d "${TMPDIR:-/tmp}/lfall-topwipe.XXXXXX")
( cd "$dir" && "$prefix/bin/topwipe" --help </dev/null >usage.txt 2>&1 ) || problem "topwipe --help did not exit 0"
grep -q "usage: topwipe" "$dir/usage.txt" || problem "topwipe --help printed no usage"
[ ! -e "$dir/LFALL.SCR" ] || problem "topwipe --help created LFALL.SCR"
rm -rf "$dir"

[ "$fail" = 0 ] && echo "install tree complete, manual pages render cleanly"
exit "$fail"
