// The floor of an installation as the installer is designed to do it, for
// the benchmark. It is written apart from the installer so that it measures
// the design, not the installer's code; it borrows only the resources, the
// registry names, and the open that takes files on a disk alone (a device
// name opens a device).
// What the design requires, and nothing more:
// - start-up: the list read whole into one block, every source opened and
//   measured, the main window over the screen;
// - the Directory dialog, which proposes the system's program folder and
//   shows the space needed, answered by the same user as the installer;
// - the loop that first hands the copy dialog its own messages; one posted
//   step per file and per 8192-byte chunk; the progress command after every
//   chunk, which paints only what changed (the grown columns of a bar, a
//   percentage that moved, the entry line);
// - per file the calls every copy must make: the source opened as a disk
//   file and measured, the target's directories, the target looked at before
//   any byte, the new bytes written beside it and given its name once whole;
// - the end: the group with its shortcuts, the registry values, the
//   question and the report;
// - the record of what it made, a line and a write for each folder, file,
//   shortcut, key and value (each value's earlier content read first).
// usage: designfloor [LIST]          LIST (DESIGN.TXT in the current folder by
//                                    default) holds "name NAME", then
//                                    "link KEY|TARGET|DESCRIPTION|ICON|INDEX"
//                                    and "SOURCE|TARGET" lines, targets below
//                                    the folder the user chooses (an icon too
//                                    when it begins with "%")
//        designfloor /pointer FILE   writes where the centre of "&Installa" is
//                                    on the screen, where a user's pointer rests
//                                    after the click
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include "floorend.h"
#include "floorrecord.h"
#include "platform/diskfile.h"
#include "resource.h"

#define STEP_NEXT (WM_USER + 1)
#define STEP_CHUNK (WM_USER + 2)
#define STEP_DONE (WM_USER + 3)
#define STEP_GROUP (WM_USER + 4)
#define STEP_REGISTER (WM_USER + 5)
#define CHUNK 8192
#define MAX_LINKS 8

static char g_buffer[CHUNK];
static HGLOBAL g_listMemory;
static char* g_list;
static char* g_listEnd;
static char* g_cursor;
static char g_name[128];
static char g_installDir[260];
static char g_entry[600];
static HWND g_main;
static HWND g_copy;
static HBRUSH g_blue;
static HBRUSH g_grey;
static HANDLE g_in;
static HANDLE g_out;
static HANDLE g_earlier;
static char g_source[260];
static char g_target[260];
static char g_temporary[280];
static char g_aside[280];
static LONGLONG g_fileDone;
static LONGLONG g_fileSize;
static LONGLONG g_totalDone;
static LONGLONG g_totalSize;
static int g_failures;
static int g_entries;

// The copy dialog's controls and what each one shows now (-1: nothing known).
static HWND g_fileBar, g_totalBar, g_filePct, g_totalPct, g_entryLine;
static int g_fileBarAt = -1, g_totalBarAt = -1, g_filePctAt = -1, g_totalPctAt = -1;

// The next line of the list that holds anything, cut out of the block in
// place (a line cut before is found again); NULL at the block's end.
static char* NextLine()
{
    while (g_cursor < g_listEnd && (*g_cursor == '\r' || *g_cursor == '\n' || *g_cursor == 0))
        g_cursor++;
    if (g_cursor >= g_listEnd)
        return NULL;
    char* line = g_cursor;
    g_cursor += strcspn(line, "\r\n");
    *g_cursor = 0;
    return line;
}

// What a line of the list holds, and where its fields begin: past the word
// of "name " and "link ", at the "|" of a "SOURCE|TARGET" line.
enum ListLine { OtherLine, NameLine, LinkLine, FileLine };

static ListLine LineKind(char* line, char** fields)
{
    if (strncmp(line, "name ", 5) == 0 || strncmp(line, "link ", 5) == 0) {
        *fields = line + 5;
        return line[0] == 'n' ? NameLine : LinkLine;
    }
    *fields = strchr(line, '|');
    return *fields != NULL ? FileLine : OtherLine;
}

