#!/usr/bin/env python3
"""Checks that a program file is what Windows 95 and NT 4.0 can load: PE32
for i386, a Windows GUI program of subsystem version 4.0, importing only
from KERNEL32, USER32, GDI32, ADVAPI32, OLE32 and the C runtime.

  pe_check.py PROGRAM [OBJDUMP]
"""

import re
import subprocess
import sys

ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "ole32.dll", "msvcrt.dll"}


def headers(objdump, path):
    run = subprocess.run([objdump, "-p", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise SystemExit("%s cannot read %s: %s" % (objdump, path, run.stderr.decode(errors="replace")))
    return run.stdout.decode(errors="replace")


def field(text, name):
    m = re.search(r"^%s\s+(\S+)" % re.escape(name), text, re.MULTILINE)
    return m.group(1) if m else None


def problems(text):
    found = []
    if not re.search(r"file format pei-i386\b", text):
        found.append("not an i386 PE file")
    if field(text, "Magic") != "010b":
        found.append("not PE32 (Magic %s)" % field(text, "Magic"))
    if field(text, "Subsystem") != "00000002":
        found.append("subsystem %s, not Windows GUI (2)" % field(text, "Subsystem"))
    version = (field(text, "MajorSubsystemVersion"), field(text, "MinorSubsystemVersion"))
    if version != ("4", "0"):
        found.append("subsystem version %s.%s, not 4.0" % version)
    dlls = re.findall(r"DLL Name:\s*(\S+)", text)
    if not dlls:
        found.append("no import table")
    for dll in dlls:
        if dll.lower() not in ALLOWED_DLLS:
            found.append("imports from %s" % dll)
    return found


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    objdump = sys.argv[2] if len(sys.argv) == 3 else "i686-w64-mingw32-objdump"
    found = problems(headers(objdump, sys.argv[1]))
    for problem in found:
        print("%s: %s" % (sys.argv[1], problem))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
