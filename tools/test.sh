#!/usr/bin/env bash
# Builds both platforms and runs every test: the native tests (also under
# AddressSanitizer and UndefinedBehaviorSanitizer), the conformance and
# scenario tests on the stand-in and under Wine, the PE checks and the fuzzer.
set -uo pipefail
cd "$(dirname "$0")/.."
# At its peak the suite holds about 6.5 GB (builds, Wine machines and their
# copies); short of room, tests fail far from the cause, so say it first.
low_space=""
for folder in . "${TMPDIR:-/tmp}"; do
    free_mb=$(df -Pm "$folder" | awk 'NR == 2 { print $4 }')
    if [ "${free_mb:-0}" -lt 8000 ]; then
        low_space="only $free_mb MB free on $folder; the tests need about 8000 MB"
        echo "tools/test.sh: $low_space" >&2
    fi
done
tools/install-deps.sh || exit 1
tools/build.sh --all || exit 1
jobs=${JOBS:-$(nproc)}
status=0
run() {
    echo "== $1: ctest ${*:3}"
    (cd "build/$2" && ctest -j "$jobs" --output-on-failure --timeout 600 "${@:3}") || status=1
}
run "Linux build, every test including Wine" native
run "sanitizer build" asan -LE 'wine|pe'
run "fuzzer" fuzz -L fuzz
if [ $status -ne 0 ] && [ -n "$low_space" ]; then
    echo "tools/test.sh: $low_space (\"No space left on device\" above comes from that)" >&2
fi
exit $status
