#!/bin/sh
# Creates or refreshes a 32-bit Wine prefix for running SETUP.EXE and its tests.
#   tools/wine-prefix.sh PREFIX [--version win95|nt40|winxp]
# Without a window manager Wine must not manage windows, otherwise every
# destroyed window costs two seconds.
set -eu

usage() {
    echo "usage: $0 PREFIX [--version win95|nt40|winxp]" >&2
    exit 2
}

[ $# -ge 1 ] || usage
prefix=$1
shift
version=
while [ $# -gt 0 ]; do
    case $1 in
        --version) [ $# -ge 2 ] || usage; version=$2; shift 2 ;;
        *) usage ;;
    esac
done
case $version in
    ""|win95|nt40|winxp) ;;
    *) echo "$0: unknown Windows version '$version'" >&2; exit 2 ;;
esac

case $prefix in
    /*) ;;
    *) prefix=$(pwd)/$prefix ;;
esac
mkdir -p "$prefix"

export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
# Keep Wine from offering to install Mono or Gecko: the program needs neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="

xvfb-run -a sh -c '
    wineboot -i >/dev/null 2>&1
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
    if [ -n "$1" ]; then
        wine reg add "HKCU\\Software\\Wine" /v Version /d "$1" /f >/dev/null 2>&1
    fi
    wineserver -w
' sh "$version"

# The registry files are written when wineserver ends; check the setting took.
if ! grep -q '"Managed"="N"' "$prefix/user.reg"; then
    echo "$0: the prefix $prefix was not set up" >&2
    exit 1
fi
