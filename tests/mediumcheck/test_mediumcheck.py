#!/usr/bin/env python3
"""The medium check on small media, one per problem it reports, on the
sample medium (a clean report) and its dry run (the demo's installation);
WineMedia installs every medium of the table with the real SETUP.EXE under
Wine (Windows 95, or NT 4.0 with --wine-version nt40, the check then on its
NT 4.0 machine) and compares its boxes, and the registry values the check's
run wrote, with those the check reports.

  test_mediumcheck.py BUILD [--windows-build DIR [--wine-version win95|nt40]] [unittest arguments]
"""

import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import mediumcheck
from harness import box_fields, regfiles, run_scenario, scenario_file, wine_machine

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
COMMAND = os.path.join(TOP, "tools", "mediumcheck.py")
BUILD = None
WINDOWS_BUILD = None
# The Windows version Wine is set to for WineMedia (--wine-version).
WINE_VERSION = "win95"
WINDOWS_OPTIONS = {"win95": "95", "nt40": "nt40"}
WINDOWS_NAMES = {"95": "Windows 95", "nt40": "Windows NT 4.0"}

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


class Link(str):
    """A file of a case that is a link to this path."""

# (name, [(old line text, new text)], extra files, the report line, status)
CASES = [
    ("key by prefix", [("Bitmap=", "Bitmap2=")], {},
     'warning line 6: key "Bitmap2" counts as Bitmap: a key is matched by its beginning; write Bitmap= instead, '
     'or remove the line', 1),
    ("last key wins", [("Bitmap=SFONDO.BMP", "Bitmap=SFONDO.BMP\nTitolo=Altro")], {},
     "warning line 7: Titolo is set again: this line wins over line 3; keep only the line meant", 1),
    ("blank line ends the group", [("Scrivex.lnk=", "\nScrivex.lnk=")], {},
     'warning line 17: shortcut "Scrivex.lnk" is not made: the list ends at the blank line 16; remove that line or '
     'write the shortcut before it', 1),
    ("comment line ends the group", [("Leggimi.lnk=", "; note\nLeggimi.lnk=")], {},
     'warning line 18: shortcut "Leggimi.lnk" is not made: the list ends at the comment line 17; remove that line or '
     'write the shortcut before it', 1),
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
     'error: the group folder has 132 characters, more than 127: the program makes no group and no shortcut; '
     'write a shorter Applicazione instead', 2),
    ("same target twice", [("Esempio=Esempi\\Lettera.txt;LETTERA.TXT", "Esempio=leggimi.txt;LETTERA.TXT")], {},
     "warning line 12: same target as line 10 (C:\\Programmi\\Scrivex\\leggimi.txt): this copy replaces the "
     "earlier one; give one of them a target of its own", 1),
    ("system file replaced", [("Disinstallazione=%Purgex.exe", "Disinstallazione=%notepad.exe;Purgex.exe")], {},
     'warning line 13: target "%notepad.exe" replaces C:\\WINDOWS\\notepad.exe, a file that Windows ships; give '
     'the file a name of its own', 1),
    ("system library replaced", [("Disinstallazione=%Purgex.exe", "Disinstallazione=%System\\Kernel32.dll;Purgex.exe")],
     {}, 'warning line 13: target "%System\\Kernel32.dll" replaces C:\\WINDOWS\\System\\Kernel32.dll, a file that '
     'Windows ships; give the file a name of its own', 1),
    ("missing source", [("Leggimi=LEGGIMI.TXT", "Leggimi=MANCA.TXT")], {},
     'error line 10: source "MANCA.TXT" is not on the medium; at start-up the user sees "Install" information '
     'OK: Non può aprire "D:\\MANCA.TXT" !; put the file on the medium or write the name it has there', 2),
    ("shortcut to a file not installed", [("Leggimi.lnk=LEGGIMI.TXT", "Leggimi.lnk=LEGGI.TXT")], {},
     'warning line 17: shortcut "Leggimi.lnk" points at C:\\Programmi\\Scrivex\\LEGGI.TXT, which [File] does '
     'not install; write the target of a [File] entry instead', 1),
    ("icon not below the directory", [("%Scrivex.exe,1", "Scrivex.exe,1")], {},
     'warning line 17: icon file "Scrivex.exe" is used as written, not below the installation directory (a "%" '
     'before it puts it there)', 1),
    ("shortcut without .lnk", [("Leggimi.lnk=", "Leggimi=")], {},
     'warning line 17: shortcut file "Leggimi" has no .lnk extension: the Start menu does not show it as a '
     'shortcut; write "Leggimi.lnk" instead', 1),
    ("suffixes set twice", [("Suffissi=txt log ini", "Suffissi=txt\nSuffissi2=log")], {},
     "warning line 21: Suffissi is set again: this line wins over line 20; keep only the line meant", 1),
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
    # What the run shows: the boxes of the copy and group steps, each on the
    # line of its entry, and the final report.
    ("target with a slash", [("Esempio=Esempi\\Lettera.txt", "Esempio=Esempi/Lettera.txt")], {},
     'error line 12: the run shows "Install" error OK+Cancel: Non può aprire "C:\\Programmi\\Scrivex\\'
     'Esempi/Lettera.txt" !', 2),
    ("slash in a path", [("Esempio=Esempi\\Lettera.txt", "Esempio=Esempi/Lettera.txt")], {},
     'warning line 12: target "Esempi/Lettera.txt" holds "/": the program makes no folders of it and Windows '
     'refuses or misreads the name; write "Esempi\\Lettera.txt" instead', 2),
    ("device name as target", [("Leggimi=LEGGIMI.TXT", "Leggimi=CON;LEGGIMI.TXT")], {},
     'error line 10: the run shows "Install" error OK+Cancel: Non può aprire "C:\\Programmi\\Scrivex\\CON" !',
     2),
    ("file and folder of one name", [("Leggimi=LEGGIMI.TXT", "Leggimi=Esempi;LEGGIMI.TXT")], {},
     'error line 12: the run shows "Install" error OK+Cancel: Non può aprire "C:\\Programmi\\Scrivex\\Esempi\\'
     'Lettera.txt" !', 2),
    ("Windows sub-folder that does not exist", [("Disinstallazione=%Purgex.exe", "Disinstallazione=%NUOVA\\P.EXE;"
                                                 "Purgex.exe")], {},
     'error line 13: the run shows "Install" error OK+Cancel: Non può aprire "C:\\WINDOWS\\NUOVA\\P.EXE" !', 2),
    ("Windows sub-folder of every Windows 95", [("Disinstallazione=%Purgex.exe", "Disinstallazione=%SYSTEM\\PX.DLL;"
                                                 "Purgex.exe")], {},
     "none", 0),
    ("folder that cannot be made", [("Esempio=Esempi\\Lettera.txt", "Esempio=Esem?pi\\Lettera.txt")], {},
     'error line 12: the run shows "Install" error OK: Non può creare "C:\\Programmi\\Scrivex\\Esem?pi" !', 2),
    ("group folder that cannot be made", [("Applicazione=Scrivex", "Applicazione=Scri?vex")], {},
     'error line 15: the run shows "Scri?vex" error OK: Non può creare "C:\\WINDOWS\\Menu Avvio\\Programmi\\'
     'Scri?vex" !', 2),
    ("blank after Applicazione", [("Applicazione=Scrivex", "Applicazione=Scrivex ")], {},
     'warning line 4: Applicazione "Scrivex " ends in a blank or a dot, which is part of the name the program '
     'builds (Windows drops it from a file or folder name); write "Scrivex" instead', 2),
    ("blank after a source", [("Leggimi=LEGGIMI.TXT", "Leggimi=LEGGIMI.TXT;LEGGIMI.TXT ")], {},
     'warning line 10: source "LEGGIMI.TXT " ends in a blank or a dot, which is part of the name the program '
     'builds (Windows drops it from a file or folder name); write "LEGGIMI.TXT" instead', 1),
    ("dot after a target", [("Leggimi=LEGGIMI.TXT", "Leggimi=LEGGIMI.;LEGGIMI.TXT")], {},
     'warning line 10: target "LEGGIMI." ends in a blank or a dot, which is part of the name the program builds '
     '(Windows drops it from a file or folder name); write "LEGGIMI" instead', 1),
    ("extensions with a semicolon", [("Suffissi=txt log ini", "Suffissi=txt;log")], {},
     'warning line 20: extension "txt;log" registers the key ".txt;log": the program separates extensions by blanks '
     'only; write "txt log" instead', 1),
    ("shortcut in a folder", [("Leggimi.lnk=", "Note\\Leggimi.lnk=")], {},
     'warning line 17: shortcut name "Note\\Leggimi.lnk" holds a folder, which the program does not make: the '
     'shortcut is not saved and no box says so; write a name without "\\" instead', 1),
    ("a file missing after a run without boxes", [("Leggimi.lnk=", "Note\\Leggimi.lnk=")], {},
     'warning line 17: the run reports success without a box, yet after it: lnk C:\\WINDOWS\\Menu Avvio\\'
     'Programmi\\Scrivex\\Note\\Leggimi.lnk absent', 1),
    ("the run ends in the failure report", [("Leggimi=LEGGIMI.TXT", "Leggimi=MANCA.TXT")], {},
     'error: the run ends in the report "Installazione di Scrivex" information OK: L\'installazione non e stata '
     'eseguita correttamente nella sua totalità. E\' preferibile reinstallare dopo correzione !', 2),
    ("the run stops at start-up", [("[File]", "[Elenco]")], {},
     "error: the run stops at start-up: no window opens, nothing is installed", 2),
    ("extensions with commas", [("Suffissi=txt log ini", "Suffissi=*.txt, .log; ini")], {},
     'warning line 20: extension ".log;" registers the key "..log;": the program separates extensions by blanks '
     'only; write "log" instead', 1),
    ("extension with a dot", [("Suffissi=txt log ini", "Suffissi=txt .log")], {},
     'warning line 20: extension ".log" registers the key "..log": the program puts the dot itself and takes no '
     'wildcard; write "log" instead', 1),
    ("control byte in a value", [("Titolo=Installazione di Scrivex", "Titolo=Installazione\x07")], {},
     'warning line 3: control byte 0x07 lands in the value of "Titolo": the program keeps it as part of the text; '
     'remove it', 1),
    ("two shortcuts of one name", [("Leggimi.lnk=", "Scrivex.lnk=")], {},
     'warning line 17: shortcut "Scrivex.lnk" again (line 16): this one replaces it in the group folder; give each '
     'shortcut a name of its own', 1),
    ("percent in a shortcut target", [("Leggimi.lnk=LEGGIMI.TXT", "Leggimi.lnk=%LEGGIMI.TXT")], {},
     'warning line 17: shortcut target "%LEGGIMI.TXT" holds "%", which the program does not expand there: the '
     'shortcut points at C:\\Programmi\\Scrivex\\%LEGGIMI.TXT; write the path relative to the installation '
     'directory instead (the "%" mark is for the icon field and [File])', 1),
    ("relative Directory", [("Directory=C:\\Scrivex", "Directory=Scrivex")], {},
     'warning line 5: Directory "Scrivex" is not a full path: where the program-files directory cannot be read, the '
     'program installs relative to whatever folder is current; write a full path such as "C:\\Scrivex" instead', 1),
    ("target above the directory", [("Leggimi=LEGGIMI.TXT", "Leggimi=..\\..\\AUTOEXEC.BAT;LEGGIMI.TXT")], {},
     'warning line 10: target "..\\..\\AUTOEXEC.BAT" resolves to C:\\AUTOEXEC.BAT, outside the installation '
     'directory: write a path below it instead (without "..")', 1),
    ("target above the Windows directory", [("Disinstallazione=%Purgex.exe", "Disinstallazione=%..\\CONFIG.SYS;"
                                             "Purgex.exe")], {},
     'warning line 13: target "..\\CONFIG.SYS" resolves to C:\\CONFIG.SYS, outside the Windows directory: write a '
     'path below it instead (without "..")', 1),
    ("drive path as target", [("Leggimi=LEGGIMI.TXT", "Leggimi=C:\\AUTOEXEC.BAT;LEGGIMI.TXT")], {},
     'warning line 10: target "C:\\AUTOEXEC.BAT" is a drive path: the program puts it below the installation '
     'directory as C:\\Programmi\\Scrivex\\C:\\AUTOEXEC.BAT, which no folder can hold; write a path relative '
     'to the installation directory instead', 2),
    # What the program installs unmeant, and what it installs as meant.
    ("application above the Programs folder", [("Applicazione=Scrivex", "Applicazione=..\\Scrivex")], {},
     'warning line 4: Applicazione "..\\Scrivex" holds "..": the program makes the group folder C:\\WINDOWS\\Menu '
     'Avvio\\Scrivex, outside the Programs folder C:\\WINDOWS\\Menu Avvio\\Programmi, proposes the directory '
     'C:\\Scrivex and names the group "..\\Scrivex" in its final report; write a name without ".." instead', 1),
    ("entry with a second semicolon", [("Esempio=Esempi\\Lettera.txt;LETTERA.TXT", "Esempio=A.TXT;B.TXT;LETTERA.TXT")],
     {}, 'warning line 12: the entry "A.TXT;B.TXT;LETTERA.TXT" holds more than one ";": the program takes the source '
     'after the last one ("LETTERA.TXT") and installs a file named "A.TXT;B.TXT"; write one TARGET;SOURCE a line', 1),
    ("blank after a folder", [("Esempio=Esempi\\Lettera.txt", "Esempio=Esempi \\Lettera.txt")], {},
     'warning line 12: target "Esempi \\Lettera.txt" has a folder name ending in a blank or a dot ("Esempi "), '
     'which Windows drops from the folder it makes, not from the paths the program builds with it; write '
     '"Esempi\\Lettera.txt" instead', 2),
    ("dot after a folder", [("Esempio=Esempi\\Lettera.txt", "Esempio=Esempi.\\Lettera.txt")], {},
     'warning line 12: target "Esempi.\\Lettera.txt" has a folder name ending in a blank or a dot ("Esempi."), '
     'which Windows drops from the folder it makes, not from the paths the program builds with it; write '
     '"Esempi\\Lettera.txt" instead', 1),
    ("source that links out of the medium", [("Leggimi=LEGGIMI.TXT", "Leggimi=FUORI.TXT")],
     {"FUORI.TXT": Link("/etc/passwd")},
     'error line 10: source "FUORI.TXT" is a link out of the medium folder (to /etc/passwd), not on a burnt medium; '
     'at start-up the user sees "Install" information OK: Non può aprire "D:\\FUORI.TXT" !; put the file itself on '
     'the medium', 2),
    ("source in a folder, with a slash", [("Leggimi=LEGGIMI.TXT", "Leggimi=MANUALE.TXT;DOC/MANUALE.TXT"),
                                          ("Leggimi.lnk=LEGGIMI.TXT", "Leggimi.lnk=MANUALE.TXT")],
     {"DOC/MANUALE.TXT": b"Manuale di Scrivex\r\n"}, "none", 0),
    ("form feed in the title", [("Titolo=Installazione di Scrivex", "Titolo=Installazione\fdi Scrivex")], {},
     'warning line 3: control byte 0x0C lands in the value of "Titolo": the program keeps it as part of the text; '
     'remove it', 1),
    ("editor under another name", [("Programma=Scrivex.exe", "Programma=Scrivex Editore.exe;Scrivex.exe"),
                                   ("Scrivex.lnk=Scrivex.exe", "Scrivex.lnk=Scrivex Editore.exe")], {},
     'warning: no [File] entry installs Scrivex.exe in the installation directory (C:\\Programmi\\Scrivex\\'
     'Scrivex.exe): the default-editor question will not come, nothing is associated, and App Paths names '
     'C:\\Programmi\\Scrivex\\Scrivex.exe, a program that is not there; install the editor with the target '
     '"Scrivex.exe"', 1),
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
    ("DOS end-of-file mark", BASE.replace("\n", "\r\n").encode("cp1252").rstrip(b"\r\n") + b"\x1a", None,
     'warning line 20: the script ends in byte 0x1A (a DOS end-of-file mark): the program keeps it as the last byte '
     'of the value of "Suffissi"; save the script without it', 1),
    ("empty group", BASE.replace("Scrivex.lnk=Scrivex.exe,Editore di testo,%Scrivex.exe,0\n", "")
     .replace("Leggimi.lnk=LEGGIMI.TXT,Note di installazione,%Scrivex.exe,1\n", "").replace("\n", "\r\n")
     .encode("cp1252"), None,
     "warning line 15: [Gruppo] holds no shortcut: the program makes the folder C:\\WINDOWS\\Menu Avvio\\Programmi\\"
     "Scrivex with nothing in it, and the final report announces it; write a line such as Scrivex.lnk=Scrivex.exe,"
     "Editore di testo,%Scrivex.exe,0 after the header, or leave the section out", 1),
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


