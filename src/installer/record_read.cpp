// The installation's record, read whole into memory and checked line by
// line before anything is taken from it: a record that is cut or holds a
// line of another kind is not a list of what to remove.
#include "installer/record_read.h"
#include "installer/record.h"
#include "script/text.h"

#define FIELD_COUNT 6

static int IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Decimal digits only, at most what a DWORD holds.
static int TakeDecimal(const char* text, int length, DWORD& value)
{
    if (length == 0 || length > 10)
        return -1;
    unsigned long long n = 0;
    for (int i = 0; i < length; i++) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (unsigned)(text[i] - '0');
    }
    if (n > 0xFFFFFFFFull)
        return -1;
    value = (DWORD)n;
    return 0;
}

int DecodeRecordData(const char* field, DWORD& type, BYTE* data, int size, int& length)
{
    int digits = 0;
    while (field[digits] >= '0' && field[digits] <= '9')
        digits++;
    if (TakeDecimal(field, digits, type) != 0)
        return -1;
    const char* rest = field + digits + 1;
    length = 0;
    if (field[digits] == ':') {
        for (; rest[length] != 0; length++) {
            if ((BYTE)rest[length] < 0x20)
                return -1;
            if (data != NULL && length < size)
                data[length] = (BYTE)rest[length];
        }
        if (data != NULL && length < size)
            data[length] = 0;
        length++;
    } else if (field[digits] == '#') {
        for (int i = 0; rest[i] != 0; i += 2) {
            if (!IsHexDigit(rest[i]) || !IsHexDigit(rest[i + 1]))
                return -1;
            if (data != NULL && length < size)
                data[length] = (BYTE)(HexValue(rest[i]) * 16 + HexValue(rest[i + 1]));
            length++;
        }
    } else {
        return -1;
    }
    return data != NULL && length > size ? -1 : 0;
}

const char* RecordRootName(HKEY root)
{
    if (root == HKEY_CLASSES_ROOT)
        return "HKCR";
    if (root == HKEY_CURRENT_USER)
        return "HKCU";
    if (root == HKEY_LOCAL_MACHINE)
        return "HKLM";
    return NULL;
}

static int TakeRoot(const char* field, HKEY& root, const char*& key)
{
    static const HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    for (int i = 0; i < 3; i++) {
        const char* name = RecordRootName(kRoots[i]);
        int length = lstrlenA(name);
        if (lstrlenA(field) > length + 1 && CompareBounded(field, name, length) == 0 && field[length] == '\\') {
            root = kRoots[i];
            key = field + length + 1;
            return 0;
        }
    }
    return -1;
}

static int IsWord(const char* field, const char* word)
{
    return lstrcmpA(field, word) == 0;
}

static int TakeWas(const char* field, int& old)
{
    if (IsWord(field, kRecordNew))
        old = 0;
    else if (IsWord(field, kRecordOld))
        old = 1;
    else
        return -1;
    return 0;
}

// A path the installation could have made: whole, and within MAX_PATH.
static int IsPath(const char* field)
{
    int length = lstrlenA(field);
    return length > 0 && length < MAX_PATH;
}

static int IsData(const char* field)
{
    if (IsWord(field, kRecordAbsent))
        return 1;
    DWORD type;
    int length;
    return DecodeRecordData(field, type, NULL, 0, length) == 0;
}

static int TakeTime(const char* field, FILETIME& time)
{
    if (lstrlenA(field) != 16)
        return -1;
    DWORD parts[2] = {0, 0};
    for (int i = 0; i < 16; i++) {
        if (!IsHexDigit(field[i]))
            return -1;
        parts[i / 8] = parts[i / 8] * 16 + (DWORD)HexValue(field[i]);
    }
    time.dwHighDateTime = parts[0];
    time.dwLowDateTime = parts[1];
    return 0;
}

