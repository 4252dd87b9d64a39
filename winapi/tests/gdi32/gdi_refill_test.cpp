// The same rectangles filled again and again, with other drawing in
// between, as a progress bar is: every pixel must always show the last
// thing drawn on it.
#include <windows.h>
#include <gtest/gtest.h>

namespace {

const int kWidth = 12;
const int kHeight = 8;

struct Place {
    int x, y, width, height;
};

// Rectangles that overlap one another in every way, repeated often.
const Place kPlaces[] = {
    {0, 0, 12, 8}, {0, 0, 5, 8}, {5, 0, 1, 8}, {6, 0, 3, 8}, {9, 0, 3, 8}, {2, 1, 3, 4}, {-3, 6, 6, 5}, {4, 2, 0, 3},
};
const COLORREF kColors[] = {RGB(0, 0, 128), RGB(192, 192, 192), RGB(10, 200, 30)};

HDC MakeCanvas(HBITMAP& bitmap)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(NULL, screen);
    SelectObject(dc, bitmap);
    return dc;
}

void Paint(COLORREF model[kHeight][kWidth], const Place& place, COLORREF color)
{
    for (int y = place.y; y < place.y + place.height; y++)
        for (int x = place.x; x < place.x + place.width; x++)
            if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
                model[y][x] = color;
}

}  // namespace

TEST(GdiRefill, EveryPixelShowsTheLastDrawingOnIt)
{
    HBITMAP bitmap, patternBitmap;
    HDC dc = MakeCanvas(bitmap);
    HDC pattern = MakeCanvas(patternBitmap);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            HBRUSH brush = CreateSolidBrush(RGB(20 * x, 30 * y, 77));
            HGDIOBJ old = SelectObject(pattern, brush);
            PatBlt(pattern, x, y, 1, 1, PATCOPY);
            SelectObject(pattern, old);
            DeleteObject(brush);
        }
    HBRUSH brushes[3];
    for (int i = 0; i < 3; i++)
        brushes[i] = CreateSolidBrush(kColors[i]);
    HGDIOBJ original = SelectObject(dc, brushes[0]);

    COLORREF model[kHeight][kWidth];
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    Paint(model, kPlaces[0], RGB(255, 255, 255));
    unsigned int seed = 12345;
    for (int step = 0; step < 400; step++) {
        seed = seed * 1103515245u + 12345u;
        unsigned int pick = seed >> 16;
        const Place& place = kPlaces[pick % 8];
        int action = (pick / 8) % 7;
        if (action < 3) {
            SelectObject(dc, brushes[action]);
            EXPECT_TRUE(PatBlt(dc, place.x, place.y, place.width, place.height, PATCOPY));
            Paint(model, place, kColors[action]);
        } else if (action == 3) {
            PatBlt(dc, place.x, place.y, place.width, place.height, BLACKNESS);
            Paint(model, place, RGB(0, 0, 0));
        } else if (action == 4) {
            PatBlt(dc, place.x, place.y, place.width, place.height, WHITENESS);
            Paint(model, place, RGB(255, 255, 255));
        } else {
            // Pixels copied over part of what was filled.
            int x = (int)(pick / 56) % kWidth, y = (int)(pick / 672) % kHeight;
            EXPECT_TRUE(BitBlt(dc, x, y, 3, 2, pattern, 1, 1, SRCCOPY));
            for (int row = 0; row < 2; row++)
                for (int column = 0; column < 3; column++)
                    if (x + column < kWidth && y + row < kHeight)
                        model[y + row][x + column] = RGB(20 * (1 + column), 30 * (1 + row), 77);
        }
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                ASSERT_EQ(GetPixel(dc, x, y), model[y][x]) << "step " << step << " at " << x << "," << y;
    }
    SelectObject(dc, original);
    for (int i = 0; i < 3; i++)
        DeleteObject(brushes[i]);
    DeleteDC(dc);
    DeleteDC(pattern);
    DeleteObject(bitmap);
    DeleteObject(patternBitmap);
}
