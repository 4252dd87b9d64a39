#!/usr/bin/env python3
"""The background picture as Wine shows it and as the stand-in paints it.

    compare_background.py WINDOWS_BUILD LINUX_SETUP WORK [--rle8 | --no-width]

Starts the sample medium's SETUP.EXE under Wine on a 1024x768x24 Xvfb screen
and takes the screen (ImageMagick's import) while the Directory dialog
waits; runs the Linux build on the same medium with a user who cancels
that dialog, and takes the main window's pixels it saved at the end. Every
pixel of the main window's client area must agree, except under the
dialog. Exit code 0 when they do. With --rle8 the medium's SFONDO.BMP is
the same picture run-length encoded; with --no-width it is the picture with
a width of 0, which both show as a tiled black pixel.
"""
import os
import shutil
import subprocess
import sys

from harness import background as make_background, wine_machine

TITLE = "Installazione di Scrivex"
CANCEL_ID = 260
# The dialog's rectangle may differ by a few pixels between the two.
DIALOG_MARGIN = 12


def read_rgb(path):
    """(width, height, bytes) of any picture, through ImageMagick."""
    size = subprocess.check_output(["identify", "-format", "%w %h", path]).split()
    raw = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    return int(size[0]), int(size[1]), raw


def standin_run(setup, medium, work):
    machine = os.path.join(work, "machine")
    drive = os.path.join(machine, "D")
    shutil.copytree(medium, drive)
    shutil.copy(setup, os.path.join(drive, "SETUP.EXE"))
    scenario = os.path.join(work, "cancel.scn")
    with open(scenario, "w") as out:
        out.write("press %d\n" % CANCEL_ID)
    transcript = os.path.join(work, "standin.txt")
    picture = os.path.join(work, "standin.bmp")
    env = dict(os.environ, WINAPI_MACHINE=machine, WINAPI_SCENARIO=scenario, WINAPI_TRANSCRIPT=transcript,
               WINAPI_SCREENSHOT=picture, WINAPI_SCREEN="1024x768")
    subprocess.run([os.path.join(drive, "SETUP.EXE")], cwd=drive, env=env, timeout=60, check=True,
                   stdin=subprocess.DEVNULL)
    dialog = None
    with open(transcript, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("dialog Directory "):
                dialog = [int(v) for v in line.rsplit("rect=", 1)[1].split(",")]
    return picture, dialog


WINE_SCRIPT = r'''
cd "$1"
wine SETUP.EXE >/dev/null 2>&1 &
# The main window and the Directory dialog carry the same title.
for i in $(seq 1 100); do
    [ "$(xdotool search --onlyvisible --name "$2" 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.2
done
sleep 1
import -window root "$3"
wineserver -k
'''


def wine_run(build, medium, work):
    prefix = os.path.join(work, "prefix")
    wine_machine.copy_prefix(wine_machine.template_prefix(build), prefix)
    folder = os.path.join(work, "wine-medium")
    shutil.copytree(medium, folder)
    screen = os.path.join(work, "wine-screen.png")
    env = wine_machine.wine_env(prefix)
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "sh", "-c", WINE_SCRIPT, "sh", folder, TITLE,
                    screen], env=env, timeout=120, check=True, stdin=subprocess.DEVNULL)
    return screen


def client_origin(screen, client):
    """Where the client area's first pixels lie on Wine's screen."""
    sw, _, sr = screen
    cw, _, cr = client
    for dy in range(0, 48):
        for dx in range(0, 16):
            if all(sr[3 * ((dy + y) * sw + dx + x):3 * ((dy + y) * sw + dx + x) + 3] ==
                   cr[3 * (y * cw + x):3 * (y * cw + x) + 3] for y in range(0, 160, 7) for x in range(0, 160, 5)):
                return dx, dy
    return None


def picture_medium(build, form, work):
    """The sample medium, with its picture in the asked form."""
    medium = os.path.join(build, "medium")
    if form is None:
        return medium
    copy = os.path.join(work, "medium")
    shutil.copytree(medium, copy)
    with open(os.path.join(copy, "SFONDO.BMP"), "wb") as out:
        out.write(make_background.picture(form))
    return copy


def main(argv):
    if len(argv) not in (4, 5) or argv[4:] not in ([], ["--rle8"], ["--no-width"]):
        sys.stderr.write(__doc__)
        return 2
    build, setup, work = argv[1], argv[2], argv[3]
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    medium = picture_medium(build, argv[4][2:] if len(argv) == 5 else None, work)
    picture, dialog = standin_run(setup, medium, work)
    client = read_rgb(picture)
    screen = read_rgb(wine_run(build, medium, work))
    origin = client_origin(screen, client)
    if origin is None:
        print("the stand-in's client area is nowhere on Wine's screen")
        return 1
    dx, dy = origin
    sw, sh, sr = screen
    cw, ch, cr = client
    left, top, right, bottom = dialog if dialog else (0, 0, 0, 0)
    compared = different = 0
    for y in range(ch):
        for x in range(cw):
            sx, sy = x + dx, y + dy
            if sx >= sw or sy >= sh:
                continue
            if left - DIALOG_MARGIN <= sx < right + DIALOG_MARGIN and top - DIALOG_MARGIN <= sy < bottom + DIALOG_MARGIN:
                continue
            compared += 1
            at, ct = 3 * (sy * sw + sx), 3 * (y * cw + x)
            if sr[at:at + 3] != cr[ct:ct + 3]:
                if different < 5:
                    print("pixel %d,%d: Wine %s, stand-in %s" % (x, y, sr[at:at + 3].hex(), cr[ct:ct + 3].hex()))
                different += 1
    print("client %dx%d at %d,%d on Wine's screen: %d pixels compared, %d different" %
          (cw, ch, dx, dy, compared, different))
    return 0 if different == 0 and compared > cw * ch // 2 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
