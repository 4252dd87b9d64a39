// Conversion between ANSI texts (code page 1252) and wide texts. A
// character without a byte becomes the default character; the platform's
// "best fit" replacements (an A for an A with macron, say) are not made.
#include "kernel.h"

#define CP_WINDOWS_1252 1252

static bool KnownCodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_WINDOWS_1252;
}

extern "C" int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                                          int wideSize)
{
    if (!KnownCodePage(codePage) || !text || length == 0 || length < -1 || wideSize < 0 || (wideSize && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int count = length;
    if (length == -1) {
        count = 0;
        while (text[count])
            count++;
        count++;   // the terminator is converted too
    }
    if (wideSize == 0)
        return count;
    for (int i = 0; i < count && i < wideSize; i++)
        wide[i] = KWideOf1252((unsigned char)text[i]);
    // What fits is written, as on the platform, but the call fails.
    if (count > wideSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return count;
}

extern "C" int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR text,
                                          int size, LPCSTR defaultChar, LPBOOL usedDefault)
{
    if (!KnownCodePage(codePage) || !wide || length == 0 || length < -1 || size < 0 || (size && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int count = length;
    if (length == -1) {
        count = 0;
        while (wide[count])
            count++;
        count++;
    }
    if (usedDefault)
        *usedDefault = FALSE;
    for (int i = 0; i < count; i++) {
        int byte = K1252OfWide(wide[i]);
        if (byte < 0) {
            byte = (unsigned char)(defaultChar ? *defaultChar : '?');
            if (usedDefault)
                *usedDefault = TRUE;
        }
        if (i < size)
            text[i] = (char)byte;
    }
    if (size != 0 && count > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return count;
}
