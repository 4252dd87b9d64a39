// Dialogs built from the compiled DIALOG templates: creation, the modal
// loop, the default button and the item helpers.
#include "user_internal.h"

#include <string.h>
#include <strings.h>
#include <vector>

namespace {

const int kIconSize = 32;
// The screen's resolution, which turns a template's points into pixels.
const int kLogPixelsY = 96;
// Base units of a template without a font: the system font's, 8 x 16 on a
// 96-DPI screen (as GetDialogBaseUnits gives them under Wine).
const int kSystemBaseX = 8;
const int kSystemBaseY = 16;
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct Reader {
    const unsigned char* p;
    const unsigned char* limit;
    bool ok;
};

WORD Word(Reader& r)
{
    if (r.p + 2 > r.limit) {
        r.ok = false;
        return 0;
    }
    WORD value = (WORD)(r.p[0] | (r.p[1] << 8));
    r.p += 2;
    return value;
}

DWORD Dword(Reader& r)
{
    DWORD low = Word(r);
    return low | ((DWORD)Word(r) << 16);
}

void AlignDword(Reader& r, const unsigned char* base)
{
    size_t offset = (size_t)(r.p - base);
    r.p = base + ((offset + 3) & ~(size_t)3);
}

// A text or an ordinal field; ordinals come back as *ordinal, texts in 1252.
void TextOrOrdinal(Reader& r, std::string& text, int* ordinal)
{
    text.clear();
    if (ordinal != NULL) *ordinal = -1;
    WORD first = Word(r);
    if (first == 0) return;
    if (first == 0xFFFF) {
        WORD value = Word(r);
        if (ordinal != NULL) *ordinal = value;
        return;
    }
    std::vector<WCHAR> wide;
    for (WORD c = first; c != 0 && r.ok; c = Word(r)) wide.push_back(c);
    if (wide.empty()) return;
    std::vector<char> narrow(wide.size() * 2 + 1);
    int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), narrow.data(), (int)narrow.size(),
                                     NULL, NULL);
    if (length > 0) text.assign(narrow.data(), (size_t)length);
}

int DialogUnits(int value, int base, int divisor)
{
    // Rounded to the nearest pixel, halves away from zero.
    long product = (long)value * base;
    return (int)(product >= 0 ? (product * 2 + divisor) / (2 * divisor) : -((-product * 2 + divisor) / (2 * divisor)));
}

// Dialog units are a quarter of the base width and an eighth of the base
// height.
RECT UnitsToPixels(int baseX, int baseY, int x, int y, int cx, int cy)
{
    RECT rect;
    rect.left = DialogUnits(x, baseX, 4);
    rect.top = DialogUnits(y, baseY, 8);
    rect.right = rect.left + DialogUnits(cx, baseX, 4);
    rect.bottom = rect.top + DialogUnits(cy, baseY, 8);
    return rect;
}

// The base units of a dialog with a font, as the dialog manager derives
// them: the average width of the 52 letters, rounded, and the height of the
// character cell. A memory DC measures as the screen does, without the
// screen's pixels.
void FontBaseUnits(HFONT font, int* baseX, int* baseY)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics;
    SIZE extent;
    if (previous != NULL && GetTextMetricsA(dc, &metrics) &&
        GetTextExtentPoint32A(dc, kLetters, (int)sizeof(kLetters) - 1, &extent)) {
        *baseX = (int)((extent.cx / 26 + 1) / 2);
        *baseY = (int)metrics.tmHeight;
    }
    if (previous != NULL) SelectObject(dc, previous);
    DeleteDC(dc);
}

const char* ClassForAtom(int atom)
{
    switch (atom) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    default: return NULL;
    }
}

bool IsPushButton(WaWindow* w)
{
    return w != NULL && w->kind == WaKindButton && (w->style & WA_BS_TYPEMASK) <= WA_BS_DEFPUSHBUTTON;
}

BOOL MarkDefault(HWND window, void* focused)
{
    WaWindow* w = WaWindowFrom(window);
    WaWindow* target = (WaWindow*)focused;
    if (!IsPushButton(w)) return FALSE;
    bool isDefault = IsPushButton(target) ? w == target : w->id == WaWindowFrom(target->parent)->defaultId;
    w->style = (w->style & ~WA_BS_TYPEMASK) | (isDefault ? WA_BS_DEFPUSHBUTTON : 0);
    return FALSE;
}

// The dialog manager moves the focus: a push button that gets it looks like
// the default one; any other control gives the look back to the dialog's
// default button. An edit box comes with its whole text selected.
}  // namespace

