// What start-up reads before the main window opens: the program's texts,
// and the script's settings and sizes.
#include "installer/state.h"
#include "installer/startup.h"
#include "installer/entries.h"
#include "library.h"
#include "script/script.h"
#include "script/text.h"
#include "ui/message.h"
#include "resource.h"

// The texts of the string table that start-up and the steps use.
void LoadTexts(HINSTANCE instance)
{
    LoadStringA(instance, IDS_APP_NAME, g_state.appName, sizeof g_state.appName);
    LoadStringA(instance, IDS_DIR_PROMPT, g_state.directoryPrompt, sizeof g_state.directoryPrompt);
    LoadStringA(instance, IDS_SIZE_FORMAT, g_state.sizeFormat, sizeof g_state.sizeFormat);
    LoadStringA(instance, IDS_SECTION_FILE, g_state.fileSection, sizeof g_state.fileSection);
    LoadStringA(instance, IDS_SECTION_GROUP, g_state.groupSection, sizeof g_state.groupSection);
    LoadStringA(instance, IDS_SECTION_INSTALL, g_state.installSection, sizeof g_state.installSection);
    LoadStringA(instance, IDS_SECTION_REGISTER, g_state.registerSection, sizeof g_state.registerSection);
    LoadStringA(instance, IDS_KEY_BITMAP, g_state.bitmapKey, sizeof g_state.bitmapKey);
    LoadStringA(instance, IDS_KEY_APPLICATION, g_state.applicationKey, sizeof g_state.applicationKey);
    LoadStringA(instance, IDS_KEY_TITLE, g_state.titleKey, sizeof g_state.titleKey);
    LoadStringA(instance, IDS_KEY_DIRECTORY, g_state.directoryKey, sizeof g_state.directoryKey);
    LoadStringA(instance, IDS_KEY_SUFFIXES, g_state.suffixesKey, sizeof g_state.suffixesKey);
}

void LoadLibraryTexts(HINSTANCE instance)
{
    g_state.instance = instance;
    LoadTexts(instance);
}

// The script lies beside the program, with the extension replaced by ".INF";
// a program name without extension gets ".INF" appended.
void BuildScriptPath(HINSTANCE instance)
{
    GetModuleFileNameA(instance, g_state.modulePath, sizeof g_state.modulePath);
    g_state.modulePath[sizeof g_state.modulePath - 1] = 0;
    SplitPath(g_state.modulePath, g_state.driveEnd, g_state.dirEnd, g_state.extPos);
    int at = g_state.extPos != 0 ? g_state.extPos : lstrlenA(g_state.modulePath);
    AppendBounded(g_state.modulePath, sizeof g_state.modulePath, at, ".INF", 4);
}

int LoadLibraryScript(const char* caption, const char* path)
{
    return LoadScript(g_state.instance, caption, NULL, path, g_state.scriptMemory, g_state.scriptText);
}

void FreeLibraryScript()
{
    if (g_state.scriptMemory == NULL)
        return;
    GlobalUnlock(g_state.scriptMemory);
    GlobalFree(g_state.scriptMemory);
    g_state.scriptMemory = NULL;
}

int FindScriptSection(const char* caption, const char* name, int report, int& offset)
{
    return FindSection(g_state.instance, caption, NULL, name, report, g_state.scriptText, offset);
}

void ReadSettings(int offset)
{
    g_state.scanOffset = offset;
    ScanSettings();
}

void SumSourceSizesAt(int offset)
{
    g_state.scanOffset = offset;
    SumSourceSizes();
}

// Takes the four settings of the section at scanOffset; the last line of a
// key wins and a line whose key only begins with the name counts too.
void ScanSettings()
{
    char* fields[4] = {g_state.bitmapFile, g_state.applicationName, g_state.title, g_state.installDir};
    const char* keys[4] = {g_state.bitmapKey, g_state.applicationKey, g_state.titleKey, g_state.directoryKey};
    for (int n = 0;
         NextLine(g_state.scriptText, g_state.scanOffset, n, g_state.keyLength, g_state.valuePtr, g_state.valueLength);) {
        const char* line = g_state.scriptText + g_state.scanOffset;
        for (int k = 0; k < 4; k++)
            if (CompareBounded(line, keys[k], lstrlenA(keys[k])) == 0)
                CopyBounded(fields[k], 128, g_state.valuePtr, g_state.valueLength);
    }
}

// Adds up the sizes of the sources of the section at scanOffset; a missing
// source is reported, noted and counted.
void SumSourceSizes()
{
    g_state.reportedCount = 0;
    for (int n = 0;
         NextLine(g_state.scriptText, g_state.scanOffset, n, g_state.keyLength, g_state.valuePtr, g_state.valueLength);) {
        if (g_state.keyLength != 0 || g_state.valueLength != 0) {
            TakeEntryValue();
            const char* shown = RefusedValue();
            if (shown == NULL)
                shown = OpenSource(SplitEntryValue());
            if (shown != NULL) {
                ShowMessageWithArg(g_state.instance, g_state.appName, NULL, IDS_ERR_OPEN, shown, MB_ICONINFORMATION);
                NoteReported(g_state.scanOffset);
                g_state.errorCount++;
            } else {
                g_state.totalSize += GetFileSizeBySeek(g_state.sourceFile);
                CloseHandle(g_state.sourceFile);
            }
        }
    }
}

