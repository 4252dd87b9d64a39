// Loading the installation script and scanning its sections.
#ifndef SCRIPT_SCRIPT_H
#define SCRIPT_SCRIPT_H

#include <windows.h>

int LoadScript(HINSTANCE instance, const char* caption, HWND owner, const char* path, HGLOBAL& memory,
               const char*& text);
int FindSection(HINSTANCE instance, const char* caption, HWND owner, const char* name, int report,
                const char* text, int& offset);
int NextEntry(const char* line, int& keyLength, const char*& valuePtr, int& valueLength);

// A cursor over the lines of one section: offset is where the line read
// last starts (the section's first line before the first read), length
// its length with its line break (0 before the first read and at the end).
struct SectionCursor {
    const char* text;
    int offset;
    int length;
    int keyLength;
    const char* valuePtr;
    int valueLength;
};

// A cursor at the section's first line, offset as FindSection gives it.
void StartSection(SectionCursor& cursor, const char* text, int offset);
// Moves past the line read last and reads the next one of the section into
// key and value: its length, 0 at the end of the section, where offset
// then stays (at the next header or the end of the text).
int NextLine(SectionCursor& cursor);
// The same over the installer's own record of the scan.
int NextLine(const char* text, int& offset, int& length, int& keyLength, const char*& valuePtr, int& valueLength);

#endif
