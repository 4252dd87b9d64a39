#!/usr/bin/env python3
"""The layering checks fail on what they are there to catch: small trees and
object files with a stand-in that reaches into the tests or the program, and
folders in a new circle."""

import contextlib
import io
import os
import subprocess
import tempfile
import unittest

import calls
import includes


def write(top, files):
    for path, text in files.items():
        os.makedirs(os.path.join(top, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(top, path), "w") as out:
            out.write(text)


def run(main, argument):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = main(["check", argument])
    return code, out.getvalue()


class Includes(unittest.TestCase):
    def test_problems(self):
        cases = [
            ("stand-in into the tests", {"winapi/kernel32/a.cpp": '#include "../../tests/unit/p.h"\n',
                                         "tests/unit/p.h": ""},
             "winapi/kernel32/a.cpp:1 includes tests/unit/p.h of the tests"),
            ("stand-in into the player", {"winapi/kernel32/a.cpp": '#include "../../player/p.h"\n',
                                          "player/p.h": ""},
             "winapi/kernel32/a.cpp:1 includes player/p.h of the player"),
            ("stand-in into the program", {"winapi/user32/a.cpp": '#include "ui/dialogs.h"\n',
                                           "src/ui/dialogs.h": ""},
             "winapi/user32/a.cpp:1 includes src/ui/dialogs.h of the program"),
            ("folders in a new circle", {"tests/a/x.h": '#include "../b/y.h"\n',
                                         "tests/b/y.h": '#include "../a/z.h"\n', "tests/a/z.h": ""},
             "folders in a circle: tests/a -> tests/b"),
            ("files in a circle", {"tests/a/x.h": '#include "y.h"\n', "tests/a/y.h": '#include "x.h"\n'},
             "files in a circle: tests/a/x.h -> tests/a/y.h"),
        ]
        for name, files, problem in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as top:
                write(top, files)
                code, out = run(includes.main, top)
                self.assertEqual(code, 1, out)
                self.assertIn(problem + "\n", out)

    def test_the_program_and_its_tests_may_include_the_stand_in(self):
        with tempfile.TemporaryDirectory() as top:
            write(top, {"src/ui/a.cpp": '#include "wa_hooks.h"\n', "tests/unit/t.cpp": '#include "ui/a.h"\n',
                        "winapi/include/wa_hooks.h": "", "src/ui/a.h": "",
                        "winapi/tests/user32/d.cpp": '#include "resource.h"\n', "src/resources/resource.h": ""})
            code, out = run(includes.main, top)
            self.assertEqual(code, 0, out)


class Calls(unittest.TestCase):
    def test_a_call_from_the_stand_in_into_the_player_is_found_in_the_object_files(self):
        sources = {"winapi_objects.dir/winapi/kernel32/a.cpp": "int PlayerAnswer(void);\n"
                                                                "int StandIn(void) { return PlayerAnswer(); }\n",
                   "player_objects.dir/player/p.cpp": "int PlayerAnswer(void) { return 1; }\n"}
        with tempfile.TemporaryDirectory() as build:
            for name, text in sources.items():
                source = os.path.join(build, "CMakeFiles", name)
                write(build, {os.path.relpath(source, build): text})
                subprocess.run(["cc", "-x", "c", "-c", source, "-o", source + ".o"], check=True)
            code, out = run(calls.main, build)
            self.assertEqual(code, 1, out)
            self.assertIn("winapi/kernel32 calls player of the player\n", out)

    def test_problems_of_a_folder_graph(self):
        known = {}
        for circle in includes.KNOWN_CIRCLES:
            members = circle.split(" -> ")
            for a, b in zip(members, members[1:] + members[:1]):
                known.setdefault(a, set()).add(b)
        self.assertEqual(calls.problems(known), [])
        cases = [
            ("a new circle", ("src/platform", "src/installer"),
             "folders in a circle: src/installer -> src/platform"),
            ("the stand-in into the program", ("winapi/user32", "src/ui"),
             "winapi/user32 calls src/ui of the program"),
        ]
        for name, (a, b), problem in cases:
            with self.subTest(name):
                edges = {k: set(v) for k, v in known.items()}
                edges.setdefault(a, set()).add(b)
                self.assertIn(problem, calls.problems(edges))
        gone = {k: set(v) for k, v in known.items()}
        gone["winapi/gdi32"].discard("winapi/user32")
        self.assertEqual(calls.problems(gone), [
            "known circle no longer there (take it off KNOWN_CIRCLES in tools/includes.py): "
            "winapi/gdi32 -> winapi/user32"])


if __name__ == "__main__":
    unittest.main()
