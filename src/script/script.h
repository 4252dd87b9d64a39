// Loading the installation script and scanning its sections.
#ifndef SCRIPT_SCRIPT_H
#define SCRIPT_SCRIPT_H

#include <windows.h>

int LoadScript(HINSTANCE instance, const char* caption, HWND owner, const char* path, HGLOBAL& memory,
               const char*& text);
int FindSection(HINSTANCE instance, const char* caption, HWND owner, const char* name, int report,
                const char* text, int& offset);
int NextEntry(const char* line, int& keyLength, const char*& valuePtr, int& valueLength);

#endif
