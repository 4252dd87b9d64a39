// Writing the report, and what the checks share: problems, line numbers and
// the boxes read back from the transcript.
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
        return Utf8ToCp1252(line);
    std::string caption = line.substr(4, captionEnd + 1 - 4);
    size_t iconAt = captionEnd + 2;
    size_t buttonsAt = line.find(' ', iconAt) + 1;
    size_t buttonsEnd = line.find(' ', buttonsAt);
    size_t textAt = line.find(" \"", buttonsEnd);
    std::string text = textAt == std::string::npos ? "" : line.substr(textAt + 2, line.size() - textAt - 3);
    return Utf8ToCp1252(caption + " " + line.substr(iconAt, buttonsEnd - iconAt) + ": " + text);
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

// ---- text -------------------------------------------------------------------

static void Out(const std::string& text)
{
    std::string utf8 = Cp1252ToUtf8(text);
    fputs(utf8.c_str(), stdout);
    fputc('\n', stdout);
}

static std::string LineTag(int line)
{
    std::string tag = "line " + Number(line);
    while (tag.size() < 9)
        tag += ' ';
    return tag;
}

static bool ByLine(const Problem& a, const Problem& b)
{
    return a.line < b.line;
}

static void WriteProblemsText()
{
    Out("Problems");
    std::vector<Problem> sorted = g_report.problems;
    std::stable_sort(sorted.begin(), sorted.end(), ByLine);
    if (sorted.empty())
        Out("  none");
    int errors = 0;
    int warnings = 0;
    for (size_t i = 0; i < sorted.size(); i++) {
        const Problem& p = sorted[i];
        (p.level == LevelError ? errors : warnings)++;
        std::string where = p.line > 0 ? " line " + Number(p.line) : "";
        Out("  " + std::string(p.level == LevelError ? "error" : "warning") + where + ": " + p.message);
    }
    Out("");
    if (errors == 0 && warnings == 0) {
        Out("Result: clean");
        return;
    }
    Out("Result: " + Number(errors) + (errors == 1 ? " error, " : " errors, ") + Number(warnings) +
        (warnings == 1 ? " warning" : " warnings"));
}

void WriteReportText()
{
    const Report& r = g_report;
    Out("Medium " + Utf8ToCp1252(r.medium) + ", script " + r.script + ", read as the program reads it on a fresh "
        "Windows 95 machine");
    Out("");
    Out("Sections");
    for (size_t i = 0; i < r.sections.size(); i++) {
        const SectionFound& s = r.sections[i];
        std::string state = s.line > 0 ? "line " + Number(s.line) : (s.needed ? "missing (needed)" : "missing");
        Out("  [" + s.name + "]  " + state);
    }
    Out("");
    Out("Settings");
    for (size_t i = 0; i < r.settings.size(); i++) {
        const SettingFound& s = r.settings[i];
        std::string from = s.line > 0 ? "  (line " + Number(s.line) + ")" : "  (not set)";
        Out("  " + s.key + " = " + Quote(s.value) + from);
    }
    Out("");
    Out("Directory dialog");
    Out("  proposed directory: " + r.proposedDirectory);
    Out("  size line: " + Quote(r.sizeLine) + "  (" + Number(r.totalSize) + " bytes)");
    Out("");
    Out("Files");
    for (size_t i = 0; i < r.files.size(); i++) {
        const FileFound& f = r.files[i];
        std::string source = f.sourceFound ? f.source + ", " + Number(f.size) + " bytes"
                                           : f.source + ", not on the medium";
        std::string target = f.refused ? "refused (too long)" : f.target;
        Out("  " + LineTag(f.line) + f.key + ": " + source + " -> " + target);
    }
    Out("");
    Out("Shortcuts" + (r.groupFolder.empty() ? std::string() : " (group folder " + r.groupFolder + ")"));
    for (size_t i = 0; i < r.shortcuts.size(); i++) {
        const ShortcutFound& s = r.shortcuts[i];
        Out("  " + LineTag(s.line) + s.link);
        Out("           target=" + Quote(s.target) + " description=" + Quote(s.description) +
            " icon=" + Quote(s.icon) + " index=" + Number(s.index));
        if (!s.twin.empty())
            Out("           also " + s.twin);
    }
    for (size_t i = 0; i < r.shortcutsNotMade.size(); i++)
        Out("  " + LineTag(r.shortcutsNotMade[i].line) + r.shortcutsNotMade[i].name +
            ": not made (after the end of the list)");
    Out("");
    Out("Registration");
    std::string words;
    for (size_t i = 0; i < r.extensions.size(); i++)
        words += (i > 0 ? " " : "") + r.extensions[i];
    Out("  extensions offered: " + (words.empty() ? std::string("none") : words));
    Out("  values written (answering Yes and confirming the extensions):");
    for (size_t i = 0; i < r.values.size(); i++)
        Out("    " + r.values[i].key + "|" + r.values[i].name + " = " + Quote(r.values[i].text));
    Out("");
    Out("Picture");
    if (r.pictureFile.empty())
        Out("  none named: the main window shows the workspace colour");
    else if (r.pictureReadable)
        Out("  " + r.pictureFile + ": readable, " + Number(r.pictureWidth) + " x " + Number(r.pictureHeight) +
            ", " + Number(r.pictureBits) + " bits per pixel" +
            (r.pictureColours > 0 ? ", " + Number(r.pictureColours) + " colours in its table" : std::string()));
    else
        Out("  " + r.pictureFile + ": refused, the user sees the box " + r.pictureBox);
    Out("");
    WriteProblemsText();
}

// ---- JSON -------------------------------------------------------------------

