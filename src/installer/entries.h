// Taking a [File] entry apart.
#ifndef INSTALLER_ENTRIES_H
#define INSTALLER_ENTRIES_H

int TakeEntryValue();
const char* SplitEntryValue();

#endif
