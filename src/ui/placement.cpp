// Puts a dialog in the middle of its parent while keeping it on the screen.
#include "ui/dialogs.h"

void CenterOverParent(HWND parent, HWND dialog)
{
    RECT parentRect;
    RECT dialogRect;
    GetWindowRect(parent, &parentRect);
    GetWindowRect(dialog, &dialogRect);
    int width = dialogRect.right - dialogRect.left;
    int height = dialogRect.bottom - dialogRect.top;
    int x = parentRect.left + (parentRect.right - parentRect.left - width) / 2;
    int y = parentRect.top + (parentRect.bottom - parentRect.top - height) / 2;

    // Left and top first, so a dialog wider or taller than the screen keeps
    // its far edge (and its buttons) on the screen.
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (x <= 0)
        x = 0;
    if (x + width > screenWidth)
        x = screenWidth - width;
    if (y <= 0)
        y = 0;
    if (y + height > screenHeight)
        y = screenHeight - height;
    MoveWindow(dialog, x, y, width, height, TRUE);
}
