// Purgex, the sample medium's uninstaller: it only tells what it would
// remove. Its command line is "/DIRECTORY", as the installer records it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    const char* directory = commandLine;
    while (*directory == ' ')
        directory++;
    if (*directory == '/')
        directory++;
    char text[512];
    wsprintfA(text, "Purgex rimuoverebbe Scrivex dalla directory \"%.400s\" e il suo gruppo dal menu Avvio.",
              directory);
    MessageBoxA(NULL, text, "Purgex", MB_ICONINFORMATION);
    return 0;
}
