"""A 1.44 MB floppy image of a medium (FAT12 with long names, as Windows 95
and NT 4.0 read it), made with mtools; and the files taken out of it again."""

import math
import os
import shutil
import stat
import subprocess

# A 1.44 MB floppy formatted FAT12: 2847 clusters of one 512-byte sector
# after the boot sector, two FATs of 9 sectors and the root folder's 14
# sectors, which hold 224 entries.
CLUSTER = 512
CLUSTERS = 2847
CAPACITY = CLUSTER * CLUSTERS
ROOT_ENTRIES = 224
ENTRY = 32


class FloppyError(Exception):
    pass


def mtools(arguments):
    if shutil.which("mformat") is None:
        raise FloppyError("mtools is not installed (tools/install-deps.sh installs it)")
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLSRC=os.devnull)
    run = subprocess.run(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         env=env)
    return run.returncode, run.stdout.decode("utf-8", "replace").strip()


def is_short_name(name):
    """A name FAT holds in its 8.3 entry alone, without long-name entries."""
    base, dot, extension = name.partition(".")
    allowed = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-!#$%&'()@^`{}~")
    return (0 < len(base) <= 8 and len(extension) <= 3 and "." not in extension and
            all(c in allowed for c in base + extension))


def entries_of(name):
    """The folder entries a name takes: its 8.3 entry and the long name's, 13 characters each."""
    if is_short_name(name):
        return 1
    return 1 + math.ceil(len(name.encode("utf-16-le")) / 2 / 13)


def files_of(folder):
    """(folders, files) below folder, "/" between names: regular files only,
    links not followed (a copy of the folder holds what it holds)."""
    folders, files = [], []
    for top, subfolders, names in os.walk(folder):
        relative = os.path.relpath(top, folder)
        for name in sorted(subfolders + names):
            path = os.path.join(top, name)
            rel = name if relative == "." else relative + "/" + name
            info = os.lstat(path)
            if stat.S_ISDIR(info.st_mode):
                folders.append(rel)
            elif stat.S_ISREG(info.st_mode):
                files.append((rel, info.st_size))
        subfolders[:] = [n for n in subfolders if not os.path.islink(os.path.join(top, n))]
    return folders, files


def space_needed(folder):
    """(clusters, root entries, bytes of the files) the folder takes on the floppy."""
    folders, files = files_of(folder)
    children = {"": []}
    for rel in folders:
        children[rel] = []
    for rel in folders + [rel for rel, _ in files]:
        parent = rel.rpartition("/")[0]
        children.setdefault(parent, []).append(rel.rpartition("/")[2])
    clusters = sum(math.ceil(size / CLUSTER) for _, size in files)
    for rel in folders:
        entries = 2 + sum(entries_of(name) for name in children[rel])  # with "." and ".."
        clusters += math.ceil(entries * ENTRY / CLUSTER)
    root = 1 + sum(entries_of(name) for name in children[""])  # with the volume label
    return clusters, root, sum(size for _, size in files)


def check_fits(folder):
    """A clear error naming the sizes when the folder does not fit."""
    clusters, root, size = space_needed(folder)
    if clusters > CLUSTERS:
        raise FloppyError("the medium does not fit on a 1.44 MB floppy: its files hold %d bytes and take %d bytes "
                          "there (%d clusters of %d bytes, with its folders); the floppy holds %d bytes" %
                          (size, clusters * CLUSTER, clusters, CLUSTER, CAPACITY))
    if root > ROOT_ENTRIES:
        raise FloppyError("the medium does not fit on a 1.44 MB floppy: its top folder takes %d entries (long names "
                          "take several) and the floppy's root folder holds %d" % (root, ROOT_ENTRIES))
    folders, files = files_of(folder)
    names = {}
    for rel in folders + [rel for rel, _ in files]:
        key = rel.upper()
        if key in names:
            raise FloppyError("%s and %s are one name on a floppy, which does not tell case apart" % (names[key], rel))
        names[key] = rel


def make_floppy(folder, image, volume):
    """The floppy image of the folder's folders and regular files."""
    check_fits(folder)
    if os.path.exists(image):
        os.remove(image)
    code, text = mtools(["mformat", "-i", image, "-C", "-f", "1440", "-v", volume[:11], "::"])
    if code != 0:
        raise FloppyError("mformat made no floppy image: %s" % text)
    folders, files = files_of(folder)
    for rel in folders:
        code, text = mtools(["mmd", "-i", image, "::/" + rel])
        if code != 0:
            raise FloppyError("mmd cannot make %s on the floppy: %s" % (rel, text))
    by_folder = {}
    for rel, _ in files:
        by_folder.setdefault(rel.rpartition("/")[0], []).append(os.path.join(folder, *rel.split("/")))
    for parent, paths in sorted(by_folder.items()):
        code, text = mtools(["mcopy", "-i", image, "-D", "s"] + paths + ["::/" + parent + ("/" if parent else "")])
        if code != 0:
            raise FloppyError("mcopy cannot put the files of %s on the floppy: %s" % (parent or "the top folder", text))


def list_floppy(image):
    """The paths of the files the floppy holds, long names, "/" between names."""
    code, text = mtools(["mdir", "-i", image, "-/", "-b", "::"])
    if code != 0:
        raise FloppyError("mdir cannot read %s: %s" % (image, text))
    return sorted(line[3:] for line in text.splitlines() if line.startswith("::/") and not line.endswith("/"))


def extract_floppy(image, folder):
    os.makedirs(folder)
    code, text = mtools(["mcopy", "-i", image, "-s", "-n", "::/*", folder + "/"])
    if code != 0:
        raise FloppyError("mcopy cannot take the files out of %s: %s" % (image, text))
