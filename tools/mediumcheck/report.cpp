// What the checks share: problems, line numbers and the boxes read back
// from the transcript.
#include "report.h"
#include "actions.h"
#include "installer/state.h"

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

int LineAt(int offset)
{
    int line = 1;
    for (int i = 0; i < offset && g_state.scriptText[i] != 0; i++)
        if (g_state.scriptText[i] == '\n')
            line++;
    return line;
}

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string Number(long long value)
{
    return std::to_string(value);
}

// ---- boxes ------------------------------------------------------------------

static long s_transcriptRead = 0;

// box "CAPTION" ICON BUTTONS owner=... [copy=shown] "TEXT"
static std::string BoxOfLine(const std::string& line)
{
    static const char* icons[] = {"none", "error", "question", "warning", "information"};
    size_t captionEnd = std::string::npos;
    for (size_t at = line.find("\" ", 5); at != std::string::npos; at = line.find("\" ", at + 1)) {
        for (size_t i = 0; i < 5 && captionEnd == std::string::npos; i++) {
            std::string icon = icons[i];
            if (line.compare(at + 2, icon.size() + 1, icon + " ") == 0)
                captionEnd = at;
        }
        if (captionEnd != std::string::npos)
            break;
    }
    if (captionEnd == std::string::npos)
        return To1252(line);
    std::string caption = line.substr(4, captionEnd + 1 - 4);
    size_t iconAt = captionEnd + 2;
    size_t buttonsAt = line.find(' ', iconAt) + 1;
    size_t buttonsEnd = line.find(' ', buttonsAt);
    size_t textAt = line.find(" \"", buttonsEnd);
    std::string text = textAt == std::string::npos ? "" : line.substr(textAt + 2, line.size() - textAt - 3);
    return To1252(caption + " " + line.substr(iconAt, buttonsEnd - iconAt) + ": " + text);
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
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, file) != NULL) {
        std::string line = buffer;
        while (!line.empty() && (line[line.size() - 1] == '\n' || line[line.size() - 1] == '\r'))
            line.erase(line.size() - 1);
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