def write_files(medium, files):
    """A case's files on the medium: bytes, or a Link."""
    for file_name, data in (files or {}).items():
        path = os.path.join(medium, *file_name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(data, Link):
            os.symlink(data, path)
        else:
            with open(path, "wb") as handle:
                handle.write(data)


def sample_medium():
    return os.path.join(BUILD, "medium")


def check(medium, *options, temporary=None):
    env = dict(os.environ, TMPDIR=temporary) if temporary else None
    run = subprocess.run([sys.executable, COMMAND, "--build", BUILD] + list(options) + [medium],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=120)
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
        write_files(folder, files)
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
                                 ("warning", 17, "not-installed"), ("error", 0, "run-report")])
        self.assertEqual(report["run"]["result"], "failed")
        entry = report["files"][1]
        self.assertEqual((entry["line"], entry["source"], entry["found"], entry["target"]),
                         (10, "X", False, "C:\\Programmi\\Scrivex\\X"))
        # Beside the files the script lists, the record the program writes.
        self.assertEqual(report["record"], "C:\\Programmi\\Scrivex\\INSTALL.LOG")
        _, text, _ = check(medium)
        self.assertIn("  the program's record of what it installs -> C:\\Programmi\\Scrivex\\INSTALL.LOG\n", text)

    def test_dry_run_lists_what_windows_stores(self):
        # A trailing dot is dropped from the name; bytes that code page 1252
        # leaves undefined are shown, not a traceback; a run that stops at
        # start-up leaves the fresh machine's values as they were.
        cases = [
            ([("Leggimi=LEGGIMI.TXT", "Leggimi=LEGGIMI.;LEGGIMI.TXT")], 1,
             "  file C:\\Programmi\\Scrivex\\LEGGIMI 421 crc=EFF00853"),
            ([("Titolo=Installazione di Scrivex", "Titolo=Prova\x81\x90")], 1, '  main "Prova\\x81\\x90"'),
            ([("[File]", "[Elenco]")], 2, '  reg HKCR\\txtfile\\shell\\open\\command| = "C:\\WINDOWS\\NOTEPAD.EXE %1"'),
            ([("Disinstallazione=%Purgex.exe", "Disinstallazione=%..\\PURGEX.EXE;Purgex.exe")], 1,
             "  copy C:\\PURGEX.EXE same-as-source"),
            ([("Applicazione=Scrivex", "Applicazione=Scrivex\\")], 0,
             "  file C:\\Programmi\\Scrivex\\LEGGIMI.TXT 421 crc=EFF00853"),
        ]
        for edits, status, line in cases:
            with self.subTest(line):
                code, out, err = check(self.medium("stored", script_bytes(edits), None), "--dry-run")
                self.assertIn(line, out.splitlines(), out + err)
                self.assertEqual((code, err), (status, ""), out + err)
                shutil.rmtree(os.path.join(self.work, "stored"))

    def test_medium_with_a_link_loop(self):
        # A link to ".." and one out of the medium: copied without following either.
        medium = self.medium("links", script_bytes([]), None)
        os.symlink("..", os.path.join(medium, "ciclo"))
        os.symlink("/etc", os.path.join(medium, "fuori"))
        code, out, err = check(medium, "--dry-run")
        self.assertIn("  copy C:\\WINDOWS\\Purgex.exe same-as-source", out.splitlines(), out + err)
        self.assertEqual(code, 0, out + err)

    def test_registration_lists_what_the_run_wrote(self):
        # The editor installed under another name: no question, nothing
        # associated, NT's own commands given their quotes, App Paths naming
        # a program that is not there.
        medium = self.medium("editor", script_bytes([("Programma=Scrivex.exe", "Programma=Editore.exe;Scrivex.exe")]),
                             None)
        key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\"
        for windows, folder, notepad in (("95", "C:\\WINDOWS", "C:\\WINDOWS\\NOTEPAD.EXE"),
                                         ("nt40", "C:\\WINNT", "%SystemRoot%\\system32\\NOTEPAD.EXE")):
            with self.subTest(windows):
                code, out, err = check(medium, "--json", "--windows", windows)
                report = json.loads(out)
                self.assertEqual([(v["key"], v["name"], v["text"], v["expand"]) for v in report["run"]["values"]], [
                    (key + "App Paths\\Scrivex.exe", "", "C:\\Programmi\\Scrivex\\Scrivex.exe", False),
                    (key + "Uninstall\\Scrivex", "DisplayName", "Scrivex", False),
                    (key + "Uninstall\\Scrivex", "UninstallString",
                     folder + "\\Purgex.exe /C:\\Programmi\\Scrivex", False),
                    ("HKCR\\txtfile\\shell\\open\\command", "", notepad + ' "%1"', windows == "nt40"),
                    ("HKCR\\txtfile\\shell\\print\\command", "", notepad + ' /p "%1"', windows == "nt40")])
                self.assertEqual([p["code"] for p in report["problems"]],
                                 ["no-editor", "not-installed", "icon-not-installed", "icon-not-installed"])
                self.assertEqual((code, report["windows"]), (1, WINDOWS_NAMES[windows]))

    def test_windows_both_says_where_they_differ(self):
        # A group folder that fits below Windows 95's Programs folder and not
        # below NT 4.0's, in the profile of its user.
        medium = self.medium("both", script_bytes([("Applicazione=Scrivex", "Applicazione=" + "S" * 80)]), None)
        self.assertEqual(check(medium)[0], 0)
        code, out, err = check(medium, "--windows", "both")
        lines = out.splitlines()
        self.assertIn("Medium %s, script D:\\SETUP.INF, read as the program reads it on a fresh Windows NT 4.0 machine"
                      % medium, lines)
        end = lines.index("Windows 95 and Windows NT 4.0")
        self.assertEqual(lines[end + 1:], [
            "  Windows NT 4.0 only: error: the group folder has 133 characters, more than 127: the program makes no "
            "group and no shortcut; write a shorter Applicazione instead",
            '  Windows NT 4.0 only: error: the run shows "%s" error OK: Non può creare "%s" !' % ("S" * 80, "S" * 80),
            '  Windows NT 4.0 only: error: the run ends in the report "Installazione di Scrivex" information OK: '
            "L'installazione non e stata eseguita correttamente nella sua totalità. E' preferibile reinstallare dopo "
            "correzione !",
            "  result: installed on Windows 95, failed on Windows NT 4.0"])
        self.assertEqual(code, 2, out + err)
        code, out, err = check(medium, "--windows", "both", "--json")
        report = json.loads(out)
        self.assertEqual((code, report["status"], report["windows"]["95"]["status"],
                          report["windows"]["nt40"]["status"], len(report["differences"])), (2, 2, 0, 2, 4))

    def test_box_lines_with_labels(self):
        # Box lines may carry the labels shown after the buttons: the box and
        # its entry's line are read the same.
        run = os.path.join(self.work, "run")
        os.makedirs(run)
        with open(os.path.join(run, "run.txt"), "w", encoding="utf-8") as handle:
            handle.write('main "Installazione di Scrivex"\n'
                         'dialog Directory "Installazione di Scrivex" rect=352,292,672,476\n'
                         'box "Install" error OK+Cancel labels=OK|Annulla owner=main copy=shown "Non può aprire '
                         '"C:\\Programmi\\Scrivex\\LEGGIMI.TXT" !"\n'
                         'box "Installazione di Scrivex" question Yes+No labels=&Sì|&No owner=main "Desidera '
                         'configurare Scrivex come editore di testo per difetto ?"\n'
                         'exit 0\n')
        open(os.path.join(run, "absent.txt"), "w").close()
        code, out = mediumcheck.run_check(self.medium("labels", script_bytes([]), None), "SETUP.EXE", BUILD, True,
                                          run_folder=run)
        report = json.loads(out)
        self.assertEqual(report["run"]["boxes"][0], {
            "line": 10, "caption": "Install", "icon": "error", "buttons": "OK+Cancel",
            "text": 'Non può aprire "C:\\Programmi\\Scrivex\\LEGGIMI.TXT" !'})
        self.assertEqual((code, report["run"]["result"]), (2, "cancelled"))

    def test_sparse_source_costs_its_size_on_disk(self):
        source = os.path.join(self.work, "GRANDE.BIN")
        with open(source, "wb") as handle:
            handle.truncate(2 << 30)
            handle.seek(1 << 30)
            handle.write(b"dati in mezzo")
        target = os.path.join(self.work, "copia.bin")
        mediumcheck.copy_sparse(source, target)
        with open(target, "rb") as handle:
            handle.seek((1 << 30) - 1)
            self.assertEqual(handle.read(15), b"\0dati in mezzo\0")
        self.assertEqual(os.path.getsize(target), 2 << 30)
        self.assertLessEqual(os.stat(target).st_blocks, os.stat(source).st_blocks + 64)

    def test_wine_registry_names(self):
        # Wine writes a control character of a key name in octal: the DOS
        # end-of-file byte after "ini" is \32, not the text "\32".
        sections = regfiles.parse_sections('[Software\\\\Classes\\\\.ini\\32] 1700000000\n@="txtfile"\n'
                                           '[Software\\\\Classes\\\\.t\\x00e9xt] 1700000000\n@="txtfile"\n', wine=True)[1]
        self.assertEqual(regfiles.find_value(sections, "Software\\Classes\\.ini\x1a", ""), "txtfile")
        self.assertEqual(regfiles.find_value(sections, "Software\\Classes\\.t\u00e9xt", ""), "txtfile")

    def test_clear_errors(self):
        # A script that is a pipe or a link to a device is named, never read
        # (the check neither waits nor fills its memory), and the check leaves
        # no folder behind.
        missing = os.path.join(self.work, "nothing")
        empty = os.path.join(self.work, "empty")
        os.makedirs(empty)
        unreadable = os.path.join(self.work, "unreadable")
        os.makedirs(os.path.join(unreadable, "SETUP.INF"))
        pipe = self.medium("pipe", b"", None)
        os.remove(os.path.join(pipe, "SETUP.INF"))
        os.mkfifo(os.path.join(pipe, "SETUP.INF"))
        endless = self.medium("endless", b"", None)
        os.remove(os.path.join(endless, "SETUP.INF"))
        os.symlink("/dev/zero", os.path.join(endless, "SETUP.INF"))
        temporary = os.path.join(self.work, "tmp")
        os.makedirs(temporary)
        for medium, text in ((missing, missing + " does not exist"),
                             (empty, empty + " holds no script SETUP.INF"),
                             (unreadable, os.path.join(unreadable, "SETUP.INF") +
                              " is a folder, not a file: the check reads only files"),
                             (pipe, os.path.join(pipe, "SETUP.INF") + " is a pipe, not a file: the check reads only "
                              "files"),
                             (endless, os.path.join(endless, "SETUP.INF") + " is a link to /dev/zero, a device, not a "
                              "file: the check reads only files")):
            with self.subTest(text):
                self.assertEqual(check(medium, temporary=temporary), (2, "", "mediumcheck: %s\n" % text))
                code, out, _ = check(medium, "--json", temporary=temporary)
                self.assertEqual((code, json.loads(out)), (2, {"error": text, "status": 2}))
                self.assertEqual(os.listdir(temporary), [])

    def test_what_a_burnt_medium_cannot_hold(self):
        # A link out of the medium folder is named as such; a pipe or a link
        # to a device is an error naming it, whether a source or not, and is
        # never opened.
        medium = self.medium("held", script_bytes([("Leggimi=LEGGIMI.TXT", "Leggimi=FUORI.TXT"),
                                                   ("Esempio=Esempi\\Lettera.txt;LETTERA.TXT",
                                                    "Esempio=Esempi\\Lettera.txt;TUBO.TXT")]), None)
        outside = os.path.join(self.work, "fuori.txt")
        with open(outside, "wb") as handle:
            handle.write(b"fuori")
        os.symlink(outside, os.path.join(medium, "FUORI.TXT"))
        os.mkfifo(os.path.join(medium, "TUBO.TXT"))
        os.symlink("/dev/zero", os.path.join(medium, "ZERO.BIN"))
        temporary = os.path.join(self.work, "tmp")
        os.makedirs(temporary)
        code, out, err = check(medium, temporary=temporary)
        lines = out.splitlines()
        for line in ["  line 10  Leggimi: FUORI.TXT, a link out of the medium folder (to %s), not on a burnt medium -> "
                     "C:\\Programmi\\Scrivex\\FUORI.TXT" % outside,
                     '  error line 10: source "FUORI.TXT" is a link out of the medium folder (to %s), not on a burnt '
                     'medium; at start-up the user sees "Install" information OK: Non può aprire "D:\\FUORI.TXT" !; '
                     'put the file itself on the medium' % outside,
                     '  error line 12: source "TUBO.TXT" is a pipe, not a file, which a burnt medium cannot hold and '
                     'the check does not read; at start-up the user sees "Install" information OK: Non può aprire '
                     '"D:\\TUBO.TXT" !; put the file itself on the medium',
                     '  error: "ZERO.BIN" on the medium is a device, not a file (a link to /dev/zero): a burnt medium '
                     'cannot hold it and the check does not read it; remove it from the medium']:
            self.assertIn(line, lines, out + err)
        self.assertEqual(code, 2, out + err)
        self.assertEqual(os.listdir(temporary), [])


