// Purgex removes what an installation made, as its record (INSTALL.LOG in
// the installation directory) names it, and of that only what is still as
// the installation left it. It calls the installer's library through its
// face alone.
#ifndef PURGEX_H
#define PURGEX_H

#include "library.h"

#define PATH_SIZE 260

// What became of one thing the record names, for the boxes. While planning
// nothing is touched, and Removed, Restored, Kept and Left are noted as
// what will be done.
enum Outcome { Planned, PlannedRestore, PlannedKeep, Removed, RemovedLater, Restored, Missing, Left, Kept,
               OutcomeCount };

// Each list's room in a box; a box has room for every list, its headings
// and its first line.
#define LIST_SIZE 4096
#define BOX_LINES 40
#define BOX_FEW_LINES 4
#define BOX_TEXT_SIZE (OutcomeCount * (LIST_SIZE + 128) + 1024)

extern HINSTANCE g_instance;
extern Record g_record;
extern int g_planning;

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
// Non-zero when two paths name the same folder: case, "/" for "\" and
// trailing separators do not count.
int SameFolder(const char* path, const char* other);

// lines.cpp: non-zero when the record's line at index is the last for
// what it names; when path is a file or folder the record names.
int IsLastLine(int index);
int IsRecorded(const char* path);
void FreeRecordIndex();

// files.cpp: the record's files and shortcuts, then its folders.
void RemoveFiles();
void RemoveFolders();

// keys.cpp: the record's values given back, then its keys.
void RestoreValues();
void RemoveKeys();
// The record's uninstall entry: the key (below HKLM) and the command it
// wrote; 0 when the record names none.
int RecordedUninstallEntry(const char*& key, const char*& command);

// others.cpp: non-zero when an uninstall entry other than ours names path
// as its program.
int NamedByOtherEntry(const char* path, const char* ownKey);

// later.cpp: the program's own file, moved aside at once and the moved
// copy deleted when Windows next starts; 0, or the string id of why not.
UINT RemoveOwnFile(const char* path);
int IsWindows95();

#endif
