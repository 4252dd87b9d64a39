// The dry run: the Linux SETUP.EXE installed the medium on a throwaway
// machine; every box it showed is a problem of the medium, tied to the entry
// whose path the box names, and the final report is the verdict.
#include "checks.h"
#include "report.h"

#include <stdio.h>
#include <stdlib.h>

static std::string LoadText(UINT id)
{
    char text[256];
    text[0] = 0;
    LoadStringA(GetModuleHandleA(NULL), id, text, sizeof text);
    return text;
}

// The message of the string table as the program builds it with its argument.
static std::string Formatted(UINT id, const char* argument)
{
    char text[256];
    wsprintfA(text, LoadText(id).c_str(), argument);
    return text;
}

static bool Names(const std::string& text, const std::string& path)
{
    return !path.empty() && text.find("\"" + path + "\"") != std::string::npos;
}

// Whether a box names one of the entry's paths: its source, its target or a
// folder on the way to the target.
static bool NamesEntry(const std::string& text, const FileFound& file)
{
    if (Names(text, file.sourcePath) || Names(text, file.target))
        return true;
    for (size_t i = 3; i < file.target.size(); i++)
        if (file.target[i] == '\\' && Names(text, file.target.substr(0, i)))
            return true;
    return false;
}

int SettingLine(const char* key)
{
    for (size_t i = 0; i < g_report.settings.size(); i++)
        if (g_report.settings[i].key == key)
            return g_report.settings[i].line;
    return 0;
}

static int SectionLine(const char* name)
{
    for (size_t i = 0; i < g_report.sections.size(); i++)
        if (g_report.sections[i].name == name)
            return g_report.sections[i].line;
    return 0;
}

// Boxes come in the order of the entries, an entry may show several (a
// folder, then the target): the search goes on from the last entry named.
static int LineOfBox(const std::string& text, size_t& entry)
{
    for (size_t i = entry; i < g_report.files.size(); i++)
        if (NamesEntry(text, g_report.files[i])) {
            entry = i;
            return g_report.files[i].line;
        }
    if (Names(text, g_report.picturePath) || Names(text, std::string(GetBitmapPath())))
        return SettingLine(GetLoadedText(TextBitmapKey));
    if (Names(text, g_report.groupFolder))
        return SectionLine(GetLoadedText(TextGroupSection));
    return 0;
}

// The problem the static checks already gave for this box (the start-up
// box of a missing source, a section that is missing, the picture).
static bool AlreadySaid(const std::string& shown)
{
    for (size_t i = 0; i < g_report.problems.size(); i++)
        if (g_report.problems[i].message.find(shown) != std::string::npos)
            return true;
    return false;
}

// What the list after a successful run shows as absent ("LINE<tab>dump
// line" each): no box said so, and the final report claims success.
static void CheckAbsent(const char* absentPath)
{
    FILE* file = fopen(absentPath, "rb");
    if (file == NULL)
        return;
    std::string line;
    while (ReadLine(file, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        AddProblem(LevelWarning, atoi(line.substr(0, tab).c_str()), "run-absent",
                   "the run reports success without a box, yet after it: " + To1252(line.substr(tab + 1)));
    }
    fclose(file);
}

void CheckRun(const char* transcriptPath, const char* absentPath)
{
    FILE* file = fopen(transcriptPath, "rb");
    if (file == NULL) {
        AddProblem(LevelError, 0, "no-run", "the dry run left no transcript: the program did not start");
        return;
    }
    g_report.run.made = true;
    std::string question = LoadText(IDS_ASK_DEFAULT_EDITOR);
    const char* application = GetSetting(SettingApplication);
    std::string done = Formatted(IDS_DONE, application);
    std::string failed = Formatted(IDS_DONE_WITH_ERRORS, application);
    std::string aborted = Formatted(IDS_ABORTED, application);
    bool mainShown = false;
    bool timedOut = false;
    bool directoryShown = false;
    bool copyShown = false;
    std::string finalText;
    size_t startupEntry = 0;
    size_t copyEntry = 0;
    std::string line;
    while (ReadLine(file, line)) {
        if (line.compare(0, 5, "main ") == 0)
            mainShown = true;
        if (line.compare(0, 17, "dialog Directory ") == 0)
            directoryShown = true;
        if (line.compare(0, 12, "dialog Copy ") == 0)
            copyShown = true;
        if (line == "! timeout")
            timedOut = true;
        RunBox box;
        if (!ParseBoxLine(line, box.caption, box.icon, box.buttons, box.text))
            continue;
        box.caption = To1252(box.caption);
        box.text = To1252(box.text);
        finalText = "";
        bool report = box.text == done || box.text == failed || box.text == aborted;
        if (report)
            finalText = box.text;
        box.line = report || box.text == question ? 0 : LineOfBox(box.text, mainShown ? copyEntry : startupEntry);
        g_report.run.boxes.push_back(box);
        if (box.text == question || box.text == done)
            continue;
        std::string shown = BoxShown(box);
        if (report)
            AddProblem(LevelError, 0, "run-report", "the run ends in the report " + shown);
        else if (!AlreadySaid(shown))
            AddProblem(LevelError, box.line, "run-box", "the run shows " + shown);
    }
    fclose(file);
    if (timedOut) {
        g_report.run.result = "timeout";
        AddProblem(LevelError, 0, "run-timeout", "the run did not end within its time limit");
    } else if (finalText == done) {
        g_report.run.result = "installed";
        if (absentPath != NULL)
            CheckAbsent(absentPath);
    } else if (finalText == failed) {
        g_report.run.result = "failed";
    } else if (finalText == aborted) {
        g_report.run.result = "aborted";
    } else if (!mainShown) {
        g_report.run.result = "stopped";
        AddProblem(LevelError, 0, "run-stopped", "the run stops at start-up: no window opens, nothing is installed");
    } else if (directoryShown && !copyShown) {
        // "Annulla" in the Directory dialog: the program ends without a report.
        g_report.run.result = "cancelled";
    } else {
        g_report.run.result = "stopped";
        AddProblem(LevelError, 0, "run-stopped", "the run ends without its final report");
    }
}
