// Taking a [File] entry apart: the "%" mark, the target and the source.
#include "installer/state.h"
#include "installer/entries.h"
#include "script/text.h"

// Points at the source name inside entryValue: the text after its last ";",
// or the whole value; the ";" is replaced by the end of the target part.
const char* SplitEntryValue()
{
    char* value = g_state.entryValue;
    char* semicolon = NULL;
    for (char* p = value; *p != 0; p++)
        if (*p == ';')
            semicolon = p;
    if (semicolon == NULL)
        return value;
    *semicolon = 0;
    return semicolon + 1;
}

// Copies the current entry's value, without a leading "%", into entryValue;
// returns non-zero when the target lies in the Windows directory. A line
// without "=" has no value and gives an empty one.
int TakeEntryValue()
{
    const char* value = g_state.valuePtr;
    int length = g_state.valueLength;
    int inWindows = 0;
    if (length > 0 && value[0] == '%') {
        inWindows = 1;
        value++;
        length--;
    }
    CopyBounded(g_state.entryValue, sizeof g_state.entryValue, value, length);
    return inWindows;
}

