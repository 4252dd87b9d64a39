// The floor of the copy as the installer is designed to do it, for the
// benchmark: the same 8192-byte chunks, one posted step per chunk taken by a
// loop that first hands the copy dialog its own messages, and the progress
// command after every chunk, which draws what the dialog must show (the bars
// as four PatBlt calls, the percentage texts, the entry line) whenever it
// changes; per file the calls every entry needs (directories, size, times),
// and the target looked at before any byte, the new bytes written beside it
// and renamed into its place once complete.
// The Directory dialog comes first and the two boxes of the end follow, for
// the user to answer as in an installation (the pointer's place, and the
// user's pace, then weigh on both alike). It is
// written apart from the installer so that it measures the design, not the
// installer's code; it only borrows the dialog layouts.
// usage: designfloor [LIST]   where each line of LIST (DESIGN.TXT in the current
// folder when none is given, for a start without arguments) is "SOURCE|TARGET"
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "resource.h"

#define STEP_NEXT (WM_USER + 1)
#define STEP_CHUNK (WM_USER + 2)
#define STEP_DONE (WM_USER + 3)
#define DIRECTORY_SHOWN (WM_USER + 100)
#define CHUNK 8192

static char g_buffer[CHUNK];
static char g_line[1024];
static char g_entry[1100];
static FILE* g_list;
static HWND g_main;
static HWND g_copy;
static HBRUSH g_blue;
static HBRUSH g_grey;
static HANDLE g_in;
static HANDLE g_out;
static HANDLE g_earlier;
static char g_target[1100];
static char g_temporary[1100];
static LONGLONG g_fileDone;
static LONGLONG g_fileSize;
static LONGLONG g_totalDone;
static LONGLONG g_totalSize;
static int g_failures;
static int g_entries;

// The copy dialog's controls and what each one shows now (-1: nothing known).
static HWND g_fileBar, g_totalBar, g_filePct, g_totalPct, g_entryLine;
static int g_fileBarAt = -1, g_totalBarAt = -1, g_filePctAt = -1, g_totalPctAt = -1;

static void DrawBar(HWND bar, int percent, int& at)
{
    if (percent == at)
        return;
    RECT client;
    GetClientRect(bar, &client);
    int width = client.right, height = client.bottom;
    int done = percent * width / 100;
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, g_blue);
    PatBlt(dc, 0, 0, done, height, PATCOPY);
    if (done < width)
        PatBlt(dc, done, 0, 1, height, BLACKNESS);
    SelectObject(dc, g_grey);
    if (done + 1 < width)
        PatBlt(dc, done + 1, 0, done + 4 < width ? 3 : width - done - 1, height, PATCOPY);
    if (done + 4 < width)
        PatBlt(dc, done + 4, 0, width - done - 4, height, WHITENESS);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    at = percent;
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

// Both dialogs sit in the middle of the main window: where the pointer
// rests decides which window a mouse move waits for.
static void Centre(HWND dialog)
{
    RECT outer, own;
    GetWindowRect(GetParent(dialog), &outer);
    GetWindowRect(dialog, &own);
    int width = own.right - own.left, height = own.bottom - own.top;
    MoveWindow(dialog, (outer.left + outer.right - width) / 2, (outer.top + outer.bottom - height) / 2, width, height,
               TRUE);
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

// Ends with the button pressed; the user (the scripted one, or the Wine
// driver) presses "Installa" as in every installation.
static INT_PTR CALLBACK DirectoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && (LOWORD(wParam) == IDC_DIR_INSTALL || LOWORD(wParam) == IDC_DIR_CANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        Centre(dialog);
        return TRUE;
    }
    return FALSE;
}

// Every directory of path up to its last "\", as each ordinary target needs.
static void MakeDirectories(char* path)
{
    for (int i = 3; path[i] != 0; i++) {
        if (path[i] != '\\')
            continue;
        path[i] = 0;
        CreateDirectoryA(path, NULL);
        path[i] = '\\';
    }
}

static LONGLONG SizeBySeek(HANDLE file)
{
    DWORD size = SetFilePointer(file, 0, NULL, FILE_END);
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    return size;
}

static void NextFile(HWND window)
{
    char* bar = NULL;
    while (bar == NULL) {
        if (!fgets(g_line, sizeof g_line, g_list)) {
            PostMessageA(window, STEP_DONE, 0, 0);
            return;
        }
        g_line[strcspn(g_line, "\r\n")] = 0;
        bar = strchr(g_line, '|');
    }
    *bar = 0;
    char* target = bar + 1;
    const char* name = strrchr(target, '\\') != NULL ? strrchr(target, '\\') + 1 : target;
    wsprintfA(g_entry, "%s : E%05d", name, g_entries++);
    SendMessageA(g_copy, WM_COMMAND, IDC_COPY_FILE, 0);
    g_in = CreateFileA(g_line, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (g_in == INVALID_HANDLE_VALUE) {
        g_failures++;
        PostMessageA(window, STEP_NEXT, 0, 0);
        return;
    }
    MakeDirectories(target);
    lstrcpynA(g_target, target, sizeof g_target);
    wsprintfA(g_temporary, "%s~", g_target);
    g_earlier = CreateFileA(g_target, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    g_out = g_earlier != INVALID_HANDLE_VALUE || GetLastError() == ERROR_FILE_NOT_FOUND
                ? CreateFileA(g_temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, NULL)
                : INVALID_HANDLE_VALUE;
    if (g_out == INVALID_HANDLE_VALUE) {
        CloseHandle(g_in);
        if (g_earlier != INVALID_HANDLE_VALUE)
            CloseHandle(g_earlier);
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
        if (!WriteFile(g_out, g_buffer, count, &written, NULL))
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
    CloseHandle(g_in);
    CloseHandle(g_out);
    if (g_earlier != INVALID_HANDLE_VALUE)
        CloseHandle(g_earlier);
    if (!MoveFileExA(g_temporary, g_target, MOVEFILE_REPLACE_EXISTING))
        g_failures++;
    PostMessageA(window, STEP_NEXT, 0, 0);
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
        // The question and the report that end every installation.
        MessageBoxA(window, "Configurare l'editore per difetto ?", "Design floor", MB_YESNO | MB_ICONQUESTION);
        MessageBoxA(window, "Installazione terminata.", "Design floor", MB_ICONINFORMATION);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The sum of the sources' sizes, the 100 % mark of the overall bar.
static void SumSizes()
{
    while (fgets(g_line, sizeof g_line, g_list)) {
        char* bar = strchr(g_line, '|');
        if (bar == NULL)
            continue;
        *bar = 0;
        HANDLE in = CreateFileA(g_line, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                                NULL);
        if (in != INVALID_HANDLE_VALUE) {
            g_totalSize += SizeBySeek(in);
            CloseHandle(in);
        }
    }
    rewind(g_list);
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
    g_list = fopen(argc > 1 ? argv[1] : "DESIGN.TXT", "r");
    if (g_list == NULL)
        return 2;
    SumSizes();
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = "DesignFloor";
    RegisterClassA(&windowClass);
    g_blue = CreateSolidBrush(0x00FF0000);
    g_grey = CreateSolidBrush(0x00C0C0C0);
    g_main = CreateWindowExA(0, "DesignFloor", "Design floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL,
                             GetModuleHandleA(NULL), NULL);
    ShowWindow(g_main, SW_SHOW);
    PostMessageA(g_main, WM_USER, 0, 0);
    int code = RunLoop();
    DeleteObject(g_blue);
    DeleteObject(g_grey);
    fclose(g_list);
    return code != 0 || g_failures != 0;
}
