// Drawing: brushes, memory DCs, PatBlt, BitBlt, bitmaps from DIB pixels.
#include <windows.h>
#include <gtest/gtest.h>
#include <string.h>
#include <vector>

namespace {

// A memory DC holding a fresh screen-compatible bitmap.
struct Canvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ previous = NULL;

    Canvas(int width, int height)
    {
        HDC screen = GetDC(NULL);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(NULL, screen);
        previous = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void Fill(HDC dc, COLORREF color, int x, int y, int width, int height)
{
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, x, y, width, height, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
}

// A colour that tells the pixel's place.
COLORREF Marker(int x, int y)
{
    return RGB(16 * x + 5, 16 * y + 7, 99);
}

}  // namespace

TEST(Gdi, PatBltEachRopFillsOnlyItsRectangle)
{
    struct Case {
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {PATCOPY, RGB(10, 200, 30)},
        {BLACKNESS, RGB(0, 0, 0)},
        {WHITENESS, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 6);
        ASSERT_NE(canvas.bitmap, (HBITMAP)NULL);
        Fill(canvas.dc, RGB(1, 2, 3), 0, 0, 8, 6);
        HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
        HGDIOBJ old = SelectObject(canvas.dc, brush);
        EXPECT_TRUE(PatBlt(canvas.dc, 2, 1, 3, 4, c.rop));
        EXPECT_EQ(SelectObject(canvas.dc, old), (HGDIOBJ)brush);
        DeleteObject(brush);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8; x++) {
                bool inside = x >= 2 && x < 5 && y >= 1 && y < 5;
                EXPECT_EQ(GetPixel(canvas.dc, x, y), inside ? c.expected : RGB(1, 2, 3))
                    << "rop " << std::hex << c.rop << std::dec << " at " << x << "," << y;
            }
    }
}

TEST(Gdi, FreshDcPaintsWithWhiteBrush)
{
    Canvas canvas(3, 3);
    PatBlt(canvas.dc, 0, 0, 3, 3, BLACKNESS);
    EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 3, 3, PATCOPY));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(255, 255, 255));
}

TEST(Gdi, PatBltIsCutAtTheBitmapEdges)
{
    Canvas canvas(4, 4);
    PatBlt(canvas.dc, 0, 0, 4, 4, BLACKNESS);
    EXPECT_TRUE(PatBlt(canvas.dc, -2, -2, 3, 3, WHITENESS));
    EXPECT_TRUE(PatBlt(canvas.dc, 3, 3, 100, 100, WHITENESS));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            bool white = (x == 0 && y == 0) || (x == 3 && y == 3);
            EXPECT_EQ(GetPixel(canvas.dc, x, y), white ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
        }
    EXPECT_EQ(GetPixel(canvas.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, 0, -1), CLR_INVALID);
}

TEST(Gdi, BitBltCopiesOnlyWhatLiesInsideTheDestination)
{
    Canvas source(4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            Fill(source.dc, Marker(x, y), x, y, 1, 1);
    Canvas target(6, 6);
    PatBlt(target.dc, 0, 0, 6, 6, BLACKNESS);
    // Over the right edge and above the top: only the 2 by 3 corner lands.
    EXPECT_TRUE(BitBlt(target.dc, 4, -1, 4, 4, source.dc, 0, 0, SRCCOPY));
    // Over the left edge.
    EXPECT_TRUE(BitBlt(target.dc, -3, 4, 4, 4, source.dc, 0, 0, SRCCOPY));
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) {
            COLORREF expected = RGB(0, 0, 0);
            if (x >= 4 && y <= 2)
                expected = Marker(x - 4, y + 1);
            if (x == 0 && y >= 4)
                expected = Marker(3, y - 4);
            EXPECT_EQ(GetPixel(target.dc, x, y), expected) << x << "," << y;
        }
}

TEST(Gdi, BitBltFromAnOffsetInTheSource)
{
    Canvas source(4, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            Fill(source.dc, Marker(x, y), x, y, 1, 1);
    Canvas target(4, 4);
    PatBlt(target.dc, 0, 0, 4, 4, BLACKNESS);
    EXPECT_TRUE(BitBlt(target.dc, 1, 1, 2, 2, source.dc, 2, 1, SRCCOPY));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            bool copied = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(GetPixel(target.dc, x, y), copied ? Marker(x + 1, y) : RGB(0, 0, 0)) << x << "," << y;
        }
}

