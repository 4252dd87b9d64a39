#!/usr/bin/env python3
"""What SETUP.EXE will do with a medium, said before the medium is burnt.

  mediumcheck.py MEDIUM [--json] [--program SETUP.EXE] [--build build/native]
                 [--cd-names 8.3|joliet] [--dry-run] [--scenario FILE] [--windows 95|nt40|both]

MEDIUM is the setup program's folder with its script (SETUP.INF) and the
files. The report comes from the program's own reading code (the Linux
build's mediumcheck, started as the medium's setup program on a throwaway
machine) and from a whole installation of the medium by the Linux SETUP.EXE
on a throwaway machine folder, answered the default way (the proposed
directory, Installa, Yes, Si, OK) or by the scenario file: every box of that
run, and the registry values it wrote, are in the report. Both read the
medium as burnt: its files, without links out of it, pipes or devices.
--windows: the fresh Italian Windows 95 machine (default), NT 4.0, or both
and where they differ. --dry-run also prints the run's transcript and what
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

from harness import TOP, cdimage, dump, fresh_machine, regfiles, run_scenario, scenario_file

DEFAULT_BUILD = os.path.join(TOP, "build", "native")
# The default answers, those of the demo: the proposed directory, Installa,
# Yes to the default-editor question, Si to the extensions, OK to the report.
DEFAULT_ACTIONS = ["press 259", "box Yes", "press 6", "box OK"]
PROGRAM_SUFFIXES = (".EXE", ".DLL", ".COM")
RUN_SECONDS = 60
# The fresh machines of --windows, as the stand-in names them.
WINDOWS_VERSIONS = {"95": "win95", "nt40": "nt40"}
WINDOWS_NAMES = {"95": "Windows 95", "nt40": "Windows NT 4.0"}
# The list of what the burnt copy leaves out, beside the copy.
LEFT_OUT = "left-out.txt"
# The largest script the check reads (a script of many thousand lines has a
# few hundred kilobytes).
SCRIPT_LIMIT = 16 << 20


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
    path = os.path.join(medium, script)
    kind = not_a_file(path)
    if kind:
        raise MediumError("%s is %s, not a file: the check reads only files" % (path, kind))
    try:
        read_script(path)
    except OSError as error:
        raise MediumError("%s cannot be read: %s" % (path, error.strerror))


def not_a_file(path):
    """What the path is when it is no regular file ("a pipe", "a link to
    /dev/zero, a device"), None for a file; a link is followed."""
    try:
        mode = os.stat(path).st_mode
    except OSError:
        return None  # opening it tells why
    if stat.S_ISREG(mode):
        return None
    kind = ("a folder" if stat.S_ISDIR(mode) else "a pipe" if stat.S_ISFIFO(mode) else
            "a socket" if stat.S_ISSOCK(mode) else "a device")
    if os.path.islink(path):
        return "a link to %s, %s" % (os.path.realpath(path), kind)
    return kind


def read_script(path):
    """The script's bytes, opened so that it cannot block and refused past
    SCRIPT_LIMIT bytes (a link to a device never ends)."""
    handle = os.open(path, os.O_RDONLY | os.O_NONBLOCK | getattr(os, "O_NOCTTY", 0))
    try:
        if not stat.S_ISREG(os.fstat(handle).st_mode):
            raise MediumError("%s is not a file: the check reads only files" % path)
        data = os.read(handle, SCRIPT_LIMIT + 1)
        while len(data) <= SCRIPT_LIMIT:
            more = os.read(handle, SCRIPT_LIMIT + 1 - len(data))
            if not more:
                break
            data += more
    finally:
        os.close(handle)
    if len(data) > SCRIPT_LIMIT:
        raise MediumError("%s has more than %d bytes: too large a script to check" % (path, SCRIPT_LIMIT))
    return data


def stand_in_env(work, scenario, transcript, windows="95"):
    env = dict(os.environ, WINAPI_SCENARIO=scenario, WINAPI_TRANSCRIPT=transcript, TMPDIR=work,
               WINAPI_VERSION=WINDOWS_VERSIONS[windows])
    for name in ("WINAPI_MACHINE", "WINAPI_WINDIR", "WINAPI_KEEP_MACHINE", "WINAPI_SCREENSHOT"):
        env.pop(name, None)
    return env


def run_check(medium, program, build, as_json, run_folder=None, cd_names=None, cd_list=None, copy=None,
              windows="95"):
    """The checker as the medium's setup program: a folder of links to the
    files of the medium's burnt copy (made here when copy is None), where the
    checker takes the program's place (drive D:); run_folder: the dry run's
    folder, whose transcript's boxes, absent files and registry values join
    the report; cd_list: the names xorriso gives the medium's files, for the
    check of cd_names."""
    checker = os.path.join(build, "mediumcheck")
    if not os.path.isfile(checker):
        raise MediumError("no %s: build the Linux build first (tools/build.sh)" % checker)
    work = tempfile.mkdtemp(prefix="mediumcheck-")
    try:
        if copy is None:
            copy = os.path.join(work, "copy")
            write_left_out(copy_medium(medium, copy), os.path.join(work, LEFT_OUT))
        view = os.path.join(work, "medium")
        os.makedirs(view)
        for entry in os.listdir(copy):
            if entry.lower() != program.lower():
                os.symlink(os.path.abspath(os.path.join(copy, entry)), os.path.join(view, entry))
        shutil.copy(checker, os.path.join(view, program))
        empty = os.path.join(work, "answers.scn")
        open(empty, "w").close()
        left_out = os.path.join(os.path.dirname(os.path.abspath(copy)), LEFT_OUT)
        command = [os.path.join(view, program), "--medium", os.path.abspath(medium), "--left-out", left_out]
        command += ["--json"] if as_json else []
        if run_folder:
            command += ["--run", os.path.join(run_folder, "run.txt"),
                        "--absent", os.path.join(run_folder, "absent.txt"),
                        "--registry", os.path.join(run_folder, "registry.txt")]
        command += ["--cd-names", cd_names, "--cd-list", cd_list] if cd_names else []
        run = subprocess.run(command, cwd=view,
                             env=stand_in_env(work, empty, os.path.join(work, "transcript.txt"), windows),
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
    """The medium's tree as a burnt CD holds it: folders and files, a link to
    a file of the medium as that file; a link to a folder is not followed (no
    loop through a link to ".."). Left out, and returned as (kind, path below
    the medium with "\\", what a link leads to): a link out of the medium
    folder ("outside": a CD holds no link, the file is not on it), a pipe, a
    device or a socket, or a link to one, which a CD cannot hold and which
    would block or never end when read."""
    top = os.path.realpath(medium)
    left_out = []
    for folder, folders, files in os.walk(medium):
        relative = os.path.relpath(folder, medium)
        os.makedirs(os.path.join(copy, relative), exist_ok=True)
        for name in sorted(folders + files):
            path = os.path.join(folder, name)
            shown = name if relative == "." else "\\".join(relative.split(os.sep) + [name])
            real = os.path.realpath(path) if os.path.islink(path) else path
            if not os.path.exists(real):
                continue
            mode = os.stat(real).st_mode
            if not stat.S_ISREG(mode) and not stat.S_ISDIR(mode):
                kind = "pipe" if stat.S_ISFIFO(mode) else "socket" if stat.S_ISSOCK(mode) else "device"
                left_out.append((kind, shown, real if real != path else ""))
            elif real != path and real != top and not real.startswith(top + os.sep):
                left_out.append(("outside", shown, real))
            elif stat.S_ISREG(mode):
                copy_file(real, os.path.join(copy, relative, name))
    return left_out


def write_left_out(left_out, path):
    """The left-out list for the checker: KIND, PATH and LINKED-TO, a line
    each (a name may hold a tab)."""
    with open(path, "w", encoding="utf-8") as handle:
        for kind, shown, real in left_out:
            handle.write("%s\n%s\n%s\n" % (kind, shown, real))


def dry_run(medium, program, build, report, scenario_path, work, windows="95"):
    """The medium installed by the Linux SETUP.EXE on a throwaway machine of
    the Windows version: its transcript (also written to WORK/run.txt, for
    the check), the dump, in WORK/absent.txt the lines of the dump that find
    a file or shortcut of the medium absent, by its entry's line, and in
    WORK/registry.txt the values the run wrote. The medium is its burnt copy
    WORK/medium, made here unless it is there."""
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
    scenario.machine = run_machine(scenario, windows)
    directives = [] if scenario.dumps else dump_directives(report)
    if directives:
        scenario.dumps = [(kind, path) for kind, path, _ in directives]
    copy = os.path.join(work, "medium")
    if not os.path.isdir(copy):
        write_left_out(copy_medium(medium, copy), os.path.join(work, LEFT_OUT))
    # The dump finds a program's source through the medium's own script.
    script = read_script(os.path.join(copy, find_name(copy, script_name(program))))
    scenario.medium_steps = [("file", "SETUP.INF", script)]
    old = find_name(copy, program)
    if old is not None:
        os.remove(os.path.join(copy, old))
    shutil.copy(setup, os.path.join(copy, program))
    lines = run_scenario.play_linux(scenario, copy, os.path.join(work, "machine"), answers,
                                    os.path.join(work, "transcript.txt"), env=stand_in_env(work, "", "", windows),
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
    write_run_values(os.path.join(work, "machine", "registry.reg"), windows, os.path.join(work, "registry.txt"))
    return lines[:split], lines[split:]


def run_machine(scenario, windows):
    """The fresh machine the run's scenario starts from: the one of
    --windows, whose stand-in lays out the same; a scenario's English
    machine is a Windows 95 one."""
    if windows == "95":
        return scenario.machine
    if scenario.machine != fresh_machine.DEFAULT.name:
        raise MediumError("the scenario's machine %s is a Windows 95 one: check it without --windows %s"
                          % (scenario.machine, windows))
    return WINDOWS_VERSIONS[windows]


def registry_text(data):
    """A value of the stand-in's file as text: a string with a control byte
    is written there as hex(1) bytes."""
    if data.startswith("hex(1):"):
        digits = re.findall(r"[0-9a-fA-F]{2}", data[len("hex(1):"):])
        return regfiles.decode_1252(bytes(int(d, 16) for d in digits).rstrip(b"\0"))
    return regfiles.value_text(data)


def write_run_values(registry, windows, path):
    """The values the run set (those the fresh machine does not hold as they
    now are), for the checker: KEY, NAME, TYPE (sz, expand) and TEXT, a line
    each (a name may hold a tab), the key as the report names it (HKLM\\...,
    HKCU\\..., HKCR\\...)."""
    if not os.path.exists(registry):
        return
    fresh = {}
    for root, key, name, text in fresh_machine.MACHINES[WINDOWS_VERSIONS[windows]].values:
        fresh[(regfiles.regedit4_key(root, key).lower(), name.lower())] = text
    roots = sorted(((regfiles.REGEDIT4_ROOTS[root], root) for root in regfiles.REGEDIT4_ROOTS), reverse=True)
    with open(path, "w", encoding="utf-8") as handle:
        for section in regfiles.read_regedit4(registry):
            shown = next((root + "\\" + section.key[len(long):] for long, root in roots
                          if section.key.lower().startswith(long.lower())), section.key)
            for line in section.lines:
                pair = regfiles.split_quoted(line)
                if pair is None:
                    continue
                text = registry_text(pair[1])
                if fresh.get((section.key.lower(), pair[0].lower())) == text:
                    continue
                kind = "expand" if isinstance(text, regfiles.ExpandText) else "sz"
                handle.write("%s\n%s\n%s\n%s\n" % (shown, pair[0], kind, text))


def shown(line):
    """A line for the terminal: control bytes and bytes that code page 1252
    leaves undefined as \\xNN, the bytes the checker's text report escapes
    (Visible in mediumcheck/report_text.cpp, Undefined1252 in report.cpp)."""
    return re.sub("[\x00-\x08\x0a-\x1f\x7f\x81\x8d\x8f\x90\x9d]", lambda m: "\\x%02X" % ord(m.group(0)), line)


def check_on(args, windows, work, compared=False, cd_list=None):
    """The whole check on one Windows version's fresh machine, in the folder
    work: (status, report text or JSON, transcript, what was installed, and
    when compared the report as parsed JSON)."""
    os.makedirs(work)
    copy = os.path.join(work, "medium")
    write_left_out(copy_medium(args.medium, copy), os.path.join(work, LEFT_OUT))
    report = json.loads(run_check(args.medium, args.program, args.build, True, copy=copy, windows=windows)[1])
    transcript, installed = dry_run(args.medium, args.program, args.build, report, args.scenario, work, windows)
    status, text = run_check(args.medium, args.program, args.build, args.json, run_folder=work,
                             cd_names=args.cd_names, cd_list=cd_list, copy=copy, windows=windows)
    parsed = None
    if compared:
        parsed = json.loads(text if args.json else
                            run_check(args.medium, args.program, args.build, True, run_folder=work,
                                      cd_names=args.cd_names, cd_list=cd_list, copy=copy, windows=windows)[1])
    return status, text, transcript, installed, parsed


def differences(reports):
    """Where the runs on Windows 95 and NT 4.0 differ: each problem found on
    one only (told apart by line and kind, as the paths differ in their
    Windows folder), and the results when they differ; as text lines."""
    found = {}
    for windows, report in reports.items():
        found[windows] = [(p["line"], p["code"], p) for p in report["problems"]]
    lines = []
    for windows, other in (("95", "nt40"), ("nt40", "95")):
        theirs = [(line, code) for line, code, _ in found[other]]
        for line, code, problem in found[windows]:
            if (line, code) in theirs:
                theirs.remove((line, code))
                continue
            where = " line %d" % line if line else ""
            lines.append("%s only: %s%s: %s" % (WINDOWS_NAMES[windows], problem["level"], where, problem["message"]))
    results = {w: r.get("run", {}).get("result") for w, r in reports.items()}
    if results["95"] != results["nt40"]:
        lines.append("result: %s on Windows 95, %s on Windows NT 4.0" % (results["95"], results["nt40"]))
    return lines


def print_report(args, status, text, transcript, installed):
    if args.json:
        report = json.loads(text)
        if args.dry_run:
            report["dryRun"] = {"transcript": transcript, "installed": installed}
        return report
    sys.stdout.write(text)
    if args.dry_run:
        print("\nDry run")
        for line in transcript:
            print("  " + shown(line))
        print("\nWhat was installed:")
        for line in installed:
            print("  " + shown(line))
    return None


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
    parser.add_argument("--windows", choices=["95", "nt40", "both"], default="95",
                        help="the fresh machine: Italian Windows 95 (default), NT 4.0, or both and where they differ")
    args = parser.parse_args(argv)
    versions = ["95", "nt40"] if args.windows == "both" else [args.windows]
    work = tempfile.mkdtemp(prefix="mediumcheck-dry-")
    results = {}
    try:
        examine_medium(args.medium, args.program)
        cd_list = None
        if args.cd_names:
            cd_list = os.path.join(work, "cd-names.txt")
            names = cdimage.name_map(args.medium, args.cd_names == "joliet", work, args.program)
            cdimage.write_name_list(names, cd_list)
        for windows in versions:
            results[windows] = check_on(args, windows, os.path.join(work, windows), len(versions) > 1, cd_list)
    except (MediumError, cdimage.ImageError, scenario_file.ScenarioError, OSError,
            subprocess.SubprocessError) as error:
        if args.json:
            print(json.dumps({"error": str(error), "status": 2}))
        print("mediumcheck: %s" % error, file=sys.stderr)
        return 2
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if len(versions) == 1:
        report = print_report(args, *results[versions[0]][:4])
        if report is not None:
            print(json.dumps(report, indent=2, ensure_ascii=False))
        return results[versions[0]][0]
    return print_both(args, results)


def print_both(args, results):
    """Both reports, then where they differ; the status is the worse one."""
    status = max(result[0] for result in results.values())
    found = differences({windows: result[4] for windows, result in results.items()})
    if args.json:
        reports = {windows: print_report(args, *result[:4]) for windows, result in results.items()}
        print(json.dumps({"status": status, "windows": reports, "differences": found}, indent=2, ensure_ascii=False))
        return status
    for number, windows in enumerate(("95", "nt40")):
        if number:
            print()
        print_report(args, *results[windows][:4])
    print()
    print("Windows 95 and Windows NT 4.0")
    for line in found or ["the same on both"]:
        print("  " + shown(line))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
