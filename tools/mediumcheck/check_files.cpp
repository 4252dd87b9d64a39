// The [File] entries as start-up measures them and the copy step names them,
// and the Directory dialog that shows their size.
#include "checks.h"
#include "report.h"
#include "installer/entries.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "script/script.h"
#include "script/text.h"
#include "ui/dialogs.h"

// Files that a fresh Windows 95 system holds below its Windows directory,
// which a "%" target of that path would replace.
static const char* const kSystemFiles[] = {
    "NOTEPAD.EXE", "WRITE.EXE", "REGEDIT.EXE", "EXPLORER.EXE", "CONTROL.EXE", "PROGMAN.EXE", "WINFILE.EXE",
    "TASKMAN.EXE", "CALC.EXE", "WINHELP.EXE", "WINHLP32.EXE", "RUNDLL.EXE", "RUNDLL32.EXE", "COMMAND.COM",
    "WIN.COM", "WIN.INI", "SYSTEM.INI", "PROTOCOL.INI", "CONTROL.INI", "PROGMAN.INI", "SYSTEM.DAT", "USER.DAT",
    "SYSTEM\\KERNEL32.DLL", "SYSTEM\\USER32.DLL", "SYSTEM\\GDI32.DLL", "SYSTEM\\ADVAPI32.DLL",
    "SYSTEM\\SHELL32.DLL", "SYSTEM\\COMCTL32.DLL", "SYSTEM\\COMDLG32.DLL", "SYSTEM\\OLE32.DLL",
};

// The modal Directory dialog, closed at once: on opening it proposes the
// directory and writes the size line, as the user would see them.
void ProposeDirectory(HWND window)
{
    std::string scriptDefault = g_state.installDir;
    DialogBoxParamA(g_state.instance, "Directory", window, DirectoryDlgProc, 0);
    TakeBoxes();
    // The program's directory and the application's name, unless the
    // buffer cut the name.
    std::string proposed = g_state.installDir;
    std::string tail = std::string("\\") + g_state.applicationName;
    if (proposed != scriptDefault &&
        (proposed.size() < tail.size() || proposed.compare(proposed.size() - tail.size(), tail.size(), tail) != 0))
        AddProblem(LevelError, 0, "cut-directory",
                   "the proposed directory does not fit " + Number(sizeof g_state.installDir - 1) +
                       " characters: the program cuts it to " + Quote(proposed));
    g_report.proposedDirectory = g_state.installDir;
    g_report.sizeLine = g_state.ioBuffer;
    g_report.totalSize = g_state.totalSize;
}

void CheckFiles(int start, const std::vector<std::string>& startupBoxes)
{
    size_t box = 0;
    g_state.scanOffset = start;
    for (;;) {
        const char* line = g_state.scriptText + g_state.scanOffset;
        int n = NextEntry(line, g_state.keyLength, g_state.valuePtr, g_state.valueLength);
        if (n == 0)
            break;
        g_state.scanOffset += n;
        if (g_state.keyLength == 0 && g_state.valueLength == 0)
            continue;  // skipped, as the copy step skips it
        int number = LineAt((int)(line - g_state.scriptText));
        FileFound file;
        file.line = number;
        bool noEquals = g_state.valuePtr == NULL;
        int valueLength = g_state.valueLength;
        file.inWindows = TakeEntryValue() != 0;
        CopyBounded(g_state.entryKey, sizeof g_state.entryKey, line, g_state.keyLength);
        file.key = g_state.entryKey;
        const char* source = SplitEntryValue();
        file.source = source;

        AppendBounded(g_state.modulePath, sizeof g_state.modulePath, g_state.dirEnd, source, lstrlenA(source));
        HANDLE handle = CreateFileA(g_state.modulePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        file.sourceFound = handle != INVALID_HANDLE_VALUE;
        file.size = 0;
        std::string seen;
        if (file.sourceFound) {
            file.size = GetFileSizeBySeek(handle);
            CloseHandle(handle);
        } else if (box < startupBoxes.size()) {
            seen = startupBoxes[box++];
        }

        file.refused = BuildTargetPath(file.inWindows ? 1 : 0) != 0;
        file.target = file.refused ? "" : g_state.targetPath;
        g_report.files.push_back(file);

        std::string atStartup = seen.empty() ? "" : "; at start-up the user sees " + seen;
        if (noEquals)
            AddProblem(LevelError, number, "no-equals",
                       "line without \"=\": " + Quote(file.key) +
                           " names no file, the copy counts a failure and the final report says so" + atStartup);
        else if (source[0] == 0)
            AddProblem(LevelError, number, "no-source",
                       "the entry names no source file: the copy counts a failure" + atStartup);
        else if (!file.sourceFound)
            AddProblem(LevelError, number, "missing-source",
                       "source " + Quote(file.source) + " is not on the medium" + atStartup);
        if (valueLength - (file.inWindows ? 1 : 0) > 127)
            AddProblem(LevelError, number, "cut-value",
                       "the value has " + Number(valueLength - (file.inWindows ? 1 : 0)) +
                           " bytes after its \"%\": the program keeps the first 127 and reads target " +
                           Quote(g_state.entryValue) + " and source " + Quote(source));
        if (!noEquals && g_state.entryValue[0] == 0)
            AddProblem(LevelError, number, "no-target", "the entry names no target file");
        if (file.refused) {
            char windows[MAX_PATH];
            GetWindowsDirectoryA(windows, sizeof windows);
            AddProblem(LevelError, number, "cut-target",
                       "target " + Quote(std::string("%") + g_state.entryValue) + " does not fit " +
                           Number(sizeof g_state.targetPath - 1) + " characters below " + windows +
                           ": the program refuses it and counts a failure");
        } else if (!file.inWindows) {
            int wanted = lstrlenA(g_state.installDir) + 1 + lstrlenA(g_state.entryValue);
            if (wanted > (int)sizeof g_state.targetPath - 1)
                AddProblem(LevelError, number, "cut-target",
                           "target path below the proposed directory has " + Number(wanted) +
                               " characters: the program cuts it to " + Number(sizeof g_state.targetPath - 1) +
                               " and writes " + Quote(file.target));
        }
        for (size_t i = 0; i + 1 < g_report.files.size(); i++) {
            const FileFound& earlier = g_report.files[i];
            if (!file.refused && !earlier.refused && lstrcmpiA(earlier.target.c_str(), file.target.c_str()) == 0) {
                AddProblem(LevelWarning, number, "same-target",
                           "same target as line " + Number(earlier.line) + " (" + file.target +
                               "): this copy replaces the earlier one");
                break;
            }
        }
        if (file.inWindows && !file.refused) {
            for (size_t i = 0; i < sizeof kSystemFiles / sizeof kSystemFiles[0]; i++)
                if (lstrcmpiA(g_state.entryValue, kSystemFiles[i]) == 0)
                    AddProblem(LevelWarning, number, "system-file",
                               "target " + Quote(std::string("%") + g_state.entryValue) + " replaces " +
                                   file.target + ", a file that Windows ships");
        }
    }
}
