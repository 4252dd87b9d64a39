// Message boxes built from the string table.
#ifndef UI_MESSAGE_H
#define UI_MESSAGE_H

#include <windows.h>

int ShowMessage(HINSTANCE instance, const char* caption, HWND owner, UINT id, UINT style);
int ShowMessageWithArg(HINSTANCE instance, const char* caption, HWND owner, UINT id, const char* argument,
                       UINT style);

#endif
