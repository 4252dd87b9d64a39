// Entry point of the Linux build: the process starts here and runs the
// program's WinMain, as the platform's start-up code would, and the
// transcript gets the exit code however the process ends.
#include <windows.h>
#include "user32/user_internal.h"
#include "internal.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    WaApplyScenarioFaults();
    int code = WinMain(GetModuleHandleA(NULL), NULL, (LPSTR) "", SW_SHOWNORMAL);
    WaEndProcess(code);
    return code;
}
