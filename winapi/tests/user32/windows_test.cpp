// Windows: creation and destruction messages, the default procedure's
// close handling, texts and the geometry of the program's main window.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>

#include "window_log.h"

namespace {

TEST(Windows, CreateSendsCreateStructThenSizeOnceShown)
{
    MessageLog().clear();
    HWND window = CreateWindowExA(0, LoggingClass(), "Titolo", WS_OVERLAPPED | WS_CAPTION, 10, 20, 300, 200, NULL,
                                  NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(window, (HWND)NULL);
    int nccreate = FirstLogged(window, WM_NCCREATE);
    int create = FirstLogged(window, WM_CREATE);
    ASSERT_GE(create, 0);
    EXPECT_GE(nccreate, 0);
    EXPECT_LT(nccreate, create);
    ShowWindow(window, SW_SHOW);
    int size = FirstLogged(window, WM_SIZE);
    ASSERT_GT(size, create);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(MessageLog()[size].lParam, MAKELPARAM(client.right, client.bottom));
    char text[32];
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 6);
    EXPECT_STREQ(text, "Titolo");
    DestroyWindow(window);
    DrainQueue();
}

// Popups and children hear their size as they are created; an overlapped
// window, which always gets a caption and a border, when it is first shown.
TEST(Windows, FirstSizeComesAtCreationOrAtFirstShow)
{
    struct Case {
        const char* name;
        DWORD style;
        bool sizedAtCreation;
        long clientWidth, clientHeight;
    } cases[] = {
        {"popup", WS_POPUP, true, 640, 480},
        {"overlapped", WS_OVERLAPPED, false, 634, 455},
        {"overlapped window", WS_OVERLAPPEDWINDOW, false, 632, 453},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog().clear();
        HWND window = CreateWindowExA(0, LoggingClass(), "", c.style, 0, 0, 640, 480, NULL, NULL,
                                      GetModuleHandleA(NULL), NULL);
        ASSERT_NE(window, (HWND)NULL);
        EXPECT_EQ(FirstLogged(window, WM_SIZE) >= 0, c.sizedAtCreation);
        ShowWindow(window, SW_SHOW);
        int size = FirstLogged(window, WM_SIZE);
        ASSERT_GE(size, 0);
        EXPECT_EQ(MessageLog()[size].lParam, MAKELPARAM(c.clientWidth, c.clientHeight));
        DestroyWindow(window);
        DrainQueue();
    }
}

LRESULT CALLBACK ParamProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const CREATESTRUCTA* cs = (const CREATESTRUCTA*)lParam;
        int* marker = (int*)cs->lpCreateParams;
        *marker = cs->cx * 1000 + cs->cy;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Windows, CreateStructCarriesParamAndSize)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ParamProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "WaParamWindow";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    int marker = 0;
    // The class name is matched without regard to case.
    HWND window = CreateWindowExA(0, "WAPARAMWINDOW", "", WS_OVERLAPPED, 0, 0, 300, 200, NULL, NULL,
                                  GetModuleHandleA(NULL), &marker);
    ASSERT_NE(window, (HWND)NULL);
    EXPECT_EQ(marker, 300200);
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("WaParamWindow", GetModuleHandleA(NULL)));
}

TEST(Windows, CreationFailsForMinusOneOrUnknownClass)
{
    CreateAnswer() = -1;
    HWND refused = CreateHidden();
    CreateAnswer() = 0;
    EXPECT_EQ(refused, (HWND)NULL);
    EXPECT_EQ(CreateWindowExA(0, "WaNoSuchClass", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL,
                              GetModuleHandleA(NULL), NULL),
              (HWND)NULL);
}

TEST(Windows, DestroyTellsParentFirstAndFreesChildrenFirst)
{
    HWND parent = CreateHidden();
    HWND child = CreateHidden(parent);
    ASSERT_NE(child, (HWND)NULL);
    MessageLog().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    int parentDestroy = FirstLogged(parent, WM_DESTROY);
    int childDestroy = FirstLogged(child, WM_DESTROY);
    int parentGone = FirstLogged(parent, WM_NCDESTROY);
    int childGone = FirstLogged(child, WM_NCDESTROY);
    ASSERT_GE(parentDestroy, 0);
    ASSERT_GE(childDestroy, 0);
    EXPECT_LT(parentDestroy, childDestroy);
    EXPECT_LT(childGone, parentGone);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

TEST(Windows, CloseThroughDefaultProcedureDestroys)
{
    HWND byClose = CreateHidden();
    HWND bySystemMenu = CreateHidden();
    MessageLog().clear();
    SendMessageA(byClose, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(byClose));
    EXPECT_GE(FirstLogged(byClose, WM_DESTROY), 0);

    SendMessageA(bySystemMenu, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_GE(FirstLogged(bySystemMenu, WM_CLOSE), 0);
    EXPECT_FALSE(IsWindow(bySystemMenu));
    DrainQueue();
}

TEST(Windows, FullScreenOverlappedWindowLosesCaptionAndFrame)
{
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateFullScreen();
    ASSERT_NE(window, (HWND)NULL);
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, width);
    EXPECT_EQ(outer.bottom, height);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, width - 8);
    EXPECT_EQ(client.bottom, height - 27);
    DestroyWindow(window);
    DrainQueue();
}

TEST(Windows, TextIsCutToTheBuffer)
{
    HWND window = CreateHidden();
    ASSERT_TRUE(SetWindowTextA(window, "Installazione"));
    char text[6];
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 5);
    EXPECT_STREQ(text, "Insta");
    DestroyWindow(window);
}

TEST(Windows, ShowAndHideChangeVisibility)
{
    HWND parent = CreateHidden();
    HWND child = CreateWindowExA(0, LoggingClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, NULL,
                                 GetModuleHandleA(NULL), NULL);
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
    ShowWindow(parent, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(parent));
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(parent, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
    DestroyWindow(parent);
    DrainQueue();
}

TEST(Windows, CaptureAndFocusAreRemembered)
{
    HWND window = CreateFullScreen();
    ShowWindow(window, SW_SHOW);
    SetCapture(window);
    EXPECT_EQ(GetCapture(), window);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    SetFocus(window);
    EXPECT_EQ(GetFocus(), window);
    DestroyWindow(window);
    DrainQueue();
}

TEST(Windows, InvalidWindowGetsPaintAfterPostedMessages)
{
    HWND window = CreateFullScreen();
    ShowWindow(window, SW_SHOW);
    DrainQueue();
    MessageLog().clear();
    InvalidateRect(window, NULL, TRUE);
    PostMessageA(window, WM_USER + 1, 0, 0);
    MSG message;
    ASSERT_TRUE(GetMessageA(&message, NULL, 0, 0));
    EXPECT_EQ(message.message, (UINT)(WM_USER + 1));
    ASSERT_TRUE(GetMessageA(&message, NULL, 0, 0));
    EXPECT_EQ(message.message, (UINT)WM_PAINT);
    EXPECT_EQ(message.hwnd, window);
    DispatchMessageA(&message);
    // The default procedure validated it: no second paint.
    EXPECT_FALSE(PeekMessageA(&message, window, WM_PAINT, WM_PAINT, PM_REMOVE));
    DestroyWindow(window);
    DrainQueue();
}

TEST(Windows, DefaultEraseFillsWithTheSystemColourBrush)
{
    HWND window = CreateFullScreen();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, (HDC)NULL);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(dc, client.right - 1, client.bottom - 1), RGB(128, 128, 128));
    ReleaseDC(window, dc);
    DestroyWindow(window);
    DrainQueue();
}

}  // namespace
