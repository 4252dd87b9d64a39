// Taking script entries apart: a [File] entry's "%" mark, target and
// source; a [Gruppo] entry's name and fields; the extension list of
// [Registrazione], which the uninstaller reads too. Opening an entry's
// source beside the setup program, and the sources start-up reported
// missing, so that the copy reports each once.
#include "installer/state.h"
#include "installer/entries.h"
#include "script/script.h"
#include "script/text.h"
#include "platform/diskfile.h"
#include "library.h"

#define REPORTED_ROOM ((int)(sizeof g_state.reportedSources / sizeof g_state.reportedSources[0]))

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

void TakeShortcutEntry(const char* line, int keyLength, const char* valuePtr, int valueLength)
{
    CopyBounded(g_state.entryKey, 128, line, keyLength);
    CopyBounded(g_state.entryValue, 128, valuePtr, valueLength);
}

void TakeShortcutEntry(const SectionCursor& cursor)
{
    TakeShortcutEntry(cursor.text + cursor.offset, cursor.keyLength, cursor.valuePtr, cursor.valueLength);
}

const char* RefusedValue()
{
    int length = g_state.valueLength;
    if (length > 0 && g_state.valuePtr[0] == '%')
        length--;
    if (length < (int)sizeof g_state.entryValue)
        return NULL;
    // Only a box shows it, and a box shows far less than this buffer holds.
    CopyBounded(g_state.ioBuffer, sizeof g_state.ioBuffer, g_state.valuePtr, g_state.valueLength);
    return g_state.ioBuffer;
}

// The script's Suffissi line, the last one if there are several.
void TakeSuffixesFromScript()
{
    int keySize = lstrlenA(g_state.suffixesKey);
    for (int n = 0;
         NextLine(g_state.scriptText, g_state.scanOffset, n, g_state.keyLength, g_state.valuePtr, g_state.valueLength);)
        if (CompareBounded(g_state.scriptText + g_state.scanOffset, g_state.suffixesKey, keySize) == 0)
            CopyBounded(g_state.suffixes, sizeof g_state.suffixes, g_state.valuePtr, g_state.valueLength);
}

void ReadSuffixes(int offset)
{
    g_state.scanOffset = offset;
    g_state.suffixes[0] = 0;
    TakeSuffixesFromScript();
}

int TakeFileEntry(const SectionCursor& cursor, const char*& target, const char*& source)
{
    g_state.valuePtr = cursor.valuePtr;
    g_state.valueLength = cursor.valueLength;
    int inWindows = TakeEntryValue();
    source = SplitEntryValue();
    target = g_state.entryValue;
    return inWindows;
}

HANDLE OpenEntrySource(const char* source, const char*& path)
{
    const char* shown = OpenSource(source);
    path = shown != NULL ? shown : g_state.modulePath;
    HANDLE file = g_state.sourceFile;
    g_state.sourceFile = INVALID_HANDLE_VALUE;
    return file;
}

// The next word of an extension list (words are separated by blanks or
// tabs): its start in word and its length, 0 at the end of the list.
int NextSuffix(const char*& cursor, const char*& word)
{
    while (*cursor == ' ' || *cursor == '\t')
        cursor++;
    word = cursor;
    while (*cursor != 0 && *cursor != ' ' && *cursor != '\t')
        cursor++;
    return (int)(cursor - word);
}

// Opens the entry's source beside the setup program into sourceFile: NULL
// when it is open, otherwise the name its box shows (the source as the
// script wrote it when its path would not fit: a cut path is never opened).
const char* OpenSource(const char* source)
{
    int length = lstrlenA(source);
    g_state.sourceFile = INVALID_HANDLE_VALUE;
    if (AppendBounded(g_state.modulePath, sizeof g_state.modulePath, g_state.dirEnd, source, length) !=
        g_state.dirEnd + length)
        return source;
    g_state.sourceFile = OpenDiskFile(g_state.modulePath, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    return g_state.sourceFile == INVALID_HANDLE_VALUE ? g_state.modulePath : NULL;
}

// Start-up reported the source of the entry at offset.
void NoteReported(int offset)
{
    if (g_state.reportedCount < REPORTED_ROOM)
        g_state.reportedSources[g_state.reportedCount] = offset;
    if (g_state.reportedCount <= REPORTED_ROOM)
        g_state.reportedCount++;
}

int MissingAtStartUp(int offset)
{
    int count = g_state.reportedCount < REPORTED_ROOM ? g_state.reportedCount : REPORTED_ROOM;
    for (int i = 0; i < count; i++)
        if (g_state.reportedSources[i] == offset)
            return 1;
    return g_state.reportedCount > REPORTED_ROOM && offset > g_state.reportedSources[REPORTED_ROOM - 1];
}
