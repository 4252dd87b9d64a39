// A progress bar drawn on a control the caller already holds.
#ifndef UI_PROGRESS_BAR_H
#define UI_PROGRESS_BAR_H

#include <windows.h>

void DrawBarControl(HWND control, WORD percent);

#endif
