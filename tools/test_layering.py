#!/usr/bin/env python3
"""The layering checks fail on what they are there to catch: small trees and
object files with a stand-in that reaches into the tests or the product, a
library or a program that reaches into the tests, the player, a private
header of the stand-in, the library's insides or another program, and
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
            ("the library into the player", {"src/installer/copy.cpp": '#include "player.h"\n', "player/player.h": ""},
             "src/installer/copy.cpp:1 includes player/player.h of the player"),
            ("a program into the tests", {"src/purgex/files.cpp": '#include "program_state.h"\n',
                                          "tests/unit/program_state.h": ""},
             "src/purgex/files.cpp:1 includes tests/unit/program_state.h of the tests"),
            ("a program into the stand-in's insides", {"src/purgex/files.cpp": '#include "kernel32/kernel.h"\n',
                                                       "winapi/kernel32/kernel.h": ""},
             "src/purgex/files.cpp:1 includes winapi/kernel32/kernel.h, a private header of the stand-in"),
            ("the player into the stand-in's insides", {"player/user.cpp": '#include "kernel32/codepage.h"\n',
                                                        "winapi/kernel32/codepage.h": ""},
             "player/user.cpp:1 includes winapi/kernel32/codepage.h, a private header of the stand-in"),
            # Not on any include path: found by its name, as it was meant.
            ("the check into the stand-in's insides", {"src/mediumcheck/check_run.cpp": '#include "user_internal.h"\n',
                                                       "winapi/user32/user_internal.h": ""},
             "src/mediumcheck/check_run.cpp:1 includes winapi/user32/user_internal.h, a private header of the stand-in"),
            ("a program into the library's insides", {"src/mediumcheck/check_files.cpp": '#include "installer/state.h"\n',
                                                      "src/installer/state.h": ""},
             "src/mediumcheck/check_files.cpp:1 includes src/installer/state.h, the library's insides "
             "(its face is src/library.h)"),
            ("a program into another", {"src/mediumcheck/check_run.cpp": '#include "purgex.h"\n',
                                        "src/purgex/purgex.h": ""},
             "src/mediumcheck/check_run.cpp:1 includes src/purgex/purgex.h of another program"),
            ("the library into a program", {"src/installer/copy.cpp": '#include "checks.h"\n',
                                            "src/mediumcheck/checks.h": ""},
             "src/installer/copy.cpp:1 includes src/mediumcheck/checks.h of a program"),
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
                        "winapi/tests/user32/d.cpp": '#include "resource.h"\n', "src/resources/resource.h": "",
                        # a program by the face, SETUP.EXE by the insides, the check with its user
                        "src/library.h": '#include "ui/a.h"\n', "src/purgex/p.cpp": '#include "library.h"\n',
                        "src/setup/winmain.cpp": '#include "ui/a.h"\n',
                        "src/mediumcheck/c.cpp": '#include "actions.h"\n#include "wa_codepage.h"\n',
                        "player/actions.h": "", "winapi/include/wa_codepage.h": ""})
            code, out = run(includes.main, top)
            self.assertEqual(code, 0, out)


def compile_objects(build, sources):
    for name, text in sources.items():
        source = os.path.join(build, "CMakeFiles", name)
        write(build, {os.path.relpath(source, build): text})
        subprocess.run(["cc", "-x", "c", "-c", source, "-o", source + ".o"], check=True)


class Calls(unittest.TestCase):
    def test_calls_that_cross_a_layer_are_found_in_the_object_files(self):
        cases = [
            ("the stand-in into the player",
             {"winapi_objects.dir/winapi/kernel32/a.cpp": "int PlayerAnswer(void);\n"
                                                          "int StandIn(void) { return PlayerAnswer(); }\n",
              "player_objects.dir/player/p.cpp": "int PlayerAnswer(void) { return 1; }\n"},
             "winapi/kernel32 calls player of the player"),
            ("the library into a program",
             {"library_objects.dir/src/installer/a.cpp": "int NoteRemoved(void);\n"
                                                         "int Copy(void) { return NoteRemoved(); }\n",
              "purgex.dir/src/purgex/p.cpp": "int NoteRemoved(void) { return 1; }\n"},
             "src/installer calls src/purgex of a program"),
            # The check built with one of Purgex's files: read from the check's own objects.
            ("a program into another",
             {"mediumcheck.dir/src/mediumcheck/a.cpp": "int JoinInside(void);\n"
                                                       "int Check(void) { return JoinInside(); }\n",
              "mediumcheck.dir/src/purgex/paths.cpp": "int JoinInside(void) { return 1; }\n"},
             "src/mediumcheck calls src/purgex of another program"),
        ]
        for name, sources, problem in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as build:
                compile_objects(build, sources)
                code, out = run(calls.main, build)
                self.assertEqual(code, 1, out)
                self.assertIn(problem + "\n", out)

    def test_each_program_finds_its_own_entry_first(self):
        # Both programs define WinMain; the stand-in's entry runs each one's.
        sources = {"setup.dir/winapi/entry/main.cpp": "int WinMain(void);\nint main(void) { return WinMain(); }\n",
                   "setup.dir/src/setup/winmain.cpp": "int WinMain(void) { return 0; }\n",
                   "purgex.dir/winapi/entry/main.cpp": "int WinMain(void);\nint main(void) { return WinMain(); }\n",
                   "purgex.dir/src/purgex/purgex.cpp": "int WinMain(void) { return 0; }\n"}
        with tempfile.TemporaryDirectory() as build:
            compile_objects(build, sources)
            edges, objects = calls.folder_graph(build)
            self.assertEqual(objects, 4)
            self.assertEqual(edges["winapi/entry"], {"src/setup", "src/purgex"})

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
