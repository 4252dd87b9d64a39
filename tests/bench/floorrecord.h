// The design floor's record of what the installation made.
#ifndef FLOORRECORD_H
#define FLOORRECORD_H
#include <windows.h>

// Opens the record in the chosen folder, made first (its folders go in once
// it is open).
void OpenFloorRecord(const char* installDir, void (*makeDirectories)(char* path));
void CloseFloorRecord();
// A folder just made.
void RecordFloorFolder(const char* path);
// A file just given its name: was non-zero when it replaced one.
void RecordFloorFile(int was, DWORD size, const FILETIME& written, const char* path);
void RecordFloorGroup(int was, const char* path);
// A shortcut just saved: its size and time read back from the disk.
void RecordFloorLink(int was, const char* path);
// A value that is about to be written, with what it held (absent when
// beforeCount is -1), then the keys its write made.
void RecordFloorKey(HKEY root, const char* path, int end);
void RecordFloorValue(HKEY root, const char* path, const char* name, DWORD beforeType, const BYTE* before,
                      int beforeCount, const char* text);
#endif
