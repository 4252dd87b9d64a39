// Window classes and windows: creation, destruction, geometry, visibility,
// texts, focus, capture, painting state and the default window procedure.
#include "user_internal.h"

#include <map>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <vector>

namespace {

// Frame metrics as the reference platform draws them.
const int kCaptionHeight = 19;
const int kThickFrame = 4;
const int kDialogFrame = 3;
const int kClientEdge = 2;

struct WaClass {
    std::string name;
    WNDPROC proc;
    HBRUSH background;
    WaControlKind kind;
};

std::vector<WaClass> g_classes;
// Ordered by handle, so by creation. Never destroyed: windows still open when
// the process ends stay reachable to the end.
std::map<ULONG_PTR, WaWindow*>& g_windows = *new std::map<ULONG_PTR, WaWindow*>();
const ULONG_PTR kFirstHandle = 0x10040;
ULONG_PTR g_nextHandle = kFirstHandle;
// The same windows by handle number: handles go up in steps of four and are
// never given again, and a window is looked up many times per message.
std::vector<WaWindow*>& g_byNumber = *new std::vector<WaWindow*>();
HWND g_focus = NULL;
HWND g_capture = NULL;

WaClass* FindClass(const char* name)
{
    for (auto& c : g_classes) {
        if (strcasecmp(c.name.c_str(), name) == 0) return &c;
    }
    return NULL;
}

void AddClass(const char* name, WNDPROC proc, int color, WaControlKind kind)
{
    if (FindClass(name) != NULL) return;
    g_classes.push_back(WaClass{name, proc, (HBRUSH)(ULONG_PTR)(color + 1), kind});
}

}  // namespace

void WaFrameOf(DWORD style, DWORD exStyle, RECT* frame)
{
    int edge = 0;
    if (style & WS_THICKFRAME) edge = kThickFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) edge = kDialogFrame;
    else if (exStyle & WA_EX_CLIENTEDGE) edge = kClientEdge;
    else if (style & WS_BORDER) edge = 1;
    frame->left = edge;
    frame->right = edge;
    frame->bottom = edge;
    frame->top = edge + ((style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0);
}

namespace {

void ScreenSize(int* width, int* height)
{
    *width = 1024;
    *height = 768;
    const char* text = getenv("WINAPI_SCREEN");
    int w = 0, h = 0;
    if (text != NULL && sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        *width = w;
        *height = h;
    }
}

void InvalidateTree(WaWindow* w)
{
    w->invalid = true;
    w->erase = true;
    for (auto& entry : g_windows) {
        if (entry.second->parent == w->handle) InvalidateTree(entry.second);
    }
}

void SendSize(WaWindow* w)
{
    RECT client;
    GetClientRect(w->handle, &client);
    SendMessageA(w->handle, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
}

// WM_MOVE names the client area's origin in the parent's client area (the
// screen for a top-level window).
void SendMove(WaWindow* w)
{
    RECT frame;
    WaFrameOf(w->style, w->exStyle, &frame);
    SendMessageA(w->handle, WM_MOVE, 0, MAKELPARAM(w->rect.left + frame.left, w->rect.top + frame.top));
}

// The first size and position: popups and children hear them as they are
// created, overlapped windows when they are first shown.
void SendFirstSizeAndMove(HWND window)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || w->sized) return;
    w->sized = true;
    SendSize(w);
    if ((w = WaWindowFrom(window)) != NULL) SendMove(w);
}

// The brush of a system colour, made once: the colours never change and
// controls are erased with one at every repaint.
HBRUSH SystemColorBrush(int index)
{
    static HBRUSH brushes[31];
    if (brushes[index] == NULL) brushes[index] = CreateSolidBrush(WaSysColor(index));
    return brushes[index];
}

void FillWithBrush(HWND window, HDC dc, HBRUSH brush)
{
    ULONG_PTR value = (ULONG_PTR)brush;
    if (value > 0 && value <= 31) brush = SystemColorBrush((int)value - 1);
    RECT client;
    GetClientRect(window, &client);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, 0, 0, client.right, client.bottom, PATCOPY);
    SelectObject(dc, old);
}

}  // namespace

