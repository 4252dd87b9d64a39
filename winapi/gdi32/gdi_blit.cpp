// Filling and copying rectangles of pixels, always cut to the surfaces.
#include <algorithm>
#include <wchar.h>
#include "gdi_objects.h"

// Bars are filled after every chunk of a copy: the C library's wide fill
// stores many pixels at a time where a plain loop stores one.
static void FillPixels(uint32_t* at, size_t count, uint32_t color)
{
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wide characters are pixels wide");
    if (count > 0)
        wmemset((wchar_t*)at, (wchar_t)color, count);
}

static bool SameFill(const GdiFill& a, const GdiFill& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.color == b.color;
}

static bool Overlap(const GdiFill& a, const GdiFill& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

static bool StillFilled(const GdiSurface& surface, const GdiFill& fill)
{
    for (int i = 0; i < surface.fillCount; i++)
        if (SameFill(surface.fills[i], fill))
            return true;
    return false;
}

// The fills drawn over are forgotten; the oldest goes when there is no room.
static void KeepFill(GdiSurface& surface, const GdiFill& fill)
{
    int kept = 0;
    for (int i = 0; i < surface.fillCount; i++)
        if (!Overlap(surface.fills[i], fill))
            surface.fills[kept++] = surface.fills[i];
    if (kept == GDI_FILLS_KEPT) {
        for (int i = 1; i < kept; i++)
            surface.fills[i - 1] = surface.fills[i];
        kept--;
    }
    surface.fills[kept++] = fill;
    surface.fillCount = kept;
}

extern "C" BOOL WINAPI PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop)
{
    GdiDc* dc = GdiFindDc(handle);
    if (dc == nullptr)
        return FALSE;
    uint32_t color;
    if (rop == PATCOPY)
        color = dc->brush->color;
    else if (rop == BLACKNESS)
        color = 0;
    else if (rop == WHITENESS)
        color = 0x00FFFFFFu;
    else
        return FALSE;
    GdiSurface* target = GdiTargetOf(dc);
    if (target == nullptr)
        return FALSE;
    // A negative extent reaches back from the given corner.
    long long left = x, top = y, right = (long long)x + width, bottom = (long long)y + height;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min(right, (long long)target->width);
    bottom = std::min(bottom, (long long)target->height);
    if (left >= right || top >= bottom)
        return TRUE;
    GdiFill fill = {(int)left, (int)top, (int)right, (int)bottom, color};
    if (StillFilled(*target, fill))
        return TRUE;
    for (long long row = top; row < bottom; row++)
        FillPixels(&target->pixels[(size_t)(row * target->width + left)], (size_t)(right - left), color);
    KeepFill(*target, fill);
    return TRUE;
}

extern "C" BOOL WINAPI BitBlt(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle,
                              int sourceX, int sourceY, DWORD rop)
{
    if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS)
        return PatBlt(destinationHandle, x, y, width, height, rop);
    GdiDc* destinationDc = GdiFindDc(destinationHandle);
    GdiDc* sourceDc = GdiFindDc(sourceHandle);
    if (rop != SRCCOPY || destinationDc == nullptr || sourceDc == nullptr)
        return FALSE;
    GdiSurface* destination = GdiTargetOf(destinationDc);
    GdiSurface* source = GdiTargetOf(sourceDc);
    if (destination == nullptr || source == nullptr)
        return FALSE;
    // Only pixels inside both surfaces are copied; the rest of the
    // destination keeps what it had.
    long long firstColumn = std::max({0LL, -(long long)x, -(long long)sourceX});
    long long firstRow = std::max({0LL, -(long long)y, -(long long)sourceY});
    long long endColumn = std::min({(long long)width, (long long)destination->width - x,
                                    (long long)source->width - sourceX});
    long long endRow = std::min({(long long)height, (long long)destination->height - y,
                                 (long long)source->height - sourceY});
    if (endColumn <= firstColumn || endRow <= firstRow)
        return TRUE;
    long long columns = endColumn - firstColumn;
    // Copy through a buffer so that overlapping copies within one
    // surface read the pixels as they were.
    std::vector<uint32_t> block;
    block.reserve((size_t)(columns * (endRow - firstRow)));
    for (long long row = firstRow; row < endRow; row++) {
        const uint32_t* from = &source->pixels[(size_t)((sourceY + row) * source->width + sourceX + firstColumn)];
        block.insert(block.end(), from, from + columns);
    }
    destination->fillCount = 0;
    for (long long row = firstRow; row < endRow; row++) {
        const uint32_t* from = &block[(size_t)((row - firstRow) * columns)];
        std::copy(from, from + columns,
                  destination->pixels.begin() + (y + row) * destination->width + x + firstColumn);
    }
    return TRUE;
}

extern "C" COLORREF WINAPI GetPixel(HDC handle, int x, int y)
{
    GdiDc* dc = GdiFindDc(handle);
    if (dc == nullptr)
        return CLR_INVALID;
    GdiSurface* surface = GdiTargetOf(dc);
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height)
        return CLR_INVALID;
    return GdiToColorRef(surface->pixels[(size_t)y * surface->width + x]);
}
