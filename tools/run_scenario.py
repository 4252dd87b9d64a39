#!/usr/bin/env python3
"""Runs one scenario on one platform and compares its transcript; see
harness/run_scenario.py for the arguments."""

import sys

from harness import run_scenario

if __name__ == "__main__":
    sys.exit(run_scenario.main())
