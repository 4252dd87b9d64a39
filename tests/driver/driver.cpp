// driver.exe [--timeout SECONDS] [--program PATH | --command LINE] [--also PATH]... SCENARIO TRANSCRIPT
//   starts the program (D:\SETUP.EXE), or the command line (a program that
//   starts the one to watch, such as Wine's list of installed programs),
//   plays the scenario's user and writes the transcript of what the program
//   and the programs it started showed. The programs of --also run beside
//   it, unwatched, and are ended with it.
//   With --pictures, each stage of the demo's run is saved in FOLDER before
//   it is answered (see pictures.cpp).
// driver.exe --strings PATH
//   checks the string table of the program file PATH.
#include "driver.h"
#include "actions.h"
#include "hook_messages.h"
#include <tlhelp32.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <set>

namespace {

const DWORD kPollMs = 5;
const int kIdlePollsBeforeCloseMain = 4;

struct Player {
    std::vector<ScenarioAction> actions;
    size_t next;
    FILE* transcript;
    PROCESS_INFORMATION process;
    HWND mainWindow;
    HWND dialog;       // the modal dialog the script acts in
    HWND box;          // the message box last met
    HWND copyDialog;
    std::set<HWND> reported;
    std::set<HWND> described;  // dialogs whose controls are in the transcript
    int idlePolls;
    int notices;       // heard from the hook in the program
    int inputTaken;    // key and mouse button messages the program took off its queue
    bool hooked;
    bool inputHooked;  // the program tells of the input messages it takes
    // The program and the programs it started, whose windows are watched;
    // handles of the latter, so that the run ends when the last one does.
    std::set<DWORD> family;
    std::vector<HANDLE> children;
};

Player* g_player;  // for the sink window, which hears the hook in the program

void Write(Player& player, const std::string& line)
{
    fputs(line.c_str(), player.transcript);
    fputc('\n', player.transcript);
    fflush(player.transcript);
}

const ScenarioAction* NextAction(Player& player)
{
    return player.next < player.actions.size() ? &player.actions[player.next] : NULL;
}

// Takes the next action: writes its line and moves on.
const ScenarioAction& TakeAction(Player& player)
{
    const ScenarioAction& action = player.actions[player.next++];
    Write(player, TranscriptAction(action));
    return action;
}

// Lets the program handle what was posted to it before looking again.
void Settle(Player& player)
{
    PumpMessages(20);
    for (int i = 0; i < 100; i++) {
        if (WaitForSingleObject(player.process.hProcess, 0) == WAIT_OBJECT_0) return;
        if (WaitForInputIdle(player.process.hProcess, 0) == 0) return;
        PumpMessages(10);
    }
}

// Waits until the program has taken this many more input messages off its
// queue, as far as the hook tells: a program that looks idle may not have
// seen keys or clicks that are still on their way to it.
void WaitForInputTaken(Player& player, int expected)
{
    DWORD start = GetTickCount();
    while (player.inputHooked && player.inputTaken < expected && GetTickCount() - start < 5000) {
        if (WaitForSingleObject(player.process.hProcess, 0) == WAIT_OBJECT_0) break;
        PumpMessages(5);
    }
}

void PressKeysAndWait(Player& player, HWND window, const std::vector<ScenarioKeyStroke>& strokes)
{
    int expected = player.inputTaken + (int) strokes.size();
    PressKeys(window, strokes);
    WaitForInputTaken(player, expected);
}

// The button goes down and up once: two messages.
void PressMouseAndWait(Player& player, HWND down, HWND up)
{
    int expected = player.inputTaken + 2;
    PressMouse(down, up);
    WaitForInputTaken(player, expected);
}

void ReportAndAnswerBox(Player& player, HWND box, bool copyShown)
{
    unsigned style = BoxButtonsStyle(box) | BoxIconStyle(box, player.hooked);
    // The main window by its class: a box shown while it is being created
    // is owned by it before it is ever visible.
    HWND owner = GetWindow(box, GW_OWNER);
    char ownerClass[32] = "";
    if (owner != NULL)
        GetClassNameA(owner, ownerClass, sizeof ownerClass);
    bool ownerMain = owner != NULL && (owner == player.mainWindow || lstrcmpiA(ownerClass, "Install") == 0);
    HWND text = GetDlgItem(box, 0xFFFF);
    Write(player, TranscriptBox(WindowText1252(box), style, BoxLabels(box), ownerMain, copyShown, WindowText1252(text)));

    // An answer whose button the box does not have is not meant for it.
    // Keys are the box's own; if they leave it open, the next ones go to it.
    const ScenarioAction* action = NextAction(player);
    HWND button = action != NULL && action->kind == ActionBox ? GetDlgItem(box, action->id) : NULL;
    player.box = box;
    PictureBeforeAnswer(box, KindBox);
    if (action != NULL && IsKeyAction(action->kind)) {
        PressKeysAndWait(player, box, TakeAction(player).strokes);
    } else if (button != NULL && IsWindowVisible(button)) {
        TakeAction(player);
        ClickButton(button);
    } else {
        Write(player, TranscriptUnscripted());
        ClickButton(GetDlgItem(box, BoxFirstButton(box)));
    }
    Settle(player);
}

void ReportDialog(Player& player, HWND dialog, WindowKind kind)
{
    static const char* const names[] = {"", "", "", "Directory", "Copy", "Registration"};
    RECT rect;
    GetWindowRect(dialog, &rect);
    Write(player, TranscriptDialog(names[kind], WindowText1252(dialog), rect.left, rect.top, rect.right, rect.bottom));
    if (kind == KindCopy) {
        static const int bars[] = {257, 258};
        for (int id : bars) {
            HWND bar = GetDlgItem(dialog, id);
            RECT client = {0, 0, 0, 0};
            GetClientRect(bar, &client);
            MapWindowPoints(bar, NULL, (POINT*) &client, 2);
            Write(player, TranscriptBar(id, client.left, client.top, client.right, client.bottom));
        }
        return;
    }
    for (int id : ControlIds(dialog)) Write(player, TranscriptControl(id, WindowText1252(GetDlgItem(dialog, id))));
}

// A dialog's controls are read once, as it appears: the hook tells of it
// while the program waits, before it takes any key typed ahead.
void DescribeDialog(Player& player, HWND dialog, WindowKind kind)
{
    if (player.described.count(dialog)) return;
    player.described.insert(dialog);
    ReportDialog(player, dialog, kind);
}

void MeetWindow(Player& player, const SeenWindow& seen, bool copyShown)
{
    switch (seen.kind) {
    case KindBox:
        ReportAndAnswerBox(player, seen.window, copyShown);
        break;
    case KindCopy:
        DescribeDialog(player, seen.window, seen.kind);
        player.copyDialog = seen.window;
        break;
    case KindDirectory:
    case KindRegistration: {
        DescribeDialog(player, seen.window, seen.kind);
        PictureBeforeAnswer(seen.window, seen.kind);
        const ScenarioAction* action = NextAction(player);
        if (action != NULL && IsDialogAction(action->kind)) {
            player.dialog = seen.window;
        } else {
            Write(player, TranscriptUnscripted());
            CloseWindowBySystemMenu(seen.window);
            Settle(player);
        }
        break;
    }
    default:
        break;
    }
}

bool CopyEntryShows(Player& player, const std::string& text)
{
    if (player.copyDialog == NULL || !IsWindow(player.copyDialog)) return false;
    return WindowText1252(GetDlgItem(player.copyDialog, 256)) == text;
}

void DoDialogAction(Player& player)
{
    const ScenarioAction& action = TakeAction(player);
    HWND dialog = player.dialog;
    switch (action.kind) {
    case ActionType:
        TypeText(dialog, action.id, action.text);
        break;
    case ActionClear:
        TypeText(dialog, action.id, "");
        break;
    case ActionPress:
        ClickButton(GetDlgItem(dialog, action.id));
        break;
    case ActionKey:
    case ActionKeys:
        PressKeysAndWait(player, dialog, action.strokes);
        break;
    case ActionClick:
    case ActionDrag: {
        HWND down = GetDlgItem(dialog, action.id), up = GetDlgItem(dialog, action.to);
        if (down != NULL && up != NULL) PressMouseAndWait(player, down, up);
        break;
    }
    case ActionClose:
        CloseWindowBySystemMenu(dialog);
        break;
    default:
        break;
    }
    Settle(player);
}

// cancel-at and close-main-at, as soon as the copy dialog's entry line shows
// their text; true when the action was taken.
bool TryCopyAction(Player& player)
{
    const ScenarioAction* action = NextAction(player);
    if (action == NULL ||
        (action->kind != ActionCancelAt && action->kind != ActionCloseMainAt && action->kind != ActionKeyAt))
        return false;
    // Reading the text lets the hook's reports in, and one of them may take
    // this very action meanwhile.
    size_t index = player.next;
    if (!CopyEntryShows(player, action->text) || player.next != index) return false;
    if (action->kind == ActionCloseMainAt && player.mainWindow == NULL) return false;
    TakeAction(player);
    if (action->kind == ActionKeyAt)
        PressKeys(player.copyDialog, action->strokes);
    else if (action->kind == ActionCancelAt)
        ClickButton(GetDlgItem(player.copyDialog, 261));
    else
        CloseWindowBySystemMenu(player.mainWindow);
    return true;
}

// Takes the next action when the thing it acts on is there.
void TryNextAction(Player& player, bool boxOpen, bool modalOpen)
{
    const ScenarioAction* action = NextAction(player);
    if (action == NULL) return;
    if (boxOpen && IsKeyAction(action->kind) && player.box != NULL && IsWindow(player.box)) {
        PressKeysAndWait(player, player.box, TakeAction(player).strokes);
        Settle(player);
        return;
    }
    if (IsDialogAction(action->kind)) {
        if (!boxOpen && player.dialog != NULL && IsWindow(player.dialog) && IsWindowVisible(player.dialog))
            DoDialogAction(player);
        return;
    }
    if (action->kind == ActionCloseMain) {
        // Only once the program has waited for input a while with nothing
        // open in front of the main window.
        bool waiting = player.mainWindow != NULL && IsWindow(player.mainWindow) && !boxOpen && !modalOpen &&
                       WaitForInputIdle(player.process.hProcess, 0) == 0;
        player.idlePolls = waiting ? player.idlePolls + 1 : 0;
        if (player.idlePolls >= kIdlePollsBeforeCloseMain) {
            TakeAction(player);
            CloseWindowBySystemMenu(player.mainWindow);
            Settle(player);
        }
        return;
    }
    if (TryCopyAction(player)) Settle(player);
    // box answers are given when the box is met
}

// Reports a Copy dialog on the screen that was not reported yet.
void MeetCopyDialog(Player& player, HWND window)
{
    if (window == NULL || player.reported.count(window) || !IsWindowVisible(window) ||
        ClassifyWindow(window) != KindCopy)
        return;
    player.reported.insert(window);
    SeenWindow seen = {window, KindCopy};
    MeetWindow(player, seen, false);
}

// What the hook reports happens while the program waits for the answer, so
// a window that lives for a moment is still there to be read.
LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Player* player = g_player;
    if (message >= DRIVER_BOX_ICON && message <= DRIVER_BOX_ICON_LAST && player != NULL &&
        player->family.count((DWORD) lParam)) {
        NoteBoxIcon((HWND) wParam, (message - DRIVER_BOX_ICON) << 4);
        return 0;
    }
    if (message == DRIVER_PERCENT_CHANGED && player != NULL && player->family.count((DWORD) lParam))
        return PictureCopyMoment(GetParent((HWND) wParam)) ? 1 : 0;
    if (message == DRIVER_COPY_PAINTED && player != NULL && player->family.count((DWORD) lParam)) {
        PictureCopy((HWND) wParam);
        return 0;
    }
    if (message == DRIVER_INPUT_TAKEN && player != NULL && player->family.count((DWORD) lParam)) {
        player->inputTaken++;
        return 0;
    }
    if ((message == DRIVER_WINDOW_SHOWN || message == DRIVER_TEXT_CHANGED) && player != NULL &&
        player->family.count((DWORD) lParam)) {
        HWND shown = (HWND) wParam;
        player->notices++;
        if (message == DRIVER_TEXT_CHANGED) {
            // The entry line also tells that the Copy dialog is there, in
            // case the notice of its showing did not come.
            HWND dialog = GetParent(shown);
            if (dialog != player->copyDialog) MeetCopyDialog(*player, dialog);
            if (dialog == player->copyDialog) TryCopyAction(*player);
            return 0;
        }
        WindowKind kind = ClassifyWindow(shown);
        if (kind == KindMain && player->mainWindow == NULL) {
            player->mainWindow = shown;
            Write(*player, TranscriptMain(WindowText1252(shown)));
        } else if (kind == KindDirectory || kind == KindRegistration) {
            // Only described here: acting on it waits until the program goes on.
            DescribeDialog(*player, shown, kind);
        } else {
            MeetCopyDialog(*player, shown);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The hook goes into every program of the desktop; the sink hears it.
HHOOK InstallHook(HHOOK* keyHook)
{
    WNDCLASSA sinkClass = {};
    sinkClass.lpfnWndProc = SinkProc;
    sinkClass.hInstance = GetModuleHandleA(NULL);
    sinkClass.lpszClassName = DRIVER_SINK_CLASS;
    RegisterClassA(&sinkClass);
    HWND sink = CreateWindowExA(0, DRIVER_SINK_CLASS, NULL, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, sinkClass.hInstance,
                                NULL);
    // The program inherits it and its hook calls report there.
    char text[32];
    wsprintfA(text, "%lx", (unsigned long) (ULONG_PTR) sink);
    SetEnvironmentVariableA(DRIVER_SINK_VARIABLE, text);
    if (PicturesTaken()) SetEnvironmentVariableA(DRIVER_PICTURES_VARIABLE, "1");

    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    while (length > 0 && path[length - 1] != '\\') length--;
    lstrcpynA(path + length, DRIVER_HOOK_DLL, MAX_PATH - length);
    HMODULE library = LoadLibraryA(path);
    FARPROC procedure = library != NULL ? GetProcAddress(library, DRIVER_HOOK_PROC) : NULL;
    HHOOK hook = procedure != NULL ? SetWindowsHookExA(WH_CALLWNDPROCRET, (HOOKPROC) procedure, library, 0) : NULL;
    if (hook == NULL) fprintf(stderr, "driver: no hook (%s), short-lived windows may be missed\n", path);
    FARPROC keyProcedure = library != NULL ? GetProcAddress(library, DRIVER_KEY_HOOK_PROC) : NULL;
    *keyHook = keyProcedure != NULL ? SetWindowsHookExA(WH_GETMESSAGE, (HOOKPROC) keyProcedure, library, 0) : NULL;
    return hook;
}

// Adds the processes that a member of the family started.
void FindChildren(Player& player)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (player.family.count(entry.th32ProcessID) || !player.family.count(entry.th32ParentProcessID)) continue;
        HANDLE child = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (child == NULL) continue;
        player.family.insert(entry.th32ProcessID);
        player.children.push_back(child);
    }
    CloseHandle(snapshot);
}

bool ChildrenRunning(Player& player)
{
    for (HANDLE child : player.children)
        if (WaitForSingleObject(child, 0) != WAIT_OBJECT_0) return true;
    return false;
}

std::vector<SeenWindow> VisibleWindowsOfFamily(Player& player)
{
    std::vector<SeenWindow> windows;
    for (DWORD id : player.family) {
        std::vector<SeenWindow> more = VisibleWindowsOf(id);
        windows.insert(windows.end(), more.begin(), more.end());
    }
    return windows;
}

void Poll(Player& player)
{
    std::vector<SeenWindow> windows = VisibleWindowsOfFamily(player);
    bool copyShown = false;
    for (const SeenWindow& seen : windows) {
        if (seen.kind == KindMain && player.mainWindow == NULL) {
            player.mainWindow = seen.window;
            Write(player, TranscriptMain(WindowText1252(seen.window)));
        }
        if (seen.kind == KindCopy) copyShown = true;
    }
    // What appeared first is reported first: the Copy dialog, then a modal
    // dialog, then a box in front of them.
    static const WindowKind order[] = {KindCopy, KindDirectory, KindRegistration, KindBox};
    bool met = false;
    for (WindowKind kind : order) {
        for (const SeenWindow& seen : windows) {
            if (seen.kind != kind || player.reported.count(seen.window)) continue;
            player.reported.insert(seen.window);
            MeetWindow(player, seen, copyShown);
            met = true;
        }
    }
    // Only what was met can have changed the windows since they were listed.
    if (met) windows = VisibleWindowsOfFamily(player);
    bool boxOpen = false, modalOpen = false;
    for (const SeenWindow& seen : windows) {
        if (seen.kind == KindBox) boxOpen = true;
        if (seen.kind == KindDirectory || seen.kind == KindRegistration) modalOpen = true;
    }
    TryNextAction(player, boxOpen, modalOpen);
}

std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Starts a program that runs beside the one under test, in C:\ as the
// command is; NULL when it cannot.
HANDLE StartBeside(const char* path)
{
    std::string commandLine = std::string("\"") + path + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(path, &commandLine[0], NULL, NULL, FALSE, 0, NULL, "C:\\", &startup, &process)) {
        fprintf(stderr, "driver: cannot start %s (error %lu)\n", path, GetLastError());
        return NULL;
    }
    WaitForInputIdle(process.hProcess, 5000);
    CloseHandle(process.hThread);
    return process.hProcess;
}

