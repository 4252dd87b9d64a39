// The root of a network path, which no program makes or walks above.
#include "script/text.h"

int NetworkRootLength(const char* path)
{
    if (path[0] != '\\' || path[1] != '\\')
        return 0;
    int length = 2;
    int separators = 0;
    while (path[length] != 0) {
        if (path[length] == '\\' && ++separators == 2)
            break;
        length++;
    }
    return length;
}
