// Laying a picture edge to edge over an area.
#ifndef UI_TILING_H
#define UI_TILING_H

#include <windows.h>

// BitBlts the picture DC's tile to target at every multiple of its size
// inside the area, column by column, each column from the top.
void TileBitmap(HDC target, HDC picture, int tileWidth, int tileHeight, int areaWidth, int areaHeight);

#endif
