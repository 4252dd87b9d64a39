"""Reads the directives of a scenario file that the harness acts on: the
medium, the machine's starting state and the dump. The user's actions are
read by the program side (the stand-in's scripted user, the Wine driver)."""

import os
import sys

from harness import background as make_background
from harness import fresh_machine

ROOTS = ("HKLM", "HKCU", "HKCR")


class ScenarioError(Exception):
    pass


def expand_keys(text):
    return text.replace("{TAB}", "\t").replace("{CR}", "\r")


def generated_bytes(size):
    return bytes((i * 7 + size) % 251 for i in range(size))


def split_reg_path(spec, line_number):
    """ROOT\\KEY\\PATH|NAME -> (root, key, name)."""
    if "|" not in spec:
        raise ScenarioError("line %d: registry path without '|': %s" % (line_number, spec))
    path, name = spec.split("|", 1)
    root, _, key = path.partition("\\")
    if root not in ROOTS:
        raise ScenarioError("line %d: unknown root %s" % (line_number, root))
    return root, key, name


class Scenario:
    def __init__(self):
        self.platforms = ["linux", "wine"]
        self.medium = "empty"
        # Medium changes in the order written: ("file", name, bytes) or ("remove", name).
        self.medium_steps = []
        self.machine = "win95"  # the fresh machine: win95 (Italian) or english; nt40 on NT runs
        self.windows_dir = None  # machine-windir (the stand-in only)
        self.medium_folder = ""  # medium-folder: the medium's folder on D:, "" for its root
        self.drives = []  # machine-drive: (letter, size in bytes)
        self.machine_dirs = []
        self.machine_files = []  # (path, size, readonly)
        self.machine_regs = []  # (root, key, name, text)
        self.machine_reg_deletes = []  # (root, key, name)
        self.dumps = []  # (directive, args...)
        self.uninstall = None  # uninstall NAME: the entry run after the setup run
        self.reinstall = False  # reinstall: the medium's setup runs again after the uninstall run
        self.uninstall_arguments = None  # uninstall NAME ARGUMENTS: its program run with these instead
        self.between = []  # ("delete", path) or ("append", path, text): done before the uninstall run
        self.running = []  # machine-run: programs running while the uninstaller runs

    def script_text(self):
        """The SETUP.INF the scenario writes, or None."""
        text = None
        for step in self.medium_steps:
            if step[1].upper() == "SETUP.INF":
                text = step[2] if step[0] == "file" else None
        return text


def rest_after(line, words):
    """The TEXT argument: what follows the first `words` words and one blank each."""
    rest = line.lstrip(" \t")
    for _ in range(words):
        end = 0
        while end < len(rest) and rest[end] not in " \t":
            end += 1
        rest = rest[end + 1:]
    return rest


def write_for_machine(path, source, target, out, wine=False):
    """The scenario file as it reads on the target machine: the machine's
    starting state, the user's actions and the dumps with the source
    machine's folders as the target has them (fresh_machine.as_machine),
    in a Wine prefix with Wine's name of the Windows folder; the medium
    (script blocks, source-text) stays as written."""
    with open(path, "rb") as handle:
        lines = handle.read().decode("utf-8").split("\n")
    in_script = False
    for i, line in enumerate(lines):
        words = line.split()
        if in_script:
            in_script = words != ["end"]
        elif words[:1] in (["script"], ["script-nobreak"]):
            in_script = True
        elif words[:1] != ["source-text"]:
            lines[i] = fresh_machine.as_machine(line, source, target)
            if wine:
                lines[i] = fresh_machine.in_wine(lines[i], target)
    with open(out, "wb") as handle:
        handle.write("\n".join(lines).encode("utf-8"))


