// What both readers share: "NAME LIST OUT", one path or key a line of LIST
// (code page 1252, blank lines skipped), one answer a line of OUT.
#ifndef CROSSCHECK_LIST_READER_H
#define CROSSCHECK_LIST_READER_H

#include <stdio.h>
#include <string.h>

// 0 when every line was handled and OUT written, 1 when OUT could not be
// finished, 2 for wrong arguments or a file that cannot be opened.
static inline int ReadEachLine(int argc, char** argv, const char* name, void (*each)(FILE* out, const char* line))
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s LIST OUT\n", name);
        return 2;
    }
    FILE* list = fopen(argv[1], "rb");
    FILE* out = fopen(argv[2], "wb");
    if (list == NULL || out == NULL) {
        fprintf(stderr, "%s: cannot open %s or %s\n", name, argv[1], argv[2]);
        return 2;
    }
    char line[1024];
    while (fgets(line, sizeof line, list) != NULL) {
        size_t length = strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
            line[--length] = 0;
        if (length > 0)
            each(out, line);
    }
    fclose(list);
    return fclose(out) == 0 ? 0 : 1;
}

#endif
