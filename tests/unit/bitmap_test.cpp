// The background picture reader over good and damaged .BMP files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <functional>
#include "bmp_fixture.h"
#include "ui/background.h"
#include "user_fixture.h"
#include "wa_standin.h"

namespace {

const char* const PicturePath = "C:\\SFONDO.BMP";
const char* const ReadFailure = "box \"Install\" error OK labels=OK owner=none \"Non può leggere \"C:\\SFONDO.BMP\" !\"";
const char* const BitmapFailure =
    "box \"Install\" information OK labels=OK owner=none \"C:\\SFONDO.BMP: creazione di bitmap impossibile !\"";

class BitmapFileTest : public UserTest {
protected:
    BitmapFileTest() : UserTest("bitmap-machine") {}

    HDC screen = NULL;

    void SetUp() override
    {
        screen = GetDC(NULL);
    }
    void TearDown() override
    {
        ReleaseDC(NULL, screen);
        WaFaultReset();
    }

    HBITMAP LoadPath(const char* path, LONG* width = NULL, LONG* height = NULL)
    {
        user.Play("");
        return LoadBitmapFile(GetModuleHandleA(NULL), "Install", NULL, path, screen, width, height);
    }

    HBITMAP Load(const std::vector<BYTE>& bytes, LONG* width = NULL, LONG* height = NULL)
    {
        EXPECT_TRUE(WriteWindowsFile(PicturePath, bytes));
        return LoadPath(PicturePath, width, height);
    }
};

}  // namespace

TEST_F(BitmapFileTest, GoodFilesGiveTheirPixels)
{
    for (const GoodBmpCase& c : GoodBmpCases()) {
        BmpFile file = c.Make();
        LONG width = 0, height = 0;
        HBITMAP bitmap = Load(file.bytes, &width, &height);
        ASSERT_NE(bitmap, (HBITMAP)NULL) << c.name;
        EXPECT_EQ(Boxes(), std::vector<std::string>()) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(PictureMismatch(bitmap, c), "");
        DeleteObject(bitmap);
    }
}

namespace {

struct BadCase {
    const char* name;
    std::function<void(BmpFile&)> change;
};

}  // namespace

// Each of these is refused, nothing is read outside the two blocks (the
// sanitizer build watches that) and no bitmap comes back.
TEST_F(BitmapFileTest, DamagedFilesAreRefused)
{
    BadCase cases[] = {
        {"shorter than the file header", [](BmpFile& f) { f.bytes.resize(10); }},
        {"empty", [](BmpFile& f) { f.bytes.clear(); }},
        {"cut inside the information block", [](BmpFile& f) { f.bytes.resize(14 + 30); }},
        {"cut inside the colour table", [](BmpFile& f) { f.bytes.resize(54 + 100); }},
        {"cut inside the pixels", [](BmpFile& f) { f.bytes.resize(f.bytes.size() - 5); }},
        {"header shorter than 40 bytes", [](BmpFile& f) { f.SetOffBits(14 + 30); }},
        {"offset before the file header ends", [](BmpFile& f) { f.SetOffBits(5); }},
        {"negative offset", [](BmpFile& f) { f.SetOffBits(0xFFFFFFF0u); }},
        {"offset far beyond the file", [](BmpFile& f) { f.SetOffBits(0x7FFFFFF0u); }},
        {"colour table beyond the information block", [](BmpFile& f) {
             // A 256-colour table announced, room for 16 entries.
             f.SetOffBits(54 + 64);
         }},
        {"pixel size short of the rows", [](BmpFile& f) { f.SetSizeImage(f.SizeImage() - 1); }},
        {"negative pixel size", [](BmpFile& f) { f.SetSizeImage(0x80000010u); }},
        {"pixel size far beyond the file", [](BmpFile& f) { f.SetSizeImage(0x7FFFFFF0u); }},
        {"rows larger than the file", [](BmpFile& f) { f.SetHeight(0x10000000); }},
        {"compressed without a pixel size", [](BmpFile& f) {
             f.Put(30, BI_RLE8, 4);
             f.SetSizeImage(0);
         }},
        {"colour masks beyond the information block", [](BmpFile& f) {
             // A 44-byte header, without room for the masks read at its 40th byte.
             f.Put(14, 44, 4);
             f.Put(28, 32, 2);
             f.Put(30, BI_BITFIELDS, 4);
             f.SetOffBits(14 + 44);
             f.SetSizeImage(4 * 5 * 3);
         }},
        {"rows too large to count", [](BmpFile& f) {
             f.SetWidth(0x7FFFFF00);
             f.SetHeight(-0x7FFFFF00);
         }},
        {"no pixel size and rows beyond the file", [](BmpFile& f) {
             f.SetSizeImage(0);
             f.SetWidth(4000);
         }},
    };
    for (BadCase& c : cases) {
        BmpFile file = MakeBmp(8, 5, 3);
        c.change(file);
        LONG width = -7, height = -7;
        EXPECT_EQ(Load(file.bytes, &width, &height), (HBITMAP)NULL) << c.name;
        EXPECT_EQ(Boxes(), std::vector<std::string>{ReadFailure}) << c.name;
        // The outputs are only written once the file has been read whole.
        EXPECT_EQ(width, -7) << c.name;
        EXPECT_EQ(height, -7) << c.name;
    }
}

