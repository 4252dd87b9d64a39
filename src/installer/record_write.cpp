// The installation's record as the installation goes: each line built in one
// buffer and written with one WriteFile, so that a run stopped at any point
// leaves every line before it whole (and at worst the last one cut, which a
// reader sees by its missing CR LF). A reinstall adds to the earlier record
// rather than replacing it: what the first installation made stays named,
// and what was there before it is carried into the new lines.
#include "installer/record.h"
#include "installer/record_write.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "platform/diskfile.h"
#include "script/text.h"
#include "ui/message.h"
#include "resource.h"

// Room for the longest line: a value's key path, its name, a text of 260
// and an earlier content of up to 1024 bytes in hexadecimal.
#define LINE_SIZE 4096
// The installation directory has at most 127 characters, so at most 63 of
// its folders can be made before its record is open.
#define PENDING_ROOM 64

static char s_line[LINE_SIZE];
static int s_length;
static int s_cut;
// While the record is being opened, the folders made for it (as lengths of
// recordPath), written once it is open.
static int s_opening;
static int s_pending[PENDING_ROOM];
static int s_pendingCount;

int RecordOpen()
{
    return g_state.recordFile != NULL && g_state.recordBroken == 0;
}

// The record cannot go on: said once, counted once, and no later line is
// written, so that what is there stays whole.
static void RecordFailed()
{
    if (g_state.recordBroken != 0)
        return;
    g_state.recordBroken = 1;
    g_state.errorCount++;
    ShowMessageWithArg(g_state.instance, g_state.appName, g_state.mainWindow, IDS_ERR_WRITE, g_state.recordPath,
                       MB_ICONERROR);
}

void BeginRecordLine(const char* kind)
{
    s_cut = 0;
    s_length = CopyBounded(s_line, LINE_SIZE, kind, lstrlenA(kind));
}

void AddRecordText(const char* text, int length)
{
    // Two bytes stay free for the CR LF.
    int end = AppendBounded(s_line, LINE_SIZE - 2, s_length, text, length);
    if (end != s_length + length)
        s_cut = 1;
    s_length = end;
}

void AddRecordField(const char* text)
{
    AddRecordText("\t", 1);
    AddRecordText(text, lstrlenA(text));
}

void EndRecordLine()
{
    if (!RecordOpen())
        return;
    // A line that would be cut is never written: it could name another file.
    if (s_cut != 0) {
        RecordFailed();
        return;
    }
    s_line[s_length++] = '\r';
    s_line[s_length++] = '\n';
    DWORD written = 0;
    if (!WriteFile(g_state.recordFile, s_line, (DWORD)s_length, &written, NULL) || written != (DWORD)s_length)
        RecordFailed();
}

// The earlier record's lines one after the other: the next line's start and
// length (without its CR LF); -1 at the end.
static int NextEarlierLine(int& offset, const char*& line)
{
    if (offset >= g_state.earlierLength)
        return -1;
    line = g_state.earlierText + offset;
    int length = 0;
    while (offset + length < g_state.earlierLength && line[length] != '\n')
        length++;
    offset += length + 1;
    return length > 0 && line[length - 1] == '\r' ? length - 1 : length;
}

// The index-th tab-separated field of a line (0 is the kind word): its start
// and length, -1 when the line has fewer. last takes everything from there on.
static int Field(const char* line, int length, int index, int last, const char*& start)
{
    int at = 0;
    for (int i = 0; i < index; i++) {
        while (at < length && line[at] != '\t')
            at++;
        if (at == length)
            return -1;
        at++;
    }
    start = line + at;
    int end = at;
    while (end < length && (last || line[end] != '\t'))
        end++;
    return end - at;
}

// The field equals the text: exactly for the record's own words, without
// regard to case for a path or a name, as Windows compares them (which keeps
// a text's length in code page 1252, so most lines are told apart without a
// copy).
static int FieldIs(const char* line, int length, int index, int last, const char* text, int anyCase)
{
    const char* start;
    int n = Field(line, length, index, last, start);
    if (n < 0 || n >= LINE_SIZE || n != lstrlenA(text))
        return 0;
    if (!anyCase)
        return CompareBounded(start, text, n) == 0;
    char copy[LINE_SIZE];
    CopyBounded(copy, LINE_SIZE, start, n);
    return lstrcmpiA(copy, text) == 0;
}

// Where the last search of the earlier record matched (a line's start; 0
// whenever a record is taken or let go): the earlier record lists the files
// in the order this run meets them again, so a search goes on from there,
// round to the start, and a reinstall reads each earlier line about once
// instead of all of them for every file.
static int s_searchFrom;

// The earlier record made this path ("new" in a line of this kind): it stays
// new, since what counts is what was there before the first installation.
static int EarlierNew(const char* kind, const char* path)
{
    int pathField = lstrcmpA(kind, kRecordGroup) == 0 ? 2 : 4;
    if (s_searchFrom > g_state.earlierLength)
        s_searchFrom = 0;
    for (int pass = 0; pass < 2; pass++) {
        int offset = pass == 0 ? s_searchFrom : 0;
        int end = pass == 0 ? g_state.earlierLength : s_searchFrom;
        const char* line;
        for (int length; offset < end && (length = NextEarlierLine(offset, line)) >= 0;)
            if (FieldIs(line, length, 0, 0, kind, 0) && FieldIs(line, length, 1, 0, kRecordNew, 0) &&
                FieldIs(line, length, pathField, 1, path, 1)) {
                s_searchFrom = offset;
                return 1;
            }
    }
    return 0;
}

