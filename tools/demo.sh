#!/usr/bin/env bash
# Runs the program on the sample medium, as a user meets it.
#   tools/demo.sh                 under Wine; with a display you answer the
#                                 program yourself, without one the demo
#                                 scenario is played under Xvfb and each stage
#                                 is saved in build/demo/screenshots/
#   tools/demo.sh --linux         the Linux build, answered in the terminal
#   tools/demo.sh --update-docs   as the first, and copies the pictures into
#                                 docs/screenshots/
# Installs the packages and builds what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
exec python3 tools/demo.py "$@"
