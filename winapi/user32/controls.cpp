// The three control classes that the dialog templates use: static texts,
// single-line edit boxes and push buttons.
#include "user_internal.h"

namespace {

// EM_LIMITTEXT 0 lifts the limit to the largest a single-line edit takes.
const int kLargestLimit = 0x7FFFFFFE;
const char kBackspace = 8;

// Notification codes of edit boxes.
const WORD kEnSetFocus = 0x0100;
const WORD kEnKillFocus = 0x0200;
const WORD kEnChange = 0x0300;
const WORD kEnUpdate = 0x0400;
const WORD kEnMaxText = 0x0501;

void NotifyParent(HWND control, WORD code)
{
    WaWindow* w = WaWindowFrom(control);
    if (w == NULL || w->parent == NULL) return;
    SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), (LPARAM)control);
}

void NotifyChange(HWND control)
{
    NotifyParent(control, kEnUpdate);
    NotifyParent(control, kEnChange);
}

void ClampSelection(WaWindow* w)
{
    int length = (int)w->text.size();
    if (w->selStart < 0 || w->selStart > length) w->selStart = length;
    if (w->selEnd < 0 || w->selEnd > length) w->selEnd = length;
    if (w->selStart > w->selEnd) {
        int start = w->selEnd;
        w->selEnd = w->selStart;
        w->selStart = start;
    }
}

// A typed character replaces the selection; the text limit refuses what
// would grow the text beyond it. The parent hears of it as the reference
// platform tells it, a refused character included.
void TypeCharacter(HWND edit, char c)
{
    WaWindow* w = WaWindowFrom(edit);
    ClampSelection(w);
    if (c == kBackspace) {
        if (w->selStart == w->selEnd && w->selStart == 0) return;  // nothing before the caret
        if (w->selStart == w->selEnd) --w->selStart;
        w->text.erase((size_t)w->selStart, (size_t)(w->selEnd - w->selStart));
        w->selEnd = w->selStart;
    } else {
        // Tab, carriage return and the other control keys type nothing here.
        if ((unsigned char)c < 0x20 || c == 0x7F) return;
        int length = (int)w->text.size() - (w->selEnd - w->selStart);
        if (length >= w->limit) {
            NotifyParent(edit, kEnMaxText);
        } else {
            w->text.replace((size_t)w->selStart, (size_t)(w->selEnd - w->selStart), 1, c);
            w->selStart = w->selEnd = w->selStart + 1;
        }
    }
    InvalidateRect(edit, NULL, TRUE);
    NotifyChange(edit);
}

// The keys that move the caret or delete; each leaves no selection, as the
// reference platform's edit boxes do (the arrows start from the caret).
bool EditKey(HWND edit, WPARAM key)
{
    WaWindow* w = WaWindowFrom(edit);
    ClampSelection(w);
    int length = (int)w->text.size();
    int caret = w->selEnd;
    switch (key) {
    case VK_LEFT: caret = caret > 0 ? caret - 1 : 0; break;
    case VK_RIGHT: caret = caret < length ? caret + 1 : length; break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = length; break;
    case VK_DELETE:
        if (w->selStart == w->selEnd) {
            if (w->selEnd == length) return true;
            ++w->selEnd;
        }
        w->text.erase((size_t)w->selStart, (size_t)(w->selEnd - w->selStart));
        w->selEnd = w->selStart;
        InvalidateRect(edit, NULL, TRUE);
        NotifyChange(edit);
        return true;
    default: return false;
    }
    w->selStart = w->selEnd = caret;
    return true;
}

// The client point of a mouse message.
POINT PointOf(LPARAM lParam)
{
    POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    return point;
}

bool InClient(HWND window, LPARAM lParam)
{
    RECT client;
    GetClientRect(window, &client);
    POINT point = PointOf(lParam);
    return point.x >= 0 && point.x < client.right && point.y >= 0 && point.y < client.bottom;
}

// The text starts a pixel in from the client area's left edge.
const int kEditMargin = 1;

