// Bitmaps from DIBs beyond plain rows: run-length encoded pictures, colour
// masks, and headers without extent.
#include <windows.h>
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// A header, what follows it (colour table or masks), and the pixel bytes.
struct PackedDib {
    std::vector<BYTE> info;
    std::vector<BYTE> bits;
    BITMAPINFOHEADER* Header() { return (BITMAPINFOHEADER*)info.data(); }
    const BITMAPINFO* Info() const { return (const BITMAPINFO*)info.data(); }
};

COLORREF TableColor(int index)
{
    return RGB(30 * index + 5, 250 - 20 * index, 60 + 11 * index);
}

PackedDib MakePacked(int width, int height, int bitCount, DWORD compression, int colors,
                     const std::vector<DWORD>& masks, const std::vector<BYTE>& bits)
{
    PackedDib dib;
    dib.info.assign(sizeof(BITMAPINFOHEADER) + 4 * masks.size() + 4 * (size_t)colors, 0);
    BITMAPINFOHEADER* header = dib.Header();
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = (WORD)bitCount;
    header->biCompression = compression;
    header->biSizeImage = (DWORD)bits.size();
    header->biClrUsed = (DWORD)colors;
    BYTE* after = dib.info.data() + sizeof(BITMAPINFOHEADER);
    for (size_t i = 0; i < masks.size(); i++)
        memcpy(after + 4 * i, &masks[i], 4);
    RGBQUAD* table = (RGBQUAD*)(after + 4 * masks.size());
    for (int i = 0; i < colors; i++) {
        table[i].rgbRed = GetRValue(TableColor(i));
        table[i].rgbGreen = GetGValue(TableColor(i));
        table[i].rgbBlue = GetBValue(TableColor(i));
    }
    dib.bits = bits;
    return dib;
}

HBITMAP Create(const PackedDib& dib)
{
    HDC screen = GetDC(NULL);
    HBITMAP bitmap =
        CreateDIBitmap(screen, &dib.Info()->bmiHeader, CBM_INIT, dib.bits.data(), dib.Info(), DIB_RGB_COLORS);
    ReleaseDC(NULL, screen);
    return bitmap;
}

// The bitmap's pixels, row by row from the top, as "RRGGBB" words.
std::string Pixels(HBITMAP bitmap, int width, int height)
{
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    std::string text;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            COLORREF c = GetPixel(memory, x, y);
            char word[16];
            wsprintfA(word, "%02X%02X%02X ", GetRValue(c), GetGValue(c), GetBValue(c));
            text += word;
        }
        text += "/ ";
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    return text;
}

// The same text for a picture given by table indexes (-1: a pixel the
// pixel data never set, which keeps the new bitmap's black).
std::string IndexedPixels(const std::vector<std::vector<int>>& rows)
{
    std::string text;
    for (const std::vector<int>& row : rows) {
        for (int index : row) {
            COLORREF c = index < 0 ? RGB(0, 0, 0) : TableColor(index);
            char word[16];
            wsprintfA(word, "%02X%02X%02X ", GetRValue(c), GetGValue(c), GetBValue(c));
            text += word;
        }
        text += "/ ";
    }
    return text;
}

}  // namespace

// Encoded runs, the three escapes (end of line, end of picture, delta) and
// absolute runs padded to a word; rows go from the bottom up.
TEST(DibFormats, RunLengthPicturesDecodeAsDocumented)
{
    struct Case {
        const char* name;
        int bitCount;
        DWORD compression;
        int width;
        int height;
        std::vector<BYTE> bits;
        std::vector<std::vector<int>> expected;  // from the top row down
    } cases[] = {
        {"RLE8", 8, BI_RLE8, 6, 4,
         {
             3, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // bottom row: a run of 3, an odd absolute run, end of line
             2, 5, 0, 2, 2, 1,              // a run of 2, then 2 right and 1 up
             2, 6, 0, 0,                    // from x 4 of the third row up
             6, 7, 0, 1,                    // the top row whole, end of picture
         },
         {{7, 7, 7, 7, 7, 7}, {-1, -1, -1, -1, 6, 6}, {5, 5, -1, -1, -1, -1}, {1, 1, 1, 2, 3, 4}}},
        {"RLE4", 4, BI_RLE4, 7, 2,
         {
             4, 0x12, 0, 3, 0x34, 0x50, 0, 0,  // a run alternating 1 and 2, three pixels absolute, end of line
             0, 5, 0x56, 0x71, 0x20, 0,        // five pixels absolute, padded to a word
             2, 0x33, 0, 1,
         },
         {{5, 6, 7, 1, 2, 3, 3}, {1, 2, 1, 2, 3, 4, 5}}},
        // Counts of 1 and 2 after a 0 are escapes, not absolute runs.
        {"RLE4 delta", 4, BI_RLE4, 5, 2, {2, 0x12, 0, 2, 2, 1, 1, 0x40, 0, 1},
         {{-1, -1, -1, -1, 4}, {1, 2, -1, -1, -1}}},
        {"RLE8 ended early", 8, BI_RLE8, 3, 2, {2, 4, 0, 1}, {{-1, -1, -1}, {4, 4, -1}}},
    };
    for (Case& c : cases) {
        PackedDib dib = MakePacked(c.width, c.height, c.bitCount, c.compression, 8, {}, c.bits);
        HBITMAP bitmap = Create(dib);
        ASSERT_NE(bitmap, (HBITMAP)NULL) << c.name;
        EXPECT_EQ(Pixels(bitmap, c.width, c.height), IndexedPixels(c.expected)) << c.name;
        DeleteObject(bitmap);
    }
}

