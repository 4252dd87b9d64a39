// The copy engine: one [File] entry per IM_NEXT_FILE, one 8192-byte chunk
// per IM_COPY_CHUNK, so that the thread returns to the loop in between.
#include "installer/state.h"
#include "installer/steps.h"
#include "installer/entries.h"
#include "installer/locations.h"
#include "library.h"
#include "script/script.h"
#include "script/text.h"
#include "ui/message.h"
#include "installer/record_write.h"
#include "installer/replace.h"
#include "platform/diskfile.h"
#include "resource.h"

// One look at the target before any byte is copied: an existing one is
// opened for exclusive use and held (so that one that is read-only or in use
// is refused now); a missing one is fine. The new bytes go elsewhere.
// 0 when the target can be replaced.
static int CheckTarget(const char* path)
{
    g_state.replacedFile = OpenDiskFile(path, GENERIC_WRITE, 0, OPEN_EXISTING);
    if (g_state.replacedFile != INVALID_HANDLE_VALUE || GetLastError() == ERROR_FILE_NOT_FOUND)
        return 0;
    return -1;
}

// The target of the entry in entryValue, into targetPath, below installDir
// or below the Windows directory. A path that would not fit is refused (-1)
// like a target that cannot be opened, and targetPath holds the entry as the
// script wrote it, for its box: a cut path is never shown.
int BuildTargetPath(int inWindows)
{
    char* path = g_state.targetPath;
    int size = sizeof g_state.targetPath;
    int valueLength = lstrlenA(g_state.entryValue);
    int refused;
    if (!inWindows) {
        refused = JoinPath(path, size, g_state.installDir, g_state.entryValue) != 0;
    } else {
        int n = WindowsFolder(path, size);
        if (n > 0 && path[n - 1] != '\\')
            n = AppendBounded(path, size, n, "\\", 1);
        refused = n == 0 || AppendBounded(path, size, n, g_state.entryValue, valueLength) != n + valueLength;
    }
    if (!refused)
        return 0;
    CopyBounded(path, size, g_state.entryValue, valueLength);
    return -1;
}

// One attempt at a target below the Windows directory.
static int CheckWindowsTarget()
{
    g_state.replacedFile = INVALID_HANDLE_VALUE;
    if (BuildTargetPath(1) != 0)
        return -1;
    return CheckTarget(g_state.targetPath);
}

static void CloseBoth()
{
    CloseHandle(g_state.sourceFile);
    CloseHandle(g_state.targetFile);
}

void OnNextFile(HWND window)
{
    if (NextLine(g_state.scriptText, g_state.scanOffset, g_state.entryLength, g_state.keyLength, g_state.valuePtr,
                 g_state.valueLength) == 0) {
        PostMessageA(window, IM_COPY_DONE, 0, 0);
        return;
    }
    if (g_state.keyLength == 0 && g_state.valueLength == 0) {
        PostMessageA(window, IM_NEXT_FILE, 0, 0);
        return;
    }
    int inWindows = TakeEntryValue();
    CopyBounded(g_state.entryKey, sizeof g_state.entryKey, g_state.scriptText + g_state.scanOffset,
                g_state.keyLength);
    // A value too long for its buffer is refused as a missing source: start-up
    // has named it already, and the copy dialog does not show it cut.
    const char* shown = RefusedValue();
    if (shown == NULL) {
        SendMessageA(g_state.copyDialog, WM_COMMAND, IDC_COPY_FILE, 0);
        shown = OpenSource(SplitEntryValue());
    }
    if (shown != NULL) {
        int answer = IDOK;
        // A source start-up reported gets no second box.
        if (!MissingAtStartUp(g_state.scanOffset))
            answer = ShowMessageWithArg(g_state.instance, g_state.appName, window, IDS_ERR_OPEN, shown,
                                        MB_OKCANCEL | MB_ICONERROR);
        g_state.errorCount++;
        PostMessageA(window, answer == IDCANCEL ? IM_FINISH : IM_NEXT_FILE, 0, 0);
        return;
    }

    int checked;
    if (inWindows) {
        // A file below the Windows directory may be held for a moment by the
        // system or another program (a font or library being loaded); one
        // second look, not a loop.
        checked = CheckWindowsTarget();
        if (checked != 0)
            checked = CheckWindowsTarget();
    } else {
        checked = BuildTargetPath(0);
        if (checked == 0) {
            MakeDirectories(g_state.instance, g_state.appName, window, g_state.targetPath);
            checked = CheckTarget(g_state.targetPath);
        }
    }

    g_state.targetFile = checked == 0 ? BeginReplace() : INVALID_HANDLE_VALUE;
    if (g_state.targetFile == INVALID_HANDLE_VALUE) {
        int answer = ShowMessageWithArg(g_state.instance, g_state.appName, window, IDS_ERR_OPEN, g_state.targetPath,
                                        MB_OKCANCEL | MB_ICONERROR);
        CloseHandle(g_state.sourceFile);
        PostMessageA(window, answer == IDCANCEL ? IM_FINISH : IM_NEXT_FILE, 0, 0);
        g_state.errorCount++;
        return;
    }
    g_state.fileDone = 0;
    g_state.fileSize = GetFileSizeBySeek(g_state.sourceFile);
    SendMessageA(g_state.copyDialog, WM_COMMAND, IDC_COPY_FILE_PCT, 0);
    PostMessageA(window, IM_COPY_CHUNK, 0, 0);
}

