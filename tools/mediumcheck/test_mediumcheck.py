#!/usr/bin/env python3
"""The medium check on small media, one per problem it reports, on the
sample medium (a clean report) and its dry run (the demo's installation).

  test_mediumcheck.py BUILD [unittest arguments]
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
COMMAND = os.path.join(TOP, "tools", "mediumcheck.py")
BUILD = None

# The sample script; a case changes some of its lines.
BASE = """; Installazione di Scrivex
[Installazione]
Titolo=Installazione di Scrivex
Applicazione=Scrivex
Directory=C:\\Scrivex
Bitmap=SFONDO.BMP

[File]
Programma=Scrivex.exe
Leggimi=LEGGIMI.TXT
; esempi
Esempio=Esempi\\Lettera.txt;LETTERA.TXT
Disinstallazione=%Purgex.exe

[Gruppo]
Scrivex.lnk=Scrivex.exe,Editore di testo,%Scrivex.exe,0
Leggimi.lnk=LEGGIMI.TXT,Note di installazione,%Scrivex.exe,1

[Registrazione]
Suffissi=txt log ini
"""

LONG_NAME = "N" * 100

# (name, [(old line text, new text)], extra files, the report line, status)
CASES = [
    ("key by prefix", [("Bitmap=", "Bitmap2=")], {},
     'warning line 6: key "Bitmap2" counts as Bitmap: a key is matched by its beginning', 1),
    ("last key wins", [("Bitmap=SFONDO.BMP", "Bitmap=SFONDO.BMP\nTitolo=Altro")], {},
     "warning line 7: Titolo is set again: this line wins over line 3", 1),
    ("blank line ends the group", [("Scrivex.lnk=", "\nScrivex.lnk=")], {},
     'warning line 17: shortcut "Scrivex.lnk" is not made: the list ends at the blank line 16', 1),
    ("comment line ends the group", [("Leggimi.lnk=", "; note\nLeggimi.lnk=")], {},
     'warning line 18: shortcut "Leggimi.lnk" is not made: the list ends at the comment line 17', 1),
    ("file line without equals", [("Leggimi=LEGGIMI.TXT", "LEGGIMI.TXT")], {},
     'error line 10: line without "=": "LEGGIMI.TXT" names no file, the copy counts a failure and the final '
     'report says so; at start-up the user sees "Install" information OK: Non può aprire "D:\\" !', 2),
    ("byte order mark", [("; Installazione di Scrivex", "\ufeff[Installazione]")], {},
     "warning line 1: the script begins with a UTF-8 byte order mark: the program reads it as the characters "
     "ï»¿ at the start of the first line", 1),
    ("blank before a key", [("Titolo=", " Titolo=")], {},
     'warning line 3: key " Titolo" is not read in [Installazione] (a blank before Titolo makes it another key)', 1),
    ("key with other case", [("Titolo=", "titolo=")], {},
     'warning line 3: key "titolo" is not read in [Installazione] (keys are compared with case: Titolo)', 1),
    ("blank before a header", [("[Gruppo]", " [Gruppo]")], {},
     'warning line 15: a blank before "[" makes " [Gruppo]" an entry, not a section header', 2),
    ("section name with other case", [("[Gruppo]", "[gruppo]")], {},
     'warning line 15: the program reads no section "[gruppo]" (it reads [Installazione], [File], [Gruppo] and '
     '[Registrazione], with case)', 1),
    ("missing optional section", [("[Gruppo]", "[Gruppi e altro")], {},
     "warning: [Gruppo] is missing: no program group is made, although the final report speaks of one", 1),
    ("missing needed section", [("[File]", "[Files]")], {},
     'warning line 8: header "[Files]" counts as [File]: a section name is compared over its own length only', 1),
    ("no file section", [("[File]", "[Elenco]")], {},
     'error: [File] is missing: the program shows "Install" information OK: La sezione [File] non esiste ! and '
     'stops', 2),
    ("second header", [("Suffissi=txt log ini", "Suffissi=txt log ini\n[File]\nAltro=LETTERA.TXT")], {},
     "warning line 21: a second [File] header: only the first one (line 8) is read, the lines of this one are not",
     1),
    ("value longer than 127", [("Leggimi=LEGGIMI.TXT", "Leggimi=" + "A\\" * 66 + "L.TXT;LEGGIMI.TXT")], {},
     'error line 10: the value has 149 bytes after its "%": the program keeps the first 127 and reads target "' +
     "A\\" * 63 + 'A" and source "' + "A\\" * 63 + 'A"', 2),
    ("directory cut", [("Applicazione=Scrivex", "Applicazione=" + LONG_NAME + LONG_NAME)], {},
     'error: the proposed directory does not fit 127 characters: the program cuts it to "C:\\Programmi\\' +
     (LONG_NAME * 2)[:114] + '"', 2),
    ("group folder cut", [("Applicazione=Scrivex", "Applicazione=" + LONG_NAME)], {},
     'error: the group folder has 132 characters: the program cuts it to 127 and makes "C:\\WINDOWS\\Menu '
     'Avvio\\Programmi\\' + LONG_NAME[:95] + '"', 2),
    ("same target twice", [("Esempio=Esempi\\Lettera.txt;LETTERA.TXT", "Esempio=leggimi.txt;LETTERA.TXT")], {},
     "warning line 12: same target as line 10 (C:\\Programmi\\Scrivex\\leggimi.txt): this copy replaces the "
     "earlier one", 1),
    ("system file replaced", [("Disinstallazione=%Purgex.exe", "Disinstallazione=%notepad.exe;Purgex.exe")], {},
     'warning line 13: target "%notepad.exe" replaces C:\\WINDOWS\\notepad.exe, a file that Windows ships', 1),
    ("system library replaced", [("Disinstallazione=%Purgex.exe", "Disinstallazione=%System\\Kernel32.dll;Purgex.exe")],
     {}, 'warning line 13: target "%System\\Kernel32.dll" replaces C:\\WINDOWS\\System\\Kernel32.dll, a file that '
     'Windows ships', 1),
    ("missing source", [("Leggimi=LEGGIMI.TXT", "Leggimi=MANCA.TXT")], {},
     'error line 10: source "MANCA.TXT" is not on the medium; at start-up the user sees "Install" information '
     'OK: Non può aprire "D:\\MANCA.TXT" !', 2),
    ("shortcut to a file not installed", [("Leggimi.lnk=LEGGIMI.TXT", "Leggimi.lnk=LEGGI.TXT")], {},
     'warning line 17: shortcut "Leggimi.lnk" points at C:\\Programmi\\Scrivex\\LEGGI.TXT, which [File] does '
     'not install', 1),
    ("icon not below the directory", [("%Scrivex.exe,1", "Scrivex.exe,1")], {},
     'warning line 17: icon file "Scrivex.exe" is used as written, not below the installation directory (a "%" '
     'before it puts it there)', 1),
    ("shortcut without .lnk", [("Leggimi.lnk=", "Leggimi=")], {},
     'warning line 17: shortcut file "Leggimi" has no .lnk extension: the Start menu does not show it as a '
     'shortcut', 1),
    ("suffixes set twice", [("Suffissi=txt log ini", "Suffissi=txt\nSuffissi2=log")], {},
     "warning line 21: Suffissi is set again: this line wins over line 20", 1),
    ("picture refused", [], {"SFONDO.BMP": b"BM" + b"\0" * 60},
     'error: the picture "SFONDO.BMP" is refused: the user sees "Install" error OK: Non può leggere '
     '"D:\\SFONDO.BMP" !', 2),
    ("picture missing", [("Bitmap=SFONDO.BMP", "Bitmap=FONDO.BMP")], {},
     'error: the picture "FONDO.BMP" is refused: the user sees "Install" error OK: Non può aprire '
     '"D:\\FONDO.BMP" !', 2),
    ("byte undefined in 1252", [("Titolo=Installazione di Scrivex", "Titolo=Installazione\x81")], {},
     "warning line 3: byte 0x81 is not defined in code page 1252", 1),
    ("text in UTF-8", [("Titolo=Installazione di Scrivex", "Titolo=Più Scrivex".encode("utf-8").decode("cp1252"))],
     {}, 'warning line 3: the line looks like UTF-8 text: the program shows "Ã¹" where "ù" was meant', 1),
    ("icon index without a number", [("%Scrivex.exe,1", "%Scrivex.exe,uno")], {},
     'warning line 17: icon index "uno" holds no number: the program takes 0', 1),
    ("zero byte", [("[Gruppo]", "\0[Gruppo]")], {},
     "warning line 15: a zero byte ends the script here: the program reads none of the 171 bytes from there on", 1),
]

# Whole scripts, as bytes: line breaks the reader treats in its own way.
RAW_CASES = [
    ("lines ending in LF", BASE.encode("cp1252"), None,
     "warning line 1: 20 lines end in LF without CR (first here): the program takes them as lines, Windows "
     "editors do not", 1),
    ("lines ending in CR", BASE.replace("[Registrazione]\n", "[Registrazione]\r").replace("\n", "\r\n")
     .encode("cp1252"), None,
     "warning line 19: 1 CR without LF: the program does not end a line there, so this line runs on to the next LF",
     1),
]


def script_bytes(edits):
    lines = BASE.split("\n")
    for old, new in edits:
        hits = [i for i, line in enumerate(lines) if line.startswith(old) or old in line]
        assert hits, old
        lines[hits[0]] = lines[hits[0]].replace(old, new, 1) if old in lines[hits[0]] else new
    text = "\n".join(lines).replace("\n", "\r\n")
    if "\ufeff" in text:
        return text.encode("utf-8")
    # Bytes that code page 1252 leaves undefined are written as they are.
    return b"".join(c.encode("latin-1") if c in "\x81\x8d\x8f\x90\x9d" else c.encode("cp1252") for c in text)


def sample_medium():
    return os.path.join(BUILD, "medium")


def check(medium, *options):
    run = subprocess.run([sys.executable, COMMAND, "--build", BUILD] + list(options) + [medium],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


class Media(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="mediumcheck-test-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def medium(self, name, script, files):
        folder = os.path.join(self.work, name.replace(" ", "-"))
        shutil.copytree(sample_medium(), folder)
        with open(os.path.join(folder, "SETUP.INF"), "wb") as handle:
            handle.write(script)
        for file_name, data in (files or {}).items():
            with open(os.path.join(folder, file_name), "wb") as handle:
                handle.write(data)
        return folder

    def expect(self, name, script, files, line, status):
        code, out, err = check(self.medium(name, script, files))
        self.assertIn("  " + line, out.splitlines(), out + err)
        self.assertEqual(code, status, out + err)

    def test_each_problem_gives_its_line(self):
        for name, edits, files, line, status in CASES:
            with self.subTest(name):
                self.expect(name, script_bytes(edits), files, line, status)
        for name, script, files, line, status in RAW_CASES:
            with self.subTest(name):
                self.expect(name, script, files, line, status)

    def test_json_gives_the_same_problems(self):
        medium = self.medium("json", script_bytes([("Bitmap=", "Bitmap2="), ("Leggimi=LEGGIMI.TXT", "Leggimi=X")]),
                             None)
        code, out, _ = check(medium, "--json")
        report = json.loads(out)
        self.assertEqual(code, 2)
        self.assertEqual(report["status"], 2)
        found = [(p["level"], p["line"], p["code"]) for p in report["problems"]]
        self.assertEqual(found, [("warning", 6, "prefix-key"), ("error", 10, "missing-source"),
                                 ("warning", 17, "not-installed")])
        entry = report["files"][1]
        self.assertEqual((entry["line"], entry["source"], entry["found"], entry["target"]),
                         (10, "X", False, "C:\\Programmi\\Scrivex\\X"))

    def test_clear_errors(self):
        missing = os.path.join(self.work, "nothing")
        empty = os.path.join(self.work, "empty")
        os.makedirs(empty)
        unreadable = os.path.join(self.work, "unreadable")
        os.makedirs(os.path.join(unreadable, "SETUP.INF"))
        for medium, text in ((missing, missing + " does not exist"),
                             (empty, empty + " holds no script SETUP.INF"),
                             (unreadable, os.path.join(unreadable, "SETUP.INF") + " cannot be read: Is a directory")):
            with self.subTest(text):
                self.assertEqual(check(medium), (2, "", "mediumcheck: %s\n" % text))
                code, out, _ = check(medium, "--json")
                self.assertEqual((code, json.loads(out)), (2, {"error": text, "status": 2}))


class SampleMedium(unittest.TestCase):
    def test_clean_report(self):
        code, out, err = check(sample_medium())
        lines = out.splitlines()
        self.assertEqual(code, 0, out + err)
        self.assertEqual(lines[-1], "Result: clean")
        self.assertIn("  none", lines)
        # The programs' sizes follow the compiler: the line is checked against the files.
        total = sum(os.path.getsize(os.path.join(sample_medium(), n))
                    for n in ("Scrivex.exe", "LEGGIMI.TXT", "LETTERA.TXT", "Purgex.exe", "SETUP.INF"))
        self.assertIn('  size line: "Questa installazione richiede %d Kb."  (%d bytes)' % ((total + 1023) // 1024, total),
                      lines)
        self.assertIn("  SFONDO.BMP: readable, 64 x 64, 24 bits per pixel", lines)

    def test_dry_run_installs_what_the_demo_installs(self):
        code, out, err = check(sample_medium(), "--dry-run", "--json")
        self.assertEqual(code, 0, out + err)
        run = json.loads(out)["dryRun"]
        with open(os.path.join(TOP, "tests", "scenarios", "demo.expected"), encoding="utf-8") as handle:
            demo = handle.read().splitlines()
        end = demo.index("exit 0") + 1
        self.assertEqual(run["installed"], demo[end:])
        self.assertEqual(run["transcript"], demo[:end])

    def test_dry_run_answered_by_a_scenario(self):
        # "Annulla" in the Directory dialog: the program ends, nothing is installed.
        work = tempfile.mkdtemp(prefix="mediumcheck-test-")
        self.addCleanup(shutil.rmtree, work, True)
        answers = os.path.join(work, "cancel.scn")
        with open(answers, "w") as handle:
            handle.write("press 260\n")
        code, out, err = check(sample_medium(), "--dry-run", "--json", "--scenario", answers)
        self.assertEqual(code, 0, out + err)
        run = json.loads(out)["dryRun"]
        self.assertEqual(run["transcript"][-2:], ["> press 260", "exit 0"])
        self.assertEqual(run["installed"][:4], [
            "copy C:\\Programmi\\Scrivex\\Scrivex.exe absent",
            "file C:\\Programmi\\Scrivex\\LEGGIMI.TXT absent",
            "file C:\\Programmi\\Scrivex\\Esempi\\Lettera.txt absent",
            "copy C:\\WINDOWS\\Purgex.exe absent"])
        self.assertIn('reg HKCR\\.txt| = "txtfile"', run["installed"])


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])
