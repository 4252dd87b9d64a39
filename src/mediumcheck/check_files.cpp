// The [File] entries as start-up measures them and the copy step names them,
// and the Directory dialog that shows their size.
#include "checks.h"
#include "report.h"

#include <unordered_map>

// Files that a fresh Windows 95 system holds below its Windows directory,
// which a "%" target of that path would replace.
static const char* const kSystemFiles[] = {
    "NOTEPAD.EXE", "WRITE.EXE", "REGEDIT.EXE", "EXPLORER.EXE", "CONTROL.EXE", "PROGMAN.EXE", "WINFILE.EXE",
    "TASKMAN.EXE", "CALC.EXE", "WINHELP.EXE", "WINHLP32.EXE", "RUNDLL.EXE", "RUNDLL32.EXE", "COMMAND.COM",
    "WIN.COM", "WIN.INI", "SYSTEM.INI", "PROTOCOL.INI", "CONTROL.INI", "PROGMAN.INI", "SYSTEM.DAT", "USER.DAT",
    "SYSTEM\\KERNEL32.DLL", "SYSTEM\\USER32.DLL", "SYSTEM\\GDI32.DLL", "SYSTEM\\ADVAPI32.DLL",
    "SYSTEM\\SHELL32.DLL", "SYSTEM\\COMCTL32.DLL", "SYSTEM\\COMDLG32.DLL", "SYSTEM\\OLE32.DLL",
};

// Path advice shared by the entries, the settings and the shortcuts: what
// Windows does with a name and what to write instead.
void CheckPathText(int line, const std::string& what, const std::string& path, bool opened)
{
    if (!opened && path.find('/') != std::string::npos) {
        std::string fixed = path;
        for (size_t i = 0; i < fixed.size(); i++)
            if (fixed[i] == '/')
                fixed[i] = '\\';
        AddProblem(LevelWarning, line, "slash",
                   what + " " + Quote(path) + " holds \"/\": the program makes no folders of it and Windows refuses "
                   "or misreads the name; write " + Quote(fixed) + " instead");
    }
    // A folder on the way whose name ends in a blank or a dot: Windows makes
    // the folder without it, the program goes on building paths with it.
    const char* separators = opened ? "\\/" : "\\";
    std::string fixed;
    std::string folders;
    for (size_t at = 0, next; (next = path.find_first_of(separators, at)) != std::string::npos; at = next + 1) {
        std::string part = path.substr(at, next - at);
        size_t kept = part.find_last_not_of(" \t.");
        if (part != "." && part != ".." && !part.empty() && kept != part.size() - 1) {
            folders += (folders.empty() ? "" : ", ") + Quote(part);
            part = kept == std::string::npos ? "" : part.substr(0, kept + 1);
        }
        fixed += part + path[next];
    }
    if (!folders.empty())
        AddProblem(LevelWarning, line, "trailing-blank-folder",
                   what + " " + Quote(path) + " has a folder name ending in a blank or a dot (" + folders +
                       "), which Windows drops from the folder it makes, not from the paths the program builds "
                       "with it; write " + Quote(fixed + path.substr(path.find_last_of(separators) + 1)) + " instead");
    size_t end = path.find_last_not_of(" \t.");
    std::string last = path.substr(path.rfind('\\') == std::string::npos ? 0 : path.rfind('\\') + 1);
    if (!path.empty() && end != path.size() - 1 && last != "." && last != "..")
        AddProblem(LevelWarning, line, "trailing-blank",
                   what + " " + Quote(path) + " ends in a blank or a dot, which is part of the name the program "
                   "builds (Windows drops it from a file or folder name); write " +
                       Quote(end == std::string::npos ? "" : path.substr(0, end + 1)) + " instead");
}

std::string ResolvedPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('\\', at);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(at, end - at);
        if (part == "..") {
            if (parts.size() > 1)
                parts.pop_back();
        } else if (part != "." && !(part.empty() && !parts.empty())) {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); i++)
        out += (i > 0 ? "\\" : "") + parts[i];
    return out;
}

static void CheckEntryPaths(int line, const FileFound& file, const char* entryTarget, int valueLength)
{
    if (valueLength == 0)
        return;
    std::string target = entryTarget;
    CheckPathText(line, "target", target);
    if (file.source != target)
        CheckPathText(line, "source", file.source, true);
    if (file.refused)
        return;
    char windows[MAX_PATH];
    WindowsFolder(windows, sizeof windows);
    std::string base = file.inWindows ? windows : GetSetting(SettingDirectory);
    std::string where = file.inWindows ? "the Windows directory" : "the installation directory";
    if (target.size() >= 2 && (target[1] == ':' || (target[0] == '\\' && target[1] == '\\'))) {
        AddProblem(LevelWarning, line, "drive-target",
                   "target " + Quote(target) + " is a drive path: the program puts it below " + where + " as " +
                       file.target + ", which no folder can hold; write a path relative to " + where + " instead");
        return;
    }
    std::string resolved = ResolvedPath(file.target);
    // Upper case, as Windows compares names.
    std::string folded = KUpperText(resolved);
    std::string prefix = KUpperText(ResolvedPath(base) + "\\");
    if (folded.compare(0, prefix.size(), prefix) != 0)
        AddProblem(LevelWarning, line, "outside-target",
                   "target " + Quote(target) + " resolves to " + resolved + ", outside " + where +
                       ": write a path below it instead (without \"..\")");
}

