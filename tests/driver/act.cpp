// The user's hands: clicks, typing and keys, sent to the program's windows.
// Clicks and keys are posted, never sent: a click may open a modal box in
// the program, and a sent message would wait for that box to close.
#include "driver.h"

namespace {

void SendQuietly(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &result);
}

HWND FocusedControl(HWND dialog)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(dialog, NULL);
    if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != NULL && IsChild(dialog, info.hwndFocus))
        return info.hwndFocus;
    return dialog;
}

}  // namespace

void ClickButton(HWND button)
{
    PostMessageA(button, BM_CLICK, 0, 0);
}

void TypeText(HWND dialog, int id, const std::string& text1252)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == NULL) return;
    // The dialog moves the focus there itself, as a click or Tab would.
    SendQuietly(dialog, WM_NEXTDLGCTL, (WPARAM) control, TRUE);
    SendQuietly(control, EM_SETSEL, 0, -1);
    if (text1252.empty()) {
        SendQuietly(control, WM_CHAR, VK_BACK, 1);
        return;
    }
    WCHAR wide[1024];
    int n = MultiByteToWideChar(1252, 0, text1252.data(), (int) text1252.size(), wide, 1024);
    for (int i = 0; i < n; i++) SendQuietly(control, WM_CHAR, wide[i], 1);
}

void PressKey(HWND dialog, UINT virtualKey)
{
    HWND target = FocusedControl(dialog);
    UINT scan = MapVirtualKeyA(virtualKey, 0);
    PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    PostMessageA(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
}

void CloseWindowBySystemMenu(HWND window)
{
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}