WaWindow* WaWindowFrom(HWND window)
{
    ULONG_PTR value = (ULONG_PTR)window;
    if (value < kFirstHandle || (value - kFirstHandle) % 4 != 0) return NULL;
    size_t number = (value - kFirstHandle) / 4;
    return number < g_byNumber.size() ? g_byNumber[number] : NULL;
}

bool WaIsSameOrDescendant(HWND window, HWND ancestor)
{
    for (WaWindow* w = WaWindowFrom(window); w != NULL; w = WaWindowFrom(w->parent)) {
        if (w->handle == ancestor) return true;
    }
    return false;
}

extern "C" HWND WaFindWindow(HWND parent, BOOL (*match)(HWND window, void* context), void* context)
{
    HWND windows[512];
    int count = 0;
    for (auto& entry : g_windows) {
        if (count == 512) break;
        if (parent == NULL || entry.second->parent == parent) windows[count++] = entry.second->handle;
    }
    for (int i = 0; i < count; ++i) {
        if (WaWindowFrom(windows[i]) != NULL && match(windows[i], context)) return windows[i];
    }
    return NULL;
}

void WaClientScreenOrigin(WaWindow* w, POINT* origin)
{
    RECT screen, frame;
    WaScreenRect(w, &screen);
    WaFrameOf(w->style, w->exStyle, &frame);
    origin->x = screen.left + frame.left;
    origin->y = screen.top + frame.top;
}

void WaScreenRect(WaWindow* w, RECT* rect)
{
    *rect = w->rect;
    WaWindow* parent = WaWindowFrom(w->parent);
    if (parent != NULL) {
        POINT origin;
        WaClientScreenOrigin(parent, &origin);
        rect->left += origin.x;
        rect->right += origin.x;
        rect->top += origin.y;
        rect->bottom += origin.y;
    }
}

bool WaIsShowing(WaWindow* w)
{
    for (; w != NULL; w = WaWindowFrom(w->parent)) {
        if (!w->visible) return false;
    }
    return true;
}

void WaSetEnabled(HWND window, bool enabled)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || w->enabled == enabled) return;
    // A window being disabled (the owner of a box or modal dialog) is told
    // to cancel its modes first; by default that gives up the mouse capture.
    if (!enabled) SendMessageA(window, WM_CANCELMODE, 0, 0);
    w = WaWindowFrom(window);
    if (w == NULL) return;
    w->enabled = enabled;
    SendMessageA(window, WM_ENABLE, enabled ? TRUE : FALSE, 0);
}

extern "C" BOOL WINAPI EnableWindow(HWND window, BOOL enable)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return FALSE;
    BOOL wasDisabled = !w->enabled;
    WaSetEnabled(window, enable != FALSE);
    return wasDisabled;
}

extern "C" BOOL WINAPI IsWindowEnabled(HWND window)
{
    WaWindow* w = WaWindowFrom(window);
    return w != NULL && w->enabled;
}

// The reference platform's default colours of the classic scheme.
COLORREF WaSysColor(int index)
{
    switch (index) {
    case COLOR_APPWORKSPACE: return RGB(128, 128, 128);
    case COLOR_BTNFACE: return RGB(0xF5, 0xF5, 0xF5);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    default: return RGB(192, 192, 192);
    }
}

void WaEnsureSystemClasses()
{
    AddClass("Static", WaStaticProc, COLOR_BTNFACE, WaKindStatic);
    AddClass("Edit", WaEditProc, COLOR_WINDOW, WaKindEdit);
    AddClass("Button", WaButtonProc, COLOR_BTNFACE, WaKindButton);
    AddClass("#32770", WaDialogProc, COLOR_BTNFACE, WaKindDialog);
}

