// A name such as NUL, AUX or COM1 (with any extension, in any folder) opens
// a device, and a pipe can be opened by name too: a read from them may never
// end and a write may vanish. Only a file on a disk is taken; anything else
// is refused as a file that cannot be opened.
#include "platform/diskfile.h"

HANDLE OpenDiskFile(const char* path, DWORD access, DWORD share, DWORD disposition)
{
    HANDLE file = CreateFileA(path, access, share, NULL, disposition, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return file;
    // The caller may want to know whether OPEN_ALWAYS found the file.
    DWORD error = GetLastError();
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(error);
    return file;
}