void WaDialogFocus(HWND control)
{
    WaWindow* target = WaWindowFrom(control);
    if (target == NULL) return;
    if (WaWindowFrom(target->parent) != NULL) WaFindWindow(target->parent, MarkDefault, target);
    SetFocus(control);
    if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
}

namespace {

HWND CreateFromTemplate(const char* templateName, HWND owner, DLGPROC procedure, LPARAM param)
{
    DWORD size = 0;
    const unsigned char* base = WaFindResource(RT_DIALOG, templateName, &size);
    if (base == NULL) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return NULL;
    }
    Reader r = {base, base + size, true};
    DWORD style = Dword(r);
    DWORD exStyle = Dword(r);
    int count = Word(r);
    int x = (short)Word(r), y = (short)Word(r), cx = (short)Word(r), cy = (short)Word(r);
    std::string menu, className, caption, face;
    TextOrOrdinal(r, menu, NULL);
    TextOrOrdinal(r, className, NULL);
    TextOrOrdinal(r, caption, NULL);
    int points = 0;
    if (style & DS_SETFONT) {
        points = Word(r);
        TextOrOrdinal(r, face, NULL);
    }
    if (!r.ok) return NULL;

    int baseX = kSystemBaseX, baseY = kSystemBaseY;
    HFONT font = NULL;
    if (style & DS_SETFONT) {
        int height = -(points * kLogPixelsY + 36) / 72;
        font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                           face.c_str());
        if (font != NULL) FontBaseUnits(font, &baseX, &baseY);
    }

    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    // The template places the client area, relative to the owner's.
    RECT client = UnitsToPixels(baseX, baseY, x, y, cx, cy);
    POINT origin = {0, 0};
    WaWindow* ownerWindow = WaWindowFrom(owner);
    if (ownerWindow != NULL) WaClientScreenOrigin(ownerWindow, &origin);
    RECT frame;
    WaFrameOf(style, exStyle, &frame);
    RECT outer = {origin.x + client.left - frame.left, origin.y + client.top - frame.top,
                  origin.x + client.right + frame.right, origin.y + client.bottom + frame.bottom};
    DWORD windowStyle = (style & ~(DS_SETFONT | DS_MODALFRAME | WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    HWND dialog = WaCreateWindow(exStyle, "#32770", caption.c_str(), windowStyle, outer, owner, 0, NULL);
    if (dialog == NULL) {
        if (font != NULL) DeleteObject(font);
        return NULL;
    }
    WaWindow* d = WaWindowFrom(dialog);
    d->font = font;
    d->baseX = baseX;
    d->baseY = baseY;
    d->dialogProc = procedure;
    d->templateName = IS_INTRESOURCE(templateName) ? std::string() : std::string(templateName);

    for (int item = 0; item < count && r.ok; ++item) {
        AlignDword(r, base);
        DWORD itemStyle = Dword(r);
        DWORD itemExStyle = Dword(r);
        int ix = (short)Word(r), iy = (short)Word(r), icx = (short)Word(r), icy = (short)Word(r);
        int id = (short)Word(r);
        std::string itemClass, title;
        int atom = -1, titleOrdinal = -1;
        TextOrOrdinal(r, itemClass, &atom);
        TextOrOrdinal(r, title, &titleOrdinal);
        WORD extra = Word(r);
        r.p += extra;
        if (!r.ok || r.p > r.limit) break;
        const char* controlClass = atom >= 0 ? ClassForAtom(atom) : itemClass.c_str();
        if (controlClass == NULL) continue;
        // Bordered controls of a dialog get the sunken edge of the 4.0 look.
        if (itemStyle & WS_BORDER) {
            itemStyle &= ~WS_BORDER;
            itemExStyle |= WA_EX_CLIENTEDGE;
        }
        RECT rect = UnitsToPixels(baseX, baseY, ix, iy, icx, icy);
        if (strcasecmp(controlClass, "Static") == 0 && (itemStyle & 0x1F) == WA_SS_ICON) {
            rect.right = rect.left + kIconSize;
            rect.bottom = rect.top + kIconSize;
        }
        HWND control = WaCreateWindow(itemExStyle, controlClass, title.c_str(), itemStyle | WS_CHILD, rect, dialog,
                                      id, NULL);
        if (control == NULL) {
            DestroyWindow(dialog);
            return NULL;
        }
        if (d->defaultId == 0 && strcasecmp(controlClass, "Button") == 0 &&
            (itemStyle & WA_BS_TYPEMASK) == WA_BS_DEFPUSHBUTTON)
            d->defaultId = id;
    }

    HWND first = GetNextDlgTabItem(dialog, NULL, FALSE);
    if (SendMessageA(dialog, WM_INITDIALOG, (WPARAM)first, param) && first != NULL && WaWindowFrom(dialog) != NULL)
        WaDialogFocus(first);
    if (WaWindowFrom(dialog) == NULL) return NULL;
    if (style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
    return dialog;
}

bool DialogEnded(void* context)
{
    HWND dialog = (HWND)context;
    WaWindow* w = WaWindowFrom(dialog);
    return w == NULL || w->ended;
}

}  // namespace

LRESULT CALLBACK WaDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WaWindow* w = WaWindowFrom(window);
    if (w != NULL && w->dialogProc != NULL) {
        INT_PTR handled = w->dialogProc(window, message, wParam, lParam);
        if (message == WM_INITDIALOG) return handled;
        if (handled) return handled;
    }
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        // The close box asks the dialog to cancel, like Esc.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(window, IDCANCEL));
        return 0;
    case WM_GETFONT:
        return w != NULL ? (LRESULT)w->font : 0;
    case WM_NCDESTROY:
        // The dialog manager made the template's font; it goes with the dialog.
        if (w != NULL && w->font != NULL) {
            DeleteObject(w->font);
            w->font = NULL;
        }
        break;
    case DM_GETDEFID:
        // The template's default, whichever button looks like it now.
        return w != NULL && w->defaultId != 0 ? MAKELONG(w->defaultId, DC_HASDEFID) : 0;
    case WM_NEXTDLGCTL: {
        HWND next = lParam ? (HWND)wParam : GetNextDlgTabItem(window, GetFocus(), wParam != 0);
        if (next != NULL && WaIsSameOrDescendant(next, window)) WaDialogFocus(next);
        return 0;
    }
    case WM_COMMAND:
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

extern "C" INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                                          LPARAM param)
{
    HWND dialog = CreateFromTemplate(templateName, owner, procedure, param);
    if (dialog == NULL) return -1;
    WaWindow* d = WaWindowFrom(dialog);
    if (d->everShown) WaUserDialogShown(dialog);
    bool ownerWasEnabled = owner != NULL && WaWindowFrom(owner) != NULL && WaWindowFrom(owner)->enabled;
    if (ownerWasEnabled) WaSetEnabled(owner, false);
    WaModalLoop(dialog, DialogEnded, dialog, false);
    if (ownerWasEnabled) WaSetEnabled(owner, true);
    d = WaWindowFrom(dialog);
    INT_PTR result = d != NULL && d->ended ? d->result : -1;
    if (d != NULL) DestroyWindow(dialog);
    return result;
}

