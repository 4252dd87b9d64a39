// Purgex's own file cannot go while it runs. Windows NT deletes it at the
// next restart when asked through MoveFileExA; Windows 95 has no such call
// and reads instead the [rename] section of WININIT.INI in the Windows
// directory before it starts, where "NUL=path" deletes a file. That file is
// read in real mode: short (8.3) names only, and no profile call may write
// it, since several lines share the key NUL.
#include "purgex.h"
#include "purgex_res.h"
#include "installer/names.h"
#include "script/text.h"

#define ININIT_SIZE 16384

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

static UINT AddRenameLine(const char* path)
{
    if (!IsShortPath(path))
        return IDS_PG_WHY_LONG_NAME;
    char windows[PATH_SIZE];
    char iniPath[PATH_SIZE];
    if (WindowsFolder(windows, sizeof windows) == 0 || JoinInside(iniPath, windows, "WININIT.INI") != 0)
        return IDS_PG_WHY_FAILED;

    static char old[ININIT_SIZE];
    int oldSize = 0;
    HANDLE file = CreateFileA(iniPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD size = GetFileSize(file, NULL);
        DWORD read = 0;
        int whole = size < sizeof old && ReadFile(file, old, size, &read, NULL) && read == size;
        CloseHandle(file);
        if (!whole)
            return IDS_PG_WHY_FAILED;
        oldSize = (int)size;
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        return IDS_PG_WHY_FAILED;
    }

    char line[PATH_SIZE + 8];
    int lineLength = CopyBounded(line, sizeof line, "NUL=", 4);
    for (const char* p = path; *p != 0; p++) {
        char c = *p >= 'a' && *p <= 'z' ? (char)(*p - 'a' + 'A') : *p;
        lineLength = AppendBounded(line, sizeof line, lineLength, &c, 1);
    }
    lineLength = AppendBounded(line, sizeof line, lineLength, "\r\n", 2);

    // The new text: the old one with our line first in its [rename]
    // section, or with such a section added at its end.
    static char text[ININIT_SIZE + sizeof line + 16];
    int at = FindRenameSection(old, oldSize);
    int size = 0;
    if (at < 0) {
        size = AppendBounded(text, sizeof text, 0, old, oldSize);
        if (oldSize > 0 && old[oldSize - 1] != '\n')
            size = AppendBounded(text, sizeof text, size, "\r\n", 2);
        size = AppendBounded(text, sizeof text, size, "[rename]\r\n", 10);
        size = AppendBounded(text, sizeof text, size, line, lineLength);
    } else {
        size = AppendBounded(text, sizeof text, 0, old, at);
        if (at > 0 && old[at - 1] != '\n')
            size = AppendBounded(text, sizeof text, size, "\r\n", 2);
        size = AppendBounded(text, sizeof text, size, line, lineLength);
        size = AppendBounded(text, sizeof text, size, old + at, oldSize - at);
    }

    file = CreateFileA(iniPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return IDS_PG_WHY_FAILED;
    DWORD written = 0;
    int whole = WriteFile(file, text, (DWORD)size, &written, NULL) && written == (DWORD)size;
    if (!CloseHandle(file) || !whole)
        return IDS_PG_WHY_FAILED;
    return 0;
}

UINT RemoveAtRestart(const char* path)
{
    if (IsWindows95())
        return AddRenameLine(path);
    return MoveFileExA(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT) ? 0 : IDS_PG_WHY_FAILED;
}
