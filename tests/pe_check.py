#!/usr/bin/env python3
"""Checks that a program file is what Windows 95 and NT 4.0 can load: PE32
for i386, a Windows GUI program of subsystem version 4.0, importing only
from KERNEL32, USER32, GDI32, ADVAPI32, OLE32 and the C runtime; and that
its three dialog templates, as compiled into the file, hold the listed
controls: class, kind, id, rectangle and text of each, in order.

  pe_check.py PROGRAM [OBJDUMP]
"""

import re
import struct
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


RT_DIALOG = 5
DS_SETFONT = 0x40
WS_TABSTOP = 0x00010000
WS_BORDER = 0x00800000
ES_AUTOHSCROLL = 0x0080
CLASS_ATOMS = {0x80: "Button", 0x81: "Edit", 0x82: "Static"}

# Kinds as the layouts name them: the class, the value of the type bits
# (the low four bits of a button's style, the low five of a static's) and
# the style bits that must be set.
KINDS = {
    "icon": ("Static", 0x1F, 0x03, 0),
    "static": ("Static", 0x1F, 0x00, 0),
    "static, centred": ("Static", 0x1F, 0x01, 0),
    "static, border": ("Static", 0x1F, 0x00, WS_BORDER),
    "black frame": ("Static", 0x1F, 0x07, 0),
    "edit": ("Edit", 0, 0, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL),
    "default push button": ("Button", 0x0F, 0x01, WS_TABSTOP),
    "push button": ("Button", 0x0F, 0x00, WS_TABSTOP),
}

# The layouts in dialog units; an icon's text is the icon's name, matched
# without regard to case as resource names are.
DIALOGS = {
    "DIRECTORY": ((18, 18, 209, 98), [
        ("icon", -1, (3, 3, 18, 20), "Install"),
        ("static, centred", 256, (27, 13, 155, 8), ""),
        ("icon", -1, (186, 3, 18, 20), "INSTALL"),
        ("edit", 257, (3, 32, 204, 12), ""),
        ("static, centred", 258, (3, 53, 204, 8), "Questa installazione richiede %ld Kb."),
        ("default push button", 259, (12, 70, 85, 18), "&Installa"),
        ("push button", 260, (109, 70, 85, 18), "Annulla"),
    ]),
    "COPY": ((18, 18, 209, 144), [
        ("icon", -1, (3, 3, 18, 20), "Install"),
        ("icon", -1, (186, 3, 18, 20), "Install"),
        ("static, centred", -1, (3, 31, 204, 8), "Avanzamento globale"),
        ("static, border", 257, (3, 42, 180, 12), ""),
        ("static, centred", 259, (186, 44, 20, 8), ""),
        ("static, centred", 256, (3, 63, 204, 8), ""),
        ("static, border", 258, (3, 74, 180, 12), ""),
        ("static, centred", 260, (186, 76, 21, 8), ""),
        ("black frame", -1, (3, 103, 204, 1), ""),
        ("default push button", 261, (76, 118, 64, 16), "Annulla"),
    ]),
    "REGISTRATION": ((18, 18, 318, 106), [
        ("icon", -1, (8, 6, 18, 20), "Install"),
        ("static", -1, (50, 9, 224, 10), "Desidera registrare i file seguenti come file testo ?"),
        ("icon", -1, (291, 6, 18, 20), "Install"),
        ("static", -1, (50, 27, 206, 17), "Questo permetter\u00e0 di lanciare il programma a partire dalla Gestione "
                                        "risorse faccendo doppio-clic sui file con i tipi indicati"),
        ("static", -1, (11, 59, 22, 8), "&Tipi:"),
        ("edit", 257, (50, 57, 257, 12), ""),
        ("default push button", 6, (200, 81, 50, 14), "&Si"),
        ("push button", 7, (256, 81, 50, 14), "&No"),
    ]),
}


