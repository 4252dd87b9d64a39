// One progress bar, painted straight onto its bordered static control.
#include "installer/state.h"
#include "ui/progress_bar.h"

void DrawBarGrowth(HWND control, LONG shown, WORD percent)
{
    RECT client;
    GetClientRect(control, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    int done = percent * width / 100;

    // A bar that grows keeps its blue, and its white beyond the old grey
    // track: only the columns from the old edge to the new track change.
    bool whole = shown < 0 || shown > percent;
    int from = 0;
    if (!whole) {
        from = (int)shown * width / 100;
        if (from == done)
            return;
    }

    // Blue done part, a black edge, a short grey track, white for the rest.
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, g_state.barBrush);
    PatBlt(dc, from, 0, done - from, height, PATCOPY);
    if (done < width)
        PatBlt(dc, done, 0, 1, height, BLACKNESS);
    SelectObject(dc, g_state.trackBrush);
    if (done + 1 < width)
        PatBlt(dc, done + 1, 0, done + 4 < width ? 3 : width - done - 1, height, PATCOPY);
    if (whole && done + 4 < width)
        PatBlt(dc, done + 4, 0, width - done - 4, height, WHITENESS);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
}
