// Where the installation puts things, which the uninstaller finds again: the
// registry keys and the paths of the program, its uninstaller and its group,
// built in one place so that both sides always agree.
#ifndef INSTALLER_LOCATIONS_H
#define INSTALLER_LOCATIONS_H

#include <windows.h>

static const char kCurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
static const char kAppPathKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Scrivex.exe";
static const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Scrivex";
static const char kOpenCommandKey[] = "txtfile\\shell\\open\\command";
static const char kPrintCommandKey[] = "txtfile\\shell\\print\\command";
static const char kProgramFile[] = "\\Scrivex.exe";
static const char kUninstaller[] = "\\Purgex.exe /";
static const char kFileType[] = "txtfile";
static const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// locations.cpp
// The Windows directory into path and its length; 0 (and an empty path)
// when it cannot be read whole: a cut one is never used.
int WindowsFolder(char* path, int size);
// lead, then the editor's program file under the installation directory
// (at most 127 characters, so a 260-byte buffer always holds it).
int ProgramPath(char* text, int size, const char* lead);
// The uninstall entry's command; 0 (and no command) without the Windows
// directory, as then the uninstaller's own copy failed too, and when it
// would be cut: a cut command names another folder.
int UninstallCommand(char* text, int size);
// The user's Programs folder into programsFolder; non-zero when it cannot
// be read whole.
LONG ReadProgramsFolder();
// The program group's folder in the Programs folder, into groupFolder; -1
// when its path would be cut.
int BuildGroupFolder();

#endif
