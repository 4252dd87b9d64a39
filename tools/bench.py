#!/usr/bin/env python3
"""Copy benchmark: installs a generated medium (one 256 MiB file and 2,000
files of 64 KiB) and prints, measured side by side in one run:

  - the Linux build against `cp -r` and against the floor of the design on
    the stand-in (8192-byte chunks, one posted-message round trip each);
  - SETUP.EXE under Wine against the same floor built for Windows and run
    under Wine, and against Wine's own `xcopy`, with what one turn of the
    message loop costs there (peekcost.exe);
  - the Linux build's peak memory with 10 and with 10,000 entries.

Every installed file is compared byte for byte with its source.

usage: tools/bench.py [--small] [--no-wine]   (after tools/build.sh)
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import time

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "scenario"))
import regfiles  # noqa: E402
import run_scenario  # noqa: E402
import scenario_file  # noqa: E402
import wine_machine  # noqa: E402

LINUX = os.path.join(TOP, "build", "native")
WINDOWS = os.path.join(TOP, "build", "win32")
WORK = os.path.join(TOP, "build", "bench")
USER = "press 259\nbox No\nbox OK\n"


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


def medium(name, data, names, program, extra=()):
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
    return folder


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


def linux_install(folder, machine, wrapper=()):
    shutil.rmtree(machine, ignore_errors=True)
    os.makedirs(machine)
    user = os.path.join(WORK, "bench.scn")
    env = dict(os.environ, WINAPI_MACHINE=machine, WINAPI_SCENARIO=user)
    return timed(list(wrapper) + [os.path.join(folder, "SETUP.EXE")], cwd=folder, env=env, stdout=subprocess.DEVNULL)


def bench_linux(data, names, rounds):
    """Medians over rounds, the three commands taking turns in each round."""
    folder = medium("medium-linux", data, names, os.path.join(LINUX, "SETUP.EXE"),
                    [os.path.join(LINUX, "copyfloor")])
    floor_list(os.path.join(folder, "floor.txt"), names, "C:\\FLOOR")
    times = {"setup": [], "floor": [], "cp": []}
    for _ in range(rounds):
        machine = os.path.join(WORK, "machine-linux")
        times["setup"].append(linux_install(folder, machine))
        check_copies(data, os.path.join(machine, "C", "Program Files", "Bench"), names)

        floor_machine = os.path.join(WORK, "machine-floor")
        shutil.rmtree(floor_machine, ignore_errors=True)
        os.makedirs(os.path.join(floor_machine, "C", "FLOOR"))
        times["floor"].append(timed([os.path.join(folder, "copyfloor"), os.path.join(folder, "floor.txt")],
                                    cwd=folder, env=dict(os.environ, WINAPI_MACHINE=floor_machine)))
        check_copies(data, os.path.join(floor_machine, "C", "FLOOR"), names)

        copy_target = os.path.join(WORK, "cp-target")
        shutil.rmtree(copy_target, ignore_errors=True)
        times["cp"].append(timed(["cp", "-r", data, copy_target]))
        check_copies(data, copy_target, names)
    return [statistics.median(times[k]) for k in ("setup", "floor", "cp")]


def bench_wine(data, names):
    folder = medium("medium-wine", data, names, os.path.join(WINDOWS, "SETUP.exe"),
                    [os.path.join(WINDOWS, "copyfloor.exe")])
    prefix = os.path.join(WORK, "prefix")
    shutil.rmtree(prefix, ignore_errors=True)
    wine_machine.copy_prefix(wine_machine.template_prefix(WINDOWS), prefix)
    wine_machine.map_drive(prefix, "d", folder)
    drive_c = os.path.join(prefix, "drive_c")
    run_scenario.lay_out_fresh_folders(drive_c, "windows")
    regfiles.lay_out_wine_registry(prefix, scenario_file.parse(os.path.join(WORK, "bench.scn")))
    run = os.path.join(TOP, "tools", "wine-run.sh")

    transcript = os.path.join(WORK, "wine-transcript.txt")
    setup = timed([run, prefix, os.path.join(WINDOWS, "driver.exe"), "--no-hook", "--timeout", "3000",
                      wine_machine.windows_path(os.path.join(WORK, "bench.scn")),
                      wine_machine.windows_path(transcript)])
    check_copies(data, os.path.join(drive_c, "Program Files", "Bench"), names)

    os.makedirs(os.path.join(drive_c, "FLOOR"), exist_ok=True)
    floor_list(os.path.join(folder, "floor.txt"), names, "C:\\FLOOR")
    floor = timed([run, prefix, "D:\\copyfloor.exe", "D:\\floor.txt"])
    check_copies(data, os.path.join(drive_c, "FLOOR"), names)

    os.makedirs(os.path.join(drive_c, "XCOPY"), exist_ok=True)
    xcopy = timed([run, prefix, "cmd", "/c", "xcopy", "D:\\*.BIN", "C:\\XCOPY\\", "/Q", "/Y"],
                     stdout=subprocess.DEVNULL)
    check_copies(data, os.path.join(drive_c, "XCOPY"), names)
    # Each Wine run starts Wine and its Xvfb: measure that start alone.
    start = timed([run, prefix, "cmd", "/c", "exit"])
    turns = subprocess.run([run, prefix, os.path.join(WINDOWS, "peekcost.exe")], stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, check=True).stdout.decode("ascii", "replace")
    return setup, floor, xcopy, start, turns


def peak_memory(entries):
    """The Linux build's peak resident size in KiB, as GNU time reads it: a
    child's own figure from wait4 starts at this script's size, which the
    process had when it was forked."""
    data = os.path.join(WORK, "data-%d" % entries)
    names = write_files(data, 0, entries, 1024)
    folder = medium("medium-memory-%d" % entries, data, names, os.path.join(LINUX, "SETUP.EXE"))
    report = os.path.join(WORK, "peak-%d.txt" % entries)
    wrapper = ["/usr/bin/time", "-f", "%M", "-o", report]
    linux_install(folder, os.path.join(WORK, "machine-memory-%d" % entries), wrapper)
    with open(report) as handle:
        return int(handle.read().split()[-1])


def main():
    global LINUX, WINDOWS
    parser = argparse.ArgumentParser()
    parser.add_argument("--small", action="store_true", help="16 MiB and 200 files, for a quick look")
    parser.add_argument("--no-wine", action="store_true")
    parser.add_argument("--rounds", type=int, default=5, help="rounds of the Linux measurements (medians)")
    parser.add_argument("--build-linux", default=LINUX)
    parser.add_argument("--build-windows", default=WINDOWS)
    args = parser.parse_args()
    LINUX, WINDOWS = os.path.abspath(args.build_linux), os.path.abspath(args.build_windows)
    os.makedirs(WORK, exist_ok=True)
    with open(os.path.join(WORK, "bench.scn"), "w") as handle:
        handle.write(USER)
    big, count = (16 << 20, 200) if args.small else (256 << 20, 2000)
    data = os.path.join(WORK, "data-%d-%d" % (big, count))
    names = write_files(data, big, count, 65536)
    total = big + count * 65536
    print("medium: one file of %d MiB and %d files of 64 KiB (%d MiB)" % (big >> 20, count, total >> 20))

    setup, floor, cp = bench_linux(data, names, args.rounds)
    print("Linux build:   SETUP.EXE %.2f s, floor %.2f s (%.2fx), cp -r %.2f s (%.2fx)   (medians of %d rounds)"
          % (setup, floor, setup / floor, cp, setup / cp, args.rounds))
    if not args.no_wine:
        setup, floor, xcopy, start, turns = bench_wine(data, names)
        print("Under Wine:    SETUP.EXE %.2f s, floor %.2f s (%.2fx), xcopy %.2f s (%.2fx); Wine start alone %.2f s"
              % (setup, floor, setup / floor, xcopy, setup / xcopy, start))
        print("One turn of the message loop under Wine (peekcost.exe):")
        sys.stdout.write("".join("  " + line.rstrip() + "\n" for line in turns.splitlines() if line.strip()))
    small, large = peak_memory(10), peak_memory(10000)
    print("Peak memory:   %d KiB with 10 entries, %d KiB with 10,000 entries" % (small, large))
    print("All installed files are equal to their sources.")


if __name__ == "__main__":
    main()
