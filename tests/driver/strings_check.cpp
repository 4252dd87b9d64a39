// Loads the program file as data and checks every text of its string table
// as LoadStringA gives it, byte for byte in code page 1252.
#include "driver.h"
#include "expected_strings.h"
#include <stdio.h>
#include <string.h>

int CheckStringTable(const char* path)
{
    HMODULE module = LoadLibraryExA(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (module == NULL) {
        printf("cannot load %s as data (error %lu)\n", path, GetLastError());
        return 1;
    }
    int failures = 0;
    char text[512];
    for (const ExpectedString& expected : kExpectedStrings) {
        int length = LoadStringA(module, expected.id, text, sizeof text);
        if (length != lstrlenA(expected.text) || strcmp(text, expected.text) != 0) {
            printf("string %u: got \"%s\" (%d), want \"%s\"\n", expected.id, text, length, expected.text);
            failures++;
        }
    }
    for (unsigned id : kAbsentStringIds) {
        text[0] = 'x';
        text[1] = 0;
        int length = LoadStringA(module, id, text, sizeof text);
        if (length != 0) {
            printf("string %u should not exist, got \"%s\"\n", id, text);
            failures++;
        }
    }
    FreeLibrary(module);
    printf("%s\n", failures == 0 ? "string table ok" : "string table differs");
    return failures == 0 ? 0 : 1;
}
