// Reads a .BMP file in three reads (file header, information block, pixel
// data) and makes a device bitmap of it.
#include <string.h>
#include "ui/background.h"
#include "ui/message.h"
#include "script/text.h"
#include "platform/diskfile.h"
#include "resource.h"

#define FILE_HEADER_SIZE 14
#define INFO_HEADER_SIZE 40

struct BitmapBlock {
    HGLOBAL memory;
    BYTE* data;
};

// Zero-filled movable memory, locked; 0 or the id of the failure.
static UINT TakeBlock(BitmapBlock& block, int size)
{
    block.memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)size);
    if (block.memory == NULL)
        return IDS_ERR_ALLOC;
    block.data = (BYTE*)GlobalLock(block.memory);
    if (block.data == NULL)
        return IDS_ERR_LOCK;
    return 0;
}

static void ReleaseBlock(BitmapBlock& block)
{
    if (block.data != NULL)
        GlobalUnlock(block.memory);
    if (block.memory != NULL)
        GlobalFree(block.memory);
    block.memory = NULL;
    block.data = NULL;
}

static bool ReadWhole(HANDLE file, void* buffer, int size)
{
    DWORD read = 0;
    return ReadFile(file, buffer, (DWORD)size, &read, NULL) && read == (DWORD)size;
}

// The number of pixel bytes to read, or -1 when the information block does
// not hold what the bitmap creation will look at: a whole header, the colour
// table it announces, and a pixel size that covers every row. A size of 0
// on an uncompressed picture, which the format allows, is worked out here.
static int PixelBlockSize(const BITMAPINFOHEADER* header, int infoSize)
{
    if (header->biSize < INFO_HEADER_SIZE || header->biSize > (DWORD)infoSize)
        return -1;
    long long colors = header->biClrUsed;
    if (colors == 0 && header->biBitCount <= 8)
        colors = 1LL << header->biBitCount;
    if (colors > 256)
        colors = 256;
    long long masks = header->biCompression == BI_BITFIELDS && header->biSize == INFO_HEADER_SIZE ? 12 : 0;
    if (header->biSize + masks + 4 * colors > infoSize)
        return -1;
    // The three masks are read where a plain header ends, which lies inside
    // a longer header of a later version.
    if (header->biCompression == BI_BITFIELDS && INFO_HEADER_SIZE + 12 > infoSize)
        return -1;
    long long size = (LONG)header->biSizeImage;
    if (size < 0)
        return -1;
    if (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS)
        return size > 0 ? (int)size : -1;
    long long rows = header->biHeight < 0 ? -(long long)header->biHeight : header->biHeight;
    long long stride = ((header->biWidth * (long long)header->biBitCount + 31) / 32) * 4;
    if (header->biWidth <= 0)
        stride = 0;
    if (rows != 0 && stride > 0x7FFFFFFF / rows)
        return -1;
    long long needed = stride * rows;
    if (size == 0)
        size = needed;
    return size >= needed ? (int)size : -1;
}

// Takes the information block and the pixel block from the open file;
// 0, or the id of the failure to report.
static UINT ReadBlocks(HANDLE file, BitmapBlock& info, BitmapBlock& pixels)
{
    BYTE fileHeader[FILE_HEADER_SIZE];
    if (!ReadWhole(file, fileHeader, FILE_HEADER_SIZE))
        return IDS_ERR_READ;
    LONG offBits;
    memcpy(&offBits, fileHeader + 10, sizeof offBits);
    int fileSize = GetFileSizeBySeek(file);
    // Blocks that cannot lie inside the file are refused before any memory
    // is taken for them.
    long long infoSize = (long long)offBits - FILE_HEADER_SIZE;
    if (infoSize < INFO_HEADER_SIZE || infoSize > (long long)fileSize - FILE_HEADER_SIZE)
        return IDS_ERR_READ;
    UINT failure = TakeBlock(info, (int)infoSize);
    if (failure != 0)
        return failure;
    if (!ReadWhole(file, info.data, (int)infoSize))
        return IDS_ERR_READ;
    int pixelSize = PixelBlockSize((const BITMAPINFOHEADER*)info.data, (int)infoSize);
    if (pixelSize < 0 || pixelSize > (long long)fileSize - offBits)
        return IDS_ERR_READ;
    // An empty picture still gets a block, so that the bitmap creation is
    // what refuses it.
    failure = TakeBlock(pixels, pixelSize > 0 ? pixelSize : 1);
    if (failure != 0)
        return failure;
    if (!ReadWhole(file, pixels.data, pixelSize))
        return IDS_ERR_READ;
    return 0;
}

HBITMAP LoadBitmapFile(HINSTANCE instance, const char* caption, HWND owner, const char* path, HDC dc,
                       LONG* width, LONG* height)
{
    if (path[0] == 0)
        return NULL;
    HANDLE file = OpenDiskFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
        ShowMessageWithArg(instance, caption, owner, IDS_ERR_OPEN, path, MB_ICONERROR);
        return NULL;
    }
    BitmapBlock info = {NULL, NULL};
    BitmapBlock pixels = {NULL, NULL};
    UINT failure = ReadBlocks(file, info, pixels);
    CloseHandle(file);
    if (failure != 0) {
        ReleaseBlock(pixels);
        ReleaseBlock(info);
        const char* argument = failure == IDS_ERR_READ ? path : "GetBitmap";
        ShowMessageWithArg(instance, caption, owner, failure, argument, MB_ICONERROR);
        return NULL;
    }
    const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)info.data;
    if (width != NULL)
        *width = header->biWidth;
    if (height != NULL)
        *height = header->biHeight;
    HBITMAP bitmap = CreateDIBitmap(dc, header, CBM_INIT, pixels.data, (const BITMAPINFO*)info.data, DIB_RGB_COLORS);
    ReleaseBlock(pixels);
    ReleaseBlock(info);
    if (bitmap == NULL)
        ShowMessageWithArg(instance, caption, owner, IDS_ERR_BITMAP, path, MB_ICONINFORMATION);
    return bitmap;
}