// As on Windows, a picture without extent makes the one-pixel bitmap, which
// the window then tiles; a negative width makes none and is reported.
TEST_F(BitmapFileTest, PicturesWithoutExtent)
{
    struct Case {
        const char* name;
        std::function<void(BmpFile&)> change;
        bool made;
    } cases[] = {
        {"zero width", [](BmpFile& f) { f.SetWidth(0); }, true},
        {"zero height", [](BmpFile& f) { f.SetHeight(0); }, true},
        {"negative width", [](BmpFile& f) { f.SetWidth(-5); }, false},
    };
    for (Case& c : cases) {
        BmpFile file = MakeBmp(24, 5, 3);
        c.change(file);
        LONG width = 0;
        HBITMAP bitmap = Load(file.bytes, &width, NULL);
        EXPECT_EQ(width, (LONG)file.Get(18, 4)) << c.name;
        if (!c.made) {
            EXPECT_EQ(bitmap, (HBITMAP)NULL) << c.name;
            EXPECT_EQ(Boxes(), std::vector<std::string>{BitmapFailure}) << c.name;
            continue;
        }
        ASSERT_NE(bitmap, (HBITMAP)NULL) << c.name;
        EXPECT_EQ(Boxes(), std::vector<std::string>()) << c.name;
        BITMAP info;
        memset(&info, 0, sizeof info);
        GetObjectA(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 1) << c.name;
        EXPECT_EQ(info.bmHeight, 1) << c.name;
        EXPECT_EQ(BitmapPixels(bitmap, 1, 1), std::vector<COLORREF>{RGB(0, 0, 0)}) << c.name;
        DeleteObject(bitmap);
    }
}

// No picture named is no picture and no message; a missing one is
// reported with its path.
TEST_F(BitmapFileTest, EmptyPathOrMissingFileGivesNoBitmap)
{
    struct Case {
        const char* path;
        std::vector<std::string> boxes;
    } cases[] = {
        {"", {}},
        {"C:\\NONE.BMP", {"box \"Install\" error OK labels=OK owner=none \"Non può aprire \"C:\\NONE.BMP\" !\""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadPath(c.path), (HBITMAP)NULL) << c.path;
        EXPECT_EQ(Boxes(), c.boxes) << c.path;
    }
}

// The file header, the information block and the pixels come in three
// reads; whichever of them fails, the user is told the file cannot be read.
TEST_F(BitmapFileTest, AFailedReadIsReported)
{
    for (int read = 1; read <= 3; read++) {
        ASSERT_TRUE(WriteWindowsFile(PicturePath, MakeBmp(8, 5, 3).bytes));
        WaFaultReset();
        WaFaultReadAt(PicturePath, read, ERROR_ACCESS_DENIED);
        EXPECT_EQ(LoadPath(PicturePath), (HBITMAP)NULL) << "read " << read;
        EXPECT_EQ(Boxes(), std::vector<std::string>{ReadFailure}) << "read " << read;
    }
}
