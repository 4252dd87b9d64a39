// Laying a picture edge to edge over an area, column by column.
#include "ui/tiling.h"

void TileBitmap(HDC target, HDC picture, int tileWidth, int tileHeight, int areaWidth, int areaHeight)
{
    // A picture without extent would never get past the first tile.
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    for (long long x = 0; x < areaWidth; x += tileWidth)
        for (long long y = 0; y < areaHeight; y += tileHeight)
            BitBlt(target, (int)x, (int)y, tileWidth, tileHeight, picture, 0, 0, SRCCOPY);
}
