// The main window's background: the picture named by the script, tiled
// over the client area from the top left corner.
#include "ui/background.h"
#include "installer/state.h"
#include "script/text.h"
#include "ui/tiling.h"
#include "library.h"

LRESULT OnCreateBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_state.bitmapFile[0] != 0) {
        GetModuleFileNameA(g_state.instance, g_state.bitmapPath, sizeof g_state.bitmapPath);
        // A cut module path may come back without its terminator.
        g_state.bitmapPath[sizeof g_state.bitmapPath - 1] = 0;
        // Split on a copy of its own: the copy engine builds the sources from
        // the split of the full module path, which this cut copy must not move.
        int driveEnd, dirEnd, extPos;
        SplitPath(g_state.bitmapPath, driveEnd, dirEnd, extPos);
        AppendBounded(g_state.bitmapPath, sizeof g_state.bitmapPath, dirEnd, g_state.bitmapFile,
                      lstrlenA(g_state.bitmapFile));
        HDC dc = GetDC(window);
        g_state.backgroundBitmap =
            LoadBitmapFile(g_state.instance, g_state.appName, window, g_state.bitmapPath, dc, NULL, NULL);
        // Made once here, so that no paint has to lay a tiny picture pixel by pixel.
        g_state.backgroundBitmap = MakeTileBlock(dc, g_state.backgroundBitmap);
        ReleaseDC(window, dc);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HBITMAP LoadBackgroundPicture(HWND window)
{
    OnCreateBackground(window, WM_CREATE, 0, 0);
    HBITMAP picture = g_state.backgroundBitmap;
    g_state.backgroundBitmap = NULL;
    return picture;
}

LRESULT OnSizeBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_state.clientWidth = LOWORD(lParam);
    g_state.clientHeight = HIWORD(lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The picture covers everything, so there is nothing to erase.
LRESULT OnEraseBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_state.backgroundBitmap != NULL)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT OnPaintBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_state.backgroundBitmap == NULL)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    HDC memory = CreateCompatibleDC(paint.hdc);
    HGDIOBJ previous = SelectObject(memory, g_state.backgroundBitmap);
    BITMAP info;
    info.bmWidth = 0;
    info.bmHeight = 0;
    GetObjectA(g_state.backgroundBitmap, sizeof info, &info);
    TileBitmap(paint.hdc, memory, info.bmWidth, info.bmHeight, g_state.clientWidth, g_state.clientHeight);
    SelectObject(memory, previous);
    DeleteDC(memory);
    EndPaint(window, &paint);
    return 0;
}
