// The dialog that asks where the product goes, and the completion of what
// the user typed into a full path.
#include "installer/locations.h"
#include "installer/state.h"
#include "platform/regpath.h"
#include "script/text.h"
#include "ui/dialogs.h"
#include "library.h"
#include "resource.h"

void NormaliseInstallDir(const char* typed, const char* currentDirectory, char currentDrive, char* installDir)
{
    const int size = sizeof g_state.installDir;
    int typedLength = lstrlenA(typed);
    int length;
    if (typedLength >= 2 && typed[1] == ':') {
        // Drive form: a name right after the colon is taken from the root.
        length = CopyBounded(installDir, size, typed, 2);
        if (typed[2] != '\\')
            length = AppendBounded(installDir, size, length, "\\", 1);
        AppendBounded(installDir, size, length, typed + 2, typedLength - 2);
    } else if (typed[0] == '\\' && typed[1] == '\\') {
        // A network path is complete as typed.
        CopyBounded(installDir, size, typed, typedLength);
    } else if (typed[0] == '\\') {
        if (currentDrive != 0) {
            char drive[2] = {currentDrive, ':'};
            length = CopyBounded(installDir, size, drive, 2);
        } else {
            // The root that a typed "\..." means when the current
            // directory has no drive letter.
            length = CopyBounded(installDir, size, currentDirectory, NetworkRootLength(currentDirectory));
        }
        AppendBounded(installDir, size, length, typed, typedLength);
    } else {
        length = CopyBounded(installDir, size, currentDirectory, lstrlenA(currentDirectory));
        if (length == 0 || installDir[length - 1] != '\\')
            length = AppendBounded(installDir, size, length, "\\", 1);
        AppendBounded(installDir, size, length, typed, typedLength);
    }
}

// The current directory (capacity 128) and its drive letter in upper case,
// 0 when it has none (a network path).
static void TakeCurrentDirectory(char* directory, char& drive)
{
    const DWORD size = sizeof g_state.installDir;
    DWORD length = GetCurrentDirectoryA(size, directory);
    if (length == 0 || length >= size) {
        // Too long to be delivered: keep only its root, so that a plain
        // name still lands on the right drive rather than below a path
        // cut off in the middle of a name.
        char whole[MAX_PATH];
        length = GetCurrentDirectoryA(sizeof whole, whole);
        if (length == 0 || length >= sizeof whole)
            whole[0] = 0;
        int rootLength = (whole[0] != 0 && whole[1] == ':') ? 3 : NetworkRootLength(whole);
        CopyBounded(directory, size, whole, rootLength);
    }
    drive = 0;
    if (directory[0] != 0 && directory[1] == ':') {
        drive = directory[0];
        if (drive >= 'a' && drive <= 'z')
            drive = drive - 'a' + 'A';
    }
}

static void OnInitDirectory(HWND dialog)
{
    CenterOverParent(GetParent(dialog), dialog);
    SetWindowTextA(dialog, g_state.title);
    // The box is read back into a buffer of 260 characters.
    SendDlgItemMessageA(dialog, IDC_DIR_EDIT, EM_LIMITTEXT, MAX_PATH - 1, 0);
    SetDlgItemTextA(dialog, IDC_DIR_PROMPT, g_state.directoryPrompt);

    // The system's program directory, when it names one, wins over the
    // script's default. It is read beside installDir: a failed read may
    // leave anything in the buffer, and the script's default must survive.
    const int size = sizeof g_state.installDir;
    char programFiles[sizeof g_state.installDir];
    if (RegReadValue(HKEY_LOCAL_MACHINE, kCurrentVersionKey, "ProgramFilesDir", programFiles, size) == 0) {
        int length = CopyBounded(g_state.installDir, size, programFiles, lstrlenA(programFiles));
        length = AppendBounded(g_state.installDir, size, length, "\\", 1);
        AppendBounded(g_state.installDir, size, length, g_state.applicationName,
                      lstrlenA(g_state.applicationName));
    }
    SetDlgItemTextA(dialog, IDC_DIR_EDIT, g_state.installDir);

    FormatSizeLine(g_state.ioBuffer);
    SetDlgItemTextA(dialog, IDC_DIR_SIZE, g_state.ioBuffer);
}

// Any part of a kilobyte counts as a whole one; a sum beyond what "%ld" can
// show is shown as the largest it can.
void FormatSizeLine(char* text)
{
    LONGLONG wide = (g_state.totalSize + 1023) / 1024;
    LONG kilobytes = wide > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)wide;
    wsprintfA(text, g_state.sizeFormat, kilobytes);
}

INT_PTR ShowDirectoryDialog(HWND owner)
{
    return DialogBoxParamA(g_state.instance, "Directory", owner, DirectoryDlgProc, 0);
}

INT_PTR CALLBACK DirectoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDirectory(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
        case IDC_DIR_CANCEL:
            EndDialog(dialog, IDC_DIR_CANCEL);
            return TRUE;
        case IDC_DIR_INSTALL: {
            char typed[MAX_PATH];
            char currentDirectory[sizeof g_state.installDir];
            char currentDrive;
            GetDlgItemTextA(dialog, IDC_DIR_EDIT, typed, sizeof typed);
            TakeCurrentDirectory(currentDirectory, currentDrive);
            NormaliseInstallDir(typed, currentDirectory, currentDrive, g_state.installDir);
            EndDialog(dialog, IDC_DIR_INSTALL);
            return TRUE;
        }
        }
        return FALSE;
    }
    return FALSE;
}
