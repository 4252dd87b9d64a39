// Device bitmaps: made blank, or from device-independent pixels.
#include <string.h>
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

// Where one colour channel lies in a deep pixel, from its mask.
struct DibChannel {
    int shift;
    int bits;
};

static DibChannel ChannelOf(uint32_t mask)
{
    DibChannel channel = {0, 0};
    if (mask == 0)
        return channel;
    while ((mask & 1) == 0) {
        mask >>= 1;
        channel.shift++;
    }
    while ((mask & 1) != 0) {
        mask >>= 1;
        channel.bits++;
    }
    return channel;
}

// A channel widened to 8 bits, its top bits repeated into the low ones, so
// that a full channel gives 255 at any width.
static uint32_t ChannelValue(uint32_t pixel, const DibChannel& channel)
{
    if (channel.bits == 0)
        return 0;
    uint32_t full = channel.bits >= 32 ? 0xFFFFFFFFu : (1u << channel.bits) - 1;
    uint32_t value = (pixel >> channel.shift) & full;
    if (channel.bits >= 8)
        return value >> (channel.bits - 8);
    uint32_t wide = 0;
    for (int shift = 8 - channel.bits; shift > -channel.bits; shift -= channel.bits)
        wide |= shift >= 0 ? value << shift : value >> -shift;
    return wide & 0xFF;
}

// How the pixels of a DIB are turned into colours.
struct DibFormat {
    int bitCount;
    const RGBQUAD* table;
    int tableSize;
    DibChannel red, green, blue;
};

static uint32_t TableColor(const DibFormat& format, int index)
{
    return index < format.tableSize ? FromQuad(format.table[index]) : 0;
}

// One pixel of a DIB row; row holds at least the bytes that x needs.
static uint32_t DibPixel(const BYTE* row, long long x, const DibFormat& format)
{
    int bitCount = format.bitCount;
    if (bitCount <= 8) {
        long long bit = x * bitCount;
        int shift = 8 - bitCount - (int)(bit % 8);
        return TableColor(format, (row[bit / 8] >> shift) & ((1 << bitCount) - 1));
    }
    const BYTE* p = row + x * (bitCount / 8);
    if (bitCount == 24)
        return ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
    uint32_t value = p[0] | ((uint32_t)p[1] << 8);
    if (bitCount == 32)
        value |= ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    return (ChannelValue(value, format.red) << 16) | (ChannelValue(value, format.green) << 8) |
           ChannelValue(value, format.blue);
}

static DibFormat FormatOf(const BITMAPINFO* info)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    DibFormat format;
    format.bitCount = header.biBitCount;
    format.tableSize = 0;
    if (format.bitCount <= 8) {
        format.tableSize = 1 << format.bitCount;
        if (header.biClrUsed != 0 && header.biClrUsed < (DWORD)format.tableSize)
            format.tableSize = (int)header.biClrUsed;
    }
    format.table = (const RGBQUAD*)((const BYTE*)info + header.biSize);
    // Without masks, 16 bits are 5-5-5 and 32 bits 8-8-8. The masks follow
    // a plain header and are the fields at the same place of a longer one.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (format.bitCount == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    if (header.biCompression == BI_BITFIELDS)
        memcpy(masks, (const BYTE*)info + sizeof(BITMAPINFOHEADER), sizeof masks);
    format.red = ChannelOf(masks[0]);
    format.green = ChannelOf(masks[1]);
    format.blue = ChannelOf(masks[2]);
    return format;
}

