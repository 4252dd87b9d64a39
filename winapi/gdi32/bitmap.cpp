// Device bitmaps: made blank, or from device-independent pixels.
#include "gdi_objects.h"

// Larger bitmaps are refused as the display driver would refuse them.
static const long long MaxPixels = 1LL << 26;

static bool SizeAcceptable(long long width, long long height)
{
    return width > 0 && height > 0 && width * height <= MaxPixels;
}

static HBITMAP NewBitmap(int width, int height)
{
    GdiObject* bitmap = GdiNewObject(GdiBitmapKind);
    GdiResizeSurface(bitmap->surface, width, height, 0);
    return (HBITMAP)bitmap;
}

// A zero extent gives the one-pixel stock bitmap, as documented.
extern "C" HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (dc != NULL && GdiFindDc(dc) == nullptr)
        return NULL;
    if (width == 0 || height == 0)
        return (HBITMAP)GdiStockBitmap();
    if (!SizeAcceptable(width, height))
        return NULL;
    return NewBitmap(width, height);
}

static uint32_t FromQuad(const RGBQUAD& quad)
{
    return ((uint32_t)quad.rgbRed << 16) | ((uint32_t)quad.rgbGreen << 8) | quad.rgbBlue;
}

static uint32_t Widen5(uint32_t value)
{
    return (value << 3) | (value >> 2);
}

// One pixel of a DIB row; row holds at least the bytes that x needs.
static uint32_t DibPixel(const BYTE* row, long long x, int bitCount, const RGBQUAD* table, int tableSize)
{
    if (bitCount <= 8) {
        long long bit = x * bitCount;
        int shift = 8 - bitCount - (int)(bit % 8);
        int index = (row[bit / 8] >> shift) & ((1 << bitCount) - 1);
        return index < tableSize ? FromQuad(table[index]) : 0;
    }
    const BYTE* p = row + x * (bitCount / 8);
    if (bitCount == 16) {
        uint32_t v = p[0] | ((uint32_t)p[1] << 8);
        return (Widen5((v >> 10) & 31) << 16) | (Widen5((v >> 5) & 31) << 8) | Widen5(v & 31);
    }
    return ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
}

// The DIBs the stand-in can read: uncompressed, of a usual depth.
static bool DibReadable(const BITMAPINFOHEADER& header)
{
    int bitCount = header.biBitCount;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    long long height = header.biHeight < 0 ? -(long long)header.biHeight : header.biHeight;
    return SizeAcceptable(header.biWidth, height);
}

// Fills the bitmap from uncompressed DIB rows. Reads no more than the rows
// the header calls for, and no more than biSizeImage when that is given.
static void FillFromDib(GdiSurface& surface, const BYTE* bits, const BITMAPINFO* info)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int bitCount = header.biBitCount;
    long long width = header.biWidth;
    long long height = header.biHeight < 0 ? -(long long)header.biHeight : header.biHeight;
    int tableSize = 0;
    if (bitCount <= 8) {
        tableSize = 1 << bitCount;
        if (header.biClrUsed != 0 && header.biClrUsed < (DWORD)tableSize)
            tableSize = (int)header.biClrUsed;
    }
    const RGBQUAD* table = (const RGBQUAD*)((const BYTE*)info + header.biSize);
    long long stride = ((width * bitCount + 31) / 32) * 4;
    long long available = stride * height;
    if (header.biSizeImage != 0 && header.biSizeImage < available)
        available = header.biSizeImage;
    long long rowBytes = (width * bitCount + 7) / 8;
    for (long long dibRow = 0; dibRow < height; dibRow++) {
        long long y = header.biHeight < 0 ? dibRow : height - 1 - dibRow;
        if (y >= surface.height || dibRow * stride + rowBytes > available)
            continue;
        const BYTE* row = bits + dibRow * stride;
        long long columns = width < surface.width ? width : surface.width;
        for (long long x = 0; x < columns; x++)
            surface.pixels[(size_t)(y * surface.width + x)] = DibPixel(row, x, bitCount, table, tableSize);
    }
}

extern "C" HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, LPCVOID bits,
                                        const BITMAPINFO* info, UINT usage)
{
    if (header == NULL || header->biSize < sizeof(BITMAPINFOHEADER))
        return NULL;
    if (dc != NULL && GdiFindDc(dc) == nullptr)
        return NULL;
    long long width = header->biWidth;
    long long height = header->biHeight < 0 ? -(long long)header->biHeight : header->biHeight;
    if (!SizeAcceptable(width, height))
        return NULL;
    bool fill = (init & CBM_INIT) != 0;
    if (fill && (bits == NULL || info == NULL || usage != DIB_RGB_COLORS || !DibReadable(info->bmiHeader)))
        return NULL;
    HBITMAP bitmap = NewBitmap((int)width, (int)height);
    if (fill)
        FillFromDib(GdiFindObject(bitmap)->surface, (const BYTE*)bits, info);
    return bitmap;
}
