// The user's hands: clicks, typing and keys, sent to the program's windows.
// Clicks are posted, never sent: a click may open a modal box in the
// program, and a sent message would wait for that box to close. Keys and
// the mouse are real input events.
#include "driver.h"
#include "key_input.h"
#include <stdio.h>

namespace {

void SendQuietly(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &result);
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

// Real key events: they go through the system's input queue to the window
// with the focus, so the program's own loop and IsDialogMessageA see them as
// they see a person's. The window's top-level window is brought to the front
// first, since the keyboard belongs to the foreground window.
void PressKeys(HWND window, const std::vector<ScenarioKeyStroke>& strokes)
{
    HWND top = GetAncestor(window, GA_ROOT);
    if (top != NULL && GetForegroundWindow() != top) SetForegroundWindow(top);
    std::vector<INPUT> inputs = KeyInputs(strokes);
    if (!inputs.empty() && SendInput((UINT) inputs.size(), inputs.data(), sizeof(INPUT)) != inputs.size())
        fprintf(stderr, "driver: SendInput refused keys (error %lu)\n", GetLastError());
}

// The mouse as a person moves it: the left button down on the middle of one
// window and up on the middle of another (the same for a click), in front.
void PressMouse(HWND down, HWND up)
{
    HWND top = GetAncestor(down, GA_ROOT);
    if (top != NULL && GetForegroundWindow() != top) SetForegroundWindow(top);
    std::vector<INPUT> inputs = MouseInputs(MiddleOf(down), MiddleOf(up));
    if (SendInput((UINT) inputs.size(), inputs.data(), sizeof(INPUT)) != inputs.size())
        fprintf(stderr, "driver: SendInput refused the mouse (error %lu)\n", GetLastError());
}

void CloseWindowBySystemMenu(HWND window)
{
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}
