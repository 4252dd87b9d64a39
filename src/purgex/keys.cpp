// The registry entries of an installation: its own keys go while they still
// name this installation, Windows' text file type gets back the commands it
// had before, and the extensions that point at that type stay.
#include "purgex.h"
#include "purgex_res.h"
#include "installer/entries.h"
#include "installer/names.h"
#include "installer/state.h"
#include "platform/regpath.h"
#include "script/script.h"
#include "script/text.h"

static void KeyName(char* name, HKEY root, const char* path)
{
    const char* rootName = root == HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT\\" : "HKEY_LOCAL_MACHINE\\";
    int length = CopyBounded(name, PATH_SIZE, rootName, lstrlenA(rootName));
    AppendBounded(name, PATH_SIZE, length, path, lstrlenA(path));
}

// The key goes when its value holds exactly what the installation wrote.
static void RemoveKeyHolding(HKEY root, const char* path, const char* valueName, const char* expected)
{
    char name[PATH_SIZE];
    KeyName(name, root, path);
    if (g_planning) {
        Note(Planned, name, 0);
        return;
    }
    char value[PATH_SIZE];
    if (RegReadValue(root, path, valueName, value, sizeof value) != 0) {
        HKEY key;
        if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            Note(Missing, name, 0);
            return;
        }
        RegCloseKey(key);
        value[0] = 0;
    }
    if (lstrcmpiA(value, expected) != 0)
        Note(Kept, name, IDS_PG_WHY_OTHER_PROGRAM);
    else if (RegDeleteKeyA(root, path) == ERROR_SUCCESS)
        Note(Removed, name, 0);
    else
        Note(Left, name, IDS_PG_WHY_FAILED);
}

// Non-zero when a command starts the program at `program`, quoted or not.
static int StartsProgram(const char* command, const char* program)
{
    if (command[0] == '"')
        command++;
    int length = lstrlenA(program);
    if (!SameHead(command, program, length))
        return 0;
    char end = command[length];
    return end == 0 || end == '"' || end == ' ';
}

// A fresh system's command for text files: Notepad in the Windows directory,
// which NT names through %SystemRoot% in an expandable text.
static void RestoreCommand(const char* path, const char* program, const char* arguments)
{
    char text[PATH_SIZE];
    if (RegReadValue(HKEY_CLASSES_ROOT, path, "", text, sizeof text) != 0 || !StartsProgram(text, program))
        return;
    char name[PATH_SIZE];
    KeyName(name, HKEY_CLASSES_ROOT, path);
    if (g_planning) {
        Note(Planned, name, 0);
        return;
    }
    int windows95 = IsWindows95();
    DWORD type = windows95 ? REG_SZ : REG_EXPAND_SZ;
    char folder[PATH_SIZE] = "%SystemRoot%\\system32";
    if ((windows95 && WindowsFolder(folder, sizeof folder) == 0) || JoinInside(text, folder, "NOTEPAD.EXE") != 0) {
        Note(Left, name, IDS_PG_WHY_FAILED);
        return;
    }
    int length = AppendBounded(text, sizeof text, lstrlenA(text), arguments, lstrlenA(arguments));
    if (RegWriteValue(HKEY_CLASSES_ROOT, path, "", type, (const BYTE*)text, length + 1) == 0)
        Note(Restored, name, 0);
    else
        Note(Left, name, IDS_PG_WHY_FAILED);
}

// The extensions of the script's list that point at the text file type: the
// type is Windows' own, and so may be the extension.
static void NoteExtensions()
{
    if (FindSection(g_state.instance, g_state.appName, NULL, g_state.registerSection, 0, g_state.scriptText,
                    g_state.scanOffset) != 0)
        return;
    g_state.suffixes[0] = 0;
    TakeSuffixesFromScript();
    const char* cursor = g_state.suffixes;
    const char* word;
    for (int wordLength; (wordLength = NextSuffix(cursor, word)) > 0;) {
        char key[PATH_SIZE] = ".";
        AppendBounded(key, sizeof key, 1, word, wordLength);
        char value[32];
        if (RegReadValue(HKEY_CLASSES_ROOT, key, "", value, sizeof value) == 0 && lstrcmpiA(value, kFileType) == 0) {
            char name[PATH_SIZE];
            KeyName(name, HKEY_CLASSES_ROOT, key);
            Note(Kept, name, IDS_PG_WHY_FILE_TYPE);
        }
    }
}

void RemoveKeys()
{
    char program[PATH_SIZE];
    ProgramPath(program, sizeof program, "");
    RemoveKeyHolding(HKEY_LOCAL_MACHINE, kAppPathKey, "", program);

    // The entry that started us, as the installer wrote it.
    char command[PATH_SIZE];
    UninstallCommand(command, sizeof command);
    RemoveKeyHolding(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", command);

    RestoreCommand(kOpenCommandKey, program, " %1");
    RestoreCommand(kPrintCommandKey, program, " /p %1");
    NoteExtensions();
}
