// The dialog manager's keyboard: Tab and Shift+Tab over the tab stops, the
// arrows round a group, Enter, Esc, and the mnemonics of buttons and labels.
#include "user_internal.h"
#include "kernel32/codepage.h"

#include <vector>

namespace {

BOOL AddChild(HWND window, void* children)
{
    ((std::vector<HWND>*)children)->push_back(window);
    return FALSE;
}

// The dialog's controls in template order.
std::vector<HWND> Controls(HWND dialog)
{
    std::vector<HWND> children;
    WaFindWindow(dialog, AddChild, &children);
    return children;
}

int IndexOf(const std::vector<HWND>& controls, HWND control)
{
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i] == control) return (int)i;
    }
    return -1;
}

bool Usable(HWND control)
{
    WaWindow* w = WaWindowFrom(control);
    return w->visible && w->enabled;
}

bool IsTabStop(HWND window)
{
    return (WaWindowFrom(window)->style & WS_TABSTOP) && Usable(window);
}

// The focus when it lies in the dialog (NULL otherwise), and in code what
// it asks of the dialog manager for message (0 without a focus).
HWND FocusInside(HWND dialog, const MSG* message, LRESULT& code)
{
    HWND focus = GetFocus();
    if (focus != NULL && !WaIsSameOrDescendant(focus, dialog)) focus = NULL;
    code = focus != NULL ? SendMessageA(focus, WM_GETDLGCODE, 0, (LPARAM)message) : 0;
    return focus;
}

bool StartsGroup(HWND control)
{
    return (WaWindowFrom(control)->style & WS_GROUP) != 0;
}

void PressButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    WaWindow* w = WaWindowFrom(button);
    if (w != NULL && !w->enabled) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
}

void PressEnter(HWND dialog)
{
    LRESULT code;
    HWND focus = FocusInside(dialog, NULL, code);
    if (code & DLGC_DEFPUSHBUTTON) {
        PressButton(dialog, GetDlgCtrlID(focus));
        return;
    }
    LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    PressButton(dialog, HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK);
}

unsigned char Mnemonic(HWND control)
{
    WaWindow* w = WaWindowFrom(control);
    if (w->kind != WaKindButton && w->kind != WaKindStatic) return 0;
    if (w->kind == WaKindStatic && ((w->style & 0x1F) == WA_SS_ICON || (w->style & SS_NOPREFIX))) return 0;
    return WaMnemonicOf(w->text.c_str());
}

// A mnemonic presses its button, or moves the focus from its label to the
// control that follows; the search starts after the focus, so that a
// letter that two controls share goes from one to the other.
bool TakeMnemonic(HWND dialog, WPARAM character)
{
    unsigned char wanted = KUpper1252((unsigned char)character);
    std::vector<HWND> controls = Controls(dialog);
    int count = (int)controls.size();
    int focus = IndexOf(controls, GetFocus());
    for (int k = 1; k <= count; ++k) {
        int at = (focus + k + count) % count;
        HWND control = controls[at];
        if (!Usable(control) || Mnemonic(control) != wanted) continue;
        WaWindow* w = WaWindowFrom(control);
        if (w->kind == WaKindButton) {
            WaDialogFocus(control);
            SendMessageA(control, BM_CLICK, 0, 0);
            return true;
        }
        for (int j = 1; j < count; ++j) {
            HWND next = controls[(at + j) % count];
            if (Usable(next) && !(SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) {
                WaDialogFocus(next);
                return true;
            }
        }
        return true;
    }
    return false;
}

bool IsArrow(WPARAM key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// A key the dialog manager handles itself; false when it goes to the focus.
bool TakeKey(HWND dialog, const MSG* message)
{
    LRESULT code;
    HWND focus = FocusInside(dialog, message, code);
    if (code & DLGC_WANTMESSAGE) return false;
    WPARAM key = message->wParam;
    if (key == VK_TAB && !(code & DLGC_WANTTAB)) {
        HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0);
        if (next != NULL) WaDialogFocus(next);
        return true;
    }
    if (IsArrow(key) && !(code & DLGC_WANTARROWS)) {
        HWND next = GetNextDlgGroupItem(dialog, focus, key == VK_LEFT || key == VK_UP);
        if (next != NULL) WaDialogFocus(next);
        return true;
    }
    if (key == VK_RETURN) {
        PressEnter(dialog);
        return true;
    }
    if (key == VK_ESCAPE) {
        PressButton(dialog, IDCANCEL);
        return true;
    }
    return false;
}

// A character that may be a mnemonic: always with Alt, alone only when the
// focus does not want characters (an edit box does).
bool TakeCharacter(HWND dialog, const MSG* message)
{
    if (message->message == WM_CHAR) {
        LRESULT code;
        FocusInside(dialog, message, code);
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) return false;
        if (message->wParam == '\t' && (code & DLGC_WANTTAB)) return false;
    }
    // Alt and a letter that no control has is swallowed: it opens no menu.
    return TakeMnemonic(dialog, message->wParam) || message->message == WM_SYSCHAR;
}

}  // namespace