// The DIBs the stand-in can read: of a usual depth, uncompressed, with
// colour masks, or run-length encoded from the bottom up with a stated size.
static bool DibReadable(const BITMAPINFOHEADER& header)
{
    int bitCount = header.biBitCount;
    if (header.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    switch (header.biCompression) {
    case BI_RGB:
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return false;
        break;
    case BI_BITFIELDS:
        if (bitCount != 16 && bitCount != 32)
            return false;
        break;
    case BI_RLE8:
    case BI_RLE4:
        if (bitCount != (header.biCompression == BI_RLE8 ? 8 : 4) || header.biHeight < 0 ||
            header.biSizeImage == 0)
            return false;
        break;
    default:
        return false;
    }
    long long height = header.biHeight < 0 ? -(long long)header.biHeight : header.biHeight;
    return SizeAcceptable(header.biWidth, height);
}

// Fills the bitmap from uncompressed DIB rows. Reads no more than the rows
// the header calls for, and no more than biSizeImage when that is given.
static void FillFromRows(GdiSurface& surface, const BYTE* bits, const BITMAPINFO* info)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    DibFormat format = FormatOf(info);
    int bitCount = format.bitCount;
    long long width = header.biWidth;
    long long height = header.biHeight < 0 ? -(long long)header.biHeight : header.biHeight;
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
            surface.pixels[(size_t)(y * surface.width + x)] = DibPixel(row, x, format);
    }
}

// One decoded pixel at x of a row counted from the bottom; x moves on.
// Pixels beyond the bitmap are dropped.
static void PutDecoded(GdiSurface& surface, const DibFormat& format, long long& x, long long row, int index)
{
    if (x < surface.width && row < surface.height)
        surface.pixels[(size_t)((surface.height - 1 - row) * surface.width + x)] = TableColor(format, index);
    x++;
}

// Decodes run-length encoded pixels, never reading past biSizeImage: pairs
// of a count and an index (8 bits) or two indexes taken in turn (4 bits);
// after a count of 0, 0 ends the line, 1 the picture, 2 moves by the next
// two bytes, and 3 or more gives that many indexes as they are, padded to a
// word. Pixels the data never reaches keep the new bitmap's black; runs
// beyond the right edge are cut.
static void FillFromRunLengths(GdiSurface& surface, const BYTE* bits, const BITMAPINFO* info)
{
    const BITMAPINFOHEADER& header = info->bmiHeader;
    DibFormat format = FormatOf(info);
    bool fourBits = header.biCompression == BI_RLE4;
    long long size = header.biSizeImage;
    long long at = 0, x = 0, row = 0;
    while (at + 2 <= size && row < surface.height) {
        int count = bits[at], value = bits[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < surface.width; i++)
                PutDecoded(surface, format, x, row, fourBits ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            row++;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (at + 2 > size)
                return;
            x += bits[at];
            row += bits[at + 1];
            at += 2;
        } else {
            long long bytes = fourBits ? (value + 1) / 2 : value;
            if (at + bytes > size)
                return;
            for (int i = 0; i < value; i++) {
                int index = fourBits ? (i % 2 == 0 ? bits[at + i / 2] >> 4 : bits[at + i / 2] & 15) : bits[at + i];
                PutDecoded(surface, format, x, row, index);
            }
            at += bytes + bytes % 2;
        }
    }
}

// Negative widths are refused; a zero extent gives the one-pixel stock
// bitmap, as a compatible bitmap of that size would be.
extern "C" HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, LPCVOID bits,
                                        const BITMAPINFO* info, UINT usage)
{
    if (header == NULL || header->biSize < sizeof(BITMAPINFOHEADER))
        return NULL;
    if (dc != NULL && GdiFindDc(dc) == nullptr)
        return NULL;
    long long width = header->biWidth;
    long long height = header->biHeight < 0 ? -(long long)header->biHeight : header->biHeight;
    if (width < 0)
        return NULL;
    if (width == 0 || height == 0)
        return (HBITMAP)GdiStockBitmap();
    if (!SizeAcceptable(width, height))
        return NULL;
    bool fill = (init & CBM_INIT) != 0;
    if (fill && (bits == NULL || info == NULL || usage != DIB_RGB_COLORS || !DibReadable(info->bmiHeader)))
        return NULL;
    HBITMAP bitmap = NewBitmap((int)width, (int)height);
    if (!fill)
        return bitmap;
    GdiSurface& surface = GdiFindObject(bitmap)->surface;
    DWORD compression = info->bmiHeader.biCompression;
    if (compression == BI_RLE8 || compression == BI_RLE4)
        FillFromRunLengths(surface, (const BYTE*)bits, info);
    else
        FillFromRows(surface, (const BYTE*)bits, info);
    return bitmap;
}
