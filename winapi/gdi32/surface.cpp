// The pixels behind windows and the screen, and saving them as .BMP files.
//
// Setting WINAPI_SCREENSHOT to a host path makes the process save the main
// window's client area there when it ends (the last pixels it showed, even
// after the window is gone), so that a person can look at a run.
#include <stdio.h>
#include <stdlib.h>
#include <map>
#include "gdi_objects.h"
#include "internal.h"

// The records below are never destroyed: the screenshot is saved from an
// exit handler, after static destructors may already have run.
namespace {

struct WindowSurface {
    GdiSurface surface;
    bool topLevel = false;   // a window without parent: the main window
    long long created = 0;
};

std::map<HWND, WindowSurface>& WindowSurfaces()
{
    static std::map<HWND, WindowSurface>* surfaces = new std::map<HWND, WindowSurface>();
    return *surfaces;
}

GdiSurface& ScreenSurface()
{
    static GdiSurface* screen = new GdiSurface();
    return *screen;
}

// The main window's last pixels, kept for the screenshot at exit.
GdiSurface& LastMainPixels()
{
    static GdiSurface* pixels = new GdiSurface();
    return *pixels;
}

}  // namespace

void GdiResizeSurface(GdiSurface& surface, int width, int height, uint32_t fill)
{
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    if (width == surface.width && height == surface.height)
        return;
    std::vector<uint32_t> pixels((size_t)width * height, fill);
    for (int y = 0; y < height && y < surface.height; y++)
        for (int x = 0; x < width && x < surface.width; x++)
            pixels[(size_t)y * width + x] = surface.pixels[(size_t)y * surface.width + x];
    surface.pixels.swap(pixels);
    surface.width = width;
    surface.height = height;
    surface.fillCount = 0;
}

static void SaveScreenshotAtExit();

// The window drawn on last: a bar is drawn on many times in a row.
static HWND s_lastWindow = NULL;
static WindowSurface* s_lastSurface = nullptr;

static WindowSurface& SurfaceRecord(HWND window)
{
    if (window == s_lastWindow && s_lastSurface != nullptr)
        return *s_lastSurface;
    static long long counter = 0;
    std::map<HWND, WindowSurface>& surfaces = WindowSurfaces();
    std::map<HWND, WindowSurface>::iterator found = surfaces.find(window);
    if (found == surfaces.end()) {
        WindowSurface& made = surfaces[window];
        made.topLevel = GetParent(window) == NULL;
        made.created = ++counter;
        static bool screenshotArranged = false;
        if (made.topLevel && !screenshotArranged && getenv("WINAPI_SCREENSHOT") != nullptr) {
            screenshotArranged = true;
            atexit(SaveScreenshotAtExit);
        }
        found = surfaces.find(window);
    }
    s_lastWindow = window;
    s_lastSurface = &found->second;
    return found->second;
}

GdiSurface* GdiWindowSurface(HWND window)
{
    if (window == NULL) {
        GdiSurface& screen = ScreenSurface();
        GdiResizeSurface(screen, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), GDI_DESKTOP_COLOR);
        return &screen;
    }
    // Only a live window has a client rectangle.
    RECT client;
    if (!GetClientRect(window, &client))
        return nullptr;
    WindowSurface& record = SurfaceRecord(window);
    // Pixels never painted show white.
    GdiResizeSurface(record.surface, client.right - client.left, client.bottom - client.top, 0x00FFFFFFu);
    return &record.surface;
}

// The first top-level window that still has pixels.
static HWND MainWindowWithPixels()
{
    HWND best = NULL;
    long long bestCreated = 0;
    for (std::map<HWND, WindowSurface>::iterator it = WindowSurfaces().begin(); it != WindowSurfaces().end(); ++it)
        if (it->second.topLevel && (best == NULL || it->second.created < bestCreated)) {
            best = it->first;
            bestCreated = it->second.created;
        }
    return best;
}

void WaGdiWindowGone(HWND window)
{
    if (window == s_lastWindow) {
        s_lastWindow = NULL;
        s_lastSurface = nullptr;
    }
    std::map<HWND, WindowSurface>::iterator found = WindowSurfaces().find(window);
    if (found == WindowSurfaces().end())
        return;
    if (found->first == MainWindowWithPixels())
        LastMainPixels() = found->second.surface;
    WindowSurfaces().erase(found);
}

