"""The test harness of the project: scenarios (their format, the run on the
Linux build and under Wine, the transcript and the dump), the Wine machine,
the registry files, the shell-link dump and the fresh machine. Tools and
tests import it the same way, with tools/ on the Python path (a script in
tools/ has it by itself; CTest sets PYTHONPATH)."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", ".."))


def transcript_lines(text):
    """A transcript's lines: it breaks at line feeds only, so that a form
    feed or vertical tab the program keeps in a caption stays in its line
    (str.splitlines() would break there too)."""
    lines = text.split("\n")
    return lines[:-1] if lines and lines[-1] == "" else lines


def box_fields(line):
    """(caption, icon, buttons, text) of a transcript's box line, None for other lines."""
    if not line.startswith('box "'):
        return None
    for icon in ("none", "error", "question", "warning", "information"):
        at = line.find('" %s ' % icon, 5)
        if at > 0:
            caption, rest = line[5:at], line[at + len(icon) + 3:]
            buttons = rest.split(" ", 1)[0]
            text = rest[rest.index(' "') + 2:-1]
            return caption, icon, buttons, text
    return None
