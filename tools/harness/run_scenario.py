#!/usr/bin/env python3
"""Runs one scenario on one platform and compares its transcript.

  tools/run_scenario.py --platform linux|wine --build-linux DIR --build-windows DIR
                       --scenario FILE --work DIR [--update]

Lays out the medium and the machine in the work folder, runs the program
(the Linux SETUP.EXE with the stand-in's scripted user, or the Windows
SETUP.EXE under Wine through the driver), appends the dump and compares the
whole with tests/scenarios/NAME.expected. Exit 0 when equal, 1 with a diff
when not, 77 when the scenario does not run on the platform, 2 on errors.

On NT 4.0 and XP the scenario runs on the Italian NT 4.0 machine: its
paths, and those of NAME.expected, are read with that machine's folders
(fresh_machine.as_machine); where the outcome itself differs on NT, the
runs there compare with NAME.nt.expected instead.
"""

import argparse
import difflib
import os
import shutil
import stat
import subprocess
import sys

from harness import dump, fresh_machine, regfiles, scenario_file, transcript_lines, uninstall, wine_machine

RUN_SECONDS = 60


def lay_out_medium(scenario, medium, builds, program):
    """The medium below the folder `medium` (drive D:), in its medium-folder."""
    root = medium
    medium = os.path.join(root, *scenario.medium_folder.split("\\")) if scenario.medium_folder else root
    if scenario.medium == "sample":
        sample = None
        for build in builds:
            candidate = os.path.join(build, "medium")
            if build and os.path.isdir(candidate):
                sample = candidate
                break
        if sample is None:
            raise scenario_file.ScenarioError("no sample medium in %s" % ", ".join(b for b in builds if b))
        shutil.copytree(sample, medium)
    else:
        os.makedirs(medium)
    for step in scenario.medium_steps:
        host = os.path.join(medium, *step[1].split("\\"))
        if step[0] == "remove":
            if os.path.exists(host):
                os.remove(host)
            continue
        os.makedirs(os.path.dirname(host), exist_ok=True)
        if step[0] == "fifo":
            os.mkfifo(host)
            continue
        with open(host, "wb") as handle:
            if step[0] == "sparse":
                handle.truncate(step[2])
            else:
                handle.write(step[2])
    shutil.copyfile(program, os.path.join(medium, "SETUP.EXE"))
    os.chmod(os.path.join(medium, "SETUP.EXE"), 0o755)


def drive_c_host(drive_c, windows_name, path, machine="win95"):
    """The host path of a C: path below drive_c, the machine's Windows
    folder named windows_name, names matched without regard to case (Wine
    names its Windows folder "windows" whatever the edition calls it)."""
    parts = fresh_machine.path_parts(path)
    if parts and parts[0].upper() == windows_folder_name(machine).upper():
        parts[0] = windows_name
    return fresh_machine.host_path(drive_c, parts)


def windows_folder_name(machine):
    """The name of the machine's Windows folder below C: (WINDOWS, WINNT)."""
    return fresh_machine.path_parts(fresh_machine.MACHINES[machine].windows)[0]


def lay_out_fresh_folders(drive_c, windows_name, machine="win95"):
    """The folders of the scenario's fresh machine on C:, below drive_c."""
    for path in fresh_machine.MACHINES[machine].folders:
        os.makedirs(drive_c_host(drive_c, windows_name, path, machine), exist_ok=True)


