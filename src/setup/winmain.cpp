// Start-up: texts, window class, script, settings, size sum, main window,
// message loop and teardown.
#include "installer/state.h"
#include "installer/steps.h"
#include "installer/startup.h"
#include "library.h"
#include "script/script.h"
#include "script/text.h"
#include "ui/message.h"
#include "resource.h"

// Exit code when start-up stops before the main window opens, so that a
// calling script can tell a broken medium from a finished run.
#define EXIT_EARLY_STOP 1

static void RegisterMainClass(HINSTANCE instance)
{
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, g_state.appName);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = g_state.appName;
    RegisterClassA(&windowClass);
}

// One message record; the copy dialog's own messages go first so that it
// repaints and sees "Annulla" although a step message is almost always queued.
static int RunMessageLoop()
{
    MSG message;
    for (;;) {
        while (g_state.copyDialog != NULL) {
            if (!PeekMessageA(&message, g_state.copyDialog, 0, 0, PM_REMOVE))
                break;
            // The quit message comes through the dialog's filter too; handed
            // to the dialog it would be lost and the loop would never end.
            if (message.message == WM_QUIT)
                return (int)message.wParam;
            IsDialogMessageA(g_state.copyDialog, &message);
        }
        if (!GetMessageA(&message, NULL, 0, 0))
            return (int)message.wParam;
        if (g_state.copyDialog != NULL && IsDialogMessageA(g_state.copyDialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    g_state.instance = instance;
    LoadTexts(instance);
    RegisterMainClass(instance);
    BuildScriptPath(instance);
    if (LoadScript(instance, g_state.appName, NULL, g_state.modulePath, g_state.scriptMemory, g_state.scriptText) != 0)
        return EXIT_EARLY_STOP;
    if (FindSection(instance, g_state.appName, NULL, g_state.installSection, 1, g_state.scriptText,
                    g_state.scanOffset) != 0)
        return EXIT_EARLY_STOP;
    ScanSettings();
    if (FindSection(instance, g_state.appName, NULL, g_state.fileSection, 1, g_state.scriptText,
                    g_state.scanOffset) != 0)
        return EXIT_EARLY_STOP;
    g_state.errorCount = 0;
    g_state.totalSize = 0;
    SumSourceSizes();

    g_state.barBrush = CreateSolidBrush(0x00FF0000);
    g_state.trackBrush = CreateSolidBrush(0x00C0C0C0);
    g_state.mainWindow = CreateWindowExA(0, g_state.appName, g_state.appName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                                         0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), NULL, NULL,
                                         instance, NULL);
    int exitCode = EXIT_EARLY_STOP;
    if (g_state.mainWindow != NULL) {
        SetWindowTextA(g_state.mainWindow, g_state.title);
        ShowWindow(g_state.mainWindow, SW_SHOW);
        PostMessageA(g_state.mainWindow, IM_START, 0, 0);
        exitCode = RunMessageLoop();
    }

    DeleteObject(g_state.barBrush);
    DeleteObject(g_state.trackBrush);
    UnregisterClassA(g_state.appName, instance);
    GlobalUnlock(g_state.scriptMemory);
    GlobalFree(g_state.scriptMemory);
    return exitCode;
}
