#!/usr/bin/env python3
"""Copy benchmark: installs a generated medium (one 256 MiB file and 2,000
files of 64 KiB, the last installed as the editor's program file; a group
of two shortcuts) and prints, for the program and the design floor
(designfloor: the installation as the design requires it, with its loop,
dialogs, drawing, per-file calls and end steps, written apart from the
program):

  - counts, which the machine's load does not change, one run each on a
    fresh machine: the Linux build's system calls by kind (strace -c -f),
    and under Wine the server requests by kind of the copying thread (from
    the trace of a wineserver started with -d1), with the pointer where a
    user's rests after the click on "&Installa" and in a corner (the
    difference is the mouse move Wine leaves queued);
  - times, in alternating rounds (medians, with the lowest and highest
    figure): the Linux build against the design floor, the I/O floor
    (copyfloor: the same chunks with one posted-message round trip each)
    and `cp -r`; SETUP.EXE under Wine against the same floors built for
    Windows, a plain 8 KiB ReadFile/WriteFile loop (Wine's own limit) and
    `xcopy`, with the pointer at both places; Wine's start and stop alone
    are measured and taken off; what one turn of the message loop costs
    under Wine (peekcost.exe);
  - the Linux build's peak memory with 10, 10,000 and 50,000 entries.

With --units, the calls per file and per 8 KiB chunk by kind of the
minimal floor (minimalfloor: what any copy must do, built with the host's
own calls on Linux and with the Win32 calls for Wine), the design floor
and the program, on Linux and under Wine set to Windows 95 and NT 4.0.
With --reinstall FILES, a fresh install of FILES files in one folder
against the same again over it (every target there), on the stand-in set
to each version beside the minimal floor, and under Wine.

Every installed file is compared byte for byte with its source, and the
group's shortcuts are looked for.

usage: tools/bench.py [--small] [--counts-only | --no-counts | --units | --reinstall FILES] [--check RATIO] [--rounds N]
                      [--no-linux] [--no-wine] [--no-memory] [--wine setup,design,...]
                      [--other LABEL=TREE] [--work DIR]   (after tools/build.sh)
"""
import argparse
import collections
import filecmp
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

from harness import TOP, fresh_machine, run_scenario, scenario_file, wine_machine

