"""The fresh machines, as the stand-in lays them out: read from their one
description, winapi/kernel32/fresh_machine.txt. A scenario's machine is
Italian Windows 95 ("win95") unless it says `machine english`; its runs on
a Windows version of the NT line (NT 4.0, XP) lay out the Italian NT 4.0
("nt40") instead, the scenario's paths and transcript read with the folders
that machine has (as_machine).

  python3 -m harness.fresh_machine wine PREFIX MACHINE
lays the folders and values of MACHINE out in a Wine prefix whose
wineserver is down."""

import os
import re
import sys

from harness import TOP

PATH = os.path.join(TOP, "winapi", "kernel32",
                    "fresh_machine.txt")


class Value(tuple):
    """(root, key, name, text); `expand` when of type REG_EXPAND_SZ."""
    expand = False


def value(root, key, name, text, expand=False):
    made = Value((root, key, name, text))
    made.expand = expand
    return made


class Machine:
    def __init__(self, name):
        self.name = name
        self.windows = "C:\\WINDOWS"
        self.folders = []  # Windows paths
        self.values = []   # Value
        self.keys = []     # (root, key): keys that exist, with no value of the machine's


def _read():
    machines = {}
    machine = None
    with open(PATH, encoding="cp1252") as handle:
        for line in handle.read().splitlines():
            word, _, rest = line.partition(" ")
            if word == "machine":
                machine = machines.setdefault(rest, Machine(rest))
            elif machine is None:
                continue
            elif word == "windows":
                machine.windows = rest
            elif word == "folder":
                machine.folders.append(rest)
            elif word == "key":
                root, _, key = rest.partition("\\")
                machine.keys.append((root, key))
            elif word in ("value", "expand"):
                path, _, pair = rest.partition("|")
                name, _, text = pair.partition("=")
                root, _, key = path.partition("\\")
                machine.values.append(value(root, key, name, text, word == "expand"))
    return machines


MACHINES = _read()
# The machine of the scenarios, and of the tools that lay one out.
DEFAULT = MACHINES["win95"]
# The Windows versions of the NT line, and the Italian machine they have.
NT_VERSIONS = ("nt40", "winxp")
NT = MACHINES["nt40"]


def run_machine(name, version):
    """The machine a scenario written for machine `name` runs on when the
    platform is that Windows version: the Italian NT 4.0 for the Italian
    Windows 95 on NT versions (no English NT machine is described: the
    English Windows 95 stays)."""
    if name == DEFAULT.name and version in NT_VERSIONS:
        return NT
    return MACHINES[name]


def folder_pairs(source, target):
    """The folders both machines name, as (source's path, target's path):
    the Windows folder and each Shell Folders value of the same root and
    name (Programs, Startup, ...); the longest first."""
    pairs = {source.windows.upper(): (source.windows, target.windows)}
    theirs = {(root, key.lower(), name): text for root, key, name, text in target.values}
    for root, key, name, text in source.values:
        if key.lower().endswith("\\shell folders") and (root, key.lower(), name) in theirs:
            pairs[text.upper()] = (text, theirs[(root, key.lower(), name)])
    return sorted(pairs.values(), key=lambda pair: -len(pair[0]))


def as_machine(text, source, target):
    """Text written for the source machine, its folders (folder_pairs) as
    the target machine has them: C:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex of
    Windows 95 is C:\\WINNT\\Profiles\\Administrator\\Menu Avvio\\Programmi\\Scrivex
    on NT 4.0, C:\\WINDOWS\\Purgex.exe is C:\\WINNT\\Purgex.exe. A folder counts
    as a whole name: C:\\WINDOWS2 is left."""
    if source is target:
        return text
    return replace_folders(text, folder_pairs(source, target))


def in_wine(text, machine):
    """Text of the machine with its Windows folder as Wine names it, C:\\windows
    (in a Wine prefix set to NT, what a user types for NT's C:\\WINNT)."""
    return replace_folders(text, [(machine.windows, "C:\\windows")])


def replace_folders(text, pairs):
    """Each folder (old, new) of pairs, longest first, replaced where it
    stands as a whole name, without regard to case."""
    by_name = {old.upper(): new for old, new in pairs}
    pattern = re.compile("(?:%s)(?![^\\\\\"\\s{|,;])" % "|".join(re.escape(old) for old, _ in pairs), re.I)
    return pattern.sub(lambda found: by_name[found.group(0).upper()], text)


def path_parts(path):
    """The names of a Windows path below its drive, without empty steps:
    C:\\Programmi\\ gives ["Programmi"]."""
    return [part for part in path.partition(":")[2].split("\\") if part]


def programs_folder(machine=DEFAULT):
    """The Programs folder of the Start menu, as the machine's registry names it."""
    return next(text for root, key, name, text in machine.values if root == "HKCU" and name == "Programs")


def program_files_parts(machine=DEFAULT):
    """The folders below C: of the Program Files folder, where the program
    proposes to install (["Programmi"])."""
    folder = next(text for root, key, name, text in machine.values if root == "HKLM" and name == "ProgramFilesDir")
    return path_parts(folder)


def wine_path(machine, path, windows_name="windows"):
    """A path of the machine as it lies in a Wine prefix, whose Windows
    folder is C:\\windows whatever the edition calls it."""
    windows = machine.windows.upper()
    if windows == "C:\\WINDOWS" and windows_name == "windows":
        return path  # names compare without regard to case
    if path.upper() == windows or path.upper().startswith(windows + "\\"):
        return "C:\\" + windows_name + path[len(machine.windows):]
    return path


def host_path(drive_c, parts):
    """The host path of C:'s path parts below drive_c, each part matched to
    an existing name without regard to case, as Windows matches names (Wine's
    own folders are in lower case: "system", "help")."""
    host = drive_c
    for part in parts:
        names = os.listdir(host) if os.path.isdir(host) else []
        host = os.path.join(host, next((n for n in names if n.lower() == part.lower()), part))
    return host


def lay_out_wine(prefix, machine):
    """The machine's folders below the prefix's drive C:, its values in the
    prefix's registry files (wineserver must be down)."""
    from harness import regfiles
    drive_c = os.path.join(prefix, "drive_c")
    for path in machine.folders:
        os.makedirs(host_path(drive_c, path_parts(wine_path(machine, path))), exist_ok=True)
    values = [value(root, key, name, wine_path(machine, text), v.expand)
              for v in machine.values for root, key, name, text in [v]]
    regfiles.write_wine_values(prefix, values, [], regfiles.fresh_types(machine.values), machine.keys)


def main(argv):
    if len(argv) == 3 and argv[0] == "wine" and argv[2] in MACHINES:
        lay_out_wine(argv[1], MACHINES[argv[2]])
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
