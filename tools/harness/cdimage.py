"""CD images of a medium as the project burns them: xorriso, ISO 9660 level 1,
no Rock Ridge (a Linux mount of an image with it shows long names that
Windows does not see), Joliet on request; and which name the image gives each
file of a medium, learnt from xorriso itself on a probe of the medium."""

import os
import re
import shutil
import stat
import subprocess

# The largest file a level-1 image holds; xorriso makes no image with a larger one.
LEVEL1_FILE_LIMIT = (4 << 30) - 1
# The volume name when none is given: ISO 9660 keeps A-Z, 0-9 and "_".
DEFAULT_VOLUME = "SETUP"


class ImageError(Exception):
    pass


def image_options(joliet):
    """The options that decide the names on the image: the one home of the
    project's way of burning."""
    return ["-compliance", "iso_9660_level=1", "-rockridge", "off", "-joliet", "on" if joliet else "off"]


def read_options(joliet):
    """The tree Windows reads: Joliet when the image has it, else the ISO 9660 names."""
    return ["-read_fs", "norock" if joliet else "ecma119"]


def xorriso(arguments):
    """Runs xorriso; its messages (libisofs warnings, xorriso failures) and exit code."""
    if shutil.which("xorriso") is None:
        raise ImageError("xorriso is not installed (tools/install-deps.sh installs it)")
    run = subprocess.run(["xorriso", "-abort_on", "FAILURE", "-local_charset", "UTF-8"] + arguments,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    text = (run.stdout + run.stderr).decode("utf-8", "replace")
    messages = [line.strip() for line in text.splitlines()
                if re.match(r"(libisofs|xorriso) ?: (WARNING|SORRY|FAILURE|FATAL)", line.strip())]
    return run.returncode, messages


def make_image(folder, image, joliet, volume=DEFAULT_VOLUME):
    """The image of folder; xorriso's warnings (the files it left out)."""
    if os.path.exists(image):
        os.remove(image)  # else xorriso adds a session to the old image
    code, messages = xorriso(["-outdev", image, "-volid", volume] + image_options(joliet) +
                             ["-map", os.path.abspath(folder), "/", "-commit"])
    if code != 0 or not os.path.isfile(image):
        raise ImageError("xorriso made no image of %s: %s" % (folder, "; ".join(messages) or "exit %d" % code))
    return messages


def list_image(image, joliet):
    """The paths of the files the image holds, as Windows reads them ("/" between names)."""
    run = subprocess.run(["xorriso"] + read_options(joliet) + ["-indev", image, "-find", "/", "-type", "f"],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if run.returncode != 0:
        raise ImageError("xorriso cannot read %s" % image)
    paths = []
    for line in run.stdout.decode("utf-8", "replace").splitlines():
        # xorriso quotes each path as the shell does: '...', a quote as '"'"'.
        if line.startswith("'") and line.endswith("'"):
            paths.append(line[1:-1].replace("'\"'\"'", "'").lstrip("/"))
    return sorted(paths)


def make_writable(folder):
    for top, folders, _ in os.walk(folder):
        os.chmod(top, stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)


def remove_tree(folder):
    """A folder taken out of an image: its folders are read-only."""
    if os.path.isdir(folder):
        make_writable(folder)
        shutil.rmtree(folder, ignore_errors=True)


def extract_image(image, joliet, folder):
    """The files of the image in folder, named as Windows reads them and
    read-only, as on a CD (xorriso takes them out itself: no mount needed)."""
    remove_tree(folder)
    code, messages = xorriso(["-osirrox", "on"] + read_options(joliet) + ["-indev", image, "-extract", "/", folder])
    if code != 0 or not os.path.isdir(folder):
        raise ImageError("xorriso cannot take the files out of %s: %s" % (image, "; ".join(messages)))
    for top, folders, files in os.walk(folder):
        for name in files:
            os.chmod(os.path.join(top, name), stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        os.chmod(top, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)


def mentioned_paths(messages):
    """(path, message) for each warning of xorriso that names a path of the image."""
    found = []
    for message in messages:
        match = re.search(r'File "(/[^"]*)"', message) or re.search(r"'(/[^']*)'", message)
        if match:
            found.append((match.group(1).lstrip("/"), message))
    return found


def medium_entries(medium):
    """Every name below medium that is no folder (files, links, pipes), "/"
    between names, with its kind; links are not followed."""
    entries = []
    for top, folders, files in os.walk(medium):
        relative = os.path.relpath(top, medium)
        for name in sorted(folders + files):
            path = os.path.join(top, name)
            rel = name if relative == "." else relative + "/" + name
            info = os.lstat(path)
            if stat.S_ISDIR(info.st_mode):
                continue
            entries.append((rel, info))
    return entries


def probe_names(medium, joliet, work, program):
    """The probe of name_map in work: {medium path: image path} of what the
    image holds, the kind of each entry, the files refused by size, the
    entries, xorriso's warnings."""
    probe = os.path.join(work, "probe")
    os.makedirs(probe)
    numbered = {}
    reasons = {}
    for top, folders, _ in os.walk(medium):
        for name in folders:
            relative = os.path.relpath(os.path.join(top, name), medium)
            if not os.path.islink(os.path.join(top, name)):
                os.makedirs(os.path.join(probe, relative), exist_ok=True)
    entries = medium_entries(medium)
    if not any("/" not in rel and rel.lower() == program.lower() for rel, _ in entries):
        entries.append((program, None))  # the program the medium gets
    kinds = {}
    for rel, info in entries:
        target = os.path.join(probe, *rel.split("/"))
        kinds[rel] = "path"
        if info is not None and stat.S_ISLNK(info.st_mode):
            kinds[rel] = "link"
            os.symlink(os.readlink(os.path.join(medium, *rel.split("/"))), target)
        elif info is not None and not stat.S_ISREG(info.st_mode):
            kinds[rel] = "special"
            os.mkfifo(target)  # a pipe stands for every special file: none is burnt
        else:
            if info is not None and info.st_size > LEVEL1_FILE_LIMIT:
                kinds[rel] = "size"
                reasons[rel] = ("it is larger than the %d bytes a level-1 image holds: xorriso makes no image "
                                "with it" % LEVEL1_FILE_LIMIT)
            numbered[len(numbered)] = rel
            with open(target, "w") as handle:
                handle.write("%d\n" % (len(numbered) - 1))
    image = os.path.join(work, "probe.iso")
    messages = make_image(probe, image, joliet)
    held = os.path.join(work, "probe-image")
    extract_image(image, joliet, held)
    on_image = {}
    for top, _, files in os.walk(held):
        for name in files:
            path = os.path.join(top, name)
            with open(path) as handle:
                number = int(handle.read())
            on_image[numbered[number]] = os.path.relpath(path, held).replace(os.sep, "/")
    return on_image, kinds, reasons, entries, messages


def name_map(medium, joliet, work, program="SETUP.EXE"):
    """{path on the medium: (path on the image, or None when the image does
    not hold it; what is left out: link, special, size, path; why)} for every
    file of the medium and the setup program: learnt from an image that
    xorriso makes of a probe of the medium (the same names, each file holding
    its own number), whose files are then read back."""
    probing = os.path.join(work, "cd-probe")
    try:
        on_image, kinds, reasons, entries, messages = probe_names(medium, joliet, probing, program)
    finally:
        remove_tree(probing)
    mentioned = mentioned_paths(messages)
    names = {}
    for rel, _ in entries:
        if rel in reasons:
            names[rel] = (None, kinds[rel], reasons[rel])
        elif rel in on_image:
            names[rel] = (on_image[rel], "", "")
        else:
            why = [m for path, m in mentioned if rel == path or rel.startswith(path + "/")]
            names[rel] = (None, kinds[rel], why[0] if why else "xorriso leaves it out")
    return names


def write_name_list(names, path):
    """The list the check reads: medium path, image path (empty when left
    out), what is left out, why; a tab between them, "/" between names, UTF-8."""
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as handle:
        for rel in sorted(names):
            image, kind, why = names[rel]
            if "\t" in rel + (image or "") or "\n" in rel + (image or ""):
                continue  # no script can name it
            handle.write("%s\t%s\t%s\t%s\n" % (rel, image or "", kind, why.replace("\t", " ")))
