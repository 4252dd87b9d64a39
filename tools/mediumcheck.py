#!/usr/bin/env python3
"""What SETUP.EXE will do with a medium, said before the medium is burnt.

  mediumcheck.py MEDIUM [--json] [--program SETUP.EXE] [--build build/native]
                 [--cd-names 8.3|joliet] [--dry-run] [--scenario FILE]

MEDIUM is the setup program's folder with its script (SETUP.INF) and the
files. The report comes from the program's own reading code (the Linux
build's mediumcheck, started as the medium's setup program on a throwaway
machine) and from a whole installation of the medium by the Linux SETUP.EXE
on a throwaway machine folder, answered the default way (the proposed
directory, Installa, Yes, Si, OK) or by the scenario file: every box of that
run is in the report. --dry-run also prints the run's transcript and what
was installed. Nothing outside the throwaway folders is touched.

Exit status: 0 when the run installs everything and ends in the success
report and nothing else was found, 1 with warnings, 2 with errors, with any
box of the run other than the question and the success report, a run that
fails or stops, or a medium that cannot be checked.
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

from harness import TOP, cdimage, dump, run_scenario, scenario_file

DEFAULT_BUILD = os.path.join(TOP, "build", "native")
# The default answers, those of the demo: the proposed directory, Installa,
# Yes to the default-editor question, Si to the extensions, OK to the report.
DEFAULT_ACTIONS = ["press 259", "box Yes", "press 6", "box OK"]
PROGRAM_SUFFIXES = (".EXE", ".DLL", ".COM")
RUN_SECONDS = 60


class MediumError(Exception):
    pass


def find_name(folder, name):
    """The name in folder that matches without regard to case, as Windows matches it."""
    for entry in sorted(os.listdir(folder)):
        if entry.lower() == name.lower():
            return entry
    return None


def script_name(program):
    stem = program[:program.rfind(".")] if "." in program else program
    return stem + ".INF"


def examine_medium(medium, program):
    """The clear errors: a folder that is not there, has no script, or cannot be read."""
    if not os.path.exists(medium):
        raise MediumError("%s does not exist" % medium)
    if not os.path.isdir(medium):
        raise MediumError("%s is not a folder" % medium)
    try:
        os.listdir(medium)
    except OSError as error:
        raise MediumError("%s cannot be read: %s" % (medium, error.strerror))
    script = find_name(medium, script_name(program))
    if script is None:
        raise MediumError("%s holds no script %s" % (medium, script_name(program)))
    try:
        with open(os.path.join(medium, script), "rb"):
            pass
    except OSError as error:
        raise MediumError("%s cannot be read: %s" % (os.path.join(medium, script), error.strerror))


def stand_in_env(work, scenario, transcript):
    env = dict(os.environ, WINAPI_SCENARIO=scenario, WINAPI_TRANSCRIPT=transcript, TMPDIR=work)
    for name in ("WINAPI_MACHINE", "WINAPI_WINDIR", "WINAPI_KEEP_MACHINE", "WINAPI_SCREENSHOT"):
        env.pop(name, None)
    return env


def run_check(medium, program, build, as_json, run_folder=None, cd_names=None, cd_list=None):
    """The checker as the medium's setup program: a folder of links to the
    medium's files, where the checker takes the program's place (drive D:);
    run_folder: the dry run's folder, whose transcript's boxes and absent files join the report;
    cd_list: the names xorriso gives the medium's files, for the check of cd_names."""
    checker = os.path.join(build, "mediumcheck")
    if not os.path.isfile(checker):
        raise MediumError("no %s: build the Linux build first (tools/build.sh)" % checker)
    work = tempfile.mkdtemp(prefix="mediumcheck-")
    try:
        view = os.path.join(work, "medium")
        os.makedirs(view)
        for entry in os.listdir(medium):
            if entry.lower() != program.lower():
                os.symlink(os.path.abspath(os.path.join(medium, entry)), os.path.join(view, entry))
        shutil.copy(checker, os.path.join(view, program))
        empty = os.path.join(work, "answers.scn")
        open(empty, "w").close()
        command = [os.path.join(view, program), "--medium", os.path.abspath(medium)] + (["--json"] if as_json else [])
        if run_folder:
            command += ["--run", os.path.join(run_folder, "run.txt"),
                        "--absent", os.path.join(run_folder, "absent.txt")]
        command += ["--cd-names", cd_names, "--cd-list", cd_list] if cd_names else []
        run = subprocess.run(command, cwd=view, env=stand_in_env(work, empty, os.path.join(work, "transcript.txt")),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=RUN_SECONDS)
        if run.returncode not in (0, 1, 2):
            raise MediumError("the check ended with code %d" % run.returncode)
        return run.returncode, run.stdout.decode("utf-8")
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- the dry run -------------------------------------------------------------

