// The files, shortcuts and folders of an installation, removed one by one:
// each by its own name, never by a pattern, a folder only when empty.
#include "purgex.h"
#include "purgex_res.h"
#include "installer/entries.h"
#include "installer/names.h"
#include "installer/state.h"
#include "script/script.h"
#include "script/text.h"

#define MAX_FOLDERS 64

int g_planning;

// The folders the installation may have made for its files, tried once the
// files are gone.
static char g_folders[MAX_FOLDERS][PATH_SIZE];
static int g_folderCount;

static void NoteFailure(const char* path, DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        Note(Missing, path, 0);
    else if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
             error == ERROR_ACCESS_DENIED)
        Note(Left, path, IDS_PG_WHY_IN_USE);
    else
        Note(Left, path, IDS_PG_WHY_FAILED);
}

static int IsOwnFile(const char* path)
{
    char module[PATH_SIZE];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    return n > 0 && n < sizeof module && lstrcmpiA(module, path) == 0;
}

// Non-zero when path is there to be removed now; otherwise its outcome is
// noted (planned, or missing).
static int IsThere(const char* path, DWORD& attributes)
{
    if (g_planning) {
        Note(Planned, path, 0);
        return 0;
    }
    attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        NoteFailure(path, GetLastError());
        return 0;
    }
    return 1;
}

void RemoveFile(const char* path)
{
    DWORD attributes;
    if (!IsThere(path, attributes))
        return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        Note(Left, path, IDS_PG_WHY_FOLDER);
        return;
    }
    if (IsOwnFile(path)) {
        UINT why = RemoveAtRestart(path);
        Note(why == 0 ? RemovedLater : Left, path, why);
        return;
    }
    // Made read-only after the installation, by someone who meant to keep it.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        Note(Left, path, IDS_PG_WHY_READ_ONLY);
        return;
    }
    // A file that another program holds open cannot be had for our sole use.
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        NoteFailure(path, GetLastError());
        return;
    }
    CloseHandle(file);
    if (DeleteFileA(path))
        Note(Removed, path, 0);
    else
        NoteFailure(path, GetLastError());
}

void RemoveFolder(const char* path)
{
    DWORD attributes;
    if (IsSystemFolder(path) || !IsThere(path, attributes))
        return;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Note(Left, path, IDS_PG_WHY_FAILED);
        return;
    }
    if (RemoveDirectoryA(path)) {
        Note(Removed, path, 0);
        return;
    }
    // Windows 95 says "access denied" for a folder that still holds files;
    // a folder that a program works in is in use.
    DWORD error = GetLastError();
    UINT why = IDS_PG_WHY_FAILED;
    if (error == ERROR_DIR_NOT_EMPTY || error == ERROR_ACCESS_DENIED)
        why = IDS_PG_WHY_NOT_EMPTY;
    else if (error == ERROR_SHARING_VIOLATION)
        why = IDS_PG_WHY_IN_USE;
    Note(Left, path, why);
}

static void AddFolder(const char* path)
{
    for (int i = 0; i < g_folderCount; i++)
        if (lstrcmpiA(g_folders[i], path) == 0)
            return;
    if (g_folderCount < MAX_FOLDERS)
        CopyBounded(g_folders[g_folderCount++], PATH_SIZE, path, lstrlenA(path));
}

// The folders between base and the file at path, which lies below it.
static void AddFoldersOf(const char* path, int baseLength)
{
    char folder[PATH_SIZE];
    for (int i = baseLength + 1; path[i] != 0; i++)
        if (path[i] == '\\' || path[i] == '/') {
            CopyBounded(folder, sizeof folder, path, i);
            AddFolder(folder);
        }
}

void RemoveScriptFiles()
{
    char windows[PATH_SIZE];
    WindowsFolder(windows, sizeof windows);
    g_folderCount = 0;
    if (FindSection(g_state.instance, g_state.appName, NULL, g_state.fileSection, 0, g_state.scriptText,
                    g_state.scanOffset) != 0)
        return;
    for (;;) {
        int length = NextEntry(g_state.scriptText + g_state.scanOffset, g_state.keyLength, g_state.valuePtr,
                               g_state.valueLength);
        if (length == 0)
            break;
        if (g_state.valueLength > 0) {
            int inWindows = TakeEntryValue();
            SplitEntryValue();
            const char* base = inWindows ? windows : g_state.installDir;
            if (JoinInside(g_state.targetPath, base, g_state.entryValue) != 0) {
                Note(Left, g_state.entryValue, IDS_PG_WHY_OUTSIDE);
            } else {
                RemoveFile(g_state.targetPath);
                // Folders below the Windows directory must exist before an
                // installation: it never makes one there.
                if (!inWindows)
                    AddFoldersOf(g_state.targetPath, lstrlenA(base));
            }
        }
        g_state.scanOffset += length;
    }
    AddFolder(g_state.installDir);
    // The deepest first: a folder is empty only once those below it are gone.
    for (int pass = PATH_SIZE; pass >= 0; pass--)
        for (int i = 0; i < g_folderCount; i++)
            if (lstrlenA(g_folders[i]) == pass)
                RemoveFolder(g_folders[i]);
}

// The group folder with the script's shortcuts, and the first entry's twin
// in the Programs folder, found as the installer made them.
void RemoveGroup()
{
    if (FindSection(g_state.instance, g_state.appName, NULL, g_state.groupSection, 0, g_state.scriptText,
                    g_state.scanOffset) != 0)
        return;
    if (ReadProgramsFolder() != 0)
        return;
    char group[PATH_SIZE];
    // The installer's own join refuses a group folder it would cut: such a
    // one it never made.
    if (JoinPath(group, sizeof g_state.groupFolder, g_state.programsFolder, g_state.applicationName) != 0 ||
        JoinInside(group, g_state.programsFolder, g_state.applicationName) != 0) {
        Note(Left, g_state.applicationName, IDS_PG_WHY_OUTSIDE);
        return;
    }
    char path[PATH_SIZE];
    int first = 1;
    for (;;) {
        const char* line = g_state.scriptText + g_state.scanOffset;
        int length = NextEntry(line, g_state.keyLength, g_state.valuePtr, g_state.valueLength);
        if (length == 0 || (g_state.keyLength == 0 && g_state.valueLength == 0))
            break;
        CopyBounded(g_state.entryKey, sizeof g_state.entryKey, line, g_state.keyLength);
        if (JoinInside(path, group, g_state.entryKey) == 0)
            RemoveFile(path);
        else
            Note(Left, g_state.entryKey, IDS_PG_WHY_OUTSIDE);
        if (first) {
            first = 0;
            if (JoinInside(path, g_state.programsFolder, g_state.entryKey) == 0)
                RemoveFile(path);
        }
        g_state.scanOffset += length;
    }
    RemoveFolder(group);
}
