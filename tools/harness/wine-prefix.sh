#!/bin/sh
# Creates or refreshes a 32-bit Wine prefix for running SETUP.EXE and its tests,
# in the Italian locale, laid out as that Windows version's fresh machine.
#   tools/harness/wine-prefix.sh PREFIX [--version win95|nt40|winxp]
# Without a window manager Wine must not manage windows, otherwise every
# destroyed window costs two seconds.
# Wine draws dialogs with its own "MS Sans Serif", Tahoma and Marlett only
# when they are in the prefix's Fonts folder: Debian's Wine 8 looks for them
# nowhere else (not in fonts-wine's folder), and wineboot does not copy them.
set -eu

wine_fonts=/usr/share/wine/fonts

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
if ! locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8'; then
    echo "$0: the locale it_IT.UTF-8 is missing (tools/install-deps.sh generates it)" >&2
    exit 1
fi
mkdir -p "$prefix"
for font in sserife.fon tahoma.ttf marlett.ttf; do
    if [ ! -f "$wine_fonts/$font" ]; then
        echo "$0: $wine_fonts/$font is missing (package fonts-wine)" >&2
        exit 1
    fi
done

export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
# Our users run Italian Windows: Wine in the Italian locale labels its
# buttons and names its folders as that edition does.
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 LANGUAGE=
# Keep Wine from offering to install Mono or Gecko: the program needs neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="

xvfb-run -a sh -c '
    wineboot -i >/dev/null 2>&1
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp "$2"/* "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
    if [ -n "$1" ]; then
        wine reg add "HKCU\\Software\\Wine" /v Version /d "$1" /f >/dev/null 2>&1
    fi
    wineserver -w
' sh "$version" "$wine_fonts"

# The registry files are written when wineserver ends; check the setting took.
if ! grep -q '"Managed"="N"' "$prefix/user.reg"; then
    echo "$0: the prefix $prefix was not set up" >&2
    exit 1
fi

# The folders and values of the Italian edition Wine is set to, as shipped
# (the Windows NT 4.0 machine for NT and later).
case $version in
    nt40|winxp) machine=nt40 ;;
    *) machine=win95 ;;
esac
PYTHONPATH="$(cd "$(dirname "$0")/.." && pwd)" python3 -m harness.fresh_machine wine "$prefix" "$machine"
