// The person in front of the screen. With WINAPI_SCENARIO set, a scripted
// user plays the scenario's actions in order; otherwise the terminal user
// asks whoever runs the program. Both leave the same transcript. The
// dialogs are the setup program's: the transcript names them, and the
// Copy dialog's entry line and "Annulla" are where a scenario cancels.
#include "player.h"
#include "player_internal.h"
#include "actions.h"
#include "key_input.h"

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
    TranscriptReopen();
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
    TranscriptWrite(TranscriptAction(g_actions[g_next]));
    ++g_next;
}

const int kEntryLineId = 256;   // the Copy dialog's line naming the entry being copied
const int kCancelId = 261;      // its "Annulla"

bool IsCopyDialog(HWND window)
{
    WaWindowInfo info;
    return WaGetWindowInfo(window, &info) && info.kind == WA_WINDOW_DIALOG &&
           strcasecmp(info.templateName, "Copy") == 0;
}

BOOL IsShownCopyDialog(HWND window, void*)
{
    return IsCopyDialog(window) && IsWindowVisible(window);
}

bool CopyDialogShown()
{
    return WaFindWindow(NULL, IsShownCopyDialog, NULL) != NULL;
}

BOOL IsTopLevel(HWND window, void*)
{
    WaWindowInfo info;
    return WaGetWindowInfo(window, &info) && info.parent == NULL;
}

// The main window: the first top-level window still alive.
HWND MainWindow()
{
    return WaFindWindow(NULL, IsTopLevel, NULL);
}

typedef std::vector<std::pair<int, HWND>> Controls;

// Every control with an id.
BOOL AddControl(HWND window, void* controls)
{
    WaWindowInfo info;
    if (WaGetWindowInfo(window, &info) && info.id != -1)
        ((Controls*)controls)->push_back(std::make_pair(info.id, window));
    return FALSE;
}

// "Directory", "Copy", "Registration" as the transcript names them.
std::string DialogName(HWND dialog)
{
    static const char* kNames[] = {"Directory", "Copy", "Registration"};
    WaWindowInfo info;
    if (!WaGetWindowInfo(dialog, &info)) return std::string();
    for (const char* name : kNames) {
        if (strcasecmp(info.templateName, name) == 0) return name;
    }
    return info.templateName;
}