extern "C" const uint32_t* WaWindowPixels(HWND window, int* width, int* height)
{
    std::map<HWND, WindowSurface>::iterator found = WindowSurfaces().find(window);
    if (found == WindowSurfaces().end() || found->second.surface.pixels.empty())
        return 0;
    if (width != NULL)
        *width = found->second.surface.width;
    if (height != NULL)
        *height = found->second.surface.height;
    return found->second.surface.pixels.data();
}

static void PutLittle(unsigned char* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        at[i] = (unsigned char)(value >> (8 * i));
}

// A 24-bit bottom-up .BMP file.
static int WriteBmp(const GdiSurface& surface, const char* hostPath)
{
    if (hostPath == NULL || surface.width <= 0 || surface.height <= 0)
        return 0;
    uint32_t stride = ((uint32_t)surface.width * 3 + 3) & ~3u;
    uint32_t imageSize = stride * (uint32_t)surface.height;
    unsigned char header[54] = {'B', 'M'};
    PutLittle(header + 2, 54 + imageSize, 4);
    PutLittle(header + 10, 54, 4);
    PutLittle(header + 14, 40, 4);
    PutLittle(header + 18, (uint32_t)surface.width, 4);
    PutLittle(header + 22, (uint32_t)surface.height, 4);
    PutLittle(header + 26, 1, 2);
    PutLittle(header + 28, 24, 2);
    PutLittle(header + 34, imageSize, 4);
    PutLittle(header + 38, 2835, 4);
    PutLittle(header + 42, 2835, 4);
    FILE* file = fopen(hostPath, "wb");
    if (file == NULL)
        return 0;
    bool ok = fwrite(header, 1, sizeof header, file) == sizeof header;
    std::vector<unsigned char> row(stride, 0);
    for (int y = surface.height - 1; ok && y >= 0; y--) {
        for (int x = 0; x < surface.width; x++)
            PutLittle(&row[(size_t)x * 3], surface.pixels[(size_t)y * surface.width + x], 3);
        ok = fwrite(row.data(), 1, stride, file) == stride;
    }
    return fclose(file) == 0 && ok ? 1 : 0;
}

// Where a window's client area lies on the screen. The stand-in's frames
// are as wide at the bottom as at the sides, with the caption on top.
static void ClientOrigin(HWND window, int& x, int& y)
{
    RECT outer, client;
    x = 0;
    y = 0;
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client))
        return;
    int border = ((outer.right - outer.left) - client.right) / 2;
    x = outer.left + border;
    y = outer.bottom - border - client.bottom;
}

static void PaintInto(GdiSurface& screen, const GdiSurface& picture, int left, int top)
{
    screen.fillCount = 0;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            long long sx = (long long)left + x, sy = (long long)top + y;
            if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height)
                screen.pixels[(size_t)(sy * screen.width + sx)] = picture.pixels[(size_t)y * picture.width + x];
        }
}

extern "C" int WaSaveWindowPixels(HWND window, const char* hostPath)
{
    if (window != NULL) {
        GdiSurface* surface = GdiWindowSurface(window);
        return surface != nullptr ? WriteBmp(*surface, hostPath) : 0;
    }
    GdiSurface screen = *GdiWindowSurface(NULL);
    HWND main = MainWindowWithPixels();
    if (main != NULL) {
        int left, top;
        ClientOrigin(main, left, top);
        PaintInto(screen, WindowSurfaces()[main].surface, left, top);
    }
    return WriteBmp(screen, hostPath);
}

static void SaveScreenshotAtExit()
{
    const char* path = getenv("WINAPI_SCREENSHOT");
    HWND main = MainWindowWithPixels();
    const GdiSurface& pixels = main != NULL ? WindowSurfaces()[main].surface : LastMainPixels();
    if (path != nullptr && path[0] != 0 && WriteBmp(pixels, path) == 0)
        fprintf(stderr, "stand-in: cannot save the screenshot to %s\n", path);
}
