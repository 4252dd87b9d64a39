// The names the installation writes into the registry and the uninstaller
// looks for again: one home for both.
#ifndef INSTALLER_NAMES_H
#define INSTALLER_NAMES_H

static const char kAppPathKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Scrivex.exe";
static const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Scrivex";
static const char kOpenCommandKey[] = "txtfile\\shell\\open\\command";
static const char kPrintCommandKey[] = "txtfile\\shell\\print\\command";
static const char kProgramFile[] = "\\Scrivex.exe";
static const char kUninstaller[] = "\\Purgex.exe /";
static const char kFileType[] = "txtfile";
static const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

#endif
