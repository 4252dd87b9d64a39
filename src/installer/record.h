// The installation's record of what it made, kept beside the installed
// script so that removal takes back exactly that and nothing else.
//
// One text file in code page 1252, INSTALL.LOG in the installation
// directory, written line by line as the installation goes (each line
// ends with CR LF; a last line without it was cut). Lines starting with
// ";" are comments. Every other line is a kind word, then fields
// separated by one tab (no Windows path, key or value name the
// installation writes holds a tab):
//
//   DIRECTORY <dir>                       the installation directory, first
//   FOLDER    <path>                      a folder the installation created
//   FILE      <was> <size> <time> <path>  a file it created or replaced
//   GROUP     <was> <path>                the program group folder
//   LINK      <was> <size> <time> <path>  a shortcut file
//   KEY       <root\key>                  a registry key it created
//   VALUE     <root\key> <name> <before> <written>
//                                         a value it wrote
//
// <was>: "new" when nothing was there before, "old" when something was
// (a file replaced, a folder already there). A reinstall over an earlier
// installation keeps the earlier record's "new": what was there before
// the first installation is what counts.
// A reinstall adds its lines after the earlier record's (taking off a cut
// last line first), so one path, or one key and value name, may have
// several lines: the last tells how the installation left it, and each
// carries the first one's "new" and <before>. DIRECTORY stays the first
// line only.
// <size>: decimal bytes; <time>: the last-write FILETIME as installed, 16
// hexadecimal digits (high part first), compared exactly.
// <root>: HKCR, HKCU or HKLM. <name>: the value's name, empty for the
// default value.
// <before>, <written>: "-" for absent, else the type in decimal and the
// data: "1:text" for data that is a text with its terminator and no byte
// below 0x20, else "3#" and the data's bytes in hexadecimal ("4#2A000000").
#ifndef INSTALLER_RECORD_H
#define INSTALLER_RECORD_H

static const char kRecordName[] = "INSTALL.LOG";

static const char kRecordDirectory[] = "DIRECTORY";
static const char kRecordFolder[] = "FOLDER";
static const char kRecordFile[] = "FILE";
static const char kRecordGroup[] = "GROUP";
static const char kRecordLink[] = "LINK";
static const char kRecordKey[] = "KEY";
static const char kRecordValue[] = "VALUE";

static const char kRecordNew[] = "new";
static const char kRecordOld[] = "old";
static const char kRecordAbsent[] = "-";

#endif
