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
