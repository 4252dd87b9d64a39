// A target is never written in place: the new bytes go to a temporary
// beside it ("NAME~"), and only the complete copy takes the target's name,
// by a rename that replaces it in one step. Windows 95 has no such rename
// (its MoveFileExA is a stub that fails), so there the earlier file is
// moved aside ("NAME~~") for the moment of the swap. A run stopped at any
// point leaves the earlier file or the new one under the target's name, or
// on Windows 95 the earlier one aside with the target missing; the next
// copy of that file puts it back before anything else, and removes what
// else is left.
#include "installer/state.h"
#include "installer/replace.h"
#include "script/text.h"

// The target's name with suffix, into buffer; 0 when it would be cut.
static int NameBeside(char* buffer, int size, const char* suffix)
{
    int length = lstrlenA(g_state.targetPath);
    int suffixLength = lstrlenA(suffix);
    int n = CopyBounded(buffer, size, g_state.targetPath, length);
    return AppendBounded(buffer, size, n, suffix, suffixLength) == length + suffixLength;
}

static void Forget()
{
    if (g_state.replacedFile != INVALID_HANDLE_VALUE)
        CloseHandle(g_state.replacedFile);
    g_state.replacedFile = INVALID_HANDLE_VALUE;
    g_state.tempPath[0] = 0;
}

// Takes the target as checked (held in replacedFile when it exists); returns
// the temporary that receives the new bytes, or INVALID_HANDLE_VALUE with
// the target as it was.
HANDLE BeginReplace()
{
    if (!NameBeside(g_state.tempPath, sizeof g_state.tempPath, "~") ||
        !NameBeside(g_state.asidePath, sizeof g_state.asidePath, "~~")) {
        Forget();
        return INVALID_HANDLE_VALUE;
    }
    if (g_state.replacedFile == INVALID_HANDLE_VALUE) {
        // A missing target with the earlier file aside: a swap was
        // interrupted; the earlier file goes back before anything else.
        if (MoveFileA(g_state.asidePath, g_state.targetPath))
            g_state.replacedFile = CreateFileA(g_state.targetPath, GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, NULL);
    } else
        DeleteFileA(g_state.asidePath);
    // A temporary left by a run stopped during its copy is written over.
    HANDLE file = CreateFileA(g_state.tempPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE)
        Forget();
    return file;
}

// Windows 95: the earlier file moved aside for the moment of the swap, and
// back when the new one cannot take its name.
static int SwapThroughAside()
{
    if (!MoveFileA(g_state.targetPath, g_state.asidePath))
        return 0;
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
