// The full-screen background window's picture.
#ifndef UI_BACKGROUND_H
#define UI_BACKGROUND_H

#include <windows.h>

HBITMAP LoadBitmapFile(HINSTANCE instance, const char* caption, HWND owner, const char* path, HDC dc,
                       LONG* width, LONG* height);
LRESULT OnCreateBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnSizeBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnEraseBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnPaintBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