// One line's fields, already split, into entry; -1 for a line the record
// cannot hold.
static int TakeEntry(char** fields, int count, RecordEntry& entry)
{
    const char* kind = fields[0];
    entry.old = 0;
    entry.size = 0;
    entry.time.dwLowDateTime = entry.time.dwHighDateTime = 0;
    entry.root = NULL;
    entry.name = entry.before = entry.written = "";
    if (IsWord(kind, kRecordDirectory) || IsWord(kind, kRecordFolder)) {
        entry.kind = IsWord(kind, kRecordDirectory) ? RecordDirectoryLine : RecordFolderLine;
        entry.path = fields[1];
        return count == 2 && IsPath(entry.path) ? 0 : -1;
    }
    if (IsWord(kind, kRecordFile) || IsWord(kind, kRecordLink)) {
        entry.kind = IsWord(kind, kRecordFile) ? RecordFileLine : RecordLinkLine;
        entry.path = count == 5 ? fields[4] : "";
        return count == 5 && TakeWas(fields[1], entry.old) == 0 &&
                       TakeDecimal(fields[2], lstrlenA(fields[2]), entry.size) == 0 &&
                       TakeTime(fields[3], entry.time) == 0 && IsPath(entry.path)
                   ? 0
                   : -1;
    }
    if (IsWord(kind, kRecordGroup)) {
        entry.kind = RecordGroupLine;
        entry.path = count == 3 ? fields[2] : "";
        return count == 3 && TakeWas(fields[1], entry.old) == 0 && IsPath(entry.path) ? 0 : -1;
    }
    if (IsWord(kind, kRecordKey) || IsWord(kind, kRecordValue)) {
        int value = IsWord(kind, kRecordValue);
        entry.kind = value ? RecordValueLine : RecordKeyLine;
        if (count != (value ? 5 : 2) || !IsPath(fields[1]) || TakeRoot(fields[1], entry.root, entry.path) != 0)
            return -1;
        if (!value)
            return 0;
        entry.name = fields[2];
        entry.before = fields[3];
        entry.written = fields[4];
        return lstrlenA(entry.name) < MAX_PATH && IsData(entry.before) && IsData(entry.written) ? 0 : -1;
    }
    return -1;
}

void FreeRecord(Record& record)
{
    if (record.textMemory != NULL)
        GlobalFree(record.textMemory);
    if (record.entryMemory != NULL)
        GlobalFree(record.entryMemory);
    record.textMemory = record.entryMemory = NULL;
    record.entries = NULL;
    record.count = 0;
    record.directory = NULL;
}

// The whole file into memory of its size, with a terminator.
static int ReadWhole(const char* path, Record& record, char*& text, DWORD& size)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? RECORD_MISSING : RECORD_UNREADABLE;
    }
    DWORD high = 0;
    size = GetFileSize(file, &high);
    int result = RECORD_UNREADABLE;
    if (size != INVALID_FILE_SIZE && high == 0 && size < 0x7FFFFFF0u) {
        record.textMemory = GlobalAlloc(GMEM_FIXED, size + 1);
        text = (char*)record.textMemory;
        DWORD done = 0;
        while (text != NULL && done < size) {
            DWORD read = 0;
            if (!ReadFile(file, text + done, size - done, &read, NULL) || read == 0)
                break;
            done += read;
        }
        if (text != NULL && done == size) {
            text[size] = 0;
            result = RECORD_READ;
        }
    }
    CloseHandle(file);
    return result;
}

int ReadRecord(const char* path, Record& record)
{
    record.textMemory = record.entryMemory = NULL;
    record.entries = NULL;
    record.count = 0;
    record.directory = NULL;
    char* text = NULL;
    DWORD size = 0;
    int result = ReadWhole(path, record, text, size);
    if (result != RECORD_READ) {
        FreeRecord(record);
        return result;
    }
    // Every line ends with CR LF: a last line without it was cut.
    DWORD lines = 0;
    for (DWORD i = 0; i < size; i++) {
        if (text[i] == 0 || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))
            lines = 0x7FFFFFFF;
        else if (text[i] == '\n')
            lines++;
        if (lines == 0x7FFFFFFF)
            break;
    }
    if (size < 2 || text[size - 1] != '\n' || lines == 0x7FFFFFFF) {
        FreeRecord(record);
        return RECORD_UNREADABLE;
    }
    record.entryMemory = GlobalAlloc(GMEM_FIXED, lines * sizeof(RecordEntry));
    record.entries = (RecordEntry*)record.entryMemory;
    if (record.entries == NULL) {
        FreeRecord(record);
        return RECORD_UNREADABLE;
    }
    for (char* line = text; line < text + size;) {
        char* end = line;
        while (*end != '\n')
            end++;
        char* next = end + 1;
        *--end = 0;
        // No control character but the tab between fields.
        for (char* p = line; p < end; p++)
            if ((BYTE)*p < 0x20 && *p != '\t') {
                FreeRecord(record);
                return RECORD_UNREADABLE;
            }
        if (line[0] != ';') {
            char* fields[FIELD_COUNT];
            int count = 0;
            fields[count++] = line;
            for (char* p = line; *p != 0; p++)
                if (*p == '\t') {
                    *p = 0;
                    if (count == FIELD_COUNT) {
                        count++;
                        break;
                    }
                    fields[count++] = p + 1;
                }
            RecordEntry& entry = record.entries[record.count];
            // The directory comes first, once.
            if (count > FIELD_COUNT || TakeEntry(fields, count, entry) != 0 ||
                (entry.kind == RecordDirectoryLine) != (record.count == 0)) {
                FreeRecord(record);
                return RECORD_UNREADABLE;
            }
            if (entry.kind == RecordDirectoryLine)
                record.directory = entry.path;
            record.count++;
        }
        line = next;
    }
    if (record.directory == NULL) {
        FreeRecord(record);
        return RECORD_UNREADABLE;
    }
    return RECORD_READ;
}
