// The keyboard and the mouse: their events wait in the input queue until
// the thread takes them; only then do they become key messages for the
// window with the focus, or mouse messages for the window that has the
// capture or lies under the mouse, and only then does the key state
// (GetKeyState) change, so that a Shift pressed before a Tab is still down
// when the Tab is handled.
#include "user_internal.h"

#include <deque>

namespace {

enum EventKind { EventKey, EventMove, EventButton };

struct KeyEvent {
    EventKind kind;
    WORD key;     // VK_PACKET for a typed character, VK_LBUTTON for the mouse's
    WORD scan;    // for VK_PACKET, the character (code page 1252)
    bool up;
    POINT at;     // the mouse's: where on the screen
};

std::deque<KeyEvent> g_events;
BYTE g_keys[256];  // 0x80: down, 0x01: toggled
HWND g_foreground = NULL;
int g_boxDepth = 0;

const LPARAM kAltContext = 1L << 29;
const LPARAM kWasDown = 1L << 30;
const LPARAM kReleased = (LPARAM)(1UL << 31);

bool Down(int key)
{
    return (g_keys[key & 0xFF] & 0x80) != 0;
}

// The mouse message an event becomes for the window, with the buttons and
// keys held as they are now.
void MouseMessageOf(const KeyEvent& event, HWND window, MSG* message)
{
    if (event.kind == EventMove) message->message = WM_MOUSEMOVE;
    else message->message = event.up ? WM_LBUTTONUP : WM_LBUTTONDOWN;
    bool left = event.kind == EventButton ? !event.up : Down(VK_LBUTTON);
    message->wParam = (left ? MK_LBUTTON : 0) | (Down(VK_SHIFT) ? MK_SHIFT : 0) | (Down(VK_CONTROL) ? MK_CONTROL : 0);
    POINT point = event.at;
    ScreenToClient(window, &point);
    message->lParam = MAKELPARAM((WORD)(short)point.x, (WORD)(short)point.y);
    message->pt = event.at;
}

// The message an event becomes with the keys held as they are now.
void MessageOf(const KeyEvent& event, MSG* message)
{
    bool alt = Down(VK_MENU) || (event.key == VK_MENU && !event.up);
    bool sys = (alt && !Down(VK_CONTROL)) || event.key == VK_MENU;
    if (event.up) message->message = sys ? WM_SYSKEYUP : WM_KEYUP;
    else message->message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
    message->wParam = event.key;
    LPARAM lParam = 1 | ((LPARAM)(event.scan & 0xFF) << 16);
    if (alt && event.key != VK_MENU) lParam |= kAltContext;
    if (event.up) lParam |= kWasDown | kReleased;
    else if (Down(event.key)) lParam |= kWasDown;
    message->lParam = lParam;
}

void Apply(const KeyEvent& event)
{
    BYTE& state = g_keys[event.key & 0xFF];
    if (event.up) {
        state &= (BYTE)~0x80;
    } else {
        if (!(state & 0x80)) state ^= 0x01;
        state |= 0x80;
    }
}

// Where keys go: the focus, else the foreground window.
HWND Target()
{
    HWND focus = GetFocus();
    if (focus != NULL && WaWindowFrom(focus) != NULL) return focus;
    return WaWindowFrom(g_foreground) != NULL ? g_foreground : NULL;
}

void Queue(WORD key, WORD scan, DWORD flags)
{
    KeyEvent event = {EventKey, key, scan, (flags & KEYEVENTF_KEYUP) != 0, {0, 0}};
    if (flags & KEYEVENTF_UNICODE) {
        // The stand-in's characters are those of code page 1252.
        WCHAR wide = scan;
        char narrow = 0;
        if (WideCharToMultiByte(CP_ACP, 0, &wide, 1, &narrow, 1, NULL, NULL) != 1) return;
        event.key = VK_PACKET;
        event.scan = (BYTE)narrow;
    }
    g_events.push_back(event);
}

// An absolute coordinate (0 to 65535 across the screen) as a pixel.
LONG PixelOf(LONG normalized, int size)
{
    if (normalized < 0) normalized = 0;
    if (normalized > 65535) normalized = 65535;
    return (LONG)((normalized * (long)(size - 1) + 32767) / 65535);
}

POINT g_mouse = {0, 0};

// A mouse record: a move, then the left button's going down or up there.
// Only absolute moves are known here; a relative one moves nothing.
void QueueMouse(const MOUSEINPUT& mouse)
{
    if ((mouse.dwFlags & MOUSEEVENTF_MOVE) && (mouse.dwFlags & MOUSEEVENTF_ABSOLUTE)) {
        g_mouse.x = PixelOf(mouse.dx, GetSystemMetrics(SM_CXSCREEN));
        g_mouse.y = PixelOf(mouse.dy, GetSystemMetrics(SM_CYSCREEN));
        g_events.push_back(KeyEvent{EventMove, VK_LBUTTON, 0, false, g_mouse});
    }
    if (mouse.dwFlags & MOUSEEVENTF_LEFTDOWN) g_events.push_back(KeyEvent{EventButton, VK_LBUTTON, 0, false, g_mouse});
    if (mouse.dwFlags & MOUSEEVENTF_LEFTUP) g_events.push_back(KeyEvent{EventButton, VK_LBUTTON, 0, true, g_mouse});
}

// Where a mouse event goes: the capture, else the window under it.
HWND MouseTarget(const KeyEvent& event)
{
    HWND capture = GetCapture();
    if (capture != NULL && WaWindowFrom(capture) != NULL) return capture;
    return WaWindowAt(event.at);
}

// The character a key gives with the keys held now, 0 for none.
char CharacterOf(const MSG* message)
{
    WPARAM key = message->wParam;
    if (key == VK_PACKET) return (char)((message->lParam >> 16) & 0xFF);
    bool control = Down(VK_CONTROL) && !Down(VK_MENU);
    bool upper = Down(VK_SHIFT) != ((g_keys[VK_CAPITAL] & 0x01) != 0);
    if (key >= 'A' && key <= 'Z') {
        if (control) return (char)(key - 'A' + 1);
        return upper ? (char)key : (char)(key - 'A' + 'a');
    }
    if (control) return 0;
    // Shifted digits give what the keyboard's layout prints on them.
    if (key >= '0' && key <= '9') return Down(VK_SHIFT) ? 0 : (char)key;
    switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    default: return 0;
    }
}

}  // namespace