TEST(DibFormats, RunLengthPicturesMustBeBottomUp)
{
    PackedDib dib = MakePacked(3, 2, 8, BI_RLE8, 8, {}, {3, 1, 0, 0, 3, 2, 0, 1});
    HBITMAP upright = Create(dib);
    EXPECT_NE(upright, (HBITMAP)NULL);
    DeleteObject(upright);
    dib.Header()->biHeight = -2;
    EXPECT_EQ(Create(dib), (HBITMAP)NULL);
}

namespace {

// The 8-bit value a channel of `bits` bits gives, its top bits repeated
// into the low ones.
int Widen(int value, int bits)
{
    int wide = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        wide |= shift >= 0 ? value << shift : value >> -shift;
    return wide & 0xFF;
}

}  // namespace

// Pixels whose channels sit where three masks after the header say.
TEST(DibFormats, ColourMasksPlaceTheChannels)
{
    struct Channel {
        DWORD mask;
        int shift;
        int bits;
    };
    struct Case {
        const char* name;
        int bitCount;
        Channel red, green, blue;
    } cases[] = {
        {"16 bits 5-6-5", 16, {0xF800, 11, 5}, {0x07E0, 5, 6}, {0x001F, 0, 5}},
        {"16 bits 5-5-5", 16, {0x7C00, 10, 5}, {0x03E0, 5, 5}, {0x001F, 0, 5}},
        {"32 bits", 32, {0x00FF0000, 16, 8}, {0x0000FF00, 8, 8}, {0x000000FF, 0, 8}},
        // Windows 95 takes only the masks above; NT and Wine take any.
        {"32 bits, red low", 32, {0x000000FF, 0, 8}, {0x0000FF00, 8, 8}, {0x00FF0000, 16, 8}},
    };
    const int width = 3, height = 2;
    for (const Case& c : cases) {
        int bytes = c.bitCount / 8;
        int stride = ((width * c.bitCount + 31) / 32) * 4;
        std::vector<BYTE> bits((size_t)stride * height, 0);
        std::string expected;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                // Every channel value differs, the top and bottom bits included.
                int r = (x * 11 + y * 5 + 1) & ((1 << c.red.bits) - 1);
                int g = (x * 7 + y * 13 + 2) & ((1 << c.green.bits) - 1);
                int b = ((x + 1) * (y + 3) * 9) & ((1 << c.blue.bits) - 1);
                if (x == 2 && y == 1)
                    r = (1 << c.red.bits) - 1;
                DWORD value = ((DWORD)r << c.red.shift) | ((DWORD)g << c.green.shift) | ((DWORD)b << c.blue.shift);
                BYTE* at = &bits[(size_t)stride * (height - 1 - y) + (size_t)x * bytes];
                for (int i = 0; i < bytes; i++)
                    at[i] = (BYTE)(value >> (8 * i));
                char word[16];
                wsprintfA(word, "%02X%02X%02X ", Widen(r, c.red.bits), Widen(g, c.green.bits),
                          Widen(b, c.blue.bits));
                expected += word;
            }
            expected += "/ ";
        }
        PackedDib dib = MakePacked(width, height, c.bitCount, BI_BITFIELDS, 0,
                                   {c.red.mask, c.green.mask, c.blue.mask}, bits);
        HBITMAP bitmap = Create(dib);
        ASSERT_NE(bitmap, (HBITMAP)NULL) << c.name;
        EXPECT_EQ(Pixels(bitmap, width, height), expected) << c.name;
        DeleteObject(bitmap);
    }
}

// A header without extent gives the one-pixel bitmap of a compatible bitmap
// of that size, black and monochrome.
TEST(DibFormats, ExtentsOfZeroGiveOnePixel)
{
    struct Case {
        const char* name;
        LONG width;
        LONG height;
    } cases[] = {
        {"zero width", 0, 3},
        {"zero height", 5, 0},
        {"both zero", 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bits(64, 0x5A);
        PackedDib dib = MakePacked(5, 3, 24, BI_RGB, 0, {}, bits);
        dib.Header()->biWidth = c.width;
        dib.Header()->biHeight = c.height;
        HBITMAP bitmap = Create(dib);
        ASSERT_NE(bitmap, (HBITMAP)NULL) << c.name;
        BITMAP info;
        memset(&info, 0, sizeof info);
        EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), (int)sizeof info) << c.name;
        EXPECT_EQ(info.bmWidth, 1) << c.name;
        EXPECT_EQ(info.bmHeight, 1) << c.name;
        EXPECT_EQ(info.bmBitsPixel, 1) << c.name;
        EXPECT_EQ(Pixels(bitmap, 1, 1), "000000 / ") << c.name;
        DeleteObject(bitmap);
    }
}
