#!/usr/bin/env bash
# Runs the program on the sample medium, as a user meets it, and prints
# afterwards what was installed: the files, the registry values, the shortcuts.
#   tools/demo.sh                 under Wine; with a display you answer the
#                                 program yourself, without one the demo
#                                 scenario is played under Xvfb and each stage
#                                 is saved in build/demo/screenshots/
#   tools/demo.sh --linux         the Linux build, answered in the terminal
#   tools/demo.sh --update-docs   as the first, and copies the pictures into
#                                 docs/screenshots/
#   tools/demo.sh --help          this text
# Installs the packages and builds what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ]; then
    sed -n '2,/^# Installs/s/^# \{0,1\}//p' tools/demo.sh
    exit 0
fi
tools/install-deps.sh
tools/build.sh
exec python3 tools/demo.py "$@"
