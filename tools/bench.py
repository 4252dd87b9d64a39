#!/usr/bin/env python3
"""Copy benchmark: installs a generated medium (one 256 MiB file and 2,000
files of 64 KiB) and prints, measured in alternating rounds (medians, with
the lowest and highest figure):

  - the Linux build against two floors on the stand-in: the design floor
    (designfloor: the copy as the design requires it, with its loop, dialog,
    drawing and texts, written apart from the program) and the I/O floor
    (copyfloor: the same chunks with one posted-message round trip each);
    and against `cp -r`, the machine's own limit;
  - SETUP.EXE under Wine against the same two floors built for Windows, a
    plain 8 KiB ReadFile/WriteFile loop (Wine's own limit) and `xcopy`, with
    the pointer placed before every run, once over the dialogs and once in a
    corner; Wine's start and stop alone are measured and taken off;
  - what one turn of the message loop costs under Wine (peekcost.exe);
  - the Linux build's peak memory with 10, 10,000 and 50,000 entries.

Every installed file is compared byte for byte with its source.

usage: tools/bench.py [--small] [--rounds N] [--no-linux] [--no-wine] [--no-memory]
                      [--wine setup,design,...] [--other LABEL=TREE]   (after tools/build.sh)
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import time

from harness import TOP, fresh_machine, regfiles, run_scenario, scenario_file, wine_machine

LINUX = os.path.join(TOP, "build", "native")
WINDOWS = os.path.join(TOP, "build", "win32")
WORK = os.path.join(TOP, "build", "bench")
USER = "press 259\nbox No\nbox OK\n"
# Where the program proposes to install: the fresh machine's Program Files folder.
PROGRAM_FILES = fresh_machine.program_files_parts()


def write_files(folder, big, count, small):
    """The medium's data files, made once; returns their names."""
    os.makedirs(folder, exist_ok=True)
    names = []
    block = bytes((i * 7 + 13) % 251 for i in range(65536))
    if big:
        names.append("BIG.BIN")
        path = os.path.join(folder, "BIG.BIN")
        if not os.path.exists(path) or os.path.getsize(path) != big:
            with open(path, "wb") as handle:
                for i in range(big // len(block)):
                    handle.write(block[i % 251:] + block[:i % 251])
    for i in range(count):
        name = "F%05d.BIN" % i
        names.append(name)
        path = os.path.join(folder, name)
        if not os.path.exists(path) or os.path.getsize(path) != small:
            with open(path, "wb") as handle:
                handle.write((block[i % 4096:] + block)[:small])
    return names


def script(names):
    lines = ["[Installazione]", "Titolo=Bench", "Applicazione=Bench", "[File]"]
    lines += ["E%05d=%s" % (i, name) for i, name in enumerate(names)]
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def medium(name, data, names, program, extra=(), others=()):
    """A medium folder with the program, its script and hard links to the data."""
    folder = os.path.join(WORK, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for n in names:
        os.link(os.path.join(data, n), os.path.join(folder, n))
    with open(os.path.join(folder, "SETUP.INF"), "wb") as handle:
        handle.write(script(names))
    shutil.copy(program, os.path.join(folder, "SETUP.EXE"))
    for path in extra:
        shutil.copy(path, folder)
    # Other builds of the program, each beside a script of its own name.
    for i, path in enumerate(others):
        shutil.copy(path, os.path.join(folder, "OTHER%d.EXE" % i))
        shutil.copy(os.path.join(folder, "SETUP.INF"), os.path.join(folder, "OTHER%d.INF" % i))
    return folder


# Other trees' builds of the program, measured in the same rounds: (label, top folder).
OTHERS = []


def timed(command, **kwargs):
    # Written-back pages of the run before must not be paid by this one.
    os.sync()
    start = time.perf_counter()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, **kwargs)
    _, status, _ = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit("%s failed with %d" % (command[0], process.returncode))
    return seconds


def check_copies(source, target, names):
    bad = [n for n in names if not filecmp.cmp(os.path.join(source, n), os.path.join(target, n), shallow=False)]
    if bad:
        raise SystemExit("%d files differ, e.g. %s in %s" % (len(bad), bad[0], target))


def floor_list(path, names, target):
    with open(path, "w") as handle:
        for n in names:
            handle.write("D:\\%s|%s\\%s\n" % (n, target, n))


def linux_install(folder, machine, wrapper=(), program="SETUP.EXE"):
    shutil.rmtree(machine, ignore_errors=True)
    os.makedirs(machine)
    user = os.path.join(WORK, "bench.scn")
    env = dict(os.environ, WINAPI_MACHINE=machine, WINAPI_SCENARIO=user)
    return timed(list(wrapper) + [os.path.join(folder, program)], cwd=folder, env=env, stdout=subprocess.DEVNULL)


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def medians(times):
    return dict((k, statistics.median(v)) for k, v in times.items())


def bench_linux(data, names, rounds):
    """Medians over rounds, the commands taking turns in each round."""
    folder = medium("medium-linux", data, names, os.path.join(LINUX, "SETUP.EXE"),
                    [os.path.join(LINUX, "copyfloor"), os.path.join(LINUX, "designfloor")],
                    [os.path.join(top, "build", "native", "SETUP.EXE") for _, top in OTHERS])
    floor_list(os.path.join(folder, "floor.txt"), names, "C:\\FLOOR")
    floor_list(os.path.join(folder, "DESIGN.TXT"), names, "C:\\" + "\\".join(PROGRAM_FILES + ["Design"]))
    times = {"setup": [], "design": [], "floor": [], "cp": []}
    for _ in range(rounds):
        machine = os.path.join(WORK, "machine-linux")
        times["setup"].append(linux_install(folder, machine))
        check_copies(data, os.path.join(machine, "C", *PROGRAM_FILES, "Bench"), names)
        for i, (label, _) in enumerate(OTHERS):
            times.setdefault(label, []).append(linux_install(folder, machine, program="OTHER%d.EXE" % i))
            check_copies(data, os.path.join(machine, "C", *PROGRAM_FILES, "Bench"), names)

        machine = fresh_folder(os.path.join(WORK, "machine-design"))
        user = os.path.join(WORK, "bench.scn")
        times["design"].append(timed([os.path.join(folder, "designfloor")], cwd=folder,
                                     env=dict(os.environ, WINAPI_MACHINE=machine, WINAPI_SCENARIO=user),
                                     stdout=subprocess.DEVNULL))
        check_copies(data, os.path.join(machine, "C", *PROGRAM_FILES, "Design"), names)

        machine = fresh_folder(os.path.join(WORK, "machine-floor"))
        os.makedirs(os.path.join(machine, "C", "FLOOR"))
        times["floor"].append(timed([os.path.join(folder, "copyfloor"), os.path.join(folder, "floor.txt")],
                                    cwd=folder, env=dict(os.environ, WINAPI_MACHINE=machine)))
        check_copies(data, os.path.join(machine, "C", "FLOOR"), names)

        copy_target = os.path.join(WORK, "cp-target")
        shutil.rmtree(copy_target, ignore_errors=True)
        times["cp"].append(timed(["cp", "-r", data, copy_target]))
        check_copies(data, copy_target, names)
    return times


# Where the pointer rests while a Wine run starts: over the dialogs (the
# middle of the screen, where Xvfb also starts it), or in a corner of the
# screen, over nothing but the main window's edge.
SCREEN = (1024, 768)
POINTERS = (("middle", (SCREEN[0] // 2, SCREEN[1] // 2)), ("corner", (SCREEN[0] - 1, SCREEN[1] - 1)))


WINE_VARIANTS = ("setup", "design", "floor", "plain", "xcopy", "start")


class Display:
    """One Xvfb for all Wine runs, so that the pointer can be placed before each."""

    def __init__(self):
        number = 700 + os.getpid() % 200
        while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
            number += 1
        self.name = ":%d" % number
        self.server = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
                                        # without it the server resets when its last client leaves, and
                                        # the pointer goes back to the middle
                                        "-noreset"],
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                break
            time.sleep(0.05)

    def point(self, where):
        subprocess.run(["xdotool", "mousemove", str(where[0]), str(where[1])], check=True,
                       env=dict(os.environ, DISPLAY=self.name))

    def close(self):
        self.server.terminate()
        self.server.wait()


def bench_wine(data, names, rounds, variants):
    """Every Wine figure in every round and with each pointer place; medians."""
    folder = medium("medium-wine", data, names, os.path.join(WINDOWS, "SETUP.exe"),
                    [os.path.join(WINDOWS, "copyfloor.exe"), os.path.join(WINDOWS, "designfloor.exe")],
                    [os.path.join(top, "build", "win32", "SETUP.exe") for _, top in OTHERS])
    prefix = os.path.join(WORK, "prefix")
    shutil.rmtree(prefix, ignore_errors=True)
    wine_machine.copy_prefix(wine_machine.template_prefix(WINDOWS), prefix)
    wine_machine.map_drive(prefix, "d", folder)
    drive_c = os.path.join(prefix, "drive_c")
    run_scenario.lay_out_fresh_folders(drive_c, "windows")
    regfiles.lay_out_wine_registry(prefix, scenario_file.parse(os.path.join(WORK, "bench.scn")))
    floor_list(os.path.join(folder, "floor.txt"), names, "C:\\FLOOR")
    floor_list(os.path.join(folder, "DESIGN.TXT"), names, "C:\\" + "\\".join(PROGRAM_FILES + ["Design"]))
    run = wine_machine.RUN_SCRIPT
    driver = os.path.join(WINDOWS, "driver.exe")
    transcript = wine_machine.windows_path(os.path.join(WORK, "wine-transcript.txt"))

    def target(*parts):
        path = os.path.join(drive_c, *parts)
        shutil.rmtree(path, ignore_errors=True)
        return path

    display = Display()
    env = dict(os.environ, DISPLAY=display.name)
    times = {}
    try:
        for _ in range(rounds):
            for place, where in POINTERS:
                def one(key, command, check=None, **kwargs):
                    if key not in variants:
                        return
                    display.point(where)
                    times.setdefault((place, key), []).append(timed(command, env=env, **kwargs))
                    if check:
                        check_copies(data, check, names)

                # The program and the design floor both under the driver, which
                # polls the windows of the desktop while they run.
                installed = target(*PROGRAM_FILES, "Bench")
                one("setup", [run, prefix, driver, "--no-hook", "--timeout", "3000",
                              wine_machine.windows_path(os.path.join(WORK, "bench.scn")), transcript], installed)
                for i, (label, _) in enumerate(OTHERS):
                    one(label, [run, prefix, driver, "--no-hook", "--timeout", "3000", "--program",
                                "D:\\OTHER%d.EXE" % i, wine_machine.windows_path(os.path.join(WORK, "bench.scn")),
                                transcript], target(*PROGRAM_FILES, "Bench"))
                designed = target(*PROGRAM_FILES, "Design")
                one("design", [run, prefix, driver, "--no-hook", "--timeout", "3000", "--program",
                               "D:\\designfloor.exe", wine_machine.windows_path(os.path.join(WORK, "bench.scn")),
                               transcript], designed)
                floor = target("FLOOR")
                os.makedirs(floor)
                one("floor", [run, prefix, "D:\\copyfloor.exe", "D:\\floor.txt"], floor)
                floor = target("FLOOR")
                os.makedirs(floor)
                one("plain", [run, prefix, "D:\\copyfloor.exe", "D:\\floor.txt", "plain"], floor)
                xcopy = target("XCOPY")
                os.makedirs(xcopy)
                one("xcopy", [run, prefix, "cmd", "/c", "xcopy", "D:\\*.BIN", "C:\\XCOPY\\", "/Q", "/Y"], xcopy,
                    stdout=subprocess.DEVNULL)
                # Starting and stopping Wine alone, paid by every figure above.
                one("start", [run, prefix, "cmd", "/c", "exit"])
        turns = subprocess.run([run, prefix, os.path.join(WINDOWS, "peekcost.exe")], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, check=True, env=env).stdout.decode("ascii", "replace")
    finally:
        display.close()
    return times, turns


def peak_memory(entries):
    """The Linux build's peak resident size in KiB, as GNU time reads it: a
    child's own figure from wait4 starts at this script's size, which the
    process had when it was forked."""
    data = os.path.join(WORK, "data-%d" % entries)
    names = write_files(data, 0, entries, 1024)
    folder = medium("medium-memory-%d" % entries, data, names, os.path.join(LINUX, "SETUP.EXE"))
    report = os.path.join(WORK, "peak-%d.txt" % entries)
    wrapper = ["/usr/bin/time", "-f", "%M", "-o", report]
    machine = os.path.join(WORK, "machine-memory-%d" % entries)
    linux_install(folder, machine, wrapper)
    check_copies(data, os.path.join(machine, "C", *PROGRAM_FILES, "Bench"), names)
    with open(report) as handle:
        peak = int(handle.read().split()[-1])
    return peak, os.path.getsize(os.path.join(folder, "SETUP.INF"))


def spread(values):
    return "%.2f-%.2f" % (min(values), max(values))


def main():
    global LINUX, WINDOWS
    parser = argparse.ArgumentParser()
    parser.add_argument("--small", action="store_true", help="16 MiB and 200 files, for a quick look")
    parser.add_argument("--big", type=int, metavar="MIB", help="size of the big file (default 256, or 16 with --small)")
    parser.add_argument("--files", type=int, help="number of 64 KiB files (default 2000, or 200 with --small)")
    parser.add_argument("--no-wine", action="store_true")
    parser.add_argument("--no-memory", action="store_true")
    parser.add_argument("--no-linux", action="store_true")
    parser.add_argument("--wine", default=",".join(WINE_VARIANTS),
                        help="Wine figures to take, of " + ",".join(WINE_VARIANTS) + " (start is taken off the others)")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of the Wine measurements (medians)")
    parser.add_argument("--linux-rounds", type=int, default=9, help="rounds of the Linux measurements, which are short")
    parser.add_argument("--other", action="append", default=[], metavar="LABEL=TOP",
                        help="also measure the program of another tree's build/native and build/win32")
    parser.add_argument("--build-linux", default=LINUX)
    parser.add_argument("--build-windows", default=WINDOWS)
    args = parser.parse_args()
    LINUX, WINDOWS = os.path.abspath(args.build_linux), os.path.abspath(args.build_windows)
    for other in args.other:
        label, _, top = other.partition("=")
        OTHERS.append((label, os.path.abspath(top)))
    os.makedirs(WORK, exist_ok=True)
    with open(os.path.join(WORK, "bench.scn"), "w") as handle:
        handle.write(USER)
    big, count = (16 << 20, 200) if args.small else (256 << 20, 2000)
    big = args.big << 20 if args.big is not None else big
    count = args.files if args.files is not None else count
    data = os.path.join(WORK, "data-%d-%d" % (big, count))
    names = write_files(data, big, count, 65536)
    total = big + count * 65536
    print("medium: one file of %d MiB and %d files of 64 KiB (%d MiB); medians of alternating rounds (%d on "
          "Linux, %d under Wine), lowest-highest in brackets"
          % (big >> 20, count, total >> 20, args.linux_rounds, args.rounds))

    labels = [("setup", "SETUP.EXE")] + [(label, label) for label, _ in OTHERS]
    if not args.no_linux:
        times = bench_linux(data, names, args.linux_rounds)
        m = medians(times)
        print("Linux build (seconds; ratio to the design floor):")
        for key, label in labels + [("design", "design floor"), ("floor", "I/O floor"), ("cp", "cp -r")]:
            print("  %-16s %6.2f s (%s)  %.2fx" % (label, m[key], spread(times[key]), m[key] / m["design"]))
        for key, label in labels:
            print("  per round, %s / design floor: %s"
                  % (label, " ".join("%.2f" % (a / b) for a, b in zip(times[key], times["design"]))))
    if not args.no_wine:
        times, turns = bench_wine(data, names, args.rounds, args.wine.split(",") + [k for k, _ in labels[1:]])
        m = medians(times)
        for place, where in POINTERS:
            starts = times.get((place, "start"), [0.0] * args.rounds)
            start = statistics.median(starts)
            print("Under Wine, pointer in the %s at %d,%d (Wine's start and stop alone %.2f s (%s), taken off each "
                  "figure as 'net'; ratio of nets to the design floor's):" % ((place,) + where + (start, spread(starts))))
            for key, label in labels + [("design", "design floor"), ("floor", "I/O floor"),
                                        ("plain", "plain 8 KiB loop"), ("xcopy", "xcopy")]:
                if (place, key) not in m:
                    continue
                ratio = ""
                if (place, "design") in m:
                    ratio = "%.2fx" % ((m[(place, key)] - start) / (m[(place, "design")] - start))
                print("  %-16s %6.2f s (%s)  net %6.2f s  %s"
                      % (label, m[(place, key)], spread(times[(place, key)]), m[(place, key)] - start, ratio))
            for key, label in labels:
                if (place, key) in times and (place, "design") in times:
                    print("  per round, %s / design floor (net): %s" % (label, " ".join(
                        "%.2f" % ((a - c) / (b - c))
                        for a, b, c in zip(times[(place, key)], times[(place, "design")], starts))))
        print("One turn of the message loop under Wine (peekcost.exe):")
        sys.stdout.write("".join("  " + line.rstrip() + "\n" for line in turns.splitlines() if line.strip()))
    if not args.no_memory:
        peaks = [(entries,) + peak_memory(entries) for entries in (10, 10000, 50000)]
        print("Peak memory of the Linux build (GNU time): " + ", ".join(
            "%d KiB with %d entries (script %d KiB)" % (peak, entries, script >> 10) for entries, peak, script in peaks))
        small, large = peaks[0], peaks[-1]
        print("  with %d entries %.2fx of (%d entries + the script): target 1.5x"
              % (large[0], large[1] / (small[1] + (large[2] >> 10)), small[0]))
    print("All installed files are equal to their sources.")


if __name__ == "__main__":
    main()
