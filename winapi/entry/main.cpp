// Entry point of the Linux build: the process starts here and runs the
// program's WinMain, as the platform's start-up code would.
#include <windows.h>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return WinMain(GetModuleHandleA(NULL), NULL, (LPSTR) "", SW_SHOWNORMAL);
}