// A bar drawn from the columns it showed: a growing one keeps its blue and
// the white beyond its old track, so only the columns from the old edge on
// change; anything else is drawn whole.
static void DrawBar(HWND bar, int percent, int& at)
{
    if (percent == at)
        return;
    RECT client;
    GetClientRect(bar, &client);
    int width = client.right, height = client.bottom;
    int done = percent * width / 100;
    int whole = at < 0 || at > percent;
    int from = whole ? 0 : at * width / 100;
    at = percent;
    if (!whole && from == done)
        return;
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, g_blue);
    PatBlt(dc, from, 0, done - from, height, PATCOPY);
    if (done < width)
        PatBlt(dc, done, 0, 1, height, BLACKNESS);
    SelectObject(dc, g_grey);
    if (done + 1 < width)
        PatBlt(dc, done + 1, 0, done + 4 < width ? 3 : width - done - 1, height, PATCOPY);
    if (whole && done + 4 < width)
        PatBlt(dc, done + 4, 0, width - done - 4, height, WHITENESS);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
}

static void ShowPercent(HWND text, int percent, int& at)
{
    if (percent == at)
        return;
    char digits[8];
    wsprintfA(digits, "%d %%", percent);
    SetWindowTextA(text, digits);
    at = percent;
}

static int Percent(LONGLONG done, LONGLONG size)
{
    return size == 0 ? 0 : (int)(done * 100 / size);
}

// Every dialog sits in the middle of the main window, kept on the screen:
// where the pointer rests decides which window a mouse move waits for.
static void Centre(HWND dialog)
{
    RECT outer, own;
    GetWindowRect(GetParent(dialog), &outer);
    GetWindowRect(dialog, &own);
    int width = own.right - own.left, height = own.bottom - own.top;
    int x = (outer.left + outer.right - width) / 2, y = (outer.top + outer.bottom - height) / 2;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    x = x + width > screenWidth ? screenWidth - width : x;
    y = y + height > screenHeight ? screenHeight - height : y;
    MoveWindow(dialog, x < 0 ? 0 : x, y < 0 ? 0 : y, width, height, TRUE);
}

static INT_PTR CALLBACK CopyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        Centre(dialog);
        SetWindowTextA(dialog, "Design floor");
        g_fileBar = GetDlgItem(dialog, IDC_COPY_FILE_BAR);
        g_totalBar = GetDlgItem(dialog, IDC_COPY_TOTAL_BAR);
        g_filePct = GetDlgItem(dialog, IDC_COPY_FILE_PCT);
        g_totalPct = GetDlgItem(dialog, IDC_COPY_TOTAL_PCT);
        g_entryLine = GetDlgItem(dialog, IDC_COPY_FILE);
        ShowPercent(g_totalPct, 0, g_totalPctAt);
        return TRUE;
    }
    case WM_PAINT:
        // Repainted bar controls are empty boxes until drawn again.
        g_fileBarAt = g_totalBarAt = -1;
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_COPY_FILE) {
            SetWindowTextA(g_entryLine, g_entry);
            ShowPercent(g_filePct, 0, g_filePctAt);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_COPY_FILE_PCT) {
            int file = Percent(g_fileDone, g_fileSize);
            DrawBar(g_fileBar, file, g_fileBarAt);
            ShowPercent(g_filePct, file, g_filePctAt);
            if (file == 100) {
                int total = Percent(g_totalDone, g_totalSize);
                DrawBar(g_totalBar, total, g_totalBarAt);
                ShowPercent(g_totalPct, total, g_totalPctAt);
            }
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Proposes the system's program folder with the floor's name and the space
// needed; "Installa" takes what the box holds.
static INT_PTR CALLBACK DirectoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    char text[260];
    if (message == WM_INITDIALOG) {
        Centre(dialog);
        SetWindowTextA(dialog, "Design floor");
        SendDlgItemMessageA(dialog, IDC_DIR_EDIT, EM_LIMITTEXT, MAX_PATH - 1, 0);
        LoadStringA(GetModuleHandleA(NULL), IDS_DIR_PROMPT, text, sizeof text);
        SetDlgItemTextA(dialog, IDC_DIR_PROMPT, text);
        if (ReadText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", text,
                     sizeof text))
            wsprintfA(g_installDir, "%s\\%s", text, g_name);
        SetDlgItemTextA(dialog, IDC_DIR_EDIT, g_installDir);
        char format[128];
        LoadStringA(GetModuleHandleA(NULL), IDS_SIZE_FORMAT, format, sizeof format);
        wsprintfA(text, format, (LONG)((g_totalSize + 1023) / 1024));
        SetDlgItemTextA(dialog, IDC_DIR_SIZE, text);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_DIR_INSTALL) {
        GetDlgItemTextA(dialog, IDC_DIR_EDIT, g_installDir, sizeof g_installDir);
        // The design asks for the current directory here, as the installer
        // completes a folder typed without its drive or root from it; the
        // floor's user takes the proposed folder, a whole path, so the answer
        // goes unused.
        GetCurrentDirectoryA(sizeof text, text);
        EndDialog(dialog, IDC_DIR_INSTALL);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDC_DIR_CANCEL || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, IDC_DIR_CANCEL);
        return TRUE;
    }
    return FALSE;
}

