// The dialog that lets the user edit the extensions to associate.
#include "installer/state.h"
#include "ui/dialogs.h"
#include "resource.h"

INT_PTR CALLBACK RegistrationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterOverParent(GetParent(dialog), dialog);
        SetWindowTextA(dialog, g_state.title);
        // Whatever the box accepts must fit in suffixes with its terminator.
        SendDlgItemMessageA(dialog, IDC_REG_TYPES, EM_LIMITTEXT, sizeof g_state.suffixes - 1, 0);
        SetDlgItemTextA(dialog, IDC_REG_TYPES, g_state.suffixes);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
        case IDNO:
            EndDialog(dialog, IDNO);
            return TRUE;
        case IDYES:
            GetDlgItemTextA(dialog, IDC_REG_TYPES, g_state.suffixes, sizeof g_state.suffixes);
            EndDialog(dialog, IDYES);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
