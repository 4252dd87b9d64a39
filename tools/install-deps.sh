#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the builds, the tests, the
# demo and the benchmark need; does nothing when they are all there.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev googletest python3
          mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
          wine wine32:i386 fonts-wine xvfb xauth x11-utils liblnk-utils xdotool imagemagick
          clang libclang-rt-14-dev time strace)

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "install-deps: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
