// Feeds arbitrary bytes to the background picture reader as a .BMP file:
// whatever the file holds, the reader must neither crash nor read outside
// its blocks, and a bitmap it makes must be usable.
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <windows.h>
#include "ui/background.h"
#include "fuzz_machine.h"

static const char* const PicturePath = "C:\\SFONDO.BMP";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareFuzzMachine("bitmap-fuzz");
    WriteFuzzInput(PicturePath, data, size);

    HDC screen = GetDC(NULL);
    LONG width = 0, height = 0;
    HBITMAP bitmap = LoadBitmapFile(GetModuleHandleA(NULL), "Install", NULL, PicturePath, screen, &width, &height);
    if (bitmap != NULL) {
        BITMAP info;
        if (GetObjectA(bitmap, sizeof info, &info) != (int)sizeof info)
            abort();
        // A picture without extent gives the one-pixel bitmap.
        if (width == 0 || height == 0 ? info.bmWidth != 1 || info.bmHeight != 1 : info.bmWidth != width)
            abort();
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        GetPixel(memory, info.bmWidth - 1, info.bmHeight - 1);
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    ReleaseDC(NULL, screen);
    return 0;
}