bool WaTakeInput(MSG* message, HWND filter, UINT first, UINT last, bool remove, bool forBox)
{
    KeyEvent event;
    HWND target;
    for (;;) {
        if (g_events.empty() || (g_boxDepth > 0) != forBox) return false;
        event = g_events.front();
        bool mouse = event.kind != EventKey;
        // The message box has no window here for the mouse to reach.
        target = forBox ? NULL : mouse ? MouseTarget(event) : Target();
        if ((forBox && !mouse) || target != NULL) break;
        // Input meant for no window is lost, as keys are where nothing has
        // the focus; the state still follows the keyboard and the mouse.
        if (event.kind != EventMove) Apply(event);
        g_events.pop_front();
    }
    MSG taken = {};
    if (event.kind == EventKey) MessageOf(event, &taken);
    else MouseMessageOf(event, target, &taken);
    taken.hwnd = target;
    bool inRange = (first == 0 && last == 0) || (taken.message >= first && taken.message <= last);
    bool matches = forBox || filter == NULL || (target != NULL && WaIsSameOrDescendant(target, filter));
    if (!inRange || !matches) return false;
    *message = taken;
    if (remove) {
        if (event.kind != EventMove) Apply(event);
        // The window the button went down on comes to the front, and with
        // it the keyboard.
        if (event.kind == EventButton && !event.up) {
            HWND top = target;
            for (WaWindow* w = WaWindowFrom(target); w != NULL && w->parent != NULL; w = WaWindowFrom(w->parent))
                top = w->parent;
            SetForegroundWindow(top);
        }
        g_events.pop_front();
    }
    return true;
}

bool WaInputWaiting()
{
    return !g_events.empty();
}

void WaBoxKeyboard(bool open)
{
    g_boxDepth += open ? 1 : -1;
}

extern "C" UINT WINAPI SendInput(UINT count, LPINPUT inputs, int size)
{
    if (inputs == NULL || size != (int)sizeof(INPUT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT sent = 0;
    for (; sent < count; ++sent) {
        if (inputs[sent].type == INPUT_MOUSE) {
            QueueMouse(inputs[sent].mi);
            continue;
        }
        if (inputs[sent].type != INPUT_KEYBOARD) break;
        const KEYBDINPUT& key = inputs[sent].ki;
        Queue(key.wVk, key.wScan, key.dwFlags);
    }
    return sent;
}

extern "C" void WINAPI keybd_event(BYTE key, BYTE scan, DWORD flags, ULONG_PTR)
{
    Queue(key, scan, flags & ~(DWORD)KEYEVENTF_UNICODE);
}

extern "C" SHORT WINAPI GetKeyState(int key)
{
    BYTE state = g_keys[key & 0xFF];
    return (SHORT)(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

extern "C" UINT WINAPI MapVirtualKeyA(UINT code, UINT type)
{
    // The scan codes of a PC keyboard, key to scan only.
    static const char kRows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const UINT kRowStart[] = {0x10, 0x1E, 0x2C};
    if (type != 0) return 0;
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; kRows[row][i] != 0; ++i) {
            if ((UINT)kRows[row][i] == code) return kRowStart[row] + (UINT)i;
        }
    }
    if (code >= '1' && code <= '9') return code - '1' + 0x02;
    static const UINT kOthers[][2] = {{'0', 0x0B},       {VK_ESCAPE, 0x01}, {VK_BACK, 0x0E},  {VK_TAB, 0x0F},
                                      {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {VK_SHIFT, 0x2A}, {VK_MENU, 0x38},
                                      {VK_SPACE, 0x39},  {VK_HOME, 0x47},   {VK_UP, 0x48},    {VK_LEFT, 0x4B},
                                      {VK_RIGHT, 0x4D},  {VK_END, 0x4F},    {VK_DOWN, 0x50},  {VK_DELETE, 0x53}};
    for (const auto& pair : kOthers) {
        if (pair[0] == code) return pair[1];
    }
    return 0;
}

extern "C" BOOL WINAPI SetForegroundWindow(HWND window)
{
    if (WaWindowFrom(window) == NULL) return FALSE;
    g_foreground = window;
    return TRUE;
}

extern "C" BOOL WINAPI TranslateMessage(const MSG* message)
{
    if (message == NULL) return FALSE;
    UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN) return kind == WM_KEYUP || kind == WM_SYSKEYUP;
    char c = CharacterOf(message);
    if (c != 0 && message->hwnd != NULL)
        PostMessageA(message->hwnd, kind == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, (WPARAM)(unsigned char)c,
                     message->lParam);
    return TRUE;
}
