// Taking a [File] entry apart.
#ifndef INSTALLER_ENTRIES_H
#define INSTALLER_ENTRIES_H

int TakeEntryValue();
const char* SplitEntryValue();
int NextSuffix(const char*& cursor, const char*& word);

#endif
