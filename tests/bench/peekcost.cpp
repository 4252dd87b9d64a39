// What one turn of the installer's message loop costs under Wine, for the
// benchmark: a posted message taken back with GetMessageA (the floor's round
// trip), the same with the copy dialog's filtered PeekMessageA before it, and
// that again while a mouse move for the main window waits in the queue.
// usage: peekcost   prints three lines of microseconds per turn
#include <windows.h>
#include <stdio.h>

static const int kTurns = 20000;

static LRESULT CALLBACK CostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

static double MicrosecondsPerTurn(HWND mainWindow, HWND dialog, bool peek)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    MSG message;
    for (int i = 0; i < kTurns; i++) {
        PostMessageA(mainWindow, WM_USER, 0, 0);
        if (peek)
            while (PeekMessageA(&message, dialog, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        GetMessageA(&message, NULL, 0, 0);
        DispatchMessageA(&message);
    }
    QueryPerformanceCounter(&end);
    return (double)(end.QuadPart - start.QuadPart) * 1e6 / (double)frequency.QuadPart / kTurns;
}

// Lets the windows settle, taking only the dialog's messages, as the
// installer does while it copies.
static void Settle(HWND dialog, DWORD milliseconds)
{
    MSG message;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
        while (PeekMessageA(&message, dialog, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
}

int main()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CostWndProc;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.lpszClassName = "PeekCost";
    RegisterClassA(&windowClass);
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND mainWindow = CreateWindowExA(0, "PeekCost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height, NULL,
                                      NULL, NULL, NULL);
    HWND dialog = CreateWindowExA(0, "PeekCost", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, width / 2 - 180,
                                  height / 2 - 130, 360, 260, mainWindow, NULL, NULL, NULL);
    MSG message;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 500) {
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(10);
    }
    SetCursorPos(width / 2, height / 2);
    Settle(NULL, 200);
    printf("%-52s %6.1f us\n", "post + GetMessageA:", MicrosecondsPerTurn(mainWindow, dialog, false));
    printf("%-52s %6.1f us\n", "the dialog's PeekMessageA first:", MicrosecondsPerTurn(mainWindow, dialog, true));
    // The pointer over the main window, outside the dialog, as when the
    // Directory dialog has closed under it.
    SetCursorPos(width / 8, height - height / 8);
    Settle(dialog, 300);
    bool waiting = HIWORD(GetQueueStatus(QS_MOUSEMOVE)) != 0 || LOWORD(GetQueueStatus(QS_MOUSEMOVE)) != 0;
    printf("%-52s %6.1f us\n", waiting ? "the same, a mouse move for the main window waiting:" : "the same (no mouse move came):",
           MicrosecondsPerTurn(mainWindow, dialog, true));
    DestroyWindow(mainWindow);
    return 0;
}
