// Reads registry values through the Win32 calls and writes one line for each,
// so that the same list read on two platforms can be compared line by line.
//   regread LIST OUT
// LIST holds one "ROOT\KEY|NAME" per line (code page 1252, NAME empty for the
// default value); OUT gets "ROOT\KEY|NAME type=T size=N DATA" for each, DATA
// the text in quotes for a plain string, else the bytes in hex. A line
// without "|" asks only whether the key is there: "ROOT\KEY key".
#include <windows.h>
#include <stdio.h>
#include "list_reader.h"
#include <string.h>

static HKEY RootOf(const char* name, int length)
{
    static const struct {
        const char* name;
        HKEY key;
    } roots[] = {{"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                 {"HKEY_USERS", HKEY_USERS}, {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}};
    char root[32];
    if (length >= (int)sizeof root)
        return NULL;
    memcpy(root, name, length);
    root[length] = 0;
    for (size_t i = 0; i < sizeof roots / sizeof roots[0]; i++) {
        if (lstrcmpiA(roots[i].name, root) == 0)
            return roots[i].key;
    }
    return NULL;
}

// A string that a quoted line shows as it is: one zero, at the end.
static bool IsPlainText(DWORD type, const BYTE* data, DWORD size)
{
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || data[size - 1] != 0)
        return false;
    for (DWORD i = 0; i + 1 < size; i++) {
        if (data[i] < 0x20)
            return false;
    }
    return true;
}

static void WriteValue(FILE* out, const char* line)
{
    char keyPath[1024];
    const char* bar = strchr(line, '|');
    const char* slash = strchr(line, '\\');
    fprintf(out, "%s ", line);
    bool keyOnly = bar == NULL;
    if (keyOnly)
        bar = line + strlen(line);
    if (bar - line >= (int)sizeof keyPath) {
        fprintf(out, "bad-line\n");
        return;
    }
    int rootLength = (slash != NULL && slash < bar) ? (int)(slash - line) : (int)(bar - line);
    HKEY root = RootOf(line, rootLength);
    if (root == NULL) {
        fprintf(out, "bad-root\n");
        return;
    }
    keyPath[0] = 0;
    if (slash != NULL && slash < bar) {
        memcpy(keyPath, slash + 1, bar - slash - 1);
        keyPath[bar - slash - 1] = 0;
    }
    HKEY key = NULL;
    LONG result = RegOpenKeyExA(root, keyPath, 0, KEY_QUERY_VALUE, &key);
    if (result != ERROR_SUCCESS) {
        fprintf(out, "no-key error=%ld\n", (long)result);
        return;
    }
    if (keyOnly) {
        RegCloseKey(key);
        fprintf(out, "key\n");
        return;
    }
    static BYTE data[16384];
    DWORD type = 0;
    DWORD size = sizeof data;
    result = RegQueryValueExA(key, bar + 1, NULL, &type, data, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        fprintf(out, "absent error=%ld\n", (long)result);
        return;
    }
    fprintf(out, "type=%lu size=%lu ", (unsigned long)type, (unsigned long)size);
    if (IsPlainText(type, data, size)) {
        fprintf(out, "\"%s\"\n", (const char*)data);
        return;
    }
    fprintf(out, "hex:");
    for (DWORD i = 0; i < size; i++)
        fprintf(out, "%s%02x", i > 0 ? "," : "", data[i]);
    fprintf(out, "\n");
}

int main(int argc, char** argv)
{
    return ReadEachLine(argc, argv, "regread", WriteValue);
}
