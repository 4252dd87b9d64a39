#!/usr/bin/env python3
"""What SETUP.EXE will do with a medium, said before the medium is burnt.

  mediumcheck.py MEDIUM [--json] [--program SETUP.EXE] [--build build/native]
                 [--dry-run [--scenario FILE]]

MEDIUM is the setup program's folder with its script (SETUP.INF) and the
files. The report comes from the program's own reading code (the Linux
build's mediumcheck, started as the medium's setup program on a throwaway
machine). --dry-run then installs the medium with the Linux SETUP.EXE on a
throwaway machine folder, answered the default way (the proposed directory,
Installa, Yes, Si, OK) or by the scenario file, and prints the transcript and
what was installed. Nothing outside the throwaway folders is touched.

Exit status: 0 clean, 1 warnings, 2 errors (also: the medium cannot be
checked, or the dry run did not end normally).
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

from harness import TOP, run_scenario, scenario_file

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


def run_check(medium, program, build, as_json):
    """The checker as the medium's setup program: a folder of links to the
    medium's files, where the checker takes the program's place (drive D:)."""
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
    files by size and CRC), the values the registration writes, the shortcuts."""
    dumps = []
    for entry in report["files"]:
        if entry["refused"] or not entry["target"]:
            continue
        kind = "dump-copy" if entry["target"].upper().endswith(PROGRAM_SUFFIXES) else "dump-file"
        dumps.append((kind, entry["target"]))
    for value in report["values"]:
        dumps.append(("dump-reg", "%s|%s" % (value["key"], value["name"])))
    for shortcut in report["shortcuts"]:
        dumps.append(("dump-lnk", shortcut["link"]))
    for shortcut in report["shortcuts"]:
        if shortcut["twin"]:
            dumps.append(("dump-lnk", shortcut["twin"]))
    return dumps


def dry_run(medium, program, build, report, scenario_path):
    setup = os.path.join(build, "SETUP.EXE")
    if not os.path.isfile(setup):
        raise MediumError("no %s: build the Linux build first (tools/build.sh)" % setup)
    work = tempfile.mkdtemp(prefix="mediumcheck-dry-")
    try:
        if scenario_path:
            scenario = scenario_file.parse(scenario_path)
            answers = os.path.abspath(scenario_path)
        else:
            answers = os.path.join(work, "answers.scn")
            with open(answers, "w") as handle:
                handle.write("".join(line + "\n" for line in DEFAULT_ACTIONS))
            scenario = scenario_file.parse(answers)
        if not scenario.dumps:
            scenario.dumps = dump_directives(report)
        # The dump finds a program's source through the medium's own script.
        with open(os.path.join(medium, find_name(medium, script_name(program))), "rb") as handle:
            scenario.medium_steps = [("file", "SETUP.INF", handle.read())]
        copy = os.path.join(work, "medium")
        shutil.copytree(medium, copy, symlinks=False)
        old = find_name(copy, program)
        if old is not None:
            os.remove(os.path.join(copy, old))
        shutil.copy(setup, os.path.join(copy, program))
        lines = run_scenario.play_linux(scenario, copy, os.path.join(work, "machine"), answers,
                                        os.path.join(work, "transcript.txt"), env=stand_in_env(work, "", ""),
                                        program=program)
        exit_lines = [i for i, line in enumerate(lines) if line.startswith("exit ") or line == "! timeout"]
        split = exit_lines[0] + 1 if exit_lines else len(lines)
        return lines[:split], lines[split:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    parser = argparse.ArgumentParser(description="Checks an installation medium as SETUP.EXE reads it.")
    parser.add_argument("medium", help="the setup program's folder, with its script and files")
    parser.add_argument("--json", action="store_true", help="the report as JSON")
    parser.add_argument("--program", default="SETUP.EXE", help="the setup program's name (its script: NAME.INF)")
    parser.add_argument("--build", default=DEFAULT_BUILD, help="the Linux build (default build/native)")
    parser.add_argument("--dry-run", action="store_true", help="install on a throwaway machine and list the result")
    parser.add_argument("--scenario", help="with --dry-run: the user's answers and the machine, as a scenario file")
    args = parser.parse_args(argv)
    try:
        if args.scenario and not args.dry_run:
            raise MediumError("--scenario goes with --dry-run")
        examine_medium(args.medium, args.program)
        status, text = run_check(args.medium, args.program, args.build, args.json or args.dry_run)
        if not args.dry_run:
            sys.stdout.write(text)
            return status
        report = json.loads(text)
        transcript, installed = dry_run(args.medium, args.program, args.build, report, args.scenario)
    except (MediumError, scenario_file.ScenarioError, OSError, subprocess.SubprocessError) as error:
        if args.json:
            print(json.dumps({"error": str(error), "status": 2}))
        print("mediumcheck: %s" % error, file=sys.stderr)
        return 2
    if transcript[-1:] != ["exit 0"]:
        status = 2
    if args.json:
        report["dryRun"] = {"transcript": transcript, "installed": installed}
        report["status"] = status
        print(json.dumps(report, indent=2, ensure_ascii=False))
        return status
    sys.stdout.write(run_check(args.medium, args.program, args.build, False)[1])
    print("\nDry run")
    for line in transcript:
        print("  " + line)
    print("\nWhat was installed:")
    for line in installed:
        print("  " + line)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
