// Laying a picture edge to edge over an area.
#ifndef UI_TILING_H
#define UI_TILING_H

#include <windows.h>

// Pictures narrower or lower than this are laid out into a larger block.
#define TILE_BLOCK_MIN 64

// BitBlts the picture DC's tile to target at every multiple of its size
// inside the area, column by column, each column from the top.
void TileBitmap(HDC target, HDC picture, int tileWidth, int tileHeight, int areaWidth, int areaHeight);

// A tiny picture would take a BitBlt for every few pixels of each paint (a
// one-pixel picture 786,432 over a 1024 by 768 screen). Such a picture is
// replaced by a bitmap compatible with dc that holds whole copies of it, at
// least TILE_BLOCK_MIN pixels each way, so the tiled pixels stay the same.
// Gives the block and deletes the picture, or gives the picture unchanged.
HBITMAP MakeTileBlock(HDC dc, HBITMAP picture);

#endif
