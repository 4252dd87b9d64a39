// A window class that records the messages its windows receive, for the
// conformance tests of windows, messages and dialogs.
#ifndef WINDOW_LOG_H
#define WINDOW_LOG_H

#include <windows.h>
#include <vector>

struct LoggedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<LoggedMessage>& MessageLog()
{
    static std::vector<LoggedMessage> log;
    return log;
}

inline LRESULT& CreateAnswer()
{
    static LRESULT answer = 0;
    return answer;
}

inline LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageLog().push_back(LoggedMessage{window, message, wParam, lParam});
    if (message == WM_CREATE) return CreateAnswer();
    return DefWindowProcA(window, message, wParam, lParam);
}

inline const char* LoggingClass()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = LoggingProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
        windowClass.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        windowClass.lpszClassName = "WaLoggingWindow";
        registered = RegisterClassA(&windowClass) != 0;
    }
    return "WaLoggingWindow";
}

// Index of the first logged message of that kind for that window, or -1.
inline int FirstLogged(HWND window, UINT message)
{
    for (size_t i = 0; i < MessageLog().size(); ++i) {
        if (MessageLog()[i].window == window && MessageLog()[i].message == message) return (int)i;
    }
    return -1;
}

inline HWND CreateHidden(HWND parent = NULL)
{
    DWORD style = parent != NULL ? WS_CHILD : WS_OVERLAPPED;
    return CreateWindowExA(0, LoggingClass(), "", style, 0, 0, 100, 80, parent, NULL, GetModuleHandleA(NULL), NULL);
}

// The program's main window: overlapped, covering the screen.
inline HWND CreateFullScreen()
{
    return CreateWindowExA(0, LoggingClass(), "Main", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL,
                           GetModuleHandleA(NULL), NULL);
}

// Hands every waiting message on, so that a test leaves an empty queue.
inline void DrainQueue()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        DispatchMessageA(&message);
    }
}

#endif
