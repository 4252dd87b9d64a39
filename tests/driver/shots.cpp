// shots.exe [--timeout SECONDS] OUTDIR
//   runs beside the driver: waits for the setup program's main window, then
//   lets the program run in short steps and saves the screen once at each
//   stage (OUTDIR\NAME.bmp, and OUTDIR\NAME.txt with the stage window's
//   rectangle "L T R B"). Exit 0 when every stage was saved.
// shots.exe --window CLASS [--timeout SECONDS] FILE.bmp
//   saves the screen once a window of CLASS is drawn and has stopped
//   changing (FILE.txt gets its rectangle), then closes that window.
//
// The program shows a stage only until the driver answers it, and copies
// the sample's files in milliseconds: holding its thread between steps is
// the only way to catch each stage on the screen. A message sent to a held
// program would wait, so texts are read with GetWindowTextA, which answers
// from the window's caption without a message.
#include "driver.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char kPictureEntry[] = "Purgex.exe : Disinstallazione";
const DWORD kPictureFileWaitMs = 60;

enum Stage { StageDirectory, StageCopy, StageQuestion, StageRegistration, StageReport, StageCount };
const char* const kStageNames[StageCount] = {"1-directory", "2-copy", "3-question", "4-registration", "5-report"};

struct Target {
    HANDLE process;
    HANDLE thread;
    DWORD processId;
};

// ---- the screen -------------------------------------------------------------

// The pixels of a screen rectangle, top row first, as 0x00RRGGBB.
bool ReadScreen(const RECT& rect, std::vector<DWORD>& pixels)
{
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(NULL);
    void* bits = NULL;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    bool ok = false;
    if (dib != NULL) {
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, dib);
        ok = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != 0;
        GdiFlush();
        if (ok) {
            pixels.assign((const DWORD*) bits, (const DWORD*) bits + width * height);
            for (DWORD& pixel : pixels) pixel &= 0x00FFFFFF;
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(dib);
    }
    ReleaseDC(NULL, screen);
    return ok;
}

bool WriteBitmapFile(const char* path, const BITMAPINFOHEADER& header, const void* bits, DWORD bitsSize)
{
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + bitsSize;
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(handle, &file, sizeof file, &written, NULL) && written == sizeof file &&
              WriteFile(handle, &header, sizeof header, &written, NULL) && written == sizeof header &&
              WriteFile(handle, bits, bitsSize, &written, NULL) && written == bitsSize;
    CloseHandle(handle);
    return ok;
}

// The whole screen as a 24-bit BMP file: rows bottom up, blue green red.
bool SaveScreen(const char* path)
{
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    std::vector<DWORD> pixels;
    if (!ReadScreen(screen, pixels)) return false;
    int width = screen.right, height = screen.bottom;
    DWORD stride = ((DWORD) width * 3 + 3) & ~3u;
    std::vector<BYTE> rows((size_t) stride * height, 0);
    for (int y = 0; y < height; y++) {
        BYTE* row = &rows[(size_t) (height - 1 - y) * stride];
        for (int x = 0; x < width; x++) {
            DWORD pixel = pixels[(size_t) y * width + x];
            row[x * 3] = (BYTE) pixel;
            row[x * 3 + 1] = (BYTE) (pixel >> 8);
            row[x * 3 + 2] = (BYTE) (pixel >> 16);
        }
    }
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = (DWORD) rows.size();
    return WriteBitmapFile(path, header, rows.data(), header.biSizeImage);
}

