#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
set -e
need=""
for pkg in cmake g++ make pkg-config libncurses-dev libgtest-dev libvterm-dev libtelnet-dev faketime telnet strace; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need="$need $pkg"
done
[ -z "$need" ] && exit 0
echo "Installing:$need"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
