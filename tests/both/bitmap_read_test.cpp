// The picture reader against the platform's own bitmaps: every good file
// gives its pixels on Windows as on the stand-in.
#include <windows.h>
#include <gtest/gtest.h>
#include "../unit/bmp_fixture.h"
#include "ui/background.h"

TEST(BitmapRead, GoodFilesGiveTheirPixels)
{
    char folder[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(sizeof folder, folder), 0u);
    std::string path = std::string(folder) + "\\BMPREAD.BMP";
    HDC screen = GetDC(NULL);
    for (const GoodBmpCase& c : GoodBmpCases()) {
        ASSERT_TRUE(WriteWindowsFile(path.c_str(), c.Make().bytes)) << c.name;
        LONG width = 0, height = 0;
        HBITMAP bitmap =
            LoadBitmapFile(GetModuleHandleA(NULL), "Install", NULL, path.c_str(), screen, &width, &height);
        ASSERT_NE(bitmap, (HBITMAP)NULL) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(PictureMismatch(bitmap, c), "");
        DeleteObject(bitmap);
    }
    ReleaseDC(NULL, screen);
    DeleteFileA(path.c_str());
}
