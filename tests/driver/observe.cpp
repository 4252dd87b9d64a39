// Finds the program's windows and reads what they show.
#include "driver.h"
#include <algorithm>
#include <map>

namespace {

const int kTextControl = 0xFFFF;  // the text of a message box, and every unnamed control
const DWORD kTextWaitMs = 20000;  // for an edit control of a program that is held

struct EnumContext {
    DWORD processId;
    std::vector<SeenWindow>* found;
};

// What a visible window of the program is does not change while it lives,
// and every question about another process's window is a trip to the
// window server that the program waits behind: each one is classified
// once. A window not recognised yet is asked again, it may be half built.
std::map<HWND, WindowKind> g_kinds;

WindowKind KnownKind(HWND window)
{
    std::map<HWND, WindowKind>::iterator known = g_kinds.find(window);
    if (known != g_kinds.end()) return known->second;
    WindowKind kind = ClassifyWindow(window);
    if (kind != KindOther) g_kinds[window] = kind;
    return kind;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    EnumContext* context = (EnumContext*) param;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == context->processId && IsWindowVisible(window)) {
        SeenWindow seen = {window, KnownKind(window)};
        context->found->push_back(seen);
    }
    return TRUE;
}

BOOL CALLBACK CollectId(HWND child, LPARAM param)
{
    std::vector<int>* ids = (std::vector<int>*) param;
    ids->push_back(GetDlgCtrlID(child) & 0xFFFF);
    return TRUE;
}

bool HasControl(HWND dialog, int id)
{
    return GetDlgItem(dialog, id) != NULL;
}

bool IsVisibleButton(HWND box, int id)
{
    HWND button = GetDlgItem(box, id);
    return button != NULL && IsWindowVisible(button);
}

}  // namespace

std::vector<SeenWindow> VisibleWindowsOf(DWORD processId)
{
    std::vector<SeenWindow> found;
    EnumContext context = {processId, &found};
    EnumWindows(CollectWindow, (LPARAM) &context);
    // Windows that are gone are forgotten, so that a handle used again
    // is classified anew.
    for (std::map<HWND, WindowKind>::iterator it = g_kinds.begin(); it != g_kinds.end();) {
        bool seen = false;
        for (const SeenWindow& w : found) seen = seen || w.window == it->first;
        if (seen)
            ++it;
        else
            g_kinds.erase(it++);
    }
    return found;
}

WindowKind ClassifyWindow(HWND window)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "Install") == 0) return KindMain;
    if (lstrcmpA(className, "#32770") != 0) return KindOther;
    // The Copy dialog also has a control 259, and a Yes/No box has 6 and 7.
    if (HasControl(window, 261)) return KindCopy;
    if (HasControl(window, 259)) return KindDirectory;
    if (HasControl(window, IDYES) && HasControl(window, IDNO) && HasControl(window, 257)) return KindRegistration;
    if (HasControl(window, kTextControl)) return KindBox;
    return KindOther;
}

std::string WindowText1252(HWND window)
{
    // A window's own text is read without a message (the program may be
    // held by shots.exe); only an edit control of the other process must be
    // asked with WM_GETTEXT for its content, again until it answers. The
    // wide forms keep the reading independent of the code page Wine runs with.
    WCHAR wide[4096];
    wide[0] = 0;
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpiA(className, "Edit") != 0) {
        GetWindowTextW(window, wide, 4096);
    } else {
        DWORD_PTR length = 0;
        DWORD start = GetTickCount();
        while (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, (LPARAM) wide, SMTO_ABORTIFHUNG, 2000, &length)) {
            if (!IsWindow(window) || GetTickCount() - start > kTextWaitMs) return "";
            Sleep(50);
        }
    }
    wide[4095] = 0;
    char narrow[8192];
    int n = WideCharToMultiByte(1252, 0, wide, -1, narrow, sizeof narrow, NULL, NULL);
    if (n <= 0) return "";
    return std::string(narrow);
}

std::vector<int> ControlIds(HWND dialog)
{
    std::vector<int> ids;
    EnumChildWindows(dialog, CollectId, (LPARAM) &ids);
    ids.erase(std::remove(ids.begin(), ids.end(), kTextControl), ids.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

unsigned BoxButtonsStyle(HWND box)
{
    bool ok = IsVisibleButton(box, IDOK), cancel = IsVisibleButton(box, IDCANCEL);
    bool yes = IsVisibleButton(box, IDYES), no = IsVisibleButton(box, IDNO);
    bool abort = IsVisibleButton(box, IDABORT), retry = IsVisibleButton(box, IDRETRY);
    if (yes && no) return cancel ? MB_YESNOCANCEL : MB_YESNO;
    if (abort) return MB_ABORTRETRYIGNORE;
    if (retry) return MB_RETRYCANCEL;
    if (ok && cancel) return MB_OKCANCEL;
    return MB_OK;
}

// The buttons shown, from left to right.
static std::vector<int> BoxButtonsShown(HWND box)
{
    static const int ids[] = {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO};
    std::vector<std::pair<LONG, int>> shown;
    for (int id : ids) {
        if (!IsVisibleButton(box, id)) continue;
        RECT rect;
        GetWindowRect(GetDlgItem(box, id), &rect);
        shown.push_back(std::make_pair(rect.left, id));
    }
    std::sort(shown.begin(), shown.end());
    std::vector<int> order;
    for (const std::pair<LONG, int>& button : shown) order.push_back(button.second);
    return order;
}

std::vector<std::string> BoxLabels(HWND box)
{
    std::vector<std::string> labels;
    for (int id : BoxButtonsShown(box)) labels.push_back(WindowText1252(GetDlgItem(box, id)));
    return labels;
}

int BoxFirstButton(HWND box)
{
    std::vector<int> order = BoxButtonsShown(box);
    return order.empty() ? IDOK : order[0];
}
