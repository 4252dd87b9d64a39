#!/usr/bin/env bash
# Installs, with apt-get, every Debian package the builds, the tests, the
# demo and the benchmark need, and the Italian locale Wine runs in (Wine
# labels its buttons in the language of the locale); does nothing when all
# of it is there.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev googletest python3
          mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
          wine wine32:i386 fonts-wine xvfb xauth x11-utils liblnk-utils xdotool imagemagick
          clang libclang-rt-14-dev time locales strace xorriso mtools)

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A fresh Debian has the locale's sources but none compiled; localedef makes
# it without touching /etc/locale.gen (locale -a lists it as it_IT.utf8).
if ! locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8'; then
    echo "install-deps: generating the locale it_IT.UTF-8"
    $sudo localedef -i it_IT -c -f UTF-8 -A /usr/share/locale/locale.alias it_IT.UTF-8
fi