// The modal Directory dialog, closed at once: on opening it proposes the
// directory and writes the size line, as the user would see them.
void ProposeDirectory(HWND window)
{
    std::string scriptDefault = GetSetting(SettingDirectory);
    ShowDirectoryDialog(window);
    TakeBoxes();
    // The program's directory and the application's name, unless the
    // buffer cut the name.
    std::string proposed = GetSetting(SettingDirectory);
    std::string tail = std::string("\\") + GetSetting(SettingApplication);
    if (proposed != scriptDefault &&
        (proposed.size() < tail.size() || proposed.compare(proposed.size() - tail.size(), tail.size(), tail) != 0))
        AddProblem(LevelError, 0, "cut-directory",
                   "the proposed directory does not fit " + Number(kSettingSize - 1) +
                       " characters: the program cuts it to " + Quote(proposed));
    g_report.proposedDirectory = proposed;
    g_report.record = proposed + "\\" + kRecordName;
    char sizeLine[1024];
    FormatSizeLine(sizeLine);
    g_report.sizeLine = sizeLine;
    g_report.totalSize = GetTotalSize();
}

void CheckFiles(int start, const std::vector<std::string>& startupBoxes)
{
    size_t box = 0;
    // Targets seen so far, by their upper-case form, as Windows compares names.
    std::unordered_map<std::string, int> targets;
    SectionCursor entries;
    StartSection(entries, GetScriptText(), start);
    const char* installDir = GetSetting(SettingDirectory);
    while (NextLine(entries)) {
        if (entries.keyLength == 0 && entries.valueLength == 0)
            continue;  // skipped, as the copy step skips it
        const char* line = entries.text + entries.offset;
        int number = LineAt(entries.offset);
        FileFound file;
        file.line = number;
        bool noEquals = entries.valuePtr == NULL;
        int valueLength = entries.valueLength;
        const char* target;
        const char* source;
        file.inWindows = TakeFileEntry(entries, target, source) != 0;
        char key[128];
        CopyBounded(key, sizeof key, line, entries.keyLength);
        file.key = key;
        file.source = source;
        CheckSecondSemicolon(number, noEquals ? std::string() : std::string(entries.valuePtr, valueLength), target,
                             source);

        // The program's own open: a device name on the medium is refused as it
        // refuses it, and a path that would be cut is never opened; the box
        // names what the open gives.
        const char* opened;
        HANDLE handle = OpenEntrySource(source, opened);
        file.sourcePath = opened;
        file.sourceFound = handle != INVALID_HANDLE_VALUE;
        file.size = 0;
        std::string seen;
        if (file.sourceFound) {
            file.size = GetFileSizeBySeek(handle);
            CloseHandle(handle);
        } else {
            file.leftOut = LeftOutSource(source);
            if (box < startupBoxes.size())
                seen = startupBoxes[box++];
        }

        file.refused = BuildTargetPath(file.inWindows ? 1 : 0) != 0;
        file.target = file.refused ? "" : GetTargetPath();
        g_report.files.push_back(file);

        std::string atStartup = seen.empty() ? "" : "; at start-up the user sees " + seen;
        if (noEquals)
            AddProblem(LevelError, number, "no-equals",
                       "line without \"=\": " + Quote(file.key) +
                           " names no file, the copy counts a failure and the final report says so" + atStartup);
        else if (source[0] == 0)
            AddProblem(LevelError, number, "no-source",
                       "the entry names no source file: the copy counts a failure" + atStartup);
        else if (!file.leftOut.empty())
            AddProblem(LevelError, number, "missing-source",
                       "source " + Quote(file.source) + " is " + file.leftOut + atStartup +
                           "; put the file itself on the medium");
        else if (!file.sourceFound)
            AddProblem(LevelError, number, "missing-source",
                       "source " + Quote(file.source) + " is not on the medium" + atStartup +
                           "; put the file on the medium or write the name it has there");
        if (valueLength - (file.inWindows ? 1 : 0) > 127)
            AddProblem(LevelError, number, "cut-value",
                       "the value has " + Number(valueLength - (file.inWindows ? 1 : 0)) +
                           " bytes after its \"%\": the program keeps the first 127 and reads target " +
                           Quote(target) + " and source " + Quote(source));
        if (!noEquals && target[0] == 0)
            AddProblem(LevelError, number, "no-target", "the entry names no target file");
        if (file.refused) {
            char windows[MAX_PATH];
            WindowsFolder(windows, sizeof windows);
            AddProblem(LevelError, number, "cut-target",
                       "target " + Quote(std::string("%") + target) + " does not fit " +
                           Number(kTargetPathSize - 1) + " characters below " + windows +
                           ": the program refuses it and counts a failure");
        } else if (!file.inWindows) {
            int wanted = lstrlenA(installDir) + 1 + lstrlenA(target);
            if (wanted > kTargetPathSize - 1)
                AddProblem(LevelError, number, "cut-target",
                           "target path below the proposed directory has " + Number(wanted) +
                               " characters: the program cuts it to " + Number(kTargetPathSize - 1) +
                               " and writes " + Quote(file.target));
        }
        if (!file.refused) {
            std::string folded = KUpperText(file.target);
            std::unordered_map<std::string, int>::iterator earlier = targets.find(folded);
            if (earlier != targets.end())
                AddProblem(LevelWarning, number, "same-target",
                           "same target as line " + Number(earlier->second) + " (" + file.target +
                               "): this copy replaces the earlier one; give one of them a target of its own");
            else
                targets[folded] = number;
        }
        CheckEntryPaths(number, file, target, valueLength);
        if (file.inWindows && !file.refused) {
            for (size_t i = 0; i < sizeof kSystemFiles / sizeof kSystemFiles[0]; i++)
                if (lstrcmpiA(target, kSystemFiles[i]) == 0)
                    AddProblem(LevelWarning, number, "system-file",
                               "target " + Quote(std::string("%") + target) + " replaces " +
                                   file.target + ", a file that Windows ships; give the file a name of its own");
        }
    }
}
