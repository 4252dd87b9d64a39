// A modeless dialog of the program fed with real input events through the
// program's own loop (IsDialogMessageA), recording the buttons it reports
// clicked: the ground of the keyboard and mouse conformance tests.
#ifndef DIALOG_INPUT_H
#define DIALOG_INPUT_H

#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

#include "window_log.h"

inline std::vector<int>& Clicks()
{
    static std::vector<int> clicks;
    return clicks;
}

inline INT_PTR CALLBACK ClickDlgProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        Clicks().push_back(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

struct DialogInputFixture : ::testing::Test {
    HWND main = NULL;
    HWND dialog = NULL;
    void SetUp() override
    {
        main = CreateFullScreen();
        ShowWindow(main, SW_SHOW);
        DrainQueue();
        Clicks().clear();
    }
    void TearDown() override
    {
        if (dialog != NULL) DestroyWindow(dialog);
        DestroyWindow(main);
        DrainQueue();
    }
    void Open(const char* name)
    {
        dialog = CreateDialogParamA(GetModuleHandleA(NULL), name, main, ClickDlgProc, 0);
        ASSERT_NE(dialog, (HWND)NULL);
        ShowWindow(dialog, SW_SHOW);
        SetForegroundWindow(dialog);
        Pump();
    }
    // The program's loop: every waiting message through the dialog.
    void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
    int Focus() { return GetDlgCtrlID(GetFocus()); }
    std::string Text(int id)
    {
        char text[256];
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    LRESULT Code(int id) { return SendDlgItemMessageA(dialog, id, WM_GETDLGCODE, 0, 0); }
};

#endif
