// Bounded text operations. None of them writes outside the size it is given.
#include "script/text.h"

int CompareBounded(const char* first, const char* second, int count)
{
    // Does not stop at a zero byte: a terminator opposite a letter differs,
    // so comparing a key name against the script text never runs past it.
    for (int i = 0; i < count; i++) {
        signed char a = (signed char)first[i];
        signed char b = (signed char)second[i];
        if (a < b)
            return -1;
        if (a > b)
            return 1;
    }
    return 0;
}

int CopyBounded(char* destination, int size, const char* source, int count)
{
    if (size < 1)
        return 0;
    int n = count < size - 1 ? count : size - 1;
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; i++)
        destination[i] = source[i];
    destination[n] = 0;
    return n;
}

int AppendBounded(char* buffer, int size, int offset, const char* source, int count)
{
    int room = size - offset - 1;
    if (room < 0)
        return offset;
    int n = count < room ? count : room;
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; i++)
        buffer[offset + i] = source[i];
    buffer[offset + n] = 0;
    return offset + n;
}

void TakeField(const char*& cursor, char* destination, int size, char delimiter)
{
    int i = 0;
    while (*cursor != 0 && *cursor != delimiter) {
        if (i < size - 1)
            destination[i++] = *cursor;
        cursor++;
    }
    if (*cursor == delimiter)
        cursor++;
    destination[i] = 0;
}

void SplitPath(const char* path, int& driveEnd, int& dirEnd, int& extPos)
{
    driveEnd = (path[0] != 0 && path[1] == ':') ? 2 : 0;
    dirEnd = driveEnd;
    for (int i = driveEnd; path[i] != 0; i++)
        if (path[i] == '\\')
            dirEnd = i + 1;
    extPos = 0;
    for (int i = dirEnd; path[i] != 0; i++)
        if (path[i] == '.')
            extPos = i;
}

int GetFileSizeBySeek(HANDLE file)
{
    HFILE handle = (HFILE)(UINT_PTR)file;
    LONG remembered = _llseek(handle, 0, 1);
    LONG size = _llseek(handle, 0, 2);
    _llseek(handle, remembered, 0);
    return size;
}

// folder, a backslash and name; -1 when that would be cut.
int JoinPath(char* buffer, int size, const char* folder, const char* name)
{
    int folderLength = lstrlenA(folder);
    int nameLength = lstrlenA(name);
    int length = CopyBounded(buffer, size, folder, folderLength);
    length = AppendBounded(buffer, size, length, "\\", 1);
    return AppendBounded(buffer, size, length, name, nameLength) == folderLength + 1 + nameLength ? 0 : -1;
}
