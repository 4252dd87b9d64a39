"""Wine prefixes for the runs: one template per Windows build, made once
with wine-prefix.sh beside this file, and a copy of it for every run, so that runs can
go in parallel (each also gets its own Xvfb from wine-run.sh)."""

import fcntl
import hashlib
import os
import re
import shutil
import subprocess

from harness import HERE, fresh_machine, transcript_lines

# The scripts that make a prefix and run a program in one, beside this file.
PREFIX_SCRIPT = os.path.join(HERE, "wine-prefix.sh")
RUN_SCRIPT = os.path.join(HERE, "wine-run.sh")
# The big folders of the prefix are never written by a run: linked, not copied.
SHARED_FOLDERS = ("drive_c/windows/system32", "drive_c/windows/winsxs", "drive_c/windows/Fonts")


def template_prefix(build, version=""):
    """The build's template prefix (one per Windows version Wine is set to:
    win95, nt40, winxp, or "" for Wine's own default), made on first use;
    parallel callers wait."""
    suffix = "-" + version if version else ""
    template = os.path.join(build, "wine-template" + suffix)
    done = template + ".done"
    # The mark holds the digest of the script that made the template and of
    # the machine it laid out: a template made by an older script (without
    # Wine's fonts, say) or of an older layout is remade.
    digest = hashlib.sha256()
    for made_by in (PREFIX_SCRIPT, fresh_machine.PATH, fresh_machine.__file__):
        with open(made_by, "rb") as handle:
            digest.update(handle.read())
    digest = digest.hexdigest()
    with open(template + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        made = None
        if os.path.exists(done):
            with open(done) as handle:
                made = handle.read().strip()
        if made != digest:
            if os.path.exists(done):
                os.remove(done)
            if os.path.exists(template):
                shutil.rmtree(template)
            command = [PREFIX_SCRIPT, template]
            if version:
                command += ["--version", version]
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            with open(done, "w") as handle:
                handle.write(digest + "\n")
    return template


def wine_env(prefix):
    """The environment wine-run.sh gives Wine, for running it directly: the
    prefix, 32 bits, quiet, and the Italian locale of our users."""
    return dict(os.environ, WINEPREFIX=prefix, WINEARCH="win32", WINEDEBUG="-all",
                WINEDLLOVERRIDES="mscoree=;mshtml=", LANG="it_IT.UTF-8", LC_ALL="it_IT.UTF-8", LANGUAGE="")


def copy_prefix(template, prefix):
    def skip_shared(folder, names):
        relative = os.path.relpath(folder, template)
        return [n for n in names if os.path.join(relative, n).replace(os.sep, "/") in SHARED_FOLDERS]

    shutil.copytree(template, prefix, symlinks=True, ignore=skip_shared)
    for folder in SHARED_FOLDERS:
        subprocess.run(["cp", "-al", os.path.join(template, folder), os.path.join(prefix, folder)], check=True)


def map_drive(prefix, letter, folder):
    link = os.path.join(prefix, "dosdevices", letter + ":")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(folder), link)


def windows_path(host_path):
    return "Z:" + os.path.abspath(host_path).replace("/", "\\")


def run_in_prefix(prefix, program_args, seconds, keep_display=False):
    """Runs a Windows program in the prefix; returns its exit code, None on a timeout."""
    command = [RUN_SCRIPT, prefix] + program_args
    # Always a screen of its own: the driver reads pixels from the screen,
    # and parallel runs on one display would cover each other's windows.
    # The demo keeps its display, where its screenshots are taken.
    env = {k: v for k, v in os.environ.items() if keep_display or k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, start_new_session=True, env=env)
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, 9)
        process.wait()
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix))
        return None


def run_driver(prefix, driver, scenario, transcript, seconds, keep_display=False, program=None, command=None,
               also=(), pictures=None):
    """The driver's transcript lines; the driver keeps its own time limit.
    With command, the driver starts that command line instead of a program;
    the programs `also` run beside it, started first. With pictures (a
    folder), the driver saves the demo's stages there."""
    extra = ["--program", program] if program else []
    extra += ["--pictures", windows_path(pictures)] if pictures else []
    extra += ["--command", command] if command else []
    for other in also:
        extra += ["--also", other]
    code = run_in_prefix(prefix, [driver, "--timeout", str(seconds)] + extra + [windows_path(scenario),
                                  windows_path(transcript)], seconds + 60, keep_display)
    lines = []
    if os.path.exists(transcript):
        with open(transcript, "rb") as handle:
            lines = transcript_lines(handle.read().decode("utf-8", "replace"))
    if code is None:
        lines.append("! timeout")
    elif code not in (0, 1):
        lines.append("! driver failed with %d" % code)
    return lines


def windows_folder_as_fresh(line, windows="C:\\WINDOWS"):
    """Wine's Windows folder is C:\\windows; a fresh Windows 95 calls it
    C:\\WINDOWS, a fresh NT 4.0 C:\\WINNT."""
    return re.sub(r"C:\\windows(?=\\|\"|$| )", lambda found: windows, line)


# Wine's Italian message boxes label two buttons otherwise than Italian
# Windows does: "Ok" for "OK" and "&Abbandona" for "&Interrompi".
WINE_LABELS = {"Ok": "OK", "&Abbandona": "&Interrompi"}


def labels_as_windows(line):
    """A box line of the driver with the labels Italian Windows shows."""
    head, found, rest = line.partition(" labels=")
    if not line.startswith("box ") or not found:
        return line
    labels, space, tail = rest.partition(" ")
    labels = "|".join(WINE_LABELS.get(label, label) for label in labels.split("|"))
    return head + found + labels + space + tail


def transcript_as_windows(line, machine=fresh_machine.DEFAULT):
    """A line of a run under Wine as the same run on that Italian Windows
    machine reads."""
    return labels_as_windows(windows_folder_as_fresh(line, machine.windows))


def main(argv):
    """python3 -m harness.wine_machine run BUILD WORK PROGRAM [ARGS...]: runs
    a Windows test program of the build in a fresh copy of the template
    prefix at WORK.
    python3 -m harness.wine_machine template BUILD [VERSION]: makes the
    build's template prefix (for VERSION: win95, nt40, winxp)."""
    if len(argv) in (2, 3) and argv[0] == "template":
        template_prefix(*argv[1:])
        return 0
    if len(argv) < 4 or argv[0] != "run":
        print(main.__doc__)
        return 2
    build, work, program = argv[1], argv[2], argv[3]
    if os.path.exists(work):
        shutil.rmtree(work)
    copy_prefix(template_prefix(build), work)
    code = run_in_prefix(work, [program] + argv[4:], 600)
    if code is None:
        print("%s did not end within 600 s" % program)
        return 1
    if code == 0:
        shutil.rmtree(work, ignore_errors=True)
    return code


if __name__ == "__main__":
    import sys
    sys.exit(main(sys.argv[1:]))