bool WriteRect(const char* bmpPath, HWND window)
{
    char path[MAX_PATH];
    lstrcpynA(path, bmpPath, MAX_PATH);
    char* dot = strrchr(path, '.');
    if (dot == NULL || MAX_PATH - (dot - path) < 5) return false;
    lstrcpyA(dot, ".txt");
    RECT rect;
    GetWindowRect(window, &rect);
    FILE* file = fopen(path, "w");
    if (file == NULL) return false;
    fprintf(file, "%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    fclose(file);
    return true;
}

bool SaveStage(const char* path, HWND window)
{
    bool ok = SaveScreen(path) && WriteRect(path, window);
    printf("shots: %s %s\n", ok ? "saved" : "could not save", path);
    fflush(stdout);
    return ok;
}

// ---- the program's windows ------------------------------------------------

struct FindContext {
    const char* className;
    HWND found;
};

BOOL CALLBACK FindVisibleOfClass(HWND window, LPARAM param)
{
    FindContext* context = (FindContext*) param;
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, context->className) == 0 && IsWindowVisible(window)) {
        context->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleWindowOfClass(const char* className)
{
    FindContext context = {className, NULL};
    EnumWindows(FindVisibleOfClass, (LPARAM) &context);
    return context.found;
}

bool OpenTarget(HWND window, Target& target)
{
    DWORD threadId = GetWindowThreadProcessId(window, &target.processId);
    target.process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, target.processId);
    target.thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId);
    return target.process != NULL && target.thread != NULL;
}

bool Ended(const Target& target)
{
    return WaitForSingleObject(target.process, 0) == WAIT_OBJECT_0;
}

DWORD FaceColour()
{
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    return (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
}

struct Picture {
    RECT rect;
    std::vector<DWORD> pixels;

    int Count(const RECT& part, DWORD colour) const
    {
        RECT inside;
        if (!IntersectRect(&inside, &part, &rect)) return 0;
        int width = rect.right - rect.left, count = 0;
        for (LONG y = inside.top; y < inside.bottom; y++)
            for (LONG x = inside.left; x < inside.right; x++)
                count += pixels[(y - rect.top) * width + (x - rect.left)] == colour;
        return count;
    }
    int FaceCount(const RECT& part) const
    {
        return Count(part, FaceColour());
    }
    std::vector<DWORD> Part(const RECT& part) const
    {
        std::vector<DWORD> found;
        RECT inside;
        if (!IntersectRect(&inside, &part, &rect)) return found;
        int width = rect.right - rect.left;
        for (LONG y = inside.top; y < inside.bottom; y++)
            for (LONG x = inside.left; x < inside.right; x++)
                found.push_back(pixels[(y - rect.top) * width + (x - rect.left)]);
        return found;
    }
};

int Area(const RECT& rect)
{
    return (rect.right - rect.left) * (rect.bottom - rect.top);
}

struct ChildCheck {
    const Picture* picture;
    bool allDrawn;
};

// A control is drawn when something other than the dialog face shows in it.
BOOL CALLBACK CheckChildDrawn(HWND child, LPARAM param)
{
    ChildCheck* check = (ChildCheck*) param;
    if (!IsWindowVisible(child)) return TRUE;
    RECT rect;
    GetWindowRect(child, &rect);
    if (Area(rect) > 0 && check->picture->FaceCount(rect) == Area(rect)) check->allDrawn = false;
    return check->allDrawn;
}

// The window is on the screen, every control drawn and, for a dialog, its
// face too (at least a third of it shows the face colour).
bool ShowsPainted(HWND window, const Picture& picture, bool dialogFace)
{
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, NULL, (POINT*) &client, 2);
    if (Area(client) <= 0) return false;
    if (dialogFace && picture.FaceCount(client) * 3 < Area(client)) return false;
    ChildCheck check = {&picture, true};
    EnumChildWindows(window, CheckChildDrawn, (LPARAM) &check);
    return check.allDrawn;
}

// A window of a program that is not held: drawn, and the same on the screen
// as at the last look, so the program has stopped drawing it.
struct Settled {
    HWND window;
    Picture last;

    bool Check(HWND shown)
    {
        Picture now;
        GetWindowRect(shown, &now.rect);
        if (!ReadScreen(now.rect, now.pixels) || !ShowsPainted(shown, now, false)) {
            window = NULL;
            return false;
        }
        bool same = window == shown && EqualRect(&last.rect, &now.rect) && last.pixels == now.pixels;
        window = shown;
        last = now;
        return same;
    }
};

std::string CaptionOf(HWND dialog, int id)
{
    char text[256] = "";
    HWND control = GetDlgItem(dialog, id);
    if (control != NULL) GetWindowTextA(control, text, sizeof text);
    return text;
}

