// The person in front of the screen. With WINAPI_SCENARIO set, a scripted
// user plays the scenario's actions in order; otherwise the terminal user
// asks whoever runs the program. Both leave the same transcript.
#include "user32/user_internal.h"
#include "actions.h"

#include <algorithm>
#include <map>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <vector>

namespace {

bool g_started = false;
bool g_scripted = false;
std::vector<ScenarioAction> g_actions;
size_t g_next = 0;
std::map<ULONG_PTR, int> g_closeAttempts;  // unscripted closes per dialog

void Start()
{
    if (g_started) return;
    g_started = true;
    WaTranscriptReopen();
    g_actions.clear();
    g_next = 0;
    g_closeAttempts.clear();
    const char* scenario = getenv("WINAPI_SCENARIO");
    g_scripted = scenario != NULL && scenario[0] != 0;
    if (g_scripted) {
        std::string error;
        if (!LoadScenarioActions(scenario, g_actions, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            exit(2);
        }
    }
}

const ScenarioAction* NextAction()
{
    return g_next < g_actions.size() ? &g_actions[g_next] : NULL;
}

void TakeAction()
{
    WaTranscriptLine(TranscriptAction(g_actions[g_next]));
    ++g_next;
}

bool IsCopyDialog(HWND window)
{
    WaWindow* w = WaWindowFrom(window);
    return w != NULL && w->kind == WaKindDialog && strcasecmp(w->templateName.c_str(), "Copy") == 0;
}

bool CopyDialogShown()
{
    HWND windows[512];
    int count = WaWindowList(windows, 512);
    for (int i = 0; i < count && i < 512; ++i) {
        if (IsCopyDialog(windows[i]) && IsWindowVisible(windows[i])) return true;
    }
    return false;
}

// A click as the mouse gives it: down and up on the button, through the queue.
void PostClick(HWND button)
{
    PostMessageA(button, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(button, WM_LBUTTONUP, 0, 0);
}

void PostKey(HWND dialog, WPARAM key)
{
    HWND target = GetFocus();
    if (target == NULL || !WaIsSameOrDescendant(target, dialog)) target = dialog;
    PostMessageA(target, WM_KEYDOWN, key, 0);
}

bool IsDialogAction(ScenarioActionKind kind)
{
    return kind == ActionType || kind == ActionClear || kind == ActionPress || kind == ActionKeyEnter ||
           kind == ActionKeyEsc || kind == ActionClose;
}

void PerformDialogAction(HWND dialog, const ScenarioAction& action)
{
    HWND control = GetDlgItem(dialog, action.id);
    switch (action.kind) {
    case ActionType:
        if (control != NULL) WaUserTypeText(control, action.text);
        break;
    case ActionClear:
        if (control != NULL) WaUserTypeText(control, std::string());
        break;
    case ActionPress:
        if (control != NULL) PostClick(control);
        break;
    case ActionKeyEnter:
        PostKey(dialog, VK_RETURN);
        break;
    case ActionKeyEsc:
        PostKey(dialog, VK_ESCAPE);
        break;
    default:
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

}  // namespace

// Typing replaces the whole text: select all, then key by key (an empty
// text is one backspace over the selection).
void WaUserTypeText(HWND control, const std::string& text)
{
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageA(control, WM_CHAR, 8, 0);
    for (unsigned char c : text) SendMessageA(control, WM_CHAR, c, 0);
}

int WaBoxButtons(UINT type, int* ids)
{
    static const int kButtons[6][3] = {{IDOK},         {IDOK, IDCANCEL},       {IDABORT, IDRETRY, IDIGNORE},
                                       {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
    static const int kCounts[6] = {1, 2, 3, 3, 2, 2};
    UINT kind = type & MB_TYPEMASK;
    if (kind > 5) kind = 0;
    for (int i = 0; i < kCounts[kind]; ++i) ids[i] = kButtons[kind][i];
    return kCounts[kind];
}

const char* WaButtonName(int id)
{
    static const char* kNames[] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return id >= 1 && id <= 7 ? kNames[id] : "";
}

std::string WaDialogName(HWND dialog)
{
    static const char* kNames[] = {"Directory", "Copy", "Registration"};
    WaWindow* w = WaWindowFrom(dialog);
    if (w == NULL) return std::string();
    for (const char* name : kNames) {
        if (strcasecmp(w->templateName.c_str(), name) == 0) return name;
    }
    return w->templateName;
}

extern "C" void WaUserRestart(void)
{
    g_started = false;
    Start();
}

void WaUserMainShown(HWND window)
{
    Start();
    WaWindow* w = WaWindowFrom(window);
    if (w != NULL) WaTranscriptLine(TranscriptMain(w->text));
}

void WaUserBoxShown(const WaBoxInfo& box)
{
    Start();
    bool ownerMain = box.owner != NULL && box.owner == WaFirstTopLevel();
    WaTranscriptLine(TranscriptBox(box.caption, box.type, ownerMain, CopyDialogShown(), box.text));
}

int WaUserAnswerBox(const WaBoxInfo& box)
{
    Start();
    if (!g_scripted) return WaTerminalAnswerBox(box);
    int ids[3];
    int count = WaBoxButtons(box.type, ids);
    const ScenarioAction* action = NextAction();
    if (action != NULL && action->kind == ActionBox) {
        for (int i = 0; i < count; ++i) {
            if (ids[i] == action->id) {
                TakeAction();
                return ids[i];
            }
        }
    }
    WaTranscriptLine(TranscriptUnscripted());
    return ids[0];
}

// A modal dialog is on the screen: its line, then its controls with an id
// in ascending order, or for the copy dialog its two bars.
void WaUserDialogShown(HWND dialog)
{
    Start();
    WaWindow* d = WaWindowFrom(dialog);
    if (d == NULL) return;
    RECT rect;
    GetWindowRect(dialog, &rect);
    WaTranscriptLine(TranscriptDialog(WaDialogName(dialog), d->text, rect.left, rect.top, rect.right, rect.bottom));
    std::vector<std::pair<int, HWND>> controls;
    HWND windows[512];
    int count = WaWindowList(windows, 512);
    for (int i = 0; i < count && i < 512; ++i) {
        WaWindow* w = WaWindowFrom(windows[i]);
        if (w != NULL && w->parent == dialog && w->id != -1) controls.push_back(std::make_pair(w->id, w->handle));
    }
    std::stable_sort(controls.begin(), controls.end(),
                     [](const std::pair<int, HWND>& a, const std::pair<int, HWND>& b) { return a.first < b.first; });
    bool copy = IsCopyDialog(dialog);
    for (auto& control : controls) {
        WaWindow* w = WaWindowFrom(control.second);
        if (!copy) {
            WaTranscriptLine(TranscriptControl(control.first, w->text));
        } else if (w->kind == WaKindStatic && (w->exStyle & WA_EX_CLIENTEDGE)) {
            // The bars are the bordered statics; their pixels are the client area.
            POINT origin;
            WaClientScreenOrigin(w, &origin);
            RECT client;
            GetClientRect(control.second, &client);
            WaTranscriptLine(TranscriptBar(control.first, origin.x, origin.y, origin.x + client.right,
                                           origin.y + client.bottom));
        }
    }
}

bool WaUserDialogIdle(HWND dialog)
{
    Start();
    if (!g_scripted) return WaTerminalDialogIdle(dialog);
    const ScenarioAction* action = NextAction();
    if (action != NULL && IsDialogAction(action->kind)) {
        ScenarioAction taken = *action;
        TakeAction();
        PerformDialogAction(dialog, taken);
        return true;
    }
    // A dialog that ignores its close box would wait forever.
    int& attempts = g_closeAttempts[(ULONG_PTR)dialog];
    if (attempts >= 2) return false;
    ++attempts;
    WaTranscriptLine(TranscriptUnscripted());
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

bool WaUserTopIdle()
{
    Start();
    if (!g_scripted) return WaTerminalTopIdle();
    const ScenarioAction* action = NextAction();
    HWND main = WaFirstTopLevel();
    if (action == NULL || action->kind != ActionCloseMain || main == NULL) return false;
    TakeAction();
    PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

// The copy dialog's entry line changed: the moment for cancel-at and
// close-main-at, whose clicks arrive through the queue like a person's.
void WaUserTextChanged(HWND control)
{
    Start();
    WaWindow* w = WaWindowFrom(control);
    const ScenarioAction* action = NextAction();
    if (!g_scripted || w == NULL || action == NULL || w->id != 256 || !IsCopyDialog(w->parent)) return;
    if (action->kind != ActionCancelAt && action->kind != ActionCloseMainAt) return;
    if (w->text != action->text) return;
    bool cancel = action->kind == ActionCancelAt;
    TakeAction();
    if (cancel) {
        HWND button = GetDlgItem(w->parent, 261);
        if (button != NULL) PostClick(button);
    } else if (WaFirstTopLevel() != NULL) {
        PostMessageA(WaFirstTopLevel(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void WaUserStuck()
{
    Start();
    WaTranscriptLine("! stuck");
    WaEndProcess(3);
}
