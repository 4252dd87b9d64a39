#!/usr/bin/env python3
"""The program on the sample medium, as a user meets it: the work of
tools/demo.sh, which installs the packages, builds, runs this and tells the
options (tools/demo.sh --help). Under Wine the machine is build/demo/prefix
with the medium as drive D:, on Linux build/demo/machine; afterwards it
prints what was installed: files, registry values, shortcuts.
"""

import difflib
import os
import shutil
import subprocess
import sys

from harness import TOP, dump, fresh_machine, regfiles, run_scenario, scenario_file, wine_machine

BUILD_WINDOWS = os.path.join(TOP, "build", "win32")
BUILD_LINUX = os.path.join(TOP, "build", "native")
WORK = os.path.join(TOP, "build", "demo")
SCENARIO = os.path.join(TOP, "tests", "scenarios", "demo.scn")
EXPECTED = os.path.splitext(SCENARIO)[0] + ".expected"
SCREENSHOTS = os.path.join(WORK, "screenshots")
DOCS_SCREENSHOTS = os.path.join(TOP, "docs", "screenshots")
SCREEN = "1024x768x24"
RUN_SECONDS = 120
# The stages shots.exe saves, then the editor opened by the installed shortcut.
STAGES = ["1-directory", "2-copy", "3-question", "4-registration", "5-report"]
EDITOR = "6-editor"
DONE_TEXT = "Installazione normalmente terminata."
CROP_MARGIN = 24
# A stage whose window did not finish painting within the driver's time is
# looked for in one more run.
ATTEMPTS = 2
MISSING_PICTURES = 3


def fresh(path):
    if os.path.lexists(path):
        shutil.rmtree(path) if os.path.isdir(path) and not os.path.islink(path) else os.remove(path)
    return path


# ---- the machine ------------------------------------------------------------

def lay_out_wine(scenario):
    """A fresh Italian Windows 95 machine in the demo prefix (Wine set to
    Windows 95), as the scenario harness lays it out, with a copy of the
    sample medium as drive D:."""
    medium = fresh(os.path.join(WORK, "medium"))
    prefix = fresh(os.path.join(WORK, "prefix"))
    run_scenario.lay_out_medium(scenario, medium, [BUILD_WINDOWS, BUILD_LINUX],
                                os.path.join(BUILD_WINDOWS, "SETUP.exe"))
    run_scenario.lay_out_wine_machine(scenario, wine_machine.template_prefix(BUILD_WINDOWS, "win95"), prefix, medium)
    return prefix, medium


def wine_dump(scenario, prefix, medium):
    def read_value(root, key, name):
        file_name, full = regfiles.wine_location(root, key)
        return regfiles.find_value(regfiles.read_wine(prefix, file_name), full, name)

    machine = dump.Machine({"C": os.path.join(prefix, "drive_c"), "D": medium}, read_value)
    return [wine_machine.transcript_as_windows(line) for line in dump.dump_lines(scenario, machine)]


def linux_dump(scenario, machine, medium):
    def read_value(root, key, name):
        path = os.path.join(machine, "registry.reg")
        if not os.path.exists(path):
            return None
        return regfiles.find_value(regfiles.read_regedit4(path), regfiles.regedit4_key(root, key), name)

    return dump.dump_lines(scenario, dump.Machine({"C": os.path.join(machine, "C"), "D": medium}, read_value))


def print_installed(lines):
    print("\nWhat was installed:")
    for line in lines:
        print("  " + line)


# ---- pictures ---------------------------------------------------------------

def crop_box(rect_file, width=1024, height=768):
    with open(rect_file) as handle:
        left, top, right, bottom = (int(v) for v in handle.read().split())
    left, top = max(0, left - CROP_MARGIN), max(0, top - CROP_MARGIN)
    right, bottom = min(width, right + CROP_MARGIN), min(height, bottom + CROP_MARGIN)
    return "%dx%d+%d+%d" % (right - left, bottom - top, left, top)


def convert_pictures(raw, names):
    """BMP screens to PNG: the whole screen, and the window with a margin in small/."""
    small = os.path.join(SCREENSHOTS, "small")
    os.makedirs(small, exist_ok=True)
    made = []
    for name in names:
        bmp = os.path.join(raw, name + ".bmp")
        if not os.path.exists(bmp):
            continue
        whole = os.path.join(SCREENSHOTS, name + ".png")
        part = os.path.join(small, name + ".png")
        subprocess.run(["convert", bmp, whole], check=True)
        subprocess.run(["convert", bmp, "-crop", crop_box(os.path.join(raw, name + ".txt")), "+repage",
                        "-strip", part], check=True)
        made.append(whole)
    return made


# ---- under Wine -------------------------------------------------------------

def start_shots(prefix, args):
    """shots.exe in the background; returns once it is looking."""
    process = subprocess.Popen(["wine", os.path.join(BUILD_WINDOWS, "shots.exe")] + args,
                               env=wine_machine.wine_env(prefix), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               text=True)
    first = process.stdout.readline()
    if not first.startswith("shots: waiting"):
        sys.stdout.write(first)
    return process


def finish_shots(process, seconds):
    try:
        out, _ = process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        out, _ = process.communicate()
    sys.stdout.write(out)
    return process.returncode == 0