def wine_folder_as_fresh(line, version):
    """Wine's Windows folder is C:\\windows; a fresh Windows 95 calls it
    C:\\WINDOWS, a fresh NT 4.0 C:\\WINNT."""
    if version == "nt40":
        return re.sub(r"C:\\windows(?=\\|\"|$| )", r"C:\\WINNT", line)
    return wine_machine.windows_folder_as_fresh(line)


def wine_run(medium, work, version="win95"):
    """The real SETUP.EXE under Wine set to the version (win95, nt40) on the
    medium as a burnt medium holds it, answered as the check answers its run:
    its boxes, its transcript, and a reader of the values it left in the
    registry (ROOT\\KEY, NAME -> text or None)."""
    copy = os.path.join(work, "medium")
    mediumcheck.copy_medium(medium, copy)
    shutil.copyfile(os.path.join(WINDOWS_BUILD, "SETUP.exe"), os.path.join(copy, "SETUP.EXE"))
    answers = os.path.join(work, "answers.scn")
    with open(answers, "w") as handle:
        handle.write("".join(line + "\n" for line in mediumcheck.DEFAULT_ACTIONS))
    prefix = os.path.join(work, "prefix")
    # The template is the version's fresh machine as it is laid out.
    wine_machine.copy_prefix(wine_machine.template_prefix(WINDOWS_BUILD, version), prefix)
    wine_machine.map_drive(prefix, "d", copy)
    if version == "win95":
        run_scenario.lay_out_fresh_folders(os.path.join(prefix, "drive_c"), "windows")
        regfiles.lay_out_wine_registry(prefix, scenario_file.parse(answers))
    lines = wine_machine.run_driver(prefix, os.path.join(WINDOWS_BUILD, "driver.exe"), answers,
                                    os.path.join(work, "transcript.txt"), 60, program="D:\\SETUP.EXE")
    lines = [wine_folder_as_fresh(line, version) for line in lines]

    def value(key, name):
        root, _, below = key.partition("\\")
        file_name, full = regfiles.wine_location(root, below)
        text = regfiles.find_value(regfiles.read_wine(prefix, file_name), full, name)
        return None if text is None else wine_folder_as_fresh(text, version)
    return [box for box in map(box_fields, lines) if box], lines, value


