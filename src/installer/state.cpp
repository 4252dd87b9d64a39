// The one installer record, zero-filled before the program starts, and what
// the other programs may read of it.
#include "installer/state.h"
#include "library.h"

InstallerState g_state;

extern const int kSettingSize = sizeof g_state.installDir;
extern const int kTargetPathSize = sizeof g_state.targetPath;
extern const int kBitmapPathSize = sizeof g_state.bitmapPath;
extern const int kGroupFolderSize = sizeof g_state.groupFolder;

const char* GetLoadedText(LoadedText which)
{
    switch (which) {
    case TextAppName: return g_state.appName;
    case TextInstallSection: return g_state.installSection;
    case TextFileSection: return g_state.fileSection;
    case TextGroupSection: return g_state.groupSection;
    case TextRegisterSection: return g_state.registerSection;
    case TextBitmapKey: return g_state.bitmapKey;
    case TextApplicationKey: return g_state.applicationKey;
    case TextTitleKey: return g_state.titleKey;
    case TextDirectoryKey: return g_state.directoryKey;
    case TextSuffixesKey: return g_state.suffixesKey;
    }
    return "";
}

const char* GetSetting(Setting which)
{
    switch (which) {
    case SettingBitmap: return g_state.bitmapFile;
    case SettingApplication: return g_state.applicationName;
    case SettingTitle: return g_state.title;
    case SettingDirectory: return g_state.installDir;
    case SettingSuffixes: return g_state.suffixes;
    }
    return "";
}

void SetInstallDirectory(const char* directory)
{
    CopyBounded(g_state.installDir, sizeof g_state.installDir, directory, lstrlenA(directory));
}

const char* GetScriptText() { return g_state.scriptText; }
const char* GetScriptPath() { return g_state.modulePath; }
int GetProgramFolderLength() { return g_state.dirEnd; }
LONGLONG GetTotalSize() { return g_state.totalSize; }
const char* GetTargetPath() { return g_state.targetPath; }
const char* GetProgramsFolder() { return g_state.programsFolder; }
const char* GetGroupFolder() { return g_state.groupFolder; }
const char* GetEntryName() { return g_state.entryKey; }
const char* GetEntryFields() { return g_state.entryValue; }
const char* GetBitmapPath() { return g_state.bitmapPath; }
