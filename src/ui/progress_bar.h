// A progress bar drawn on a control the caller already holds.
#ifndef UI_PROGRESS_BAR_H
#define UI_PROGRESS_BAR_H

#include <windows.h>

// The bar at percent, on a control that shows the bar at `shown` percent as
// this code drew it (-1: unknown, drawn whole).
void DrawBarGrowth(HWND control, LONG shown, WORD percent);

#endif
