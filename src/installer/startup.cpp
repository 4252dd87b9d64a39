// What start-up reads from the script before the main window opens.
#include "installer/state.h"
#include "installer/startup.h"
#include "installer/entries.h"
#include "script/script.h"
#include "script/text.h"
#include "platform/diskfile.h"
#include "ui/message.h"
#include "resource.h"

// Takes the four settings of the section at scanOffset; the last line of a
// key wins and a line whose key only begins with the name counts too.
void ScanSettings()
{
    char* fields[4] = {g_state.bitmapFile, g_state.applicationName, g_state.title, g_state.installDir};
    const char* keys[4] = {g_state.bitmapKey, g_state.applicationKey, g_state.titleKey, g_state.directoryKey};
    for (;;) {
        const char* line = g_state.scriptText + g_state.scanOffset;
        int n = NextEntry(line, g_state.keyLength, g_state.valuePtr, g_state.valueLength);
        if (n == 0)
            break;
        for (int k = 0; k < 4; k++)
            if (CompareBounded(line, keys[k], lstrlenA(keys[k])) == 0)
                CopyBounded(fields[k], 128, g_state.valuePtr, g_state.valueLength);
        g_state.scanOffset += n;
    }
}

// Adds up the sizes of the sources of the section at scanOffset; a missing
// source is reported and counted.
void SumSourceSizes()
{
    for (;;) {
        int n = NextEntry(g_state.scriptText + g_state.scanOffset, g_state.keyLength, g_state.valuePtr,
                          g_state.valueLength);
        if (n == 0)
            break;
        if (g_state.keyLength != 0 || g_state.valueLength != 0) {
            TakeEntryValue();
            const char* source = SplitEntryValue();
            AppendBounded(g_state.modulePath, sizeof g_state.modulePath, g_state.dirEnd, source, lstrlenA(source));
            g_state.sourceFile = OpenDiskFile(g_state.modulePath, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
            if (g_state.sourceFile == INVALID_HANDLE_VALUE) {
                ShowMessageWithArg(g_state.instance, g_state.appName, NULL, IDS_ERR_OPEN, g_state.modulePath,
                                   MB_ICONINFORMATION);
                g_state.errorCount++;
            } else {
                g_state.totalSize += GetFileSizeBySeek(g_state.sourceFile);
                CloseHandle(g_state.sourceFile);
            }
        }
        g_state.scanOffset += n;
    }
}

