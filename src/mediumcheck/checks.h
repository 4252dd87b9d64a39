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
void CheckCdNames(const char* programName);
// The line a setting came from, 0 when it was never set.
int SettingLine(const char* key);
// What Windows does with a path's text ("/", blanks at its end).
void CheckPathText(int line, const std::string& what, const std::string& path);
// The line of the header just before a section's first line.
int HeaderLine(int offset);

#endif
