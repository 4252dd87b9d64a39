#!/usr/bin/env python3
"""Which folders call into which, read from the object files of a Linux
build (nm): prints the circles between folders, and fails when the
stand-in calls into tests/ (the player plugs in through its hooks only).

  tools/calls.py [BUILD]      BUILD defaults to build/native"""

import collections
import os
import subprocess
import sys

from includes import cycles  # the same search for circles

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARIES = ("winapi_objects", "player_objects", "installer_objects")


def symbols(path, *options):
    """The (mangled) names nm lists for one object file."""
    out = subprocess.run(["nm"] + list(options) + [path], capture_output=True, text=True).stdout
    return [line.split()[-1] for line in out.splitlines() if line.strip()]


def folder_graph(build):
    defined, used = {}, collections.defaultdict(set)
    for library in LIBRARIES:
        root = os.path.join(build, "CMakeFiles", library + ".dir")
        for folder, _, names in os.walk(root):
            for name in names:
                if not name.endswith(".o"):
                    continue
                path = os.path.join(folder, name)
                source_folder = os.path.dirname(os.path.relpath(path, root))
                for symbol in symbols(path, "-g", "--defined-only"):
                    defined.setdefault(symbol, source_folder)
                used[source_folder].update(symbols(path, "-u"))
    edges = collections.defaultdict(set)
    for folder, names in used.items():
        for name in names:
            home = defined.get(name)
            if home is not None and home != folder:
                edges[folder].add(home)
    return edges


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build", "native")
    edges = folder_graph(build)
    wrong = [(a, b) for a in sorted(edges) for b in sorted(edges[a])
             if a.startswith("winapi") and b.startswith("tests")]
    for a, b in wrong:
        print("the stand-in calls the tests: %s -> %s" % (a, b))
    for circle in cycles(edges):
        print("folders calling each other: " + " -> ".join(circle))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
