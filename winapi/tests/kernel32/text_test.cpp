// Texts: lstr*, wsprintfA and code page 1252, against the Win32 API only.
#include <windows.h>
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

TEST(Text, LengthsAndCopies)
{
    EXPECT_EQ(lstrlenA(NULL), 0);
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA("Scrivex"), 7);

    char buffer[32];
    EXPECT_EQ(lstrcpyA(buffer, "Programmi"), buffer);
    EXPECT_STREQ(buffer, "Programmi");
    EXPECT_EQ(lstrcatA(buffer, "\\Scrivex"), buffer);
    EXPECT_STREQ(buffer, "Programmi\\Scrivex");

    struct Case {
        int size;
        const char* result;
    } cases[] = { { 1, "" }, { 4, "abc" }, { 6, "abcde" }, { 7, "abcdef" }, { 12, "abcdef" } };
    for (const Case& c : cases) {
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(lstrcpynA(buffer, "abcdef", c.size), buffer);
        EXPECT_STREQ(buffer, c.result) << c.size;
        EXPECT_EQ(buffer[strlen(c.result) + 1], '#') << c.size;
    }
}

TEST(Text, Comparisons)
{
    struct Case {
        const char* first;
        const char* second;
        int sign, signIgnoringCase;
    } cases[] = {
        { "abc", "abc", 0, 0 },
        { "abc", "abd", -1, -1 },
        { "abd", "abc", 1, 1 },
        { "ab", "abc", -1, -1 },
        { "", "a", -1, -1 },
        { "%1", "%1", 0, 0 },
        { "SCRIVEX", "scrivex", 1, 0 },
        { "Scrivex.exe", "SCRIVEX.EXE", -1, 0 },
        { "\xC8", "\xE8", 1, 0 },   // E grave: upper and lower case
    };
    for (const Case& c : cases) {
        int sign = lstrcmpA(c.first, c.second);
        int signIgnoringCase = lstrcmpiA(c.first, c.second);
        EXPECT_EQ(sign > 0 ? 1 : sign < 0 ? -1 : 0, c.sign) << c.first << " " << c.second;
        EXPECT_EQ(signIgnoringCase > 0 ? 1 : signIgnoringCase < 0 ? -1 : 0, c.signIgnoringCase)
            << c.first << " " << c.second;
    }
}

TEST(Text, FormatsOfWsprintf)
{
    struct Case {
        std::string result;
        std::string expected;
    };
    char b[1100];
    std::string r[32];
    int i = 0;
#define FORMAT(...) (wsprintfA(b, __VA_ARGS__), r[i++] = b)
    Case cases[] = {
        { FORMAT("%s : %s", "SCRIVEX.EXE", "1"), "SCRIVEX.EXE : 1" },
        { FORMAT("%d Kb", 2), "2 Kb" },
        { FORMAT("%ld|%li", (LONG)-5, (LONG)-2147483647 - 1), "-5|-2147483648" },
        { FORMAT("%lu %u", (DWORD)4294967295u, 7u), "4294967295 7" },
        { FORMAT("%x %X %lx", 255, 255, (DWORD)0xDEADBEEF), "ff FF deadbeef" },
        { FORMAT("%i%%", 50), "50%" },
        { FORMAT("[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42), "[   42][42   ][00042][-0042]" },
        { FORMAT("[%.3s][%5s][%-5s|]", "abcdef", "ab", "ab"), "[abc][   ab][ab   |]" },
        { FORMAT("%c%c", 'o', 'k'), "ok" },
        { FORMAT("%08lx", (DWORD)0x1234), "00001234" },
        { FORMAT("%s", "\xE8 perch\xE9"), "\xE8 perch\xE9" },
        { FORMAT("no arguments"), "no arguments" },
        { FORMAT("[%05s][%5.1s][%.3d][%-05d]", "ab", "xyz", 7, 7), "[   ab][    x][007][7    ]" },
        { FORMAT("[%#x][%#X][%#x]", 255, 255, 0), "[0xff][0XFF][0x0]" },
        { FORMAT("[%s][%z][%+d]", (const char*)NULL), "[(null)][z][+d]" },
        { FORMAT("50%"), "50" },
    };
#undef FORMAT
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST(Text, WsprintfWritesAtMost1024Bytes)
{
    std::string longText(2000, 'x');
    char buffer[2100];
    memset(buffer, '#', sizeof buffer);
    int length = wsprintfA(buffer, "%s", longText.c_str());
    // A text that fills the 1024 bytes is cut there and reported as 1024 long.
    EXPECT_EQ(length, 1024);
    EXPECT_EQ(strlen(buffer), 1023u);
    EXPECT_EQ(buffer[1024], '#');
    EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str() + 2000 - 1023), 1024);
    EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str() + 2000 - 1022), 1022);
    EXPECT_EQ(strlen(buffer), 1022u);
    EXPECT_EQ(wsprintfA(buffer, "ab%sc", "d"), 4);
}

TEST(Text, EveryByteOfCodePage1252SurvivesTheRoundTrip)
{
    char bytes[256];
    for (int i = 1; i < 256; i++)
        bytes[i - 1] = (char)i;
    bytes[255] = 0;
    WCHAR wide[300];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, 300), 256);
    EXPECT_EQ(wide[0x41 - 1], 0x41);
    EXPECT_EQ(wide[0x80 - 1], 0x20AC);   // euro sign
    EXPECT_EQ(wide[0x81 - 1], 0x0081);   // no character: kept as is
    EXPECT_EQ(wide[0x92 - 1], 0x2019);   // right single quote
    EXPECT_EQ(wide[0x9F - 1], 0x0178);   // Y diaeresis
    EXPECT_EQ(wide[0xE8 - 1], 0x00E8);   // e grave
    EXPECT_EQ(wide[255], 0);
    char back[300];
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 300, NULL, &usedDefault), 256);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(memcmp(back, bytes, 256), 0);
}

TEST(Text, ConversionsAreBoundedByTheOutput)
{
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, NULL, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 8), 3);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdefghij", -1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

    const WCHAR han[] = { 'a', 0x4E00, 'b', 0 };
    char text[8];
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, han, -1, text, 8, NULL, &usedDefault), 4);
    EXPECT_STREQ(text, "a?b");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, han, -1, NULL, 0, NULL, NULL), 4);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, han, -1, text, 2, NULL, NULL), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

}
