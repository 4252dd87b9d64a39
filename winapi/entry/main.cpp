// Entry point of the Linux build: the process starts here and runs the
// program's WinMain, as the platform's start-up code would; the user's
// hooks hear of the start and of the exit code.
#include <windows.h>
#include "internal.h"

int main(int argc, char** argv)
{
    char* arguments = WaTakeCommandLine(argc, argv);
    WaRegistryStart();
    WaProcessStart();
    int code = WinMain(GetModuleHandleA(NULL), NULL, arguments, SW_SHOWNORMAL);
    WaEndProcess(code);
    return code;
}
