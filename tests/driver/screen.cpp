// Reading the screen for the pictures of a run, and saving it.
#include "screen.h"
#include <stdio.h>
#include <string.h>

namespace {

// The screen catches up with what a program drew now and then, by the
// clock: the same twice this far apart means it has caught up.
const DWORD kSteadyMs = 150;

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
    Picture picture;
    if (!ReadScreen(screen, picture)) return false;
    int width = screen.right, height = screen.bottom;
    DWORD stride = ((DWORD) width * 3 + 3) & ~3u;
    std::vector<BYTE> rows((size_t) stride * height, 0);
    for (int y = 0; y < height; y++) {
        BYTE* row = &rows[(size_t) (height - 1 - y) * stride];
        for (int x = 0; x < width; x++) {
            DWORD pixel = picture.pixels[(size_t) y * width + x];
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

DWORD FaceColour()
{
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    return (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
}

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
    if (Area(rect) > 0 && check->picture->Count(rect, FaceColour()) == Area(rect)) check->allDrawn = false;
    return check->allDrawn;
}

BOOL CALLBACK CheckChildPainted(HWND child, LPARAM param)
{
    if (GetUpdateRect(child, NULL, FALSE)) *(bool*) param = false;
    return *(bool*) param;
}

}  // namespace

int Picture::Count(const RECT& part, DWORD colour) const
{
    RECT inside;
    if (!IntersectRect(&inside, &part, &rect)) return 0;
    int width = rect.right - rect.left, count = 0;
    for (LONG y = inside.top; y < inside.bottom; y++)
        for (LONG x = inside.left; x < inside.right; x++)
            count += pixels[(y - rect.top) * width + (x - rect.left)] == colour;
    return count;
}

bool ReadScreen(const RECT& rect, Picture& picture)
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
            picture.rect = rect;
            picture.pixels.assign((const DWORD*) bits, (const DWORD*) bits + width * height);
            for (DWORD& pixel : picture.pixels) pixel &= 0x00FFFFFF;
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(dib);
    }
    ReleaseDC(NULL, screen);
    return ok;
}

bool NothingToPaint(HWND window)
{
    if (GetUpdateRect(window, NULL, FALSE)) return false;
    bool painted = true;
    EnumChildWindows(window, CheckChildPainted, (LPARAM) &painted);
    return painted;
}

bool ShowsPainted(HWND window, const Picture& picture, bool dialogFace)
{
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, NULL, (POINT*) &client, 2);
    if (Area(client) <= 0) return false;
    // For a dialog, at least a third of it shows the face colour.
    if (dialogFace && picture.Count(client, FaceColour()) * 3 < Area(client)) return false;
    ChildCheck check = {&picture, true};
    EnumChildWindows(window, CheckChildDrawn, (LPARAM) &check);
    return check.allDrawn;
}

bool WaitUntilPainted(HWND window, bool dialogFace, DWORD timeoutMs, void (*wait)(DWORD milliseconds))
{
    DWORD start = GetTickCount();
    Picture last;
    bool haveLast = false;
    while (GetTickCount() - start <= timeoutMs && IsWindow(window)) {
        Picture now;
        RECT rect;
        GetWindowRect(window, &rect);
        bool drawn = NothingToPaint(window) && ReadScreen(rect, now) && ShowsPainted(window, now, dialogFace);
        if (drawn && haveLast && EqualRect(&last.rect, &now.rect) && last.pixels == now.pixels) return true;
        haveLast = drawn;
        if (drawn) last = now;
        wait(kSteadyMs);
    }
    return false;
}

bool SaveStage(const char* path, HWND window)
{
    bool ok = SaveScreen(path) && WriteRect(path, window);
    printf("pictures: %s %s\n", ok ? "saved" : "could not save", path);
    fflush(stdout);
    return ok;
}