HWND WaCreateWindow(DWORD exStyle, const char* className, const char* text, DWORD style, const RECT& rect,
                    HWND parentOrOwner, int id, LPVOID param)
{
    WaEnsureSystemClasses();
    WaClass* windowClass = FindClass(className);
    if (windowClass == NULL) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return NULL;
    }
    bool child = (style & WS_CHILD) != 0;
    // An overlapped window always has a caption and a border.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
    if (child && WaWindowFrom(parentOrOwner) == NULL) return NULL;
    WaWindow* w = new WaWindow();
    w->handle = (HWND)g_nextHandle;
    g_nextHandle += 4;
    w->className = windowClass->name;
    w->proc = windowClass->proc;
    w->background = windowClass->background;
    w->kind = windowClass->kind;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->parent = child ? parentOrOwner : NULL;
    w->owner = child ? NULL : parentOrOwner;
    w->rect = rect;
    w->id = child ? id : 0;
    w->enabled = (style & WS_DISABLED) == 0;
    w->limit = 30000;
    g_windows[(ULONG_PTR)w->handle] = w;
    g_byNumber.push_back(w);

    CREATESTRUCTA create;
    create.lpCreateParams = param;
    create.hInstance = NULL;
    create.hMenu = (HMENU)(ULONG_PTR)id;
    create.hwndParent = parentOrOwner;
    create.cy = rect.bottom - rect.top;
    create.cx = rect.right - rect.left;
    create.y = rect.top;
    create.x = rect.left;
    create.style = (LONG)style;
    create.lpszName = text;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    HWND handle = w->handle;
    if (!SendMessageA(handle, WM_NCCREATE, 0, (LPARAM)&create) ||
        SendMessageA(handle, WM_CREATE, 0, (LPARAM)&create) == -1) {
        DestroyWindow(handle);
        return NULL;
    }
    if (WaWindowFrom(handle) == NULL) return NULL;
    if (style & (WS_CHILD | WS_POPUP)) SendFirstSizeAndMove(handle);
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
}

extern "C" ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass)
{
    WaEnsureSystemClasses();
    if (windowClass == NULL || windowClass->lpszClassName == NULL || windowClass->lpfnWndProc == NULL) return 0;
    if (FindClass(windowClass->lpszClassName) != NULL) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    g_classes.push_back(
        WaClass{windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->hbrBackground, WaKindPlain});
    return (ATOM)(0xC000 + g_classes.size());
}

extern "C" BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    for (size_t i = 0; i < g_classes.size(); ++i) {
        if (g_classes[i].kind == WaKindPlain && strcasecmp(g_classes[i].name.c_str(), className) == 0) {
            for (auto& entry : g_windows) {
                if (strcasecmp(entry.second->className.c_str(), className) == 0) return FALSE;
            }
            g_classes.erase(g_classes.begin() + (long)i);
            return TRUE;
        }
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

extern "C" HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                       int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                       LPVOID param)
{
    if (className == NULL || IS_INTRESOURCE(className)) return NULL;
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        int screenWidth, screenHeight;
        ScreenSize(&screenWidth, &screenHeight);
        width = screenWidth * 3 / 4;
        height = screenHeight * 3 / 4;
    }
    RECT rect = {x, y, x + width, y + height};
    return WaCreateWindow(exStyle, className, windowName, style, rect, parent, (int)(ULONG_PTR)menu, param);
}

// The window itself hears WM_DESTROY before its children, and WM_NCDESTROY
// after them; windows it owns go first.
extern "C" BOOL WINAPI DestroyWindow(HWND window)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
    std::vector<HWND> owned, children;
    for (auto& entry : g_windows) {
        if (entry.second->owner == window) owned.push_back(entry.second->handle);
        if (entry.second->parent == window) children.push_back(entry.second->handle);
    }
    for (HWND o : owned) DestroyWindow(o);
    w->visible = false;
    if (g_capture == window) ReleaseCapture();
    SendMessageA(window, WM_DESTROY, 0, 0);
    for (HWND c : children) DestroyWindow(c);
    if (g_focus != NULL && WaWindowFrom(g_focus) != NULL && WaIsSameOrDescendant(g_focus, window)) g_focus = NULL;
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    WaGdiWindowGone(window);
    WaDropMessagesFor(window);
    g_windows.erase((ULONG_PTR)window);
    g_byNumber[((ULONG_PTR)window - kFirstHandle) / 4] = NULL;
    if (g_focus == window) g_focus = NULL;
    delete w;
    return TRUE;
}