// "57 %" -> 57; -1 for anything else.
int PercentOf(const std::string& text)
{
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    char* end = NULL;
    long value = strtol(text.c_str(), &end, 10);
    return lstrcmpA(end, " %") == 0 ? (int) value : -1;
}

// The pictured file (the largest of the sample) half copied, after the
// overall bar has moved.
bool CopyMidway(HWND copyDialog)
{
    if (CaptionOf(copyDialog, 256) != kPictureEntry) return false;
    int file = PercentOf(CaptionOf(copyDialog, 260)), total = PercentOf(CaptionOf(copyDialog, 259));
    return file >= 1 && file <= 99 && total > 0;
}

bool ShowsStage(const SeenWindow& seen, Stage stage)
{
    switch (stage) {
    case StageDirectory:
        return seen.kind == KindDirectory;
    case StageCopy:
        return seen.kind == KindCopy && CopyMidway(seen.window);
    case StageQuestion:
        return seen.kind == KindBox && BoxButtonsStyle(seen.window) == MB_YESNO;
    case StageRegistration:
        return seen.kind == KindRegistration;
    case StageReport:
        return seen.kind == KindBox && BoxButtonsStyle(seen.window) == MB_OK;
    default:
        return false;
    }
}

const DWORD kBarBlue = 0x0000FF;

RECT ControlOnScreen(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    RECT client = {0, 0, 0, 0};
    GetClientRect(control, &client);
    MapWindowPoints(control, NULL, (POINT*) &client, 2);
    return client;
}

// Both bars of the Copy dialog show their blue part on the screen, and the
// file percentage has been drawn anew since the file bar was first seen
// moving: the bar is drawn at once, its percentage when the control paints,
// and the screen catches up now and then.
struct CopyWatch {
    std::vector<DWORD> percentAtFirstMove;

    bool Shows(HWND copyDialog, const Picture& picture)
    {
        if (picture.Count(ControlOnScreen(copyDialog, 257), kBarBlue) == 0 ||
            picture.Count(ControlOnScreen(copyDialog, 258), kBarBlue) == 0)
            return false;
        std::vector<DWORD> percent = picture.Part(ControlOnScreen(copyDialog, 260));
        if (percentAtFirstMove.empty()) {
            percentAtFirstMove = percent;
            return false;
        }
        return percent != percentAtFirstMove;
    }
};

bool CopyingPictureFile(const std::vector<SeenWindow>& shown)
{
    for (const SeenWindow& seen : shown)
        if (seen.kind == KindCopy && CaptionOf(seen.window, 256) == kPictureEntry) return true;
    return false;
}

// The window of the stage, once it is drawn on the screen. The program is
// held meanwhile, so what was looked at is what is saved.
HWND StageWindow(const std::vector<SeenWindow>& shown, Stage stage, CopyWatch& copy)
{
    for (const SeenWindow& seen : shown) {
        if (!ShowsStage(seen, stage)) continue;
        Picture now;
        GetWindowRect(seen.window, &now.rect);
        bool drawn = ReadScreen(now.rect, now.pixels) && ShowsPainted(seen.window, now, true);
        if (stage == StageCopy) drawn = drawn && copy.Shows(seen.window, now);
        return drawn ? seen.window : NULL;
    }
    return NULL;
}

BOOL CALLBACK AskChildForPaint(HWND child, LPARAM)
{
    SendNotifyMessageA(child, WM_PAINT, 0, 0);
    return TRUE;
}

// The driver may answer a dialog before the program has painted it, and a
// posted click comes before painting. Sent messages come before both: a
// WM_PAINT sent to the new window and each control, while the program is
// held, has it painted before it takes the click.
void AskForPaint(const std::vector<SeenWindow>& shown, int next, HWND& asked)
{
    for (const SeenWindow& seen : shown) {
        bool stage = false;
        for (int s = next; s < StageCount && !stage; s++) stage = s != StageCopy && ShowsStage(seen, (Stage) s);
        if (!stage || seen.window == asked) continue;
        asked = seen.window;
        SendNotifyMessageA(seen.window, WM_PAINT, 0, 0);
        EnumChildWindows(seen.window, AskChildForPaint, 0);
    }
}

