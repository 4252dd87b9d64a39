#!/usr/bin/env python3
"""The check's CD names, held against images that xorriso makes: every file
the check passes is opened by the program from the image's files, every one
it flags is not; the floppy image and its size error; and (WineImages) the
author's command on the sample and on a long-named medium, installing from
the CD and the floppy under Wine.

  test_cdmedia.py BUILD [--windows-build DIR] [unittest arguments]
"""

import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness import cdimage, floppy

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(TOP, "tools", "mediumcheck.py")
IMAGES = os.path.join(TOP, "tools", "mediumimages.py")
BUILD = None
WINDOWS_BUILD = None

LETTER = b"Caro amico, ti scrivo.\r\n"
# A path of 121 characters: Joliet's tree holds 120 (240 bytes); a short
# target leaves the source room within the 127 bytes of a value.
LONG_FOLDER = "F" * 56
LONG_FILE = "M" * 60 + ".TXT"

# (name, mode, files (path: bytes, or ("link", target)), the sample's
# "Esempio=..." line, the CD problem expected or None)
CASES = [
    ("final dot dropped", "8.3", {}, "Esempio=Esempi\\Lettera.txt;LETTERA.TXT.", None),
    ("slash between folders", "8.3", {"DOC/MANUALE.TXT": LETTER}, "Esempio=Esempi\\Lettera.txt;DOC/MANUALE.TXT", None),
    ("eight folders deep", "8.3", {"A/B/C/D/E/F/G/H/LETTERA.TXT": LETTER},
     "Esempio=Esempi\\Lettera.txt;A\\B\\C\\D\\E\\F\\G\\H\\LETTERA.TXT", None),
    ("long name", "8.3", {"Lettera di prova.txt": LETTER}, "Esempio=Esempi\\Lettera.txt;Lettera di prova.txt",
     'error line 12: source "Lettera di prova.txt" is not on a CD with 8.3 names under that name: xorriso burns '
     '"Lettera di prova.txt" as "LETTERA_.TXT" and the program cannot open it; rename "Lettera di prova.txt" to '
     '"LETTERA_.TXT" on the medium and in the script'),
    ("rename beside LEGGIMI.TXT", "8.3", {"LEGGI-MI.TXT": LETTER}, "Esempio=Esempi\\Lettera.txt;LEGGI-MI.TXT",
     'error line 12: source "LEGGI-MI.TXT" is not on a CD with 8.3 names under that name: xorriso burns '
     '"LEGGI-MI.TXT" as "LEGGI_MI.TXT" and the program cannot open it; rename "LEGGI-MI.TXT" to "LEGGI_MI.TXT" '
     'on the medium and in the script'),
    ("image's name taken on the medium", "8.3", {"Lettera di prova.txt": LETTER, "LETTERA_.TXT/NOTA.TXT": LETTER},
     "Esempio=Esempi\\Lettera.txt;Lettera di prova.txt",
     'error line 12: source "Lettera di prova.txt" is not on a CD with 8.3 names under that name: xorriso burns '
     '"Lettera di prova.txt" as "LETTERA_.TXT" and the program cannot open it; rename "Lettera di prova.txt" to '
     '"LETTERA1.TXT" on the medium and in the script'),
    ("two long names of one 8.3 name", "8.3", {"LETTERA1998.TXT": LETTER, "LETTERA1999.TXT": LETTER},
     "Esempio=Esempi\\Lettera.txt;LETTERA1999.TXT",
     'error line 12: source "LETTERA1999.TXT" is not on a CD with 8.3 names under that name: xorriso burns '
     '"LETTERA1999.TXT" as "LETTERA2.TXT" and the program cannot open it; rename "LETTERA1999.TXT" to '
     '"LETTERA2.TXT" on the medium and in the script'),
    ("folder with a long name", "8.3", {"Esempi di lettere/LETTERA.TXT": LETTER},
     "Esempio=Esempi\\Lettera.txt;Esempi di lettere\\LETTERA.TXT",
     'error line 12: source "Esempi di lettere\\LETTERA.TXT" is not on a CD with 8.3 names under that name: '
     'xorriso burns "Esempi di lettere\\LETTERA.TXT" as "ESEMPI_D\\LETTERA.TXT" and the program cannot open it; '
     'rename the folder "Esempi di lettere" to "ESEMPI_D" on the medium and in the script'),
    ("link left out", "8.3", {"COPIA.TXT": ("link", "LETTERA.TXT")}, "Esempio=Esempi\\Lettera.txt;COPIA.TXT",
     'error line 12: source "COPIA.TXT" is not on a CD with 8.3 names: xorriso leaves "COPIA.TXT" out (libisofs: '
     'WARNING : File "/COPIA.TXT" ignored. Symlinks need RockRidge extensions.) and the program cannot open it; '
     'put the file itself on the medium instead of the link'),
    ("long names kept", "joliet", {"Esempi di lettere/Lettera di prova.txt": LETTER},
     "Esempio=Esempi\\Lettera.txt;Esempi di lettere\\Lettera di prova.txt", None),
    ("name longer than 64", "joliet", {"N" * 70 + ".txt": LETTER}, "Esempio=Esempi\\Lettera.txt;" + "N" * 70 + ".txt",
     'error line 12: source "%s.txt" is not on a CD with Joliet names under that name: xorriso burns "%s.txt" as '
     '"%s.txt" and the program cannot open it; rename "%s.txt" to "%s.txt" on the medium and in the script' %
     ("N" * 70, "N" * 70, "N" * 61, "N" * 70, "N" * 61)),
    ("path longer than Joliet's", "joliet", {LONG_FOLDER + "/" + LONG_FILE: LETTER},
     "Esempio=X;%s\\%s" % (LONG_FOLDER, LONG_FILE),
     'error line 12: source "%s\\%s" is not on a CD with Joliet names: xorriso leaves "%s\\%s" out (libisofs: '
     'WARNING : File "/%s/%s" can\'t be added to Joliet tree, because its path length is larger than 240) and '
     'the program cannot open it; give it a shorter path' % ((LONG_FOLDER, LONG_FILE) * 3)),
]


