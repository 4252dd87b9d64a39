"""The registry files of both platforms: the stand-in's REGEDIT4 file and
Wine's system.reg / user.reg. Both are read into sections of values; Wine's
files are also edited (while wineserver is down) to lay out a machine."""

import codecs
import os
import re
import time

from harness import fresh_machine

# Where each root lives: HKEY_CLASSES_ROOT is HKLM\Software\Classes on both.
CLASSES = "Software\\Classes\\"
REGEDIT4_ROOTS = {"HKLM": "HKEY_LOCAL_MACHINE\\", "HKCU": "HKEY_CURRENT_USER\\",
                  "HKCR": "HKEY_LOCAL_MACHINE\\" + CLASSES}
WINE_FILES = {"HKLM": ("system.reg", ""), "HKCU": ("user.reg", ""), "HKCR": ("system.reg", CLASSES)}
# The roots that have keys of their own in the files; HKCR lies within HKLM.
FILE_ROOTS = ("HKLM", "HKCU")


# Bytes that code page 1252 leaves undefined: Windows gives each the
# character of its own number, as the stand-in does.
def _undefined_as_own(error):
    if isinstance(error, UnicodeDecodeError):
        return chr(error.object[error.start]), error.start + 1
    return bytes(ord(c) for c in error.object[error.start:error.end]), error.end


codecs.register_error("cp1252-own", _undefined_as_own)


def decode_1252(data):
    return data.decode("cp1252", "cp1252-own")


def encode_1252(text):
    return text.encode("cp1252", "cp1252-own")


ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "a": "\a", "b": "\b", "e": "\x1b", "f": "\f", "v": "\v"}


def unescape(text):
    """A quoted registry text without its quotes: \\\\, \\", \\n, \\r, \\t and the other
    letters, Wine's \\xHHHH and its octal \\NNN (control characters: \\32 is 0x1A)."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 == len(text):
            out.append(c)
            i += 1
            continue
        c = text[i + 1]
        if c == "x":
            digits = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:])
            if digits:
                out.append(chr(int(digits.group(0), 16)))
                i += 2 + len(digits.group(0))
                continue
        octal = re.match(r"[0-7]{1,3}", text[i + 1:])
        if octal:
            out.append(chr(int(octal.group(0), 8)))
            i += 1 + len(octal.group(0))
            continue
        out.append(ESCAPES.get(c, c))
        i += 2
    return "".join(out)


def escape(text, wine):
    out = []
    for c in text:
        if c in "\\\"":
            out.append("\\" + c)
        elif wine and (ord(c) > 126 or ord(c) < 32):
            out.append("\\x%04x" % ord(c))
        else:
            out.append(c)
    return "".join(out)


def split_quoted(line):
    """'"name"=rest' -> (name, rest); '@=rest' -> ('', rest); None otherwise."""
    if line.startswith("@="):
        return "", line[2:]
    if not line.startswith('"'):
        return None
    i = 1
    while i < len(line):
        if line[i] == "\\":
            i += 2
            continue
        if line[i] == '"':
            break
        i += 1
    if line[i + 1:i + 2] != "=":
        return None
    return unescape(line[1:i]), line[i + 2:]


class ExpandText(str):
    """The text of a REG_EXPAND_SZ value, as value_text gives it."""


def value_text(data):
    """The shown form of a value: a string without its quotes (an ExpandText
    for REG_EXPAND_SZ: str(2):"..." in Wine's files, hex(2) bytes in
    REGEDIT4), else as written."""
    m = re.match(r'^(str\((\d+)\):)?"(.*)"$', data)
    if m:
        text = unescape(m.group(3))
        return ExpandText(text) if m.group(2) == "2" else text
    m = re.match(r'^hex\(2\):([0-9a-fA-F,\\\s]*)$', data)
    if m:
        digits = re.findall(r"[0-9a-fA-F]{2}", m.group(1))
        return ExpandText(decode_1252(bytes(int(d, 16) for d in digits).rstrip(b"\0")))
    return data


def shown(text):
    """A value's text (as value_text gives it) as the dumps show it: in
    quotes, an expandable text as expand "..."."""
    return '%s"%s"' % ("expand " if isinstance(text, ExpandText) else "", text)


class Section:
    def __init__(self, header, key):
        self.header = header
        self.key = key
        self.lines = []

    def values(self):
        found = {}
        for line in self.lines:
            pair = split_quoted(line)
            if pair is not None:
                found[pair[0].lower()] = value_text(pair[1])
        return found


def parse_sections(text, wine):
    """Leading text (kept as it is) and the sections of a registry file."""
    head = []
    sections = []
    for line in text.split("\n"):
        if line.startswith("["):
            name = line[1:line.rfind("]")]
            key = unescape(name) if wine else name
            sections.append(Section(line, key))
        elif sections:
            sections[-1].lines.append(line)
        else:
            head.append(line)
    return head, sections


def find_value(sections, key, name):
    """The value's text, or None; keys and names compare without regard to case."""
    result = None
    for section in sections:
        if section.key.lower() == key.lower():
            values = section.values()
            if name.lower() in values:
                result = values[name.lower()]
    return result


# ---- the stand-in's file --------------------------------------------------

def regedit4_key(root, key):
    return (REGEDIT4_ROOTS[root] + key).rstrip("\\")


