#!/usr/bin/env python3
"""Prints the fields of a shortcut file as one line, read with lnkinfo:

    target="..." description="..." icon="..." index=N show=N

Usage: python3 -m harness.lnkdump FILE      (tools/ on the path)
"""
import struct
import subprocess
import sys

FIELDS = {
    "Local path": "target",
    "Description": "description",
    "Icon location": "icon",
    "Icon index": "index",
    "Show Window value": "show",
}


def link_information(text):
    """The "Link information:" block of lnkinfo's output as label -> value."""
    values = {}
    inside = False
    for line in text.splitlines():
        if line.startswith("Link information:"):
            inside = True
            continue
        if inside and not line.strip():
            break
        if inside and ": " in line:
            label, value = line.split(": ", 1)
            values[label.strip()] = value
    return values


def show_from_header(path):
    # Debian's lnkinfo prints the show command as 0 whatever the file holds,
    # so it is read from the header itself.
    with open(path, "rb") as f:
        header = f.read(0x40)
    if len(header) < 0x40:
        return 0
    return struct.unpack_from("<I", header, 0x3C)[0]


def read_link(path):
    """(0, the fields in one line), or (the exit status, why) when lnkinfo
    is missing (2) or cannot read the file (1)."""
    try:
        run = subprocess.run(["lnkinfo", path], capture_output=True, text=True, errors="replace")
    except FileNotFoundError:
        return 2, "lnkdump: lnkinfo is missing (Debian package liblnk-utils)\n"
    values = link_information(run.stdout)
    if run.returncode != 0 or not values:
        return 1, "lnkdump: lnkinfo cannot read %s\n%s" % (path, run.stderr)
    fields = {name: values.get(label, "") for label, name in FIELDS.items()}
    index = int(fields["index"] or "0")
    if index >= 1 << 31:  # printed unsigned
        index -= 1 << 32
    show = int(fields["show"] or "0", 0)
    if show == 0:
        show = show_from_header(path)
    return 0, ('target="%s" description="%s" icon="%s" index=%d show=%d'
               % (fields["target"], fields["description"], fields["icon"], index, show))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    status, text = read_link(argv[1])
    (sys.stderr.write if status else print)(text)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
