// Purgex removes what an installation made, as told by the script that the
// installation copied into its directory; it keeps the installer's record
// (InstallerState) for the script and the paths.
#ifndef PURGEX_H
#define PURGEX_H

#include <windows.h>

#define PATH_SIZE 260

// What became of one thing the installation made, for the final box: Left
// when it could not go, Kept when it is not the installation's alone.
enum Outcome { Planned, Removed, RemovedLater, Restored, Missing, Left, Kept, OutcomeCount };

// report.cpp: one list per outcome; `why` is a string id, 0 for none.
void ClearReport();
void Note(Outcome outcome, const char* name, UINT why);
int NotedCount(Outcome outcome);
// The lists of the outcomes from `first` to `last`, each under its heading.
int AppendLists(char* text, int size, int length, Outcome first, Outcome last);

// paths.cpp
// folder, "\" (unless it ends in one) and relative, into buffer; -1 when
// relative could leave the folder (absolute, a drive, "..", a stream) or the
// whole would not fit: such a path is refused, never cut.
int JoinInside(char* buffer, const char* folder, const char* relative);
// Non-zero when text and other both have `length` characters or more and
// their first `length` are the same without regard to case.
int SameHead(const char* text, const char* other, int length);
// Non-zero when path is a drive's root, or the Windows directory, the
// program-files directory, the Programs folder or a folder above one.
int IsSystemFolder(const char* path);

// files.cpp: each removal notes its outcome under the name it removes.
// While `g_planning` is set nothing is touched: the outcome is Planned.
extern int g_planning;
void RemoveFile(const char* path);
void RemoveFolder(const char* path);
void RemoveScriptFiles();
void RemoveGroup();

// keys.cpp
void RemoveKeys();

// later.cpp: the program's own file, removed when Windows next starts.
// 0, or the string id of why it stays.
UINT RemoveAtRestart(const char* path);
int IsWindows95();

#endif