extern "C" BOOL WINAPI IsWindow(HWND window)
{
    return WaWindowFrom(window) != NULL;
}

extern "C" BOOL WINAPI IsWindowVisible(HWND window)
{
    WaWindow* w = WaWindowFrom(window);
    return w != NULL && WaIsShowing(w);
}

// A window hears its first WM_SIZE when it is first shown, as on the
// reference platform for windows created hidden.
extern "C" BOOL WINAPI ShowWindow(HWND window, int command)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return FALSE;
    bool wasVisible = w->visible;
    bool show = command != SW_HIDE;
    if (show == wasVisible) return wasVisible;
    SendMessageA(window, WM_SHOWWINDOW, show, 0);
    w = WaWindowFrom(window);
    if (w == NULL) return wasVisible;
    w->visible = show;
    if (show) {
        InvalidateTree(w);
        if (!w->everShown) {
            w->everShown = true;
            SendFirstSizeAndMove(window);
            w = WaWindowFrom(window);
            if (w != NULL && w->parent == NULL && w->kind != WaKindDialog) WaUserMainShown(window);
        }
    }
    return wasVisible;
}

extern "C" BOOL WINAPI UpdateWindow(HWND window)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return FALSE;
    if (w->invalid && WaIsShowing(w)) {
        SendMessageA(window, WM_PAINT, 0, 0);
        w = WaWindowFrom(window);
        if (w != NULL) w->invalid = false;
    }
    return TRUE;
}

extern "C" BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return FALSE;
    w->invalid = true;
    if (erase) w->erase = true;
    return TRUE;
}

extern "C" BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    if (WaWindowFrom(window) == NULL) return FALSE;
    return (BOOL)SendMessageA(window, WM_SETTEXT, 0, (LPARAM)(text != NULL ? text : ""));
}

extern "C" int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size)
{
    if (buffer == NULL || size <= 0) return 0;
    buffer[0] = 0;
    if (WaWindowFrom(window) == NULL) return 0;
    return (int)SendMessageA(window, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

extern "C" HWND WINAPI GetParent(HWND window)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return NULL;
    if (w->parent != NULL) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : NULL;
}

extern "C" BOOL WINAPI GetWindowRect(HWND window, LPRECT rect)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || rect == NULL) return FALSE;
    WaScreenRect(w, rect);
    return TRUE;
}

extern "C" BOOL WINAPI GetClientRect(HWND window, LPRECT rect)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || rect == NULL) return FALSE;
    RECT frame;
    WaFrameOf(w->style, w->exStyle, &frame);
    int width = (w->rect.right - w->rect.left) - frame.left - frame.right;
    int height = (w->rect.bottom - w->rect.top) - frame.top - frame.bottom;
    rect->left = 0;
    rect->top = 0;
    rect->right = width > 0 ? width : 0;
    rect->bottom = height > 0 ? height : 0;
    return TRUE;
}

extern "C" BOOL WINAPI ClientToScreen(HWND window, LPPOINT point)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || point == NULL) return FALSE;
    POINT origin;
    WaClientScreenOrigin(w, &origin);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

extern "C" BOOL WINAPI ScreenToClient(HWND window, LPPOINT point)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || point == NULL) return FALSE;
    POINT origin;
    WaClientScreenOrigin(w, &origin);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

