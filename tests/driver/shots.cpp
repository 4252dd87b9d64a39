// shots.exe --window CLASS [--timeout SECONDS] FILE.bmp
//   saves the screen once a window of CLASS has finished painting and the
//   screen shows it steadily (FILE.txt gets its rectangle), then closes
//   that window. The stages of a driven run are pictured by the driver
//   itself (driver.exe --pictures), which answers each only afterwards.
#include "screen.h"
#include "hook_messages.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

struct FindContext {
    const char* className;
    HWND found;
};

BOOL CALLBACK FindVisibleOfClass(HWND window, LPARAM param)
{
    FindContext* context = (FindContext*) param;
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, context->className) == 0 && IsWindowVisible(window)) {
        context->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleWindowOfClass(const char* className)
{
    FindContext context = {className, NULL};
    EnumWindows(FindVisibleOfClass, (LPARAM) &context);
    return context.found;
}

void Wait(DWORD milliseconds)
{
    Sleep(milliseconds);
}

// The driver's hook library, beside this program, keeps the caret of the
// window to picture from blinking, as it does for the driven program.
void HookSteadyCaret()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    while (length > 0 && path[length - 1] != '\\') length--;
    lstrcpynA(path + length, DRIVER_HOOK_DLL, MAX_PATH - length);
    HMODULE library = LoadLibraryA(path);
    FARPROC procedure = library != NULL ? GetProcAddress(library, DRIVER_STEADY_CARET_PROC) : NULL;
    if (procedure == NULL || SetWindowsHookExA(WH_CALLWNDPROCRET, (HOOKPROC) procedure, library, 0) == NULL)
        fprintf(stderr, "shots: no hook (%s), a caret may be pictured either way\n", path);
}

int ShootWindow(const char* className, const char* path, DWORD timeoutMs)
{
    HookSteadyCaret();
    printf("shots: waiting for a window of class %s\n", className);
    fflush(stdout);
    DWORD start = GetTickCount();
    for (;;) {
        HWND window = VisibleWindowOfClass(className);
        if (window != NULL && WaitUntilPainted(window, false, 10000, Wait)) {
            bool ok = SaveStage(path, window);
            PostMessageA(window, WM_CLOSE, 0, 0);
            return ok ? 0 : 1;
        }
        if (GetTickCount() - start > timeoutMs) {
            fprintf(stderr, "shots: no window of class %s appeared\n", className);
            return 1;
        }
        Sleep(100);
    }
}

int Usage()
{
    fprintf(stderr, "usage: shots.exe --window CLASS [--timeout SECONDS] FILE.bmp\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* className = NULL;
    DWORD timeoutMs = 120000;
    int i = 1;
    for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (strcmp(argv[i], "--timeout") == 0)
            timeoutMs = (DWORD) atoi(argv[i + 1]) * 1000;
        else if (strcmp(argv[i], "--window") == 0)
            className = argv[i + 1];
        else
            return Usage();
    }
    if (argc - i != 1 || className == NULL) return Usage();
    return ShootWindow(className, argv[i], timeoutMs);
}
