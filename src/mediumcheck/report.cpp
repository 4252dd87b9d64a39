// What the checks share: problems, line numbers and the boxes read back
// from the transcript.
#include "report.h"
#include "actions.h"
#include "library.h"

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>

Report g_report;

void AddProblem(Level level, int line, const char* code, const std::string& message)
{
    Problem problem = {level, line, code, message};
    g_report.problems.push_back(problem);
}

int ReportStatus()
{
    int status = 0;
    for (size_t i = 0; i < g_report.problems.size(); i++)
        status = std::max(status, (int)g_report.problems[i].level);
    return status;
}

// The offsets of the script's line feeds, found once: a script of many
// thousand lines asks for a line at every entry.
int LineAt(int offset)
{
    static std::vector<int> breaks;
    static bool indexed = false;
    if (!indexed) {
        const char* text = GetScriptText();
        for (int i = 0; text[i] != 0; i++)
            if (text[i] == '\n')
                breaks.push_back(i);
        indexed = true;
    }
    return 1 + (int)(std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin());
}

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Number(long long value)
{
    return std::to_string(value);
}

// The code page maps these to the control characters of the same value.
bool Undefined1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 && KWideOf1252(byte) == byte;
}

// ---- boxes ------------------------------------------------------------------

static long s_transcriptRead = 0;

// box "CAPTION" ICON BUTTONS [labels=...] owner=... [copy=shown] "TEXT"
bool ParseBoxLine(const std::string& line, std::string& caption, std::string& icon, std::string& buttons,
                  std::string& text)
{
    static const char* icons[] = {"none", "error", "question", "warning", "information"};
    if (line.compare(0, 5, "box \"") != 0)
        return false;
    size_t captionEnd = std::string::npos;
    for (size_t at = line.find("\" ", 5); at != std::string::npos; at = line.find("\" ", at + 1)) {
        for (size_t i = 0; i < 5 && captionEnd == std::string::npos; i++) {
            std::string name = icons[i];
            if (line.compare(at + 2, name.size() + 1, name + " ") == 0)
                captionEnd = at;
        }
        if (captionEnd != std::string::npos)
            break;
    }
    if (captionEnd == std::string::npos)
        return false;
    caption = line.substr(5, captionEnd - 5);
    size_t iconAt = captionEnd + 2;
    size_t buttonsAt = line.find(' ', iconAt) + 1;
    size_t buttonsEnd = line.find(' ', buttonsAt);
    if (buttonsEnd == std::string::npos)
        buttonsEnd = line.size();
    icon = line.substr(iconAt, buttonsAt - 1 - iconAt);
    buttons = line.substr(buttonsAt, buttonsEnd - buttonsAt);
    size_t textAt = line.find(" \"", buttonsEnd);
    text = textAt == std::string::npos || line.size() < textAt + 3 ? "" : line.substr(textAt + 2, line.size() - textAt - 3);
    return true;
}

std::string BoxShown(const RunBox& box)
{
    return Quote(box.caption) + " " + box.icon + " " + box.buttons + ": " + box.text;
}

static std::string BoxOfLine(const std::string& line)
{
    RunBox box;
    if (!ParseBoxLine(line, box.caption, box.icon, box.buttons, box.text))
        return To1252(line);
    box.caption = To1252(box.caption);
    box.text = To1252(box.text);
    return BoxShown(box);
}

// A line ends at a line feed only: a form feed or a carriage return the
// program keeps in a caption is part of the line, however long it is.
bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    int c;
    while ((c = getc(file)) != EOF && c != '\n')
        line += (char)c;
    return c != EOF || !line.empty();
}

std::vector<std::string> TakeBoxes()
{
    std::vector<std::string> boxes;
    const char* path = getenv("WINAPI_TRANSCRIPT");
    if (path == NULL || path[0] == 0)
        return boxes;
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return boxes;
    fseek(file, s_transcriptRead, SEEK_SET);
    std::string line;
    while (ReadLine(file, line)) {
        if (line.compare(0, 4, "box ") == 0)
            boxes.push_back(BoxOfLine(line));
    }
    s_transcriptRead = ftell(file);
    fclose(file);
    return boxes;
}

std::string To1252(const std::string& utf8)
{
    std::string text;
    K1252OfUtf8(utf8, text);
    return text;
}
