// Writing a shell shortcut file through the shell's link object.
#ifndef PLATFORM_SHORTCUT_H
#define PLATFORM_SHORTCUT_H

#include <windows.h>

HRESULT CreateShortcut(const char* target, const char* linkPath, const char* description, const char* iconFile,
                       int iconIndex);

#endif
