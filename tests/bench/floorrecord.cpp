// The design floor's record: as the design asks of every installation, one
// line and one write for each folder, file, group, shortcut, key and value
// it makes, in a file opened once beside the installed files. The kind words
// are the installer's own; none of its functions is called.
#include <windows.h>
#include "floorrecord.h"
#include "installer/record.h"
#include "platform/diskfile.h"

static HANDLE g_record = INVALID_HANDLE_VALUE;
static int g_opening;
static char g_path[300];
static int g_pending[64];
static int g_pendingCount;

static void Line(const char* text)
{
    if (g_record == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(g_record, text, (DWORD)lstrlenA(text), &written, NULL);
}

void OpenFloorRecord(const char* installDir, void (*makeDirectories)(char* path))
{
    wsprintfA(g_path, "%s\\%s", installDir, kRecordName);
    g_opening = 1;
    makeDirectories(g_path);
    g_opening = 0;
    g_record = OpenDiskFile(g_path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
    char line[400];
    wsprintfA(line, "%s\t%s\r\n", kRecordDirectory, installDir);
    Line(line);
    for (int i = 0; i < g_pendingCount; i++) {
        g_path[g_pending[i]] = 0;
        RecordFloorFolder(g_path);
    }
}

void CloseFloorRecord()
{
    if (g_record != INVALID_HANDLE_VALUE)
        CloseHandle(g_record);
    g_record = INVALID_HANDLE_VALUE;
}

void RecordFloorFolder(const char* path)
{
    if (g_opening) {
        if (g_pendingCount < 64)
            g_pending[g_pendingCount++] = lstrlenA(path);
        return;
    }
    char line[400];
    wsprintfA(line, "%s\t%s\r\n", kRecordFolder, path);
    Line(line);
}

static void SizedLine(const char* kind, int was, DWORD size, const FILETIME& written, const char* path)
{
    char line[400];
    wsprintfA(line, "%s\t%s\t%lu\t%08lX%08lX\t%s\r\n", kind, was ? kRecordOld : kRecordNew, (unsigned long)size,
              (unsigned long)written.dwHighDateTime, (unsigned long)written.dwLowDateTime, path);
    Line(line);
}

void RecordFloorFile(int was, DWORD size, const FILETIME& written, const char* path)
{
    SizedLine(kRecordFile, was, size, written, path);
}

void RecordFloorGroup(int was, const char* path)
{
    char line[400];
    wsprintfA(line, "%s\t%s\t%s\r\n", kRecordGroup, was ? kRecordOld : kRecordNew, path);
    Line(line);
}

void RecordFloorLink(int was, const char* path)
{
    HANDLE file = OpenDiskFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME written;
    DWORD size = GetFileSize(file, NULL);
    GetFileTime(file, NULL, NULL, &written);
    CloseHandle(file);
    SizedLine(kRecordLink, was, size, written, path);
}

static const char* RootName(HKEY root)
{
    return root == HKEY_CLASSES_ROOT ? "HKCR" : root == HKEY_CURRENT_USER ? "HKCU" : "HKLM";
}

void RecordFloorKey(HKEY root, const char* path, int end)
{
    char key[300], line[400];
    lstrcpynA(key, path, end + 1 < (int)sizeof key ? end + 1 : (int)sizeof key);
    wsprintfA(line, "%s\t%s\\%s\r\n", kRecordKey, RootName(root), key);
    Line(line);
}

// The earlier content as text, or its type and bytes in hexadecimal.
static void Data(char* out, DWORD type, const BYTE* data, int count)
{
    int text = count > 0 && data[count - 1] == 0;
    for (int i = 0; text && i + 1 < count; i++)
        text = data[i] >= 0x20;
    if (text) {
        wsprintfA(out, "%lu:%s", (unsigned long)type, (const char*)data);
        return;
    }
    int n = wsprintfA(out, "%lu#", (unsigned long)type);
    for (int i = 0; i < count && i < 256; i++)
        n += wsprintfA(out + n, "%02X", data[i]);
}

void RecordFloorValue(HKEY root, const char* path, const char* name, DWORD beforeType, const BYTE* before,
                      int beforeCount, const char* text)
{
    char earlier[600];
    if (beforeCount < 0)
        lstrcpyA(earlier, kRecordAbsent);
    else
        Data(earlier, beforeType, before, beforeCount);
    char line[1024];
    wsprintfA(line, "%s\t%s\\%s\t%s\t%s\t1:%s\r\n", kRecordValue, RootName(root), path, name, earlier, text);
    Line(line);
}
