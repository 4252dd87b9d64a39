// The other programs' uninstall entries: a file that one of them starts
// (a Purgex.exe that another product installed too) is theirs as well.
#include "purgex.h"

static const char kUninstallFolder[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Non-zero when a command starts the program at path, quoted or not.
static int StartsProgram(const char* command, const char* path)
{
    if (command[0] == '"')
        command++;
    int length = lstrlenA(path);
    if (!SameHead(command, path, length))
        return 0;
    char end = command[length];
    return end == 0 || end == '"' || end == ' ';
}

int NamedByOtherEntry(const char* path, const char* ownKey)
{
    const char* ownName = "";
    if (ownKey != NULL) {
        ownName = ownKey;
        for (const char* p = ownKey; *p != 0; p++)
            if (*p == '\\')
                ownName = p + 1;
    }
    HKEY folder;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallFolder, 0, KEY_READ, &folder) != ERROR_SUCCESS)
        return 0;
    int named = 0;
    for (DWORD index = 0; !named; index++) {
        char name[PATH_SIZE];
        DWORD nameSize = sizeof name;
        LONG result = RegEnumKeyExA(folder, index, name, &nameSize, NULL, NULL, NULL, NULL);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || lstrcmpiA(name, ownName) == 0)
            continue;
        HKEY entry;
        if (RegOpenKeyExA(folder, name, 0, KEY_QUERY_VALUE, &entry) != ERROR_SUCCESS)
            continue;
        char command[PATH_SIZE * 2];
        DWORD type = 0;
        DWORD size = sizeof command - 1;
        if (RegQueryValueExA(entry, "UninstallString", NULL, &type, (BYTE*)command, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            command[size < sizeof command ? size : sizeof command - 1] = 0;
            named = StartsProgram(command, path);
        }
        RegCloseKey(entry);
    }
    RegCloseKey(folder);
    return named;
}
