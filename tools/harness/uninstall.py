"""The `uninstall NAME` step of a scenario and the dumps that judge it.

The scenario's lines after `uninstall NAME` are the user's actions (and the
stand-in's faults) of the uninstall run; those before it, of the setup run.
After the setup run the harness starts the command that the machine's list
of installed programs holds for NAME (HKLM ...\\Uninstall\\NAME,
UninstallString): under Wine through Wine's own list (`uninstaller
--remove NAME`), on the stand-in as written, with the Linux build of the
program it names running in the place of the installed file, which stays
on the machine as the installation left it (the stand-in gives the
program the installed file's name).

`dump-changes` lists what differs from the machine as it was laid out
before the setup run (the fresh machine and the scenario's machine lines):
files and folders of C:, and the registry values under WATCHED_KEYS.
`dump-pending C:\\PATH` tells whether the file is to be deleted at the next
start of Windows, in either form: the [rename] list of WININIT.INI
(Windows 95) or PendingFileRenameOperations (NT)."""

import os
import shutil
import subprocess
import zlib

from harness import regfiles, transcript_lines

UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
SESSION_MANAGER = ("HKLM", "SYSTEM\\CurrentControlSet\\Control\\Session Manager")
PENDING = "PendingFileRenameOperations"
# The registry an installation of the sample may touch, by key prefix.
WATCHED_KEYS = ("HKCR\\txtfile", "HKCR\\.", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
                "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion|",
                # Wine writes the Desktop and Start Menu folders anew when it starts.
                "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders|Programs")
# Wine's own folders, which no run writes and which are large: not compared.
WINE_SKIPPED = ("windows\\system32", "windows\\winsxs", "windows\\fonts", "windows\\temp", "users",
                "programdata", "windows\\syswow64", "windows\\logs", "windows\\inf")
# The list of the next start on Windows 95, which dump-pending reads.
WININIT = "WINDOWS\\WININIT.INI"


# The stand-in runs no Windows program beside the one under test: a
# program of machine-run is there as what it does to its file, which no
# other program can then open for writing.
RUNNING_FAULT = "fault open %s 1000 32"


def split_scenario(path, work, running=()):
    """The scenario's files for the setup run, the uninstall run and the
    setup run after it (`reinstall`; None without one); with `running`, the
    stand-in's stand-ins for those programs."""
    with open(path, "rb") as handle:
        lines = handle.read().decode("utf-8").split("\n")
    at = next(i for i, line in enumerate(lines) if line.split()[:1] == ["uninstall"])
    again = next((i for i, line in enumerate(lines) if line.split()[:1] == ["reinstall"]), len(lines))
    removal = lines[at + 1:again] + [RUNNING_FAULT % program for program in running]
    chosen_parts = [("setup.scn", lines[:at]), ("uninstall.scn", removal)]
    if again < len(lines):
        chosen_parts.append(("reinstall.scn", lines[again + 1:]))
    parts = []
    for name, chosen in chosen_parts:
        part = os.path.join(work, name)
        with open(part, "wb") as handle:
            handle.write("\n".join(chosen).encode("utf-8"))
        parts.append(part)
    if len(parts) == 2:
        parts.append(None)
    return parts


def command_parts(command, exists):
    """Program and arguments of a command line as CreateProcess takes an
    unquoted one: the shortest run of words that names an existing file."""
    if command.startswith('"'):
        program, _, rest = command[1:].partition('"')
        return program, rest.lstrip(" \t")
    words = command.split(" ")
    for count in range(1, len(words) + 1):
        program = " ".join(words[:count])
        if exists(program):
            return program, " ".join(words[count:]).lstrip(" \t")
    return words[0], " ".join(words[1:]).lstrip(" \t")


def change_machine(scenario, machine_view):
    """What the scenario does to the machine between the two runs."""
    for step in scenario.between:
        machine_view.changed()  # each step may change what the next one finds
        host = machine_view.host_path(step[1])
        if step[0] == "delete":
            if host is not None and os.path.isdir(host):
                shutil.rmtree(host)
            elif host is not None:
                os.remove(host)
        else:
            if host is None:
                # A new file, in a folder that exists.
                folder, _, name = step[1].rpartition("\\")
                parent = machine_view.host_path(folder)
                if parent is None:
                    continue
                host = os.path.join(parent, name)
            with open(host, "ab") as handle:
                handle.write(regfiles.encode_1252(step[2]) + b"\r\n")