def open_editor_by_shortcut(scenario, prefix, raw):
    """The installed Leggimi shortcut opens LEGGIMI.TXT, through the txtfile
    command the installation wrote, in the installed editor."""
    shots = start_shots(prefix, ["--window", "Scrivex", "--timeout", "30",
                                 wine_machine.windows_path(os.path.join(raw, EDITOR + ".bmp"))])
    link = fresh_machine.programs_folder(fresh_machine.MACHINES[scenario.machine]) + "\\Scrivex\\Leggimi.lnk"
    subprocess.run(["wine", "start", link], env=wine_machine.wine_env(prefix), stdin=subprocess.DEVNULL)
    return finish_shots(shots, 60)


def expected_transcript():
    """The scenario's transcript: its expected lines up to the exit."""
    with open(EXPECTED, encoding="utf-8") as handle:
        lines = handle.read().splitlines()
    return lines[:lines.index("exit 0") + 1] if "exit 0" in lines else lines


def headless_run(scenario, prefix, medium):
    """Inside Xvfb: the driver plays the scenario and saves each stage before
    it answers it; then the editor is opened by its shortcut."""
    raw = fresh(os.path.join(WORK, "raw"))
    os.makedirs(raw)
    fresh(SCREENSHOTS)
    os.makedirs(SCREENSHOTS)
    transcript = os.path.join(WORK, "transcript.txt")
    lines = wine_machine.run_driver(prefix, os.path.join(BUILD_WINDOWS, "driver.exe"), SCENARIO, transcript,
                                    RUN_SECONDS, keep_display=True, pictures=raw)
    stages_ok = all(os.path.exists(os.path.join(raw, name + ".bmp")) for name in STAGES)
    lines = [wine_machine.transcript_as_windows(line) for line in lines]
    print("Transcript (tests/scenarios/demo.scn under Wine):")
    for line in lines:
        print("  " + line)
    print_installed(wine_dump(scenario, prefix, medium))

    editor_ok = open_editor_by_shortcut(scenario, prefix, raw)
    subprocess.run(["wineserver", "-w"], env=wine_machine.wine_env(prefix))
    made = convert_pictures(raw, STAGES + [EDITOR])
    print("\nScreenshots:")
    for path in made:
        print("  " + os.path.relpath(path, TOP))

    done = [line for line in lines if line.startswith("box ") and DONE_TEXT in line and "Scrivex" in line]
    problems = []
    if not done or lines[-1] != "exit 0":
        problems.append("the run did not end with the report of a finished installation")
    expected = expected_transcript()
    if lines != expected:
        sys.stdout.writelines(difflib.unified_diff([l + "\n" for l in expected], [l + "\n" for l in lines],
                                                   os.path.relpath(EXPECTED, TOP), "the demo's run"))
        problems.append("the transcript differs from the scenario's")
    if not editor_ok:
        problems.append("the installed shortcut did not open the editor")
    for problem in problems:
        print("demo: " + problem, file=sys.stderr)
    if problems:
        return 1
    if not stages_ok:
        print("demo: some stages have no picture", file=sys.stderr)
        return MISSING_PICTURES
    return 0


def interactive_run(prefix):
    """The person at the display answers the program."""
    command = [wine_machine.RUN_SCRIPT, prefix, "start", "/wait", "/d", "D:\\", "D:\\SETUP.EXE"]
    return subprocess.run(command, stdin=subprocess.DEVNULL).returncode


def run_wine(scenario):
    prefix, medium = lay_out_wine(scenario)
    if os.environ.get("DISPLAY"):
        interactive_run(prefix)
        print_installed(wine_dump(scenario, prefix, medium))
        return 0
    # Re-enter under a virtual display of our own.
    command = ["xvfb-run", "-a", "-s", "-screen 0 " + SCREEN, sys.executable, os.path.abspath(__file__),
               "--headless"]
    for attempt in range(ATTEMPTS):
        if attempt > 0:
            print("demo: once more on a fresh machine", file=sys.stderr)
            lay_out_wine(scenario)
        code = subprocess.run(command, stdin=subprocess.DEVNULL).returncode
        if code != MISSING_PICTURES:
            return code
    return 1


# ---- the Linux build ----------------------------------------------------------

def run_linux(scenario):
    medium = os.path.join(BUILD_LINUX, "medium")
    machine = fresh(os.path.join(WORK, "machine"))
    os.makedirs(machine)
    env = dict(os.environ, WINAPI_MACHINE=machine)
    for name in ("WINAPI_SCENARIO", "WINAPI_TRANSCRIPT"):
        env.pop(name, None)
    code = subprocess.run([os.path.join(medium, "SETUP.EXE")], cwd=medium, env=env).returncode
    print_installed(linux_dump(scenario, machine, medium))
    return code


def update_docs():
    small = os.path.join(SCREENSHOTS, "small")
    os.makedirs(DOCS_SCREENSHOTS, exist_ok=True)
    for name in STAGES + [EDITOR]:
        picture = os.path.join(small, name + ".png")
        if os.path.exists(picture):
            shutil.copyfile(picture, os.path.join(DOCS_SCREENSHOTS, name + ".png"))


def main(argv):
    scenario = scenario_file.parse(SCENARIO)
    os.makedirs(WORK, exist_ok=True)
    if argv[:1] == ["--headless"]:
        return headless_run(scenario, os.path.join(WORK, "prefix"), os.path.join(WORK, "medium"))
    if argv[:1] == ["--linux"]:
        return run_linux(scenario)
    code = run_wine(scenario)
    if "--update-docs" in argv and code == 0:
        update_docs()
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