// The character boundary nearest to x in the edit box's text, measured in
// the dialog's font (the system's where there is none).
int CaretAt(HWND edit, int x)
{
    WaWindow* w = WaWindowFrom(edit);
    HFONT font = w->parent != NULL ? (HFONT)SendMessageA(w->parent, WM_GETFONT, 0, 0) : NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ previous = font != NULL ? SelectObject(dc, font) : NULL;
    int length = (int)w->text.size();
    int at = length;
    int before = 0;
    for (int i = 0; i < length; ++i) {
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(dc, w->text.c_str(), i + 1, &extent);
        if (x - kEditMargin < (before + (int)extent.cx) / 2) {
            at = i;
            break;
        }
        before = (int)extent.cx;
    }
    if (previous != NULL) SelectObject(dc, previous);
    DeleteDC(dc);
    return at;
}

}  // namespace

LRESULT CALLBACK WaStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, NULL, TRUE);
        WaUserTextChanged(window);
        return result;
    }
    if (message == WM_GETDLGCODE) return DLGC_STATIC;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK WaEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return 0;
    switch (message) {
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        w->selStart = w->selEnd = 0;
        InvalidateRect(window, NULL, TRUE);
        NotifyChange(window);
        return result;
    }
    case WM_CHAR:
        TypeCharacter(window, (char)wParam);
        return 0;
    case WM_KEYDOWN:
        if (!EditKey(window, wParam)) return DefWindowProcA(window, message, wParam, lParam);
        return 0;
    // A button down takes the focus, as SetFocus gives it (nothing selected
    // by it), and puts the caret at the character boundary nearest to it.
    case WM_LBUTTONDOWN:
        if (GetFocus() != window) SetFocus(window);
        if ((w = WaWindowFrom(window)) == NULL) return 0;
        w->selStart = w->selEnd = CaretAt(window, PointOf(lParam).x);
        return 0;
    case EM_GETSEL:
        ClampSelection(w);
        if (wParam != 0) *(DWORD*)wParam = (DWORD)w->selStart;
        if (lParam != 0) *(DWORD*)lParam = (DWORD)w->selEnd;
        return MAKELONG(w->selStart, w->selEnd);
    case WM_SETFOCUS:
        NotifyParent(window, kEnSetFocus);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, kEnKillFocus);
        return 0;
    case EM_LIMITTEXT:
        w->limit = wParam == 0 ? kLargestLimit : (int)wParam;
        return 0;
    case EM_SETSEL:
        w->selStart = (int)(INT_PTR)wParam;
        w->selEnd = (int)lParam;
        if (w->selStart == -1) w->selStart = w->selEnd = (int)w->text.size();
        ClampSelection(w);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK WaButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return 0;
    switch (message) {
    // The button goes down with the mouse and holds it, so that it hears
    // where the mouse is let go; only over it is it pressed. The focus moves
    // as SetFocus moves it, the default look stays.
    case WM_LBUTTONDOWN:
        if (!w->enabled) return 0;
        w->pressed = true;
        SetCapture(window);
        SetFocus(window);
        return 0;
    case WM_LBUTTONUP: {
        bool pressed = w->pressed && InClient(window, lParam);
        w->pressed = false;
        if (GetCapture() == window) ReleaseCapture();
        if (pressed) NotifyParent(window, BN_CLICKED);
        return 0;
    }
    case WM_CAPTURECHANGED:
        w->pressed = false;
        return 0;
    // Space pushes the button down and clicks it when let go.
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && w->enabled) w->pressed = true;
        return 0;
    case WM_KEYUP:
        if (wParam != VK_SPACE || !w->pressed) return 0;
        w->pressed = false;
        NotifyParent(window, BN_CLICKED);
        return 0;
    case WM_KILLFOCUS:
        w->pressed = false;
        return 0;
    case WM_GETDLGCODE:
        if ((w->style & WA_BS_TYPEMASK) > WA_BS_DEFPUSHBUTTON) return DLGC_BUTTON;
        return DLGC_BUTTON |
               ((w->style & WA_BS_TYPEMASK) == WA_BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_CLICK:
        if (!w->enabled) return 0;
        SendMessageA(window, WM_LBUTTONDOWN, 0, 0);
        SendMessageA(window, WM_LBUTTONUP, 0, 0);
        return 0;
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, NULL, TRUE);
        return result;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