int Play(const char* program, const char* command, const std::vector<const char*>& also, const char* scenarioPath,
         const char* transcriptPath, DWORD timeoutMs, bool hooked)
{
    Player player = {};
    std::string error;
    if (!LoadScenarioActions(scenarioPath, player.actions, error)) {
        fprintf(stderr, "driver: %s\n", error.c_str());
        return 2;
    }
    player.transcript = fopen(transcriptPath, "wb");
    if (player.transcript == NULL) {
        fprintf(stderr, "driver: cannot write %s\n", transcriptPath);
        return 2;
    }
    g_player = &player;
    HHOOK keyHook = NULL;
    HHOOK hook = hooked ? InstallHook(&keyHook) : NULL;
    player.hooked = hook != NULL;
    player.inputHooked = keyHook != NULL;
    std::vector<HANDLE> beside;
    for (const char* path : also) {
        HANDLE other = StartBeside(path);
        if (other != NULL) beside.push_back(other);
    }
    std::string commandLine = command != NULL ? command : std::string("\"") + program + "\"";
    std::string directory = command != NULL ? std::string("C:\\") : DirectoryOf(program);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(command != NULL ? NULL : program, &commandLine[0], NULL, NULL, FALSE, 0, NULL,
                        directory.c_str(), &startup, &player.process)) {
        fprintf(stderr, "driver: cannot start %s (error %lu)\n", command != NULL ? command : program, GetLastError());
        for (HANDLE other : beside) TerminateProcess(other, 0);
        fclose(player.transcript);
        return 2;
    }

    player.family.insert(player.process.dwProcessId);

    DWORD start = GetTickCount();
    int result = 0;
    for (int polls = 0;; polls++) {
        if (command != NULL && polls % 10 == 0) FindChildren(player);
        if (WaitForSingleObject(player.process.hProcess, 0) == WAIT_OBJECT_0 && !ChildrenRunning(player)) {
            // A command that starts the program (Wine's list of installed
            // programs) ends with the program's code.
            DWORD code = 0;
            GetExitCodeProcess(player.children.empty() ? player.process.hProcess : player.children.front(), &code);
            Write(player, TranscriptExit((int) code));
            break;
        }
        if (GetTickCount() - start > timeoutMs) {
            for (HANDLE child : player.children) TerminateProcess(child, 1);
            TerminateProcess(player.process.hProcess, 1);
            WaitForSingleObject(player.process.hProcess, 5000);
            Write(player, "! timeout");
            result = 1;
            break;
        }
        Poll(player);
        PumpMessages(kPollMs);
    }
    if (keyHook != NULL) UnhookWindowsHookEx(keyHook);
    if (hook != NULL) {
        UnhookWindowsHookEx(hook);
        // Read when a transcript misses a short-lived window.
        fprintf(stderr, "driver: %d notices from the hook in the program\n", player.notices);
    }
    g_player = NULL;
    PicturesMissing();
    for (HANDLE child : player.children) CloseHandle(child);
    for (HANDLE other : beside) {
        TerminateProcess(other, 0);
        WaitForSingleObject(other, 5000);
        CloseHandle(other);
    }
    CloseHandle(player.process.hThread);
    CloseHandle(player.process.hProcess);
    fclose(player.transcript);
    return result;
}

}  // namespace

