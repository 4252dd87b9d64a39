"""From a medium folder to a tested CD image and floppy image, in one command:

  tools/mediumimages.py MEDIUM [--joliet] [--out DIR] [--volume NAME] [--no-floppy]
                        [--build build/native] [--windows-build build/win32]

The medium gets the Windows SETUP.EXE of the Windows build; the check reads it
(with --cd-names 8.3, or joliet); xorriso makes the CD image (ISO 9660 level 1,
no Rock Ridge, Joliet with --joliet), whose names are listed; its files, taken
out with xorriso, become drive D: of a fresh Wine machine, a CD-ROM drive with
read-only files, and SETUP.EXE installs from it, answered as the check answers
its run; the boxes of that installation are compared with those the check
reports for the image's files. Then the same for a 1.44 MB floppy image
(FAT12, mtools) as drive A:, when the medium fits. Exit status: the check's
(0 clean, 1 warnings, 2 errors), or 2 when an image cannot be made or an
installation under Wine shows other boxes than the check.
"""

import argparse
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time

from harness import TOP, box_fields, cdimage, floppy, wine_medium

CHECK = os.path.join(TOP, "tools", "mediumcheck.py")
PROGRAM = "SETUP.EXE"


class ImagesError(Exception):
    pass


def default_actions():
    """The answers of the check's run (tools/mediumcheck.py, beside the harness on the path)."""
    import mediumcheck
    return mediumcheck.DEFAULT_ACTIONS


STRIP = "i686-w64-mingw32-strip"


