// Taking script entries apart, opening a [File] entry's source, and the
// sources start-up reported missing.
#ifndef INSTALLER_ENTRIES_H
#define INSTALLER_ENTRIES_H

int TakeEntryValue();
const char* SplitEntryValue();
// A [Gruppo] entry: the name and the fields of the line at line into
// entryKey and entryValue.
void TakeShortcutEntry(const char* line, int keyLength, const char* valuePtr, int valueLength);
// The current entry's value as the script writes it, when entryValue cannot
// hold it: such an entry is refused by that name, never used cut.
const char* RefusedValue();
// The section's Suffissi line (the last of several) into suffixes.
void TakeSuffixesFromScript();
const char* OpenSource(const char* source);
// The sources start-up reported missing, so that the copy reports each once.
void NoteReported(int offset);
int MissingAtStartUp(int offset);

#endif
