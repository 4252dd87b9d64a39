// The program's compiled resources: the .res bytes that windres made from
// the program's .rc, linked into the executable.
#include "internal.h"

#include <stdlib.h>
#include <string.h>

extern const unsigned char g_resourceData[];
extern const size_t g_resourceDataSize;

namespace {

DWORD ReadDword(const unsigned char* p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

WORD ReadWord(const unsigned char* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

char AsciiUpper(unsigned c)
{
    return (char)(c >= 'a' && c <= 'z' ? c - 32 : c);
}

// Compares a TYPE or NAME field at p with the wanted one; *end receives the
// position after the field. Strings compare without regard to case.
bool FieldMatches(const unsigned char* p, const unsigned char* limit, const char* wanted, const unsigned char** end)
{
    if (p + 2 > limit) return false;
    if (ReadWord(p) == 0xFFFF) {
        if (p + 4 > limit) return false;
        *end = p + 4;
        return IS_INTRESOURCE(wanted) && ReadWord(p + 2) == (WORD)(ULONG_PTR)wanted;
    }
    bool same = !IS_INTRESOURCE(wanted);
    const char* w = same ? wanted : "";
    while (p + 2 <= limit && ReadWord(p) != 0) {
        if (same && (*w == 0 || AsciiUpper(ReadWord(p)) != AsciiUpper((unsigned char)*w))) same = false;
        if (same) ++w;
        p += 2;
    }
    *end = p + 2;
    return same && *w == 0;
}

}  // namespace

const unsigned char* WaFindResource(const char* type, const char* name, DWORD* size)
{
    // "#12" names the ordinal 12, as the platform's resource calls accept.
    if (!IS_INTRESOURCE(name) && name[0] == '#') name = MAKEINTRESOURCEA(atoi(name + 1));
    const unsigned char* base = g_resourceData;
    const unsigned char* limit = base + g_resourceDataSize;
    const unsigned char* entry = base;
    while (entry + 8 <= limit) {
        DWORD dataSize = ReadDword(entry);
        DWORD headerSize = ReadDword(entry + 4);
        if (headerSize < 8 || headerSize > (DWORD)(limit - entry) || dataSize > (DWORD)(limit - entry) - headerSize)
            break;
        const unsigned char* headerEnd = entry + headerSize;
        const unsigned char* after = NULL;
        bool found = FieldMatches(entry + 8, headerEnd, type, &after) && FieldMatches(after, headerEnd, name, &after);
        if (found && dataSize > 0) {
            if (size != NULL) *size = dataSize;
            return headerEnd;
        }
        size_t next = (size_t)(headerEnd - base) + dataSize;
        next = (next + 3) & ~(size_t)3;
        entry = base + next;
    }
    if (size != NULL) *size = 0;
    return NULL;
}

extern "C" int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size)
{
    if (buffer == NULL || size <= 0) return 0;
    buffer[0] = 0;
    DWORD blockSize = 0;
    const unsigned char* block = WaFindResource(RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), &blockSize);
    if (block == NULL) return 0;
    const unsigned char* p = block;
    const unsigned char* limit = block + blockSize;
    for (UINT index = 0; index < id % 16; ++index) {
        if (p + 2 > limit) return 0;
        p += 2 + 2 * ReadWord(p);
    }
    if (p + 2 > limit) return 0;
    int length = ReadWord(p);
    p += 2;
    if (length == 0 || p + 2 * length > limit) return 0;
    WCHAR wide[4096];
    if (length > 4096) length = 4096;
    for (int i = 0; i < length; ++i) wide[i] = ReadWord(p + 2 * i);
    char text[4096 * 2];
    int converted = WideCharToMultiByte(CP_ACP, 0, wide, length, text, (int)sizeof text, NULL, NULL);
    if (converted < 0) converted = 0;
    if (converted > size - 1) converted = size - 1;
    memcpy(buffer, text, (size_t)converted);
    buffer[converted] = 0;
    return converted;
}

// Icons and cursors are only handed on to window classes, so a handle names
// the resource; the platform's own icons and cursors get fixed handles.
extern "C" HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (instance == NULL) return IS_INTRESOURCE(name) ? (HICON)(ULONG_PTR)(0x10000 + (ULONG_PTR)name) : NULL;
    return (HICON)WaFindResource(RT_GROUP_ICON, name, NULL);
}

extern "C" HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance == NULL) return IS_INTRESOURCE(name) ? (HCURSOR)(ULONG_PTR)(0x20000 + (ULONG_PTR)name) : NULL;
    return (HCURSOR)WaFindResource(MAKEINTRESOURCEA(12), name, NULL);
}