def uninstall_string(read_value, name):
    return read_value("HKLM", UNINSTALL_KEY + name, "UninstallString")


def wine_command(scenario, read_value, exists):
    """The transcript's line and the command the driver starts under Wine:
    Wine's list of installed programs, or with the scenario's arguments the
    program that the entry names, started with them."""
    command = uninstall_string(read_value, scenario.uninstall)
    if scenario.uninstall_arguments is None or command is None:
        return "uninstall %s: %s" % (scenario.uninstall, command), "uninstaller --remove " + scenario.uninstall
    program, _ = command_parts(command, exists)
    line = "%s %s" % (program, scenario.uninstall_arguments)
    return "uninstall %s: %s" % (scenario.uninstall, line), '"%s" %s' % (program, scenario.uninstall_arguments)


def run_linux(scenario, machine_view, purgex, part, env, transcript, seconds):
    """Runs the uninstall entry on the stand-in; the lines it adds."""
    change_machine(scenario, machine_view)
    command = uninstall_string(machine_view.read_value, scenario.uninstall)
    lines = ["uninstall %s: %s" % (scenario.uninstall, command)]
    if command is None:
        return lines + ["! no uninstall entry"]
    program, arguments = command_parts(command, lambda p: machine_view.host_path(p) is not None)
    if scenario.uninstall_arguments is not None:
        arguments = scenario.uninstall_arguments
        lines = ["uninstall %s: %s %s" % (scenario.uninstall, program, arguments)]
    host = machine_view.host_path(program)
    if host is None:
        return lines + ["! %s absent" % program]
    # The installed file stays where it is, as Windows would find it: the
    # Linux build runs in its place, with the installed file's name.
    env = dict(env, WINAPI_SCENARIO=part, WINAPI_TRANSCRIPT=transcript, WINAPI_MODULE_PATH=program)
    code = None
    try:
        run = subprocess.run([purgex, regfiles.encode_1252(arguments)], cwd=os.path.dirname(host), env=env,
                             timeout=seconds, stdin=subprocess.DEVNULL)
        code = run.returncode
    except subprocess.TimeoutExpired:
        pass
    machine_view.changed()  # the folders it read before the run have changed
    if os.path.exists(transcript):
        with open(transcript, "rb") as handle:
            lines += transcript_lines(handle.read().decode("utf-8", "replace"))
    if code is None:
        lines.append("! timeout")
    elif not lines[-1].startswith("exit "):
        lines.append("exit %d" % code)
    return lines


# ---- the machine's state --------------------------------------------------

def _walk_files(root, skipped):
    found = {}
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        relative = "" if relative == "." else relative.replace(os.sep, "\\")
        dirs[:] = [d for d in dirs if (relative + "\\" + d if relative else d).lower() not in skipped]
        for d in dirs:
            found["C:\\" + (relative + "\\" + d if relative else d)] = "dir"
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as handle:
                found["C:\\" + (relative + "\\" + name if relative else name)] = "%08X" % (
                    zlib.crc32(handle.read()) & 0xFFFFFFFF)
    return found


def _values(sections, root, strip):
    found = {}
    for section in sections:
        key = section.key
        if strip:
            if not key.lower().startswith(strip.lower()):
                continue
            key = key[len(strip):]
        if root == "HKLM" and key.lower().startswith(regfiles.CLASSES.lower()):
            root_key = "HKCR\\" + key[len(regfiles.CLASSES):]
        else:
            root_key = root + "\\" + key
        joined = []
        for line in section.lines:
            # Long hex data goes on over lines that end in a backslash.
            if joined and joined[-1].endswith("\\"):
                joined[-1] = joined[-1][:-1] + line.strip()
            else:
                joined.append(line)
        for line in joined:
            pair = regfiles.split_quoted(line)
            if pair is not None:
                found["%s|%s" % (root_key, pair[0])] = pair[1]
    return found


