// Where the user in front of the stand-in's screen plugs in: the window
// manager says what appears and asks for an answer whenever the program
// waits for one. Without hooks nobody is there: a box takes its first
// button, and a program that waits for the user ends with code 3.
// Product code never includes this header.
#ifndef WA_HOOKS_H
#define WA_HOOKS_H

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WaHooks {
    // The process starts (before WinMain), and ends with a code (after it,
    // or when nobody answers).
    void (*processStart)(void);
    void (*processEnd)(int code);
    // A top-level window that is not a dialog is shown for the first time.
    void (*mainShown)(HWND window);
    // A message box appears; once the messages already waiting are handled
    // it is answered with one of its buttons (IDOK...), or with 0 by a user
    // who pressed keys instead (SendInput): the box takes them and, if they
    // chose no button, asks again.
    void (*boxShown)(HWND owner, LPCSTR caption, LPCSTR text, UINT type);
    int (*boxAnswer)(HWND owner, LPCSTR caption, LPCSTR text, UINT type);
    // A dialog appears, and its modal loop runs dry: FALSE when the user
    // can do nothing more about it.
    void (*dialogShown)(HWND dialog);
    BOOL (*dialogIdle)(HWND dialog);
    // The thread waits with no box or dialog open: FALSE when the user has
    // nothing to do.
    BOOL (*threadIdle)(void);
    // A static control was given a new text.
    void (*textChanged)(HWND control);
    // Nothing will happen any more: the process ends with code 3 next.
    void (*stuck)(void);
} WaHooks;

// The hooks stay in use until replaced; null ones are skipped.
void WaSetHooks(const WaHooks* hooks);

// ---- what a user can see ---------------------------------------------------
enum { WA_WINDOW_PLAIN, WA_WINDOW_DIALOG, WA_WINDOW_STATIC, WA_WINDOW_EDIT, WA_WINDOW_BUTTON };

typedef struct WaWindowInfo {
    int kind;                // WA_WINDOW_*
    HWND parent;             // a child window's parent; null for a top-level one
    int id;                  // a child window's id, -1 when it has none
    BOOL clientEdge;         // a sunken edge round the client area
    POINT clientOrigin;      // the client area's top left corner on the screen
    char templateName[64];   // a dialog's template name ("" when made from an id)
} WaWindowInfo;

// FALSE when window is no live window.
BOOL WaGetWindowInfo(HWND window, WaWindowInfo* info);

// Walks the live windows in creation order (children after their parent):
// every one, or only the direct children of parent. Returns the first for
// which match returns TRUE, or null; a match that always says FALSE sees
// them all. The windows are taken before the first match is asked.
HWND WaFindWindow(HWND parent, BOOL (*match)(HWND window, void* context), void* context);

// The buttons of a message box of this type in order (IDOK...); returns
// their number, at most 3.
int WaBoxButtons(UINT type, int* ids);
// The label a message box shows on the button IDOK...IDNO, as the Italian
// edition labels it, in code page 1252; "" for another id.
const char* WaBoxButtonLabel(int id);

#ifdef __cplusplus
}
#endif

#endif
