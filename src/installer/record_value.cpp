// The registry values the installation writes, each kept in the record with
// the keys its write made and what the value held before, so that removal
// can give it back.
#include "installer/record.h"
#include "installer/record_read.h"
#include "installer/record_write.h"
#include "platform/regpath.h"
#include "script/text.h"

// An earlier content longer than this could not be kept whole: such a value
// is not written.
#define BEFORE_SIZE 1024

// A byte below 0x20 in a key path or name would break the record's line.
static int Recordable(const char* text)
{
    for (const unsigned char* p = (const unsigned char*)text; *p != 0; p++)
        if (*p < 0x20)
            return 0;
    return 1;
}

// The root's name, a backslash and the first length characters of path.
static void AddKey(const char* rootName, const char* path, int length)
{
    AddRecordField(rootName);
    if (length > 0) {
        AddRecordText("\\", 1);
        AddRecordText(path, length);
    }
}

// One field of data: its type in decimal, then ":" and the text for a text
// with its terminator and no byte below 0x20, else "#" and its bytes in
// hexadecimal.
static void AddData(DWORD type, const BYTE* data, DWORD count)
{
    int text = count > 0 && data[count - 1] == 0;
    for (DWORD i = 0; text && i + 1 < count; i++)
        if (data[i] < 0x20)
            text = 0;
    char lead[16];
    wsprintfA(lead, text ? "%lu:" : "%lu#", (unsigned long)type);
    AddRecordField(lead);
    if (text) {
        AddRecordText((const char*)data, (int)count - 1);
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    for (DWORD i = 0; i < count; i++) {
        char pair[2] = {digits[data[i] >> 4], digits[data[i] & 15]};
        AddRecordText(pair, 2);
    }
}

// Every key from createdFrom on in path, each made by the write.
static void RecordKeys(const char* rootName, const char* path, int createdFrom)
{
    if (createdFrom < 0)
        return;
    for (int at = createdFrom; path[at] != 0;) {
        int end = at;
        while (path[end] != 0 && path[end] != '\\')
            end++;
        if (end > at) {
            BeginRecordLine(kRecordKey);
            AddKey(rootName, path, end);
            EndRecordLine();
        }
        at = path[end] == '\\' ? end + 1 : end;
    }
}

LONG WriteRecordedValue(HKEY root, const char* path, const char* valueName, DWORD type, const BYTE* data,
                        DWORD byteCount)
{
    if (valueName == NULL)
        valueName = "";
    if (!RecordOpen())
        return RegWriteValue(root, path, valueName, type, data, byteCount);

    const char* rootName = RecordRootName(root);
    if (rootName == NULL || !Recordable(path) || !Recordable(valueName))
        return ERROR_INVALID_NAME;
    BYTE before[BEFORE_SIZE];
    DWORD beforeType = REG_NONE;
    DWORD beforeCount = 0;
    // A missing key or value is absent before; any other failure (a content
    // too long, a key that cannot be read) leaves nothing to give back with.
    LONG read = RegReadData(root, path, valueName, before, sizeof before, beforeType, beforeCount);
    if (read != ERROR_SUCCESS && read != ERROR_FILE_NOT_FOUND)
        return read;

    int createdFrom = -1;
    LONG result = RegWriteValue(root, path, valueName, type, data, byteCount, &createdFrom);
    RecordKeys(rootName, path, createdFrom);
    if (result != ERROR_SUCCESS)
        return result;

    BeginRecordLine(kRecordValue);
    AddKey(rootName, path, lstrlenA(path));
    AddRecordField(valueName);
    // Over an earlier installation, what was there before the first one.
    char key[600];
    int n = CopyBounded(key, sizeof key, rootName, lstrlenA(rootName));
    if (path[0] != 0) {
        n = AppendBounded(key, sizeof key, n, "\\", 1);
        AppendBounded(key, sizeof key, n, path, lstrlenA(path));
    }
    const char* earlier;
    int earlierLength = EarlierBefore(key, valueName, earlier);
    if (earlierLength > 0) {
        AddRecordText("\t", 1);
        AddRecordText(earlier, earlierLength);
    } else if (read != ERROR_SUCCESS)
        AddRecordField(kRecordAbsent);
    else
        AddData(beforeType, before, beforeCount);
    AddData(type, data, byteCount);
    EndRecordLine();
    return result;
}
