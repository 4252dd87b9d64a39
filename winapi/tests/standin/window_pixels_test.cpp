// Saving what a window shows as a .BMP file, for people and for the
// comparison with the real platform.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "machine_fixture.h"
#include "wa_standin.h"

namespace {

// A saved picture as read back from the host file.
struct SavedPicture {
    std::vector<unsigned char> bytes;
    bool ok = false;

    explicit SavedPicture(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        ok = bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M' && Get(28, 2) == 24 && Get(10, 4) == 54 &&
             bytes.size() == 54 + Stride() * (size_t)Height();
    }
    uint32_t Get(size_t at, int size) const
    {
        uint32_t value = 0;
        for (int i = 0; i < size; i++)
            value |= (uint32_t)bytes[at + i] << (8 * i);
        return value;
    }
    int Width() const { return (int)Get(18, 4); }
    int Height() const { return (int)Get(22, 4); }
    size_t Stride() const { return ((size_t)Width() * 3 + 3) & ~(size_t)3; }
    // 0x00RRGGBB of the pixel x, y counted from the top.
    uint32_t Pixel(int x, int y) const
    {
        return Get(54 + Stride() * (size_t)(Height() - 1 - y) + 3 * (size_t)x, 3);
    }
};

LRESULT CALLBACK QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window whose client area is black with a red square at 10, 5.
HWND PaintedWindow(DWORD style, int width, int height)
{
    static ATOM registered = 0;
    if (registered == 0) {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = QuietProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = "WindowPixelsTest";
        registered = RegisterClassA(&windowClass);
    }
    HWND window = CreateWindowExA(0, "WindowPixelsTest", "", style | WS_VISIBLE, 0, 0, width, height, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    HDC dc = GetDC(window);
    RECT client;
    GetClientRect(window, &client);
    PatBlt(dc, 0, 0, client.right, client.bottom, BLACKNESS);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, red);
    PatBlt(dc, 10, 5, 4, 4, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(red);
    ReleaseDC(window, dc);
    return window;
}

uint32_t Expected(int x, int y)
{
    return x >= 10 && x < 14 && y >= 5 && y < 9 ? 0x00FF0000u : 0;
}

}  // namespace

TEST(WindowPixels, ClientAreaIsSavedAsA24BitPicture)
{
    TestMachine machine{"window-pixels"};
    HWND window = PaintedWindow(WS_POPUP, 31, 17);
    std::string path = machine.path() + "/client.bmp";
    ASSERT_NE(WaSaveWindowPixels(window, path.c_str()), 0);
    SavedPicture saved(path);
    ASSERT_TRUE(saved.ok);
    ASSERT_EQ(saved.Width(), 31);
    ASSERT_EQ(saved.Height(), 17);
    for (int y = 0; y < 17; y++)
        for (int x = 0; x < 31; x++)
            EXPECT_EQ(saved.Pixel(x, y), Expected(x, y)) << x << "," << y;
    DestroyWindow(window);
}

// The whole screen: the main window's client area where it lies, the
// desktop everywhere else.
TEST(WindowPixels, ScreenShowsTheMainWindowOverTheDesktop)
{
    TestMachine machine{"window-pixels"};
    HWND window = PaintedWindow(WS_OVERLAPPEDWINDOW, 200, 150);
    MoveWindow(window, 40, 30, 200, 150, FALSE);
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    std::string path = machine.path() + "/screen.bmp";
    ASSERT_NE(WaSaveWindowPixels(NULL, path.c_str()), 0);
    SavedPicture saved(path);
    ASSERT_TRUE(saved.ok);
    ASSERT_EQ(saved.Width(), GetSystemMetrics(SM_CXSCREEN));
    ASSERT_EQ(saved.Height(), GetSystemMetrics(SM_CYSCREEN));
    // The red square tells where the client area landed: inside the frame.
    int left = -1, top = -1;
    for (int y = 0; y < saved.Height() && left < 0; y++)
        for (int x = 0; x < saved.Width() && left < 0; x++)
            if (saved.Pixel(x, y) == 0x00FF0000u) {
                left = x - 10;
                top = y - 5;
            }
    ASSERT_GE(left, outer.left);
    ASSERT_GE(top, outer.top);
    ASSERT_LE(left + client.right, outer.right);
    ASSERT_LE(top + client.bottom, outer.bottom);
    for (int y = 0; y < client.bottom; y++)
        for (int x = 0; x < client.right; x++)
            ASSERT_EQ(saved.Pixel(left + x, top + y), Expected(x, y)) << x << "," << y;
    // The desktop shows around the window.
    EXPECT_EQ(saved.Pixel(0, 0), 0x00008080u);
    EXPECT_EQ(saved.Pixel(outer.right, outer.bottom), 0x00008080u);
    EXPECT_EQ(saved.Pixel(saved.Width() - 1, saved.Height() - 1), 0x00008080u);
    DestroyWindow(window);
}

// With WINAPI_SCREENSHOT set, the main window's last pixels are saved when
// the process ends, even though the window is gone by then.
TEST(WindowPixels, ScreenshotIsSavedAtTheEnd)
{
    TestMachine machine{"window-pixels"};
    std::string path = machine.path() + "/end.bmp";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("WINAPI_SCREENSHOT", path.c_str(), 1);
        HWND window = PaintedWindow(WS_POPUP, 20, 12);
        DestroyWindow(window);
        exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    SavedPicture saved(path);
    ASSERT_TRUE(saved.ok);
    ASSERT_EQ(saved.Width(), 20);
    ASSERT_EQ(saved.Height(), 12);
    EXPECT_EQ(saved.Pixel(10, 5), 0x00FF0000u);
    EXPECT_EQ(saved.Pixel(9, 5), 0u);
}
