// The program group step: a folder named after the application in the user's
// Programs folder, and one shortcut per [Gruppo] entry.
#include <windows.h>
#include <limits.h>
#include <stdlib.h>
#include "installer/entries.h"
#include "installer/locations.h"
#include "installer/record_write.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "library.h"
#include "platform/shortcut.h"
#include "resource.h"
#include "script/script.h"
#include "script/text.h"
#include "ui/message.h"

// Decimal text to int as atoi reads it, but an out-of-range number saturates
// instead of being undefined.
static int ReadIconIndex(const char* text)
{
    long value = strtol(text, NULL, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

// Splits entryValue into target, description, icon file and index (the
// three texts of 260 bytes each).
void ResolveShortcutFields(char* target, char* description, char* iconFile, int& iconIndex)
{
    const char* cursor = g_state.entryValue;

    int length = CopyBounded(target, 260, g_state.installDir, lstrlenA(g_state.installDir));
    length = AppendBounded(target, 260, length, "\\", 1);
    TakeField(cursor, target + length, 260 - length, ',');

    TakeField(cursor, description, 260, ',');

    length = 0;
    iconFile[0] = '\0';
    if (*cursor == '%') {
        length = CopyBounded(iconFile, 260, g_state.installDir, lstrlenA(g_state.installDir));
        length = AppendBounded(iconFile, 260, length, "\\", 1);
        cursor++;
    }
    TakeField(cursor, iconFile + length, 260 - length, ',');

    iconIndex = ReadIconIndex(cursor);
}

// One shortcut, and its line in the record.
static void MakeShortcut(const char* target, const char* linkPath, const char* description, const char* iconFile,
                         int iconIndex)
{
    int was = GetFileAttributesA(linkPath) != INVALID_FILE_ATTRIBUTES;
    if (SUCCEEDED(CreateShortcut(target, linkPath, description, iconFile, iconIndex)))
        RecordLink(was, linkPath);
}

// Writes the entry's shortcut (and, for the first entry, its twin in Programs).
static void MakeEntryShortcuts(int firstEntry)
{
    char target[260];
    char linkPath[260];
    char description[260];
    char iconFile[260];
    int iconIndex;
    ResolveShortcutFields(target, description, iconFile, iconIndex);
    // A shortcut that cannot be written is not worth stopping the
    // installation for; one whose path would be cut is not written.
    if (JoinPath(linkPath, 260, g_state.groupFolder, g_state.entryKey) == 0)
        MakeShortcut(target, linkPath, description, iconFile, iconIndex);
    if (firstEntry && JoinPath(linkPath, 260, g_state.programsFolder, g_state.entryKey) == 0)
        MakeShortcut(target, linkPath, description, iconFile, iconIndex);
}

static void MakeShortcuts(HWND window)
{
    FindSection(g_state.instance, g_state.appName, window, g_state.groupSection, 1, g_state.scriptText,
                g_state.scanOffset);
    int firstEntry = 1;
    for (int n = 0;
         NextLine(g_state.scriptText, g_state.scanOffset, n, g_state.keyLength, g_state.valuePtr, g_state.valueLength);) {
        // A blank or comment line ends the list here, unlike in [File].
        if (g_state.keyLength == 0 && g_state.valueLength == 0) break;
        // A name or fields too long for their buffers would make a shortcut
        // under another name, or pointing at another file: refused, and
        // named as the script writes it.
        if (g_state.keyLength >= (int)sizeof g_state.entryKey ||
            g_state.valueLength >= (int)sizeof g_state.entryValue) {
            CopyBounded(g_state.ioBuffer, sizeof g_state.ioBuffer, g_state.scriptText + g_state.scanOffset,
                        g_state.keyLength);
            ShowMessageWithArg(g_state.instance, g_state.applicationName, window, IDS_ERR_CREATE, g_state.ioBuffer,
                               MB_ICONERROR);
            g_state.errorCount++;
        } else {
            TakeShortcutEntry(g_state.scriptText + g_state.scanOffset, g_state.keyLength, g_state.valuePtr,
                              g_state.valueLength);
            MakeEntryShortcuts(firstEntry);
        }
        firstEntry = 0;
    }
}

void OnMakeGroup(HWND window)
{
    if (FindSection(g_state.instance, g_state.appName, window, g_state.groupSection, 0, g_state.scriptText,
                    g_state.scanOffset) != 0) {
        PostMessageA(window, IM_REGISTER, 0, 0);
        return;
    }
    SetCapture(window);
    if (ReadProgramsFolder() != 0) {
        // No Programs folder, no group; the capture is left to the next step.
        OnRegister(window);
        return;
    }
    // A folder whose path would be cut is refused as one that cannot be
    // made, and named as the script wrote it.
    int cut = BuildGroupFolder();
    int made = cut == 0 && CreateDirectoryA(g_state.groupFolder, NULL);
    if (cut != 0 || (!made && GetLastError() != ERROR_ALREADY_EXISTS)) {
        g_state.errorCount++;
        ReleaseCapture();
        ShowMessageWithArg(g_state.instance, g_state.applicationName, window, IDS_ERR_CREATE,
                           cut != 0 ? g_state.applicationName : g_state.groupFolder, MB_ICONERROR);
        PostMessageA(window, IM_REGISTER, 0, 0);
        return;
    }
    RecordGroup(!made, g_state.groupFolder);
    MakeShortcuts(window);
    PostMessageA(window, IM_REGISTER, 0, 0);
}
