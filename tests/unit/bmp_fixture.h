// Small .BMP files made by the tests, and the pixels they should give.
#ifndef TESTS_BMP_FIXTURE_H
#define TESTS_BMP_FIXTURE_H

#include <windows.h>
#include <string.h>
#include <functional>
#include <string>
#include <vector>

// The colour of a picture's pixel, by place (deep pictures) or through the
// colour table (indexed pictures).
inline COLORREF PictureColor(int x, int y)
{
    return RGB((x * 7 + 11) & 0xFF, (y * 5 + 3) & 0xFF, (x * y + 40) & 0xFF);
}

inline COLORREF TableColor(int index)
{
    return RGB(17 * index + 4, 250 - 11 * index, 60 + 7 * index);
}

inline int TableIndex(int x, int y, int colors)
{
    return (x + 3 * y) % colors;
}

inline int TableColors(int bitCount)
{
    return bitCount <= 8 ? 1 << bitCount : 0;
}

inline COLORREF ExpectedPixel(int bitCount, int x, int y)
{
    return bitCount <= 8 ? TableColor(TableIndex(x, y, TableColors(bitCount))) : PictureColor(x, y);
}

struct BmpFile {
    std::vector<BYTE> bytes;

    void Put(size_t at, DWORD value, int size)
    {
        for (int i = 0; i < size; i++)
            bytes[at + i] = (BYTE)(value >> (8 * i));
    }
    DWORD Get(size_t at, int size) const
    {
        DWORD value = 0;
        for (int i = 0; i < size; i++)
            value |= (DWORD)bytes[at + i] << (8 * i);
        return value;
    }
    // Fields by their offset in the file.
    void SetOffBits(DWORD value) { Put(10, value, 4); }
    void SetWidth(LONG value) { Put(18, (DWORD)value, 4); }
    void SetHeight(LONG value) { Put(22, (DWORD)value, 4); }
    void SetSizeImage(DWORD value) { Put(34, value, 4); }
    DWORD OffBits() const { return Get(10, 4); }
    DWORD SizeImage() const { return Get(34, 4); }
};

// An uncompressed bottom-up picture; gap bytes (0xEE) lie between the
// colour table and the pixels.
inline BmpFile MakeBmp(int bitCount, int width, int height, int gap = 0)
{
    int colors = TableColors(bitCount);
    int stride = ((width * bitCount + 31) / 32) * 4;
    int offBits = 14 + 40 + 4 * colors + gap;
    int imageSize = stride * height;
    BmpFile file;
    file.bytes.assign((size_t)offBits + imageSize, 0);
    file.bytes[0] = 'B';
    file.bytes[1] = 'M';
    file.Put(2, (DWORD)file.bytes.size(), 4);
    file.Put(10, (DWORD)offBits, 4);
    file.Put(14, 40, 4);
    file.Put(18, (DWORD)width, 4);
    file.Put(22, (DWORD)height, 4);
    file.Put(26, 1, 2);
    file.Put(28, (DWORD)bitCount, 2);
    file.Put(34, (DWORD)imageSize, 4);
    for (int i = 0; i < colors; i++) {
        size_t at = 54 + 4 * (size_t)i;
        file.bytes[at] = GetBValue(TableColor(i));
        file.bytes[at + 1] = GetGValue(TableColor(i));
        file.bytes[at + 2] = GetRValue(TableColor(i));
    }
    memset(&file.bytes[54 + 4 * (size_t)colors], 0xEE, (size_t)gap);
    for (int y = 0; y < height; y++) {
        BYTE* row = &file.bytes[(size_t)offBits + (size_t)stride * (height - 1 - y)];
        for (int x = 0; x < width; x++) {
            if (bitCount <= 8) {
                int bit = x * bitCount;
                row[bit / 8] |= (BYTE)(TableIndex(x, y, colors) << (8 - bitCount - bit % 8));
            } else {
                BYTE* p = row + x * (bitCount / 8);
                p[0] = GetBValue(PictureColor(x, y));
                p[1] = GetGValue(PictureColor(x, y));
                p[2] = GetRValue(PictureColor(x, y));
            }
        }
    }
    return file;
}

// The table indexes of a plain indexed picture's stored row (bottom-up).
inline std::vector<int> StoredIndexes(const BmpFile& file, int bitCount, int width, int storedRow)
{
    int stride = ((width * bitCount + 31) / 32) * 4;
    const BYTE* row = &file.bytes[file.OffBits() + (size_t)stride * storedRow];
    std::vector<int> indexes;
    for (int x = 0; x < width; x++) {
        int bit = x * bitCount;
        indexes.push_back((row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1 << bitCount) - 1));
    }
    return indexes;
}

