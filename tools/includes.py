#!/usr/bin/env python3
"""Checks the #include "..." lines as the sources write them, in the whole
tree: nothing under winapi/ includes a file of tests/, of the player or of
the product (src/); the library and the programs of src/ include nothing of
tests/, the library and SETUP.EXE, Purgex and the editor nothing of the
player; nothing outside winapi/ includes a private header of the stand-in
(one outside winapi/include/ and its tests' fixtures); a program includes
of the library its face (src/library.h) alone, and nothing of another
program, and the library nothing of a program; no files include each other
in a circle, and no folders do but the known circles below.

  tools/includes.py [TOP]   prints the problems; exit 1 when there are any

A name is looked up beside the including file first, then in the folders
that the build puts on the include path, and last by its file name alone
anywhere in the tree (the build would not find it, yet it says what was
meant). The search for circles and the known ones are here once;
tools/calls.py takes them and the layers for the calls."""

import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Not the project's sources: the builds and the version control.
SKIPPED = ("build", ".git")
SEARCH = ["winapi/include", "winapi", "winapi/tests/user32", "src", "src/resources", "player",
          "winapi/tests/standin", "winapi/tests/kernel32", "tests/unit", "tests/driver"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The circles between folders that the system has, each once, starting at
# its first member by name. Any other is a problem, and so is one of these
# that is gone (take it off the list).
KNOWN_CIRCLES = [
    # The program is free functions over one state record: the dialogs and
    # the window read g_state and the steps run the dialogs; loading the
    # script reports in message boxes and opens its file by the path walk's
    # disk-file opening, which cuts paths with the text operations.
    "src/installer -> src/platform -> src/script -> src/ui",
    "src/installer -> src/script -> src/ui",
    "src/installer -> src/ui",
    "src/platform -> src/script",
    "src/platform -> src/script -> src/ui",
    "src/script -> src/ui",
    # The stand-in's one fault interface (kernel32) resets the faults of the
    # registry and of COM, which use kernel32 as every library does (the
    # machine folder, files, the code page).
    "winapi/advapi32 -> winapi/kernel32",
    "winapi/kernel32 -> winapi/ole32",
    # A window's device context: user32 draws with gdi32, and gdi32 asks
    # user32 for the window's size and place and for the screen's.
    "winapi/gdi32 -> winapi/user32",
]

# The library's face: declarations only, of calls that live in the library's
# folders, whose files include it to define them. It stands for the library,
# not for a folder of its own, in the circles.
FACE = "src/library.h"

# What the stand-in may reach of the product: the conformance tests open
# SETUP.EXE's dialog templates by the ids of its resource header, and the
# entry point runs a program's WinMain, as the platform's start-up does.
ALLOWED_INTO_PROGRAM = [("winapi/tests/user32/", "src/resources/resource.h"), ("winapi/entry/", "src/setup/"),
                        ("winapi/entry/", "src/purgex/")]

# The programs of src/, each in a folder of its own; the rest of src/ is the
# library. SETUP.EXE is the installer itself and may use the library's
# insides; the others see it through its face.
PROGRAMS = ("src/setup/", "src/purgex/", "src/mediumcheck/", "src/scrivex/")
INSTALLER = "src/setup/"
# The medium check runs with the player as its user and reads its
# transcripts: it may include the player's headers.
PLAYER_USERS = ("src/mediumcheck/",)


def sources(top):
    for folder, folders, names in os.walk(top):
        if folder == top:
            folders[:] = [f for f in folders if f not in SKIPPED and not f.startswith("build")]
        folders.sort()
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(folder, name), top)


def resolve(top, including, name, by_name):
    for folder in [os.path.dirname(including)] + SEARCH:
        path = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(os.path.join(top, path)):
            return path
    found = [path for path in by_name.get(os.path.basename(name), []) if path.endswith(os.path.normpath(name))]
    return found[0] if found else None


