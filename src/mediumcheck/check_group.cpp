// The [Gruppo] shortcuts as the group step resolves them.
#include "checks.h"
#include "report.h"

#include <stdlib.h>
#include <unordered_map>
#include <string.h>

static bool Installed(const char* path)
{
    for (size_t i = 0; i < g_report.files.size(); i++)
        if (!g_report.files[i].refused && lstrcmpiA(g_report.files[i].target.c_str(), path) == 0)
            return true;
    return false;
}

static bool EndsWithLnk(const std::string& name)
{
    return name.size() >= 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".lnk") == 0;
}

// Entries after the end of the list, up to the next section: never read.
static void ListNotMade(SectionCursor lines, int endLine, bool endIsComment)
{
    while (NextLine(lines)) {
        const char* line = lines.text + lines.offset;
        int keyLength = lines.keyLength;
        if (keyLength == 0 && lines.valueLength == 0)
            continue;
        int number = LineAt(lines.offset);
        ShortcutFound skipped;
        skipped.line = number;
        skipped.name = std::string(line, keyLength);
        skipped.index = 0;
        g_report.shortcutsNotMade.push_back(skipped);
        AddProblem(LevelWarning, number, "after-end",
                   "shortcut " + Quote(std::string(line, keyLength)) + " is not made: the list ends at the " +
                       (endIsComment ? "comment" : "blank") + " line " + Number(endLine) +
                       "; remove that line or write the shortcut before it");
    }
}

// Shortcut names made so far, in upper case as Windows compares names, with their lines.
static std::unordered_map<std::string, int> s_names;

static void CheckEntry(int number, bool noEquals, bool first)
{
    ShortcutFound shortcut;
    char target[260];
    char description[260];
    char iconFile[260];
    char link[260];
    int index = 0;
    ResolveShortcutFields(target, description, iconFile, index);
    const char* name = GetEntryName();
    JoinPath(link, 260, GetGroupFolder(), name);
    shortcut.line = number;
    shortcut.name = name;
    shortcut.link = link;
    shortcut.target = target;
    shortcut.description = description;
    shortcut.icon = iconFile;
    shortcut.index = index;
    if (first) {
        JoinPath(link, 260, GetProgramsFolder(), name);
        shortcut.twin = link;
    }
    g_report.shortcuts.push_back(shortcut);

    if (noEquals)
        AddProblem(LevelWarning, number, "no-equals",
                   "line without \"=\": the shortcut " + Quote(shortcut.name) +
                       " points at the installation directory itself");
    else if (!Installed(target))
        AddProblem(LevelWarning, number, "not-installed",
                   "shortcut " + Quote(shortcut.name) + " points at " + shortcut.target +
                       ", which [File] does not install; write the target of a [File] entry instead");
    if (shortcut.name.find_first_of("\\/") != std::string::npos)
        AddProblem(LevelWarning, number, "folder-in-name",
                   "shortcut name " + Quote(shortcut.name) + " holds a folder, which the program does not make: the "
                   "shortcut is not saved and no box says so; write a name without \"\\\" instead");
    if (shortcut.name.empty())
        AddProblem(LevelWarning, number, "no-name", "the shortcut has no name: its file would be the group folder itself");
    else if (!EndsWithLnk(shortcut.name))
        AddProblem(LevelWarning, number, "no-lnk",
                   "shortcut file " + Quote(shortcut.name) + " has no .lnk extension: the Start menu does not show it "
                   "as a shortcut; write " + Quote(shortcut.name + ".lnk") + " instead");
    const char* indexText = GetEntryFields();
    for (int commas = 0; commas < 3 && indexText != NULL; commas++) {
        indexText = strchr(indexText, ',');
        if (indexText != NULL)
            indexText++;
    }
    if (indexText != NULL && indexText[0] != 0) {
        char* end = NULL;
        strtol(indexText, &end, 10);
        if (end == indexText)
            AddProblem(LevelWarning, number, "icon-index",
                       "icon index " + Quote(indexText) + " holds no number: the program takes 0");
    }
    std::string field = GetEntryFields();
    field = field.substr(0, field.find(','));
    if (field.find('%') != std::string::npos)
        AddProblem(LevelWarning, number, "percent-target",
                   "shortcut target " + Quote(field) + " holds \"%\", which the program does not expand there: "
                   "the shortcut points at " + shortcut.target + "; write the path relative to the installation "
                   "directory instead (the \"%\" mark is for the icon field and [File])");
    CheckPathText(number, "shortcut target", field);
    std::string folded = KUpperText(shortcut.name);
    std::unordered_map<std::string, int>::iterator earlier = s_names.find(folded);
    if (earlier != s_names.end() && !folded.empty())
        AddProblem(LevelWarning, number, "same-shortcut",
                   "shortcut " + Quote(shortcut.name) + " again (line " + Number(earlier->second) +
                       "): this one replaces it in the group folder; give each shortcut a name of its own");
    else
        s_names[folded] = number;
    std::string prefix = std::string(GetSetting(SettingDirectory)) + "\\";
    if (iconFile[0] != 0 && CompareBounded(iconFile, prefix.c_str(), (int)prefix.size()) == 0) {
        if (!Installed(iconFile))
            AddProblem(LevelWarning, number, "icon-not-installed",
                       "icon file " + shortcut.icon + " is not installed by [File]");
    } else if (iconFile[0] != 0 && iconFile[1] != ':' && iconFile[0] != '\\') {
        AddProblem(LevelWarning, number, "icon-relative",
                   "icon file " + Quote(shortcut.icon) +
                       " is used as written, not below the installation directory (a \"%\" before it puts it there)");
    }
}

