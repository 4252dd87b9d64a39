// The files, shortcuts and folders the record names, removed one by one:
// each by its own name and only while it is as the installation left it,
// a folder only when empty. What else lies in the installation's folders
// is named, never removed.
#include "purgex.h"
#include "purgex_res.h"

// Folders that will not be empty: they hold what stays.
#define OCCUPIED_COUNT 64
static char g_occupied[OCCUPIED_COUNT][PATH_SIZE];
static int g_occupiedCount;
static int g_occupiedOverflow;

static void Occupy(const char* path)
{
    char folder[PATH_SIZE];
    int length = CopyBounded(folder, sizeof folder, path, lstrlenA(path));
    while (length > 0 && folder[length - 1] != '\\')
        length--;
    if (length > 0)
        folder[--length] = 0;
    if (g_occupiedCount < OCCUPIED_COUNT)
        CopyBounded(g_occupied[g_occupiedCount++], PATH_SIZE, folder, length);
    else
        g_occupiedOverflow = 1;
}

// Non-zero when what stays lies in folder or below it.
static int IsOccupied(const char* folder)
{
    if (g_occupiedOverflow)
        return 1;
    int length = lstrlenA(folder);
    for (int i = 0; i < g_occupiedCount; i++)
        if (SameHead(g_occupied[i], folder, length) && (g_occupied[i][length] == 0 || g_occupied[i][length] == '\\'))
            return 1;
    return 0;
}

static void NoteFailure(const char* path, DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        Note(Missing, path, 0);
        return;
    }
    Occupy(path);
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED)
        Note(Left, path, IDS_PG_WHY_IN_USE);
    else
        Note(Left, path, IDS_PG_WHY_FAILED);
}

static void Keep(const char* path, UINT why)
{
    Occupy(path);
    Note(Kept, path, why);
}

static int IsOwnFile(const char* path)
{
    char module[PATH_SIZE];
    DWORD n = GetModuleFileNameA(NULL, module, sizeof module);
    return n > 0 && n < sizeof module && lstrcmpiA(module, path) == 0;
}

static int SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// A file of the record: gone only while it has the size and last-write
// time it was installed with, and no other program's entry names it.
static void RemoveRecordedFile(const RecordEntry& entry, const char* ownKey)
{
    const char* path = entry.path;
    if (entry.old) {
        Keep(path, IDS_PG_WHY_WAS_THERE);
        return;
    }
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        NoteFailure(path, GetLastError());
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        Keep(path, IDS_PG_WHY_FOLDER);
        return;
    }
    // Opened to read its size and time beside any other program.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        NoteFailure(path, GetLastError());
        return;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    FILETIME written;
    int timeRead = GetFileTime(file, NULL, NULL, &written);
    CloseHandle(file);
    if (!timeRead || size == INVALID_FILE_SIZE) {
        Keep(path, IDS_PG_WHY_FAILED);
        return;
    }
    if (high != 0 || size != entry.size || !SameTime(written, entry.time)) {
        Keep(path, IDS_PG_WHY_CHANGED);
        return;
    }
    if (NamedByOtherEntry(path, ownKey)) {
        Keep(path, IDS_PG_WHY_SHARED);
        return;
    }
    // Made read-only after the installation, by someone who meant to keep it.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        Keep(path, IDS_PG_WHY_READ_ONLY);
        return;
    }
    int own = IsOwnFile(path);
    // A file that another program holds open cannot be had for our sole use.
    if (!own) {
        file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) {
            NoteFailure(path, GetLastError());
            return;
        }
        CloseHandle(file);
    }
    if (g_planning) {
        Note(Removed, path, 0);
        return;
    }
    if (own) {
        UINT why = RemoveOwnFile(path);
        if (why != 0) {
            Occupy(path);
            Note(Left, path, why);
        }
        return;
    }
    if (DeleteFileA(path))
        Note(Removed, path, 0);
    else
        NoteFailure(path, GetLastError());
}

void RemoveFiles()
{
    g_occupiedCount = 0;
    g_occupiedOverflow = 0;
    const char* key = NULL;
    const char* command = NULL;
    RecordedUninstallEntry(key, command);
    for (int i = 0; i < g_record.count; i++) {
        const RecordEntry& entry = g_record.entries[i];
        if ((entry.kind == RecordFileLine || entry.kind == RecordLinkLine) && IsLastLine(i))
            RemoveRecordedFile(entry, key);
    }
}

// Each file and folder in folder that the record does not name, by its own
// name; below a folder the record does not name either, its files.
static void NameOthers(const char* folder, const char* recordPath, int depth)
{
    // The pattern is no name: JoinInside would refuse its wildcards.
    char pattern[PATH_SIZE];
    int length = lstrlenA(folder);
    if (length + 4 >= PATH_SIZE)
        return;
    length = CopyBounded(pattern, sizeof pattern, folder, length);
    AppendBounded(pattern, sizeof pattern, length, "\\*.*", 4);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    int named = 0;
    do {
        const char* name = found.cFileName;
        if (lstrcmpA(name, ".") == 0 || lstrcmpA(name, "..") == 0)
            continue;
        named++;
        char path[PATH_SIZE];
        if (JoinInside(path, folder, name) != 0) {
            Keep(folder, IDS_PG_WHY_NOT_EMPTY);
            continue;
        }
        if (IsRecorded(path) || lstrcmpiA(path, recordPath) == 0)
            continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && depth < 32)
            NameOthers(path, recordPath, depth + 1);
        else
            Keep(path, IDS_PG_WHY_NOT_INSTALLED);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    // A folder of the user's own that holds nothing.
    if (named == 0 && depth > 0)
        Keep(folder, IDS_PG_WHY_NOT_INSTALLED);
}

static void RemoveFolder(const char* path)
{
    if (IsSystemFolder(path)) {
        Note(Kept, path, IDS_PG_WHY_SYSTEM_FOLDER);
        return;
    }
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        Note(Missing, path, 0);
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Note(Kept, path, IDS_PG_WHY_NOT_FOLDER);
        return;
    }
    if (g_planning) {
        if (IsOccupied(path))
            Note(Kept, path, IDS_PG_WHY_NOT_EMPTY);
        else
            Note(Removed, path, 0);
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

static int IsRemovableFolder(const RecordEntry& entry)
{
    return entry.kind == RecordFolderLine || (entry.kind == RecordGroupLine && !entry.old);
}

void RemoveFolders()
{
    char recordPath[PATH_SIZE];
    if (JoinInside(recordPath, g_record.directory, kRecordName) != 0)
        recordPath[0] = 0;
    // What the user made in the folders the installation made (the
    // installation directory among them, when it made it, and the group
    // folder): a folder that was there before holds what was there before.
    for (int i = 0; i < g_record.count; i++)
        if (IsRemovableFolder(g_record.entries[i]) && IsLastLine(i))
            NameOthers(g_record.entries[i].path, recordPath, 0);
    // The deepest first: a folder is empty only once those below it are gone.
    for (int length = PATH_SIZE; length > 0; length--)
        for (int i = 0; i < g_record.count; i++) {
            const RecordEntry& entry = g_record.entries[i];
            if (IsRemovableFolder(entry) && lstrlenA(entry.path) == length && IsLastLine(i))
                RemoveFolder(entry.path);
        }
}