// Every directory of path up to its last "\", as each target needs.
static void MakeDirectories(char* path)
{
    for (int i = 3; path[i] != 0; i++) {
        if (path[i] != '\\')
            continue;
        path[i] = 0;
        if (CreateDirectoryA(path, NULL))
            RecordFloorFolder(path);
        path[i] = '\\';
    }
}

// The size by seeking to the end and back to where the file was.
static LONG SizeBySeek(HANDLE file)
{
    HFILE handle = (HFILE)(UINT_PTR)file;
    LONG at = _llseek(handle, 0, FILE_CURRENT);
    LONG size = _llseek(handle, 0, FILE_END);
    _llseek(handle, at, FILE_BEGIN);
    return size;
}

// How many names beside a target are tried before the copy gives up.
#define NAMES_TRIED 100

// The target's name, mark and (after the first try) a number.
static void NameBeside(char* buffer, const char* mark, int attempt)
{
    if (attempt == 0)
        wsprintfA(buffer, "%s%s", g_target, mark);
    else
        wsprintfA(buffer, "%s%s%d", g_target, mark, attempt);
}

// A name already there (Windows 95 says so by a denied access) is passed
// over for the next one.
static int NameTaken(const char* path)
{
    DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return 1;
    return error == ERROR_ACCESS_DENIED && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The target looked at before any byte (an existing one held for exclusive
// use, so that one in use is refused now), and the temporary that takes the
// new bytes, under a name that did not exist.
static HANDLE BeginTarget()
{
    g_earlier = OpenDiskFile(g_target, GENERIC_WRITE, 0, OPEN_EXISTING);
    if (g_earlier == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND)
        return INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < NAMES_TRIED; attempt++) {
        NameBeside(g_temporary, "~", attempt);
        HANDLE file = CreateFileA(g_temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        if (!NameTaken(g_temporary))
            break;
    }
    if (g_earlier != INVALID_HANDLE_VALUE)
        CloseHandle(g_earlier);
    return INVALID_HANDLE_VALUE;
}

// The whole new file takes the target's name: by a replacing rename, or
// where the system has none (Windows 95) through the earlier file moved
// aside under a new name.
static int FinishTarget()
{
    if (g_earlier == INVALID_HANDLE_VALUE)
        return MoveFileA(g_temporary, g_target);
    CloseHandle(g_earlier);
    if (MoveFileExA(g_temporary, g_target, MOVEFILE_REPLACE_EXISTING))
        return 1;
    for (int attempt = 0;; attempt++) {
        if (attempt == NAMES_TRIED)
            return 0;
        NameBeside(g_aside, "~~", attempt);
        if (MoveFileA(g_target, g_aside))
            break;
        if (!NameTaken(g_aside))
            return 0;
    }
    if (!MoveFileA(g_temporary, g_target)) {
        MoveFileA(g_aside, g_target);
        return 0;
    }
    DeleteFileA(g_aside);
    return 1;
}

static void NextFile(HWND window)
{
    char* line;
    char* bar;
    do {
        line = NextLine();
        if (line == NULL) {
            PostMessageA(window, STEP_DONE, 0, 0);
            return;
        }
    } while (LineKind(line, &bar) != FileLine);
    *bar = 0;
    lstrcpynA(g_source, line, sizeof g_source);
    *bar = '|';
    wsprintfA(g_target, "%s\\%s", g_installDir, bar + 1);
    wsprintfA(g_entry, "%s : E%05d", bar + 1, g_entries++);
    SendMessageA(g_copy, WM_COMMAND, IDC_COPY_FILE, 0);
    g_in = OpenDiskFile(g_source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (g_in == INVALID_HANDLE_VALUE) {
        g_failures++;
        PostMessageA(window, STEP_NEXT, 0, 0);
        return;
    }
    MakeDirectories(g_target);
    g_out = BeginTarget();
    if (g_out == INVALID_HANDLE_VALUE) {
        CloseHandle(g_in);
        g_failures++;
        PostMessageA(window, STEP_NEXT, 0, 0);
        return;
    }
    g_fileDone = 0;
    g_fileSize = SizeBySeek(g_in);
    SendMessageA(g_copy, WM_COMMAND, IDC_COPY_FILE_PCT, 0);
    PostMessageA(window, STEP_CHUNK, 0, 0);
}

static void CopyChunk(HWND window)
{
    DWORD count = 0;
    if (!ReadFile(g_in, g_buffer, CHUNK, &count, NULL))
        count = 0, g_failures++;
    if (count > 0) {
        DWORD written = 0;
        if (!WriteFile(g_out, g_buffer, count, &written, NULL) || written != count)
            g_failures++;
        count = written;
        g_fileDone += count;
        g_totalDone += count;
        SendMessageA(g_copy, WM_COMMAND, IDC_COPY_FILE_PCT, 0);
    }
    if (count == CHUNK) {
        PostMessageA(window, STEP_CHUNK, 0, 0);
        return;
    }
    FILETIME created, accessed, written;
    GetFileTime(g_in, &created, &accessed, &written);
    SetFileTime(g_out, &created, &accessed, &written);
    GetFileTime(g_out, NULL, NULL, &written);
    int was = g_earlier != INVALID_HANDLE_VALUE;
    CloseHandle(g_in);
    CloseHandle(g_out);
    if (!FinishTarget()) {
        DeleteFileA(g_temporary);
        g_failures++;
    } else
        RecordFloorFile(was, (DWORD)g_fileDone, written, g_target);
    PostMessageA(window, STEP_NEXT, 0, 0);
}

// The list's shortcuts, their paths completed below the chosen folder.
static int TakeLinks(FloorLink* links)
{
    int count = 0;
    g_cursor = g_list;
    for (char* line = NextLine(); line != NULL && count < MAX_LINKS; line = NextLine()) {
        char* field[5];
        if (LineKind(line, &field[0]) != LinkLine)
            continue;
        for (int i = 1; i < 5; i++) {
            field[i] = field[i - 1] != NULL ? strchr(field[i - 1], '|') : NULL;
            if (field[i] != NULL)
                *field[i]++ = 0;
        }
        if (field[4] == NULL)
            continue;
        FloorLink& link = links[count++];
        lstrcpynA(link.key, field[0], sizeof link.key);
        wsprintfA(link.target, "%s\\%s", g_installDir, field[1]);
        lstrcpynA(link.description, field[2], sizeof link.description);
        if (field[3][0] == '%')
            wsprintfA(link.icon, "%s\\%s", g_installDir, field[3] + 1);
        else
            lstrcpynA(link.icon, field[3], sizeof link.icon);
        link.index = (int)strtol(field[4], NULL, 10);
    }
    return count;
}

static LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_USER:
        if (DialogBoxParamA(GetModuleHandleA(NULL), "Directory", window, DirectoryProc, 0) != IDC_DIR_INSTALL) {
            PostQuitMessage(2);
            return 0;
        }
        g_copy = CreateDialogParamA(GetModuleHandleA(NULL), "Copy", window, CopyProc, 0);
        OpenFloorRecord(g_installDir, MakeDirectories);
        g_cursor = g_list;
        PostMessageA(window, STEP_NEXT, 0, 0);
        return 0;
    case STEP_NEXT:
        NextFile(window);
        return 0;
    case STEP_CHUNK:
        CopyChunk(window);
        return 0;
    case STEP_DONE:
        DestroyWindow(g_copy);
        g_copy = NULL;
        PostMessageA(window, STEP_GROUP, 0, 0);
        return 0;
    case STEP_GROUP: {
        // Taken apart only now: their paths are completed below the folder
        // the user chose.
        static FloorLink links[MAX_LINKS];
        g_failures += MakeGroup(window, g_name, links, TakeLinks(links));
        PostMessageA(window, STEP_REGISTER, 0, 0);
        return 0;
    }
    case STEP_REGISTER:
        Register(window, g_installDir, "Design floor");
        CloseFloorRecord();
        MessageBoxA(window, "Installazione terminata.", "Design floor", MB_ICONINFORMATION);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The list whole in one block, as an installation script is read.
static int ReadList(const char* path)
{
    HANDLE file = OpenDiskFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LONG size = SizeBySeek(file);
    DWORD count = 0;
    g_listMemory = size < 0 ? NULL : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)size + 1);
    g_list = g_listMemory != NULL ? (char*)GlobalLock(g_listMemory) : NULL;
    int done = g_list != NULL && ReadFile(file, g_list, (DWORD)size, &count, NULL) && count == (DWORD)size;
    g_listEnd = g_list + (done ? size : 0);
    CloseHandle(file);
    return done;
}

// The name, and the sum of the sources' sizes: the 100 % mark of the overall
// bar and the space the Directory dialog shows.
static void ScanList()
{
    g_cursor = g_list;
    for (char* line = NextLine(); line != NULL; line = NextLine()) {
        char* bar;
        ListLine kind = LineKind(line, &bar);
        if (kind == NameLine)
            lstrcpynA(g_name, bar, sizeof g_name);
        if (kind != FileLine)
            continue;
        *bar = 0;
        HANDLE in = OpenDiskFile(line, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
        *bar = '|';
        if (in != INVALID_HANDLE_VALUE) {
            g_totalSize += SizeBySeek(in);
            CloseHandle(in);
        }
    }
}

// The screen point of the centre of "&Installa", as the Directory dialog
// is placed over the main window.
static int WritePointer(const char* path)
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(NULL), "Directory", g_main, DirectoryProc, 0);
    RECT button;
    if (dialog == NULL || !GetWindowRect(GetDlgItem(dialog, IDC_DIR_INSTALL), &button))
        return 1;
    char text[32];
    int n = wsprintfA(text, "%ld %ld\n", (button.left + button.right) / 2, (button.top + button.bottom) / 2);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written = 0;
    int done = file != INVALID_HANDLE_VALUE && WriteFile(file, text, (DWORD)n, &written, NULL) && written == (DWORD)n;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    DestroyWindow(dialog);
    return done ? 0 : 1;
}

