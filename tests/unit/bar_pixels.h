// Reads a progress bar back from its control's pixels, one letter a column.
#ifndef TESTS_BAR_PIXELS_H
#define TESTS_BAR_PIXELS_H

#include <string>
#include "wa_standin.h"

// B blue, K black, G light grey, W white, ? anything else; a column whose
// rows differ reads as '|'. Empty when the control has no pixels.
inline std::string BarColumns(HWND dialog, int id)
{
    int width = 0;
    int height = 0;
    const uint32_t* pixels = WaWindowPixels(GetDlgItem(dialog, id), &width, &height);
    std::string columns;
    if (pixels == NULL || height < 1)
        return columns;
    for (int x = 0; x < width; x++) {
        char letter = '?';
        switch (pixels[x]) {
        case 0x0000FF: letter = 'B'; break;
        case 0x000000: letter = 'K'; break;
        case 0xC0C0C0: letter = 'G'; break;
        case 0xFFFFFF: letter = 'W'; break;
        }
        for (int y = 1; y < height; y++)
            if (pixels[y * width + x] != pixels[x])
                letter = '|';
        columns += letter;
    }
    return columns;
}

// What a bar of the given pieces looks like, cut at width.
inline std::string BarOf(int blue, int black, int grey, int white)
{
    if (white < 0)
        white = 0;
    return std::string(blue, 'B') + std::string(black, 'K') + std::string(grey, 'G') + std::string(white, 'W');
}

// Gives the bar control a client area exactly `width` pixels wide; the two
// bars get rows of their own so that they never overlap.
inline void SetBarWidth(HWND dialog, int id, int width)
{
    HWND control = GetDlgItem(dialog, id);
    RECT outer;
    RECT client;
    GetWindowRect(control, &outer);
    GetClientRect(control, &client);
    int frame = (outer.right - outer.left) - client.right;
    MoveWindow(control, 5, (id - 256) * 30, width + frame, outer.bottom - outer.top, TRUE);
}

#endif