void PumpMessages(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        MsgWaitForMultipleObjects(0, NULL, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

namespace {

int Usage()
{
    fprintf(stderr,
            "usage: driver.exe [--timeout SECONDS] [--program PATH | --command LINE] [--also PATH]... [--no-hook]\n"
            "                  [--pictures FOLDER] SCENARIO TRANSCRIPT\n"
            "       driver.exe --strings PATH\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--strings") == 0) return CheckStringTable(argv[2]);

    const char* program = "D:\\SETUP.EXE";
    const char* command = NULL;
    std::vector<const char*> also;
    DWORD timeoutMs = 60000;
    // Without the hook the program runs untouched (the benchmark), but a
    // window that lives only milliseconds may be missed.
    bool hooked = true;
    int i = 1;
    for (; i + 1 < argc && strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (strcmp(argv[i], "--no-hook") == 0) {
            hooked = false;
            i--;
        } else if (strcmp(argv[i], "--timeout") == 0)
            timeoutMs = (DWORD) atoi(argv[i + 1]) * 1000;
        else if (strcmp(argv[i], "--program") == 0)
            program = argv[i + 1];
        else if (strcmp(argv[i], "--command") == 0)
            command = argv[i + 1];
        else if (strcmp(argv[i], "--also") == 0)
            also.push_back(argv[i + 1]);
        else if (strcmp(argv[i], "--pictures") == 0)
            PicturesStart(argv[i + 1]);
        else
            return Usage();
    }
    if (argc - i != 2) return Usage();
    return Play(program, command, also, argv[i], argv[i + 1], timeoutMs, hooked);
}
