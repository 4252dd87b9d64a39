// The temporary folder and names in it. Windows 95 sets TEMP to the
// Windows directory's TEMP folder and NT to the user's; the stand-in's
// machine has the Windows directory's, and takes the Windows directory
// itself when that folder is missing, as the platform does without TEMP.
#include "kernel.h"
#include <string.h>

extern "C" DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer)
{
    char folder[MAX_PATH];
    UINT length = GetWindowsDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder - 7)
        return 0;
    std::string path = folder;
    DWORD attributes = GetFileAttributesA((path + "\\TEMP").c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        path += "\\TEMP";
    path += "\\";
    if (size <= path.size())
        return (DWORD)path.size() + 1;
    memcpy(buffer, path.c_str(), path.size() + 1);
    return (DWORD)path.size();
}

// folder, "\", three letters of prefix, four hexadecimal digits, ".TMP";
// with unique 0 the file is made, on a number no file has yet.
extern "C" UINT WINAPI GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR buffer)
{
    std::string base = folder != nullptr ? folder : "";
    if (base.empty() || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (base.back() != '\\')
        base += '\\';
    base += std::string(prefix != nullptr ? prefix : "").substr(0, 3);
    UINT first = unique != 0 ? unique & 0xFFFF : (GetTickCount() & 0xFFFF);
    for (UINT n = 0; n < 0x10000; n++) {
        UINT number = (first + n) & 0xFFFF;
        if (number == 0)
            continue;
        char tail[16];
        wsprintfA(tail, "%X.TMP", number);
        std::string path = base + tail;
        if (path.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        if (unique != 0) {
            memcpy(buffer, path.c_str(), path.size() + 1);
            return unique;
        }
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            memcpy(buffer, path.c_str(), path.size() + 1);
            return number;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return 0;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