def lay_out_drive_c(scenario, drive_c, windows_name):
    """The scenario's folders and files on C:, below drive_c."""
    def host(path):
        return drive_c_host(drive_c, windows_name, path, scenario.machine)

    for path in scenario.machine_dirs:
        os.makedirs(host(path), exist_ok=True)
    for path, size, readonly in scenario.machine_files:
        target = host(path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.exists(target):
            os.remove(target)  # never write through a link shared with the template
        with open(target, "wb") as handle:
            handle.write(scenario_file.generated_bytes(size))
        if readonly:
            os.chmod(target, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)


def medium_program(scenario, medium, program="SETUP.EXE"):
    return os.path.join(medium, *(scenario.medium_folder.split("\\") if scenario.medium_folder else []) +
                        [program])


def run_linux(scenario, args, work, scenario_path=None):
    machine = os.path.join(work, "machine")
    # A medium in a folder of its own lies on the machine's drive D:; else
    # the program's folder is D:.
    medium = os.path.join(machine, "D") if scenario.medium_folder else os.path.join(work, "medium")
    program = os.path.join(args.build_linux, "SETUP.EXE")
    lay_out_medium(scenario, medium, [args.build_linux, args.build_windows], program)
    # The stand-in knows Windows 95 and NT 4.0; XP is Wine's alone. Its
    # Windows folder is the one of the scenario's machine (the English
    # Windows 95's C:\WINDOWS on NT too).
    env = None
    if args.windows_version:
        env = dict(os.environ, WINAPI_VERSION=args.windows_version,
                   WINAPI_WINDIR=fresh_machine.MACHINES[scenario.machine].windows)
    return play_linux(scenario, medium, machine, os.path.abspath(scenario_path or args.scenario),
                      os.path.join(work, "transcript.txt"), env=env,
                      purgex=os.path.join(args.build_linux, "Purgex.exe"))


def run_linux_setup(setup, env, transcript):
    """The Linux setup program run once with env: its exit code (None on a
    timeout) and its transcript's lines, ending with its exit."""
    try:
        code = subprocess.run([setup], cwd=os.path.dirname(setup), env=env, timeout=RUN_SECONDS,
                              stdin=subprocess.DEVNULL).returncode
    except subprocess.TimeoutExpired:
        code = None
    lines = []
    if os.path.exists(transcript):
        with open(transcript, "rb") as handle:
            lines = transcript_lines(handle.read().decode("utf-8", "replace"))
    if code is None:
        lines.append("! timeout")
    elif not lines or not lines[-1].startswith("exit "):
        lines.append("exit %d" % code)
    return code, lines


def play_linux(scenario, medium, machine, scenario_path, transcript, env=None, program="SETUP.EXE", purgex=None):
    """The medium's SETUP.EXE on a new machine folder, the user's actions
    taken from scenario_path; the transcript and the dump. With an uninstall
    step, the uninstall entry then runs as the Linux build `purgex`."""
    if scenario.uninstall:
        scenario_path, uninstall_part, reinstall_part = uninstall.split_scenario(
            scenario_path, os.path.dirname(transcript), scenario.running)
    os.makedirs(machine, exist_ok=True)
    drives = {"C": os.path.join(machine, "C"), "D": medium}
    for letter, size in scenario.drives:
        drives[letter] = os.path.join(machine, letter)
        os.makedirs(drives[letter])
    other_machine = scenario.machine != fresh_machine.DEFAULT.name
    # dump-changes compares with the machine as laid out before the run.
    compared = scenario.uninstall or any(directive == "dump-changes" for directive, _ in scenario.dumps)
    if (scenario.machine_dirs or scenario.machine_files or scenario.machine_regs or scenario.machine_reg_deletes or
            scenario.medium_folder or scenario.drives or other_machine or compared):
        # No longer an empty machine: lay out the fresh system's folders too.
        windows_name = windows_folder_name(scenario.machine)
        lay_out_fresh_folders(os.path.join(machine, "C"), windows_name, scenario.machine)
        lay_out_drive_c(scenario, os.path.join(machine, "C"), windows_name)
    if scenario.machine_regs or scenario.machine_reg_deletes or other_machine or compared:
        regfiles.write_regedit4(os.path.join(machine, "registry.reg"), regfiles.starting_values(scenario),
                                fresh_machine.MACHINES[scenario.machine].keys)
    before = uninstall.linux_state(machine)

    env = dict(env or os.environ, WINAPI_MACHINE=machine, WINAPI_SCENARIO=scenario_path,
               WINAPI_TRANSCRIPT=transcript)
    if scenario.windows_dir is not None:
        env["WINAPI_WINDIR"] = scenario.windows_dir
    if scenario.drives:
        env["WINAPI_DRIVE_SIZES"] = ",".join("%s=%d" % drive for drive in scenario.drives)
    setup = medium_program(scenario, medium, program)
    code, lines = run_linux_setup(setup, env, transcript)

    def read_value(root, key, name):
        sections = regfiles.read_machine_regedit4(os.path.join(machine, "registry.reg"),
                                                  fresh_machine.MACHINES[scenario.machine])
        return regfiles.find_value(sections, regfiles.regedit4_key(root, key), name)

    machine_view = dump.Machine(drives, read_value, before, lambda: uninstall.linux_state(machine))
    if scenario.uninstall and code is not None:
        lines += uninstall.run_linux(scenario, machine_view, purgex, uninstall_part, env,
                                     os.path.join(os.path.dirname(transcript), "uninstall-transcript.txt"),
                                     RUN_SECONDS)
        if reinstall_part is not None:
            # The medium's setup again, before Windows restarts.
            again = os.path.join(os.path.dirname(transcript), "reinstall-transcript.txt")
            lines.append("reinstall")
            lines += run_linux_setup(setup, dict(env, WINAPI_SCENARIO=reinstall_part, WINAPI_TRANSCRIPT=again),
                                     again)[1]
            machine_view.changed()
    return lines + dump.dump_lines(scenario, machine_view)


def lay_out_wine_machine(scenario, template, prefix, medium):
    """A copy of the template prefix laid out as the scenario's starting
    machine, with the medium as drive D:; its drive_c."""
    wine_machine.copy_prefix(template, prefix)
    wine_machine.map_drive(prefix, "d", medium)
    drive_c = os.path.join(prefix, "drive_c")
    lay_out_fresh_folders(drive_c, "windows", scenario.machine)
    lay_out_drive_c(scenario, drive_c, "windows")
    regfiles.lay_out_wine_registry(prefix, scenario)
    return drive_c


def run_wine(scenario, args, work, scenario_path=None):
    medium = os.path.join(work, "medium")
    build = args.build_windows
    lay_out_medium(scenario, medium, [build, args.build_linux], os.path.join(build, "SETUP.exe"))
    prefix = os.path.join(work, "prefix")
    drive_c = lay_out_wine_machine(scenario, wine_machine.template_prefix(build, args.windows_version), prefix, medium)
    before = uninstall.wine_state(prefix)
    scenario_path = os.path.abspath(scenario_path or args.scenario)
    if scenario.uninstall:
        scenario_path, uninstall_part, reinstall_part = uninstall.split_scenario(scenario_path, work)
    drives = {"C": drive_c, "D": medium}
    # The machine's Windows folder is Wine's "windows".
    windows = {"C": (windows_folder_name(scenario.machine), "windows")}
    mounted = []
    try:
        for letter, size in scenario.drives:
            # A real drive of that size: a small tmpfs mapped to the letter.
            folder = os.path.join(work, "drive-" + letter.lower())
            os.makedirs(folder)
            mount = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d,mode=0777" % size, "tmpfs", folder],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            if mount.returncode != 0:
                raise NoSmallDrive("cannot make a drive %s: of %d bytes here (mount tmpfs: %s)" %
                                   (letter, size, mount.stdout.decode("utf-8", "replace").strip()))
            mounted.append(folder)
            wine_machine.map_drive(prefix, letter.lower(), folder)
            drives[letter] = folder

        transcript = os.path.join(work, "transcript.txt")
        program = "D:\\" + (scenario.medium_folder + "\\" if scenario.medium_folder else "") + "SETUP.EXE"
        lines = wine_machine.run_driver(prefix, os.path.join(build, "driver.exe"), scenario_path,
                                        transcript, RUN_SECONDS, program=program)

        def read_value(root, key, name):
            file_name, full = regfiles.wine_location(root, key)
            return regfiles.find_value(regfiles.read_wine(prefix, file_name), full, name)

        if scenario.uninstall and lines and lines[-1].startswith("exit "):
            view = dump.Machine(drives, read_value, windows=windows)
            uninstall.change_machine(scenario, view)
            # As a user does it: from the list of installed programs.
            line, command = uninstall.wine_command(scenario, read_value, lambda p: view.host_path(p) is not None)
            lines.append(line)
            lines += wine_machine.run_driver(prefix, os.path.join(build, "driver.exe"), uninstall_part,
                                             os.path.join(work, "uninstall-transcript.txt"), RUN_SECONDS,
                                             command=command, also=scenario.running)
            if reinstall_part is not None and lines[-1].startswith("exit "):
                # The medium's setup again, before Windows restarts.
                lines.append("reinstall")
                lines += wine_machine.run_driver(prefix, os.path.join(build, "driver.exe"), reinstall_part,
                                                 os.path.join(work, "reinstall-transcript.txt"), RUN_SECONDS,
                                                 program=program)
        machine_view = dump.Machine(drives, read_value, before, lambda: uninstall.wine_state(prefix), windows)
        lines += dump.dump_lines(scenario, machine_view)
    finally:
        for folder in mounted:
            subprocess.run(["umount", "-l", folder])
    return [wine_machine.transcript_as_windows(line, fresh_machine.MACHINES[scenario.machine]) for line in lines]


class NoSmallDrive(Exception):
    pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--platform", choices=["linux", "wine"], required=True)
    parser.add_argument("--build-linux", default="")
    parser.add_argument("--build-windows", default="")
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--windows-version", default="", choices=["", "win95", "nt40", "winxp"],
                        help="the Windows version Wine is set to")
    args = parser.parse_args()

    try:
        scenario = scenario_file.parse(args.scenario)
    except (scenario_file.ScenarioError, ValueError, IndexError) as error:
        print("%s: %s" % (args.scenario, error))
        return 2
    if args.platform not in scenario.platforms:
        print("%s does not run on %s" % (args.scenario, args.platform))
        return 77
    if args.platform == "wine" and scenario.windows_dir is not None:
        print("%s: machine-windir needs platforms linux" % args.scenario)
        return 2

    written = fresh_machine.MACHINES[scenario.machine]
    machine = fresh_machine.run_machine(scenario.machine, args.windows_version)
    try:
        got = run_once(scenario, args, written, machine)
    except NoSmallDrive as error:
        # Said, and counted as skipped: never a silent pass.
        print("%s: not run under Wine: %s" % (args.scenario, error))
        return 77
    if got is None:
        return 2
    expected_path = os.path.splitext(args.scenario)[0] + ".expected"
    # The outcome on Windows 95, read with the NT machine's folders; where
    # NT's outcome itself differs (a group path too long there, the
    # self-removal's list), NAME.nt.expected holds it, for the NT versions.
    nt_expected = os.path.splitext(args.scenario)[0] + ".nt.expected"
    on_nt = args.windows_version in fresh_machine.NT_VERSIONS
    if on_nt and os.path.exists(nt_expected):
        expected_path = nt_expected
    expected = None
    if os.path.exists(expected_path):
        with open(expected_path, encoding="utf-8") as handle:
            expected = handle.read()
        if expected_path != nt_expected:
            expected = fresh_machine.as_machine(expected, written, machine)
    if args.platform == "wine" and not args.update and expected is not None and expected != got:
        # Seen from outside, a window of a few milliseconds (the Copy dialog
        # of small files) can slip past the driver on a loaded machine; a
        # second run tells that apart from a program that does it wrong.
        print_diff(expected, got, expected_path, "first wine run")
        print("the first wine run differed; running once more")
        got = run_once(scenario, args, written, machine)
        if got is None:
            return 2
    if args.update:
        if on_nt:
            return update_nt(os.path.splitext(args.scenario)[0], written, machine, got)
        with open(expected_path, "w", encoding="utf-8") as handle:
            handle.write(got)
        print("wrote %s" % expected_path)
        return 0
    if expected is None:
        print("no %s; the run gave:\n%s" % (expected_path, got))
        return 1
    if expected == got:
        if args.platform == "wine":
            shutil.rmtree(os.path.join(args.work, "prefix"), ignore_errors=True)
        return 0
    print_diff(expected, got, expected_path, args.platform + " run")
    return 1


