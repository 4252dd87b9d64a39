// Message boxes whose texts come from the string table.
#include "ui/message.h"

int ShowMessage(HINSTANCE instance, const char* caption, HWND owner, UINT id, UINT style)
{
    char text[256];
    LoadStringA(instance, id, text, sizeof text);
    return MessageBoxA(owner, text, caption, style);
}

int ShowMessageWithArg(HINSTANCE instance, const char* caption, HWND owner, UINT id, const char* argument,
                       UINT style)
{
    char format[128];
    char text[1024];
    LoadStringA(instance, id, format, sizeof format);
    // wsprintfA writes at most 1024 bytes; the box shows at most 255 characters.
    wsprintfA(text, format, argument);
    text[255] = 0;
    return MessageBoxA(owner, text, caption, style);
}