// The loop as the installer's: the copy dialog's own messages first.
static int RunLoop()
{
    MSG message;
    for (;;) {
        while (g_copy != NULL && PeekMessageA(&message, g_copy, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return (int)message.wParam;
            IsDialogMessageA(g_copy, &message);
        }
        if (!GetMessageA(&message, NULL, 0, 0))
            return (int)message.wParam;
        if (g_copy != NULL && IsDialogMessageA(g_copy, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int main(int argc, char** argv)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    int pointer = argc == 3 && strcmp(argv[1], "/pointer") == 0;
    if (!pointer && !ReadList(argc > 1 ? argv[1] : "DESIGN.TXT"))
        return 2;
    if (!pointer)
        ScanList();
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "INSTALL");
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = "DesignFloor";
    RegisterClassA(&windowClass);
    g_blue = CreateSolidBrush(0x00FF0000);
    g_grey = CreateSolidBrush(0x00C0C0C0);
    g_main = CreateWindowExA(0, "DesignFloor", "Design floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL, instance, NULL);
    ShowWindow(g_main, SW_SHOW);
    int code;
    if (pointer)
        code = WritePointer(argv[2]);
    else {
        PostMessageA(g_main, WM_USER, 0, 0);
        code = RunLoop();
    }
    DeleteObject(g_blue);
    DeleteObject(g_grey);
    UnregisterClassA("DesignFloor", instance);
    if (g_listMemory != NULL) {
        GlobalUnlock(g_listMemory);
        GlobalFree(g_listMemory);
    }
    return code != 0 || g_failures != 0;
}
