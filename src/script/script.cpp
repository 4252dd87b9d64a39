// The installation script: loaded whole into one block, scanned in place.
#include "script/script.h"
#include "script/text.h"
#include "platform/diskfile.h"
#include "ui/message.h"
#include "resource.h"

int LoadScript(HINSTANCE instance, const char* caption, HWND owner, const char* path, HGLOBAL& memory,
               const char*& text)
{
    HANDLE file = OpenDiskFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
        ShowMessageWithArg(instance, caption, owner, IDS_ERR_OPEN, path, MB_ICONERROR);
        return -1;
    }
    int size = GetFileSizeBySeek(file);
    // A failed seek gives -1; no block can be made for that.
    memory = size < 0 ? NULL : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)size + 1);
    if (memory == NULL) {
        ShowMessageWithArg(instance, caption, owner, IDS_ERR_ALLOC, "FileRead", MB_ICONERROR);
        CloseHandle(file);
        return -1;
    }
    char* block = (char*)GlobalLock(memory);
    if (block == NULL) {
        GlobalFree(memory);
        memory = NULL;
        ShowMessageWithArg(instance, caption, owner, IDS_ERR_LOCK, "FileRead", MB_ICONERROR);
        CloseHandle(file);
        return -1;
    }
    DWORD bytesRead = 0;
    if (!ReadFile(file, block, (DWORD)size, &bytesRead, NULL) || bytesRead < (DWORD)size) {
        ShowMessageWithArg(instance, caption, owner, IDS_ERR_READ, path, MB_ICONERROR);
        GlobalUnlock(memory);
        GlobalFree(memory);
        memory = NULL;
        CloseHandle(file);
        return -1;
    }
    CloseHandle(file);
    text = block;
    return 0;
}

// Content length and break length of the line at line.
static void DelimitLine(const char* line, int& contentLength, int& breakLength)
{
    int i = 0;
    while (line[i] != 0 && line[i] != '\n')
        i++;
    if (line[i] == '\n') {
        if (i > 0 && line[i - 1] == '\r') {
            contentLength = i - 1;
            breakLength = 2;
        } else {
            contentLength = i;
            breakLength = 1;
        }
    } else {
        contentLength = i;
        breakLength = 0;
    }
}

int FindSection(HINSTANCE instance, const char* caption, HWND owner, const char* name, int report,
                const char* text, int& offset)
{
    int nameLength = lstrlenA(name);
    offset = 0;
    while (text[offset] != 0) {
        const char* line = text + offset;
        int contentLength, breakLength;
        DelimitLine(line, contentLength, breakLength);
        int isHeader = contentLength > 0 && line[0] == '[' && CompareBounded(line + 1, name, nameLength) == 0;
        offset += contentLength + breakLength;
        if (isHeader)
            return 0;
    }
    if (report)
        ShowMessageWithArg(instance, caption, owner, IDS_ERR_NO_SECTION, name, MB_ICONINFORMATION);
    return -1;
}

int NextEntry(const char* line, int& keyLength, const char*& valuePtr, int& valueLength)
{
    if (line[0] == 0 || line[0] == '[')
        return 0;
    keyLength = 0;
    valuePtr = NULL;
    valueLength = 0;
    int length, breakLength;
    DelimitLine(line, length, breakLength);
    if (length == 0 || line[0] == ';')
        return length + breakLength;
    int equals = 0;
    while (equals < length && line[equals] != '=')
        equals++;
    if (equals == length) {
        keyLength = length;
        return length + breakLength;
    }
    keyLength = equals;
    while (keyLength > 0 && (line[keyLength - 1] == ' ' || line[keyLength - 1] == '\t'))
        keyLength--;
    int j = keyLength;
    while (j < length && (line[j] == '=' || line[j] == ' ' || line[j] == '\t'))
        j++;
    valuePtr = line + j;
    valueLength = length - j;
    return length + breakLength;
}

void StartSection(SectionCursor& cursor, const char* text, int offset)
{
    cursor.text = text;
    cursor.offset = offset;
    cursor.length = 0;
    cursor.keyLength = 0;
    cursor.valuePtr = NULL;
    cursor.valueLength = 0;
}

int NextLine(const char* text, int& offset, int& length, int& keyLength, const char*& valuePtr, int& valueLength)
{
    offset += length;
    length = NextEntry(text + offset, keyLength, valuePtr, valueLength);
    return length;
}

int NextLine(SectionCursor& cursor)
{
    return NextLine(cursor.text, cursor.offset, cursor.length, cursor.keyLength, cursor.valuePtr,
                    cursor.valueLength);
}
