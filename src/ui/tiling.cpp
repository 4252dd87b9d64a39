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

// The least multiple of size that reaches TILE_BLOCK_MIN.
static int BlockExtent(int size)
{
    if (size >= TILE_BLOCK_MIN)
        return size;
    return ((TILE_BLOCK_MIN + size - 1) / size) * size;
}

HBITMAP MakeTileBlock(HDC dc, HBITMAP picture)
{
    BITMAP info;
    info.bmWidth = 0;
    info.bmHeight = 0;
    if (picture == NULL || GetObjectA(picture, sizeof info, &info) == 0)
        return picture;
    int width = info.bmWidth, height = info.bmHeight;
    if (width <= 0 || height <= 0 || (width >= TILE_BLOCK_MIN && height >= TILE_BLOCK_MIN))
        return picture;
    int blockWidth = BlockExtent(width), blockHeight = BlockExtent(height);
    HBITMAP block = CreateCompatibleBitmap(dc, blockWidth, blockHeight);
    if (block == NULL)
        return picture;
    HDC from = CreateCompatibleDC(dc);
    HDC to = CreateCompatibleDC(dc);
    HGDIOBJ fromPrevious = SelectObject(from, picture);
    HGDIOBJ toPrevious = SelectObject(to, block);
    TileBitmap(to, from, width, height, blockWidth, blockHeight);
    SelectObject(to, toPrevious);
    SelectObject(from, fromPrevious);
    DeleteDC(to);
    DeleteDC(from);
    DeleteObject(picture);
    return block;
}
