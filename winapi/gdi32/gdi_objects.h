// The drawing area's own records: pixel surfaces, brushes, bitmaps and
// device contexts. Shared by the gdi*.cpp, bitmap.cpp and surface.cpp files.
#ifndef WA_GDI_OBJECTS_H
#define WA_GDI_OBJECTS_H

#include <stdint.h>
#include <vector>
#include "windows.h"

// The depth reported for the screen and its bitmaps: a true-colour screen
// keeps each pixel in 32 bits, as Windows and Wine do on a 24-bit display.
#define GDI_SCREEN_BITS 32

// A rectangle filled with one colour that nothing has drawn over since.
struct GdiFill {
    int left, top, right, bottom;
    uint32_t color;
};

#define GDI_FILLS_KEPT 8

// Pixels as 0x00RRGGBB, row by row from the top. A progress bar is filled
// again after every chunk, mostly with what it already shows: the fills
// still intact let PatBlt skip writing pixels that would not change. Any
// other writer of `pixels` must set fillCount to 0.
struct GdiSurface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    GdiFill fills[GDI_FILLS_KEPT];
    int fillCount = 0;
};

enum GdiKind { GdiBrushKind = 1, GdiBitmapKind = 2, GdiFontKind = 3 };

// A face at one size: the text metrics and the advance width of each
// character from firstChar to lastChar.
struct GdiFontMetrics {
    const char* face;
    int height, ascent, descent, internalLeading, externalLeading;
    int averageWidth, maximumWidth, weight;
    int firstChar, lastChar, defaultChar, breakChar;
    const unsigned char* widths;
};

struct GdiDc;

struct GdiObject {
    GdiKind kind;
    bool stock = false;          // shared default objects: never freed
    uint32_t color = 0;          // brush: 0x00RRGGBB
    GdiSurface surface;          // bitmap
    int bitsPixel = GDI_SCREEN_BITS;         // bitmap: as the screen, but 1 for the stock one
    GdiDc* selectedIn = nullptr; // bitmap: the memory DC holding it
    int brushUses = 0;           // brush or font: DCs that hold it
    const GdiFontMetrics* metrics = nullptr;  // font; null for the stock system font
};

enum GdiDcKind { GdiWindowDc = 1, GdiMemoryDc = 2, GdiScreenDc = 3 };

struct GdiDc {
    bool live = false;           // false while it waits to be handed out again
    GdiDcKind kind;
    HWND window = nullptr;       // window DC
    GdiObject* brush = nullptr;
    GdiObject* bitmap = nullptr; // memory DC
    GdiObject* font = nullptr;
};

// The colour of screen areas no window covers.
#define GDI_DESKTOP_COLOR 0x00008080u

GdiObject* GdiFindObject(HGDIOBJ handle);
GdiDc* GdiFindDc(HDC dc);
GdiObject* GdiNewObject(GdiKind kind);
GdiSurface* GdiTargetOf(GdiDc* dc);
HGDIOBJ GdiStockBitmap();

// font.cpp: the metrics of a font object, null for any other object.
const GdiFontMetrics* GdiMetricsOf(GdiObject* font);
int GdiCharWidth(const GdiFontMetrics* metrics, unsigned char c);

// surface.cpp: the surface behind a window's client area (made on first
// use, sized to the current client area), or the screen's for a null window.
GdiSurface* GdiWindowSurface(HWND window);
void GdiResizeSurface(GdiSurface& surface, int width, int height, uint32_t fill);

inline uint32_t GdiFromColorRef(COLORREF color)
{
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

inline COLORREF GdiToColorRef(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

#endif
