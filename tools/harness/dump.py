"""The dump after a run: files, times, registry values and shortcuts, read
from the host folders of the machine that the run left behind."""

import os
import zlib

from harness import lnkdump, regfiles, uninstall


class Machine:
    """What a platform gives the dump: drive folders and a registry reader."""

    def __init__(self, drives, read_value, before=None, state=None, windows=None):
        self.drives = drives  # letter (upper case) -> host folder
        # letter -> (the machine's name of its Windows folder, the name on
        # the host): Wine's "windows" holds NT's WINNT.
        self.windows = windows or {}
        self.read_value = read_value  # (root, key, name) -> text or None
        # The machine's files and values before the run and now (uninstall.py).
        self.before = before
        self.state = state
        self.listings = {}  # host folder -> {name folded: names}; kept until changed()

    def changed(self):
        """The machine's folders have changed (between the runs of a
        scenario): the names read before are read again."""
        self.listings = {}

    def names(self, folder):
        if folder not in self.listings:
            listing = {}
            for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
                listing.setdefault(name.lower(), []).append(name)
            self.listings[folder] = listing
        return self.listings[folder]

    def platform_path(self, windows_path):
        """The Windows path as the platform names it: the machine's Windows
        folder under the platform's own name."""
        drive, colon, rest = windows_path.partition(":")
        own, host = self.windows.get(drive.upper(), ("", ""))
        parts = rest.split("\\")
        if own and len(parts) > 1 and parts[0] == "" and parts[1].upper() == own.upper():
            parts[1] = host
        return drive + colon + "\\".join(parts)

    def host_path(self, windows_path):
        """The host path of an existing file or folder, names matched without
        regard to case as Windows does, and as Windows stores them (without
        blanks and dots at their end); None when it does not exist."""
        drive, _, rest = windows_path.partition(":")
        folder = self.drives.get(drive.upper())
        if folder is None:
            return None
        path = folder
        rest = self.platform_path(drive + ":" + stored_path(rest)).partition(":")[2]
        for part in rest.split("\\"):
            if not part:
                continue
            names = self.names(path).get(part.lower())
            if not names:
                return None
            path = os.path.join(path, part if part in names else names[0])
        return path if os.path.exists(path) else None


def stored_name(name):
    """A file or folder name as Windows stores it: blanks and dots at its end dropped."""
    return name.rstrip(" .") or name


def stored_path(windows_path):
    """A path as Windows resolves it: each name as stored, no empty steps (a
    doubled backslash is one), "." and ".." taken (never above the drive); a
    network path keeps its leading two backslashes."""
    lead = "\\\\" if windows_path.startswith("\\\\") else "\\" if windows_path.startswith("\\") else ""
    parts = []
    for part in windows_path.split("\\"):
        if part == "..":
            if len(parts) > 1 or (parts and not parts[0].endswith(":")):
                parts.pop()
        elif part and part != ".":
            parts.append(stored_name(part))
    return lead + "\\".join(parts)


# The installation's record: its bytes hold times of the run and the sizes
# of the platform's own shortcut files, so dumps list it by name and
# dump-record shows its lines set against the machine.
RECORD_NAME = "INSTALL.LOG"
# FILETIME of the host's epoch, in 100 ns.
EPOCH_TICKS = 116444736000000000


def crc_line(windows_path, host):
    if os.path.basename(host).upper() == RECORD_NAME:
        return "file %s record" % windows_path
    with open(host, "rb") as handle:
        data = handle.read()
    return "file %s %d crc=%08X" % (windows_path, len(data), zlib.crc32(data) & 0xFFFFFFFF)


def record_fields(machine, fields):
    """A FILE or LINK line's size and time against the file the machine
    holds now: "as-file" when they agree (the sizes of programs and of the
    platform's own shortcuts are not the same on every build)."""
    was, size, time, path = fields[0], fields[1], fields[2], fields[3]
    host = machine.host_path(path)
    if host is None or not os.path.isfile(host):
        return [was, size, time, path, "(no such file)"]
    actual = os.stat(host)
    size_ok = size == str(actual.st_size)
    time_ok = time == "%016X" % (ticks(actual.st_mtime_ns) + EPOCH_TICKS)
    shown_size = "size=as-file" if size_ok else "size=%s(file %d)" % (size, actual.st_size)
    return [was, shown_size, "time=as-file" if time_ok else "time=%s(differs)" % time, path]


def dump_record(machine, path):
    """record PATH, then each line of the record, its fields separated by
    " | "; a last line without its CR LF is marked as cut."""
    host = machine.host_path(path)
    if host is None or not os.path.isfile(host):
        return ["record %s absent" % path]
    with open(host, "rb") as handle:
        text = regfiles.decode_1252(handle.read())
    lines = ["record %s" % path]
    rows = text.split("\r\n")
    for number, row in enumerate(rows):
        if number == len(rows) - 1:
            if row:
                lines.append("  (cut) " + row.replace("\t", " | "))
            break
        kind, _, rest = row.partition("\t")
        fields = rest.split("\t")
        if kind in ("FILE", "LINK") and len(fields) == 4:
            fields = record_fields(machine, fields)
        lines.append("  " + " | ".join([kind] + fields))
    return lines


