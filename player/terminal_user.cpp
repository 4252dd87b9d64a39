// The terminal user: a person running the Linux build by hand. Boxes and
// dialogs are printed (the transcript lines show caption, text and
// controls) and the answer is read from standard input:
//   box:    "[1] OK  [2] Cancel" - type the number of a button (Enter alone
//           takes the first);
//   dialog: type "ID TEXT" to give edit box ID a new text, "ID" to press
//           button ID, or Enter alone to close the dialog with its close box;
//   when the program waits with nothing open: Enter closes the main window.
// At the end of the input the first button, the close box and the end of the
// program are taken, so a run never hangs.
#include "player_internal.h"
#include "actions.h"
#include "wa_codepage.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

bool ReadLine(char* line, int size)
{
    fflush(stdout);
    if (fgets(line, size, stdin) == NULL) return false;
    line[strcspn(line, "\r\n")] = 0;
    return true;
}

// The edit boxes and buttons a person can use, with their ids.
BOOL PrintControl(HWND window, void*)
{
    WaWindowInfo info;
    if (!WaGetWindowInfo(window, &info) || info.id == -1) return FALSE;
    std::string text = PlayerWindowText(window);
    if (info.kind == WA_WINDOW_EDIT) printf("  edit %d: %s\n", info.id, text.c_str());
    else if (info.kind == WA_WINDOW_BUTTON) printf("  button %d: %s\n", info.id, text.c_str());
    return FALSE;
}

}  // namespace

int TerminalAnswerBox(UINT type)
{
    int ids[3];
    int count = WaBoxButtons(type, ids);
    for (;;) {
        for (int i = 0; i < count; ++i) printf("[%d] %s  ", i + 1, KUtf8Of1252(WaBoxButtonLabel(ids[i])).c_str());
        printf("> ");
        char line[64];
        if (!ReadLine(line, sizeof line) || line[0] == 0) return ids[0];
        int choice = atoi(line);
        if (choice >= 1 && choice <= count) return ids[choice - 1];
    }
}

bool TerminalDialogIdle(HWND dialog)
{
    WaFindWindow(dialog, PrintControl, NULL);
    printf("ID TEXT sets an edit box, ID presses a button, Enter closes > ");
    char line[512];
    if (!ReadLine(line, sizeof line)) {
        // Input is over: close the dialog, and give up if it stays open.
        static HWND closing = NULL;
        if (closing == dialog) return false;
        closing = dialog;
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    if (line[0] == 0) {
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    char* rest = NULL;
    long id = strtol(line, &rest, 10);
    HWND control = GetDlgItem(dialog, (int)id);
    WaWindowInfo info;
    if (!WaGetWindowInfo(control, &info)) {
        printf("no control %ld\n", id);
        return true;
    }
    if (info.kind == WA_WINDOW_EDIT) {
        if (*rest == ' ') ++rest;
        PlayerTypeText(control, rest);
    } else if (info.kind == WA_WINDOW_BUTTON) {
        SendMessageA(control, BM_CLICK, 0, 0);
    }
    return true;
}

bool TerminalTopIdle(HWND main)
{
    if (main == NULL) return false;
    printf("The program waits. Enter closes its window > ");
    char line[64];
    if (!ReadLine(line, sizeof line)) return false;
    PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}