static std::string JsonText(const std::string& text)
{
    std::string utf8 = Cp1252ToUtf8(text);
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); i++) {
        unsigned char c = (unsigned char)utf8[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

static std::string Field(const char* name, const std::string& json)
{
    return JsonText(name) + ": " + json;
}

static std::string Object(const std::vector<std::string>& fields)
{
    std::string out = "{";
    for (size_t i = 0; i < fields.size(); i++)
        out += (i > 0 ? ", " : "") + fields[i];
    return out + "}";
}

static std::string List(const std::vector<std::string>& items, const char* indent)
{
    if (items.empty())
        return "[]";
    std::string out = "[\n";
    for (size_t i = 0; i < items.size(); i++)
        out += std::string(indent) + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + indent + "]";
}

static std::string Bool(bool value)
{
    return value ? "true" : "false";
}

static std::string Lines(const std::vector<int>& lines)
{
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); i++)
        out += (i > 0 ? ", " : "") + Number(lines[i]);
    return out + "]";
}

void WriteReportJson()
{
    const Report& r = g_report;
    std::vector<std::string> sections, settings, files, shortcuts, notMade, values, problems, extensions;
    for (size_t i = 0; i < r.sections.size(); i++)
        sections.push_back(Object({Field("name", JsonText(r.sections[i].name)),
                                   Field("line", Number(r.sections[i].line)),
                                   Field("needed", Bool(r.sections[i].needed))}));
    for (size_t i = 0; i < r.settings.size(); i++)
        settings.push_back(Object({Field("section", JsonText(r.settings[i].section)),
                                   Field("key", JsonText(r.settings[i].key)),
                                   Field("value", JsonText(r.settings[i].value)),
                                   Field("line", Number(r.settings[i].line)),
                                   Field("overridden", Lines(r.settings[i].overridden))}));
    for (size_t i = 0; i < r.files.size(); i++) {
        const FileFound& f = r.files[i];
        files.push_back(Object({Field("line", Number(f.line)), Field("key", JsonText(f.key)),
                                Field("source", JsonText(f.source)), Field("found", Bool(f.sourceFound)),
                                Field("size", Number(f.size)), Field("target", JsonText(f.target)),
                                Field("windows", Bool(f.inWindows)), Field("refused", Bool(f.refused))}));
    }
    for (size_t i = 0; i < r.shortcuts.size(); i++) {
        const ShortcutFound& s = r.shortcuts[i];
        shortcuts.push_back(Object({Field("line", Number(s.line)), Field("name", JsonText(s.name)),
                                    Field("link", JsonText(s.link)), Field("twin", JsonText(s.twin)),
                                    Field("target", JsonText(s.target)),
                                    Field("description", JsonText(s.description)),
                                    Field("icon", JsonText(s.icon)), Field("index", Number(s.index))}));
    }
    for (size_t i = 0; i < r.shortcutsNotMade.size(); i++)
        notMade.push_back(Object({Field("line", Number(r.shortcutsNotMade[i].line)),
                                  Field("name", JsonText(r.shortcutsNotMade[i].name))}));
    for (size_t i = 0; i < r.values.size(); i++)
        values.push_back(Object({Field("key", JsonText(r.values[i].key)), Field("name", JsonText(r.values[i].name)),
                                 Field("text", JsonText(r.values[i].text))}));
    for (size_t i = 0; i < r.extensions.size(); i++)
        extensions.push_back(JsonText(r.extensions[i]));
    for (size_t i = 0; i < r.problems.size(); i++) {
        const Problem& p = r.problems[i];
        problems.push_back(Object({Field("level", JsonText(p.level == LevelError ? "error" : "warning")),
                                   Field("line", Number(p.line)), Field("code", JsonText(p.code)),
                                   Field("message", JsonText(p.message))}));
    }
    std::string picture = Object({Field("file", JsonText(r.pictureFile)), Field("path", JsonText(r.picturePath)),
                                  Field("readable", Bool(r.pictureReadable)),
                                  Field("width", Number(r.pictureWidth)), Field("height", Number(r.pictureHeight)),
                                  Field("bits", Number(r.pictureBits)), Field("colours", Number(r.pictureColours)),
                                  Field("box", JsonText(r.pictureBox))});
    std::string out = "{\n";
    out += "  " + Field("medium", JsonText(Utf8ToCp1252(r.medium))) + ",\n";
    out += "  " + Field("script", JsonText(r.script)) + ",\n";
    out += "  " + Field("status", Number(ReportStatus())) + ",\n";
    out += "  " + Field("sections", List(sections, "  ")) + ",\n";
    out += "  " + Field("settings", List(settings, "  ")) + ",\n";
    out += "  " + Field("directory", Object({Field("proposed", JsonText(r.proposedDirectory)),
                                            Field("sizeLine", JsonText(r.sizeLine)),
                                            Field("totalSize", Number(r.totalSize))})) + ",\n";
    out += "  " + Field("files", List(files, "  ")) + ",\n";
    out += "  " + Field("groupFolder", JsonText(r.groupFolder)) + ",\n";
    out += "  " + Field("shortcuts", List(shortcuts, "  ")) + ",\n";
    out += "  " + Field("shortcutsNotMade", List(notMade, "  ")) + ",\n";
    out += "  " + Field("extensions", List(extensions, "  ")) + ",\n";
    out += "  " + Field("values", List(values, "  ")) + ",\n";
    out += "  " + Field("picture", picture) + ",\n";
    out += "  " + Field("problems", List(problems, "  ")) + "\n";
    out += "}\n";
    fputs(out.c_str(), stdout);
}