// A read or write failed: the box names the file, the target stays as it
// was, and the next entry follows.
static void AbandonFile(HWND window, UINT message, const char* path)
{
    CloseBoth();
    AbandonReplace();
    ShowMessageWithArg(g_state.instance, g_state.appName, window, message, path, MB_ICONERROR);
    g_state.errorCount++;
    PostMessageA(window, IM_NEXT_FILE, 0, 0);
}

void OnCopyChunk(HWND window)
{
    if (g_state.cancelRequested != 0) {
        CloseBoth();
        AbandonReplace();
        g_state.errorCount++;
        PostMessageA(window, IM_COPY_DONE, 0, 0);
        return;
    }
    DWORD count = 0;
    if (!ReadFile(g_state.sourceFile, g_state.ioBuffer, CHUNK_SIZE, &count, NULL)) {
        AbandonFile(window, IDS_ERR_READ, g_state.modulePath);
        return;
    }
    g_state.chunkBytes = (int)count;
    if (g_state.chunkBytes > 0) {
        count = 0;
        // A full disk may take only part of a chunk and still report success.
        if (!WriteFile(g_state.targetFile, g_state.ioBuffer, (DWORD)g_state.chunkBytes, &count, NULL) ||
            count != (DWORD)g_state.chunkBytes) {
            AbandonFile(window, IDS_ERR_WRITE, g_state.targetPath);
            return;
        }
        g_state.chunkBytes = (int)count;
        g_state.fileDone += g_state.chunkBytes;
        g_state.totalDone += g_state.chunkBytes;
        SendMessageA(g_state.copyDialog, WM_COMMAND, IDC_COPY_FILE_PCT, 0);
    }
    if (g_state.chunkBytes == CHUNK_SIZE) {
        PostMessageA(window, IM_COPY_CHUNK, 0, 0);
        return;
    }
    FILETIME created, accessed, written;
    GetFileTime(g_state.sourceFile, &created, &accessed, &written);
    SetFileTime(g_state.targetFile, &created, &accessed, &written);
    // The record keeps the time as the file system keeps it (FAT has two
    // seconds' steps), which is what removal will find.
    FILETIME installed = written;
    GetFileTime(g_state.targetFile, NULL, NULL, &installed);
    int replaced = g_state.replacedFile != INVALID_HANDLE_VALUE;
    CloseBoth();
    if (FinishReplace() != 0) {
        ShowMessageWithArg(g_state.instance, g_state.appName, window, IDS_ERR_WRITE, g_state.targetPath,
                           MB_ICONERROR);
        g_state.errorCount++;
    } else
        RecordFile(replaced, (DWORD)g_state.fileDone, installed, g_state.targetPath);
    PostMessageA(window, IM_NEXT_FILE, 0, 0);
}

// The window goes away during a copy: the file under way is given up, so
// that no temporary is left and the target stays as it was.
void AbandonCopy()
{
    if (g_state.tempPath[0] == 0)
        return;
    CloseBoth();
    AbandonReplace();
}

// Creates every missing directory of path up to its last "\"; the drive
// prefix (or the \\server\share of a network path) is never created and
// the path is unchanged on return.
void MakeDirectories(HINSTANCE instance, const char* caption, HWND owner, char* path)
{
    int length = lstrlenA(path);
    int start = NetworkRootLength(path);
    if (start == 0)
        start = 3;
    else if (path[start] == '\\')
        start++;
    for (int i = start; i < length; i++) {
        if (path[i] != '\\')
            continue;
        path[i] = 0;
        if (CreateDirectoryA(path, NULL))
            RecordFolder(path);
        else {
            DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) {
                ShowMessageWithArg(instance, caption, owner, IDS_ERR_CREATE, path, MB_ICONERROR);
                path[i] = '\\';
                return;
            }
        }
        path[i] = '\\';
    }
}
