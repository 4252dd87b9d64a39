// The mouse capture of a window that becomes the owner of a modal dialog, or
// is disabled: it is given up, and not taken back afterwards.
#include <gtest/gtest.h>
#include <windows.h>

static int s_cancelModes;

static LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CANCELMODE)
        s_cancelModes++;
    return DefWindowProcA(window, message, wParam, lParam);
}

static INT_PTR CALLBACK ClosingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        PostMessageA(dialog, WM_COMMAND, IDNO, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDNO) {
        EndDialog(dialog, IDNO);
        return TRUE;
    }
    return FALSE;
}

static HWND MakeOwner()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "CaptureOwner";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "CaptureOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    ShowWindow(window, SW_SHOW);
    return window;
}

TEST(Capture, AModalDialogTakesItFromItsOwner)
{
    HWND owner = MakeOwner();
    s_cancelModes = 0;
    SetCapture(owner);
    ASSERT_EQ(owner, GetCapture());
    EXPECT_EQ(IDNO, DialogBoxParamA(GetModuleHandleA(NULL), "Registration", owner, ClosingProc, 0));
    EXPECT_EQ((HWND)NULL, GetCapture());
    EXPECT_GE(s_cancelModes, 1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST(Capture, DisablingAWindowCancelsItsModes)
{
    HWND owner = MakeOwner();
    s_cancelModes = 0;
    SetCapture(owner);
    EXPECT_FALSE(EnableWindow(owner, FALSE));
    EXPECT_EQ((HWND)NULL, GetCapture());
    EXPECT_EQ(1, s_cancelModes);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_TRUE(EnableWindow(owner, TRUE));
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}