def resource_section(data):
    """The bytes of the resource section and its virtual address."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    for i in range(sections):
        entry = table + 40 * i
        name = data[entry:entry + 8].rstrip(b"\0")
        size, address, raw_size, raw_offset = struct.unpack_from("<IIII", data, entry + 8)
        if name == b".rsrc":
            return data[raw_offset:raw_offset + raw_size], address
    return None, 0


def directory_entries(rsrc, offset):
    """(name, is_directory, offset) of each entry; names are texts or numbers."""
    named, numbered = struct.unpack_from("<HH", rsrc, offset + 12)
    entries = []
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", rsrc, offset + 16 + 8 * i)
        if name & 0x80000000:
            at = name & 0x7FFFFFFF
            length = struct.unpack_from("<H", rsrc, at)[0]
            name = rsrc[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        entries.append((name, bool(target & 0x80000000), target & 0x7FFFFFFF))
    return entries


def compiled_dialogs(data):
    """{template name in capitals: template bytes} of the program file."""
    rsrc, address = resource_section(data)
    found = {}
    if rsrc is None:
        return found
    for kind, _, kinds in directory_entries(rsrc, 0):
        if kind != RT_DIALOG:
            continue
        for name, _, languages in directory_entries(rsrc, kinds):
            for _, _, leaf in directory_entries(rsrc, languages)[:1]:
                rva, size = struct.unpack_from("<II", rsrc, leaf)
                found[str(name).upper()] = rsrc[rva - address:rva - address + size]
    return found


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def unpack(self, form):
        values = struct.unpack_from(form, self.data, self.at)
        self.at += struct.calcsize(form)
        return values

    def text_or_ordinal(self):
        first = self.unpack("<H")[0]
        if first == 0xFFFF:
            return self.unpack("<H")[0]
        chars = []
        while first != 0:
            chars.append(first)
            first = self.unpack("<H")[0]
        return struct.pack("<%dH" % len(chars), *chars).decode("utf-16-le")

    def align(self):
        self.at = (self.at + 3) & ~3


def parse_dialog(template):
    """(rectangle, [(class, style, id, rectangle, text)]) of a DIALOG template."""
    r = Reader(template)
    style, _, count, x, y, cx, cy = r.unpack("<IIHhhhh")
    r.text_or_ordinal()
    r.text_or_ordinal()
    r.text_or_ordinal()
    if style & DS_SETFONT:
        r.unpack("<H")
        r.text_or_ordinal()
    controls = []
    for _ in range(count):
        r.align()
        item_style, _, ix, iy, icx, icy, item_id = r.unpack("<IIhhhhh")
        item_class = r.text_or_ordinal()
        if isinstance(item_class, int):
            item_class = CLASS_ATOMS.get(item_class, "#%d" % item_class)
        text = r.text_or_ordinal()
        extra = r.unpack("<H")[0]
        r.at += extra
        controls.append((item_class, item_style, item_id, (ix, iy, icx, icy), text))
    return (x, y, cx, cy), controls


def layout_problems(data):
    found = []
    dialogs = compiled_dialogs(data)
    for name, (rect, expected) in DIALOGS.items():
        if name not in dialogs:
            found.append("no dialog template %s" % name)
            continue
        got_rect, controls = parse_dialog(dialogs[name])
        if got_rect != rect:
            found.append("dialog %s at %s, not %s" % (name, got_rect, rect))
        if len(controls) != len(expected):
            found.append("dialog %s has %d controls, not %d" % (name, len(controls), len(expected)))
        for n, (control, want) in enumerate(zip(controls, expected)):
            item_class, style, item_id, item_rect, text = control
            kind, want_id, want_rect, want_text = want
            want_class, mask, value, bits = KINDS[kind]
            where = "dialog %s control %d (id %d)" % (name, n + 1, want_id)
            if item_class.lower() != want_class.lower() or (style & mask) != value or (style & bits) != bits:
                found.append("%s: class %s style %08x, not %s" % (where, item_class, style, kind))
            if item_id != want_id:
                found.append("%s: id %d" % (where, item_id))
            if item_rect != want_rect:
                found.append("%s: rectangle %s, not %s" % (where, item_rect, want_rect))
            same = str(text).lower() == want_text.lower() if kind == "icon" else text == want_text
            if not same:
                found.append("%s: text %r, not %r" % (where, text, want_text))
    return found


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    objdump = sys.argv[2] if len(sys.argv) == 3 else "i686-w64-mingw32-objdump"
    found = problems(headers(objdump, sys.argv[1]))
    with open(sys.argv[1], "rb") as handle:
        found += layout_problems(handle.read())
    for problem in found:
        print("%s: %s" % (sys.argv[1], problem))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
