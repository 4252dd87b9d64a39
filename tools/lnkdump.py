#!/usr/bin/env python3
"""Prints the fields of a shortcut file in one line; see harness/lnkdump.py."""

import sys

from harness import lnkdump

if __name__ == "__main__":
    sys.exit(lnkdump.main(sys.argv))
