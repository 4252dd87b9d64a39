// The paths Purgex removes: only below the folder the script names them
// under, whole or not at all.
#include "purgex.h"

static int IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A part that Windows would take for "." or ".." (trailing dots and blanks
// are dropped from names), or one that names no file of its own.
static int IsBadPart(const char* part, int length)
{
    int plain = 0;
    for (int i = 0; i < length; i++) {
        char c = part[i];
        if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            return 1;
        if (c != '.' && c != ' ')
            plain = 1;
    }
    return length == 0 || !plain;
}

int JoinInside(char* buffer, const char* folder, const char* relative)
{
    buffer[0] = 0;
    int start = 0;
    for (int i = 0;; i++) {
        if (relative[i] == 0 || IsSeparator(relative[i])) {
            if (IsBadPart(relative + start, i - start))
                return -1;
            if (relative[i] == 0)
                break;
            start = i + 1;
        }
    }
    int folderLength = lstrlenA(folder);
    int relativeLength = lstrlenA(relative);
    int slash = folderLength > 0 && folder[folderLength - 1] == '\\' ? 0 : 1;
    if (folderLength == 0 || folderLength + slash + relativeLength >= PATH_SIZE)
        return -1;
    int length = CopyBounded(buffer, PATH_SIZE, folder, folderLength);
    if (slash)
        length = AppendBounded(buffer, PATH_SIZE, length, "\\", 1);
    AppendBounded(buffer, PATH_SIZE, length, relative, relativeLength);
    return 0;
}

int SameHead(const char* text, const char* other, int length)
{
    if (lstrlenA(text) < length || lstrlenA(other) < length)
        return 0;
    char head[PATH_SIZE];
    CopyBounded(head, sizeof head, text, length);
    char otherHead[PATH_SIZE];
    CopyBounded(otherHead, sizeof otherHead, other, length);
    return lstrcmpiA(head, otherHead) == 0;
}

// Non-zero when path is `inner` or a folder above it, without regard to case.
static int Holds(const char* path, const char* inner)
{
    int length = lstrlenA(path);
    while (length > 0 && path[length - 1] == '\\')
        length--;
    return length > 0 && SameHead(inner, path, length) && (inner[length] == 0 || inner[length] == '\\');
}

int IsSystemFolder(const char* path)
{
    if (lstrlenA(path) <= 3)
        return 1;
    char folder[PATH_SIZE];
    if (WindowsFolder(folder, sizeof folder) == 0 || Holds(path, folder))
        return 1;
    if (RegReadValue(HKEY_LOCAL_MACHINE, kCurrentVersionKey, "ProgramFilesDir", folder, sizeof folder) == 0 &&
        Holds(path, folder))
        return 1;
    if (RegReadValue(HKEY_CURRENT_USER, kShellFoldersKey, "Programs", folder, sizeof folder) == 0 &&
        Holds(path, folder))
        return 1;
    return 0;
}

// The path with "\" for "/" and no trailing separator (but a root's).
static int PlainFolder(char* plain, const char* path)
{
    int length = CopyBounded(plain, PATH_SIZE, path, lstrlenA(path));
    for (int i = 0; i < length; i++)
        if (plain[i] == '/')
            plain[i] = '\\';
    while (length > 3 && plain[length - 1] == '\\')
        plain[--length] = 0;
    return length;
}

int SameFolder(const char* path, const char* other)
{
    if (lstrlenA(path) >= PATH_SIZE || lstrlenA(other) >= PATH_SIZE)
        return 0;
    char first[PATH_SIZE];
    char second[PATH_SIZE];
    PlainFolder(first, path);
    PlainFolder(second, other);
    return lstrcmpiA(first, second) == 0;
}