LINUX = os.path.join(TOP, "build", "native")
WINDOWS = os.path.join(TOP, "build", "win32")
WORK = os.path.join(TOP, "build", "bench")
USER = "press 259\nbox No\nbox OK\n"
# What the fresh machine names its folders (the folder the Directory dialog
# proposes is below the first, the group goes in the second).
PROGRAM_FILES = "C:\\" + "\\".join(fresh_machine.program_files_parts())
PROGRAMS = fresh_machine.programs_folder()
# The program installs as "Bench", the design floor as "Design".
NAMES = {"setup": "Bench", "design": "Design"}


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
                handle.write((block[i % 4096:] + block * (small // len(block) + 1))[:small])
    return names


def targets(names):
    """The name each source is installed under: the last one is the editor's
    program file, so that the installation asks the default-editor question."""
    return names[:-1] + ["Scrivex.exe"]


def group(names):
    """The shortcuts of the group: (file name, target, description, icon, index)."""
    return [("Primo.lnk", names[0], "Il primo file", "%" + names[0], 0),
            ("Scrivex.lnk", targets(names)[-1], "Editore di testo", "%" + targets(names)[-1], 0)]


def script(names):
    lines = ["[Installazione]", "Titolo=Bench", "Applicazione=" + NAMES["setup"], "[File]"]
    lines += ["E%05d=%s" % (i, name if name == target else target + ";" + name)
              for i, (name, target) in enumerate(zip(names, targets(names)))]
    lines += ["[Gruppo]"] + ["%s=%s,%s,%s,%d" % link for link in group(names)]
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def design_list(path, names):
    """What the design floor is to do: its name, the group, the files."""
    lines = ["name " + NAMES["design"]] + ["link %s|%s|%s|%s|%d" % link for link in group(names)]
    lines += ["D:\\%s|%s" % pair for pair in zip(names, targets(names))]
    with open(path, "w", encoding="cp1252") as handle:
        handle.write("\r\n".join(lines) + "\r\n")


def installed(drive_c, windows_name, key):
    """The host folder where the program (key "setup") or the design floor installs."""
    return run_scenario.drive_c_host(drive_c, windows_name, PROGRAM_FILES + "\\" + NAMES[key])


def check_install(data, names, drive_c, windows_name, key):
    """Every file equal to its source, and the group's shortcuts made."""
    check_copies(data, installed(drive_c, windows_name, key), names, targets(names))
    programs = run_scenario.drive_c_host(drive_c, windows_name, PROGRAMS)
    links = [os.path.join(programs, NAMES[key], link[0]) for link in group(names)]
    missing = [p for p in links + [os.path.join(programs, group(names)[0][0])] if not os.path.isfile(p)]
    if missing:
        raise SystemExit("no shortcut %s" % missing[0])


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


def check_copies(source, target, names, target_names=None):
    pairs = zip(names, target_names or names)
    bad = [n for n, t in pairs if not filecmp.cmp(os.path.join(source, n), os.path.join(target, t), shallow=False)]
    if bad:
        raise SystemExit("%d files differ, e.g. %s in %s" % (len(bad), bad[0], target))


def floor_list(path, names, target):
    with open(path, "w") as handle:
        for n in names:
            handle.write("D:\\%s|%s\\%s\n" % (n, target, n))


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def medians(times):
    return dict((k, statistics.median(v)) for k, v in times.items())


def linux_medium(data, names):
    folder = medium("medium-linux", data, names, os.path.join(LINUX, "SETUP.EXE"),
                    [os.path.join(LINUX, "copyfloor"), os.path.join(LINUX, "designfloor")],
                    [os.path.join(top, "build", "native", "SETUP.EXE") for _, top in OTHERS])
    floor_list(os.path.join(folder, "floor.txt"), names, "C:\\FLOOR")
    design_list(os.path.join(folder, "DESIGN.TXT"), names)
    return folder


# The stand-in set to a Windows version; NT 4.0 keeps C:\WINDOWS, as Wine
# set to it does.
VERSION_ENV = {"": {}, "win95": {"WINAPI_VERSION": "win95"},
               "nt40": {"WINAPI_VERSION": "nt40", "WINAPI_WINDIR": "C:\\WINDOWS"}}


def linux_run(folder, key, wrapper=(), version="", fresh=True):
    """The program (key "setup", or an OTHERn.EXE) or the design floor on a
    fresh machine of its own (or the one of its last run); the machine's C: folder."""
    machine = os.path.join(WORK, "machine-linux-" + key)
    if fresh:
        fresh_folder(machine)
    env = dict(os.environ, WINAPI_MACHINE=machine, WINAPI_SCENARIO=os.path.join(WORK, "bench.scn"),
               **VERSION_ENV[version])
    program = {"setup": "SETUP.EXE", "design": "designfloor"}.get(key, key)
    seconds = timed(list(wrapper) + [os.path.join(folder, program)], cwd=folder, env=env, stdout=subprocess.DEVNULL)
    return seconds, os.path.join(machine, "C")


def bench_linux(data, names, rounds):
    """Medians over rounds, the commands taking turns in each round."""
    folder = linux_medium(data, names)
    times = {"setup": [], "design": [], "minimal": [], "floor": [], "cp": []}
    listing = os.path.join(WORK, "minimal-times.txt")
    minimal_target = os.path.join(WORK, "minimal-target")
    minimal_list(listing, folder, names, minimal_target)
    for _ in range(rounds):
        seconds, drive_c = linux_run(folder, "setup")
        times["setup"].append(seconds)
        check_install(data, names, drive_c, "WINDOWS", "setup")
        for i, (label, _) in enumerate(OTHERS):
            seconds, drive_c = linux_run(folder, "OTHER%d.EXE" % i)
            times.setdefault(label, []).append(seconds)
            check_install(data, names, drive_c, "WINDOWS", "setup")

        seconds, drive_c = linux_run(folder, "design")
        times["design"].append(seconds)
        check_install(data, names, drive_c, "WINDOWS", "design")

        shutil.rmtree(minimal_target, ignore_errors=True)
        times["minimal"].append(timed([os.path.join(LINUX, "minimalfloor"), listing]))
        check_copies(data, minimal_target, names, targets(names))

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


def strace_calls(folder, key, version="", fresh=True):
    """The system calls of one run by kind, all its threads (strace -c -f)."""
    report = os.path.join(WORK, "strace-%s.txt" % key)
    linux_run(folder, key, ["strace", "-c", "-f", "-o", report], version, fresh)
    return strace_report(report)


def strace_report(report):
    calls = collections.Counter()
    with open(report) as handle:
        for line in handle:
            # % time, seconds, usecs/call, calls, [errors,] syscall
            fields = line.split()
            if len(fields) >= 5 and fields[0][0].isdigit() and fields[-1] != "total":
                calls[fields[-1]] += int(fields[3])
    return calls


def count_linux(data, names):
    """System calls by kind of the Linux build and of the design floor."""
    folder = linux_medium(data, names)
    counts = {}
    for key in ("setup", "design"):
        counts[key] = strace_calls(folder, key)
        check_install(data, names, os.path.join(WORK, "machine-linux-" + key, "C"), "WINDOWS", key)
    return counts


# Where the pointer rests while a Wine run starts: where a user's rests
# after the click on "&Installa" (over the dialogs; the place is asked of
# the design floor, whose Directory dialog lies where the program's does),
# or in a corner of the screen, over nothing but the main window's edge.
SCREEN = (1024, 768)
CORNER = (SCREEN[0] - 1, SCREEN[1] - 1)
PLACES = ("button", "corner")
PLACE_NAMES = {"button": 'over "&Installa"', "corner": "in the corner"}


WINE_VARIANTS = ("setup", "design", "minimal", "floor", "plain", "xcopy", "start")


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
        self.env = dict(os.environ, DISPLAY=self.name)

    def point(self, where):
        subprocess.run(["xdotool", "mousemove", str(where[0]), str(where[1])], check=True, env=self.env)

    def close(self):
        self.server.terminate()
        self.server.wait()


class WineBench:
    """The medium on D:, a prefix laid out as a fresh machine, the display."""

    def __init__(self, data, names, version="", pointer=True):
        self.data, self.names, self.version = data, names, version
        self.folder = medium("medium-wine", data, names, os.path.join(WINDOWS, "SETUP.exe"),
                             [os.path.join(WINDOWS, "copyfloor.exe"), os.path.join(WINDOWS, "designfloor.exe"),
                              os.path.join(WINDOWS, "minimalfloor.exe")],
                             [os.path.join(top, "build", "win32", "SETUP.exe") for _, top in OTHERS])
        floor_list(os.path.join(self.folder, "floor.txt"), names, "C:\\FLOOR")
        floor_list(os.path.join(self.folder, "minimal.txt"), names, "C:\\MINIMAL")
        design_list(os.path.join(self.folder, "DESIGN.TXT"), names)
        self.prefix = os.path.join(WORK, "prefix")
        self.drive_c = os.path.join(self.prefix, "drive_c")
        self.display = Display()
        self.fresh_prefix()
        self.places = {"corner": CORNER, "button": self.button() if pointer else CORNER}

    def fresh_prefix(self):
        shutil.rmtree(self.prefix, ignore_errors=True)
        run_scenario.lay_out_wine_machine(scenario_file.parse(os.path.join(WORK, "bench.scn")),
                                          wine_machine.template_prefix(WINDOWS, self.version), self.prefix,
                                          self.folder)
        # The version Wine plays is the one asked for, read back from the prefix's registry.
        with open(os.path.join(self.prefix, "user.reg"), encoding="latin-1") as handle:
            played = re.search(r'\[Software\\\\Wine\][^\[]*?"Version"="([^"]*)"', handle.read())
        if (played.group(1) if played else "") != self.version:
            raise SystemExit("the prefix plays %s, not %s" % (played.group(1) if played else "Wine's default",
                                                               self.version or "Wine's default"))

    def button(self):
        """The screen point of the centre of "&Installa"."""
        report = os.path.join(WORK, "pointer.txt")
        subprocess.run([wine_machine.RUN_SCRIPT, self.prefix, "D:\\designfloor.exe", "/pointer",
                        wine_machine.windows_path(report)], check=True, env=self.display.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        with open(report) as handle:
            return tuple(int(n) for n in handle.read().split())

    def command(self, key):
        """The program (key "setup", or OTHERn.EXE) or the design floor
        under the driver, which polls the windows of the desktop while they run."""
        program = {"setup": [], "design": ["--program", "D:\\designfloor.exe"]}.get(key, ["--program", "D:\\" + key])
        return ([wine_machine.RUN_SCRIPT, self.prefix, os.path.join(WINDOWS, "driver.exe"), "--no-hook",
                 "--timeout", "3000"] + program +
                [wine_machine.windows_path(os.path.join(WORK, "bench.scn")),
                 wine_machine.windows_path(os.path.join(WORK, "wine-transcript.txt"))])

    def clear(self, key):
        """What an earlier run of the program or of the design floor installed."""
        name = NAMES["design" if key == "design" else "setup"]
        programs = run_scenario.drive_c_host(self.drive_c, "windows", PROGRAMS)
        shutil.rmtree(installed(self.drive_c, "windows", "design" if key == "design" else "setup"),
                      ignore_errors=True)
        shutil.rmtree(os.path.join(programs, name), ignore_errors=True)
        first = os.path.join(programs, group(self.names)[0][0])
        if os.path.exists(first):
            os.remove(first)

    def check(self, key):
        check_install(self.data, self.names, self.drive_c, "windows", "design" if key == "design" else "setup")

    def close(self):
        self.display.close()


def bench_wine(bench, rounds, variants):
    """Every Wine figure in every round and with each pointer place; medians."""
    run = wine_machine.RUN_SCRIPT
    prefix, drive_c, names = bench.prefix, bench.drive_c, bench.names

    def target(*parts):
        path = os.path.join(drive_c, *parts)
        shutil.rmtree(path, ignore_errors=True)
        return path

    times = {}
    for _ in range(rounds):
        for place in PLACES:
            def one(key, command, check=None, **kwargs):
                if key not in variants:
                    return
                bench.display.point(bench.places[place])
                times.setdefault((place, key), []).append(timed(command, env=bench.display.env, **kwargs))
                if check:
                    check()

            for key in ["setup"] + ["OTHER%d.EXE" % i for i in range(len(OTHERS))] + ["design"]:
                bench.clear(key)
                label = OTHERS[int(key[5:-4])][0] if key.startswith("OTHER") else key
                one(label, bench.command(key), lambda: bench.check(key))
            minimal = target("MINIMAL")
            one("minimal", [run, prefix, "D:\\minimalfloor.exe", "D:\\minimal.txt"],
                lambda: check_copies(bench.data, minimal, names))
            floor = target("FLOOR")
            os.makedirs(floor)
            one("floor", [run, prefix, "D:\\copyfloor.exe", "D:\\floor.txt"],
                lambda: check_copies(bench.data, floor, names))
            floor = target("FLOOR")
            os.makedirs(floor)
            one("plain", [run, prefix, "D:\\copyfloor.exe", "D:\\floor.txt", "plain"],
                lambda: check_copies(bench.data, floor, names))
            xcopy = target("XCOPY")
            os.makedirs(xcopy)
            one("xcopy", [run, prefix, "cmd", "/c", "xcopy", "D:\\*.BIN", "C:\\XCOPY\\", "/Q", "/Y"],
                lambda: check_copies(bench.data, xcopy, names), stdout=subprocess.DEVNULL)
            # Starting and stopping Wine alone, paid by every figure above.
            one("start", [run, prefix, "cmd", "/c", "exit"])
    turns = subprocess.run([run, prefix, os.path.join(WINDOWS, "peekcost.exe")], stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, check=True, env=bench.display.env).stdout.decode("ascii", "replace")
    return times, turns


# Wine's server trace (wineserver -d1): "TTTT: request( fields )" for every
# request of thread TTTT, "TTTT: request() = STATUS { fields }" for its reply.
REQUEST = re.compile(r"([0-9a-f]+): ([a-z_0-9]+)\( ")
NEW_PROCESS = re.compile(r"([0-9a-f]+): new_process\(\) = 0 \{.*?\bpid=([0-9a-f]+)")
FIRST_THREAD = re.compile(r"[0-9a-f]+: init_first_thread\(\) = 0 \{ pid=([0-9a-f]+), tid=([0-9a-f]+)")


def server_requests(bench, command, image):
    """The Wine server requests by kind of the first thread of the process
    started from image (the thread that copies), from a server started for
    this run with its trace on; the clients' own start and stop go through
    the same server."""
    env = dict(bench.display.env, WINEPREFIX=bench.prefix, WINEARCH="win32")
    subprocess.run(["wineserver", "-w"], env=env, check=True)
    # The server opens the files for its clients: it runs with their rights.
    asuser = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search"] if os.getuid() == 0 else []
    server = subprocess.Popen(asuser + ["wineserver", "-f", "-d1"], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    for raw in server.stderr:
        if raw.startswith(b"wineserver: starting"):
            break
    client = subprocess.Popen(command, env=bench.display.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    wanted = ('imagepath=L"%s"' % image.replace("\\", "\\\\")).lower().encode("latin-1")
    requests = collections.Counter()
    asking, pid, tid = set(), None, None
    for raw in server.stderr:
        line = raw.decode("latin-1")
        request = REQUEST.match(line)
        if request:
            if request.group(1) == tid:
                requests[request.group(2)] += 1
            elif tid is None and request.group(2) == "new_process" and wanted in raw.lower():
                asking.add(request.group(1))
            continue
        if asking and pid is None:
            reply = NEW_PROCESS.match(line)
            if reply and reply.group(1) in asking:
                pid = reply.group(2)
        elif pid is not None and tid is None:
            first = FIRST_THREAD.match(line)
            if first and first.group(1) == pid:
                tid = first.group(2)
    if client.wait() != 0 or server.wait() != 0 or tid is None:
        raise SystemExit("%s: no trace of %s's thread (exit %s)" % (command[2], image, client.returncode))
    return requests


def count_wine(bench):
    """Server requests by kind of the program and of the design floor, with
    the pointer where a user's rests and in the corner, each on a fresh machine."""
    counts = {}
    for place in PLACES:
        for key, image in (("setup", "D:\\SETUP.EXE"), ("design", "D:\\designfloor.exe")):
            bench.fresh_prefix()
            bench.display.point(bench.places[place])
            counts[(place, key)] = server_requests(bench, bench.command(key), image)
            bench.check(key)
    return counts


# ---- per file and per chunk ---------------------------------------------------
# Three media of 64 KiB files: A, twice as many files (B), files twice as long
# (C). A chunk's calls are (C - A) over the chunks C adds; a file's are (B -
# A) over the files B adds, less its chunks. What a run makes once cancels.
UNIT_MEDIA = (("a", 200, 65536), ("b", 400, 65536), ("c", 200, 131072))
UNIT_KEYS = ("minimal", "design", "setup")
UNIT_LABELS = {"minimal": "minimal", "design": "design floor", "setup": "SETUP.EXE"}


def per_unit(runs):
    """{key: (per file, per chunk)} of Counters by kind, from the runs {(medium, key): Counter}."""
    files = UNIT_MEDIA[1][1] - UNIT_MEDIA[0][1]
    chunks = UNIT_MEDIA[2][1] * (UNIT_MEDIA[2][2] - UNIT_MEDIA[0][2]) // 8192
    chunks_per_file = UNIT_MEDIA[0][2] // 8192
    units = {}
    for key in UNIT_KEYS:
        a, b, c = (runs[(m[0], key)] for m in UNIT_MEDIA)
        kinds = set(a) | set(b) | set(c)
        chunk = dict((k, (c[k] - a[k]) / chunks) for k in kinds)
        one = dict((k, (b[k] - a[k]) / files - chunks_per_file * chunk[k]) for k in kinds)
        units[key] = (one, chunk)
    return units


def print_units(title, units):
    """Per file (its chunks apart) and per chunk, by kind: every kind of at
    least 0.5 a file or 0.05 a chunk in one of the columns."""
    print(title)
    print("  %-30s %s | %s" % ("", " ".join("%12s" % UNIT_LABELS[k] for k in UNIT_KEYS),
                                " ".join("%12s" % UNIT_LABELS[k] for k in UNIT_KEYS)))
    kinds = set()
    for key in UNIT_KEYS:
        kinds |= set(units[key][0]) | set(units[key][1])
    def row(label, values):
        print("  %-30s %s | %s" % (label, " ".join("%12.2f" % v for v in values[:3]),
                                    " ".join("%12.3f" % v for v in values[3:])))
    total = [sum(units[k][0].values()) for k in UNIT_KEYS] + [sum(units[k][1].values()) for k in UNIT_KEYS]
    row("all (per file | per chunk)", total)
    shown = []
    for kind in sorted(kinds, key=lambda k: -max(abs(units[key][0].get(k, 0)) for key in UNIT_KEYS)):
        values = [units[k][0].get(kind, 0) for k in UNIT_KEYS] + [units[k][1].get(kind, 0) for k in UNIT_KEYS]
        if max(abs(v) for v in values[:3]) >= 0.5 or max(abs(v) for v in values[3:]) >= 0.05:
            row(kind, values)
            shown.append(kind)
    print("  (%d other kinds, each under 0.5 a file and 0.05 a chunk)" % (len(kinds) - len(shown)))


def minimal_list(path, folder, names, target):
    """The minimal floor's list on Linux: host paths, every target new."""
    with open(path, "w") as handle:
        for source, name in zip(names, targets(names)):
            handle.write("%s|%s\n" % (os.path.join(folder, source), os.path.join(target, name)))


def units_linux(version=""):
    runs = {}
    for label, count, size in UNIT_MEDIA:
        data = os.path.join(WORK, "data-unit-%s" % label)
        names = write_files(data, 0, count, size)
        folder = linux_medium(data, names)
        for key in ("setup", "design"):
            runs[(label, key)] = strace_calls(folder, key, version)
            check_install(data, names, os.path.join(WORK, "machine-linux-" + key, "C"), "WINDOWS", key)
        target = fresh_folder(os.path.join(WORK, "minimal-target"))
        shutil.rmtree(target)
        listing = os.path.join(WORK, "minimal.txt")
        minimal_list(listing, folder, names, target)
        report = os.path.join(WORK, "strace-minimal.txt")
        timed(["strace", "-c", "-f", "-o", report, os.path.join(LINUX, "minimalfloor"), listing])
        runs[(label, "minimal")] = strace_report(report)
        check_copies(data, target, names, targets(names))
    return per_unit(runs)


def units_wine(version):
    runs = {}
    for label, count, size in UNIT_MEDIA:
        data = os.path.join(WORK, "data-unit-%s" % label)
        names = write_files(data, 0, count, size)
        bench = WineBench(data, names, version, pointer=False)
        try:
            for key, image in (("setup", "D:\\SETUP.EXE"), ("design", "D:\\designfloor.exe")):
                bench.fresh_prefix()
                bench.display.point(CORNER)
                runs[(label, key)] = server_requests(bench, bench.command(key), image)
                bench.check(key)
            bench.fresh_prefix()
            runs[(label, "minimal")] = server_requests(
                # Started by cmd, so that the server sees the process made and its image named.
                bench, [wine_machine.RUN_SCRIPT, bench.prefix, "cmd", "/c", "D:\\minimalfloor.exe", "D:\\minimal.txt"],
                "D:\\minimalfloor.exe")
            check_copies(data, os.path.join(bench.drive_c, "MINIMAL"), names)
        finally:
            bench.close()
    return per_unit(runs)


# ---- a reinstall: every target there ----------------------------------------------
def reinstall_linux(count, versions, rounds):
    """A fresh install of count 1 KiB files into one folder and the same
    again over it, on the stand-in set to each version: medians of the times,
    and the system calls per file of each (strace -c, one run each)."""
    data = os.path.join(WORK, "data-%d" % count)
    names = write_files(data, 0, count, 1024)
    folder = medium("medium-reinstall", data, names, os.path.join(LINUX, "SETUP.EXE"))
    # The minimal floor over its own earlier copy: what the host's file
    # system asks for a file replaced, whatever the copy.
    listing = os.path.join(WORK, "minimal-reinstall.txt")
    target = os.path.join(WORK, "minimal-reinstall")
    minimal_list(listing, folder, names, target)
    figures = {}
    for version in versions + ("minimal",):
        times = {"fresh": [], "again": []}
        for _ in range(rounds):
            if version == "minimal":
                shutil.rmtree(target, ignore_errors=True)
                times["fresh"].append(timed([os.path.join(LINUX, "minimalfloor"), listing]))
                times["again"].append(timed([os.path.join(LINUX, "minimalfloor"), listing]))
                check_copies(data, target, names, targets(names))
                continue
            times["fresh"].append(linux_run(folder, "setup", version=version)[0])
            seconds, drive_c = linux_run(folder, "setup", version=version, fresh=False)
            times["again"].append(seconds)
            check_copies(data, installed(drive_c, "WINDOWS", "setup"), names, targets(names))
        if version == "minimal":
            figures[version] = (medians(times), times, None, None)
            continue
        fresh_calls = strace_calls(folder, "setup", version)
        again_calls = strace_calls(folder, "setup", version, fresh=False)
        figures[version] = (medians(times), times, fresh_calls, again_calls)
    return figures


def reinstall_wine(count, versions):
    """The same under Wine set to each version: one fresh run and one over it."""
    data = os.path.join(WORK, "data-%d" % count)
    names = write_files(data, 0, count, 1024)
    figures = {}
    for version in versions:
        bench = WineBench(data, names, version, pointer=False)
        try:
            bench.display.point(CORNER)
            fresh = timed(bench.command("setup"), env=bench.display.env)
            bench.check("setup")
            again = timed(bench.command("setup"), env=bench.display.env)
            bench.check("setup")
            start = timed([wine_machine.RUN_SCRIPT, bench.prefix, "cmd", "/c", "exit"], env=bench.display.env)
        finally:
            bench.close()
        figures[version] = (fresh, again, start)
    return figures


def print_reinstall(count, linux, wine):
    print("A reinstall of %d files of 1 KiB in one folder over the same installation (every target there):" % count)
    minimal = linux.get("minimal")
    if minimal:
        m, times = minimal[0], minimal[1]
        print("  minimal floor (host calls) fresh %6.2f s (%s), again %6.2f s (%s): %.2fx"
              % (m["fresh"], spread(times["fresh"]), m["again"], spread(times["again"]), m["again"] / m["fresh"]))
    for version, (m, times, fresh_calls, again_calls) in sorted(linux.items()):
        if version == "minimal":
            continue
        if minimal:
            print("  stand-in set to %-5s again / minimal floor again: %.2fx" % (version, m["again"] / minimal[0]["again"]))
        print("  stand-in set to %-5s fresh %6.2f s (%s), again %6.2f s (%s): %.2fx; system calls per file "
              "%.1f and %.1f, folder reads (getdents64) %d and %d"
              % (version, m["fresh"], spread(times["fresh"]), m["again"], spread(times["again"]),
                 m["again"] / m["fresh"], sum(fresh_calls.values()) / count, sum(again_calls.values()) / count,
                 fresh_calls["getdents64"], again_calls["getdents64"]))
    for version, (fresh, again, start) in sorted(wine.items()):
        print("  Wine set to %-5s fresh %6.2f s, again %6.2f s (Wine's start and stop %.2f s): net %.2fx"
              % (version, fresh, again, start, (again - start) / max(fresh - start, 0.01)))


def peak_memory(entries):
    """The Linux build's peak resident size in KiB, as GNU time reads it: a
    child's own figure from wait4 starts at this script's size, which the
    process had when it was forked."""
    data = os.path.join(WORK, "data-%d" % entries)
    names = write_files(data, 0, entries, 1024)
    folder = medium("medium-memory-%d" % entries, data, names, os.path.join(LINUX, "SETUP.EXE"))
    report = os.path.join(WORK, "peak-%d.txt" % entries)
    wrapper = ["/usr/bin/time", "-f", "%M", "-o", report]
    _, drive_c = linux_run(folder, "setup", wrapper)
    check_copies(data, installed(drive_c, "WINDOWS", "setup"), names, targets(names))
    with open(report) as handle:
        peak = int(handle.read().split()[-1])
    return peak, os.path.getsize(os.path.join(folder, "SETUP.INF"))


def spread(values):
    return "%.2f-%.2f" % (min(values), max(values))


def print_counts(title, counts, keys=("setup", "design")):
    """Totals and kinds of two counts side by side, with their ratio: every
    kind that is at least 1% of a total or differs by 10 or more. Returns
    the ratio of the totals."""
    a, b = (counts[k] for k in keys)
    total_a, total_b = sum(a.values()), sum(b.values())
    print("%s\n  %-32s %10s %13s  ratio" % (title, "", "SETUP.EXE", "design floor"))
    print("  %-32s %10d %13d  %.3fx" % ("all", total_a, total_b, total_a / max(total_b, 1)))
    kinds = sorted(set(a) | set(b), key=lambda k: -max(a[k], b[k]))
    shown = [k for k in kinds if max(a[k], b[k]) * 100 >= max(total_a, total_b) or abs(a[k] - b[k]) >= 10]
    for kind in shown:
        ratio = "%.3fx" % (a[kind] / b[kind]) if b[kind] else "-"
        print("  %-32s %10d %13d  %s" % (kind, a[kind], b[kind], ratio))
    rest = [k for k in kinds if k not in shown]
    if rest:
        print("  %-32s %10d %13d" % ("%d other kinds" % len(rest), sum(a[k] for k in rest), sum(b[k] for k in rest)))
    return total_a / max(total_b, 1)


def main():
    global LINUX, WINDOWS, WORK
    parser = argparse.ArgumentParser()
    parser.add_argument("--small", action="store_true", help="16 MiB and 200 files, for a quick look")
    parser.add_argument("--big", type=int, metavar="MIB", help="size of the big file (default 256, or 16 with --small)")
    parser.add_argument("--files", type=int, help="number of 64 KiB files (default 2000, or 200 with --small)")
    parser.add_argument("--no-wine", action="store_true")
    parser.add_argument("--no-memory", action="store_true")
    parser.add_argument("--no-linux", action="store_true")
    parser.add_argument("--no-counts", action="store_true", help="no system calls or server requests counted")
    parser.add_argument("--counts-only", action="store_true", help="the counts alone: no time, no memory")
    parser.add_argument("--check", type=float, metavar="RATIO",
                        help="exit 1 when the program's count is above RATIO times the design floor's")
    parser.add_argument("--work", help="the folder of the media, machines and prefix (default build/bench)")
    parser.add_argument("--wine", default=",".join(WINE_VARIANTS),
                        help="Wine figures to take, of " + ",".join(WINE_VARIANTS) + " (start is taken off the others)")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of the Wine measurements (medians)")
    parser.add_argument("--linux-rounds", type=int, default=9, help="rounds of the Linux measurements, which are short")
    parser.add_argument("--other", action="append", default=[], metavar="LABEL=TOP",
                        help="also measure the program of another tree's build/native and build/win32")
    parser.add_argument("--wine-version", default="win95", choices=["win95", "nt40", ""],
                        help="the Windows version Wine is set to for the counts and times (default win95)")
    parser.add_argument("--units", action="store_true",
                        help="only the calls per file and per chunk by kind: minimal floor, design floor, program")
    parser.add_argument("--reinstall", type=int, metavar="FILES",
                        help="only a fresh install of FILES files in one folder against the same again over it")
    parser.add_argument("--wine-reinstall", type=int, default=2000, metavar="FILES",
                        help="the files of the reinstall under Wine (default 2000)")
    parser.add_argument("--build-linux", default=LINUX)
    parser.add_argument("--build-windows", default=WINDOWS)
    args = parser.parse_args()
    LINUX, WINDOWS = os.path.abspath(args.build_linux), os.path.abspath(args.build_windows)
    WORK = os.path.abspath(args.work) if args.work else WORK
    for other in args.other:
        label, _, top = other.partition("=")
        OTHERS.append((label, os.path.abspath(top)))
    counts, times = not args.no_counts, not args.counts_only
    os.makedirs(WORK, exist_ok=True)
    with open(os.path.join(WORK, "bench.scn"), "w") as handle:
        handle.write(USER)
    if args.units:
        print("%s: calls per file (its chunks apart) and per 8 KiB chunk, from media of %s"
              % (time.strftime("%d %B %Y %H:%M"),
                 ", ".join("%d files of %d KiB" % (n, size >> 10) for _, n, size in UNIT_MEDIA)))
        if not args.no_linux:
            print_units("Linux, system calls by kind (strace -c -f):", units_linux())
        if not args.no_wine:
            for version in ("win95", "nt40"):
                print_units("Wine set to %s, server requests of the copying thread by kind:" % version,
                            units_wine(version))
        return
    if args.reinstall:
        print(time.strftime("%d %B %Y %H:%M"))
        linux = {} if args.no_linux else reinstall_linux(args.reinstall, ("win95", "nt40"), args.rounds)
        wine = {} if args.no_wine else reinstall_wine(args.wine_reinstall, ("win95", "nt40"))
        if linux:
            print_reinstall(args.reinstall, linux, {})
        if wine:
            print_reinstall(args.wine_reinstall, {}, wine)
        return
    big, count = (16 << 20, 200) if args.small else (256 << 20, 2000)
    big = args.big << 20 if args.big is not None else big
    count = args.files if args.files is not None else count
    data = os.path.join(WORK, "data-%d-%d" % (big, count))
    names = write_files(data, big, count, 65536)
    total = big + count * 65536
    print("%s: medium of one file of %d MiB and %d files of 64 KiB (%d MiB)"
          % (time.strftime("%d %B %Y %H:%M"), big >> 20, count, total >> 20))

    labels = [("setup", "SETUP.EXE")] + [(label, label) for label, _ in OTHERS]
    ratios = []
    if not args.no_linux and counts:
        ratios.append(print_counts("Linux build, system calls by kind (strace -c -f), one run each:",
                                   count_linux(data, names)))
    if not args.no_wine:
        bench = WineBench(data, names, args.wine_version)
        try:
            if counts:
                found = count_wine(bench)
                for place in PLACES:
                    title = ("Under Wine set to %s, server requests of the copying thread by kind (wineserver -d1), "
                             "pointer %s at %d,%d:" % ((args.wine_version or "its default", PLACE_NAMES[place]) +
                                                       bench.places[place]))
                    ratios.append(print_counts(title, {key: found[(place, key)] for key in ("setup", "design")}))
                print("  the mouse move left queued with the pointer over \"&Installa\": %s"
                      % ", ".join("%+d requests for %s" % (sum(found[("button", key)].values()) -
                                                           sum(found[("corner", key)].values()), label)
                                  for key, label in (("setup", "SETUP.EXE"), ("design", "the design floor"))))
            if times:
                wine_times, turns = bench_wine(bench, args.rounds, args.wine.split(",") + [k for k, _ in labels[1:]])
        finally:
            bench.close()
    if args.check is not None and ratios and max(ratios) > args.check:
        raise SystemExit("the program's count is %.3fx the design floor's, above %.3fx" % (max(ratios), args.check))
    if not times:
        print("All installed files are equal to their sources.")
        return

    print("Times: medians of alternating rounds (%d on Linux, %d under Wine), lowest-highest in brackets"
          % (args.linux_rounds, args.rounds))
    if not args.no_linux:
        linux_times = bench_linux(data, names, args.linux_rounds)
        m = medians(linux_times)
        print("Linux build (seconds; ratio to the design floor):")
        print("  %-16s %8s %11s  %s  %s" % ("", "median", "(low-high)", "/design", "/minimal"))
        for key, label in labels + [("design", "design floor"), ("minimal", "minimal floor"), ("floor", "I/O floor"),
                                    ("cp", "cp -r")]:
            print("  %-16s %6.2f s (%s)  %.2fx  %.2fx" % (label, m[key], spread(linux_times[key]), m[key] / m["design"],
                                                       m[key] / m["minimal"]))
        for key, label in labels:
            print("  per round, %s / design floor: %s"
                  % (label, " ".join("%.2f" % (a / b) for a, b in zip(linux_times[key], linux_times["design"]))))
    if not args.no_wine:
        m = medians(wine_times)
        for place in PLACES:
            starts = wine_times.get((place, "start"), [0.0] * args.rounds)
            start = statistics.median(starts)
            print("Under Wine set to %s, pointer %s at %d,%d (Wine's start and stop alone %.2f s (%s), taken off "
                  "each figure as 'net'; ratio of nets to the design floor's):"
                  % ((args.wine_version or "its default", PLACE_NAMES[place]) + bench.places[place] +
                     (start, spread(starts))))
            for key, label in labels + [("design", "design floor"), ("minimal", "minimal floor"), ("floor", "I/O floor"),
                                        ("plain", "plain 8 KiB loop"), ("xcopy", "xcopy")]:
                if (place, key) not in m:
                    continue
                ratio = ""
                if (place, "design") in m:
                    ratio = "%.2fx" % ((m[(place, key)] - start) / (m[(place, "design")] - start))
                print("  %-16s %6.2f s (%s)  net %6.2f s  %s"
                      % (label, m[(place, key)], spread(wine_times[(place, key)]), m[(place, key)] - start, ratio))
            for key, label in labels:
                if (place, key) in wine_times and (place, "design") in wine_times:
                    print("  per round, %s / design floor (net): %s" % (label, " ".join(
                        "%.2f" % ((a - c) / (b - c))
                        for a, b, c in zip(wine_times[(place, key)], wine_times[(place, "design")], starts))))
        for key, label in labels + [("design", "design floor")]:
            if ("button", key) in m and ("corner", key) in m:
                print("  the mouse move left queued with the pointer over \"&Installa\", %s: %+.2f s of the medians"
                      % (label, m[("button", key)] - m[("corner", key)]))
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
