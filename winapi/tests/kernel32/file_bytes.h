// A file's bytes read back through the Win32 calls, on either platform;
// "<absent>" when it cannot be opened.
#ifndef WATEST_FILE_BYTES_H
#define WATEST_FILE_BYTES_H

#include <windows.h>
#include <string>

inline std::string FileBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "<absent>";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

#endif
