#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
# The tests build the Debian packages (debhelper, lintian) for this machine
# and for the other architecture (amd64 and arm64: the cross compiler and
# that architecture's libraries from Debian's multiarch packages), and run
# the other architecture's program under qemu-user.
# With "build": only what building the programs needs (dev/local.sh).
# With "fuzz": also clang and its runtime for the libFuzzer targets.
set -e
need=""
native=$(dpkg --print-architecture)
cross=arm64
[ "$native" = arm64 ] && cross=amd64
packages="cmake g++ make pkg-config libncurses-dev libtelnet-dev zlib1g-dev"
if [ "${1:-}" != build ]; then
  packages="$packages libgtest-dev libvterm-dev telnet strace
    debhelper lintian qemu-user crossbuild-essential-$cross
    libncurses-dev:$cross libtelnet-dev:$cross zlib1g-dev:$cross pkgconf:$cross"
fi
[ "${1:-}" = fuzz ] && packages="$packages clang libclang-rt-14-dev"
for pkg in $packages; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need="$need $pkg"
done
[ -z "$need" ] && exit 0
echo "Installing:$need"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
case $need in
  *:$cross*) dpkg --print-foreign-architectures | grep -qx "$cross" || $SUDO dpkg --add-architecture "$cross" ;;
esac
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