def check_against_wine(medium, work, version="win95"):
    """The check's run and the real program's under Wine on one medium: (the
    check's boxes, Wine's boxes, the values the check's run wrote that Wine
    holds otherwise as (key, name, check's text, Wine's text), Wine's
    transcript)."""
    code, out, err = check(medium, "--json", "--windows", WINDOWS_OPTIONS[version])
    report = json.loads(out)
    mine = [(b["caption"], b["icon"], b["buttons"], b["text"]) for b in report["run"]["boxes"]]
    theirs, lines, value = wine_run(medium, work, version)
    values = [(v["key"], v["name"], v["text"], value(v["key"], v["name"])) for v in report["run"]["values"]]
    return mine, theirs, [v for v in values if v[2] != v[3]], lines


# Media on which Wine differs from the Windows documentation, which the
# stand-in follows.
WINE_DIFFERS = {
    "drive path as target": 'Wine makes a folder named "C:"; Windows reserves ":" in file and folder names',
}


@unittest.skipUnless(WINDOWS_BUILD or "--windows-build" in sys.argv, "needs --windows-build")
class WineMedia(unittest.TestCase):
    """Every medium of the table under Wine: the boxes of the real program are
    those the check reports, in order, with their texts."""

    def test_each_medium_shows_the_boxes_the_check_reports(self):
        work = tempfile.mkdtemp(prefix="mediumcheck-wine-")
        self.addCleanup(shutil.rmtree, work, True)
        media = []
        for name, edits, files, _, _ in CASES:
            media.append((name, script_bytes(edits), files))
        for name, script, files, _, _ in RAW_CASES:
            media.append((name, script, files))

        def one(item):
            number, (name, script, files) = item
            folder = os.path.join(work, "m%d" % number)
            os.makedirs(folder)
            medium = os.path.join(folder, "medium")
            shutil.copytree(sample_medium(), medium)
            with open(os.path.join(medium, "SETUP.INF"), "wb") as handle:
                handle.write(script)
            write_files(medium, files)
            return (name,) + check_against_wine(medium, os.path.join(folder, "wine"), WINE_VERSION)

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = list(pool.map(one, enumerate(media)))
        for name, mine, theirs, values, lines in results:
            with self.subTest(name):
                if name in WINE_DIFFERS:
                    self.assertNotEqual(mine, theirs)
                    continue
                self.assertEqual(mine, theirs, "\n".join(lines))
                self.assertEqual(values, [], "\n".join(lines))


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
        # Nothing was touched: the fresh machine's own type of .txt is there.
        self.assertIn("reg HKCR\\.txt| = \"txtfile\"", run["installed"])


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    rest = sys.argv[2:]
    if rest[:1] == ["--windows-build"]:
        WINDOWS_BUILD = os.path.abspath(rest[1])
        rest = rest[2:]
    if rest[:1] == ["--wine-version"]:
        WINE_VERSION = rest[1]
        rest = rest[2:]
    unittest.main(argv=[sys.argv[0]] + rest)
