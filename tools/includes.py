#!/usr/bin/env python3
"""Checks the #include "..." lines as the sources write them: no file under
winapi/ includes one under tests/, no files include each other in a circle,
and neither do the folders of winapi/ and tests/.

  tools/includes.py        prints the problems; exit 1 when there are any

A name is looked up beside the including file first, then in the folders
that the build puts on the include path."""

import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREES = ["src", "winapi", "tests", "medium"]
SEARCH = ["winapi/include", "winapi", "winapi/tests/user32", "src", "src/resources", "tests/player",
          "winapi/tests/standin", "tests/unit", "tests/driver"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def sources():
    for tree in TREES:
        for folder, _, names in os.walk(os.path.join(TOP, tree)):
            for name in names:
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(folder, name), TOP)


def resolve(including, name):
    for folder in [os.path.dirname(including)] + SEARCH:
        path = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(os.path.join(TOP, path)):
            return path
    return None


def cycles(edges):
    """Each circle once, as the list of its members, by depth-first search."""
    found, state, stack = [], {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                found.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return found


def main():
    files, folders, problems = {}, {}, []
    for path in sources():
        with open(os.path.join(TOP, path), encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(path, match.group(1))
                if target is None:
                    continue  # a platform header of the Windows build
                files.setdefault(path, set()).add(target)
                a, b = os.path.dirname(path), os.path.dirname(target)
                if a != b and not a.startswith("src") and not b.startswith("src"):
                    folders.setdefault(a, set()).add(b)
                if path.startswith("winapi/") and target.startswith("tests/"):
                    problems.append("%s:%d includes %s" % (path, number, target))
    for circle in cycles(files):
        problems.append("files in a circle: " + " -> ".join(circle))
    for circle in cycles(folders):
        problems.append("folders in a circle: " + " -> ".join(circle))
    for problem in problems:
        print(problem)
    print("%d files, %d include lines of the project's own files, %d problems"
          % (len(list(sources())), sum(len(t) for t in files.values()), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