// A plain 8- or 4-bit picture run-length encoded: each row a run of one
// pixel, then the rest as one absolute run padded to a word (or runs of one
// when fewer than three are left), an end of line, and an end of picture.
inline void ToRunLengths(BmpFile& file)
{
    int bitCount = (int)file.Get(28, 2);
    int width = (int)file.Get(18, 4);
    int height = (int)file.Get(22, 4);
    bool four = bitCount == 4;
    std::vector<BYTE> data;
    for (int storedRow = 0; storedRow < height; storedRow++) {
        std::vector<int> indexes = StoredIndexes(file, bitCount, width, storedRow);
        size_t x = 0;
        data.push_back(1);
        data.push_back((BYTE)(four ? indexes[x] << 4 : indexes[x]));
        x++;
        if (indexes.size() - x >= 3) {
            size_t count = indexes.size() - x;
            data.push_back(0);
            data.push_back((BYTE)count);
            size_t bytes = four ? (count + 1) / 2 : count;
            size_t start = data.size();
            data.resize(start + bytes + bytes % 2, 0);
            for (size_t i = 0; i < count; i++) {
                if (four)
                    data[start + i / 2] |= (BYTE)(indexes[x + i] << (i % 2 == 0 ? 4 : 0));
                else
                    data[start + i] = (BYTE)indexes[x + i];
            }
            x = indexes.size();
        }
        for (; x < indexes.size(); x++) {
            data.push_back(1);
            data.push_back((BYTE)(four ? indexes[x] << 4 : indexes[x]));
        }
        data.push_back(0);
        data.push_back(storedRow == height - 1 ? 1 : 0);
    }
    file.bytes.resize(file.OffBits());
    file.bytes.insert(file.bytes.end(), data.begin(), data.end());
    file.Put(30, four ? BI_RLE4 : BI_RLE8, 4);
    file.SetSizeImage((DWORD)data.size());
    file.Put(2, (DWORD)file.bytes.size(), 4);
}

// A plain 32-bit picture stored with colour masks after the header that put
// red in the low byte and blue in the third.
inline void ToRedLowMasks(BmpFile& file)
{
    size_t offBits = file.OffBits();
    for (size_t at = offBits; at + 4 <= file.bytes.size(); at += 4) {
        BYTE blue = file.bytes[at];
        file.bytes[at] = file.bytes[at + 2];
        file.bytes[at + 2] = blue;
    }
    const DWORD masks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    file.bytes.insert(file.bytes.begin() + 54, 12, 0);
    for (int i = 0; i < 3; i++)
        file.Put(54 + 4 * (size_t)i, masks[i], 4);
    file.SetOffBits((DWORD)offBits + 12);
    file.Put(30, BI_BITFIELDS, 4);
    file.Put(2, (DWORD)file.bytes.size(), 4);
}

// Files the reader must take, each as a change to a plain picture.
struct GoodBmpCase {
    const char* name;
    int bitCount;
    int width;
    int height;
    int gap;
    std::function<void(BmpFile&)> change;

    BmpFile Make() const
    {
        BmpFile file = MakeBmp(bitCount, width, height, gap);
        change(file);
        return file;
    }
};

inline std::vector<GoodBmpCase> GoodBmpCases()
{
    return {
        {"1 bit across bytes", 1, 11, 3, 0, [](BmpFile&) {}},
        {"4 bits", 4, 5, 3, 0, [](BmpFile&) {}},
        {"8 bits", 8, 5, 3, 0, [](BmpFile&) {}},
        {"24 bits", 24, 5, 3, 0, [](BmpFile&) {}},
        {"bytes after the pixels", 24, 5, 3, 0, [](BmpFile& f) { f.bytes.insert(f.bytes.end(), 7, 0x55); }},
        {"gap after the colour table", 8, 5, 3, 10, [](BmpFile&) {}},
        {"not BM", 8, 5, 3, 0, [](BmpFile& f) { f.bytes[0] = 'X'; f.bytes[1] = 'Y'; }},
        {"no pixel size", 24, 5, 3, 0, [](BmpFile& f) { f.SetSizeImage(0); }},
        {"no pixel size, 1 bit", 1, 11, 3, 0, [](BmpFile& f) { f.SetSizeImage(0); }},
        {"8 bits run-length encoded", 8, 6, 3, 0, ToRunLengths},
        {"4 bits run-length encoded", 4, 7, 3, 0, ToRunLengths},
        {"32 bits with colour masks", 32, 5, 3, 0, ToRedLowMasks},
        {"pixel size beyond the rows", 8, 5, 3, 0, [](BmpFile& f) {
             f.SetSizeImage(f.SizeImage() + 4);
             f.bytes.insert(f.bytes.end(), 4, 0x77);
         }},
    };
}

inline bool WriteWindowsFile(const char* path, const std::vector<BYTE>& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// Every pixel of a bitmap, row by row, as COLORREF.
inline std::vector<COLORREF> BitmapPixels(HBITMAP bitmap, int width, int height)
{
    std::vector<COLORREF> pixels;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return pixels;
}

// "" when the bitmap holds the case's picture, else the first wrong pixel.
inline std::string PictureMismatch(HBITMAP bitmap, const GoodBmpCase& c)
{
    std::vector<COLORREF> pixels = BitmapPixels(bitmap, c.width, c.height);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            if (pixels[(size_t)y * c.width + x] != ExpectedPixel(c.bitCount, x, y))
                return std::string(c.name) + ": pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                       std::to_string(pixels[(size_t)y * c.width + x]) + ", expected " +
                       std::to_string(ExpectedPixel(c.bitCount, x, y));
    return "";
}

#endif