def parse(path):
    scenario = Scenario()
    with open(path, "rb") as handle:
        lines = handle.read().decode("utf-8").split("\n")
    script_lines = None
    script_break = True
    for number, line in enumerate(lines, 1):
        if line.endswith("\r"):
            line = line[:-1]
        words = line.split()
        if script_lines is not None:
            if words == ["end"]:
                body = "\r\n".join(script_lines)
                if script_break and script_lines:
                    body += "\r\n"
                scenario.medium_steps.append(("file", "SETUP.INF", body.encode("cp1252")))
                script_lines = None
            else:
                script_lines.append(expand_keys(line))
            continue
        if not words or words[0].startswith("#"):
            continue
        directive, args = words[0], words[1:]
        if directive == "platforms":
            scenario.platforms = args
        elif directive == "medium":
            if args not in (["sample"], ["empty"]):
                raise ScenarioError("line %d: medium sample|empty" % number)
            scenario.medium = args[0]
        elif directive in ("script", "script-nobreak"):
            script_lines = []
            script_break = directive == "script"
        elif directive == "no-script":
            scenario.medium_steps.append(("remove", "SETUP.INF"))
        elif directive == "source":
            name, size = rest_after(line, 1).rsplit(None, 1)
            scenario.medium_steps.append(("file", name, generated_bytes(int(size))))
        elif directive == "source-picture":
            name, form = rest_after(line, 1).rsplit(None, 1)
            if form not in make_background.FORMS:
                raise ScenarioError("line %d: source-picture NAME %s" % (number, "|".join(make_background.FORMS)))
            scenario.medium_steps.append(("file", name, make_background.picture(form)))
        elif directive == "source-fifo":
            scenario.medium_steps.append(("fifo", rest_after(line, 1)))
        elif directive == "source-sparse":
            name, size = rest_after(line, 1).rsplit(None, 1)
            scenario.medium_steps.append(("sparse", name, int(size)))
        elif directive == "medium-folder":
            scenario.medium_folder = rest_after(line, 1).strip("\\")
        elif directive == "machine-drive":
            if len(args) != 2 or len(args[0]) != 2 or args[0][1] != ":" or args[0][0].upper() in "CD":
                raise ScenarioError("line %d: machine-drive X: SIZE (not C: or D:)" % number)
            scenario.drives.append((args[0][0].upper(), int(args[1])))
        elif directive == "source-text":
            text = expand_keys(rest_after(line, 2))
            scenario.medium_steps.append(("file", args[0], text.encode("cp1252")))
        elif directive == "remove":
            scenario.medium_steps.append(("remove", rest_after(line, 1)))
        elif directive == "machine":
            if args not in (["english"],):
                raise ScenarioError("line %d: machine english (the Italian Windows 95 is the default)" % number)
            scenario.machine = args[0]
        elif directive == "machine-windir":
            scenario.windows_dir = rest_after(line, 1)
        elif directive == "machine-dir":
            scenario.machine_dirs.append(rest_after(line, 1))
        elif directive == "machine-file":
            # Paths may hold blanks (C:\Program Files): the numbers are read from the right.
            parts = rest_after(line, 1).rsplit(None, 2)
            readonly = parts[-1] == "readonly"
            if readonly:
                parts = rest_after(line, 1).rsplit(None, 1)[0].rsplit(None, 1)
            else:
                parts = rest_after(line, 1).rsplit(None, 1)
            scenario.machine_files.append((parts[0], int(parts[1]), readonly))
        elif directive in ("machine-reg", "machine-reg-expand"):
            spec = rest_after(line, 1)
            if "=" not in spec.partition("|")[2]:
                raise ScenarioError("line %d: %s needs NAME=TEXT" % (number, directive))
            head, text = spec.split("|", 1)[0], spec.split("|", 1)[1]
            name, _, value = text.partition("=")
            root, key, _ = split_reg_path(head + "|", number)
            scenario.machine_regs.append(fresh_machine.value(root, key, name, expand_keys(value),
                                                             directive == "machine-reg-expand"))
        elif directive == "machine-reg-delete":
            scenario.machine_reg_deletes.append(split_reg_path(rest_after(line, 1), number))
        elif directive == "uninstall":
            if len(args) < 1 or scenario.uninstall is not None:
                raise ScenarioError("line %d: one uninstall NAME [ARGUMENTS]" % number)
            scenario.uninstall = args[0]
            if len(args) > 1:
                scenario.uninstall_arguments = rest_after(line, 2)
        elif directive == "reinstall":
            if scenario.uninstall is None or scenario.reinstall:
                raise ScenarioError("line %d: one reinstall, after uninstall" % number)
            scenario.reinstall = True
        elif directive == "machine-run":
            if scenario.uninstall is None:
                raise ScenarioError("line %d: machine-run comes after uninstall" % number)
            scenario.running.append(rest_after(line, 1))
        elif directive in ("machine-delete", "machine-append"):
            if scenario.uninstall is None:
                raise ScenarioError("line %d: %s comes after uninstall" % (number, directive))
            if directive == "machine-delete":
                scenario.between.append(("delete", rest_after(line, 1)))
            else:
                path, bar, text = rest_after(line, 1).partition("|")
                if not bar:
                    raise ScenarioError("line %d: machine-append C:\\PATH|TEXT" % number)
                scenario.between.append(("append", path, expand_keys(text)))
        elif directive.startswith("dump-"):
            scenario.dumps.append((directive, rest_after(line, 1)))
        # fault lines and the user's actions are read by the program side.
    if script_lines is not None:
        raise ScenarioError("script block without end")
    return scenario
