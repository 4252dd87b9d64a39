// Taking a [File] entry apart.
#ifndef INSTALLER_ENTRIES_H
#define INSTALLER_ENTRIES_H

int TakeEntryValue();
const char* SplitEntryValue();
int NextSuffix(const char*& cursor, const char*& word);
const char* OpenSource(const char* source);
// The sources start-up reported missing, so that the copy reports each once.
void NoteReported(int offset);
int MissingAtStartUp(int offset);

#endif
