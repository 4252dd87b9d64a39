// The main window's background: the picture found beside the program and
// tiled over the client area.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include "bmp_fixture.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "program_state.h"
#include "script/text.h"
#include "ui/background.h"
#include "ui/tiling.h"
#include "user_fixture.h"
#include "wa_standin.h"

namespace {

// The classic scheme's application-workspace colour, the class background.
const uint32_t WorkspaceColor = 0x00808080u;

uint32_t Rgb(COLORREF color)
{
    return ((uint32_t)GetRValue(color) << 16) | ((uint32_t)GetGValue(color) << 8) | GetBValue(color);
}

class BackgroundTest : public UserTest {
protected:
    BackgroundTest() : UserTest("background-machine") {}

    HWND window = NULL;

    void SetUp() override
    {
        user.Play("");
        StartProgramState();
        static ATOM registered = 0;
        if (registered == 0) {
            WNDCLASSA windowClass;
            memset(&windowClass, 0, sizeof windowClass);
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = MainWndProc;
            windowClass.hInstance = g_state.instance;
            windowClass.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
            windowClass.lpszClassName = "BackgroundTest";
            registered = RegisterClassA(&windowClass);
            ASSERT_NE(registered, 0);
        }
    }

    void TearDown() override
    {
        if (window != NULL)
            DestroyWindow(window);
        // Leave no quit message from the window's end for the next test.
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        }
    }

    // The directory the picture is looked for in: the program's own.
    static std::string ProgramDirectory()
    {
        char path[260];
        GetModuleFileNameA(NULL, path, sizeof path);
        int driveEnd, dirEnd, extPos;
        SplitPath(path, driveEnd, dirEnd, extPos);
        return std::string(path, (size_t)dirEnd);
    }

    void ShowWindowOf(int width, int height)
    {
        window = CreateWindowExA(0, "BackgroundTest", "Install", WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL,
                                 NULL, g_state.instance, NULL);
        ASSERT_NE(window, (HWND)NULL);
        UpdateWindow(window);
    }

    // Every client pixel must be what expected() says.
    template <typename Expected>
    void ExpectPixels(int width, int height, Expected expected)
    {
        int w = 0, h = 0;
        const uint32_t* pixels = WaWindowPixels(window, &w, &h);
        ASSERT_NE(pixels, (const uint32_t*)NULL);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        int wrong = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (pixels[(size_t)y * width + x] != expected(x, y) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixels[(size_t)y * width + x]
                                  << ", expected " << expected(x, y);
        EXPECT_EQ(wrong, 0);
    }
};

}  // namespace

TEST_F(BackgroundTest, PictureIsTiledFromTheTopLeftCorner)
{
    ASSERT_TRUE(WriteWindowsFile((ProgramDirectory() + "TILE.BMP").c_str(), MakeBmp(24, 100, 100).bytes));
    strcpy(g_state.bitmapFile, "TILE.BMP");
    ShowWindowOf(1024, 768);
    ASSERT_NE(g_state.backgroundBitmap, (HBITMAP)NULL);
    EXPECT_EQ(Boxes(), std::vector<std::string>());
    EXPECT_EQ(std::string(g_state.bitmapPath), ProgramDirectory() + "TILE.BMP");
    EXPECT_EQ(g_state.clientWidth, 1024);
    EXPECT_EQ(g_state.clientHeight, 768);
    // 11 columns of 8 tiles, the last ones cut at 1024 and 768.
    ExpectPixels(1024, 768, [](int x, int y) { return Rgb(PictureColor(x % 100, y % 100)); });
}

// Tiny pictures are laid out into a larger block once; the window shows
// the same pixels as if each copy had been laid on its own.
TEST_F(BackgroundTest, TinyPicturesTileAsThemselves)
{
    struct Case {
        const char* name;
        int width, height;
        LONG fileWidth;
    } cases[] = {
        {"3 by 2", 3, 2, 3},
        {"1 by 1", 1, 1, 1},
        {"7 wide, higher than a block", 7, 130, 7},
        {"no width: the one black pixel", 1, 1, 0},
    };
    for (const Case& c : cases) {
        BmpFile file = MakeBmp(24, c.width, c.height);
        file.SetWidth(c.fileWidth);
        ASSERT_TRUE(WriteWindowsFile((ProgramDirectory() + "TINY.BMP").c_str(), file.bytes));
        strcpy(g_state.bitmapFile, "TINY.BMP");
        ShowWindowOf(1021, 767);
        ASSERT_NE(g_state.backgroundBitmap, (HBITMAP)NULL) << c.name;
        BITMAP info;
        GetObjectA(g_state.backgroundBitmap, sizeof info, &info);
        EXPECT_GE(info.bmWidth, TILE_BLOCK_MIN) << c.name;
        EXPECT_GE(info.bmHeight, TILE_BLOCK_MIN) << c.name;
        int width = c.width, height = c.height;
        bool black = c.fileWidth == 0;
        ExpectPixels(1021, 767, [&](int x, int y) { return black ? 0u : Rgb(PictureColor(x % width, y % height)); });
        DeleteObject(g_state.backgroundBitmap);
        DestroyWindow(window);
        window = NULL;
    }
    EXPECT_EQ(Boxes(), std::vector<std::string>());
}

