#!/usr/bin/env python3
"""Makes a medium's CD image and floppy image and installs from each under
Wine; see harness/medium_images.py for the arguments."""

import sys

from harness import medium_images

if __name__ == "__main__":
    sys.exit(medium_images.main(sys.argv[1:]))
