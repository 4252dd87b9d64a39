"""A medium installed under Wine from the drive it comes on: the Windows
SETUP.EXE started from a CD-ROM drive or a floppy drive of a fresh Italian
Windows machine (Wine's drive type set in its drive configuration), answered
by the driver."""

import os

from harness import regfiles, run_scenario, scenario_file, wine_machine

RUN_SECONDS = 60


def install(folder, letter, drive_type, windows_build, work, actions, version="win95"):
    """The transcript of SETUP.EXE started from folder as drive letter (drive
    type "cdrom" or "floppy"), the user's actions given as scenario lines; a
    run on Wine reads as the same run on Windows."""
    os.makedirs(work, exist_ok=True)
    answers = os.path.join(work, "answers.scn")
    with open(answers, "w") as handle:
        handle.write("".join(line + "\n" for line in actions))
    scenario = scenario_file.parse(answers)
    prefix = os.path.join(work, "prefix")
    wine_machine.copy_prefix(wine_machine.template_prefix(windows_build, version), prefix)
    wine_machine.map_drive(prefix, letter.lower(), folder)
    run_scenario.lay_out_fresh_folders(os.path.join(prefix, "drive_c"), "windows", scenario.machine)
    regfiles.lay_out_wine_registry(prefix, scenario)
    regfiles.write_wine_values(prefix, [("HKLM", "Software\\Wine\\Drives", letter.lower() + ":", drive_type)], [], [])
    lines = wine_machine.run_driver(prefix, os.path.join(windows_build, "driver.exe"), answers,
                                    os.path.join(work, "transcript.txt"), RUN_SECONDS,
                                    program=letter.upper() + ":\\SETUP.EXE")
    return [wine_machine.transcript_as_windows(line) for line in lines]