void CheckGroup(int start)
{
    if (start < 0)
        return;
    if (ReadProgramsFolder() != 0) {
        AddProblem(LevelWarning, 0, "no-programs-folder", "the Programs folder cannot be read: no group is made");
        return;
    }
    // The program refuses a group folder that would be cut: no folder, no shortcut.
    if (BuildGroupFolder() != 0) {
        int wanted = lstrlenA(GetProgramsFolder()) + 1 + lstrlenA(GetSetting(SettingApplication));
        AddProblem(LevelError, 0, "cut-group",
                   "the group folder has " + Number(wanted) + " characters, more than " +
                       Number(kGroupFolderSize - 1) + ": the program makes no group and no shortcut; "
                       "write a shorter Applicazione instead");
    }
    g_report.groupFolder = GetGroupFolder();
    CheckApplicationPlace(SettingLine(GetLoadedText(TextApplicationKey)), GetSetting(SettingApplication),
                          GetProgramsFolder());

    SectionCursor entries;
    StartSection(entries, GetScriptText(), start);
    bool first = true;
    for (;;) {
        int n = NextLine(entries);
        const char* line = entries.text + entries.offset;
        int number = n == 0 ? 0 : LineAt(entries.offset);
        bool blank = entries.keyLength == 0 && entries.valueLength == 0;
        if (first && (n == 0 || blank))
            AddProblem(LevelWarning, HeaderLine(start), "empty-group",
                       "[" + std::string(GetLoadedText(TextGroupSection)) + "] holds no shortcut: the program makes "
                           "the folder " + GetGroupFolder() + " with nothing in it, and the final report announces "
                           "it; write a line such as Scrivex.lnk=Scrivex.exe,Editore di testo,%Scrivex.exe,0 after "
                           "the header, or leave the section out");
        if (n == 0)
            return;
        if (blank) {
            ListNotMade(entries, number, line[0] == ';');
            return;
        }
        if (entries.keyLength > 127 || entries.valueLength > 127)
            AddProblem(LevelWarning, number, "cut-value",
                       "the name or the fields have more than 127 bytes: the program keeps the first 127 of each");
        TakeShortcutEntry(entries);
        CheckEntry(number, entries.valuePtr == NULL, first);
        first = false;
    }
}