def dump_file(machine, path):
    host = machine.host_path(path)
    if host is None or not os.path.isfile(host):
        return ["file %s absent" % path]
    return [crc_line(path, host)]


def dump_copy(machine, scenario, path):
    """Whether an installed file holds exactly its source's bytes: for
    programs, whose bytes depend on the compiler, where a CRC would not do."""
    host = machine.host_path(path)
    source = machine.host_path("D:\\" + source_of(scenario, path))
    if host is None or not os.path.isfile(host):
        return ["copy %s absent" % path]
    if source is None or not os.path.isfile(source):
        return ["copy %s no-source" % path]
    with open(host, "rb") as mine, open(source, "rb") as theirs:
        same = mine.read() == theirs.read()
    return ["copy %s %s" % (path, "same-as-source" if same else "differs")]


def dump_file_partial(machine, args):
    path, count = args.rsplit(None, 1)
    host = machine.host_path(path)
    if host is not None and os.path.isfile(host) and os.path.getsize(host) < int(count):
        return ["file %s partial" % path]
    return dump_file(machine, path)


def dump_dir(machine, path):
    host = machine.host_path(path)
    if host is None or not os.path.isdir(host):
        return ["dir %s absent" % path]
    found = []
    for folder, _, files in os.walk(host):
        for name in files:
            full = os.path.join(folder, name)
            relative = os.path.relpath(full, host).replace(os.sep, "\\")
            found.append((relative.upper(), path.rstrip("\\") + "\\" + relative, full))
    return ["dir %s" % path] + [crc_line(windows, full) for _, windows, full in sorted(found)]


def ticks(seconds_ns):
    # FILETIME counts 100 ns: finer host digits are not kept by the platform.
    return seconds_ns // 100


def dump_times(machine, path, source_name):
    host = machine.host_path(path)
    source = machine.host_path("D:\\" + source_name) if source_name else None
    if host is None or source is None:
        return ["times %s absent" % path]
    mine, theirs = os.stat(host), os.stat(source)
    # Last-write time only: reading a file (the copy, this dump) moves its
    # last-access time on the host, and no Linux host keeps a creation time.
    same = ticks(mine.st_mtime_ns) == ticks(theirs.st_mtime_ns)
    return ["times %s %s" % (path, "same-as-source" if same else "differ")]


def dump_reg(machine, spec):
    path, name = spec.split("|", 1)
    root, _, key = path.partition("\\")
    text = machine.read_value(root, key, name)
    if text is None:
        return ["reg %s absent" % spec]
    return ["reg %s = %s" % (spec, regfiles.shown(text))]


def dump_lnk(machine, path):
    host = machine.host_path(path)
    if host is None or not os.path.isfile(host):
        return ["lnk %s absent" % path]
    status, text = lnkdump.read_link(host)
    if status != 0:
        return ["lnk %s unreadable" % path]
    return ["lnk %s %s" % (path, text)]


def source_of(scenario, path):
    """The medium file that a target was copied from: the [File] entry whose
    target ends in the same name, else the medium file of that name."""
    name = path.rsplit("\\", 1)[-1].lower()
    script = scenario.script_text()
    if script:
        in_files = False
        for line in regfiles.decode_1252(script).replace("\r\n", "\n").split("\n"):
            if line.startswith("["):
                in_files = line.startswith("[File")
                continue
            if not in_files or "=" not in line or line.startswith(";"):
                continue
            value = line.split("=", 1)[1].lstrip("= \t")
            value = value[1:] if value.startswith("%") else value
            target, _, source = value.rpartition(";")
            target = target or source
            if target.rsplit("\\", 1)[-1].lower() == name:
                return source
    return path.rsplit("\\", 1)[-1]


def dump_lines(scenario, machine):
    lines = []
    for directive, args in scenario.dumps:
        if directive == "dump-file":
            lines += dump_file(machine, args)
        elif directive == "dump-copy":
            lines += dump_copy(machine, scenario, args)
        elif directive == "dump-file-partial":
            lines += dump_file_partial(machine, args)
        elif directive == "dump-dir":
            lines += dump_dir(machine, args)
        elif directive == "dump-times":
            lines += dump_times(machine, args, source_of(scenario, args))
        elif directive == "dump-reg":
            lines += dump_reg(machine, args)
        elif directive == "dump-lnk":
            lines += dump_lnk(machine, args)
        elif directive == "dump-record":
            lines += dump_record(machine, args)
        elif directive == "dump-changes" and machine.before is not None:
            lines += uninstall.changes(machine.before, machine.state())
        elif directive == "dump-pending" and machine.state is not None:
            lines += uninstall.pending(machine, args, machine.state())
        else:
            lines.append("! unknown dump directive %s" % directive)
    return lines
