// The main window of the tests that need one: a plain visible window with
// the installer's title, its class registered once per test program.
#ifndef TESTS_TEST_WINDOW_H
#define TESTS_TEST_WINDOW_H

#include <windows.h>

#define TEST_WINDOW_CLASS "TestMain"

inline HWND CreateTestMainWindow()
{
    static ATOM registered = 0;
    HINSTANCE instance = GetModuleHandleA(NULL);
    if (registered == 0) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = TEST_WINDOW_CLASS;
        registered = RegisterClassA(&windowClass);
        if (registered == 0) return NULL;
    }
    return CreateWindowExA(0, TEST_WINDOW_CLASS, "Installazione di Scrivex", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                           NULL, NULL, instance, NULL);
}

#endif