def stage_medium(medium, setup, stage):
    """The medium as it goes on the images: its tree as it is (links stay
    links, other special files stay special, for the image tools to meet),
    files linked or copied, and the Windows SETUP.EXE in place of any setup
    program of the medium, without the symbols the build leaves in it (they
    would take most of a floppy)."""
    if not os.path.isdir(medium):
        raise ImagesError("%s is not a folder" % medium)
    os.makedirs(stage)
    for top, folders, files in os.walk(medium):
        relative = os.path.relpath(top, medium)
        for name in sorted(folders + files):
            path = os.path.join(top, name)
            target = os.path.join(stage, relative, name)
            info = os.lstat(path)
            if relative == "." and name.lower() == PROGRAM.lower():
                continue
            if stat.S_ISLNK(info.st_mode):
                os.symlink(os.readlink(path), target)
            elif stat.S_ISDIR(info.st_mode):
                os.makedirs(target)
            elif stat.S_ISREG(info.st_mode):
                try:
                    os.link(path, target)
                except OSError:
                    shutil.copyfile(path, target)
            else:
                os.mkfifo(target)
        folders[:] = [n for n in folders if not os.path.islink(os.path.join(top, n))]
    if shutil.which(STRIP) is None:
        raise ImagesError("%s is not installed (tools/install-deps.sh installs it)" % STRIP)
    run = subprocess.run([STRIP, "-o", os.path.join(stage, PROGRAM), setup], stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        raise ImagesError("%s cannot copy %s: %s" % (STRIP, setup, run.stdout.decode("utf-8", "replace").strip()))


def run_check(folder, build, options):
    """The check's JSON report of a folder."""
    run = subprocess.run([sys.executable, CHECK, "--build", build, "--json"] + options + [folder],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        report = json.loads(run.stdout.decode("utf-8"))
    except ValueError:
        raise ImagesError("the check of %s gave no report: %s" % (folder, run.stderr.decode("utf-8", "replace")))
    if "error" in report:
        raise ImagesError("the check of %s: %s" % (folder, report["error"]))
    return run.returncode, report


def boxes_of_report(report):
    return [(b["caption"], b["icon"], b["buttons"], b["text"]) for b in report["run"]["boxes"]]


def shown_box(box):
    caption, icon, buttons, text = box
    return '"%s" %s %s: %s' % (caption, icon, buttons, text)


def problem_lines(report, codes=None):
    lines = []
    for problem in report["problems"]:
        if codes is None or problem["code"] in codes:
            where = " line %d" % problem["line"] if problem["line"] else ""
            lines.append("%s%s: %s" % (problem["level"], where, problem["message"]))
    return lines


def install_and_compare(files, letter, drive_type, args, work, out):
    """Installs from files under Wine and compares the boxes with the check's
    run on the same files; True when they agree."""
    status, report = run_check(files, args.build, [])
    mine = boxes_of_report(report)
    lines = wine_medium.install(files, letter, drive_type, args.windows_build, work, default_actions())
    theirs = [box for box in map(box_fields, lines) if box]
    ending = [line for line in lines if line.startswith("exit ") or line.startswith("! ")]
    out.append("  installed under Wine from drive %s: (%s): %s" %
               (letter, "CD-ROM, read-only files" if drive_type == "cdrom" else "floppy",
                ending[-1] if ending else "no end"))
    for box in theirs:
        out.append("    box " + shown_box(box))
    if mine == theirs and ending and ending[-1].startswith("exit "):
        out.append("  the check of the image's files reports the same boxes (its run: %s)" % report["run"]["result"])
        return True
    out.append("  the check of the image's files reports other boxes (its run: %s):" % report["run"]["result"])
    for box in mine:
        out.append("    box " + shown_box(box))
    return False


def volume_name(medium, given):
    name = given or os.path.basename(os.path.abspath(medium))
    name = re.sub("[^A-Z0-9_]", "_", name.upper())[:32]
    return name or cdimage.DEFAULT_VOLUME


def cd_part(stage, args, work, out):
    """The CD image, its names, the check against the script and the
    installation from it; True when all agree."""
    joliet = args.joliet
    mode = "joliet" if joliet else "8.3"
    image = os.path.join(args.out, args.name + ".iso")
    messages = cdimage.make_image(stage, image, joliet, volume_name(args.medium, args.volume))
    out.append("CD image %s (xorriso: ISO 9660 level 1, no Rock Ridge%s), %d bytes" %
               (image, ", Joliet" if joliet else "", os.path.getsize(image)))
    held = cdimage.list_image(image, joliet)
    out.append("  the names it holds, as Windows reads them:")
    out.extend("    " + name for name in held)
    names = cdimage.name_map(stage, joliet, os.path.join(work, "names"), PROGRAM)
    kept = sorted(image_name for image_name, _, _ in names.values() if image_name)
    if kept != held:
        raise ImagesError("the image holds other names than the probe of the medium: %s" %
                          ", ".join(sorted(set(kept) ^ set(held))))
    changed = [(rel, image_name, why) for rel, (image_name, _, why) in sorted(names.items())
               if image_name is None or image_name.upper() != rel.upper()]
    if changed:
        out.append("  renamed or left out by xorriso:")
        for rel, image_name, why in changed:
            out.append("    %s -> %s" % (rel, image_name if image_name else "left out: " + why))
    for message in messages:
        out.append("  xorriso: " + message)
    status, report = run_check(stage, args.build, ["--cd-names", mode])
    found = problem_lines(report, ("cd-name", "cd-dropped"))
    out.append("  the check of the names against the script (--cd-names %s): %s" %
               (mode, "every file the program opens is there" if not found else "%d problems" % len(found)))
    out.extend("    " + line for line in found)
    files = os.path.join(work, "cd")
    cdimage.extract_image(image, joliet, files)
    try:
        agree = install_and_compare(files, "D", "cdrom", args, os.path.join(work, "wine-cd"), out)
    finally:
        cdimage.remove_tree(files)
    return status, report, agree


def floppy_part(stage, args, work, out):
    image = os.path.join(args.out, args.name + ".img")
    floppy.make_floppy(stage, image, volume_name(args.medium, args.volume))
    clusters, _, _ = floppy.space_needed(stage)
    out.append("Floppy image %s (FAT12, 1.44 MB, mtools), %d of %d bytes free" %
               (image, floppy.CAPACITY - clusters * floppy.CLUSTER, floppy.CAPACITY))
    out.append("  the names it holds:")
    out.extend("    " + name for name in floppy.list_floppy(image))
    files = os.path.join(work, "floppy")
    floppy.extract_floppy(image, files)
    return install_and_compare(files, "A", "floppy", args, os.path.join(work, "wine-floppy"), out)


def main(argv):
    parser = argparse.ArgumentParser(description="Makes a medium's CD and floppy images and installs from each "
                                                 "under Wine.")
    parser.add_argument("medium", help="the medium folder: its script and files (its own SETUP.EXE is replaced)")
    parser.add_argument("--joliet", action="store_true", help="a CD with Joliet names too (long names)")
    parser.add_argument("--out", default=os.path.join(TOP, "build", "images"), help="where the images go")
    parser.add_argument("--name", help="the images' file name without extension (default: the medium folder's)")
    parser.add_argument("--volume", help="the volume name (default: the medium folder's, in capitals)")
    parser.add_argument("--no-floppy", action="store_true", help="no floppy image")
    parser.add_argument("--build", default=os.path.join(TOP, "build", "native"), help="the Linux build")
    parser.add_argument("--windows-build", default=os.path.join(TOP, "build", "win32"), help="the Windows build")
    args = parser.parse_args(argv)
    args.name = args.name or os.path.basename(os.path.abspath(args.medium)) or "medium"
    setup = os.path.join(args.windows_build, "SETUP.exe")
    for needed in (setup, os.path.join(args.windows_build, "driver.exe"), os.path.join(args.build, "mediumcheck")):
        if not os.path.isfile(needed):
            print("mediumimages: no %s: build first (tools/build.sh)" % needed, file=sys.stderr)
            return 2
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="mediumimages-")
    out = []
    status = 0
    try:
        stage = os.path.join(work, "medium")
        stage_medium(args.medium, setup, stage)
        out.append("Medium %s, with the Windows SETUP.EXE of %s (%d bytes, without symbols)" %
                   (args.medium, args.windows_build, os.path.getsize(os.path.join(stage, PROGRAM))))
        started = time.monotonic()
        status, report, agree = cd_part(stage, args, work, out)
        out.append("  (%.1f s)" % (time.monotonic() - started))
        if not agree:
            status = 2
        if not args.no_floppy:
            started = time.monotonic()
            out.append("")
            try:
                if not floppy_part(stage, args, work, out):
                    status = 2
                out.append("  (%.1f s)" % (time.monotonic() - started))
            except floppy.FloppyError as error:
                out.append("Floppy image: %s" % error)
                status = 2
        out.append("")
        problems = problem_lines(report)
        out.append("The check of the medium: %s" % ("clean" if not problems else "%d problems" % len(problems)))
        out.extend("  " + line for line in problems)
    except (ImagesError, cdimage.ImageError, floppy.FloppyError, OSError, subprocess.SubprocessError) as error:
        print("\n".join(out))
        print("mediumimages: %s" % error, file=sys.stderr)
        return 2
    finally:
        cdimage.remove_tree(work)
    print("\n".join(out))
    return status
