// Loads shortcut files with the shell's link object and writes their fields,
// one line per file, in the form of tools/lnkdump.py:
//   target="..." description="..." icon="..." index=N show=N
//   lnkread LIST OUT
// LIST holds one shortcut file path per line (code page 1252).
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <stdio.h>
#include "list_reader.h"
#include <string.h>

// Reading only; the value is 0 on every platform.
#ifndef STGM_READ
#define STGM_READ 0
#endif

static void WriteLink(FILE* out, const char* path)
{
    IShellLinkA* link = NULL;
    IPersistFile* file = NULL;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link);
    if (SUCCEEDED(result))
        result = link->QueryInterface(IID_IPersistFile, (void**)&file);
    WCHAR wide[MAX_PATH];
    if (SUCCEEDED(result) && MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) == 0)
        result = E_INVALIDARG;
    if (SUCCEEDED(result))
        result = file->Load(wide, STGM_READ);
    char target[MAX_PATH] = "";
    char description[INFOTIPSIZE] = "";
    char icon[MAX_PATH] = "";
    int index = 0;
    int show = 0;
    WIN32_FIND_DATAA found;
    if (SUCCEEDED(result))
        result = link->GetPath(target, MAX_PATH, &found, SLGP_RAWPATH);
    if (SUCCEEDED(result))
        result = link->GetDescription(description, INFOTIPSIZE);
    if (SUCCEEDED(result))
        result = link->GetIconLocation(icon, MAX_PATH, &index);
    if (SUCCEEDED(result))
        result = link->GetShowCmd(&show);
    if (FAILED(result))
        fprintf(out, "unreadable hr=0x%08lx\n", (unsigned long)result);
    else
        fprintf(out, "target=\"%s\" description=\"%s\" icon=\"%s\" index=%d show=%d\n", target, description, icon,
                index, show);
    if (file != NULL)
        file->Release();
    if (link != NULL)
        link->Release();
}

int main(int argc, char** argv)
{
    CoInitialize(NULL);
    int status = ReadEachLine(argc, argv, "lnkread", WriteLink);
    CoUninitialize();
    return status;
}
