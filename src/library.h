// The installer's library as the other programs of the product see it:
// Purgex and the medium check read the script, its sections and entries,
// and build the paths and registry names with the installer's own code,
// through these calls and nothing else. Each call runs what start-up and
// the steps run themselves, never a copy of their rules; what one fills
// stays in the installer's record until the next call of its kind.
#ifndef LIBRARY_H
#define LIBRARY_H

#include <windows.h>
// Bounded text operations, the parts of a path, the file size by seek.
#include "script/text.h"
// LoadScript, FindSection, NextEntry and the cursor over a section's lines.
#include "script/script.h"
// The registry path walk: RegReadValue, RegWriteValue.
#include "platform/regpath.h"
// The shortcut writer: CreateShortcut.
#include "platform/shortcut.h"
// Message boxes from the string table.
#include "ui/message.h"
// The paths and registry names the installation writes and Purgex finds again.
#include "installer/locations.h"
// The installation's record: its format, and its reader, with which Purgex
// takes back only what the installation made.
#include "installer/record.h"
#include "installer/record_read.h"
// The ids of the texts and dialogs.
#include "resource.h"

// The sizes of the installer's buffers, with their terminator: a setting, a
// script entry's name or value; a target path; the picture's path; the group
// folder.
extern const int kSettingSize;
extern const int kTargetPathSize;
extern const int kBitmapPathSize;
extern const int kGroupFolderSize;

// ---- texts ---------------------------------------------------------------
enum LoadedText {
    TextAppName,
    TextInstallSection,
    TextFileSection,
    TextGroupSection,
    TextRegisterSection,
    TextBitmapKey,
    TextApplicationKey,
    TextTitleKey,
    TextDirectoryKey,
    TextSuffixesKey
};
// Start-up's texts from the string table of the program's resources.
void LoadLibraryTexts(HINSTANCE instance);
const char* GetLoadedText(LoadedText which);

// ---- the script ----------------------------------------------------------
// The script's path beside the program (its extension replaced by ".INF"),
// and the length of the program's folder with its "\". The sources are
// opened by the same buffer: the path holds until the first is opened.
void BuildScriptPath(HINSTANCE instance);
const char* GetScriptPath();
int GetProgramFolderLength();
// Loads the script at path whole, its box shown under caption on failure (-1).
int LoadLibraryScript(const char* caption, const char* path);
void FreeLibraryScript();
const char* GetScriptText();
// The first line after the named section's header in offset; -1 when it is
// missing, shown in a box under caption when report is set.
int FindScriptSection(const char* caption, const char* name, int report, int& offset);

// ---- settings ------------------------------------------------------------
enum Setting { SettingBitmap, SettingApplication, SettingTitle, SettingDirectory, SettingSuffixes };
const char* GetSetting(Setting which);
// The settings of [Installazione] starting at offset, as start-up takes them.
void ReadSettings(int offset);
// The Suffissi line of [Registrazione] starting at offset, as the
// registration step takes it, and the words of such a list one by one.
void ReadSuffixes(int offset);
int NextSuffix(const char*& cursor, const char*& word);
// The installation directory, as the Directory dialog would leave it.
void SetInstallDirectory(const char* directory);

// ---- [File] --------------------------------------------------------------
// Start-up's size sum of the sources of [File] starting at offset, each
// missing one reported in a box; the sum in bytes.
void SumSourceSizesAt(int offset);
LONGLONG GetTotalSize();
// The cursor's [File] entry as the copy step takes it: non-zero when its
// target lies in the Windows directory ("%"). target and source are the
// parts of the value (cut to 127 bytes) on either side of its last ";".
int TakeFileEntry(const SectionCursor& cursor, const char*& target, const char*& source);
// Opens the source of the entry taken last beside the program: its handle,
// or INVALID_HANDLE_VALUE; path is the path opened, or the name its box
// shows (the source as written when the path would be cut).
HANDLE OpenEntrySource(const char* source, const char*& path);
// The target path of the entry taken last; -1 when it would be cut, and the
// path is then the entry as written.
int BuildTargetPath(int inWindows);
const char* GetTargetPath();

// ---- the Directory dialog --------------------------------------------------
// The modal dialog, as start-up opens it; it proposes the directory.
INT_PTR ShowDirectoryDialog(HWND owner);
// The dialog's size line for the size sum (text: 1024 bytes, as wsprintfA).
void FormatSizeLine(char* text);

// ---- [Gruppo] --------------------------------------------------------------
// The Programs folder from the registry (non-zero when it cannot be read
// whole), and the group folder in it (-1 when its path would be cut).
const char* GetProgramsFolder();
int BuildGroupFolder();
const char* GetGroupFolder();
// The cursor's [Gruppo] entry as the group step takes it: its name and its
// fields, each cut to 127 bytes.
void TakeShortcutEntry(const SectionCursor& cursor);
const char* GetEntryName();
const char* GetEntryFields();
// The fields of the entry taken last split into the shortcut's target,
// description, icon file (260 bytes each) and icon index.
void ResolveShortcutFields(char* target, char* description, char* iconFile, int& iconIndex);

// ---- the registration ------------------------------------------------------
// The application path and uninstall entry; the "txtfile" commands; one key
// per word of the Suffissi setting.
void WriteProgramEntries();
void WriteEditorCommands();
void AssociateExtensions();

// ---- the background --------------------------------------------------------
// The picture of the Bitmap setting as the main window loads it on
// creation, its box shown on failure (NULL); the caller deletes it. The
// path it was opened by.
HBITMAP LoadBackgroundPicture(HWND window);
const char* GetBitmapPath();

#endif
