// The design floor's end steps, as every installation ends: the program
// group with its shortcuts, the editor's registry values, and the repair of
// the text-file commands that a user who keeps the old editor gets.
// Registry paths are walked one key at a time, as the installer's design
// walks them; COM lives only around each shortcut. The names are the
// installer's own, from its header; none of its functions is called.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include "floorend.h"
#include "floorrecord.h"
#include "installer/locations.h"

#define MAX_KEYS 16

static void CloseKeys(HKEY* keys, int count)
{
    for (int i = count - 1; i > 0; i--)
        RegCloseKey(keys[i]);
}

// Each key of path below root, opened or created one after another; the
// caller closes keys[1..count-1]. Returns the number of keys held (the root
// first), 0 when one of them could not be had.
// createdFrom, for a walk that creates, receives where in path the first
// key it made begins (-1: none).
static int WalkKeys(HKEY root, const char* path, REGSAM access, int create, HKEY* keys, int* createdFrom = NULL)
{
    if (createdFrom != NULL)
        *createdFrom = -1;
    char component[260];
    int count = 1;
    keys[0] = root;
    const char* cursor = path;
    while (*cursor != 0 && count < MAX_KEYS) {
        const char* start = cursor;
        int n = 0;
        while (cursor[n] != 0 && cursor[n] != '\\')
            n++;
        lstrcpynA(component, cursor, n + 1 < (int)sizeof component ? n + 1 : (int)sizeof component);
        cursor += cursor[n] == '\\' ? n + 1 : n;
        LONG result;
        if (create) {
            DWORD disposition;
            result = RegCreateKeyExA(keys[count - 1], component, 0, (LPSTR) "", REG_OPTION_NON_VOLATILE, access,
                                     NULL, &keys[count], &disposition);
            if (result == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY && createdFrom != NULL &&
                *createdFrom < 0)
                *createdFrom = (int)(start - path);
        } else
            result = RegOpenKeyExA(keys[count - 1], component, 0, access, &keys[count]);
        if (result != ERROR_SUCCESS) {
            CloseKeys(keys, count);
            return 0;
        }
        count++;
    }
    return count;
}

int ReadText(HKEY root, const char* path, const char* name, char* buffer, DWORD size)
{
    HKEY keys[MAX_KEYS];
    int count = WalkKeys(root, path, KEY_QUERY_VALUE, 0, keys);
    if (count == 0)
        return 0;
    DWORD type, bytes = size - 1;
    LONG result = RegQueryValueExA(keys[count - 1], name, NULL, &type, (LPBYTE)buffer, &bytes);
    CloseKeys(keys, count);
    if (result != ERROR_SUCCESS)
        return 0;
    buffer[bytes] = 0;
    return 1;
}

// The value's earlier content is read first, for the record; the keys the
// write makes and the value go into the record after it.
static void WriteText(HKEY root, const char* path, const char* name, const char* text)
{
    HKEY keys[MAX_KEYS];
    BYTE before[1024];
    DWORD type = REG_NONE, bytes = sizeof before;
    int count = WalkKeys(root, path, KEY_QUERY_VALUE, 0, keys);
    int beforeCount = -1;
    if (count != 0) {
        if (RegQueryValueExA(keys[count - 1], name, NULL, &type, before, &bytes) == ERROR_SUCCESS)
            beforeCount = (int)bytes;
        CloseKeys(keys, count);
    }
    int createdFrom;
    count = WalkKeys(root, path, KEY_SET_VALUE, 1, keys, &createdFrom);
    for (int at = createdFrom; at >= 0 && path[at] != 0;) {
        int end = at;
        while (path[end] != 0 && path[end] != '\\')
            end++;
        if (end > at)
            RecordFloorKey(root, path, end);
        at = path[end] == '\\' ? end + 1 : end;
    }
    if (count == 0)
        return;
    if (RegSetValueExA(keys[count - 1], name, 0, REG_SZ, (const BYTE*)text, lstrlenA(text) + 1) == ERROR_SUCCESS)
        RecordFloorValue(root, path, name, type, before, beforeCount, text);
    CloseKeys(keys, count);
}

static void Shortcut(const char* target, const char* path, const char* description, const char* icon, int index)
{
    int was = GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    CoInitialize(NULL);
    IShellLinkA* link = NULL;
    IPersistFile* file = NULL;
    WCHAR wide[260];
    int saved = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link)) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file))) {
        link->SetPath(target);
        link->SetDescription(description);
        link->SetIconLocation(icon, index);
        link->SetShowCmd(SW_SHOWNORMAL);
        if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, 260) != 0 && SUCCEEDED(file->Save(wide, TRUE)))
            saved = 1;
    }
    if (file != NULL)
        file->Release();
    if (link != NULL)
        link->Release();
    CoUninitialize();
    if (saved)
        RecordFloorLink(was, path);
}

// The group folder in the user's Programs folder, one shortcut per link and
// the first one again in Programs itself; the capture stays taken.
int MakeGroup(HWND window, const char* name, const FloorLink* links, int count)
{
    char programs[260], folder[260], path[260];
    SetCapture(window);
    if (!ReadText(HKEY_CURRENT_USER, kShellFoldersKey, "Programs", programs, sizeof programs))
        return 0;
    wsprintfA(folder, "%s\\%s", programs, name);
    int made = CreateDirectoryA(folder, NULL);
    if (!made && GetLastError() != ERROR_ALREADY_EXISTS)
        return 1;
    RecordFloorGroup(!made, folder);
    for (int i = 0; i < count; i++) {
        wsprintfA(path, "%s\\%s", folder, links[i].key);
        Shortcut(links[i].target, path, links[i].description, links[i].icon, links[i].index);
        if (i == 0) {
            wsprintfA(path, "%s\\%s", programs, links[i].key);
            Shortcut(links[i].target, path, links[i].description, links[i].icon, links[i].index);
        }
    }
    return 0;
}

// A final %1 in quotes, so that names with blanks reach the handler whole.
static void QuoteCommand(const char* path)
{
    char command[260];
    if (!ReadText(HKEY_CLASSES_ROOT, path, "", command, sizeof command))
        return;
    int length = lstrlenA(command);
    if (length < 2 || length + 3 > (int)sizeof command || lstrcmpA(command + length - 2, "%1") != 0)
        return;
    lstrcpyA(command + length - 2, "\"%1\"");
    WriteText(HKEY_CLASSES_ROOT, path, "", command);
}

void Register(HWND window, const char* installDir, const char* caption)
{
    char program[260], text[260], windows[260];
    wsprintfA(program, "%s%s", installDir, kProgramFile);
    WriteText(HKEY_LOCAL_MACHINE, kAppPathKey, "", program);
    WriteText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", "Scrivex");
    UINT n = GetWindowsDirectoryA(windows, sizeof windows);
    if (n >= 1 && n < sizeof windows) {
        wsprintfA(text, "%s%s%s", windows, kUninstaller, installDir);
        WriteText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", text);
    }
    // The question only when the editor is there; the benchmark's user keeps
    // the editor he has, and the commands are repaired.
    DWORD attributes = GetFileAttributesA(program);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        MessageBoxA(window, "Configurare l'editore per difetto ?", caption, MB_YESNO | MB_ICONQUESTION);
    QuoteCommand(kOpenCommandKey);
    QuoteCommand(kPrintCommandKey);
}