def dump_directives(report):
    """What to list after the run: every target of [File] (programs by
    comparison with their source, whose bytes depend on the compiler; other
    files by size and CRC), the values the registration writes, the shortcuts;
    each path as Windows stores it."""
    dumps = []
    for entry in report["files"]:
        if entry["refused"] or not entry["target"]:
            continue
        kind = "dump-copy" if entry["target"].upper().endswith(PROGRAM_SUFFIXES) else "dump-file"
        dumps.append((kind, dump.stored_path(entry["target"]), entry["line"]))
    for value in report["values"]:
        dumps.append(("dump-reg", "%s|%s" % (value["key"], value["name"]), 0))
    for shortcut in report["shortcuts"]:
        dumps.append(("dump-lnk", dump.stored_path(shortcut["link"]), shortcut["line"]))
    for shortcut in report["shortcuts"]:
        if shortcut["twin"]:
            dumps.append(("dump-lnk", dump.stored_path(shortcut["twin"]), shortcut["line"]))
    return dumps


def copy_file(source, target):
    """A hard link where the file systems allow, else a copy that keeps a
    sparse file's holes (a 2 GiB sparse source costs what it holds)."""
    try:
        os.link(source, target)
    except OSError:
        copy_sparse(source, target)


def copy_sparse(source, target):
    with open(source, "rb") as src, open(target, "wb") as dst:
        size = os.fstat(src.fileno()).st_size
        at = 0
        while at < size:
            try:
                data = os.lseek(src.fileno(), at, os.SEEK_DATA)
            except OSError:
                break  # only a hole is left
            hole = os.lseek(src.fileno(), data, os.SEEK_HOLE)
            src.seek(data)
            dst.seek(data)
            left = hole - data
            while left > 0:
                chunk = src.read(min(left, 1 << 20))
                if not chunk:
                    break
                dst.write(chunk)
                left -= len(chunk)
            at = hole
        dst.truncate(size)


def copy_medium(medium, copy):
    """The medium's tree as a CD would hold it: folders and files, a link to
    a file of the medium as that file; links out of the medium and links to
    folders are not followed (no loop through a link to ".."); a pipe stays a
    pipe, so that the program meets it as on the medium."""
    top = os.path.realpath(medium)
    for folder, folders, files in os.walk(medium):
        relative = os.path.relpath(folder, medium)
        os.makedirs(os.path.join(copy, relative), exist_ok=True)
        for name in files:
            path = os.path.join(folder, name)
            target = os.path.join(copy, relative, name)
            if os.path.islink(path):
                real = os.path.realpath(path)
                if not real.startswith(top + os.sep) or not os.path.isfile(real):
                    continue
                path = real
            mode = os.stat(path).st_mode
            if stat.S_ISFIFO(mode):
                os.mkfifo(target)
            elif stat.S_ISREG(mode):
                copy_file(path, target)


