"""The fresh Windows 95 machine, as the stand-in lays it out: read from its
one description, winapi/kernel32/fresh_machine.txt."""

import os

from harness import TOP

PATH = os.path.join(TOP, "winapi", "kernel32",
                    "fresh_machine.txt")


def _read():
    folders, values = [], []
    with open(PATH, encoding="cp1252") as handle:
        for line in handle.read().splitlines():
            if line.startswith("folder "):
                folders.append(line[len("folder "):])
            elif line.startswith("value "):
                path, _, rest = line[len("value "):].partition("|")
                name, _, text = rest.partition("=")
                root, _, key = path.partition("\\")
                values.append((root, key, name, text))
    return folders, values


# Windows paths of the folders, and the values as (root, key, name, text).
FOLDERS, VALUES = _read()