TEST_F(BackgroundTest, PictureLargerThanTheWindowIsOneCutTile)
{
    ASSERT_TRUE(WriteWindowsFile((ProgramDirectory() + "BIG.BMP").c_str(), MakeBmp(24, 400, 300).bytes));
    strcpy(g_state.bitmapFile, "BIG.BMP");
    ShowWindowOf(300, 200);
    ExpectPixels(300, 200, [](int x, int y) { return Rgb(PictureColor(x, y)); });
}

TEST_F(BackgroundTest, PictureInASubdirectoryOfTheProgram)
{
    std::string directory = ProgramDirectory() + "PICS";
    CreateDirectoryA(directory.c_str(), NULL);
    ASSERT_TRUE(WriteWindowsFile((directory + "\\SMALL.BMP").c_str(), MakeBmp(4, 7, 5).bytes));
    strcpy(g_state.bitmapFile, "PICS\\SMALL.BMP");
    ShowWindowOf(30, 12);
    ExpectPixels(30, 12, [](int x, int y) { return Rgb(ExpectedPixel(4, x % 7, y % 5)); });
}

TEST_F(BackgroundTest, WithoutPictureTheClassBackgroundShows)
{
    ShowWindowOf(50, 40);
    EXPECT_EQ(g_state.backgroundBitmap, (HBITMAP)NULL);
    EXPECT_EQ(g_state.bitmapPath[0], 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>());
    ExpectPixels(50, 40, [](int, int) { return WorkspaceColor; });
}

// A picture that cannot be read or opened is named with its full path, and
// the class background shows.
TEST_F(BackgroundTest, UnreadableOrMissingPictureLeavesTheClassBackground)
{
    BmpFile cut = MakeBmp(24, 10, 10);
    cut.bytes.resize(cut.bytes.size() - 1);
    struct Case {
        const char* name;
        const BmpFile* file;  // NULL: no such file
        const char* message;
    } cases[] = {
        {"CUT.BMP", &cut, "Non può leggere"},
        {"MANCA.BMP", NULL, "Non può aprire"},
    };
    for (const Case& c : cases) {
        user.Play("");
        if (c.file != NULL) {
            ASSERT_TRUE(WriteWindowsFile((ProgramDirectory() + c.name).c_str(), c.file->bytes));
        }
        strcpy(g_state.bitmapFile, c.name);
        ShowWindowOf(50, 40);
        EXPECT_EQ(g_state.backgroundBitmap, (HBITMAP)NULL) << c.name;
        EXPECT_EQ(Boxes(), std::vector<std::string>{"box \"Install\" error OK labels=OK owner=main \"" +
                                                    std::string(c.message) + " \"" + ProgramDirectory() + c.name +
                                                    "\" !\""});
        ExpectPixels(50, 40, [](int, int) { return WorkspaceColor; });
        DestroyWindow(window);
        window = NULL;
    }
}

TEST_F(BackgroundTest, LongPictureNameIsCutAt127Characters)
{
    std::string name(200, 'A');
    strcpy(g_state.bitmapFile, name.substr(0, sizeof g_state.bitmapFile - 1).c_str());
    ShowWindowOf(20, 20);
    std::string expected = (ProgramDirectory() + name).substr(0, 127);
    EXPECT_EQ(std::string(g_state.bitmapPath), expected);
    EXPECT_EQ(g_state.backgroundBitmap, (HBITMAP)NULL);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"box \"Install\" error OK labels=OK owner=main \"Non può aprire \"" +
                                                expected + "\" !\""});
}

namespace {

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

Canvas MakeCanvas(HBITMAP bitmap)
{
    HDC screen = GetDC(NULL);
    Canvas canvas = {CreateCompatibleDC(screen), bitmap, NULL};
    ReleaseDC(NULL, screen);
    canvas.previous = SelectObject(canvas.dc, bitmap);
    return canvas;
}

void FreeCanvas(Canvas& canvas)
{
    SelectObject(canvas.dc, canvas.previous);
    DeleteObject(canvas.bitmap);
    DeleteDC(canvas.dc);
}

}  // namespace

// An empty area or a picture without extent draws nothing and ends.
TEST(Tiling, NothingToTileLeavesTheTargetAlone)
{
    struct Case {
        int tileWidth, tileHeight, areaWidth, areaHeight;
    } cases[] = {
        {10, 10, 0, 0}, {10, 10, 0, 50}, {10, 10, 50, 0}, {0, 10, 50, 50}, {10, 0, 50, 50}, {-10, 10, 50, 50},
        {10, -1, 50, 50},
    };
    HDC screen = GetDC(NULL);
    Canvas picture = MakeCanvas(CreateCompatibleBitmap(screen, 10, 10));
    Canvas target = MakeCanvas(CreateCompatibleBitmap(screen, 50, 50));
    ReleaseDC(NULL, screen);
    PatBlt(picture.dc, 0, 0, 10, 10, WHITENESS);
    for (const Case& c : cases) {
        PatBlt(target.dc, 0, 0, 50, 50, BLACKNESS);
        TileBitmap(target.dc, picture.dc, c.tileWidth, c.tileHeight, c.areaWidth, c.areaHeight);
        int painted = 0;
        for (int y = 0; y < 50; y++)
            for (int x = 0; x < 50; x++)
                painted += GetPixel(target.dc, x, y) != RGB(0, 0, 0);
        EXPECT_EQ(painted, 0) << c.tileWidth << "x" << c.tileHeight << " over " << c.areaWidth << "x"
                              << c.areaHeight;
    }
    FreeCanvas(picture);
    FreeCanvas(target);
}