def dry_run(medium, program, build, report, scenario_path, work):
    """The medium installed by the Linux SETUP.EXE on a throwaway machine:
    its transcript (also written to WORK/run.txt, for the check), the dump,
    and in WORK/absent.txt the lines of the dump that find a file or shortcut
    of the medium absent, by its entry's line."""
    setup = os.path.join(build, "SETUP.EXE")
    if not os.path.isfile(setup):
        raise MediumError("no %s: build the Linux build first (tools/build.sh)" % setup)
    if scenario_path:
        scenario = scenario_file.parse(scenario_path)
        answers = os.path.abspath(scenario_path)
    else:
        answers = os.path.join(work, "answers.scn")
        with open(answers, "w") as handle:
            handle.write("".join(line + "\n" for line in DEFAULT_ACTIONS))
        scenario = scenario_file.parse(answers)
    directives = [] if scenario.dumps else dump_directives(report)
    if directives:
        scenario.dumps = [(kind, path) for kind, path, _ in directives]
    # The dump finds a program's source through the medium's own script.
    with open(os.path.join(medium, find_name(medium, script_name(program))), "rb") as handle:
        scenario.medium_steps = [("file", "SETUP.INF", handle.read())]
    copy = os.path.join(work, "medium")
    copy_medium(medium, copy)
    old = find_name(copy, program)
    if old is not None:
        os.remove(os.path.join(copy, old))
    shutil.copy(setup, os.path.join(copy, program))
    lines = run_scenario.play_linux(scenario, copy, os.path.join(work, "machine"), answers,
                                    os.path.join(work, "transcript.txt"), env=stand_in_env(work, "", ""),
                                    program=program)
    exit_lines = [i for i, line in enumerate(lines) if line.startswith("exit ") or line == "! timeout"]
    split = exit_lines[0] + 1 if exit_lines else len(lines)
    with open(os.path.join(work, "run.txt"), "w", encoding="utf-8") as handle:
        handle.write("".join(line + "\n" for line in lines[:split]))
    # A file or shortcut of the medium that is not there after the run, by its entry's line.
    with open(os.path.join(work, "absent.txt"), "w", encoding="utf-8") as handle:
        for (kind, _, line), shown_line in zip(directives, lines[split:]):
            if kind != "dump-reg" and shown_line.endswith(" absent"):
                handle.write("%d\t%s\n" % (line, shown_line))
    return lines[:split], lines[split:]


def shown(line):
    """A line for the terminal: control bytes and bytes that code page 1252
    leaves undefined as \\xNN, the bytes the checker's text report escapes
    (Visible in mediumcheck/report_text.cpp, Undefined1252 in report.cpp)."""
    return re.sub("[\x00-\x08\x0a-\x1f\x7f\x81\x8d\x8f\x90\x9d]", lambda m: "\\x%02X" % ord(m.group(0)), line)


def main(argv):
    parser = argparse.ArgumentParser(description="Checks an installation medium as SETUP.EXE reads it.")
    parser.add_argument("medium", help="the setup program's folder, with its script and files")
    parser.add_argument("--json", action="store_true", help="the report as JSON")
    parser.add_argument("--program", default="SETUP.EXE", help="the setup program's name (its script: NAME.INF)")
    parser.add_argument("--build", default=DEFAULT_BUILD, help="the Linux build (default build/native)")
    parser.add_argument("--dry-run", action="store_true", help="also list the run's transcript and what it installed")
    parser.add_argument("--scenario", help="the user's answers and the machine of the run, as a scenario file")
    parser.add_argument("--cd-names", choices=["8.3", "joliet"],
                        help="check the names on a CD that xorriso burns: 8.3 names only, or also Joliet's")
    args = parser.parse_args(argv)
    work = tempfile.mkdtemp(prefix="mediumcheck-dry-")
    try:
        examine_medium(args.medium, args.program)
        report = json.loads(run_check(args.medium, args.program, args.build, True)[1])
        transcript, installed = dry_run(args.medium, args.program, args.build, report, args.scenario, work)
        cd_list = None
        if args.cd_names:
            cd_list = os.path.join(work, "cd-names.txt")
            names = cdimage.name_map(args.medium, args.cd_names == "joliet", work, args.program)
            cdimage.write_name_list(names, cd_list)
        status, text = run_check(args.medium, args.program, args.build, args.json,
                                 run_folder=work, cd_names=args.cd_names, cd_list=cd_list)
    except (MediumError, cdimage.ImageError, scenario_file.ScenarioError, OSError,
            subprocess.SubprocessError) as error:
        if args.json:
            print(json.dumps({"error": str(error), "status": 2}))
        print("mediumcheck: %s" % error, file=sys.stderr)
        return 2
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if args.json:
        report = json.loads(text)
        if args.dry_run:
            report["dryRun"] = {"transcript": transcript, "installed": installed}
        print(json.dumps(report, indent=2, ensure_ascii=False))
        return status
    sys.stdout.write(text)
    if args.dry_run:
        print("\nDry run")
        for line in transcript:
            print("  " + shown(line))
        print("\nWhat was installed:")
        for line in installed:
            print("  " + shown(line))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
