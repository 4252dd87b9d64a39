// Feeds arbitrary bytes to the script reader as SETUP.INF and scans it as
// start-up and the copy engine do: the settings, the size sum of the
// sources, and every [File] entry taken apart. Whatever the script holds,
// nothing may be read outside its block or written past a field.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <windows.h>
#include "installer/state.h"
#include "installer/startup.h"
#include "installer/entries.h"
#include "script/script.h"
#include "script/text.h"
#include "fuzz_machine.h"

static const char* const ScriptPath = "C:\\MEDIUM\\SETUP.INF";

static void PrepareMachine()
{
    PrepareFuzzMachine("script-fuzz");
    CreateDirectoryA("C:\\MEDIUM", NULL);
}

// Every entry of the section at offset, as the copy engine takes it.
static void ScanEntries(int offset, int size)
{
    for (int n = 0;
         NextLine(g_state.scriptText, offset, n, g_state.keyLength, g_state.valuePtr, g_state.valueLength);) {
        if (n < 0 || offset + n > size)
            abort();
        if (g_state.valuePtr != NULL &&
            (g_state.valuePtr < g_state.scriptText || g_state.valuePtr + g_state.valueLength > g_state.scriptText + size))
            abort();
        if (g_state.keyLength != 0 || g_state.valueLength != 0) {
            TakeEntryValue();
            const char* source = SplitEntryValue();
            if (lstrlenA(source) >= (int)sizeof g_state.entryValue)
                abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareMachine();
    WriteFuzzInput(ScriptPath, data, size);

    // The program's own texts: section and key names come from its string table.
    memset(&g_state, 0, sizeof g_state);
    g_state.instance = GetModuleHandleA(NULL);
    LoadTexts(g_state.instance);
    lstrcpyA(g_state.modulePath, ScriptPath);
    SplitPath(g_state.modulePath, g_state.driveEnd, g_state.dirEnd, g_state.extPos);
    if (LoadScript(g_state.instance, g_state.appName, NULL, ScriptPath, g_state.scriptMemory, g_state.scriptText) != 0)
        return 0;
    const char* sections[] = {g_state.installSection, g_state.fileSection, g_state.groupSection,
                              g_state.registerSection};
    for (const char* section : sections) {
        if (FindSection(g_state.instance, g_state.appName, NULL, section, 0, g_state.scriptText, g_state.scanOffset) != 0)
            continue;
        if ((size_t)g_state.scanOffset > size)
            abort();
        int start = g_state.scanOffset;
        if (section == sections[0])
            ScanSettings();
        else if (section == sections[1]) {
            SumSourceSizes();
            ScanEntries(start, (int)size);
        } else
            ScanEntries(start, (int)size);
    }
    GlobalUnlock(g_state.scriptMemory);
    GlobalFree(g_state.scriptMemory);
    return 0;
}
