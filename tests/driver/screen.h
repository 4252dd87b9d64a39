// The screen as the pictures of a run see it: reading it, telling when a
// window has finished painting, and saving it as a BMP file beside a text
// file with the window's rectangle.
#ifndef SCREEN_H
#define SCREEN_H

#include <windows.h>
#include <vector>

// The pixels of a screen rectangle, top row first, as 0x00RRGGBB.
struct Picture {
    RECT rect;
    std::vector<DWORD> pixels;

    // How many pixels of part (screen coordinates) have that colour.
    int Count(const RECT& part, DWORD colour) const;
};

bool ReadScreen(const RECT& rect, Picture& picture);

// Nothing of the window or of any window inside it is left to paint.
bool NothingToPaint(HWND window);

// The window on the screen shows every control drawn (something other than
// the dialog face in each) and, with dialogFace, its face too.
bool ShowsPainted(HWND window, const Picture& picture, bool dialogFace);

// Waits until the window has finished painting and the screen shows it the
// same twice in a row, a moment apart (wait lets the moment pass, handling
// what the caller must); false when it does not within timeoutMs.
bool WaitUntilPainted(HWND window, bool dialogFace, DWORD timeoutMs, void (*wait)(DWORD milliseconds));

// Saves the whole screen as PATH (.bmp) and the window's rectangle as the
// .txt beside it ("L T R B"); says so on standard output.
bool SaveStage(const char* path, HWND window);

#endif
