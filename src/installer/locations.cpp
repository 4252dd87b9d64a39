// The paths the installation writes and the uninstaller compares.
#include <windows.h>
#include "installer/locations.h"
#include "installer/state.h"
#include "platform/regpath.h"
#include "script/text.h"

int WindowsFolder(char* path, int size)
{
    UINT n = GetWindowsDirectoryA(path, (UINT)size);
    if (n == 0 || n >= (UINT)size) {
        path[0] = 0;
        return 0;
    }
    return (int)n;
}

int ProgramPath(char* text, int size, const char* lead)
{
    int length = CopyBounded(text, size, lead, lstrlenA(lead));
    length = AppendBounded(text, size, length, g_state.installDir, lstrlenA(g_state.installDir));
    return AppendBounded(text, size, length, kProgramFile, lstrlenA(kProgramFile));
}

int UninstallCommand(char* text, int size)
{
    int length = WindowsFolder(text, size);
    if (length == 0)
        return 0;
    int wanted = length + lstrlenA(kUninstaller) + lstrlenA(g_state.installDir);
    length = AppendBounded(text, size, length, kUninstaller, lstrlenA(kUninstaller));
    length = AppendBounded(text, size, length, g_state.installDir, lstrlenA(g_state.installDir));
    if (length == wanted)
        return length;
    text[0] = 0;
    return 0;
}

int BuildGroupFolder()
{
    return JoinPath(g_state.groupFolder, sizeof g_state.groupFolder, g_state.programsFolder, g_state.applicationName);
}

LONG ReadProgramsFolder()
{
    return RegReadValue(HKEY_CURRENT_USER, kShellFoldersKey, "Programs", g_state.programsFolder,
                        sizeof g_state.programsFolder);
}
