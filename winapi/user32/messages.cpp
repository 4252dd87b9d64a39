// The thread's one message queue: posted messages, the quit flag and the
// paint messages that invalid windows produce, and the modal loops.
#include "user_internal.h"

#include <deque>

namespace {

std::deque<MSG> g_posted;
bool g_quitPending = false;
int g_quitCode = 0;
DWORD g_clock = 0;

bool InRange(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool WindowMatches(HWND window, HWND filter)
{
    return filter == NULL || WaIsSameOrDescendant(window, filter);
}

// A paint message taken off the queue is not handed out again until the
// window is invalidated anew, so that a loop that drops or mishandles it
// cannot spin for ever.
BOOL NeedsPaint(HWND window, void* filter)
{
    WaWindow* w = WaWindowFrom(window);
    return w->invalid && WaIsShowing(w) && WindowMatches(window, (HWND)filter);
}

bool TakePaint(MSG* message, HWND filter, UINT first, UINT last, bool remove)
{
    if (!InRange(WM_PAINT, first, last)) return false;
    HWND window = WaFindWindow(NULL, NeedsPaint, filter);
    if (window == NULL) return false;
    if (remove) WaWindowFrom(window)->invalid = false;
    message->hwnd = window;
    message->message = WM_PAINT;
    message->wParam = 0;
    message->lParam = 0;
    return true;
}

}  // namespace

bool WaTakeMessage(MSG* message, HWND filter, UINT first, UINT last, bool remove)
{
    if (filter != NULL && WaWindowFrom(filter) == NULL) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        if (!InRange(it->message, first, last)) continue;
        if (filter != NULL && !WindowMatches(it->hwnd, filter)) continue;
        *message = *it;
        if (remove) g_posted.erase(it);
        return true;
    }
    // Input comes after what was posted, so that the characters of a key
    // come before the next key.
    if (WaTakeInput(message, filter, first, last, remove, false)) {
        message->time = ++g_clock;
        return true;
    }
    // The quit request comes through any window filter and message range.
    if (g_quitPending) {
        if (remove) g_quitPending = false;
        message->hwnd = NULL;
        message->message = WM_QUIT;
        message->wParam = (WPARAM)g_quitCode;
        message->lParam = 0;
        message->time = ++g_clock;
        return true;
    }
    if (TakePaint(message, filter, first, last, remove)) {
        message->time = ++g_clock;
        return true;
    }
    return false;
}

void WaDropMessagesFor(HWND window)
{
    for (auto it = g_posted.begin(); it != g_posted.end();) {
        if (it->hwnd == window) it = g_posted.erase(it);
        else ++it;
    }
}

void WaModalLoop(HWND dialog, bool (*ended)(void* context), void* context, bool isBox)
{
    while (!ended(context)) {
        MSG message;
        if (WaTakeMessage(&message, NULL, 0, 0, true)) {
            if (message.message == WM_QUIT) {
                // The outer loop must still see the quit request.
                PostQuitMessage((int)message.wParam);
                return;
            }
            if (dialog == NULL || !IsDialogMessageA(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            continue;
        }
        if (isBox) return;  // the box's caller asks the user now
        // A dialog whose template is not visible appears once its loop
        // first runs dry, after the messages of its initialisation.
        WaWindow* d = WaWindowFrom(dialog);
        if (d != NULL && !d->everShown) {
            ShowWindow(dialog, SW_SHOW);
            WaUserDialogShown(dialog);
            continue;
        }
        if (!WaUserDialogIdle(dialog)) WaUserStuck();
    }
}

extern "C" BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != NULL && WaWindowFrom(window) == NULL) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG posted;
    posted.hwnd = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = ++g_clock;
    posted.pt.x = 0;
    posted.pt.y = 0;
    g_posted.push_back(posted);
    return TRUE;
}

extern "C" LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || w->proc == NULL) return 0;
    return w->proc(window, message, wParam, lParam);
}

extern "C" BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last)
{
    for (;;) {
        if (WaTakeMessage(message, window, first, last, true)) return message->message != WM_QUIT;
        // Nothing at all: the program waits for the person in front of it.
        if (!WaUserTopIdle()) WaUserStuck();
    }
}

extern "C" BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    return WaTakeMessage(message, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

extern "C" LRESULT WINAPI DispatchMessageA(const MSG* message)
{
    if (message == NULL || message->hwnd == NULL) return 0;
    WaWindow* w = WaWindowFrom(message->hwnd);
    if (w == NULL) return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

extern "C" void WINAPI PostQuitMessage(int exitCode)
{
    g_quitPending = true;
    g_quitCode = exitCode;
}
