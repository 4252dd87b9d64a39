// A target is never written in place: the new bytes go to a temporary
// beside it, and only the complete copy takes the target's name, by a
// rename that replaces it in one step. Windows 95 has no such rename (its
// MoveFileExA fails), so there the earlier file is moved aside for the
// moment of the swap. Both names are new ones: a name already there (an
// editor's backup "NAME~", a user's folder, an earlier entry's file) is
// passed over, never written, renamed or deleted. A run stopped at any point
// leaves the earlier file or the new one under the target's name; at worst
// it also leaves, under a name of its own, the temporary or the earlier
// file set aside, which a later run leaves alone as it would any file of
// the user's.
#include "installer/state.h"
#include "installer/replace.h"
#include "script/text.h"

// How many names beside a target are tried before the copy gives up.
#define NAMES_TRIED 100

// The target's name, mark and (after the first try) a number, into
// buffer; -1 when that would be cut.
static int NameBeside(char* buffer, int size, const char* mark, int attempt)
{
    char suffix[16];
    if (attempt == 0)
        lstrcpyA(suffix, mark);
    else
        wsprintfA(suffix, "%s%d", mark, attempt);
    int length = lstrlenA(g_state.targetPath);
    int suffixLength = lstrlenA(suffix);
    int n = CopyBounded(buffer, size, g_state.targetPath, length);
    return AppendBounded(buffer, size, n, suffix, suffixLength) == length + suffixLength ? 0 : -1;
}

// A creation or rename onto path failed with error: non-zero when that is
// because the name is taken (Windows 95 reports a taken name as a denied
// access, as DOS does), so that another name may be tried.
static int NameTaken(DWORD error, const char* path)
{
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return 1;
    return error == ERROR_ACCESS_DENIED && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static void Forget()
{
    if (g_state.replacedFile != INVALID_HANDLE_VALUE)
        CloseHandle(g_state.replacedFile);
    g_state.replacedFile = INVALID_HANDLE_VALUE;
    g_state.tempPath[0] = 0;
}

// Takes the target as checked (held in replacedFile when it exists); returns
// the temporary that receives the new bytes, made under a name that did not
// exist, or INVALID_HANDLE_VALUE with the target as it was.
HANDLE BeginReplace()
{
    for (int attempt = 0; attempt < NAMES_TRIED; attempt++) {
        if (NameBeside(g_state.tempPath, sizeof g_state.tempPath, "~", attempt) != 0)
            break;
        HANDLE file = CreateFileA(g_state.tempPath, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        if (!NameTaken(GetLastError(), g_state.tempPath))
            break;
    }
    Forget();
    return INVALID_HANDLE_VALUE;
}

// Windows 95: the earlier file moved aside under a new name for the moment
// of the swap, and back when the new one cannot take its name.
static int SwapThroughAside()
{
    int attempt = 0;
    for (;;) {
        if (attempt == NAMES_TRIED || NameBeside(g_state.asidePath, sizeof g_state.asidePath, "~~", attempt) != 0)
            return 0;
        if (MoveFileA(g_state.targetPath, g_state.asidePath))
            break;
        if (!NameTaken(GetLastError(), g_state.asidePath))
            return 0;
        attempt++;
    }
    if (MoveFileA(g_state.tempPath, g_state.targetPath)) {
        DeleteFileA(g_state.asidePath);
        return 1;
    }
    MoveFileA(g_state.asidePath, g_state.targetPath);
    return 0;
}

// Puts the closed, complete temporary in the target's place: 0 when done,
// -1 when that fails, with the earlier file back under its name.
int FinishReplace()
{
    int done;
    if (g_state.replacedFile == INVALID_HANDLE_VALUE)
        done = MoveFileA(g_state.tempPath, g_state.targetPath);
    else {
        CloseHandle(g_state.replacedFile);
        g_state.replacedFile = INVALID_HANDLE_VALUE;
        done = MoveFileExA(g_state.tempPath, g_state.targetPath, MOVEFILE_REPLACE_EXISTING) || SwapThroughAside();
    }
    if (!done)
        DeleteFileA(g_state.tempPath);
    Forget();
    return done ? 0 : -1;
}

// The copy is given up (its temporary already closed): the temporary goes,
// the target stays as it was.
void AbandonReplace()
{
    if (g_state.tempPath[0] == 0)
        return;
    DeleteFileA(g_state.tempPath);
    Forget();
}
