// Writes one shell shortcut through the shell's link object. COM is set up and
// torn down around every call, so nothing outlives it.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include "platform/shortcut.h"

static HRESULT FillAndSave(IShellLinkA* link, IPersistFile* file, const char* target, const char* linkPath,
                           const char* description, const char* iconFile, int iconIndex)
{
    HRESULT result = link->SetPath(target);
    if (FAILED(result)) return result;
    result = link->SetDescription(description);
    if (FAILED(result)) return result;
    // A null icon file means none; an empty text is still an icon file.
    if (iconFile != NULL) {
        result = link->SetIconLocation(iconFile, iconIndex);
        if (FAILED(result)) return result;
    }
    result = link->SetShowCmd(SW_SHOWNORMAL);
    if (FAILED(result)) return result;
    // A path that does not fit leaves the buffer without its terminator: never
    // hand that to Save.
    WCHAR wide[260];
    if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, wide, 260) == 0)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    return file->Save(wide, TRUE);
}

HRESULT CreateShortcut(const char* target, const char* linkPath, const char* description, const char* iconFile,
                       int iconIndex)
{
    CoInitialize(NULL);
    IShellLinkA* link = NULL;
    IPersistFile* file = NULL;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link);
    if (SUCCEEDED(result)) result = link->QueryInterface(IID_IPersistFile, (void**)&file);
    if (SUCCEEDED(result)) result = FillAndSave(link, file, target, linkPath, description, iconFile, iconIndex);
    if (file != NULL) file->Release();
    if (link != NULL) link->Release();
    CoUninitialize();
    return FAILED(result) ? result : S_OK;
}
