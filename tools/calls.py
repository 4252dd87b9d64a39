#!/usr/bin/env python3
"""Which folders call into which, read from the object files of a Linux
build (nm): fails when the stand-in calls into tests/ or into the program
(the player plugs in through its hooks only, the program calls the
stand-in), and on every circle between folders but the known ones of
tools/includes.py, which must all still be there.

  tools/calls.py [BUILD]      BUILD defaults to build/native; exit 1 on a
                              problem, 2 when BUILD has no object files"""

import collections
import os
import subprocess
import sys

from includes import cycles, gone_circles, layer_problem, unknown_circles

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARIES = ("winapi_objects", "player_objects", "library_objects")


def symbols(path, *options):
    """The (mangled) names nm lists for one object file."""
    out = subprocess.run(["nm"] + list(options) + [path], capture_output=True, text=True, check=True).stdout
    return [line.split()[-1] for line in out.splitlines() if line.strip()]


def folder_graph(build):
    """folder -> the folders whose functions and data it uses, and the
    number of object files read."""
    defined, used, objects = {}, collections.defaultdict(set), 0
    for library in LIBRARIES:
        root = os.path.join(build, "CMakeFiles", library + ".dir")
        for folder, _, names in os.walk(root):
            for name in names:
                if not name.endswith(".o"):
                    continue
                objects += 1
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
    return edges, objects


def problems(edges):
    found = ["%s calls %s of %s" % (a, b, layer_problem(a + "/", b + "/"))
             for a in sorted(edges) for b in sorted(edges[a]) if layer_problem(a + "/", b + "/")]
    circles = cycles(edges)
    return found + unknown_circles(circles, "folders") + gone_circles(circles)


def main(argv):
    build = argv[1] if len(argv) > 1 else os.path.join(TOP, "build", "native")
    edges, objects = folder_graph(build)
    if objects == 0:
        print("no object files of %s under %s" % (", ".join(LIBRARIES), build))
        return 2
    found = problems(edges)
    for problem in found:
        print(problem)
    print("%d object files, %d folders calling others, %d problems" % (objects, len(edges), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
