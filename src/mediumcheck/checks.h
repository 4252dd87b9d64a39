// The checks of a medium, in the order start-up and the steps meet them.
#ifndef MEDIUMCHECK_CHECKS_H
#define MEDIUMCHECK_CHECKS_H

#include "library.h"
#include <string>
#include <vector>

// Offsets of the sections' first lines, -1 when missing.
struct SectionStarts {
    int install;
    int file;
    int group;
    int registration;
};

void CheckText(int fileSize);
SectionStarts CheckSections();
// The settings of a section read by key (the program's own loop gives the
// values; this one says where each came from).
void CheckKeyLines(const char* section, int start, const char* const* keys, int count);
void CheckSettingValues();
void ProposeDirectory(HWND window);
void CheckFiles(int start, const std::vector<std::string>& startupBoxes);
void CheckGroup(int start);
void CheckRegistration(int start);
void CheckPicture(HWND window);
void CheckRun(const char* transcriptPath, const char* absentPath);
// mode "8.3" or "joliet"; listPath: what xorriso names each file of the medium.
void CheckCdNames(const char* mode, const char* listPath, const char* programPath);
// The line a setting came from, 0 when it was never set.
int SettingLine(const char* key);
// What Windows does with a path's text ("/", blanks or dots at the end of
// its parts); opened: a path the program opens as it stands, where Windows
// reads "/" as "\" (a source on the medium).
void CheckPathText(int line, const std::string& what, const std::string& path, bool opened = false);
// The line of the header just before a section's first line.
int HeaderLine(int offset);
// The path with its "." and ".." steps taken, as Windows resolves it.
std::string ResolvedPath(const std::string& path);
// What the medium folder holds that a burnt medium does not: the list
// tools/mediumcheck.py left out of the copy; what a source names there
// ("" when nothing); the entries of it no source names.
void ReadLeftOut(const char* path);
std::string LeftOutSource(const std::string& source);
void CheckLeftOut();
// The values the run wrote, read from the list tools/mediumcheck.py made of
// the run's registry.
void ReadRunValues(const char* path);
void CheckEditorInstalled();
// An Applicazione with ".." (the group folder and the directory climb out);
// a [File] value whose target keeps a ";".
void CheckApplicationPlace(int line, const std::string& application, const std::string& programsFolder);
void CheckSecondSemicolon(int line, const std::string& value, const std::string& target, const std::string& source);

#endif
