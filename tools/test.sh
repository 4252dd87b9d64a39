#!/usr/bin/env bash
# Builds both platforms and runs every test: the native tests (also under
# AddressSanitizer and UndefinedBehaviorSanitizer), the conformance and
# scenario tests on the stand-in and under Wine, the PE checks and the fuzzer.
set -uo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh || exit 1
tools/build.sh --all || exit 1
jobs=$(nproc)
status=0
run() {
    echo "== $1: ctest ${*:3}"
    (cd "build/$2" && ctest -j "$jobs" --output-on-failure --timeout 600 "${@:3}") || status=1
}
run "Linux build, every test including Wine" native
run "sanitizer build" asan -LE 'wine|pe'
run "fuzzer" fuzz -L fuzz
exit $status
