#!/bin/sh
# Runs a Windows program in a given Wine prefix and waits until Wine is done.
#   tools/harness/wine-run.sh PREFIX PROGRAM [ARGS...]
# Without a display it runs under its own Xvfb, so that runs can go in parallel.
set -eu

[ $# -ge 2 ] || { echo "usage: $0 PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
prefix=$1
shift
case $prefix in
    /*) ;;
    *) prefix=$(pwd)/$prefix ;;
esac
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
# Our users run Italian Windows: Wine in the Italian locale labels its
# buttons and names its folders as that edition does.
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 LANGUAGE=
export WINEDLLOVERRIDES="mscoree=;mshtml="

# As root every file is writable, read-only or not; Windows refuses to write
# a read-only file, so Wine runs without root's override of file permissions.
asuser=
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    asuser="setpriv --bounding-set -dac_override,-dac_read_search"
fi
export asuser

if [ -n "${DISPLAY:-}" ]; then
    status=0
    $asuser wine "$@" || status=$?
    wineserver -w
    exit $status
fi
# Parallel runs start their search for a free display at different numbers,
# so that two of them rarely race for the same one.
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" sh -c '
    status=0
    $asuser wine "$@" || status=$?
    wineserver -w
    exit $status
' sh "$@"
