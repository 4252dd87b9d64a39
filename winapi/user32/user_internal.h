// What the window manager's files (windows, messages, dialogs, controls,
// message boxes, the hooks of the user) share among themselves.
#ifndef WA_USER_INTERNAL_H
#define WA_USER_INTERNAL_H

#include <string>
#include "internal.h"
#include "wa_hooks.h"

#define WA_EX_CLIENTEDGE 0x00000200L
#define WA_SS_ICON 0x0003L
#define WA_SS_NOTIFY 0x0100L
#define WA_BS_DEFPUSHBUTTON 0x0001L
#define WA_BS_TYPEMASK 0x000FL

enum WaControlKind { WaKindPlain, WaKindDialog, WaKindStatic, WaKindEdit, WaKindButton };

struct WaWindow {
    HWND handle;
    std::string className;
    WNDPROC proc;
    HBRUSH background;
    WaControlKind kind;
    DWORD style;
    DWORD exStyle;
    HWND parent;        // child windows only
    HWND owner;         // top-level windows only
    RECT rect;          // window rectangle: screen for top-level, parent client for children
    int id;
    std::string text;
    bool visible;
    bool enabled;
    bool everShown;
    bool sized;         // has heard its first WM_SIZE
    bool invalid;
    bool erase;
    bool destroying;
    // dialogs
    DLGPROC dialogProc;
    std::string templateName;
    bool ended;
    INT_PTR result;
    int defaultId;      // the template's default push button
    HFONT font;         // the template's font, made for the dialog
    int baseX;          // base units: four dialog units across, eight down
    int baseY;
    // controls
    int limit;          // edit: most characters the user may type
    int selStart;       // edit: selection, caret at selEnd
    int selEnd;
    bool pressed;       // button: mouse went down on it
};

// window.cpp
WaWindow* WaWindowFrom(HWND window);
bool WaIsSameOrDescendant(HWND window, HWND ancestor);
void WaScreenRect(WaWindow* w, RECT* rect);
// Widths of the frame (and caption) around the client area for a style.
void WaFrameOf(DWORD style, DWORD exStyle, RECT* frame);
void WaClientScreenOrigin(WaWindow* w, POINT* origin);
// The window that takes the mouse at a screen point; null where none does
// (no window, or a disabled top-level one such as a modal dialog's owner).
HWND WaWindowAt(POINT point);
void WaSetEnabled(HWND window, bool enabled);
bool WaIsShowing(WaWindow* w);
COLORREF WaSysColor(int index);
void WaEnsureSystemClasses();
HWND WaCreateWindow(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect,
                    HWND parentOrOwner, int id, LPVOID param);

// messages.cpp
// Takes the next message for the filter (posted, then WM_QUIT, then WM_PAINT);
// false when there is none.
bool WaTakeMessage(MSG* message, HWND filter, UINT first, UINT last, bool remove);
void WaDropMessagesFor(HWND window);
// Runs a modal loop: a dialog's until ended() says so, a box's (dialog
// null, isBox) until nothing is waiting and the user must answer.
void WaModalLoop(HWND dialog, bool (*ended)(void* context), void* context, bool isBox);

// input.cpp
// Takes the next key event as a key message for the focus (forBox: for the
// open message box, which has no window); false when there is none or it
// does not pass the filter.
bool WaTakeInput(MSG* message, HWND filter, UINT first, UINT last, bool remove, bool forBox);
// While a message box is open the keyboard is its own.
void WaBoxKeyboard(bool open);
bool WaInputWaiting();

// controls.cpp
LRESULT CALLBACK WaStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK WaEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK WaButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// dialog.cpp
LRESULT CALLBACK WaDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog manager moves the focus to a control of a dialog.
void WaDialogFocus(HWND control);

// dialog_keys.cpp
// The letter after a single "&" in a label, in upper case; 0 for none.
unsigned char WaMnemonicOf(const char* label);

// msgbox_keys.cpp
// Takes the keys waiting for the open box of this type, whose focused
// button is *focus (an index); returns the button they chose, 0 for none.
int WaBoxTakeKeys(UINT type, int* focus);

// hooks.cpp: the user plugged in through wa_hooks.h
void WaUserMainShown(HWND window);
void WaUserBoxShown(HWND owner, const char* caption, const char* text, UINT type);
int WaUserAnswerBox(HWND owner, const char* caption, const char* text, UINT type);
void WaUserDialogShown(HWND dialog);
// The open modal dialog waits: false when the user can do nothing.
bool WaUserDialogIdle(HWND dialog);
// The program waits with no modal box or dialog: false when the user has
// nothing to do.
bool WaUserTopIdle();
void WaUserTextChanged(HWND control);
// Ends the process with code 3.
void WaUserStuck();

#endif