unsigned char WaMnemonicOf(const char* label)
{
    for (const char* p = label; p[0] != 0 && p[1] != 0; ++p) {
        if (p[0] != '&') continue;
        if (p[1] != '&') return KUpper1252((unsigned char)p[1]);
        ++p;
    }
    return 0;
}

extern "C" BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (message == NULL || WaWindowFrom(dialog) == NULL || message->hwnd == NULL ||
        !WaIsSameOrDescendant(message->hwnd, dialog))
        return FALSE;
    bool taken = false;
    if (message->message == WM_KEYDOWN) taken = TakeKey(dialog, message);
    else if (message->message == WM_CHAR || message->message == WM_SYSCHAR) taken = TakeCharacter(dialog, message);
    if (taken) return TRUE;
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}

extern "C" HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (WaWindowFrom(dialog) == NULL) return NULL;
    std::vector<HWND> controls = Controls(dialog);
    int count = (int)controls.size();
    int at = IndexOf(controls, control);
    if (at < 0) at = previous ? 0 : count - 1;
    for (int k = 1; k <= count; ++k) {
        HWND next = controls[((previous ? at - k : at + k) % count + count) % count];
        if (IsTabStop(next)) return next;
    }
    return NULL;
}

// A group runs from a WS_GROUP control to the next one, round the end of
// the template to its start.
extern "C" HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (WaWindowFrom(dialog) == NULL) return NULL;
    std::vector<HWND> controls = Controls(dialog);
    int count = (int)controls.size();
    if (count == 0) return NULL;
    int at = IndexOf(controls, control);
    if (at < 0) {
        at = previous ? 0 : count - 1;
        control = controls[at];
    }
    auto item = [&](int i) { return controls[((i % count) + count) % count]; };
    if (!previous) {
        for (int k = 1; k <= count; ++k) {
            HWND next = item(at + k);
            if (StartsGroup(next)) {
                // Past the group's end: back to its start, the first usable from there.
                int start = at;
                for (int m = 0; m < count && !StartsGroup(item(start)); ++m) --start;
                for (int m = 0; m < count; ++m) {
                    HWND candidate = item(start + m);
                    if (m > 0 && StartsGroup(candidate)) break;
                    if (Usable(candidate)) return candidate;
                }
                return control;
            }
            if (Usable(next)) return next;
        }
        return control;
    }
    int from = at;
    if (StartsGroup(control)) {
        // From the group's first control back round to its last.
        from = at + 1;
        for (int m = 0; m < count - 1 && !StartsGroup(item(from)); ++m) ++from;
    }
    for (int k = 1; k <= count; ++k) {
        HWND next = item(from - k);
        if (Usable(next)) return next;
    }
    return control;
}

