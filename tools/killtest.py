#!/usr/bin/env python3
"""Kills SETUP.EXE while it copies over an earlier installation, as a power
cut or a killed task would, and checks what each kill left: every file is
either its earlier version or its new one, byte for byte, under its own
name, or (only in the moment of a swap without a replacing rename) its
earlier version under a name beside it. What a kill leaves beside the
targets (the temporary of the file under way, an earlier file moved aside)
is counted; a run to the end afterwards must install every new file and
leave those leftovers exactly as they were, since it did not make them.
The program's record of the installation (INSTALL.LOG) is its own: a kill
may leave its last line cut, never an earlier one, and the run afterwards
keeps every whole line of it and adds its own.

On the Linux build the kills are aimed first: right after each rename or
deletion of a whole run (WINAPI_KILL_AFTER_CHANGE), so that every window of
each file's swap is hit, on the stand-in's Windows 95 (its MoveFileExA
fails, so the earlier file is moved aside) unless --version says otherwise.
Then come kills at random moments.

usage: tools/killtest.py [--kills N] [--seed S] [--wine] [--version win95|nt40] [--program SETUP.EXE] [--work DIR]
       (after tools/build.sh)

Prints one line per kill and a summary; exits 1 when a file was lost
(neither its earlier version nor its new one anywhere), or when the run
afterwards left anything wrong.
"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import time

from harness import TOP, dump, fresh_machine, run_scenario, wine_machine

LINUX = os.path.join(TOP, "build", "native")
WINDOWS = os.path.join(TOP, "build", "win32")
WORK = os.path.join(TOP, "build", "killtest")
USER = "press 259\nbox OK\n"
TARGET = tuple(fresh_machine.program_files_parts()) + ("Kill",)
# name: (new size, earlier size); earlier files longer and shorter than the new ones.
FILES = {"A.BIN": (24 << 20, 30 << 20), "B.TXT": (1 << 20, 10), "C.BIN": (16 << 20, 16 << 20),
         "D.TXT": (100000, 300000), "E.BIN": (8 << 20, 1 << 20), "F.BIN": (3 << 20, 5 << 20)}


def pattern(size, seed):
    block = bytes((i * seed + 13) % 251 for i in range(65536 + 251))
    out = bytearray()
    i = 0
    while len(out) < size:
        out += block[i % 251:i % 251 + 65536]
        i += 1
    return bytes(out[:size])


def digest(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as handle:
        return hashlib.sha1(handle.read()).hexdigest()


def lay_out(data):
    """The medium's new files and the earlier installation's files, made once."""
    medium, earlier = os.path.join(data, "medium"), os.path.join(data, "earlier")
    if not os.path.exists(os.path.join(data, "done")):
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(medium)
        os.makedirs(earlier)
        for n, (new, old) in sorted(FILES.items()):
            with open(os.path.join(medium, n), "wb") as handle:
                handle.write(pattern(new, 7))
            with open(os.path.join(earlier, n), "wb") as handle:
                handle.write(pattern(old, 11))
        lines = ["[Installazione]", "Titolo=Kill", "Applicazione=Kill", "[File]"]
        lines += ["%s=%s" % (n.split(".")[0], n) for n in sorted(FILES)]
        with open(os.path.join(medium, "SETUP.INF"), "wb") as handle:
            handle.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
        open(os.path.join(data, "done"), "w").close()
    sums = {n: (digest(os.path.join(medium, n)), digest(os.path.join(earlier, n))) for n in FILES}
    return medium, earlier, sums


class Linux:
    def __init__(self, medium, program=None):
        self.folder = os.path.join(WORK, "linux-medium")
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.copytree(medium, self.folder, copy_function=os.link)
        shutil.copy(program or os.path.join(LINUX, "SETUP.EXE"), os.path.join(self.folder, "SETUP.EXE"))
        self.machine = os.path.join(WORK, "linux-machine")
        self.user = os.path.join(WORK, "user.scn")
        with open(self.user, "w") as handle:
            handle.write(USER)

    def prepare(self, earlier):
        shutil.rmtree(self.machine, ignore_errors=True)
        target = os.path.join(self.machine, "C", *TARGET)
        # Not empty, so the stand-in will not lay out a fresh machine itself:
        # the one of its version.
        machine = fresh_machine.run_machine(fresh_machine.DEFAULT.name, self.version).name
        run_scenario.lay_out_fresh_folders(os.path.join(self.machine, "C"), run_scenario.windows_folder_name(machine),
                                           machine)
        shutil.copytree(earlier, target)
        return target

    def start(self, kill_after=None):
        env = dict(os.environ, WINAPI_MACHINE=self.machine, WINAPI_SCENARIO=self.user, WINAPI_TRANSCRIPT=os.devnull,
                   WINAPI_VERSION=self.version)
        if kill_after:
            env["WINAPI_KILL_AFTER_CHANGE"] = str(kill_after)
        return subprocess.Popen([os.path.join(self.folder, "SETUP.EXE")], cwd=self.folder, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, start_new_session=True)

    def kill(self, process):
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


class Wine:
    def __init__(self, medium, program=None):
        self.folder = os.path.join(WORK, "wine-medium")
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.copytree(medium, self.folder, copy_function=os.link)
        shutil.copy(program or os.path.join(WINDOWS, "SETUP.exe"), os.path.join(self.folder, "SETUP.EXE"))
        self.template = wine_machine.template_prefix(WINDOWS, "win95")
        self.prefix = os.path.join(WORK, "wine-prefix")
        self.user = os.path.join(WORK, "user.scn")
        with open(self.user, "w") as handle:
            handle.write(USER)

    def prepare(self, earlier):
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=self.prefix), stderr=subprocess.DEVNULL)
        shutil.rmtree(self.prefix, ignore_errors=True)
        wine_machine.copy_prefix(self.template, self.prefix)
        wine_machine.map_drive(self.prefix, "d", self.folder)
        target = os.path.join(self.prefix, "drive_c", *TARGET)
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(earlier, target)
        return target

    def start(self):
        command = [wine_machine.RUN_SCRIPT, self.prefix, os.path.join(WINDOWS, "driver.exe"),
                   "--timeout", "120", wine_machine.windows_path(self.user), "Z:\\dev\\null"]
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        return subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True, env=env)

    def kill(self, process):
        # The whole Wine session at once, as a power cut would.
        subprocess.run(["wineserver", "-k", "9"], env=dict(os.environ, WINEPREFIX=self.prefix))
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def look(target, sums):
    """Per file: 'old', 'new', 'old aside' (absent, its earlier version under a
    name beside it) or what else it is; and the names left beside them, with
    their digests (the program's record is not among them)."""
    names = set(os.listdir(target)) - set(sums) - {dump.RECORD_NAME} if os.path.isdir(target) else set()
    extra = {e: digest(os.path.join(target, e)) for e in sorted(names)}
    states = {}
    for n, (new, old) in sums.items():
        got = digest(os.path.join(target, n))
        aside = any(e.upper().startswith(n.upper() + "~") and d == old for e, d in extra.items())
        states[n] = ("new" if got == new else "old" if got == old else "other" if got is not None
                     else "old aside" if aside else "absent")
    return states, extra


RECORD_KINDS = {b"DIRECTORY", b"FOLDER", b"FILE", b"GROUP", b"LINK", b"KEY", b"VALUE"}


def record(target):
    """The record's bytes, and the part of them made of whole lines."""
    path = os.path.join(target, dump.RECORD_NAME)
    if not os.path.isfile(path):
        return b"", b""
    with open(path, "rb") as handle:
        data = handle.read()
    return data, data[:data.rfind(b"\r\n") + 2] if b"\r\n" in data else b""


def record_faults(killed, after):
    """What is wrong with the record a kill left and the one of the run
    after it: a whole line that is no record line, a line of the first
    missing from the second, a second that does not end whole."""
    faults = []
    lines = killed[1].split(b"\r\n")[:-1]
    if any(line.split(b"\t")[0] not in RECORD_KINDS for line in lines):
        faults.append("a line of the killed run's record is no record line")
    if not after[0].startswith(killed[1]):
        faults.append("the run after it did not keep the killed run's lines")
    if not after[0] or after[0] != after[1]:
        faults.append("the run after it left its record cut")
    return faults


def check_kill(platform, earlier, sums, label, kill_after=None, at=None):
    """One kill and the run after it; the number of faults found."""
    target = platform.prepare(earlier)
    process = platform.start(kill_after) if kill_after else platform.start()
    if at is not None:
        time.sleep(at)
        platform.kill(process)
    else:
        process.wait()
        if process.returncode == 0:
            return 0, None, None   # the run got to its end before the kill
    states, extra = look(target, sums)
    killed = record(target)
    lost = [n for n, s in states.items() if s not in ("old", "new", "old aside")]
    print("%s: %s%s%s" % (label, " ".join("%s=%s" % (n, states[n].replace(" ", "-")) for n in sorted(states)),
                          "  beside: " + " ".join(extra) if extra else "",
                          "  LOST: " + " ".join(lost) if lost else ""))
    # The next run installs every new file and leaves what it did not make.
    process = platform.start()
    process.wait()
    after, after_extra = look(target, sums)
    bad = len(lost)
    if set(after.values()) != {"new"} or after_extra != extra:
        print("   the run after it left: %s %s" % (after, sorted(after_extra)))
        bad += 1
    for fault in record_faults(killed, record(target)):
        print("   " + fault)
        bad += 1
    return bad, states, extra


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kills", type=int, default=30)
    parser.add_argument("--seed", type=int, default=13)
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--version", default="win95", choices=["win95", "nt40"],
                        help="the stand-in's Windows version (Linux build)")
    parser.add_argument("--program", help="another build of SETUP.EXE (for example an older one) to try")
    parser.add_argument("--work", help="work folder (default build/killtest)")
    args = parser.parse_args()
    global WORK
    WORK = os.path.abspath(args.work) if args.work else WORK
    os.makedirs(WORK, exist_ok=True)
    medium, earlier, sums = lay_out(os.path.join(WORK, "data"))
    platform = (Wine if args.wine else Linux)(medium, args.program)
    platform.version = args.version
    rng = random.Random(args.seed)

    # A whole run first: how long it takes, and that it installs everything.
    target = platform.prepare(earlier)
    start = time.perf_counter()
    process = platform.start()
    process.wait()
    whole = time.perf_counter() - start
    states, extra = look(target, sums)
    if set(states.values()) != {"new"} or extra:
        print("a whole run did not install everything: %s %s" % (states, extra))
        return 1
    print("%s: a whole run takes %.2f s" % ("Wine" if args.wine else "Linux " + args.version, whole))

    bad = during = left_beside = aimed = 0
    if not args.wine:
        # Right after each rename or deletion, until a run gets to its end.
        while True:
            faults, states, extra = check_kill(platform, earlier, sums, "kill after change %2d" % (aimed + 1),
                                               aimed + 1)
            if states is None:
                break
            aimed += 1
            bad += faults
            left_beside += 1 if extra else 0
    print("%d kills at random moments within a run (seed %d)" % (args.kills, args.seed))
    for k in range(args.kills):
        at = rng.uniform(0.05, 1.0) * whole
        faults, states, extra = check_kill(platform, earlier, sums, "kill %2d at %.3f s" % (k + 1, at), at=at)
        bad += faults
        during += 1 if len(set(states.values())) > 1 or extra else 0
        left_beside += 1 if extra else 0
    print("aimed kills: %d; random kills: %d, of them during the copy (files of both versions or names beside "
          "them): %d; kills leaving names beside the targets: %d; files lost or runs after them wrong: %d" %
          (aimed, args.kills, during, left_beside, bad))
    return 1 if bad or (not args.wine and aimed == 0) else 0


if __name__ == "__main__":
    sys.exit(main())
