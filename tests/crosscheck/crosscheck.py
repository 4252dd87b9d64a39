#!/usr/bin/env python3
"""What one platform writes, the other reads.

  crosscheck.py registry-to-wine SCENARIO
      the stand-in's registry file after the scenario, imported with
      regedit /S into a fresh Wine prefix: every key and value read there
      through the Win32 calls equals the stand-in's own reading of its file;
  crosscheck.py links-to-wine SCENARIO...
      every shortcut file the stand-in writes in these scenarios, loaded by
      the shell link object under Wine: its fields equal the scenario dump's
      (harness/lnkdump.py, which reads them with lnkinfo);
  crosscheck.py from-wine SCENARIO
      SETUP.EXE under Wine, then regedit /E of the roots the scenario dumps
      read by the stand-in, and Wine's shortcut files read by the shell link
      objects of both platforms and by lnkinfo: all equal to the stand-in's
      run of the same scenario;
  crosscheck.py fresh-machine MACHINE --windows-version V
      the fresh machine (win95, nt40) of the stand-in set to that version
      and of a copy of Wine's template prefix for V: every value of
      winapi/kernel32/fresh_machine.txt read through the Win32 calls, of the
      same type and text (Wine's C:\\windows standing for the machine's
      Windows folder), and each folder in the prefix once, whatever the case
      of Wine's own folders;
  crosscheck.py standin-reads FILE EXPECTED
      the stand-in's reading of a registry file equals EXPECTED: for
      regedit5.reg, what regread.exe read under Wine from the key that
      Wine's regedit /E exported (made with "reg add" of each type).

Options: --build-linux DIR --build-windows DIR --work DIR [--windows-version V].
Exit 0 when everything agrees, 1 with the differences, 2 on errors.
"""

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
from harness import dump, fresh_machine, regfiles, run_scenario, scenario_file, wine_machine
from harness import lnkdump as harness_lnkdump

WINE_SECONDS = 300
ROOTS = {"HKLM": "HKEY_LOCAL_MACHINE", "HKCU": "HKEY_CURRENT_USER", "HKCR": "HKEY_LOCAL_MACHINE\\Software\\Classes"}
# HKEY_CLASSES_ROOT is HKLM\Software\Classes on both platforms: one name for both.
CLASSES = ("HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE\\Software\\Classes")
class Failure(Exception):
    pass


# ---- running both platforms -------------------------------------------------

def scenario_args(args, scenario_path):
    return argparse.Namespace(build_linux=args.build_linux, build_windows=args.build_windows,
                              scenario=scenario_path, windows_version=args.windows_version)


def fresh_folder(path):
    if os.path.exists(path):
        shutil.rmtree(path)
    os.makedirs(path)
    return path


def run_linux(args, scenario_path, work):
    """The stand-in's run of the scenario; returns its machine folder."""
    scenario = scenario_file.parse(scenario_path)
    run_scenario.run_linux(scenario, scenario_args(args, scenario_path), fresh_folder(work))
    return scenario, os.path.join(work, "machine")


