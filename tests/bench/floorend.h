// The design floor's end steps: group, shortcuts and registry values.
#ifndef FLOOREND_H
#define FLOOREND_H
#include <windows.h>

// One shortcut of the group: its file name and fields, paths complete.
struct FloorLink {
    char key[128];
    char target[260];
    char description[128];
    char icon[260];
    int index;
};

// A text value at a key path, walked one key at a time; 0 when missing.
int ReadText(HKEY root, const char* path, const char* name, char* buffer, DWORD size);
// Returns 1 when the group folder could not be made (a failure to count).
int MakeGroup(HWND window, const char* name, const FloorLink* links, int count);
// The editor's values, the question, and the commands' repair.
void Register(HWND window, const char* installDir, const char* caption);
#endif
