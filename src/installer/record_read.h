// Reading the installation's record (record.h) back, whole or not at all:
// removal takes back only what a record read to its last line names.
#ifndef INSTALLER_RECORD_READ_H
#define INSTALLER_RECORD_READ_H

#include <windows.h>

enum RecordKind { RecordDirectoryLine, RecordFolderLine, RecordFileLine, RecordGroupLine, RecordLinkLine,
                  RecordKeyLine, RecordValueLine };

// One line of the record. The texts point into the record's own memory.
struct RecordEntry {
    int kind;
    int old;              // FILE, GROUP, LINK: something was there before
    DWORD size;           // FILE, LINK
    FILETIME time;        // FILE, LINK
    HKEY root;            // KEY, VALUE
    const char* path;     // the path; for KEY and VALUE the key below root
    const char* name;     // VALUE: the value's name ("" for the default)
    const char* before;   // VALUE: "-" or the data as the record writes it
    const char* written;
};

struct Record {
    HGLOBAL textMemory;
    HGLOBAL entryMemory;
    RecordEntry* entries;
    int count;
    const char* directory;
};

enum { RECORD_READ = 0, RECORD_MISSING = 1, RECORD_UNREADABLE = 2 };

// The record at path, every line checked; RECORD_UNREADABLE for a record
// that is cut, holds a line it does not know, or does not start with its
// directory (record stays empty then, as for a missing one).
int ReadRecord(const char* path, Record& record);
void FreeRecord(Record& record);

// A value's data as the record writes it ("1:text", "4#2A000000") into
// data; -1 when the field is malformed or the data would not fit size.
int DecodeRecordData(const char* field, DWORD& type, BYTE* data, int size, int& length);
// The record's name of a root key: "HKCR", "HKCU" or "HKLM"; NULL for
// another root, which the record does not hold.
const char* RecordRootName(HKEY root);

#endif
