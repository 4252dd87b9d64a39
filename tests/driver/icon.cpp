// Tells which standard icon a message box shows by its pixels: the icon
// control is read from the screen and compared with each standard icon
// drawn here on the same background.
#include "driver.h"

namespace {

struct StandardIcon {
    LPCSTR name;
    unsigned style;
};

const StandardIcon kIcons[] = {
    {IDI_HAND, MB_ICONHAND},
    {IDI_QUESTION, MB_ICONQUESTION},
    {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
    {IDI_ASTERISK, MB_ICONASTERISK},
};

BOOL CALLBACK FindIconControl(HWND child, LPARAM param)
{
    char className[32] = "";
    GetClassNameA(child, className, sizeof className);
    LONG style = GetWindowLongA(child, GWL_STYLE);
    if (lstrcmpiA(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child)) {
        *(HWND*) param = child;
        return FALSE;
    }
    return TRUE;
}

// Pixels of a bitmap as 0x00RRGGBB, top row first.
std::vector<DWORD> BitmapPixels(HDC dc, HBITMAP bitmap, int width, int height)
{
    std::vector<DWORD> pixels((size_t) width * height, 0);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    for (DWORD& p : pixels) p &= 0x00FFFFFF;
    return pixels;
}

// The screen's pixels of an area, or a standard icon drawn on a background.
std::vector<DWORD> AreaPixels(HDC screen, int x, int y, int width, int height, LPCSTR icon, COLORREF background)
{
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (icon == NULL) {
        BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
    } else {
        HBRUSH brush = CreateSolidBrush(background);
        RECT all = {0, 0, width, height};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        DrawIcon(memory, 0, 0, LoadIconA(NULL, icon));
    }
    SelectObject(memory, old);
    std::vector<DWORD> pixels = BitmapPixels(memory, bitmap, width, height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

int Mismatches(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i]) count++;
    return count;
}

}  // namespace

unsigned BoxIconStyle(HWND box)
{
    HWND control = NULL;
    EnumChildWindows(box, FindIconControl, (LPARAM) &control);
    if (control == NULL) return 0;

    RECT rect;
    GetWindowRect(control, &rect);
    int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
    if (rect.right - rect.left < width) width = rect.right - rect.left;
    if (rect.bottom - rect.top < height) height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return 0;

    // The box may not be painted yet when it is first seen: look again
    // until one icon matches exactly, and settle for the closest otherwise.
    unsigned best = kIcons[0].style;
    int bestMismatches = -1;
    for (int attempt = 0; attempt < 50; attempt++) {
        HDC screen = GetDC(NULL);
        COLORREF background = GetPixel(screen, rect.left - 1, rect.top + height / 2);
        std::vector<DWORD> shown = AreaPixels(screen, rect.left, rect.top, width, height, NULL, 0);
        for (const StandardIcon& icon : kIcons) {
            int mismatches = Mismatches(shown, AreaPixels(screen, 0, 0, width, height, icon.name, background));
            if (bestMismatches < 0 || mismatches < bestMismatches) {
                bestMismatches = mismatches;
                best = icon.style;
            }
        }
        ReleaseDC(NULL, screen);
        if (bestMismatches == 0) break;
        PumpMessages(20);
    }
    return best;
}
