// Fonts of the stand-in. It holds one face, "MS Sans Serif" at 8 points on a
// 96-DPI screen (a cell 13 pixels high), the face of the dialog templates;
// every font asked for is mapped onto it. Its metrics were measured through
// GetTextMetricsA and GetCharWidth32A under Wine with its own fonts.
#include <string.h>
#include "gdi_objects.h"

namespace {

// Advance widths in pixels of the code page 1252 characters 0x20..0xFF.
const unsigned char kSansSerifWidths[224] = {
    3, 3, 5, 7, 6, 8, 6, 2, 3, 3, 4, 6, 3, 3, 3, 5,  // 0x20
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 3, 6, 6, 6, 6,  // 0x30
    11, 7, 7, 7, 8, 7, 6, 8, 8, 3, 5, 7, 6, 9, 8, 8,  // 0x40
    7, 8, 8, 7, 7, 8, 7, 11, 7, 7, 7, 3, 5, 3, 6, 6,  // 0x50
    3, 6, 6, 6, 6, 6, 3, 6, 6, 2, 2, 6, 2, 8, 6, 6,  // 0x60
    6, 6, 3, 5, 3, 6, 6, 8, 5, 5, 5, 4, 2, 4, 7, 3,  // 0x70
    6, 3, 3, 3, 5, 6, 5, 5, 3, 11, 7, 6, 10, 3, 7, 3,  // 0x80
    3, 3, 3, 4, 4, 6, 5, 6, 3, 9, 5, 6, 10, 3, 5, 7,  // 0x90
    3, 3, 6, 6, 6, 6, 2, 6, 3, 9, 4, 6, 6, 3, 8, 6,  // 0xA0
    4, 6, 3, 3, 3, 6, 6, 3, 3, 3, 4, 6, 8, 8, 8, 6,  // 0xB0
    7, 7, 7, 7, 7, 7, 10, 7, 7, 7, 7, 7, 3, 3, 3, 3,  // 0xC0
    8, 8, 8, 8, 8, 8, 8, 6, 8, 8, 8, 8, 8, 7, 7, 6,  // 0xD0
    6, 6, 6, 6, 6, 6, 10, 6, 6, 6, 6, 6, 2, 4, 4, 4,  // 0xE0
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 6, 5,  // 0xF0
};

const GdiFontMetrics kSansSerif8 = {"MS Sans Serif", 13, 11, 2, 2, 0, 5, 11, 400, 0x20, 0xFF, 0x81, 0x20,
                                    kSansSerifWidths};

}  // namespace

const GdiFontMetrics* GdiMetricsOf(GdiObject* font)
{
    return font != nullptr && font->kind == GdiFontKind ? font->metrics : nullptr;
}

int GdiCharWidth(const GdiFontMetrics* metrics, unsigned char c)
{
    if (c < metrics->firstChar || c > metrics->lastChar) c = metrics->defaultChar;
    return metrics->widths[c - metrics->firstChar];
}

extern "C" HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                    DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    GdiObject* font = GdiNewObject(GdiFontKind);
    font->metrics = &kSansSerif8;
    return (HFONT)font;
}

extern "C" BOOL WINAPI GetTextMetricsA(HDC handle, TEXTMETRICA* metrics)
{
    GdiDc* dc = GdiFindDc(handle);
    const GdiFontMetrics* m = dc != nullptr ? GdiMetricsOf(dc->font) : nullptr;
    if (m == nullptr || metrics == NULL) return FALSE;
    memset(metrics, 0, sizeof(*metrics));
    metrics->tmHeight = m->height;
    metrics->tmAscent = m->ascent;
    metrics->tmDescent = m->descent;
    metrics->tmInternalLeading = m->internalLeading;
    metrics->tmExternalLeading = m->externalLeading;
    metrics->tmAveCharWidth = m->averageWidth;
    metrics->tmMaxCharWidth = m->maximumWidth;
    metrics->tmWeight = m->weight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = (BYTE)m->firstChar;
    metrics->tmLastChar = (BYTE)m->lastChar;
    metrics->tmDefaultChar = (BYTE)m->defaultChar;
    metrics->tmBreakChar = (BYTE)m->breakChar;
    // A variable-pitch (bit 0 set) Swiss face of the ANSI character set.
    metrics->tmPitchAndFamily = 0x21;
    metrics->tmCharSet = 0;
    return TRUE;
}

extern "C" BOOL WINAPI GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size)
{
    GdiDc* dc = GdiFindDc(handle);
    const GdiFontMetrics* m = dc != nullptr ? GdiMetricsOf(dc->font) : nullptr;
    if (m == nullptr || size == NULL || length < 0 || (text == NULL && length > 0)) return FALSE;
    long width = 0;
    for (int i = 0; i < length; ++i) width += GdiCharWidth(m, (unsigned char)text[i]);
    size->cx = width;
    size->cy = m->height;
    return TRUE;
}
