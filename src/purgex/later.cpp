// Purgex's own file cannot go while it runs. Windows NT deletes a file at
// the next restart when asked through MoveFileExA; Windows 95 has no such call
// and reads instead the [rename] section of WININIT.INI in the Windows
// directory before it starts, where "NUL=path" deletes a file. That file is
// read in real mode: short (8.3) names only, and no profile call may write
// it, since several lines share the key NUL.
#include "purgex.h"
#include "purgex_res.h"

int IsWindows95()
{
    return (GetVersion() & 0x80000000u) != 0;
}

// Non-zero when every part of the path is a short name (at most 8
// characters, a dot and 3 more) and no blank is in it.
static int IsShortPath(const char* path)
{
    int name = 0, extension = -1;
    for (const char* p = path + 3; ; p++) {
        if (*p == '\\' || *p == 0) {
            if (name == 0 || name > 8 || extension == 0 || extension > 3)
                return 0;
            if (*p == 0)
                return path[1] == ':' && path[2] == '\\';
            name = 0;
            extension = -1;
        } else if (*p == ' ') {
            return 0;
        } else if (*p == '.') {
            if (extension >= 0)
                return 0;
            extension = 0;
        } else if (extension >= 0) {
            extension++;
        } else {
            name++;
        }
    }
}

// Where the [rename] section's lines begin, or -1.
static int FindRenameSection(const char* text, int size)
{
    static const char kHeader[] = "[rename]";
    for (int start = 0; start < size;) {
        int end = start;
        while (end < size && text[end] != '\n')
            end++;
        int content = end;
        while (content > start && (text[content - 1] == '\r' || text[content - 1] == ' ' || text[content - 1] == '\t'))
            content--;
        char head[sizeof kHeader];
        CopyBounded(head, sizeof head, text + start, content - start);
        if (content - start == (int)sizeof kHeader - 1 && lstrcmpiA(head, kHeader) == 0)
            return end < size ? end + 1 : end;
        start = end + 1;
    }
    return -1;
}

// The new WININIT.INI: the old one whole, our line first in its [rename]
// section (or in such a section added at its end). It is written beside
// the old one and put in its place by a rename, so that a full disk or a
// cut leaves the old one as it was.
static UINT AddRenameLine(const char* path)
{
    if (!IsShortPath(path))
        return IDS_PG_WHY_LONG_NAME;
    char windows[PATH_SIZE];
    char iniPath[PATH_SIZE];
    char newPath[PATH_SIZE];
    if (WindowsFolder(windows, sizeof windows) == 0 || JoinInside(iniPath, windows, "WININIT.INI") != 0 ||
        JoinInside(newPath, windows, "WININIT.$$$") != 0)
        return IDS_PG_WHY_FAILED;

    char line[PATH_SIZE + 8];
    int lineLength = CopyBounded(line, sizeof line, "NUL=", 4);
    for (const char* p = path; *p != 0; p++) {
        char c = *p >= 'a' && *p <= 'z' ? (char)(*p - 'a' + 'A') : *p;
        lineLength = AppendBounded(line, sizeof line, lineLength, &c, 1);
    }
    lineLength = AppendBounded(line, sizeof line, lineLength, "\r\n", 2);

    HGLOBAL oldMemory = NULL;
    char* old = NULL;
    DWORD oldSize = 0;
    int existed = 0;
    HANDLE file = CreateFileA(iniPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        existed = 1;
        DWORD high = 0;
        oldSize = GetFileSize(file, &high);
        DWORD read = 0;
        int whole = oldSize != INVALID_FILE_SIZE && high == 0 && oldSize < 0x1000000;
        if (whole) {
            oldMemory = GlobalAlloc(GMEM_FIXED, oldSize + 1);
            old = (char*)oldMemory;
            whole = old != NULL && ReadFile(file, old, oldSize, &read, NULL) && read == oldSize;
        }
        CloseHandle(file);
        if (!whole) {
            if (oldMemory != NULL)
                GlobalFree(oldMemory);
            return IDS_PG_WHY_FAILED;
        }
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return IDS_PG_WHY_FAILED;
    }

    int at = old != NULL ? FindRenameSection(old, (int)oldSize) : -1;
    // What goes before our line, and what after it.
    int headSize = at < 0 ? (int)oldSize : at;
    const char* tail = at < 0 ? "" : old + at;
    int tailSize = at < 0 ? 0 : (int)oldSize - at;
    file = CreateFileA(newPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    int whole = file != INVALID_HANDLE_VALUE;
    DWORD written = 0;
    if (whole && headSize > 0)
        whole = WriteFile(file, old, (DWORD)headSize, &written, NULL) && written == (DWORD)headSize;
    if (whole && headSize > 0 && old[headSize - 1] != '\n')
        whole = WriteFile(file, "\r\n", 2, &written, NULL) && written == 2;
    if (whole && at < 0)
        whole = WriteFile(file, "[rename]\r\n", 10, &written, NULL) && written == 10;
    if (whole)
        whole = WriteFile(file, line, (DWORD)lineLength, &written, NULL) && written == (DWORD)lineLength;
    if (whole && tailSize > 0)
        whole = WriteFile(file, tail, (DWORD)tailSize, &written, NULL) && written == (DWORD)tailSize;
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file))
        whole = 0;
    if (oldMemory != NULL)
        GlobalFree(oldMemory);
    if (!whole) {
        DeleteFileA(newPath);
        return IDS_PG_WHY_FAILED;
    }
    // Windows 95 has no rename over a file: the old one goes first, and the
    // new one, whole already, takes its name.
    if ((existed && !DeleteFileA(iniPath)) || !MoveFileA(newPath, iniPath))
        return IDS_PG_WHY_FAILED;
    return 0;
}

static UINT DeleteAtRestart(const char* path)
{
    if (IsWindows95())
        return AddRenameLine(path);
    return MoveFileExA(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT) ? 0 : IDS_PG_WHY_FAILED;
}

// A running program's file cannot be deleted, but it can be renamed in its
// folder (the same drive): the installed name is free at once, and only
// the moved copy waits for the next start. Where the rename is refused the
// installed name itself has to wait.
UINT RemoveOwnFile(const char* path)
{
    char folder[PATH_SIZE];
    int length = CopyBounded(folder, sizeof folder, path, lstrlenA(path));
    while (length > 0 && folder[length - 1] != '\\')
        length--;
    folder[length > 0 ? length - 1 : 0] = 0;
    for (int n = 0; n < 100; n++) {
        char name[16];
        if (n == 0)
            lstrcpyA(name, "PURGEX.TMP");
        else
            wsprintfA(name, "PURGEX%d.TMP", n);
        char moved[PATH_SIZE];
        if (JoinInside(moved, folder, name) != 0)
            break;
        if (MoveFileA(path, moved)) {
            Note(Removed, path, 0);
            UINT why = DeleteAtRestart(moved);
            Note(why == 0 ? RemovedLater : Left, moved, why);
            return 0;
        }
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
    }
    UINT why = DeleteAtRestart(path);
    if (why == 0)
        Note(RemovedLater, path, 0);
    return why;
}