def sample_medium():
    return os.path.join(BUILD, "medium")


def make_medium(folder, files, esempio):
    shutil.copytree(sample_medium(), folder)
    for path, data in files.items():
        target = os.path.join(folder, *path.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if isinstance(data, tuple):
            os.symlink(data[1], target)
        else:
            with open(target, "wb") as handle:
                handle.write(data)
    script = os.path.join(folder, "SETUP.INF")
    with open(script, "rb") as handle:
        lines = handle.read().decode("cp1252").split("\n")
    lines = [esempio + ("\r" if line.endswith("\r") else "") if line.startswith("Esempio=") else line
             for line in lines]
    with open(script, "wb") as handle:
        handle.write("\n".join(lines).encode("cp1252"))
    return folder


def check(medium, *options):
    run = subprocess.run([sys.executable, CHECK, "--build", BUILD, "--json"] + list(options) + [medium],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return run.returncode, json.loads(run.stdout.decode("utf-8"))


def shown(problem):
    return "%s%s: %s" % (problem["level"], " line %d" % problem["line"] if problem["line"] else "",
                         problem["message"])


class CdNames(unittest.TestCase):
    def test_the_check_says_what_the_image_holds(self):
        work = tempfile.mkdtemp(prefix="cdnames-test-")
        self.addCleanup(cdimage.remove_tree, work)

        def one(item):
            number, (name, mode, files, esempio, expected) = item
            folder = os.path.join(work, "m%d" % number)
            medium = make_medium(os.path.join(folder, "medium"), files, esempio)
            _, report = check(medium, "--cd-names", mode)
            said = [p for p in report["problems"] if p["code"].startswith("cd-")]
            # The image itself, its files as Windows reads them: the program
            # there misses exactly the sources the check flagged.
            joliet = mode == "joliet"
            image = os.path.join(folder, "cd.iso")
            cdimage.make_image(medium, image, joliet)
            held = os.path.join(folder, "cd")
            cdimage.extract_image(image, joliet, held)
            _, from_image = check(held)
            missed = [p["line"] for p in from_image["problems"] if p["code"] == "missing-source"]
            return name, said, missed, expected

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            results = list(pool.map(one, enumerate(CASES)))
        for name, said, missed, expected in results:
            with self.subTest(name):
                self.assertEqual([shown(p) for p in said], [expected] if expected else [])
                self.assertEqual(missed, [p["line"] for p in said])

    def test_what_xorriso_leaves_out(self):
        # A pipe and a link to a folder are left out; a file too large for
        # level 1 is named so, and xorriso then makes no image at all.
        work = tempfile.mkdtemp(prefix="cdnames-test-")
        self.addCleanup(cdimage.remove_tree, work)
        medium = os.path.join(work, "medium")
        os.makedirs(os.path.join(medium, "DOC"))
        os.mkfifo(os.path.join(medium, "TUBO"))
        os.symlink("DOC", os.path.join(medium, "ALTRO"))
        with open(os.path.join(medium, "DOC", "GRANDE.DAT"), "wb") as handle:
            handle.truncate(cdimage.LEVEL1_FILE_LIMIT + 1)
        names = cdimage.name_map(medium, False, work)
        self.assertEqual({rel: kind for rel, (_, kind, _) in names.items()},
                         {"TUBO": "special", "ALTRO": "link", "DOC/GRANDE.DAT": "size", "SETUP.EXE": ""})
        self.assertEqual(names["TUBO"][2],
                         'libisofs: WARNING : File "/TUBO" ignored. Special files need RockRidge extensions.')
        with self.assertRaises(cdimage.ImageError) as caught:
            cdimage.make_image(medium, os.path.join(work, "cd.iso"), False)
        self.assertIn("File exceeds size limit of 4294967295 bytes", str(caught.exception))
        self.assertEqual(sorted(os.listdir(work)), ["medium"])

    def test_sample_is_clean_on_both(self):
        for mode in ("8.3", "joliet"):
            with self.subTest(mode):
                code, report = check(sample_medium(), "--cd-names", mode)
                self.assertEqual((code, report["problems"]), (0, []))


class Floppy(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="floppy-test-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def test_long_names_kept_and_space_counted_as_mtools_does(self):
        medium = os.path.join(self.work, "medium")
        os.makedirs(os.path.join(medium, "Esempi di lettere"))
        for path, size in (("Lettera di prova.txt", 1000), ("Esempi di lettere/Seconda lettera.txt", 513),
                           ("SETUP.INF", 0)):
            with open(os.path.join(medium, *path.split("/")), "wb") as handle:
                handle.write(b"x" * size)
        image = os.path.join(self.work, "f.img")
        floppy.make_floppy(medium, image, "PROVA")
        self.assertEqual(floppy.list_floppy(image),
                         ["Esempi di lettere/Seconda lettera.txt", "Lettera di prova.txt", "SETUP.INF"])
        code, text = floppy.mtools(["mdir", "-i", image, "::"])
        free = floppy.CAPACITY - floppy.space_needed(medium)[0] * floppy.CLUSTER
        self.assertIn("{:,} bytes free".format(free).replace(",", " "), text)

    def test_too_big_a_medium_names_its_size(self):
        medium = os.path.join(self.work, "big")
        os.makedirs(medium)
        with open(os.path.join(medium, "GRANDE.DAT"), "wb") as handle:
            handle.truncate(1457665)
        with self.assertRaises(floppy.FloppyError) as caught:
            floppy.make_floppy(medium, os.path.join(self.work, "big.img"), "PROVA")
        self.assertEqual(str(caught.exception),
                         "the medium does not fit on a 1.44 MB floppy: its files hold 1457665 bytes and take 1458176 "
                         "bytes there (2848 clusters of 512 bytes, with its folders); the floppy holds 1457664 bytes")
        self.assertFalse(os.path.exists(os.path.join(self.work, "big.img")))


def images(medium, out, *options):
    run = subprocess.run([sys.executable, IMAGES, "--build", BUILD, "--windows-build", WINDOWS_BUILD, "--out", out] +
                         list(options) + [medium], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


@unittest.skipUnless(WINDOWS_BUILD or "--windows-build" in sys.argv, "needs --windows-build")
class WineImages(unittest.TestCase):
    """The author's command: both images made, SETUP.EXE installed from each
    under Wine with the boxes the check reports."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="mediumimages-test-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def run_images(self, name, medium, *options):
        out = os.path.join(self.work, name)
        code, text, err = images(medium, out, *options)
        lines = text.splitlines()
        self.assertTrue(os.path.isfile(os.path.join(out, os.path.basename(medium) + ".iso")), text + err)
        return code, lines, text + err

    def test_sample(self):
        code, lines, text = self.run_images("sample", sample_medium())
        self.assertEqual(code, 0, text)
        self.assertEqual(lines.count("  installed under Wine from drive D: (CD-ROM, read-only files): exit 0"), 1, text)
        self.assertEqual(lines.count("  installed under Wine from drive A: (floppy): exit 0"), 1, text)
        self.assertEqual(lines.count("  the check of the image's files reports the same boxes (its run: installed)"),
                         2, text)
        self.assertIn("    SCRIVEX.EXE", lines)  # on the CD, 8.3 names in capitals
        self.assertIn("    Scrivex.exe", lines)  # on the floppy, as on the medium

    def test_long_named_medium(self):
        medium = make_medium(os.path.join(self.work, "lunghi"), {"Esempi di lettere/Lettera di prova.txt": LETTER},
                             "Esempio=Esempi\\Lettera.txt;Esempi di lettere\\Lettera di prova.txt")
        code, lines, text = self.run_images("joliet", medium, "--joliet")
        self.assertEqual(code, 0, text)
        self.assertIn("    Esempi di lettere/Lettera di prova.txt", lines)
        self.assertEqual(lines.count("  the check of the image's files reports the same boxes (its run: installed)"),
                         2, text)
        # Without Joliet the long name is lost: the check says so, and the
        # installation from the CD shows the box the check of its files reports.
        code, lines, text = self.run_images("iso", medium, "--no-floppy")
        self.assertEqual(code, 2, text)
        self.assertIn("    Esempi di lettere/Lettera di prova.txt -> ESEMPI_D/LETTERA_.TXT", lines)
        self.assertIn("  the check of the image's files reports the same boxes (its run: failed)", lines, text)
        self.assertIn('    box "Install" information OK: Non può aprire "D:\\Esempi di lettere\\Lettera di prova.txt" !',
                      lines, text)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    rest = sys.argv[2:]
    if rest[:1] == ["--windows-build"]:
        WINDOWS_BUILD = os.path.abspath(rest[1])
        rest = rest[2:]
    unittest.main(argv=[sys.argv[0]] + rest)
