// Drawing objects of the stand-in: brushes, bitmaps and device contexts,
// with the selection rules the program relies on.
#include <set>
#include <vector>
#include "gdi_objects.h"
#include "internal.h"
#include "crt/newfault.h"

// Never destroyed, so that drawing from exit handlers still finds them.
static std::set<GdiObject*>& LiveObjects()
{
    static std::set<GdiObject*>* objects = new std::set<GdiObject*>();
    return *objects;
}

static std::set<GdiDc*>& LiveDcs()
{
    static std::set<GdiDc*>* dcs = new std::set<GdiDc*>();
    return *dcs;
}

GdiObject* GdiFindObject(HGDIOBJ handle)
{
    GdiObject* object = (GdiObject*)handle;
    return LiveObjects().count(object) != 0 ? object : nullptr;
}

// Released DCs wait here to be handed out again: a bar takes a DC after
// every chunk of a copy.
static std::vector<GdiDc*>& FreeDcs()
{
    static std::vector<GdiDc*>* dcs = new std::vector<GdiDc*>();
    return *dcs;
}

GdiDc* GdiFindDc(HDC dc)
{
    GdiDc* found = (GdiDc*)dc;
    return LiveDcs().count(found) != 0 && found->live ? found : nullptr;
}

GdiObject* GdiNewObject(GdiKind kind)
{
    GdiObject* object = new GdiObject();
    object->kind = kind;
    LiveObjects().insert(object);
    return object;
}

// A fresh DC holds a white brush, as a Windows DC does.
static GdiObject* StockWhiteBrush()
{
    static GdiObject* brush = nullptr;
    if (brush == nullptr) {
        brush = GdiNewObject(GdiBrushKind);
        brush->stock = true;
        brush->color = 0x00FFFFFFu;
    }
    return brush;
}

// The one-pixel monochrome bitmap that every new memory DC starts with.
static GdiObject* StockBitmap()
{
    static GdiObject* bitmap = nullptr;
    if (bitmap == nullptr) {
        bitmap = GdiNewObject(GdiBitmapKind);
        bitmap->stock = true;
        bitmap->bitsPixel = 1;
        GdiResizeSurface(bitmap->surface, 1, 1, 0);
    }
    return bitmap;
}

// The font a fresh DC holds, as on Windows the system font; the stand-in
// has no metrics for it.
static GdiObject* StockSystemFont()
{
    static GdiObject* font = nullptr;
    if (font == nullptr) {
        font = GdiNewObject(GdiFontKind);
        font->stock = true;
    }
    return font;
}

HGDIOBJ GdiStockBitmap()
{
    return StockBitmap();
}

GdiSurface* GdiTargetOf(GdiDc* dc)
{
    if (dc->kind == GdiMemoryDc)
        return &dc->bitmap->surface;
    return GdiWindowSurface(dc->kind == GdiWindowDc ? dc->window : nullptr);
}

// The stand-in's own records take no allocation fault meant for the program.
static GdiDc* NewDc(GdiDcKind kind, HWND window)
{
    WaNewFaultPause pause;
    GdiDc* dc;
    if (FreeDcs().empty()) {
        dc = new GdiDc();
        LiveDcs().insert(dc);
    } else {
        dc = FreeDcs().back();
        FreeDcs().pop_back();
        *dc = GdiDc();
    }
    dc->live = true;
    dc->kind = kind;
    dc->window = window;
    dc->brush = StockWhiteBrush();
    dc->brush->brushUses++;
    dc->font = StockSystemFont();
    dc->font->brushUses++;
    if (kind == GdiMemoryDc) {
        dc->bitmap = StockBitmap();
    }
    return dc;
}

static void FreeDc(GdiDc* dc)
{
    WaNewFaultPause pause;
    dc->brush->brushUses--;
    dc->font->brushUses--;
    if (dc->bitmap != nullptr && !dc->bitmap->stock)
        dc->bitmap->selectedIn = nullptr;
    dc->live = false;
    FreeDcs().push_back(dc);
}

extern "C" HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    GdiObject* brush = GdiNewObject(GdiBrushKind);
    brush->color = GdiFromColorRef(color & 0x00FFFFFFu);
    return (HBRUSH)brush;
}

// An object still selected into a DC is not deleted, as the platform
// documents; stock objects ignore the call.
extern "C" BOOL WINAPI DeleteObject(HGDIOBJ handle)
{
    GdiObject* object = GdiFindObject(handle);
    if (object == nullptr)
        return FALSE;
    if (object->stock)
        return TRUE;
    if (object->selectedIn != nullptr || object->brushUses != 0)
        return FALSE;
    LiveObjects().erase(object);
    delete object;
    return TRUE;
}

extern "C" HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ objectHandle)
{
    GdiDc* dc = GdiFindDc(handle);
    GdiObject* object = GdiFindObject(objectHandle);
    if (dc == nullptr || object == nullptr)
        return NULL;
    if (object->kind == GdiBrushKind || object->kind == GdiFontKind) {
        GdiObject*& held = object->kind == GdiBrushKind ? dc->brush : dc->font;
        GdiObject* previous = held;
        previous->brushUses--;
        object->brushUses++;
        held = object;
        return previous;
    }
    // Bitmaps go only into memory DCs, and into one at a time.
    if (dc->kind != GdiMemoryDc)
        return NULL;
    if (!object->stock && object->selectedIn != nullptr && object->selectedIn != dc)
        return NULL;
    GdiObject* previous = dc->bitmap;
    if (!previous->stock)
        previous->selectedIn = nullptr;
    if (!object->stock)
        object->selectedIn = dc;
    dc->bitmap = object;
    return previous;
}

extern "C" int WINAPI GetObjectA(HGDIOBJ handle, int size, LPVOID buffer)
{
    GdiObject* object = GdiFindObject(handle);
    if (object == nullptr || object->kind != GdiBitmapKind)
        return 0;
    if (buffer == NULL)
        return (int)sizeof(BITMAP);
    if (size < (int)sizeof(BITMAP))
        return 0;
    BITMAP* info = (BITMAP*)buffer;
    info->bmType = 0;
    info->bmWidth = object->surface.width;
    info->bmHeight = object->surface.height;
    // Device rows are padded to 16 bits.
    info->bmWidthBytes = ((object->surface.width * object->bitsPixel + 15) / 16) * 2;
    info->bmPlanes = 1;
    info->bmBitsPixel = (WORD)object->bitsPixel;
    info->bmBits = NULL;
    return (int)sizeof(BITMAP);
}

// A null window gives a DC over the whole screen.
extern "C" HDC WINAPI GetDC(HWND window)
{
    if (GdiWindowSurface(window) == nullptr)
        return NULL;
    return (HDC)NewDc(window != NULL ? GdiWindowDc : GdiScreenDc, window);
}

extern "C" int WINAPI ReleaseDC(HWND window, HDC handle)
{
    GdiDc* dc = GdiFindDc(handle);
    if (dc == nullptr || dc->kind == GdiMemoryDc)
        return 0;
    FreeDc(dc);
    return 1;
}

extern "C" HDC WINAPI CreateCompatibleDC(HDC handle)
{
    if (handle != NULL && GdiFindDc(handle) == nullptr)
        return NULL;
    return (HDC)NewDc(GdiMemoryDc, NULL);
}

// DCs from GetDC go back through ReleaseDC, not here.
extern "C" BOOL WINAPI DeleteDC(HDC handle)
{
    GdiDc* dc = GdiFindDc(handle);
    if (dc == nullptr || dc->kind != GdiMemoryDc)
        return FALSE;
    FreeDc(dc);
    return TRUE;
}