def update_nt(base, written, machine, got):
    """NT's own outcome in NAME.nt.expected where it differs from that of
    Windows 95 read with NT's folders; none where it does not."""
    nt_expected = base + ".nt.expected"
    if os.path.exists(base + ".expected"):
        with open(base + ".expected", encoding="utf-8") as handle:
            if fresh_machine.as_machine(handle.read(), written, machine) == got:
                if os.path.exists(nt_expected):
                    os.remove(nt_expected)
                    print("removed %s: NT's outcome is that of Windows 95" % nt_expected)
                return 0
    with open(nt_expected, "w", encoding="utf-8") as handle:
        handle.write(got)
    print("wrote %s" % nt_expected)
    return 0


def run_once(scenario, args, written, machine):
    """The run's transcript and dump as text, also kept in WORK/result.txt;
    None when it could not run. On another machine than the scenario was
    written for, it runs a copy of the scenario read with that machine's
    folders."""
    if os.path.exists(args.work):
        shutil.rmtree(args.work)
    os.makedirs(args.work)
    scenario_path = os.path.abspath(args.scenario)
    try:
        if machine is not written:
            scenario_path = os.path.join(args.work, "scenario.scn")
            scenario_file.write_for_machine(args.scenario, written, machine, scenario_path, args.platform == "wine")
            scenario = scenario_file.parse(scenario_path)
            scenario.machine = machine.name
        lines = (run_linux if args.platform == "linux" else run_wine)(scenario, args, args.work, scenario_path)
    except (scenario_file.ScenarioError, OSError, subprocess.SubprocessError) as error:
        print("%s: %s" % (args.scenario, error))
        return None
    got = "".join(line + "\n" for line in lines)
    with open(os.path.join(args.work, "result.txt"), "w", encoding="utf-8") as handle:
        handle.write(got)
    return got


def print_diff(expected, got, expected_path, label):
    sys.stdout.writelines(difflib.unified_diff(expected.splitlines(True), got.splitlines(True), expected_path, label))


if __name__ == "__main__":
    sys.exit(main())