namespace {

bool Contains(WaWindow* w, POINT point)
{
    RECT rect;
    WaScreenRect(w, &rect);
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// A static text that does not ask to be told of clicks lets the mouse
// through to what lies under it.
bool PassesMouseThrough(WaWindow* w)
{
    return w->kind == WaKindStatic && !(w->style & WA_SS_NOTIFY);
}

// The child of parent under the point, searched from the top of the
// siblings (the first made, as the dialog manager orders a template's
// controls), then inside it; a hidden child is not there, and a disabled
// one leaves the mouse to its parent.
WaWindow* ChildAt(WaWindow* parent, POINT point)
{
    for (auto& entry : g_windows) {
        WaWindow* w = entry.second;
        if (w->parent != parent->handle || !w->visible || !Contains(w, point)) continue;
        if (!w->enabled) return parent;
        WaWindow* inner = ChildAt(w, point);
        if (inner != w || !PassesMouseThrough(w)) return inner;
    }
    return parent;
}

}  // namespace

HWND WaWindowAt(POINT point)
{
    // The last top-level window shown lies in front of the others.
    WaWindow* top = NULL;
    for (auto& entry : g_windows) {
        WaWindow* w = entry.second;
        if (w->parent == NULL && w->visible && !w->destroying && Contains(w, point)) top = w;
    }
    if (top == NULL || !top->enabled) return NULL;
    return ChildAt(top, point)->handle;
}

extern "C" BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return FALSE;
    bool resized = (w->rect.right - w->rect.left) != width || (w->rect.bottom - w->rect.top) != height;
    bool moved = w->rect.left != x || w->rect.top != y;
    w->rect.left = x;
    w->rect.top = y;
    w->rect.right = x + width;
    w->rect.bottom = y + height;
    if (moved) SendMove(w);
    if (resized && WaWindowFrom(window) != NULL) {
        WaGdiWindowGone(window);
        SendSize(w);
    }
    w = WaWindowFrom(window);
    if (w != NULL && repaint && (moved || resized)) InvalidateTree(w);
    return TRUE;
}

extern "C" int WINAPI GetSystemMetrics(int index)
{
    int width, height;
    ScreenSize(&width, &height);
    if (index == SM_CXSCREEN) return width;
    if (index == SM_CYSCREEN) return height;
    return 0;
}

extern "C" HWND WINAPI SetCapture(HWND window)
{
    HWND previous = g_capture;
    if (WaWindowFrom(window) == NULL) return previous;
    g_capture = window;
    if (previous != NULL && previous != window) SendMessageA(previous, WM_CAPTURECHANGED, 0, (LPARAM)window);
    return previous;
}

extern "C" BOOL WINAPI ReleaseCapture(void)
{
    HWND previous = g_capture;
    g_capture = NULL;
    if (previous != NULL) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

extern "C" HWND WINAPI GetCapture(void)
{
    return g_capture;
}

extern "C" HWND WINAPI SetFocus(HWND window)
{
    HWND previous = g_focus;
    if (window != NULL && WaWindowFrom(window) == NULL) return NULL;
    if (window == previous) return previous;
    g_focus = window;
    if (previous != NULL && WaWindowFrom(previous) != NULL) SendMessageA(previous, WM_KILLFOCUS, (WPARAM)window, 0);
    if (window != NULL && g_focus == window) SendMessageA(window, WM_SETFOCUS, (WPARAM)previous, 0);
    return previous;
}

extern "C" HWND WINAPI GetFocus(void)
{
    return g_focus;
}

extern "C" HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || paint == NULL) return NULL;
    memset(paint, 0, sizeof *paint);
    HDC dc = GetDC(window);
    paint->hdc = dc;
    GetClientRect(window, &paint->rcPaint);
    bool erase = w->erase;
    w->invalid = false;
    w->erase = false;
    if (erase && dc != NULL) paint->fErase = SendMessageA(window, WM_ERASEBKGND, (WPARAM)dc, 0) == 0;
    return dc;
}

extern "C" BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint != NULL && paint->hdc != NULL) ReleaseDC(window, paint->hdc);
    return TRUE;
}

extern "C" LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL) return 0;
    switch (message) {
    case WM_NCCREATE: {
        const CREATESTRUCTA* create = (const CREATESTRUCTA*)lParam;
        if (create != NULL && create->lpszName != NULL && !IS_INTRESOURCE(create->lpszName))
            w->text = create->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam != 0 ? (const char*)lParam : "";
        return TRUE;
    case WM_GETTEXT: {
        int size = (int)wParam;
        char* buffer = (char*)lParam;
        if (buffer == NULL || size <= 0) return 0;
        int length = (int)w->text.size();
        if (length > size - 1) length = size - 1;
        memcpy(buffer, w->text.data(), (size_t)length);
        buffer[length] = 0;
        return length;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->text.size();
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_ERASEBKGND:
        if (w->background == NULL) return 0;
        FillWithBrush(window, (HDC)wParam, w->background);
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    }
    return 0;
}
