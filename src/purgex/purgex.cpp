// Purgex, the sample medium's uninstaller. The installation's uninstall
// entry starts it as "Purgex.exe /DIRECTORY" (no quotes: the directory may
// hold blanks). It reads the script that the installation copied into
// DIRECTORY, asks once, and removes what that script made there, in the
// Start menu and in the registry; the final box tells what went and what
// stayed. Without an installed script it removes nothing.
#include "purgex.h"
#include "purgex_res.h"
#include "installer/startup.h"
#include "installer/state.h"
#include "script/script.h"
#include "script/text.h"
#include "ui/message.h"

#define BOX_TEXT_SIZE 24576

static char g_boxText[BOX_TEXT_SIZE];

// DIRECTORY from "/DIRECTORY" into installDir, kept as the installer wrote
// it; -1 unless it is a whole path on a drive that fits the installer's
// 127 characters.
static int TakeDirectory(const char* commandLine)
{
    while (*commandLine == ' ' || *commandLine == '\t')
        commandLine++;
    if (*commandLine != '/')
        return -1;
    commandLine++;
    int length = lstrlenA(commandLine);
    while (length > 0 && (commandLine[length - 1] == ' ' || commandLine[length - 1] == '\t'))
        length--;
    if (length >= (int)sizeof g_state.installDir || length < 3)
        return -1;
    CopyBounded(g_state.installDir, sizeof g_state.installDir, commandLine, length);
    const char* dir = g_state.installDir;
    char letter = (char)(dir[0] & ~0x20);
    if (letter < 'A' || letter > 'Z' || dir[1] != ':' || dir[2] != '\\')
        return -1;
    // Its parts must be plain names, as those of a path below a root.
    char parts[PATH_SIZE];
    int partsLength = CopyBounded(parts, sizeof parts, dir + 3, length - 3);
    while (partsLength > 0 && parts[partsLength - 1] == '\\')
        parts[--partsLength] = 0;
    char joined[PATH_SIZE];
    return partsLength == 0 || JoinInside(joined, "C:\\", parts) == 0 ? 0 : -1;
}

static int Ask(const char* caption)
{
    char format[128];
    LoadStringA(g_state.instance, IDS_PG_ASK, format, sizeof format);
    int length = wsprintfA(g_boxText, format, g_state.applicationName, g_state.installDir);
    length = AppendLists(g_boxText, sizeof g_boxText, length, Planned, Planned);
    AppendLists(g_boxText, sizeof g_boxText, length, Left, Kept);
    return MessageBoxA(NULL, g_boxText, caption, MB_YESNO | MB_ICONQUESTION);
}

static void Report(const char* caption)
{
    int partly = NotedCount(Left) > 0;
    char format[128];
    LoadStringA(g_state.instance, partly ? IDS_PG_DONE_PARTLY : IDS_PG_DONE, format, sizeof format);
    int length = wsprintfA(g_boxText, format, g_state.applicationName);
    AppendLists(g_boxText, sizeof g_boxText, length, Removed, Kept);
    MessageBoxA(NULL, g_boxText, caption, MB_OK | (partly ? MB_ICONWARNING : MB_ICONINFORMATION));
}

// The script's settings; only the application's name is used, for the
// group folder and the texts.
static int ReadSettings(const char* scriptPath)
{
    if (LoadScript(g_state.instance, g_state.appName, NULL, scriptPath, g_state.scriptMemory, g_state.scriptText) != 0)
        return -1;
    char directory[sizeof g_state.installDir];
    CopyBounded(directory, sizeof directory, g_state.installDir, lstrlenA(g_state.installDir));
    int found = FindSection(g_state.instance, g_state.appName, NULL, g_state.installSection, 1, g_state.scriptText,
                            g_state.scanOffset);
    if (found == 0)
        ScanSettings();
    // The directory is the one that was installed to, not the script's default.
    CopyBounded(g_state.installDir, sizeof g_state.installDir, directory, lstrlenA(directory));
    if (found == 0)
        found = FindSection(g_state.instance, g_state.appName, NULL, g_state.fileSection, 1, g_state.scriptText,
                            g_state.scanOffset);
    return found;
}

static void RemoveAll()
{
    ClearReport();
    RemoveScriptFiles();
    RemoveGroup();
    RemoveKeys();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    g_state.instance = instance;
    LoadTexts(instance);
    LoadStringA(instance, IDS_PG_APP_NAME, g_state.appName, sizeof g_state.appName);

    char scriptName[32];
    LoadStringA(instance, IDS_PG_SCRIPT_NAME, scriptName, sizeof scriptName);
    char scriptPath[PATH_SIZE];
    if (TakeDirectory(commandLine) != 0 || JoinInside(scriptPath, g_state.installDir, scriptName) != 0) {
        ShowMessage(instance, g_state.appName, NULL, IDS_PG_USAGE, MB_ICONERROR);
        return 0;
    }
    DWORD attributes = GetFileAttributesA(scriptPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ShowMessageWithArg(instance, g_state.appName, NULL, IDS_PG_NO_SCRIPT, scriptPath, MB_ICONINFORMATION);
        return 0;
    }
    if (ReadSettings(scriptPath) == 0) {
        char format[128];
        char caption[256];
        LoadStringA(instance, IDS_PG_TITLE, format, sizeof format);
        wsprintfA(caption, format, g_state.applicationName);
        g_planning = 1;
        RemoveAll();
        g_planning = 0;
        if (Ask(caption) == IDYES) {
            RemoveAll();
            Report(caption);
        }
    }
    if (g_state.scriptMemory != NULL) {
        GlobalUnlock(g_state.scriptMemory);
        GlobalFree(g_state.scriptMemory);
    }
    return 0;
}