namespace {

// A DIB of 5 by 3 pixels whose colour-table index (or colour) at x, y is
// known, stored bottom-up or top-down.
struct Dib {
    std::vector<BYTE> info;
    std::vector<BYTE> bits;
    const BITMAPINFO* Info() const { return (const BITMAPINFO*)info.data(); }
};

const int DibWidth = 5;
const int DibHeight = 3;

// A colour as 5 bits a channel keeps it, widened back to 8 bits.
COLORREF Through555(COLORREF c)
{
    int r = GetRValue(c) >> 3, g = GetGValue(c) >> 3, b = GetBValue(c) >> 3;
    return RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
}

COLORREF PaletteColor(int index)
{
    return RGB(20 * index + 3, 255 - 9 * index, 40 + 13 * index);
}

int DibIndex(int x, int y, int colors)
{
    return (x + 3 * y) % colors;
}

Dib MakeDib(int bitCount, bool topDown, int clrUsed)
{
    int colors = bitCount <= 8 ? (clrUsed != 0 ? clrUsed : 1 << bitCount) : 0;
    Dib dib;
    dib.info.assign(sizeof(BITMAPINFOHEADER) + 4 * colors, 0);
    BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)dib.info.data();
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = DibWidth;
    header->biHeight = topDown ? -DibHeight : DibHeight;
    header->biPlanes = 1;
    header->biBitCount = (WORD)bitCount;
    header->biCompression = BI_RGB;
    header->biClrUsed = (DWORD)clrUsed;
    RGBQUAD* table = (RGBQUAD*)(dib.info.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colors; i++) {
        table[i].rgbRed = GetRValue(PaletteColor(i));
        table[i].rgbGreen = GetGValue(PaletteColor(i));
        table[i].rgbBlue = GetBValue(PaletteColor(i));
    }
    int stride = ((DibWidth * bitCount + 31) / 32) * 4;
    dib.bits.assign(stride * DibHeight, 0);
    for (int y = 0; y < DibHeight; y++) {
        BYTE* row = dib.bits.data() + stride * (topDown ? y : DibHeight - 1 - y);
        for (int x = 0; x < DibWidth; x++) {
            if (bitCount <= 8) {
                int bit = x * bitCount;
                row[bit / 8] |= (BYTE)(DibIndex(x, y, colors) << (8 - bitCount - bit % 8));
            } else if (bitCount == 16) {
                // 5 bits each of red, green and blue.
                COLORREF c = Marker(x, y);
                WORD v = (WORD)(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3));
                row[x * 2] = (BYTE)v;
                row[x * 2 + 1] = (BYTE)(v >> 8);
            } else {
                BYTE* p = row + x * (bitCount / 8);
                COLORREF c = Marker(x, y);
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
        }
    }
    header->biSizeImage = (DWORD)dib.bits.size();
    return dib;
}

}  // namespace

TEST(Gdi, CreateDIBitmapReadsEachDepthAndRowOrder)
{
    struct Case {
        int bitCount;
        bool topDown;
        int clrUsed;
    } cases[] = {
        {1, false, 0}, {1, true, 0}, {4, false, 0}, {4, true, 0}, {4, false, 5},
        {8, false, 0}, {8, true, 0}, {8, false, 3}, {16, false, 0}, {16, true, 0}, {24, false, 0}, {24, true, 0},
        {32, false, 0}, {32, true, 0},
    };
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    for (const Case& c : cases) {
        Dib dib = MakeDib(c.bitCount, c.topDown, c.clrUsed);
        HBITMAP bitmap = CreateDIBitmap(screen, &dib.Info()->bmiHeader, CBM_INIT, dib.bits.data(), dib.Info(),
                                        DIB_RGB_COLORS);
        ASSERT_NE(bitmap, (HBITMAP)NULL) << c.bitCount << " bits";
        HGDIOBJ old = SelectObject(memory, bitmap);
        int colors = c.clrUsed != 0 ? c.clrUsed : 1 << (c.bitCount <= 8 ? c.bitCount : 0);
        for (int y = 0; y < DibHeight; y++)
            for (int x = 0; x < DibWidth; x++) {
                COLORREF expected = c.bitCount <= 8    ? PaletteColor(DibIndex(x, y, colors))
                                    : c.bitCount == 16 ? Through555(Marker(x, y))
                                                       : Marker(x, y);
                EXPECT_EQ(GetPixel(memory, x, y), expected)
                    << c.bitCount << " bits, " << (c.topDown ? "top-down" : "bottom-up") << ", at " << x << "," << y;
            }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
}

TEST(Gdi, CreateDIBitmapRefusesWhatItCannotMake)
{
    HDC screen = GetDC(NULL);
    Dib dib = MakeDib(8, false, 0);
    BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)dib.info.data();
    header->biWidth = -5;
    EXPECT_EQ(CreateDIBitmap(screen, header, CBM_INIT, dib.bits.data(), dib.Info(), DIB_RGB_COLORS),
              (HBITMAP)NULL);
    ReleaseDC(NULL, screen);
}

