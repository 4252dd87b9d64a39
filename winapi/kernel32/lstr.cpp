// The lstr* text calls.
// lstrcmpA and lstrcmpiA approximate the platform's locale compare: texts
// are compared by bytes of code page 1252 folded to lower case (so that "_"
// sorts before letters, as there); lstrcmpA then breaks a tie at the first
// difference of case, lower case first. Results are -1, 0 or 1.
#include "kernel.h"
#include <stdarg.h>
#include <string.h>

extern "C" int WINAPI lstrlenA(LPCSTR text)
{
    return text ? (int)strlen(text) : 0;
}

extern "C" LPSTR WINAPI lstrcpyA(LPSTR destination, LPCSTR source)
{
    if (!destination || !source)
        return NULL;
    return strcpy(destination, source);
}

// At most size - 1 bytes and a terminator; nothing at all for size 0.
extern "C" LPSTR WINAPI lstrcpynA(LPSTR destination, LPCSTR source, int size)
{
    if (!destination || !source)
        return NULL;
    int i = 0;
    for (; i + 1 < size && source[i]; i++)
        destination[i] = source[i];
    if (size > 0)
        destination[i] = 0;
    return destination;
}

extern "C" LPSTR WINAPI lstrcatA(LPSTR destination, LPCSTR source)
{
    if (!destination || !source)
        return NULL;
    return strcat(destination, source);
}

static int Compare(LPCSTR first, LPCSTR second, bool foldCase)
{
    if (!first || !second)
        return !first && !second ? 0 : (!first ? -1 : 1);
    int caseOrder = 0;
    for (size_t i = 0;; i++) {
        unsigned char a = (unsigned char)first[i], b = (unsigned char)second[i];
        unsigned char lowerA = KLower1252(a), lowerB = KLower1252(b);
        if (lowerA != lowerB)
            return lowerA < lowerB ? -1 : 1;
        if (!a)
            return foldCase ? 0 : caseOrder;
        if (a != b && caseOrder == 0)
            caseOrder = a == lowerA ? -1 : 1;
    }
}

extern "C" int WINAPI lstrcmpA(LPCSTR first, LPCSTR second)
{
    return Compare(first, second, false);
}

extern "C" int WINAPI lstrcmpiA(LPCSTR first, LPCSTR second)
{
    return Compare(first, second, true);
}

