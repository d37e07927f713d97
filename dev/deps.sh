#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
# With "fuzz": also clang and its runtime for the libFuzzer targets.
set -e
need=""
packages="cmake g++ make pkg-config libncurses-dev libgtest-dev libvterm-dev libtelnet-dev faketime telnet strace"
[ "${1:-}" = fuzz ] && packages="$packages clang libclang-rt-14-dev"
for pkg in $packages; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need="$need $pkg"
done
[ -z "$need" ] && exit 0
echo "Installing:$need"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