def strongly_connected(edges):
    """The groups of nodes that reach each other (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            groups.append(set(group))

    for node in sorted(set(edges) | {b for targets in edges.values() for b in targets}):
        if node not in index:
            visit(node)
    return groups


def cycles(edges):
    """Every circle once, as "a -> b -> c" (c leads back to a), from its
    first member by name; searched only within the groups that have any."""
    found = []
    for group in strongly_connected(edges):
        if len(group) == 1 and next(iter(group)) not in edges.get(next(iter(group)), ()):
            continue
        members = sorted(group)
        for i, start in enumerate(members):
            allowed = set(members[i:])

            def walk(node, path):
                for nxt in sorted(edges.get(node, ())):
                    if nxt == start:
                        found.append(" -> ".join(path))
                    elif nxt in allowed and nxt not in path:
                        walk(nxt, path + [nxt])

            walk(start, [start])
    return found


def unknown_circles(found, what):
    return ["%s in a circle: %s" % (what, circle) for circle in found if circle not in KNOWN_CIRCLES]


def gone_circles(found):
    return ["known circle no longer there (take it off KNOWN_CIRCLES in tools/includes.py): " + circle
            for circle in KNOWN_CIRCLES if circle not in found]


def program_of(path):
    return next((program for program in PROGRAMS if path.startswith(program)), None)


def in_library(path):
    return path.startswith("src/") and program_of(path) is None


def layer_problem(source, target):
    """Why SOURCE, a file or folder (ending in "/"), may not reach TARGET;
    None when it may."""
    if source.startswith("winapi/"):
        if target.startswith("tests/"):
            return "the tests"
        if target.startswith("player/"):
            return "the player"
        if target.startswith("src/") and not any(source.startswith(a) and target.startswith(b)
                                                 for a, b in ALLOWED_INTO_PROGRAM):
            return "the program"
        return None
    if not source.startswith("src/"):
        return None
    program, reached = program_of(source), program_of(target)
    if target.startswith("tests/"):
        return "the tests"
    if target.startswith("player/") and program not in PLAYER_USERS:
        return "the player"
    if program is None and reached is not None:
        return "a program"
    if program is not None and reached is not None and reached != program:
        return "another program"
    return None


def private_header(source, target):
    """Why SOURCE may not include TARGET, a header of the stand-in or of the
    library; None when it may."""
    if (not source.startswith("winapi/") and target.startswith("winapi/")
            and not target.startswith(("winapi/include/", "winapi/tests/"))):
        return "a private header of the stand-in"
    program = program_of(source)
    if program is not None and program != INSTALLER and in_library(target) and target != FACE:
        return "the library's insides (its face is %s)" % FACE
    return None


def main(argv):
    top = argv[1] if len(argv) > 1 else TOP
    files, folders, problems = {}, {}, []
    paths = list(sources(top))
    by_name = {}
    for path in paths:
        by_name.setdefault(os.path.basename(path), []).append(path)
    for path in paths:
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(top, path, match.group(1), by_name)
                if target is None:
                    continue  # a platform header of the Windows build
                files.setdefault(path, set()).add(target)
                a, b = os.path.dirname(path), os.path.dirname(target)
                if a != b and FACE not in (path, target):
                    folders.setdefault(a, set()).add(b)
                wrong = layer_problem(path, target)
                if wrong:
                    problems.append("%s:%d includes %s of %s" % (path, number, target, wrong))
                private = private_header(path, target)
                if private:
                    problems.append("%s:%d includes %s, %s" % (path, number, target, private))
    problems += ["files in a circle: " + circle for circle in cycles(files)]
    # The include circles are some of the call circles: whether a known one
    # is gone is for tools/calls.py to say.
    problems += unknown_circles(cycles(folders), "folders")
    for problem in problems:
        print(problem)
    print("%d files, %d include lines of the project's own files, %d problems"
          % (len(paths), sum(len(t) for t in files.values()), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
