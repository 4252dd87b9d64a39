// What the medium check found, gathered while the checks run and written at
// the end as text or as JSON. Texts are kept in code page 1252, as the
// program has them, and written in UTF-8.
#ifndef MEDIUMCHECK_REPORT_H
#define MEDIUMCHECK_REPORT_H

#include <stdio.h>
#include <string>
#include <vector>
#include "wa_codepage.h"

enum Level { LevelWarning = 1, LevelError = 2 };

struct Problem {
    Level level;
    int line;  // 0: not tied to a line
    std::string code;
    std::string message;
};

struct SectionFound {
    std::string name;
    int line;  // 0: missing
    bool needed;
};

struct SettingFound {
    std::string section;
    std::string key;
    std::string value;  // as the program takes it
    int line;           // the line it came from, 0: never set
    std::vector<int> overridden;
};

struct FileFound {
    int line;
    std::string key;
    std::string source;
    std::string sourcePath;  // D:\..., as the program opens it
    bool sourceFound;
    int size;
    std::string target;  // full path, as the copy step builds it
    bool inWindows;
    bool refused;        // a Windows-directory path too long to be made
    std::string leftOut; // what the medium folder holds there instead of a file a CD keeps
};

struct ShortcutFound {
    int line;
    std::string name;
    std::string link;
    std::string twin;  // the first entry's copy in the Programs folder
    std::string target;
    std::string description;
    std::string icon;
    int index;
};

struct ValueWritten {
    std::string key;   // ROOT\path, ROOT one of HKLM, HKCU, HKCR
    std::string name;
    std::string text;
    bool expand;       // REG_EXPAND_SZ
};

// A box of the dry run, and the entry (script line) that caused it.
struct RunBox {
    int line;  // 0: not tied to a line
    std::string caption;
    std::string icon;
    std::string buttons;
    std::string text;
};

// The box as the report shows it: "CAPTION" ICON BUTTONS: TEXT.
std::string BoxShown(const RunBox& box);

struct RunFound {
    bool made;              // a dry run was read
    std::vector<RunBox> boxes;
    std::string result;     // installed, failed, aborted, stopped, cancelled, timeout
    bool valuesRead;        // the run's registry was read
    std::vector<ValueWritten> values;  // what the run wrote there
};

struct Report {
    std::string medium;  // host folder, UTF-8
    std::string script;  // Windows path
    std::string windows; // the fresh machine: Windows 95, Windows NT 4.0
    std::vector<SectionFound> sections;
    std::vector<SettingFound> settings;
    std::vector<FileFound> files;
    std::string record;  // the installation's record, which the program writes beside the files
    int totalSize;
    std::string proposedDirectory;
    std::string sizeLine;
    std::string groupFolder;
    std::vector<ShortcutFound> shortcuts;
    std::vector<ShortcutFound> shortcutsNotMade;  // line and name only
    std::vector<std::string> extensions;
    std::vector<ValueWritten> values;
    std::string pictureFile;  // as the script names it; empty: no picture
    std::string picturePath;
    bool pictureReadable;
    int pictureWidth;
    int pictureHeight;
    int pictureBits;
    int pictureColours;
    std::string pictureBox;
    RunFound run;
    std::vector<Problem> problems;
};

extern Report g_report;

void AddProblem(Level level, int line, const char* code, const std::string& message);
// 0 clean, 1 warnings, 2 errors.
int ReportStatus();
void WriteReportText();
void WriteReportJson();

// The boxes the user would have seen since the last call, each as
// "CAPTION" ICON BUTTONS: TEXT (code page 1252), read from the stand-in's
// transcript.
std::vector<std::string> TakeBoxes();
// One line of a text file, without its line break; false at the end.
bool ReadLine(FILE* file, std::string& line);
// A transcript's box line taken apart (texts UTF-8 as written); false when
// the line is no box line.
bool ParseBoxLine(const std::string& line, std::string& caption, std::string& icon, std::string& buttons,
                  std::string& text);

// The line number (from 1) of a byte offset of the script text.
int LineAt(int offset);
std::string Quote(const std::string& text);
// Transcript and host texts are UTF-8; the report speaks code page 1252.
std::string To1252(const std::string& utf8);
std::string Number(long long value);
// A byte that code page 1252 leaves without a character of its own.
bool Undefined1252(unsigned char byte);

#endif