// A click as the mouse gives it: down and up on the button, through the queue.
void PostClick(HWND button)
{
    PostMessageA(button, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(button, WM_LBUTTONUP, 0, 0);
}

// Keys as the keyboard gives them: into the input queue, for whatever has
// the focus when the program takes them.
void PressKeys(const std::vector<ScenarioKeyStroke>& strokes)
{
    std::vector<INPUT> inputs = KeyInputs(strokes);
    if (!inputs.empty()) SendInput((UINT)inputs.size(), inputs.data(), (int)sizeof(INPUT));
}

void PerformDialogAction(HWND dialog, const ScenarioAction& action)
{
    HWND control = GetDlgItem(dialog, action.id);
    switch (action.kind) {
    case ActionType:
        if (control != NULL) PlayerTypeText(control, action.text);
        break;
    case ActionClear:
        if (control != NULL) PlayerTypeText(control, std::string());
        break;
    case ActionPress:
        if (control != NULL) PostClick(control);
        break;
    case ActionKey:
    case ActionKeys:
        PressKeys(action.strokes);
        break;
    case ActionClick:
    case ActionDrag: {
        // The mouse, through the input queue: down on the one control's
        // middle, up on the other's.
        HWND to = GetDlgItem(dialog, action.to);
        if (control == NULL || to == NULL) break;
        std::vector<INPUT> inputs = MouseInputs(MiddleOf(control), MiddleOf(to));
        SendInput((UINT)inputs.size(), inputs.data(), (int)sizeof(INPUT));
        break;
    }
    default:
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

void MainShown(HWND window)
{
    Start();
    TranscriptWrite(TranscriptMain(PlayerWindowText(window)));
}

void BoxShown(HWND owner, LPCSTR caption, LPCSTR text, UINT type)
{
    Start();
    bool ownerMain = owner != NULL && owner == MainWindow();
    int ids[3];
    int count = WaBoxButtons(type, ids);
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) labels.push_back(WaBoxButtonLabel(ids[i]));
    TranscriptWrite(TranscriptBox(caption, type, labels, ownerMain, CopyDialogShown(), text));
}

int BoxAnswer(HWND owner, LPCSTR caption, LPCSTR text, UINT type)
{
    Start();
    if (!g_scripted) return TerminalAnswerBox(type);
    int ids[3];
    int count = WaBoxButtons(type, ids);
    const ScenarioAction* action = NextAction();
    // Keys are the box's own: it looks at them and asks again.
    if (action != NULL && IsKeyAction(action->kind)) {
        ScenarioAction taken = *action;
        TakeAction();
        PressKeys(taken.strokes);
        return 0;
    }
    if (action != NULL && action->kind == ActionBox) {
        for (int i = 0; i < count; ++i) {
            if (ids[i] == action->id) {
                TakeAction();
                return ids[i];
            }
        }
    }
    TranscriptWrite(TranscriptUnscripted());
    return ids[0];
}

// A modal dialog is on the screen: its line, then its controls with an id
// in ascending order, or for the copy dialog its two bars.
void DialogShown(HWND dialog)
{
    Start();
    WaWindowInfo info;
    if (!WaGetWindowInfo(dialog, &info)) return;
    RECT rect;
    GetWindowRect(dialog, &rect);
    TranscriptWrite(
        TranscriptDialog(DialogName(dialog), PlayerWindowText(dialog), rect.left, rect.top, rect.right, rect.bottom));
    Controls controls;
    WaFindWindow(dialog, AddControl, &controls);
    std::stable_sort(controls.begin(), controls.end(),
                     [](const std::pair<int, HWND>& a, const std::pair<int, HWND>& b) { return a.first < b.first; });
    bool copy = IsCopyDialog(dialog);
    for (auto& control : controls) {
        WaGetWindowInfo(control.second, &info);
        if (!copy) {
            TranscriptWrite(TranscriptControl(control.first, PlayerWindowText(control.second)));
        } else if (info.kind == WA_WINDOW_STATIC && info.clientEdge) {
            // The bars are the bordered statics; their pixels are the client area.
            RECT client;
            GetClientRect(control.second, &client);
            TranscriptWrite(TranscriptBar(control.first, info.clientOrigin.x, info.clientOrigin.y,
                                          info.clientOrigin.x + client.right, info.clientOrigin.y + client.bottom));
        }
    }
}

BOOL DialogIdle(HWND dialog)
{
    Start();
    if (!g_scripted) return TerminalDialogIdle(dialog);
    const ScenarioAction* action = NextAction();
    if (action != NULL && IsDialogAction(action->kind)) {
        ScenarioAction taken = *action;
        TakeAction();
        PerformDialogAction(dialog, taken);
        return TRUE;
    }
    // A dialog that ignores its close box would wait forever.
    int& attempts = g_closeAttempts[(ULONG_PTR)dialog];
    if (attempts >= 2) return FALSE;
    ++attempts;
    TranscriptWrite(TranscriptUnscripted());
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

BOOL ThreadIdle()
{
    Start();
    if (!g_scripted) return TerminalTopIdle(MainWindow());
    const ScenarioAction* action = NextAction();
    HWND main = MainWindow();
    if (action == NULL || action->kind != ActionCloseMain || main == NULL) return FALSE;
    TakeAction();
    PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

// The copy dialog's entry line changed: the moment for cancel-at, key-at
// and close-main-at, whose clicks and keys arrive through the queue like a
// person's.
void TextChanged(HWND control)
{
    Start();
    WaWindowInfo info;
    const ScenarioAction* action = NextAction();
    if (!g_scripted || !WaGetWindowInfo(control, &info) || action == NULL || info.id != kEntryLineId ||
        !IsCopyDialog(info.parent))
        return;
    if (action->kind != ActionCancelAt && action->kind != ActionCloseMainAt && action->kind != ActionKeyAt) return;
    if (PlayerWindowText(control) != action->text) return;
    ScenarioAction taken = *action;
    TakeAction();
    switch (taken.kind) {
    case ActionKeyAt:
        PressKeys(taken.strokes);
        break;
    case ActionCancelAt: {
        HWND button = GetDlgItem(info.parent, kCancelId);
        if (button != NULL) PostClick(button);
        break;
    }
    default:
        if (MainWindow() != NULL) PostMessageA(MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

void Stuck()
{
    Start();
    TranscriptWrite("! stuck");
}

const WaHooks kHooks = {ApplyScenarioFaults, TranscriptEnd, MainShown, BoxShown, BoxAnswer, DialogShown,
                        DialogIdle, ThreadIdle, TextChanged, Stuck};

// Linking the player is what plugs it in.
struct PlugIn {
    PlugIn() { WaSetHooks(&kHooks); }
} g_plugIn;

}  // namespace

// Typing replaces the whole text: select all, then key by key (an empty
// text is one backspace over the selection).
void PlayerTypeText(HWND control, const std::string& text)
{
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageA(control, WM_CHAR, 8, 0);
    for (unsigned char c : text) SendMessageA(control, WM_CHAR, c, 0);
}

std::string PlayerWindowText(HWND window)
{
    char text[4096];
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void PlayerRestart()
{
    g_started = false;
    Start();
}
