#!/usr/bin/env python3
"""Under Wine set to Windows NT 4.0, with the "txtfile" open command as NT
ships it (of type REG_EXPAND_SZ, as the fresh NT machine has it): does a .txt
file open from the shell (cmd's start, through ShellExecuteEx) before the
installation, and after it when the user keeps the old editor (the repair
quotes the %1)? Prints the command with its type and what the shell did,
before and after; exits 1 when the file does not open or the type changed.

usage: tools/ntopencheck.py [SETUP.EXE]   (after tools/build.sh; without a display under xvfb-run -a)
"""
import os
import shutil
import subprocess
import sys
import time

from harness import TOP, fresh_machine, wine_machine

BUILD = os.path.join(TOP, "build", "win32")
WORK = os.path.join(TOP, "build", "ntopencheck")
SCRIPT = b"[Installazione]\r\nTitolo=Prova NT\r\nApplicazione=Scrivex\r\n[File]\r\nEditore=Scrivex.exe\r\n"
USER = "press 259\nbox No\nbox OK\n"
OPEN_KEY = "txtfile\\shell\\open\\command"


def nt_command():
    """NT's own open command for text files, from the fresh NT machine."""
    for value in fresh_machine.MACHINES["nt40"].values:
        if value.expand and value[0] == "HKCR" and value[1] == OPEN_KEY and value[2] == "":
            return value[3]
    raise SystemExit("no REG_EXPAND_SZ HKCR\\%s on the nt40 machine of %s" % (OPEN_KEY, fresh_machine.PATH))


def wine(env, *args):
    return subprocess.run(["wine"] + list(args), env=env, capture_output=True, text=True, errors="replace")


def command(env):
    """The open command as reg shows it: its type and text."""
    out = wine(env, "reg", "query", "HKCR\\" + OPEN_KEY, "/ve").stdout
    return " ".join(" ".join(l.split()) for l in out.splitlines() if "REG_" in l)


def opens(env, prefix):
    """What the shell starts for C:\\prova.txt, or None."""
    with open(os.path.join(prefix, "drive_c", "prova.txt"), "w") as handle:
        handle.write("prova\r\n")
    subprocess.Popen(["wine", "cmd", "/c", "start", "C:\\prova.txt"], env=env, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
    started = None
    for _ in range(40):
        time.sleep(0.25)
        ps = subprocess.run(["ps", "-eo", "args"], capture_output=True, text=True).stdout
        found = [l.strip() for l in ps.splitlines() if "notepad" in l.lower() and "prova" in l.lower()]
        if found:
            started = found[0]
            break
    subprocess.run(["wineserver", "-k"], env=env)
    return started


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(BUILD, "SETUP.exe")
    shutil.rmtree(WORK, ignore_errors=True)
    medium = os.path.join(WORK, "medium")
    os.makedirs(medium)
    with open(os.path.join(medium, "SETUP.INF"), "wb") as handle:
        handle.write(SCRIPT)
    with open(os.path.join(medium, "Scrivex.exe"), "wb") as handle:
        handle.write(b"MZ" + b"\0" * 100)
    shutil.copy(program, os.path.join(medium, "SETUP.EXE"))
    user = os.path.join(WORK, "user.scn")
    with open(user, "w") as handle:
        handle.write(USER)
    prefix = os.path.join(WORK, "prefix")
    wine_machine.copy_prefix(wine_machine.template_prefix(BUILD, "nt40"), prefix)
    wine_machine.map_drive(prefix, "d", medium)
    env = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win32", WINEDEBUG="-all")
    wine(env, "reg", "add", "HKCR\\.txt", "/ve", "/d", "txtfile", "/f")
    wine(env, "reg", "add", "HKCR\\" + OPEN_KEY, "/ve", "/t", "REG_EXPAND_SZ", "/d", nt_command(), "/f")
    subprocess.run(["wineserver", "-w"], env=env)

    before = (command(env), opens(env, prefix))
    run_env = {k: v for k, v in env.items() if k != "WINEPREFIX"}
    subprocess.run([wine_machine.RUN_SCRIPT, prefix, os.path.join(BUILD, "driver.exe"), "--timeout", "120",
                    wine_machine.windows_path(user), "Z:\\dev\\null"], env=run_env, capture_output=True)
    after = (command(env), opens(env, prefix))
    for label, (text, started) in (("before", before), ("after", after)):
        print("%-7s %s | %s" % (label + ":", text, "opens: " + started if started else "does not open"))
    return 0 if before[1] and after[1] and "REG_EXPAND_SZ" in after[0] else 1


if __name__ == "__main__":
    sys.exit(main())