TEST(Gdi, GetObjectDescribesADibMadeBitmap)
{
    HDC screen = GetDC(NULL);
    Dib dib = MakeDib(8, true, 0);
    HBITMAP bitmap = CreateDIBitmap(screen, &dib.Info()->bmiHeader, CBM_INIT, dib.bits.data(), dib.Info(),
                                    DIB_RGB_COLORS);
    ReleaseDC(NULL, screen);
    ASSERT_NE(bitmap, (HBITMAP)NULL);
    BITMAP info;
    memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, DibWidth);
    EXPECT_EQ(info.bmHeight, DibHeight);
    EXPECT_EQ(info.bmPlanes, 1);
    // The device bitmap takes the screen's depth, not the file's: a
    // true-colour screen holds 32 bits per pixel.
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(bitmap);
}

TEST(Gdi, ABitmapGoesIntoOneDcAtATime)
{
    HDC screen = GetDC(NULL);
    HDC first = CreateCompatibleDC(screen);
    HDC second = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    ReleaseDC(NULL, screen);
    HGDIOBJ original = SelectObject(first, bitmap);
    EXPECT_NE(original, (HGDIOBJ)NULL);
    EXPECT_EQ(SelectObject(second, bitmap), (HGDIOBJ)NULL);
    EXPECT_EQ(SelectObject(first, original), (HGDIOBJ)bitmap);
    EXPECT_NE(SelectObject(second, bitmap), (HGDIOBJ)NULL);
    DeleteDC(second);
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(first);
}

namespace {

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing erases what the test painted.
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakePopup(int width, int height)
{
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "GdiTestPopup";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "GdiTestPopup", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL,
                           GetModuleHandleA(NULL), NULL);
}

}  // namespace

TEST(Gdi, WindowDcCoversTheClientAreaAndFollowsItsSize)
{
    HWND window = MakePopup(40, 30);
    ASSERT_NE(window, (HWND)NULL);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, (HDC)NULL);
    EXPECT_TRUE(PatBlt(dc, 0, 0, 40, 30, BLACKNESS));
    Fill(dc, RGB(200, 100, 50), 30, 20, 50, 50);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 39, 29), RGB(200, 100, 50));
    EXPECT_EQ(GetPixel(dc, 29, 29), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 40, 0), CLR_INVALID);
    EXPECT_EQ(ReleaseDC(window, dc), 1);

    MoveWindow(window, 0, 0, 60, 30, FALSE);
    dc = GetDC(window);
    Fill(dc, RGB(0, 0, 255), 0, 0, 100, 100);
    EXPECT_EQ(GetPixel(dc, 59, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 60, 0), CLR_INVALID);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

// Window DCs taken and given back over and over, as a progress bar does
// after every chunk: each new DC starts fresh and draws on its own window.
TEST(GdiDcReuse, EachDcFromGetDcStartsFreshOnItsOwnWindow)
{
    HWND wide = MakePopup(50, 20);
    HWND narrow = MakePopup(20, 30);
    ASSERT_NE(wide, (HWND)NULL);
    ASSERT_NE(narrow, (HWND)NULL);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    for (int round = 0; round < 50; round++) {
        // Given back with the blue brush still selected.
        HDC dc = GetDC(wide);
        ASSERT_NE(dc, (HDC)NULL);
        SelectObject(dc, blue);
        EXPECT_TRUE(PatBlt(dc, 0, 0, 50, 20, PATCOPY));
        EXPECT_EQ(ReleaseDC(wide, dc), 1);

        dc = GetDC(narrow);
        ASSERT_NE(dc, (HDC)NULL);
        PatBlt(dc, 0, 0, 20, 30, BLACKNESS);
        EXPECT_TRUE(PatBlt(dc, 0, 0, 10, 30, PATCOPY));
        EXPECT_EQ(GetPixel(dc, 9, 29), RGB(255, 255, 255)) << "round " << round;
        EXPECT_EQ(GetPixel(dc, 10, 0), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(dc, 19, 29), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(dc, 20, 0), CLR_INVALID);
        EXPECT_EQ(ReleaseDC(narrow, dc), 1);
    }
    HDC dc = GetDC(wide);
    EXPECT_EQ(GetPixel(dc, 49, 19), RGB(0, 0, 200));
    ReleaseDC(wide, dc);
    // No DC holds the brush any more.
    EXPECT_TRUE(DeleteObject(blue));
    DestroyWindow(wide);
    DestroyWindow(narrow);
}
