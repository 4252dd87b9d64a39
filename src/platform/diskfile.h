// Opening files that must be files on a disk.
#ifndef PLATFORM_DISKFILE_H
#define PLATFORM_DISKFILE_H

#include <windows.h>

HANDLE OpenDiskFile(const char* path, DWORD access, DWORD share, DWORD disposition);

#endif
