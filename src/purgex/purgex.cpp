// Purgex, the sample medium's uninstaller. The installation's uninstall
// entry starts it as "Purgex.exe /DIRECTORY" (no quotes: the directory may
// hold blanks); "Purgex.exe /Q /DIRECTORY" removes without a box. It reads
// the record the installation kept in DIRECTORY, asks once, and takes back
// what the record names and the installation left unchanged; the final
// box tells what went and what stayed. Its exit code tells it too: 0 all
// removed, 1 removed with something kept or left, 2 nothing removed.
#include "purgex.h"
#include "purgex_res.h"

HINSTANCE g_instance;
Record g_record;
int g_planning;

static char g_boxText[BOX_TEXT_SIZE];
static char g_appName[PATH_SIZE];
static char g_directory[PATH_SIZE];
static int g_quiet;

enum { ALL_REMOVED = 0, PARTLY_REMOVED = 1, NOTHING_REMOVED = 2 };

// "/Q " first, then DIRECTORY from "/DIRECTORY"; -1 unless it is a whole
// path on a drive, of plain names.
static int TakeCommandLine(const char* commandLine)
{
    while (*commandLine == ' ' || *commandLine == '\t')
        commandLine++;
    if (commandLine[0] == '/' && (commandLine[1] == 'Q' || commandLine[1] == 'q') &&
        (commandLine[2] == ' ' || commandLine[2] == '\t')) {
        g_quiet = 1;
        commandLine += 3;
        while (*commandLine == ' ' || *commandLine == '\t')
            commandLine++;
    }
    if (*commandLine != '/')
        return -1;
    commandLine++;
    int length = lstrlenA(commandLine);
    while (length > 0 && (commandLine[length - 1] == ' ' || commandLine[length - 1] == '\t'))
        length--;
    if (length >= (int)sizeof g_directory || length < 3)
        return -1;
    CopyBounded(g_directory, sizeof g_directory, commandLine, length);
    const char* dir = g_directory;
    char letter = (char)(dir[0] & ~0x20);
    if (letter < 'A' || letter > 'Z' || dir[1] != ':' || (dir[2] != '\\' && dir[2] != '/'))
        return -1;
    // Its parts must be plain names, as those of a path below a root.
    char parts[PATH_SIZE];
    int partsLength = CopyBounded(parts, sizeof parts, dir + 3, length - 3);
    while (partsLength > 0 && (parts[partsLength - 1] == '\\' || parts[partsLength - 1] == '/'))
        parts[--partsLength] = 0;
    char joined[PATH_SIZE];
    return partsLength == 0 || JoinInside(joined, "C:\\", parts) == 0 ? 0 : -1;
}

static int Box(UINT style)
{
    if (g_quiet)
        return IDYES;
    char format[128];
    char caption[PATH_SIZE + 64];
    LoadStringA(g_instance, IDS_PG_TITLE, format, sizeof format);
    wsprintfA(caption, format, g_appName[0] != 0 ? g_appName : "Purgex");
    return MessageBoxA(NULL, g_boxText, g_appName[0] != 0 ? caption : "Purgex", style);
}

// A box of one text with up to two names in it; nothing was removed.
static int Refuse(UINT id, const char* first, const char* second)
{
    char format[512];
    LoadStringA(g_instance, id, format, sizeof format);
    wsprintfA(g_boxText, format, first, second);
    Box(MB_OK | MB_ICONERROR);
    return NOTHING_REMOVED;
}

