// Writing the installation's record (the format is in record.h) as the
// installation goes: one line, one write, per thing made.
#ifndef INSTALLER_RECORD_WRITE_H
#define INSTALLER_RECORD_WRITE_H

#include <windows.h>

// record_write.cpp
// Makes the installation directory and opens its record, keeping the lines
// of an earlier one: 0 when it is open, otherwise the answer to the box that
// says it cannot be made (counted as a failure).
int OpenRecord(HWND owner);
// Closes the record; nothing more is written to it.
void CloseRecord();
// A folder MakeDirectories has just created.
void RecordFolder(const char* path);
// A file just installed at path (replacing one when was is non-zero), with
// its size and last-write time as installed.
void RecordFile(int was, DWORD size, const FILETIME& written, const char* path);
// The program group folder (already there when was is non-zero).
void RecordGroup(int was, const char* path);
// A shortcut just written at path (over an earlier file when was is
// non-zero); its size and time are read back from the disk.
void RecordLink(int was, const char* path);

// record_value.cpp
// RegWriteValue, with the keys it made and what the value held before kept
// in the record. A value whose earlier content cannot be read whole is left
// as it is (non-zero): what removal could not give back is not taken.
LONG WriteRecordedValue(HKEY root, const char* path, const char* valueName, DWORD type, const BYTE* data,
                        DWORD byteCount);

// The line under way and its one write, for both files.
int RecordOpen();
void BeginRecordLine(const char* kind);
void AddRecordText(const char* text, int length);
void AddRecordField(const char* text);
void EndRecordLine();
// The "before" field of the earlier record's first line for the value, and
// its length; 0 when the earlier record names no such value.
int EarlierBefore(const char* key, const char* valueName, const char*& before);

#endif