// From its main window on the program is held, and let run in the shortest
// steps there are; after each step the screen is looked at. The copy of the
// sample takes milliseconds, and the driver answers a dialog in about as
// long, so a looser hold misses stages.
void Step(const Target& target)
{
    ResumeThread(target.thread);
    Sleep(0);
    SuspendThread(target.thread);
}

int ShootStages(const char* folder, DWORD timeoutMs)
{
    printf("shots: waiting for the setup program\n");
    fflush(stdout);
    DWORD start = GetTickCount();
    HWND main = NULL;
    while ((main = VisibleWindowOfClass("Install")) == NULL) {
        if (GetTickCount() - start > timeoutMs) {
            fprintf(stderr, "shots: the setup program's window did not appear\n");
            return 1;
        }
        Sleep(1);
    }
    Target target = {};
    if (!OpenTarget(main, target)) {
        fprintf(stderr, "shots: cannot hold the setup program (error %lu)\n", GetLastError());
        return 1;
    }
    bool saved[StageCount] = {};
    int next = StageDirectory;
    HWND asked = NULL;
    CopyWatch copy;
    SuspendThread(target.thread);
    while (next < StageCount && !Ended(target) && GetTickCount() - start <= timeoutMs) {
        std::vector<SeenWindow> shown = VisibleWindowsOf(target.processId);
        AskForPaint(shown, next, asked);
        // A stage may be missed (the driver answered before it was drawn):
        // look for it and for every later one.
        for (int stage = next; stage < StageCount; stage++) {
            HWND window = StageWindow(shown, (Stage) stage, copy);
            if (window == NULL) continue;
            char path[MAX_PATH];
            wsprintfA(path, "%s\\%s.bmp", folder, kStageNames[stage]);
            saved[stage] = SaveStage(path, window);
            next = stage + 1;
            break;
        }
        // What the program draws reaches the screen now and then, by the
        // clock: let time pass while the pictured file's chunks are drawn.
        if (next == StageCopy && CopyingPictureFile(shown)) Sleep(kPictureFileWaitMs);
        Step(target);
    }
    ResumeThread(target.thread);
    int missing = 0;
    for (int stage = 0; stage < StageCount; stage++) {
        if (saved[stage]) continue;
        fprintf(stderr, "shots: no picture of %s\n", kStageNames[stage]);
        missing++;
    }
    CloseHandle(target.thread);
    CloseHandle(target.process);
    return missing == 0 ? 0 : 1;
}

int ShootWindow(const char* className, const char* path, DWORD timeoutMs)
{
    printf("shots: waiting for a window of class %s\n", className);
    fflush(stdout);
    DWORD start = GetTickCount();
    Settled settled = {};
    for (;;) {
        HWND window = VisibleWindowOfClass(className);
        // A moment between looks: the file is read after the window shows.
        if (window != NULL && settled.Check(window)) {
            bool ok = SaveStage(path, window);
            PostMessageA(window, WM_CLOSE, 0, 0);
            return ok ? 0 : 1;
        }
        if (GetTickCount() - start > timeoutMs) {
            fprintf(stderr, "shots: no window of class %s appeared\n", className);
            return 1;
        }
        Sleep(300);
    }
}

int Usage()
{
    fprintf(stderr,
            "usage: shots.exe [--timeout SECONDS] OUTDIR\n"
            "       shots.exe --window CLASS [--timeout SECONDS] FILE.bmp\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* className = NULL;
    DWORD timeoutMs = 120000;
    int i = 1;
    for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (strcmp(argv[i], "--timeout") == 0)
            timeoutMs = (DWORD) atoi(argv[i + 1]) * 1000;
        else if (strcmp(argv[i], "--window") == 0)
            className = argv[i + 1];
        else
            return Usage();
    }
    if (argc - i != 1) return Usage();
    return className != NULL ? ShootWindow(className, argv[i], timeoutMs) : ShootStages(argv[i], timeoutMs);
}
