// The chain of step messages: the main window's procedure and the small
// steps (start, end of copying, final report, destruction).
#include "installer/record_write.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "library.h"
#include "script/script.h"
#include "ui/background.h"
#include "ui/dialogs.h"
#include "ui/message.h"
#include "resource.h"

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreateBackground(window, message, wParam, lParam);
    case WM_SIZE:
        return OnSizeBackground(window, message, wParam, lParam);
    case WM_PAINT:
        return OnPaintBackground(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        return OnEraseBackground(window, message, wParam, lParam);
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case IM_START:
        OnStart(window);
        return 0;
    case IM_NEXT_FILE:
        OnNextFile(window);
        return 0;
    case IM_COPY_CHUNK:
        OnCopyChunk(window);
        return 0;
    case IM_COPY_DONE:
        OnCopyDone(window);
        return 0;
    case IM_MAKE_GROUP:
        OnMakeGroup(window);
        return 0;
    case IM_REGISTER:
        OnRegister(window);
        return 0;
    case IM_FINISH:
        OnFinish(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void OnStart(HWND window)
{
    if (ShowDirectoryDialog(window) == IDC_DIR_CANCEL) {
        DestroyWindow(window);
        return;
    }
    if (FindSection(g_state.instance, g_state.appName, window, g_state.fileSection, 1, g_state.scriptText,
                    g_state.scanOffset) != 0) {
        PostMessageA(window, IM_FINISH, 0, 0);
        g_state.errorCount++;
        return;
    }
    g_state.copyDialog = CreateDialogParamA(g_state.instance, "Copy", window, CopyDlgProc, 0);
    g_state.cancelRequested = 0;
    g_state.totalDone = 0;
    g_state.entryLength = 0;
    // Without its record the installation could not be taken back: the user
    // is told before anything is copied, and may stop there.
    if (OpenRecord(window) == IDCANCEL) {
        PostMessageA(window, IM_FINISH, 0, 0);
        return;
    }
    PostMessageA(window, IM_NEXT_FILE, 0, 0);
}

void OnCopyDone(HWND window)
{
    DestroyWindow(g_state.copyDialog);
    g_state.copyDialog = NULL;
    PostMessageA(window, g_state.cancelRequested != 0 ? IM_FINISH : IM_MAKE_GROUP, 0, 0);
}

void OnFinish(HWND window)
{
    UINT report = IDS_DONE;
    if (g_state.cancelRequested != 0)
        report = IDS_ABORTED;
    else if (g_state.errorCount != 0)
        report = IDS_DONE_WITH_ERRORS;
    CloseRecord();
    ShowMessageWithArg(g_state.instance, g_state.title, g_state.mainWindow, report, g_state.applicationName,
                       MB_ICONINFORMATION);
    OnDestroy(window);
}

void OnDestroy(HWND window)
{
    AbandonCopy();
    CloseRecord();
    if (g_state.backgroundBitmap != NULL) {
        DeleteObject(g_state.backgroundBitmap);
        // The window may still paint before the process ends.
        g_state.backgroundBitmap = NULL;
    }
    PostQuitMessage(0);
}