extern "C" HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                                          LPARAM param)
{
    HWND dialog = CreateFromTemplate(templateName, owner, procedure, param);
    if (dialog != NULL) WaUserDialogShown(dialog);
    return dialog;
}

extern "C" BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    WaWindow* w = WaWindowFrom(dialog);
    if (w == NULL || w->kind != WaKindDialog || rect == NULL) return FALSE;
    // Each of the four values on its own, not as an origin and a size.
    rect->left = DialogUnits(rect->left, w->baseX, 4);
    rect->top = DialogUnits(rect->top, w->baseY, 8);
    rect->right = DialogUnits(rect->right, w->baseX, 4);
    rect->bottom = DialogUnits(rect->bottom, w->baseY, 8);
    return TRUE;
}

extern "C" LONG WINAPI GetDialogBaseUnits(void)
{
    return MAKELONG(kSystemBaseX, kSystemBaseY);
}

extern "C" BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    WaWindow* w = WaWindowFrom(dialog);
    if (w == NULL || w->kind != WaKindDialog) return FALSE;
    w->ended = true;
    w->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

static BOOL HasId(HWND window, void* id)
{
    return WaWindowFrom(window)->id == *(int*)id;
}

extern "C" HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    return dialog != NULL ? WaFindWindow(dialog, HasId, &id) : NULL;
}

extern "C" int WINAPI GetDlgCtrlID(HWND window)
{
    WaWindow* w = WaWindowFrom(window);
    if (w == NULL || w->parent == NULL) return 0;
    // A template holds each id in 16 bits: its -1 comes back as 65535.
    WaWindow* parent = WaWindowFrom(w->parent);
    return parent != NULL && parent->kind == WaKindDialog ? (int)(WORD)w->id : w->id;
}

extern "C" BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control != NULL && SetWindowTextA(control, text);
}

extern "C" UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == NULL) {
        if (buffer != NULL && size > 0) buffer[0] = 0;
        return 0;
    }
    return (UINT)GetWindowTextA(control, buffer, size);
}

extern "C" LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control != NULL ? SendMessageA(control, message, wParam, lParam) : 0;
}