int EarlierBefore(const char* key, const char* valueName, const char*& before)
{
    int offset = 0;
    const char* line;
    for (int length; (length = NextEarlierLine(offset, line)) >= 0;) {
        if (!FieldIs(line, length, 0, 0, kRecordValue, 0) || !FieldIs(line, length, 1, 0, key, 1) ||
            !FieldIs(line, length, 2, 0, valueName, 1))
            continue;
        int n = Field(line, length, 3, 0, before);
        if (n > 0)
            return n;
    }
    return 0;
}

static const char* Was(int was, const char* kind, const char* path)
{
    return was != 0 && !EarlierNew(kind, path) ? kRecordOld : kRecordNew;
}

static void AddSizeAndTime(DWORD size, const FILETIME& written)
{
    char text[40];
    wsprintfA(text, "%lu", (unsigned long)size);
    AddRecordField(text);
    wsprintfA(text, "%08lX%08lX", (unsigned long)written.dwHighDateTime, (unsigned long)written.dwLowDateTime);
    AddRecordField(text);
}

static void WriteFolderLine(const char* path)
{
    BeginRecordLine(kRecordFolder);
    AddRecordField(path);
    EndRecordLine();
}

void RecordFolder(const char* path)
{
    if (s_opening != 0) {
        if (s_pendingCount < PENDING_ROOM)
            s_pending[s_pendingCount++] = lstrlenA(path);
        return;
    }
    WriteFolderLine(path);
}

void RecordFile(int was, DWORD size, const FILETIME& written, const char* path)
{
    BeginRecordLine(kRecordFile);
    AddRecordField(Was(was, kRecordFile, path));
    AddSizeAndTime(size, written);
    AddRecordField(path);
    EndRecordLine();
}

void RecordGroup(int was, const char* path)
{
    BeginRecordLine(kRecordGroup);
    AddRecordField(Was(was, kRecordGroup, path));
    AddRecordField(path);
    EndRecordLine();
}

void RecordLink(int was, const char* path)
{
    if (!RecordOpen())
        return;
    // The shell wrote the file; its size and time are read back as they are.
    HANDLE file = OpenDiskFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME written;
    DWORD size = GetFileSize(file, NULL);
    int known = size != INVALID_FILE_SIZE && GetFileTime(file, NULL, NULL, &written);
    CloseHandle(file);
    if (!known)
        return;
    BeginRecordLine(kRecordLink);
    AddRecordField(Was(was, kRecordLink, path));
    AddSizeAndTime(size, written);
    AddRecordField(path);
    EndRecordLine();
}

// The earlier record, read whole; a last line that a stopped run left cut
// is taken off, so that the next line does not join it. Non-zero when the
// file is no record of this program's (it does not begin with its
// directory line): it is then left as it is.
static int TakeEarlier(HANDLE file)
{
    int size = GetFileSizeBySeek(file);
    int directoryLength = lstrlenA(kRecordDirectory);
    if (size <= directoryLength)
        return -1;
    g_state.earlierMemory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)size + 1);
    char* text = g_state.earlierMemory != NULL ? (char*)GlobalLock(g_state.earlierMemory) : NULL;
    DWORD count = 0;
    if (text == NULL || !ReadFile(file, text, (DWORD)size, &count, NULL) || count != (DWORD)size ||
        CompareBounded(text, kRecordDirectory, directoryLength) != 0 || text[directoryLength] != '\t')
        return -1;
    int whole = size;
    while (whole > 0 && text[whole - 1] != '\n')
        whole--;
    if (whole < size && (SetFilePointer(file, whole, NULL, FILE_BEGIN) != (DWORD)whole || !SetEndOfFile(file)))
        return -1;
    g_state.earlierText = text;
    g_state.earlierLength = whole;
    s_searchFrom = 0;
    return 0;
}

static void ForgetEarlier()
{
    if (g_state.earlierMemory != NULL) {
        GlobalUnlock(g_state.earlierMemory);
        GlobalFree(g_state.earlierMemory);
    }
    g_state.earlierMemory = NULL;
    g_state.earlierText = NULL;
    g_state.earlierLength = 0;
    s_searchFrom = 0;
}

int OpenRecord(HWND owner)
{
    g_state.recordFile = NULL;
    g_state.recordBroken = 0;
    JoinPath(g_state.recordPath, sizeof g_state.recordPath, g_state.installDir, kRecordName);
    s_opening = 1;
    s_pendingCount = 0;
    MakeDirectories(g_state.instance, g_state.appName, owner, g_state.recordPath);
    s_opening = 0;
    HANDLE file = OpenDiskFile(g_state.recordPath, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
    int found = GetLastError() == ERROR_ALREADY_EXISTS;
    if (file != INVALID_HANDLE_VALUE && (!found || TakeEarlier(file) == 0)) {
        g_state.recordFile = file;
        if (!found) {
            BeginRecordLine(kRecordDirectory);
            AddRecordField(g_state.installDir);
            EndRecordLine();
        }
        for (int i = 0; i < s_pendingCount; i++) {
            g_state.recordPath[s_pending[i]] = 0;
            WriteFolderLine(g_state.recordPath);
            g_state.recordPath[s_pending[i]] = '\\';
        }
        return 0;
    }
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    ForgetEarlier();
    g_state.recordBroken = 1;
    g_state.errorCount++;
    return ShowMessageWithArg(g_state.instance, g_state.appName, owner, IDS_ERR_CREATE, g_state.recordPath,
                              MB_OKCANCEL | MB_ICONERROR);
}

void CloseRecord()
{
    if (g_state.recordFile != NULL)
        CloseHandle(g_state.recordFile);
    g_state.recordFile = NULL;
    ForgetEarlier();
}