// The record, and that it, the command line and the uninstall entry name
// one directory; 0, or why not (nothing is removed then).
static int CheckRecord(const char* recordPath)
{
    int read = ReadRecord(recordPath, g_record);
    if (read == RECORD_MISSING)
        return Refuse(IDS_PG_NO_RECORD, g_directory, recordPath);
    if (read != RECORD_READ)
        return Refuse(IDS_PG_BAD_RECORD, recordPath, g_directory);
    const char* key;
    const char* command;
    if (!RecordedUninstallEntry(key, command))
        return Refuse(IDS_PG_BAD_RECORD, recordPath, g_directory);
    const char* name = key;
    for (const char* p = key; *p != 0; p++)
        if (*p == '\\')
            name = p + 1;
    CopyBounded(g_appName, sizeof g_appName, name, lstrlenA(name));
    // The entry that started us still holds what the installation wrote,
    // and it, the record and the command line name one directory.
    char current[PATH_SIZE * 2];
    if (RegReadValue(HKEY_LOCAL_MACHINE, key, "UninstallString", current, sizeof current) != 0)
        current[0] = 0;
    const char* named = "";
    for (const char* p = current; *p != 0; p++)
        if (p[0] == ' ' && p[1] == '/')
            named = p + 2;
    if (lstrcmpiA(current, command) != 0 || !SameFolder(named, g_directory) ||
        !SameFolder(g_record.directory, g_directory))
        return Refuse(IDS_PG_OTHER_DIRECTORY, g_directory, named[0] != 0 ? named : g_record.directory);
    return 0;
}

static void RemoveAll(const char* recordPath)
{
    ClearReport();
    RemoveFiles();
    RestoreValues();
    RemoveKeys();
    // The record goes with what it names: nothing is left to start us again.
    if (g_planning || DeleteFileA(recordPath))
        Note(Removed, recordPath, 0);
    else
        Note(Left, recordPath, IDS_PG_WHY_IN_USE);
    RemoveFolders();
}

static int Ask()
{
    char format[128];
    LoadStringA(g_instance, IDS_PG_ASK, format, sizeof format);
    int length = wsprintfA(g_boxText, format, g_appName, g_directory);
    length = AppendLists(g_boxText, sizeof g_boxText, length, Planned, PlannedKeep);
    AppendLists(g_boxText, sizeof g_boxText, length, Missing, Missing);
    return Box(MB_YESNO | MB_ICONQUESTION);
}

static int Report()
{
    int done = NotedCount(Removed) + NotedCount(RemovedLater) + NotedCount(Restored);
    int stayed = NotedCount(Left) + NotedCount(Kept);
    int outcome = done == 0 ? NOTHING_REMOVED : stayed > 0 ? PARTLY_REMOVED : ALL_REMOVED;
    UINT id = outcome == ALL_REMOVED ? IDS_PG_DONE : outcome == PARTLY_REMOVED ? IDS_PG_DONE_PARTLY : IDS_PG_DONE_NOTHING;
    char format[128];
    LoadStringA(g_instance, id, format, sizeof format);
    int length = wsprintfA(g_boxText, format, g_appName);
    if (NotedCount(RemovedLater) > 0) {
        char restart[160];
        int n = LoadStringA(g_instance, IDS_PG_RESTART, restart, sizeof restart);
        length = AppendBounded(g_boxText, sizeof g_boxText, length, restart, n);
    }
    AppendLists(g_boxText, sizeof g_boxText, length, Removed, Kept);
    Box(MB_OK | (outcome == ALL_REMOVED ? MB_ICONINFORMATION : MB_ICONWARNING));
    return outcome;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    g_instance = instance;
    char recordPath[PATH_SIZE];
    if (TakeCommandLine(commandLine) != 0 || JoinInside(recordPath, g_directory, kRecordName) != 0) {
        LoadStringA(instance, IDS_PG_USAGE, g_boxText, sizeof g_boxText);
        Box(MB_OK | MB_ICONERROR);
        return NOTHING_REMOVED;
    }
    int outcome = CheckRecord(recordPath);
    if (outcome == 0) {
        g_planning = 1;
        RemoveAll(recordPath);
        g_planning = 0;
        outcome = NOTHING_REMOVED;
        if (Ask() == IDYES) {
            RemoveAll(recordPath);
            outcome = Report();
        }
    }
    FreeRecordIndex();
    FreeRecord(g_record);
    return outcome;
}
