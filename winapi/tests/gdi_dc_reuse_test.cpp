// Window DCs taken and given back over and over, as a progress bar does
// after every chunk: each new DC starts fresh and draws on its own window.
#include <windows.h>
#include <gtest/gtest.h>
#include <string.h>

namespace {

LRESULT CALLBACK KeepPixelsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(int width, int height)
{
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = KeepPixelsProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "DcReusePopup";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "DcReusePopup", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL,
                           GetModuleHandleA(NULL), NULL);
}

}  // namespace

TEST(GdiDcReuse, EachDcFromGetDcStartsFreshOnItsOwnWindow)
{
    HWND wide = MakeWindow(50, 20);
    HWND narrow = MakeWindow(20, 30);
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