def run_standin(args, program, machine, arguments, version=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINAPI_")}
    env["WINAPI_MACHINE"] = machine
    if version:
        env["WINAPI_VERSION"] = version
    run = subprocess.run([os.path.join(args.build_linux, program)] + arguments, env=env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        raise Failure("%s on the stand-in failed with %d:\n%s" % (program, run.returncode,
                                                                  run.stdout.decode("utf-8", "replace")))


def run_wine_batch(prefix, work, commands):
    """The commands in one Wine session, as lines of a batch file (which cmd
    reads in the OEM code page: only ASCII goes into it)."""
    batch = os.path.join(work, "commands.bat")
    with open(batch, "wb") as handle:
        handle.write(("@echo off\r\n" + "".join(c + "\r\n" for c in commands)).encode("ascii"))
    code = wine_machine.run_in_prefix(prefix, ["cmd", "/c", wine_machine.windows_path(batch)], WINE_SECONDS)
    if code is None:
        raise Failure("the Wine commands did not end within %d s" % WINE_SECONDS)


def windows_program(args, name):
    return wine_machine.windows_path(os.path.join(args.build_windows, name + ".exe"))


def write_list(path, lines):
    with open(path, "wb") as handle:
        handle.write("".join(line + "\r\n" for line in lines).encode("cp1252"))
    return path


def read_output(path):
    if not os.path.exists(path):
        raise Failure("%s was not written" % path)
    with open(path, "rb") as handle:
        return handle.read().decode("cp1252", "backslashreplace").splitlines()


def differences(first, second, first_label, second_label):
    if first == second:
        return []
    return list(difflib.unified_diff([l + "\n" for l in first], [l + "\n" for l in second],
                                     first_label, second_label))


# ---- registry files ---------------------------------------------------------

def one_name(key):
    """HKEY_CLASSES_ROOT\\X as HKEY_LOCAL_MACHINE\\Software\\Classes\\X."""
    if key.upper() == CLASSES[0] or key.upper().startswith(CLASSES[0] + "\\"):
        return CLASSES[1] + key[len(CLASSES[0]):]
    return key


def registry_entries(path):
    """The keys and values of a registry file (REGEDIT4, or regedit's
    UTF-16 form), as regread's list lines "KEY" and "KEY|NAME"."""
    with open(path, "rb") as handle:
        data = handle.read()
    text = data.decode("utf-16") if data.startswith(b"\xff\xfe") else data.decode("cp1252")
    _, sections = regfiles.parse_sections(text.replace("\r\n", "\n"), wine=False)
    entries = []
    for section in sections:
        if section.key.startswith("-"):
            continue
        key = one_name(section.key)
        entries.append(key)
        for line in section.lines:
            pair = regfiles.split_quoted(line.strip())
            if pair is not None:
                entries.append(key + "|" + pair[0])
    return entries


def below(entry, keys):
    key = entry.split("|", 1)[0].lower()
    return any(key == k.lower() or key.startswith(k.lower() + "\\") for k in keys)


def registry_to_wine(args, scenario_path):
    work = fresh_folder(os.path.join(args.work, os.path.splitext(os.path.basename(scenario_path))[0]))
    _, machine = run_linux(args, scenario_path, os.path.join(work, "linux"))
    registry = os.path.join(machine, "registry.reg")
    values = write_list(os.path.join(work, "values.txt"), registry_entries(registry))
    standin_out = os.path.join(work, "standin.txt")
    run_standin(args, "regread", machine, [values, standin_out])
    standin = read_output(standin_out)
    missing = [l for l in standin if l.endswith(("no-key error=2", "absent error=2"))]
    if missing:
        raise Failure("the stand-in does not read back its own file:\n" + "\n".join(missing))

    prefix = os.path.join(work, "prefix")
    wine_machine.copy_prefix(wine_machine.template_prefix(args.build_windows, args.windows_version), prefix)
    wine_out = os.path.join(work, "wine.txt")
    run_wine_batch(prefix, work, [
        "start /wait regedit /S %s" % wine_machine.windows_path(registry),
        "%s %s %s" % (windows_program(args, "regread"), wine_machine.windows_path(values),
                      wine_machine.windows_path(wine_out)),
    ])
    diff = differences(standin, read_output(wine_out), "stand-in", "Wine after regedit /S")
    if not diff:
        print("%d keys and values of %s read the same under Wine" % (len(standin), registry))
        shutil.rmtree(prefix, ignore_errors=True)
    return diff


# ---- shortcut files ---------------------------------------------------------

def programs(scenario):
    """The user's Programs folder of the scenario's fresh machine, where the
    group step writes."""
    return fresh_machine.programs_folder(fresh_machine.MACHINES[scenario.machine])


def link_files(drive_c, scenario):
    """Every file below the Programs folder of a C: drive, sorted: the group
    step writes nothing else there, but for the user's own files that a
    scenario adds before its uninstall run."""
    view = dump.Machine({"C": drive_c}, None)
    folder = view.host_path(programs(scenario))
    users = {os.path.normcase(h) for h in (view.host_path(step[1]) for step in scenario.between
                                             if step[0] == "append") if h}
    found = []
    for parent, _, names in os.walk(folder) if folder else []:
        found += [path for path in (os.path.join(parent, name) for name in names)
                  if os.path.normcase(path) not in users]
    return folder, sorted(found)


def unreadable(labels_and_lines):
    """Two readers that both fail to read a file do not agree on it."""
    return ["%s: %s\n" % (label, line) for label, lines in labels_and_lines for line in lines
            if line.split(" ", 1)[-1].startswith("unreadable")]


def lnkdump(path):
    status, text = harness_lnkdump.read_link(path)
    return text if status == 0 else "unreadable by lnkinfo"


def links_to_wine(args, scenario_paths):
    work = args.work
    links = []
    for scenario_path in scenario_paths:
        scenario = scenario_file.parse(scenario_path)
        if "linux" not in scenario.platforms:
            continue
        name = os.path.splitext(os.path.basename(scenario_path))[0]
        _, machine = run_linux(args, scenario_path, os.path.join(work, name))
        links += link_files(os.path.join(machine, "C"), scenario)[1]
    if not links:
        raise Failure("the scenarios wrote no shortcut")
    paths = write_list(os.path.join(work, "links.txt"), [wine_machine.windows_path(l) for l in links])
    prefix = os.path.join(work, "prefix")
    if os.path.exists(prefix):
        shutil.rmtree(prefix)
    wine_machine.copy_prefix(wine_machine.template_prefix(args.build_windows, args.windows_version), prefix)
    wine_out = os.path.join(work, "wine.txt")
    run_wine_batch(prefix, work, ["%s %s %s" % (windows_program(args, "lnkread"), wine_machine.windows_path(paths),
                                                wine_machine.windows_path(wine_out))])
    wine = read_output(wine_out)
    shown = [os.path.relpath(l, work) for l in links]
    expected = ["%s %s" % (s, lnkdump(l)) for s, l in zip(shown, links)]
    got = ["%s %s" % (s, w) for s, w in zip(shown, wine)]
    diff = differences(expected, got, "lnkinfo", "IShellLinkA under Wine")
    diff += unreadable([("lnkinfo", expected), ("IShellLinkA under Wine", got)])
    if not diff:
        print("%d shortcut files of %d scenarios read the same under Wine" % (len(links), len(scenario_paths)))
        shutil.rmtree(prefix, ignore_errors=True)
    return diff


# ---- Wine's files on the stand-in ---------------------------------------------

def dumped_keys(scenario):
    keys = []
    for directive, spec in scenario.dumps:
        if directive != "dump-reg":
            continue
        path = spec.split("|", 1)[0]
        root, _, key = path.partition("\\")
        full = (ROOTS[root] + "\\" + key).rstrip("\\")
        if full.lower() not in [k.lower() for k in keys]:
            keys.append(full)
    return keys


def export_root(key):
    return key.split("\\", 1)[0]


def from_wine(args, scenario_path):
    name = os.path.splitext(os.path.basename(scenario_path))[0]
    work = fresh_folder(os.path.join(args.work, name))
    scenario = scenario_file.parse(scenario_path)
    wine_work = fresh_folder(os.path.join(work, "wine"))
    wine_lines = run_scenario.run_wine(scenario, scenario_args(args, scenario_path), wine_work)
    prefix = os.path.join(wine_work, "prefix")
    _, machine = run_linux(args, scenario_path, os.path.join(work, "linux"))

    keys = dumped_keys(scenario)
    roots = sorted({export_root(k) for k in keys})
    wine_programs, wine_links = link_files(os.path.join(prefix, "drive_c"), scenario)
    relative = [os.path.relpath(l, wine_programs) for l in wine_links]
    link_list = write_list(os.path.join(work, "wine-links.txt"),
                           [programs(scenario) + "\\" + r.replace(os.sep, "\\") for r in relative])
    commands = ["start /wait regedit /E %s %s" % (wine_machine.windows_path(os.path.join(work, root + ".reg")), root)
                for root in roots]
    wine_link_out = os.path.join(work, "wine-links-wine.txt")
    commands.append("%s %s %s" % (windows_program(args, "lnkread"), wine_machine.windows_path(link_list),
                                  wine_machine.windows_path(wine_link_out)))
    run_wine_batch(prefix, work, commands)

    diff = []
    # Registry: the union of what either platform holds below the dumped
    # keys, read by the stand-in from its own file and from Wine's export.
    standin_entries = [e for e in registry_entries(os.path.join(machine, "registry.reg")) if below(e, keys)]
    standin_out = os.path.join(work, "standin-values.txt")
    for root in roots:
        export = os.path.join(work, root + ".reg")
        if not os.path.exists(export):
            raise Failure("regedit /E wrote no %s" % export)
        in_root = [k for k in keys if export_root(k) == root]
        entries = [e for e in standin_entries if below(e, in_root)]
        seen = {e.lower() for e in entries}
        entries += [e for e in registry_entries(export) if below(e, in_root) and e.lower() not in seen]
        values = write_list(os.path.join(work, root + "-values.txt"), entries)
        run_standin(args, "regread", machine, [values, standin_out])
        export_machine = fresh_folder(os.path.join(work, root + "-machine"))
        shutil.copyfile(export, os.path.join(export_machine, "registry.reg"))
        export_out = os.path.join(work, root + "-read.txt")
        run_standin(args, "regread", export_machine, [values, export_out])
        wine_read = [wine_machine.windows_folder_as_fresh(l) for l in read_output(export_out)]
        diff += differences(read_output(standin_out), wine_read, "stand-in run, %s" % root,
                            "Wine run, regedit /E %s read by the stand-in" % root)

    # Shortcuts: the same files in both runs, and Wine's read alike by
    # Wine's shell link object, the stand-in's and lnkinfo.
    linux_programs, linux_links = link_files(os.path.join(machine, "C"), scenario)
    linux_relative = [os.path.relpath(l, linux_programs) for l in linux_links]
    diff += differences(sorted(r.lower() for r in linux_relative), sorted(r.lower() for r in relative),
                        "shortcut files of the stand-in run", "shortcut files of the Wine run")
    view = fresh_folder(os.path.join(work, "standin-view"))
    os.symlink(os.path.join(prefix, "drive_c"), os.path.join(view, "C"))
    standin_link_out = os.path.join(work, "wine-links-standin.txt")
    run_standin(args, "lnkread", view, [link_list, standin_link_out])
    by_name = {r.lower(): l for r, l in zip(linux_relative, linux_links)}
    expected = ["%s %s" % (r, lnkdump(by_name[r.lower()]) if r.lower() in by_name else "missing") for r in relative]
    readings = [("IShellLinkA under Wine", read_output(wine_link_out)),
                ("the stand-in's IShellLinkA", read_output(standin_link_out)),
                ("lnkinfo", [lnkdump(l) for l in wine_links])]
    for label, lines in readings:
        got = ["%s %s" % (r, wine_machine.windows_folder_as_fresh(l)) for r, l in zip(relative, lines)]
        diff += differences(expected, got, "stand-in run's shortcuts (lnkinfo)", "Wine run's shortcuts, " + label)
        diff += unreadable([(label, got)])
    diff += unreadable([("lnkinfo", expected)])
    if diff:
        diff.append("(the Wine run's transcript and dump:)\n")
        diff += [l + "\n" for l in wine_lines]
    else:
        entries = sum(len(read_output(os.path.join(work, r + "-values.txt"))) for r in roots)
        print("%s: %d registry entries below %d keys and %d shortcut files agree" % (
            name, entries, len(keys), len(relative)))
        shutil.rmtree(prefix, ignore_errors=True)
    return diff


def fresh_machine_check(args, name):
    machine = fresh_machine.MACHINES[name]
    work = fresh_folder(os.path.join(args.work, name + "-" + (args.windows_version or "default")))
    # Wine sets the user's Desktop to its own folder whenever it starts.
    values = write_list(os.path.join(work, "values.txt"),
                        ["%s\\%s|%s" % (ROOTS[root], key, value) for root, key, value, _ in machine.values
                         if (root, value) != ("HKCU", "Desktop")])
    standin_machine = fresh_folder(os.path.join(work, "standin"))
    standin_out = os.path.join(work, "standin-read.txt")
    run_standin(args, "regread", standin_machine, [values, standin_out], version=name)
    prefix = os.path.join(work, "prefix")
    wine_machine.copy_prefix(wine_machine.template_prefix(args.build_windows, args.windows_version), prefix)
    wine_out = os.path.join(work, "wine-read.txt")
    run_wine_batch(prefix, work, ["%s %s %s" % (windows_program(args, "regread"), wine_machine.windows_path(values),
                                                wine_machine.windows_path(wine_out))])

    def without_size(line, windows):
        # Texts on Wine name C:\windows; their sizes follow the names.
        line = re.sub(r" size=\d+", "", line)
        return re.sub(r"C:\\windows(?=\\|\"|$| )", lambda _: windows, line, flags=re.IGNORECASE)

    diff = differences([without_size(l, machine.windows) for l in read_output(standin_out)],
                       [without_size(l, machine.windows) for l in read_output(wine_out)],
                       "the stand-in's fresh %s" % name, "Wine's template prefix (%s)" % args.windows_version)
    drive_c = os.path.join(prefix, "drive_c")
    for path in machine.folders:
        host = drive_c
        for part in fresh_machine.path_parts(fresh_machine.wine_path(machine, path)):
            names = [n for n in os.listdir(host) if n.lower() == part.lower()] if os.path.isdir(host) else []
            if len(names) != 1:
                diff.append("%s: %d folders named %s in the prefix\n" % (path, len(names), part))
                break
            host = os.path.join(host, names[0])
    if not diff:
        print("%d values and %d folders of the fresh %s alike on the stand-in and in Wine's prefix" % (
            len(machine.values), len(machine.folders), name))
        shutil.rmtree(prefix, ignore_errors=True)
    return diff


def standin_reads(args, registry, expected_path):
    values = write_list(os.path.join(args.work, "values.txt"), registry_entries(registry))
    machine = fresh_folder(os.path.join(args.work, "machine"))
    shutil.copyfile(registry, os.path.join(machine, "registry.reg"))
    out = os.path.join(args.work, "read.txt")
    run_standin(args, "regread", machine, [values, out])
    with open(expected_path, "rb") as handle:
        expected = handle.read().decode("cp1252", "backslashreplace").splitlines()
    diff = differences(expected, read_output(out), expected_path, "the stand-in's reading of " + registry)
    if not diff:
        print("%d keys and values of %s read as expected" % (len(expected), registry))
    return diff


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["registry-to-wine", "links-to-wine", "from-wine", "standin-reads",
                                            "fresh-machine"])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--build-linux", required=True)
    parser.add_argument("--build-windows", default="")
    parser.add_argument("--work", required=True)
    parser.add_argument("--windows-version", default="", choices=["", "win95", "nt40", "winxp"])
    args = parser.parse_args()
    args.build_linux = os.path.abspath(args.build_linux)
    args.build_windows = os.path.abspath(args.build_windows) if args.build_windows else ""
    args.work = os.path.abspath(args.work)
    if args.command != "standin-reads" and not args.build_windows:
        print("%s needs --build-windows" % args.command)
        return 2
    os.makedirs(args.work, exist_ok=True)
    try:
        if args.command == "registry-to-wine":
            diff = [l for f in args.files for l in registry_to_wine(args, f)]
        elif args.command == "links-to-wine":
            diff = links_to_wine(args, args.files)
        elif args.command == "from-wine":
            diff = [l for f in args.files for l in from_wine(args, f)]
        elif args.command == "fresh-machine":
            diff = [l for f in args.files for l in fresh_machine_check(args, f)]
        else:
            if len(args.files) != 2:
                parser.error("standin-reads FILE EXPECTED")
            diff = standin_reads(args, *args.files)
    except (Failure, scenario_file.ScenarioError, OSError, subprocess.SubprocessError) as error:
        print(error)
        return 2
    sys.stdout.writelines(diff)
    return 1 if diff else 0


if __name__ == "__main__":
    sys.exit(main())
