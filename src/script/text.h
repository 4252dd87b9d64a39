// Bounded text operations: every copy into a fixed buffer goes through these.
#ifndef SCRIPT_TEXT_H
#define SCRIPT_TEXT_H

#include <windows.h>

int CompareBounded(const char* first, const char* second, int count);
int CopyBounded(char* destination, int size, const char* source, int count);
int AppendBounded(char* buffer, int size, int offset, const char* source, int count);
// folder, a backslash and name; -1 when that would be cut.
int JoinPath(char* buffer, int size, const char* folder, const char* name);
void TakeField(const char*& cursor, char* destination, int size, char delimiter);
void SplitPath(const char* path, int& driveEnd, int& dirEnd, int& extPos);
// The length of the "\\server\share" that starts a network path (the whole
// path when it has no "\" after the share), 0 for any other path.
int NetworkRootLength(const char* path);
int GetFileSizeBySeek(HANDLE file);

#endif
