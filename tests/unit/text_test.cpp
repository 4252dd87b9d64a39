// Bounded text operations and path splitting.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "script/text.h"

TEST(CopyBounded, CutsAtTheBufferAndAlwaysTerminates)
{
    char source[200];
    memset(source, 'x', sizeof source);
    char buffer[130];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(127, CopyBounded(buffer, 128, source, 200));
    EXPECT_EQ(0, buffer[127]);
    EXPECT_EQ('#', buffer[128]);  // nothing past the given size

    // count 0 writes only the terminator and never reads the source
    EXPECT_EQ(0, CopyBounded(buffer, 128, NULL, 0));
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(0, CopyBounded(buffer, 128, "abc", -5));
    EXPECT_EQ(0, CopyBounded(buffer, 0, "abc", 3));  // no room at all: nothing written
}

TEST(AppendBounded, ChainsAndNeverOverruns)
{
    struct Case { int offset; int count; int result; int terminatorAt; };
    const Case cases[] = {
        {120, 20, 127, 127},  // 7 bytes fit
        {127, 20, 127, 127},  // only the terminator
        {128, 20, 128, -1},   // no room: nothing written
        {200, 20, 200, -1},
        {0, 5, 5, 5},
    };
    char source[32];
    memset(source, 'y', sizeof source);
    for (const Case& c : cases) {
        char buffer[140];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(c.result, AppendBounded(buffer, 128, c.offset, source, c.count)) << c.offset;
        if (c.terminatorAt >= 0) {
            EXPECT_EQ(0, buffer[c.terminatorAt]) << c.offset;
        }
        for (int i = 128; i < 140; i++)
            EXPECT_EQ('#', buffer[i]) << c.offset;
    }
    char path[32];
    int n = AppendBounded(path, sizeof path, 0, "C:\\DIR", 6);
    n = AppendBounded(path, sizeof path, n, "\\", 1);
    n = AppendBounded(path, sizeof path, n, "A.TXT", 5);
    EXPECT_STREQ("C:\\DIR\\A.TXT", path);
    EXPECT_EQ(12, n);
}

static std::vector<std::string> Fields(const char* text, int size, char delimiter, int calls,
                                       const char** end = NULL)
{
    std::vector<std::string> out;
    const char* cursor = text;
    for (int i = 0; i < calls; i++) {
        char field[64];
        TakeField(cursor, field, size, delimiter);
        out.push_back(field);
    }
    if (end)
        *end = cursor;
    return out;
}

TEST(TakeField, SplitsAndKeepsTheCursorAfterTheDelimiter)
{
    const char* end;
    const char* text = "a,b,c";
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", ""}), Fields(text, 64, ',', 4, &end));
    EXPECT_EQ(text + 5, end);
    EXPECT_EQ((std::vector<std::string>{"", "x"}), Fields(",x", 64, ',', 2));
    const char* cut = "abcdef,g";
    EXPECT_EQ((std::vector<std::string>{"abc"}), Fields(cut, 4, ',', 1, &end));
    EXPECT_EQ('g', *end);
    EXPECT_EQ((std::vector<std::string>{" Editore ", ""}), Fields(" Editore ,", 64, ',', 2));
}

TEST(SplitPath, FindsDriveDirectoryAndExtension)
{
    struct Case { const char* path; int driveEnd, dirEnd, extPos; };
    const Case cases[] = {
        {"C:\\DIR\\SETUP.EXE", 2, 7, 12},
        {"SETUP", 0, 0, 0},
        {"C:SETUP.EXE", 2, 2, 7},
        {"\\DIR\\A.B.C", 0, 5, 8},
        {"C:\\A.B\\FILE", 2, 7, 0},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int driveEnd = -1, dirEnd = -1, extPos = -1;
        SplitPath(c.path, driveEnd, dirEnd, extPos);
        EXPECT_EQ(c.driveEnd, driveEnd) << c.path;
        EXPECT_EQ(c.dirEnd, dirEnd) << c.path;
        EXPECT_EQ(c.extPos, extPos) << c.path;
    }
}

TEST(NetworkRootLength, EndsBeforeTheSeparatorAfterTheShare)
{
    struct Case { const char* path; int length; };
    const Case cases[] = {
        {"\\\\server\\share\\dir\\f.txt", 14},
        {"\\\\server\\share", 14},
        {"\\\\server", 8},
        {"\\\\", 2},
        {"C:\\dir", 0},
        {"\\dir", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.length, NetworkRootLength(c.path)) << c.path;
}

TEST(CompareBounded, ComparesExactlyCountBytesAsSignedValues)
{
    EXPECT_EQ(0, CompareBounded("Bitmap2=x", "Bitmap", 6));
    EXPECT_NE(0, CompareBounded("bitmap=x", "Bitmap", 6));
    EXPECT_EQ(0, CompareBounded("abc", "xyz", 0));
    EXPECT_EQ(0, CompareBounded("abc", "xyz", -1));
    // A terminator opposite a letter is a difference, so a short line never matches a long key.
    EXPECT_EQ(-1, CompareBounded("Bit", "Bitmap", 6));
    // Bytes above 0x7F are negative, as signed 8-bit values.
    EXPECT_EQ(-1, CompareBounded("\xE0", "a", 1));
    EXPECT_EQ(1, CompareBounded("b", "a", 1));
}