def read_regedit4(path):
    with open(path, "rb") as handle:
        return parse_sections(decode_1252(handle.read()).replace("\r\n", "\n"), wine=False)[1]


def read_machine_regedit4(path, machine=fresh_machine.DEFAULT):
    """The registry of a stand-in machine as it is: its file, or the fresh
    machine's values when no run has written one."""
    if os.path.exists(path):
        return read_regedit4(path)
    return parse_sections(regedit4_text(machine.values, machine.keys).replace("\r\n", "\n"), wine=False)[1]


def regedit4_text(values, keys=()):
    """A REGEDIT4 file's text holding exactly these values (root, key, name, text)
    and these keys (root, key)."""
    by_key = {}
    for root, key in keys:
        by_key.setdefault(regedit4_key(root, key), [])
    for value in values:
        root, key, name, text = value
        by_key.setdefault(regedit4_key(root, key), []).append((name, text, getattr(value, "expand", False)))
    lines = ["REGEDIT4", ""]
    for key, pairs in by_key.items():
        lines.append("[%s]" % key)
        for name, text, expand in pairs:
            data = ("hex(2):" + ",".join("%02x" % b for b in encode_1252(text) + b"\0") if expand
                    else '"%s"' % escape(text, False))
            lines.append("%s=%s" % ("@" if name == "" else '"%s"' % escape(name, False), data))
        lines.append("")
    return "\r\n".join(lines)


def write_regedit4(path, values, keys=()):
    """A registry file holding exactly these values (root, key, name, text)
    and keys (root, key)."""
    with open(path, "wb") as handle:
        handle.write(encode_1252(regedit4_text(values, keys)))


def starting_values(scenario):
    """The fresh values with the scenario's set and deleted ones."""
    deleted = {(r, k.lower(), n.lower()) for r, k, n in scenario.machine_reg_deletes}
    values = []
    for value in fresh_machine.MACHINES[scenario.machine].values + scenario.machine_regs:
        root, key, name, _ = value
        values = [v for v in values if (v[0], v[1].lower(), v[2].lower()) != (root, key.lower(), name.lower())]
        if (root, key.lower(), name.lower()) not in deleted:
            values.append(value)
    return values


# ---- Wine's files ---------------------------------------------------------

def wine_location(root, key):
    file_name, prefix = WINE_FILES[root]
    return file_name, (prefix + key).rstrip("\\")


def read_wine(prefix_dir, file_name):
    with open("%s/%s" % (prefix_dir, file_name), "rb") as handle:
        return parse_sections(handle.read().decode("latin-1"), wine=True)[1]


def fresh_types(fresh_values):
    """The file types and extensions of a fresh machine, as Wine's keys below
    Software\\Classes: they start with only the keys the machine has."""
    return {"software\\classes\\%s\\" % key.split("\\")[0].lower()
            for root, key, _, _ in fresh_values if root == "HKCR"}


def lay_out_wine_registry(prefix_dir, scenario):
    """Makes the prefix's registry look like the scenario's starting machine."""
    fresh = fresh_machine.MACHINES[scenario.machine]
    # Paths in the machine's Windows folder, as they lie in Wine's.
    values = [fresh_machine.value(root, key, name, fresh_machine.wine_path(fresh, text), getattr(v, "expand", False))
              for v in starting_values(scenario) for root, key, name, text in [v]]
    write_wine_values(prefix_dir, values, scenario.machine_reg_deletes, fresh_types(fresh.values), fresh.keys)


def write_wine_values(prefix_dir, values, deleted, types, keys=()):
    """Writes the values (root, key, name, text) into the prefix's files
    after removing the deleted ones (root, key, name) and every key of the
    given types; the keys (root, key) are made where missing."""
    for file_name in ("system.reg", "user.reg"):
        path = "%s/%s" % (prefix_dir, file_name)
        with open(path, "rb") as handle:
            head, sections = parse_sections(handle.read().decode("latin-1"), wine=True)
        if file_name == "system.reg":
            sections = [s for s in sections
                        if not any((s.key.lower() + "\\").startswith(t) for t in types)]
        for root, key, name in deleted:
            where, full = wine_location(root, key)
            if where != file_name:
                continue
            for section in sections:
                if section.key.lower() == full.lower():
                    section.lines = [l for l in section.lines
                                     if (split_quoted(l) or (None,))[0] is None
                                     or split_quoted(l)[0].lower() != name.lower()]
        stamp = int(time.time())
        for root, key in keys:
            where, full = wine_location(root, key)
            if where == file_name and not any(s.key.lower() == full.lower() for s in sections):
                section = Section("[%s] %d" % (escape(full, True), stamp), full)
                section.lines = [""]
                sections.append(section)
        for value in values:
            root, key, name, text = value
            where, full = wine_location(root, key)
            if where != file_name:
                continue
            section = Section("[%s] %d" % (escape(full, True), stamp), full)
            name_part = "@" if name == "" else '"%s"' % escape(name, True)
            kind = "str(2):" if getattr(value, "expand", False) else ""
            section.lines = ['%s=%s"%s"' % (name_part, kind, escape(text, True)), ""]
            sections.append(section)
        out = list(head)
        for section in sections:
            out.append(section.header)
            out.extend(section.lines)
        with open(path, "wb") as handle:
            handle.write("\n".join(out).encode("latin-1"))
