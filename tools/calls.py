#!/usr/bin/env python3
"""Which folders call into which, read from the object files of a Linux
build (nm), the libraries' and the programs': fails when the stand-in calls
into tests/, the player or the product (the player plugs in through its
hooks only, the product calls the stand-in), when the library calls into a
program, when a program calls another program's code, and on every circle
between folders but the known ones of tools/includes.py, which must all
still be there.

  tools/calls.py [BUILD]      BUILD defaults to build/native; exit 1 on a
                              problem, 2 when BUILD has no object files"""

import collections
import os
import subprocess
import sys

from includes import cycles, gone_circles, layer_problem, unknown_circles

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARIES = ("winapi_objects", "player_objects", "library_objects")
# The programs, each linked with the libraries: a name is looked up in the
# program's own objects first.
PROGRAMS = ("setup", "purgex", "mediumcheck")


def symbols(path, *options):
    """The (mangled) names nm lists for one object file."""
    out = subprocess.run(["nm"] + list(options) + [path], capture_output=True, text=True, check=True).stdout
    return [line.split()[-1] for line in out.splitlines() if line.strip()]


def read_target(build, target):
    """The names a target's objects define, with the folder of their source;
    the names each folder uses; the number of objects."""
    defined, used, objects = {}, collections.defaultdict(set), 0
    root = os.path.join(build, "CMakeFiles", target + ".dir")
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            source_folder = os.path.dirname(os.path.relpath(path, root))
            # Data made in the build (embedded resources) lies in no folder of the tree.
            if not name.endswith(".o") or source_folder == "":
                continue
            objects += 1
            for symbol in symbols(path, "-g", "--defined-only"):
                defined.setdefault(symbol, source_folder)
            used[source_folder].update(symbols(path, "-u"))
    return defined, used, objects


def folder_graph(build):
    """folder -> the folders whose functions and data it uses, and the
    number of object files read."""
    targets = {t: read_target(build, t) for t in LIBRARIES + PROGRAMS}
    in_libraries, in_programs = {}, {}
    for names, group in ((in_libraries, LIBRARIES), (in_programs, PROGRAMS)):
        for target in group:
            for symbol, folder in targets[target][0].items():
                names.setdefault(symbol, folder)
    edges = collections.defaultdict(set)

    def add(used, *homes):
        for folder, names in used.items():
            for name in names:
                home = next((h[name] for h in homes if name in h), None)
                if home is not None and home != folder:
                    edges[folder].add(home)

    for library in LIBRARIES:
        add(targets[library][1], in_libraries, in_programs)
    for program in PROGRAMS:
        add(targets[program][1], targets[program][0], in_libraries, in_programs)
    return edges, sum(t[2] for t in targets.values())


def problems(edges):
    found = ["%s calls %s of %s" % (a, b, layer_problem(a + "/", b + "/"))
             for a in sorted(edges) for b in sorted(edges[a]) if layer_problem(a + "/", b + "/")]
    circles = cycles(edges)
    return found + unknown_circles(circles, "folders") + gone_circles(circles)


def main(argv):
    build = argv[1] if len(argv) > 1 else os.path.join(TOP, "build", "native")
    edges, objects = folder_graph(build)
    if objects == 0:
        print("no object files of %s under %s" % (", ".join(LIBRARIES + PROGRAMS), build))
        return 2
    found = problems(edges)
    for problem in found:
        print(problem)
    print("%d object files, %d folders calling others, %d problems" % (objects, len(edges), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
