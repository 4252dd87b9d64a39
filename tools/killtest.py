#!/usr/bin/env python3
"""Kills SETUP.EXE at random moments while it copies over an earlier
installation, as a power cut or a killed task would, and checks what each
kill left: every target must hold either its earlier file or its new one,
byte for byte. What a kill leaves beside the targets (the temporary of the
file under way, an earlier file moved aside for the swap) is counted, and a
run to the end afterwards must put everything right.

usage: tools/killtest.py [--kills N] [--seed S] [--wine] [--program SETUP.EXE] [--work DIR]
       (after tools/build.sh)

Prints one line per kill and a summary; exits 1 when a target was neither
its earlier file nor its new one, or when the run afterwards left anything
wrong.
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

from harness import TOP, fresh_machine, run_scenario, wine_machine

LINUX = os.path.join(TOP, "build", "native")
WINDOWS = os.path.join(TOP, "build", "win32")
WORK = os.path.join(TOP, "build", "killtest")
USER = "press 259\nbox No\nbox OK\n"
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
        # Not empty, so the stand-in will not lay out a fresh machine itself.
        run_scenario.lay_out_fresh_folders(os.path.join(self.machine, "C"), "WINDOWS")
        shutil.copytree(earlier, target)
        return target

    def start(self):
        env = dict(os.environ, WINAPI_MACHINE=self.machine, WINAPI_SCENARIO=self.user, WINAPI_TRANSCRIPT=os.devnull)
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
    """Per file: 'old', 'new', or what else it is; and the names left beside them."""
    states = {}
    for n, (new, old) in sums.items():
        got = digest(os.path.join(target, n))
        states[n] = "new" if got == new else "old" if got == old else "absent" if got is None else "other"
    extra = sorted(set(os.listdir(target)) - set(sums)) if os.path.isdir(target) else []
    return states, extra


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kills", type=int, default=30)
    parser.add_argument("--seed", type=int, default=13)
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--program", help="another build of SETUP.EXE (for example an older one) to try")
    parser.add_argument("--work", help="work folder (default build/killtest)")
    args = parser.parse_args()
    global WORK
    WORK = os.path.abspath(args.work) if args.work else WORK
    os.makedirs(WORK, exist_ok=True)
    medium, earlier, sums = lay_out(os.path.join(WORK, "data"))
    platform = (Wine if args.wine else Linux)(medium, args.program)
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
    print("%s: a whole run takes %.2f s; %d kills at random moments within it (seed %d)" %
          ("Wine" if args.wine else "Linux", whole, args.kills, args.seed))

    bad = during = left_beside = 0
    for k in range(args.kills):
        target = platform.prepare(earlier)
        at = rng.uniform(0.05, 1.0) * whole
        process = platform.start()
        time.sleep(at)
        platform.kill(process)
        states, extra = look(target, sums)
        wrong = [n for n, s in states.items() if s not in ("old", "new")]
        mixed = len(set(states.values())) > 1 or extra
        during += 1 if mixed else 0
        left_beside += 1 if extra else 0
        bad += len(wrong)
        print("kill %2d at %.3f s: %s%s%s" % (k + 1, at, " ".join("%s=%s" % (n, states[n]) for n in sorted(states)),
                                              "  beside: " + " ".join(extra) if extra else "",
                                              "  NEITHER OLD NOR NEW: " + " ".join(wrong) if wrong else ""))
        # The next run puts everything right.
        process = platform.start()
        process.wait()
        states, extra = look(target, sums)
        if set(states.values()) != {"new"} or extra:
            print("   the run after it left: %s %s" % (states, extra))
            bad += 1
    print("kills: %d, of them during the copy (files of both versions or names beside them): %d, "
          "leaving names beside the targets: %d; files neither old nor new: %d" %
          (args.kills, during, left_beside, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
