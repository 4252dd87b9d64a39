// Loaded into every program of the Wine desktop by the driver's hook: tells
// the driver, while the program waits, that a top-level window was shown or
// that a control 256 got a new text. The Copy dialog lives for milliseconds
// when the files are small, too short for looking from outside. Only the
// program the driver started has the sink's handle in its environment; the
// other programs of the desktop stay quiet. For a dialog window (a message
// box among them) it also tells which standard icon it holds, as the style
// the box was made with asked for: the pixels on the screen cannot say when
// the box is wider than the screen or another window covers its icon.
// It also tells of every key and mouse button message the program takes
// off its queue, so that the driver knows when the keys it pressed and the
// clicks it made have been handled.
#include <windows.h>
#include <stdlib.h>
#include "../hook_messages.h"

// Kept loaded once a hook call has brought it into the program, so that no
// later call depends on loading it again.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    HMODULE self;
    if (reason == DLL_PROCESS_ATTACH)
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, (LPCSTR) instance,
                           &self);
    return TRUE;
}

namespace {

BOOL CALLBACK FindIconControl(HWND child, LPARAM param)
{
    char className[32] = "";
    GetClassNameA(child, className, sizeof className);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON && (style & WS_VISIBLE) != 0) {
        *(HWND*) param = child;
        return FALSE;
    }
    return TRUE;
}

// The MB_ICON* bits of the icon the window's icon control holds: a box takes
// the shared system icon its style names, the same handle LoadIcon gives
// here, inside the program.
unsigned IconStyleOf(HWND window)
{
    static const struct {
        LPCSTR name;
        unsigned style;
    } icons[] = {
        {IDI_HAND, MB_ICONHAND},
        {IDI_QUESTION, MB_ICONQUESTION},
        {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
        {IDI_ASTERISK, MB_ICONASTERISK},
    };
    HWND control = NULL;
    EnumChildWindows(window, FindIconControl, (LPARAM) &control);
    HICON shown = control != NULL ? (HICON) SendMessageA(control, STM_GETICON, 0, 0) : NULL;
    for (const auto& icon : icons)
        if (shown != NULL && shown == LoadIconA(NULL, icon.name)) return icon.style;
    return 0;
}

// The driver's sink, when this is the program the driver started.
HWND Sink()
{
    char text[32];
    DWORD length = GetEnvironmentVariableA(DRIVER_SINK_VARIABLE, text, sizeof text);
    HWND sink = length > 0 && length < sizeof text ? (HWND) (ULONG_PTR) strtoul(text, NULL, 16) : NULL;
    DWORD sinkProcess = 0;
    if (sink != NULL) GetWindowThreadProcessId(sink, &sinkProcess);
    return sinkProcess != 0 && sinkProcess != GetCurrentProcessId() ? sink : NULL;
}

bool PicturesTaken()
{
    static int taken = -1;
    char text[8];
    if (taken < 0) taken = GetEnvironmentVariableA(DRIVER_PICTURES_VARIABLE, text, sizeof text) > 0;
    return taken != 0;
}

bool IsCopyPercent(HWND control)
{
    HWND dialog = GetParent(control);
    return (GetWindowLongA(control, GWL_STYLE) & WS_CHILD) != 0 && GetDlgCtrlID(control) == 260 && dialog != NULL &&
           GetDlgItem(dialog, 261) != NULL;
}

// A caret blinks by the clock, so a picture would catch it shown or not by
// chance: in a program that is pictured it stays as it first shows for a
// minute, the longest Wine lets a caret wait.
const UINT kSteadyCaretMs = 60000;

// Once per program: every one with shots.exe's hook, only the driven one
// with the driver's.
void SteadyCaret(bool onlyDriven)
{
    static bool done = false;
    if (done) return;
    done = true;
    if (!onlyDriven || Sink() != NULL) SetCaretBlinkTime(kSteadyCaretMs);
}

// At the driver's moment for the copy's picture: everything waiting to be
// painted in the dialog is painted and sent to the screen, and the program
// waits while the driver takes the picture.
void OfferCopyPicture(HWND sink, HWND control)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(sink, DRIVER_PERCENT_CHANGED, (WPARAM) control, (LPARAM) GetCurrentProcessId(),
                             SMTO_NORMAL, 10000, &answer) ||
        answer != 1)
        return;
    HWND dialog = GetParent(control);
    RedrawWindow(dialog, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    // What was painted reaches the screen when the thread waits; a wait
    // that takes nothing off the queue sends it there.
    MsgWaitForMultipleObjects(0, NULL, FALSE, 0, QS_ALLINPUT);
    DWORD_PTR ignored;
    SendMessageTimeoutA(sink, DRIVER_COPY_PAINTED, (WPARAM) dialog, (LPARAM) GetCurrentProcessId(), SMTO_NORMAL,
                        60000, &ignored);
}

bool IsDialogWindow(HWND window)
{
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    return lstrcmpA(className, "#32770") == 0;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DriverCallWndRetProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const CWPRETSTRUCT* message = (const CWPRETSTRUCT*) lParam;
        UINT notice = 0;
        bool pictures = PicturesTaken();
        if (pictures) SteadyCaret(true);
        if (message->message == WM_SETTEXT && pictures && IsCopyPercent(message->hwnd)) {
            HWND sink = Sink();
            if (sink != NULL) OfferCopyPicture(sink, message->hwnd);
        } else if (message->message == WM_WINDOWPOSCHANGED &&
                   (((const WINDOWPOS*) message->lParam)->flags & SWP_SHOWWINDOW) &&
                   (GetWindowLongA(message->hwnd, GWL_STYLE) & WS_CHILD) == 0)
            notice = DRIVER_WINDOW_SHOWN;
        else if (message->message == WM_SETTEXT && GetDlgCtrlID(message->hwnd) == 256 &&
                 (GetWindowLongA(message->hwnd, GWL_STYLE) & WS_CHILD) != 0)
            notice = DRIVER_TEXT_CHANGED;
        HWND sink = notice != 0 ? Sink() : NULL;
        if (sink != NULL) {
            DWORD_PTR ignored;
            // The icon first: the driver answers a box as soon as it hears of it.
            if (notice == DRIVER_WINDOW_SHOWN && IsDialogWindow(message->hwnd))
                SendMessageTimeoutA(sink, DRIVER_BOX_ICON + (IconStyleOf(message->hwnd) >> 4), (WPARAM) message->hwnd,
                                    (LPARAM) GetCurrentProcessId(), SMTO_NORMAL, 10000, &ignored);
            SendMessageTimeoutA(sink, notice, (WPARAM) message->hwnd, (LPARAM) GetCurrentProcessId(), SMTO_NORMAL,
                                10000, &ignored);
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK DriverGetMessageProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Below HC_ACTION the message is not this hook's to look at.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = (const MSG*) lParam;
        UINT kind = message->message;
        bool input = kind == WM_KEYDOWN || kind == WM_KEYUP || kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP ||
                     kind == WM_LBUTTONDOWN || kind == WM_LBUTTONUP;
        HWND sink = input ? Sink() : NULL;
        // Posted: the program goes on at once.
        if (sink != NULL) PostMessageA(sink, DRIVER_INPUT_TAKEN, kind, (LPARAM) GetCurrentProcessId());
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// Hooked by shots.exe into the programs it pictures.
extern "C" __declspec(dllexport) LRESULT CALLBACK DriverSteadyCaretProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) SteadyCaret(false);
    return CallNextHookEx(NULL, code, wParam, lParam);
}
