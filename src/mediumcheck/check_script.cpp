// The script as text, its sections and the settings read by key.
#include "checks.h"
#include "report.h"
#include "actions.h"

#include <stdio.h>

static std::string Hex(unsigned char byte)
{
    char text[8];
    snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

// The first character of the line written in UTF-8 beyond ASCII, as its
// bytes; empty when there is none.
static std::string Utf8Sequence(const char* line, int length)
{
    for (int i = 0; i + 1 < length; i++) {
        unsigned char lead = (unsigned char)line[i];
        int size = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : 0;
        if (size == 0 || i + size > length)
            continue;
        bool continued = true;
        for (int k = 1; k < size; k++)
            if (((unsigned char)line[i + k] & 0xC0) != 0x80)
                continued = false;
        if (continued)
            return std::string(line + i, size);
    }
    return "";
}

// A control byte in a line is kept by the program as part of the key or the
// value it lands in: an extension ".ini" followed by a DOS end-of-file mark.
static void CheckControlBytes(int line, int start, int contentEnd, int length)
{
    const char* text = GetScriptText();
    for (int i = start; i < contentEnd; i++) {
        unsigned char c = (unsigned char)text[i];
        if (c == 0 || c >= 0x20 || c == '\t' || c == '\r')
            continue;
        int equals = start;
        while (equals < contentEnd && text[equals] != '=')
            equals++;
        std::string key(text + start, equals - start);
        std::string where = i < equals ? "the key " + Quote(key) : "the value of " + Quote(key);
        if (i == contentEnd - 1 && contentEnd == length && c == 0x1A)
            AddProblem(LevelWarning, line, "control-byte",
                       "the script ends in byte 0x1A (a DOS end-of-file mark): the program keeps it as the last "
                       "byte of " + where + "; save the script without it");
        else
            AddProblem(LevelWarning, line, "control-byte",
                       "control byte " + Hex(c) + " lands in " + where +
                           ": the program keeps it as part of the text; remove it");
        return;
    }
}

// Line by line as the reader splits them: a line ends at LF, and a CR just
// before that LF belongs to the break; any other CR is content.
void CheckText(int fileSize)
{
    const char* text = GetScriptText();
    int length = lstrlenA(text);
    if (length >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
        (unsigned char)text[2] == 0xBF)
        AddProblem(LevelWarning, 1, "bom",
                   "the script begins with a UTF-8 byte order mark: the program reads it as the characters "
                   "\xEF\xBB\xBF at the start of the first line");
    int lfAlone = 0;
    int firstLfAlone = 0;
    int crLf = 0;
    int line = 1;
    for (int start = 0; start < length; line++) {
        int end = start;
        while (end < length && text[end] != '\n')
            end++;
        int contentEnd = end;
        if (end < length) {
            if (end > start && text[end - 1] == '\r') {
                contentEnd = end - 1;
                crLf++;
            } else if (lfAlone++ == 0) {
                firstLfAlone = line;
            }
        }
        std::string utf8 = Utf8Sequence(text + start, contentEnd - start);
        if (!utf8.empty())
            AddProblem(LevelWarning, line, "utf8-text",
                       "the line looks like UTF-8 text: the program shows " + Quote(utf8) + " where " +
                           Quote(To1252(utf8)) + " was meant");
        CheckControlBytes(line, start, contentEnd, length);
        int loneCr = 0;
        int undefined = 0;
        unsigned char firstUndefined = 0;
        for (int i = start; i < contentEnd; i++) {
            unsigned char c = (unsigned char)text[i];
            if (c == '\r')
                loneCr++;
            if (Undefined1252(c)) {
                if (undefined++ == 0)
                    firstUndefined = c;
            }
        }
        if (loneCr > 0)
            AddProblem(LevelWarning, line, "cr-alone",
                       Number(loneCr) + (loneCr == 1 ? " CR" : " CRs") +
                           " without LF: the program does not end a line there, so this line runs on to the next LF");
        if (undefined > 0)
            AddProblem(LevelWarning, line, "cp1252-undefined",
                       "byte " + Hex(firstUndefined) + " is not defined in code page 1252" +
                           (undefined > 1 ? " (" + Number(undefined) + " such bytes on the line)" : ""));
        start = end + 1;
    }
    if (lfAlone > 0)
        AddProblem(LevelWarning, firstLfAlone, "lf-alone",
                   Number(lfAlone) + (lfAlone == 1 ? " line ends" : " lines end") +
                       " in LF without CR (first here): the program takes them as lines, Windows editors do not" +
                       (crLf > 0 ? "; the other lines end in CR LF" : ""));
    if (length < fileSize)
        AddProblem(LevelWarning, LineAt(length), "zero-byte",
                   "a zero byte ends the script here: the program reads none of the " + Number(fileSize - length) +
                       " bytes from there on");
}

// The line of the header just before a section's first line.
int HeaderLine(int offset)
{
    const char* text = GetScriptText();
    int at = offset;
    if (at > 0 && text[at - 1] == '\n')
        at--;
    while (at > 0 && text[at - 1] != '\n')
        at--;
    return LineAt(at);
}

static int FindStart(const char* name, int& line)
{
    int offset = 0;
    line = 0;
    if (FindScriptSection(GetLoadedText(TextAppName), name, 0, offset) != 0)
        return -1;
    line = HeaderLine(offset);
    return offset;
}

SectionStarts CheckSections()
{
    const char* names[4] = {GetLoadedText(TextInstallSection), GetLoadedText(TextFileSection),
                            GetLoadedText(TextGroupSection), GetLoadedText(TextRegisterSection)};
    const bool needed[4] = {true, true, false, false};
    const char* missingText[4] = {NULL, NULL, "no program group is made, although the final report speaks of one",
                                  "no extension is associated with the editor"};
    int starts[4];
    int lines[4];
    for (int i = 0; i < 4; i++) {
        starts[i] = FindStart(names[i], lines[i]);
        SectionFound found = {names[i], lines[i], needed[i]};
        g_report.sections.push_back(found);
        if (starts[i] >= 0)
            continue;
        if (needed[i]) {
            // Start-up asks for it with the message; the check does the same to show it.
            int offset = 0;
            TakeBoxes();
            FindScriptSection(GetLoadedText(TextAppName), names[i], 1, offset);
            std::vector<std::string> boxes = TakeBoxes();
            AddProblem(LevelError, 0, "missing-section",
                       "[" + std::string(names[i]) + "] is missing: the program shows " +
                           (boxes.empty() ? std::string("a message") : boxes[0]) + " and stops");
        } else {
            AddProblem(LevelWarning, 0, "missing-section",
                       "[" + std::string(names[i]) + "] is missing: " + missingText[i]);
        }
    }

    // Every line that looks like a header, and what the program makes of it.
    const char* text = GetScriptText();
    int line = 1;
    for (int start = 0; text[start] != 0; line++) {
        int end = start;
        while (text[end] != 0 && text[end] != '\n')
            end++;
        int contentEnd = end > start && text[end - 1] == '\r' && text[end] == '\n' ? end - 1 : end;
        std::string content(text + start, contentEnd - start);
        if (!content.empty() && content[0] == '[') {
            int used = -1;
            for (int i = 0; i < 4; i++)
                if (lines[i] == line)
                    used = i;
            if (used >= 0) {
                size_t after = 1 + lstrlenA(names[used]);
                if (after < content.size() && content[after] != ']')
                    AddProblem(LevelWarning, line, "prefix-section",
                               "header " + Quote(content) + " counts as [" + names[used] +
                                   "]: a section name is compared over its own length only");
            } else {
                int same = -1;
                for (int i = 0; i < 4; i++)
                    if (CompareBounded(content.c_str() + 1, names[i], lstrlenA(names[i])) == 0)
                        same = i;
                if (same >= 0)
                    AddProblem(LevelWarning, line, "second-section",
                               "a second [" + std::string(names[same]) + "] header: only the first one (line " +
                                   Number(lines[same]) + ") is read, the lines of this one are not");
                else
                    AddProblem(LevelWarning, line, "unknown-section",
                               "the program reads no section " + Quote(content) +
                                   " (it reads [Installazione], [File], [Gruppo] and [Registrazione], with case)");
            }
        } else {
            size_t first = content.find_first_not_of(" \t");
            if (first != std::string::npos && first > 0 && content[first] == '[')
                AddProblem(LevelWarning, line, "blank-before-header",
                           "a blank before \"[\" makes " + Quote(content) + " an entry, not a section header");
        }
        start = text[end] == 0 ? end : end + 1;
    }
    SectionStarts result = {starts[0], starts[1], starts[2], starts[3]};
    return result;
}

void CheckKeyLines(const char* section, int start, const char* const* keys, int count)
{
    std::vector<std::vector<int> > set(count);
    SectionCursor lines;
    StartSection(lines, GetScriptText(), start);
    while (NextLine(lines)) {
        const char* line = lines.text + lines.offset;
        int keyLength = lines.keyLength;
        const char* value = lines.valuePtr;
        int valueLength = lines.valueLength;
        if (keyLength == 0 && value == NULL)
            continue;  // blank or comment
        int number = LineAt(lines.offset);
        std::string key(line, keyLength);
        bool matched = false;
        for (int k = 0; k < count; k++) {
            int nameLength = lstrlenA(keys[k]);
            if (CompareBounded(line, keys[k], nameLength) != 0)
                continue;
            matched = true;
            set[k].push_back(number);
            if (keyLength != nameLength)
                AddProblem(LevelWarning, number, "prefix-key",
                           "key " + Quote(key) + " counts as " + keys[k] + ": a key is matched by its beginning; write " +
                               keys[k] + "= instead, or remove the line");
            if (value == NULL)
                AddProblem(LevelWarning, number, "no-equals", std::string(keys[k]) + " without \"=\" empties the setting");
            if (valueLength > 127)
                AddProblem(LevelWarning, number, "cut-value",
                           "the value of " + std::string(keys[k]) + " has " + Number(valueLength) +
                               " bytes: the program keeps the first 127");
        }
        if (matched)
            continue;
        std::string hint;
        size_t first = key.find_first_not_of(" \t");
        std::string bare = first == std::string::npos ? "" : key.substr(first);
        for (int k = 0; k < count; k++) {
            if (bare == keys[k] && first > 0)
                hint = " (a blank before " + std::string(keys[k]) + " makes it another key)";
            else if (lstrcmpiA(bare.c_str(), keys[k]) == 0)
                hint = " (keys are compared with case: " + std::string(keys[k]) + ")";
        }
        AddProblem(LevelWarning, number, "unknown-key",
                   "key " + Quote(key) + " is not read in [" + section + "]" + hint);
    }
    for (int k = 0; k < count; k++) {
        SettingFound found;
        found.section = section;
        found.key = keys[k];
        found.line = set[k].empty() ? 0 : set[k].back();
        for (size_t i = 0; i + 1 < set[k].size(); i++)
            found.overridden.push_back(set[k][i]);
        if (!found.overridden.empty()) {
            std::string earlier;
            for (size_t i = 0; i < found.overridden.size(); i++)
                earlier += (i > 0 ? ", " : "") + Number(found.overridden[i]);
            AddProblem(LevelWarning, found.line, "overridden",
                       std::string(keys[k]) + " is set again: this line wins over line" +
                           (found.overridden.size() > 1 ? "s " : " ") + earlier + "; keep only the line meant");
        }
        g_report.settings.push_back(found);
    }
}

// The values as start-up takes them, by the program's own loop.
void CheckSettingValues()
{
    const char* fields[4] = {GetSetting(SettingTitle), GetSetting(SettingApplication), GetSetting(SettingDirectory),
                             GetSetting(SettingBitmap)};
    for (size_t i = 0; i < g_report.settings.size() && i < 4; i++)
        g_report.settings[i].value = fields[i];
    if (GetSetting(SettingTitle)[0] == 0)
        AddProblem(LevelWarning, 0, "empty-setting", "Titolo is empty: the windows and the final boxes have no caption");
    if (GetSetting(SettingApplication)[0] == 0)
        AddProblem(LevelWarning, 0, "empty-setting",
                   "Applicazione is empty: the group and the default directory get no name of their own");
    for (size_t i = 1; i < g_report.settings.size() && i < 3; i++)
        CheckPathText(g_report.settings[i].line, g_report.settings[i].key, g_report.settings[i].value);
    const std::string directory = GetSetting(SettingDirectory);
    bool full = directory.size() >= 3 && directory[1] == ':' && directory[2] == '\\';
    if (!directory.empty() && !full && directory.compare(0, 2, "\\\\") != 0)
        AddProblem(LevelWarning, g_report.settings[2].line, "relative-directory",
                   "Directory " + Quote(directory) + " is not a full path: where the program-files directory "
                   "cannot be read, the program installs relative to whatever folder is current; write a full path "
                   "such as " + Quote("C:\\" + std::string(GetSetting(SettingApplication))) + " instead");
}
