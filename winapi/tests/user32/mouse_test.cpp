// The mouse in the program's dialogs, as a person gives it: real mouse
// events (SendInput, absolute moves) handed to IsDialogMessageA by the loop.
// A button down in an edit box gives it the focus and the caret there; a
// button is pressed only when the mouse is let go over it, and a click
// moves the focus to it.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

#include "resource.h"
#include "dialog_input.h"

namespace {

// A screen point as the normalized absolute coordinates of a mouse event.
LONG Normalized(LONG pixel, int size)
{
    return (LONG)((pixel * 65535L + (size - 1) / 2) / (size - 1));
}

struct MouseFixture : DialogInputFixture {
    // A point of a control's client area on the screen; x from its left
    // edge, or from its right edge when negative; y in the middle.
    POINT On(int id, int x)
    {
        HWND control = GetDlgItem(dialog, id);
        RECT client;
        GetClientRect(control, &client);
        POINT point = {x >= 0 ? x : client.right + x, client.bottom / 2};
        ClientToScreen(control, &point);
        return point;
    }
    POINT Middle(int id)
    {
        HWND control = GetDlgItem(dialog, id);
        RECT client;
        GetClientRect(control, &client);
        return On(id, client.right / 2);
    }
    void Mouse(POINT at, DWORD buttons)
    {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = Normalized(at.x, GetSystemMetrics(SM_CXSCREEN));
        input.mi.dy = Normalized(at.y, GetSystemMetrics(SM_CYSCREEN));
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
        ASSERT_EQ(1u, SendInput(1, &input, (int)sizeof input));
        Pump();
    }
    void Down(POINT at) { Mouse(at, MOUSEEVENTF_LEFTDOWN); }
    void Up(POINT at) { Mouse(at, MOUSEEVENTF_LEFTUP); }
    void Click(POINT at)
    {
        Down(at);
        Up(at);
    }
    void Key(BYTE key)
    {
        keybd_event(key, (BYTE)MapVirtualKeyA(key, 0), 0, 0);
        keybd_event(key, (BYTE)MapVirtualKeyA(key, 0), KEYEVENTF_KEYUP, 0);
        Pump();
    }
    // The selection of an edit box as start and end.
    std::pair<DWORD, DWORD> Selection(int id)
    {
        DWORD start = 0, end = 0;
        SendDlgItemMessageA(dialog, id, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        return std::make_pair(start, end);
    }
};

// From a button, a click in the edit box moves the focus there, with the
// caret where the mouse went down and nothing selected: typing goes there,
// and Enter presses the dialog's default button. The focus moves as
// SetFocus moves it: the default look stays where it was.
TEST_F(MouseFixture, AButtonDownInAnEditBoxGivesItTheFocusAndTheCaret)
{
    Open("Directory");
    SetDlgItemTextA(dialog, IDC_DIR_EDIT, "C:\\Dir");
    SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, IDC_DIR_CANCEL), TRUE);
    Pump();
    ASSERT_EQ(Focus(), IDC_DIR_CANCEL);

    Down(On(IDC_DIR_EDIT, -4));
    EXPECT_EQ(Focus(), IDC_DIR_EDIT);
    Up(On(IDC_DIR_EDIT, -4));
    EXPECT_EQ(Selection(IDC_DIR_EDIT), std::make_pair(DWORD(6), DWORD(6)));
    EXPECT_EQ(Code(IDC_DIR_CANCEL), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Code(IDC_DIR_INSTALL), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    Key('X');
    EXPECT_EQ(Text(IDC_DIR_EDIT), "C:\\Dirx");

    // At the left edge, before the first character.
    Click(On(IDC_DIR_EDIT, 1));
    EXPECT_EQ(Selection(IDC_DIR_EDIT), std::make_pair(DWORD(0), DWORD(0)));
    Key('Y');
    EXPECT_EQ(Text(IDC_DIR_EDIT), "yC:\\Dirx");
    EXPECT_TRUE(Clicks().empty());
    Key(VK_RETURN);
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_DIR_INSTALL}));
}

// The button goes down with the mouse and takes the focus, but is pressed
// only if the mouse is let go over it: leaving it and coming back still
// presses it, letting go elsewhere does not.
TEST_F(MouseFixture, AButtonIsPressedOnlyWhenReleasedOverIt)
{
    Open("Directory");
    Down(Middle(IDC_DIR_INSTALL));
    EXPECT_EQ(Focus(), IDC_DIR_INSTALL);
    EXPECT_EQ(GetCapture(), GetDlgItem(dialog, IDC_DIR_INSTALL));
    Up(Middle(IDC_DIR_CANCEL));
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    EXPECT_EQ(Focus(), IDC_DIR_INSTALL);

    Down(Middle(IDC_DIR_CANCEL));
    Mouse(Middle(IDC_DIR_EDIT), 0);
    Mouse(Middle(IDC_DIR_CANCEL), 0);
    Up(Middle(IDC_DIR_CANCEL));
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_DIR_CANCEL}));

    // Let go outside the dialog, over its owner.
    Clicks().clear();
    RECT rect;
    GetWindowRect(dialog, &rect);
    POINT outside = {rect.right + 20, rect.bottom + 20};
    Down(Middle(IDC_DIR_INSTALL));
    Up(outside);
    EXPECT_TRUE(Clicks().empty());
}

// A click on a push button gives it the focus but not the default look
// (SetFocus does not move it, WM_NEXTDLGCTL does): Space presses the
// clicked button, Enter still the default one. A disabled button takes no
// click and no focus.
TEST_F(MouseFixture, AClickOnAButtonMovesTheFocusToIt)
{
    Open("Directory");
    ASSERT_EQ(Focus(), IDC_DIR_EDIT);
    Click(Middle(IDC_DIR_CANCEL));
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_DIR_CANCEL}));
    EXPECT_EQ(Focus(), IDC_DIR_CANCEL);
    EXPECT_EQ(Code(IDC_DIR_INSTALL), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Code(IDC_DIR_CANCEL), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    Key(VK_SPACE);
    Key(VK_RETURN);
    EXPECT_EQ(Clicks(), std::vector<int>({IDC_DIR_CANCEL, IDC_DIR_CANCEL, IDC_DIR_INSTALL}));

    Clicks().clear();
    EnableWindow(GetDlgItem(dialog, IDC_DIR_INSTALL), FALSE);
    Click(Middle(IDC_DIR_INSTALL));
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(Focus(), IDC_DIR_CANCEL);
}

}  // namespace
