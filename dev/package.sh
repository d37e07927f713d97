#!/bin/sh
# Builds the Debian packages of the door with Debian's own tools
# (dpkg-buildpackage, debhelper) and checks them with lintian: lfall (the
# programs) and libgatewright-dev (the door kit for door authors).
#
#   sh dev/package.sh [-o DIR] [ARCH ...]
#
# ARCH: Debian architectures (default: amd64 arm64). One that is not this
# machine's is cross-built (g++-aarch64-linux-gnu and the arm64 libraries
# from Debian's multiarch packages, which dev/deps.sh installs). The
# packages land in DIR (default build-deb/): lfall_<version>_<arch>.deb,
# its debug symbols, lfall-dbgsym_<version>_<arch>.deb, and
# libgatewright-dev_<version>_<arch>.deb. Each architecture
# is built in a copy of the source tree under DIR/<arch>/, so the tree
# itself is left as it was.
set -e
cd "$(dirname "$0")/.."
out=build-deb
if [ "${1:-}" = -o ]; then
  out=$2
  shift 2
fi
archs=${*:-amd64 arm64}
sh dev/deps.sh
native=$(dpkg --print-architecture)
version=$(dpkg-parsechangelog -S Version)
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$out"
out=$(cd "$out" && pwd)

for arch in $archs; do
  work=$out/$arch
  rm -rf "$work"
  mkdir -p "$work/lfall-$version"
  # The source tree without build directories or version control.
  tar -c --exclude-vcs --exclude='./build*' --exclude='./obj-*' . | tar -x -C "$work/lfall-$version"
  cross=""
  [ "$arch" != "$native" ] && cross="--host-arch=$arch --build-profiles=cross,nocheck"
  echo "== lfall $version for $arch${cross:+ (cross-built)}"
  # shellcheck disable=SC2086
  ( cd "$work/lfall-$version" &&
    DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc $cross >"$work/build.log" 2>&1 ) ||
    { tail -n 40 "$work/build.log"; echo "package build for $arch failed; the whole log: $work/build.log"; exit 1; }
  rm -f "$out"/lfall_"$version"_"$arch".deb "$out"/lfall-dbgsym_"$version"_"$arch".*deb \
    "$out"/libgatewright-dev_"$version"_"$arch".deb
  mv "$work"/lfall_"$version"_"$arch".deb "$work"/libgatewright-dev_"$version"_"$arch".deb "$out"/
  mv "$work"/lfall-dbgsym_"$version"_"$arch".*deb "$out"/ 2>/dev/null || true
  # lintian: no error and no warning on either package.
  for package in lfall libgatewright-dev; do
    lintian --fail-on error,warning "$out"/"$package"_"$version"_"$arch".deb
    echo "$out/${package}_${version}_$arch.deb"
  done
done