def linux_state(machine_dir):
    """(files, values) of a stand-in machine folder."""
    files = _walk_files(os.path.join(machine_dir, "C"), ())
    values = {}
    path = os.path.join(machine_dir, "registry.reg")
    if os.path.exists(path):
        sections = regfiles.read_regedit4(path)
        for root in regfiles.FILE_ROOTS:
            values.update(_values(sections, root, regfiles.REGEDIT4_ROOTS[root]))
    return files, values


def wine_state(prefix):
    files = _walk_files(os.path.join(prefix, "drive_c"), WINE_SKIPPED)
    values = {}
    for root in regfiles.FILE_ROOTS:
        file_name, strip = regfiles.WINE_FILES[root]
        values.update(_values(regfiles.read_wine(prefix, file_name), root, strip))
    return files, values


def _watched(name):
    low = name.lower()
    return any(low.startswith(prefix.lower()) for prefix in WATCHED_KEYS)


def _shown(data):
    """A value as the dump shows it: a text (also an expandable one) as
    dump-reg shows it; anything else as the file has it."""
    if data.startswith(("hex(2):", "str(2):", '"')):
        return regfiles.shown(regfiles.value_text(data))
    return data


def changes(before, after):
    """What differs, each as it is now: the same lines on every platform
    whatever the platform's own machine held before."""
    lines = []
    (files0, values0), (files1, values1) = before, after
    for path in sorted(set(files0) | set(files1), key=str.upper):
        if path.upper().endswith("\\" + WININIT.split("\\")[-1]):
            continue  # read by dump-pending
        if files0.get(path) == files1.get(path):
            continue
        kind = "dir" if "dir" in (files0.get(path), files1.get(path)) else "file"
        lines.append("%s %s%s" % (kind, path, "" if path in files1 else " absent"))
    old = {k.lower(): v for k, v in values0.items() if _watched(k)}
    new = {k.lower(): (k, v) for k, v in values1.items() if _watched(k)}
    names = {k.lower(): k for k in list(values0) + list(values1)}
    for low in sorted(set(old) | set(new)):
        # Names and paths compare without regard to case (Wine's C:\windows is C:\WINDOWS).
        if low in old and low in new and _shown(old[low]).upper() == _shown(new[low][1]).upper():
            continue
        lines.append("reg %s %s" % (names[low], "= " + _shown(new[low][1]) if low in new else "absent"))
    return ["changes"] + ["  " + line for line in lines]


def pending(machine_view, path, state):
    """Whether path is to be deleted when Windows next starts; paths compare
    without regard to case, as in changes."""
    # The lists name the file as the platform does (Wine: C:\\windows for NT's C:\\WINNT).
    wanted = machine_view.platform_path(path).upper()
    ini = machine_view.host_path("C:\\" + WININIT)
    if ini is not None:
        in_rename = False
        with open(ini, "rb") as handle:
            for line in regfiles.decode_1252(handle.read()).splitlines():
                line = line.strip()
                if line.startswith("["):
                    in_rename = line.lower() == "[rename]"
                elif in_rename and line.upper().startswith("NUL=") and line[4:].upper() == wanted:
                    return ["pending %s delete" % path]
    # The stand-in writes the key as NT names it, Wine in its own case.
    data = {key.lower(): value for key, value in state[1].items()}.get(
        ("%s\\%s|%s" % (SESSION_MANAGER + (PENDING,))).lower())
    if data is not None:
        texts = _multi_sz(data)
        for i in range(0, len(texts) - 1, 2):
            if texts[i].upper() == "\\??\\" + wanted and texts[i + 1] == "":
                return ["pending %s delete" % path]
    return ["pending %s none" % path]


def _multi_sz(data):
    """The texts of a REG_MULTI_SZ as written in a registry file (hex(7):...)."""
    if not data.startswith("hex(7):"):
        return regfiles.value_text(data).split("\0")
    raw = bytes(int(b, 16) for b in data[len("hex(7):"):].replace("\\", "").replace("\n", "").replace(" ", "")
                .split(",") if b)
    text = raw.decode("utf-16-le") if len(raw) % 2 == 0 and b"\0\0" in raw and raw[1:2] == b"\0" else \
        regfiles.decode_1252(raw)
    return text.split("\0")
