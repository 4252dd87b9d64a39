// The report as text, for the medium's author.
#include "report.h"
#include "checks.h"
#include "actions.h"

#include <algorithm>
#include <stdio.h>

// Control bytes and bytes that code page 1252 leaves undefined, as \xNN:
// a terminal would hide them.
static std::string Visible(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if ((c < 0x20 && c != '\t') || c == 0x7F || Undefined1252(c)) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += (char)c;
        }
    }
    return out;
}

static void Out(const std::string& text)
{
    std::string utf8 = KUtf8Of1252(Visible(text));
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

// A path as the report shows it: with the folder it resolves to when it
// climbs with "..".
static std::string WithResolved(const std::string& path)
{
    std::string resolved = ResolvedPath(path);
    return resolved == path || path.find("..") == std::string::npos ? path : path + ", that is " + resolved;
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
    Out("Medium " + To1252(r.medium) + ", script " + r.script + ", read as the program reads it on a fresh " +
        r.windows + " machine");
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
        std::string from = s.line > 0 ? "  (line " + Number(s.line) : "  (not set";
        for (size_t k = 0; k < s.overridden.size(); k++)
            from += (k == 0 ? ", over line " : ", ") + Number(s.overridden[k]);
        from += ")";
        Out("  " + s.key + " = " + Quote(s.value) + from);
    }
    Out("");
    Out("Directory dialog");
    Out("  proposed directory: " + WithResolved(r.proposedDirectory));
    Out("  size line: " + Quote(r.sizeLine) + "  (" + Number(r.totalSize) + " bytes)");
    Out("");
    Out("Files");
    for (size_t i = 0; i < r.files.size(); i++) {
        const FileFound& f = r.files[i];
        std::string source = f.sourceFound      ? f.source + ", " + Number(f.size) + " bytes"
                             : f.leftOut.empty() ? f.source + ", not on the medium"
                                                 : f.source + ", " + f.leftOut;
        std::string target = f.refused ? "refused (too long)" : f.target;
        Out("  " + LineTag(f.line) + f.key + ": " + source + " -> " + target);
    }
    Out("  the program's record of what it installs -> " + r.record);
    Out("");
    Out("Shortcuts" + (r.groupFolder.empty() ? std::string() : " (group folder " + WithResolved(r.groupFolder) + ")"));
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
    const std::vector<ValueWritten>& values = r.run.valuesRead ? r.run.values : r.values;
    Out(r.run.valuesRead ? "  values the run wrote (new or changed on the fresh machine):" : "  values written (answering Yes and confirming the extensions):");
    if (values.empty())
        Out("    none");
    for (size_t i = 0; i < values.size(); i++)
        Out("    " + values[i].key + "|" + values[i].name + " = " + (values[i].expand ? "expand " : "") +
            Quote(values[i].text));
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
    if (r.run.made) {
        Out("Run (the Linux SETUP.EXE on a fresh " + r.windows + " machine)");
        for (size_t i = 0; i < r.run.boxes.size(); i++) {
            const RunBox& b = r.run.boxes[i];
            Out("  " + (b.line > 0 ? LineTag(b.line) : std::string("         ")) + BoxShown(b));
        }
        Out("  result: " + r.run.result);
        Out("");
    }
    WriteProblemsText();
}
