// What one paint of the background costs when the picture is a single pixel
// (a .BMP without width): tiled as it is, 786,432 BitBlts over a 1024 by 768
// client area, and tiled as the block the window makes of it once.
// usage: paintcost   prints milliseconds per paint, median of alternating rounds
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <chrono>
#include <vector>
#include "ui/tiling.h"

static const int kRounds = 5;

static LRESULT CALLBACK CostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

static double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One paint as the window does it: a memory DC holding the picture, tiled
// over the client area.
static double PaintMilliseconds(HWND window, HBITMAP picture, int width, int height)
{
    BITMAP info;
    memset(&info, 0, sizeof info);
    GetObjectA(picture, sizeof info, &info);
    double start = Now();
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, picture);
    TileBitmap(dc, memory, info.bmWidth, info.bmHeight, width, height);
    SelectObject(memory, previous);
    DeleteDC(memory);
    // The last pixel read back, so that the drawing has been done.
    GetPixel(dc, width - 1, height - 1);
    ReleaseDC(window, dc);
    return Now() - start;
}

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int main()
{
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = CostWndProc;
    windowClass.lpszClassName = "PaintCost";
    RegisterClassA(&windowClass);
    int width = 1024, height = 768;
    HWND window = CreateWindowExA(0, "PaintCost", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL, NULL,
                                  NULL);
    RECT client;
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;

    // A header without width, as LoadBitmapFile hands it on.
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 0;
    info.bmiHeader.biHeight = 64;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    BYTE bits[4] = {0, 0, 0, 0};
    HDC screen = GetDC(window);
    HBITMAP pixel = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
    HBITMAP other = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
    double start = Now();
    HBITMAP block = MakeTileBlock(screen, other);
    double making = Now() - start;
    ReleaseDC(window, screen);

    std::vector<double> asLoaded, asBlock;
    for (int round = 0; round < kRounds; round++) {
        asLoaded.push_back(PaintMilliseconds(window, pixel, width, height));
        asBlock.push_back(PaintMilliseconds(window, block, width, height));
    }
    BITMAP blockInfo;
    GetObjectA(block, sizeof blockInfo, &blockInfo);
    long long blits = (long long)width * height;
    long long blockBlits = (long long)((width + blockInfo.bmWidth - 1) / blockInfo.bmWidth) *
                           ((height + blockInfo.bmHeight - 1) / blockInfo.bmHeight);
    printf("client area %dx%d, median of %d rounds\n", width, height, kRounds);
    printf("%-40s %9.2f ms (%lld BitBlts)\n", "one-pixel picture, per paint:", Median(asLoaded), blits);
    printf("%-40s %9.2f ms (%lld BitBlts of %dx%d)\n", "its block, per paint:", Median(asBlock), blockBlits,
           (int)blockInfo.bmWidth, (int)blockInfo.bmHeight);
    printf("%-40s %9.2f ms, once\n", "making the block:", making);
    DeleteObject(block);
    DeleteObject(pixel);
    DestroyWindow(window);
    return 0;
}
