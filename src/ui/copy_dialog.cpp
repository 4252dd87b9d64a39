// The modeless dialog that shows the copy's progress and offers "Annulla".
#include "installer/state.h"
#include "ui/dialogs.h"
#include "ui/progress_bar.h"
#include "resource.h"

// The controls a progress command changes, found once per dialog: looking
// a control up asks the window manager each time, and that is a good part
// of the cost of a chunk under some systems.
static HWND s_fileBar;
static HWND s_totalBar;
static HWND s_filePct;
static HWND s_totalPct;
static HWND s_entryLine;

// Percentage last shown in each percentage text, -1 while it shows none.
// A progress command comes after every chunk and setting a static's text
// is slow, so an unchanged percentage is not set again.
static LONG s_shownFilePercent = -1;
static LONG s_shownTotalPercent = -1;

// Percentage each bar was last drawn at, -1 when its pixels cannot be
// trusted. The bars are sized by the template, so the same percentage
// gives the same pixels: drawing it again changes nothing on screen but
// costs a flush to the display per chunk under some systems; and a bar
// that grows from what it shows needs only its changed columns painted.
static LONG s_drawnFilePercent = -1;
static LONG s_drawnTotalPercent = -1;

// done * 100 / size without overflow, 0 for an empty size. Kept within
// 0 to 100: a source that grows while it is copied, or a size that could
// not be measured, must not draw past the bar or outgrow the text.
static LONG PercentOf(LONGLONG done, LONGLONG size)
{
    if (size == 0)
        return 0;
    LONGLONG percent = done * 100 / size;
    if (percent < 0)
        return 0;
    if (percent > 100)
        return 100;
    return (LONG)percent;
}

static void ShowPercent(HWND control, LONG percent, LONG& shown)
{
    if (percent == shown)
        return;
    char text[8];
    wsprintfA(text, "%ld %%", percent);
    SetWindowTextA(control, text);
    shown = percent;
}

static void DrawBar(HWND control, LONG percent, LONG& drawn)
{
    if (percent == drawn)
        return;
    DrawBarGrowth(control, drawn, (WORD)percent);
    drawn = percent;
}

static void OnProgress()
{
    LONG filePercent = PercentOf(g_state.fileDone, g_state.fileSize);
    DrawBar(s_fileBar, filePercent, s_drawnFilePercent);
    ShowPercent(s_filePct, filePercent, s_shownFilePercent);
    // The overall bar moves once per file, at the chunk that completes it.
    if (filePercent == 100) {
        LONG totalPercent = PercentOf(g_state.totalDone, g_state.totalSize);
        DrawBar(s_totalBar, totalPercent, s_drawnTotalPercent);
        ShowPercent(s_totalPct, totalPercent, s_shownTotalPercent);
    }
}

INT_PTR CALLBACK CopyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterOverParent(GetParent(dialog), dialog);
        SetWindowTextA(dialog, g_state.title);
        s_fileBar = GetDlgItem(dialog, IDC_COPY_FILE_BAR);
        s_totalBar = GetDlgItem(dialog, IDC_COPY_TOTAL_BAR);
        s_filePct = GetDlgItem(dialog, IDC_COPY_FILE_PCT);
        s_totalPct = GetDlgItem(dialog, IDC_COPY_TOTAL_PCT);
        s_entryLine = GetDlgItem(dialog, IDC_COPY_FILE);
        s_shownFilePercent = -1;
        s_shownTotalPercent = -1;
        s_drawnFilePercent = -1;
        s_drawnTotalPercent = -1;
        ShowPercent(s_totalPct, 0, s_shownTotalPercent);
        return TRUE;
    case WM_PAINT:
        // Whatever uncovered the dialog also repaints the bar controls in
        // it, which wipes the bars: the next progress draws them again.
        s_drawnFilePercent = -1;
        s_drawnTotalPercent = -1;
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_COPY_FILE:
            wsprintfA(g_state.ioBuffer, "%s : %s", g_state.entryValue, g_state.entryKey);
            SetWindowTextA(s_entryLine, g_state.ioBuffer);
            ShowPercent(s_filePct, 0, s_shownFilePercent);
            return TRUE;
        case IDC_COPY_FILE_PCT:
            OnProgress();
            return TRUE;
        case IDC_COPY_CANCEL:
            // The copy engine looks at the flag before its next chunk.
            g_state.cancelRequested = 1;
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
