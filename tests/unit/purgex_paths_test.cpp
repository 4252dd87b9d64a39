// The uninstaller's paths: a name from the installed script is joined to
// its folder only when it stays inside it, whole; anything else is refused.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "purgex.h"

TEST(PurgexJoinInside, NamesThatStayInsideTheFolder)
{
    struct Case {
        const char* folder;
        const char* relative;
        const char* joined;  // NULL: refused
    };
    const Case cases[] = {
        {"C:\\Programmi\\Scrivex 2", "Scrivex.exe", "C:\\Programmi\\Scrivex 2\\Scrivex.exe"},
        {"C:\\Programmi\\Scrivex 2", "Esempi\\Lettera.txt", "C:\\Programmi\\Scrivex 2\\Esempi\\Lettera.txt"},
        {"C:\\", "SETUP.INF", "C:\\SETUP.INF"},
        {"C:\\Scrivex\\", "a.b.c", "C:\\Scrivex\\a.b.c"},
        {"C:\\Scrivex", ".profile", "C:\\Scrivex\\.profile"},
        {"C:\\Scrivex", "..\\AUTOEXEC.BAT", NULL},
        {"C:\\Scrivex", "Esempi\\..\\..\\x", NULL},
        {"C:\\Scrivex", "Esempi/../../x", NULL},
        {"C:\\Scrivex", "... \\x", NULL},     // Windows drops the dots and the blank: ".."
        {"C:\\Scrivex", ". \\x", NULL},
        {"C:\\Scrivex", "\\AUTOEXEC.BAT", NULL},
        {"C:\\Scrivex", "C:\\AUTOEXEC.BAT", NULL},
        {"C:\\Scrivex", "C:AUTOEXEC.BAT", NULL},
        {"C:\\Scrivex", "x.txt:stream", NULL},
        {"C:\\Scrivex", "*.*", NULL},
        {"C:\\Scrivex", "a?.txt", NULL},
        {"C:\\Scrivex", "Esempi\\\\x", NULL},  // an empty part
        {"C:\\Scrivex", "Esempi\\", NULL},
        {"C:\\Scrivex", "", NULL},
        {"", "x", NULL},
    };
    for (const Case& c : cases) {
        char buffer[PATH_SIZE];
        int result = JoinInside(buffer, c.folder, c.relative);
        if (c.joined == NULL) {
            EXPECT_EQ(result, -1) << c.relative;
        } else {
            EXPECT_EQ(result, 0) << c.relative;
            EXPECT_STREQ(buffer, c.joined);
        }
    }
}

TEST(PurgexJoinInside, APathThatWouldBeCutIsRefused)
{
    std::string folder = "C:\\" + std::string(200, 'd');
    std::string name(PATH_SIZE - 1 - (int)folder.size() - 1, 'n');
    char buffer[PATH_SIZE];
    EXPECT_EQ(JoinInside(buffer, folder.c_str(), name.c_str()), 0);
    EXPECT_EQ(lstrlenA(buffer), PATH_SIZE - 1);
    name += "n";
    EXPECT_EQ(JoinInside(buffer, folder.c_str(), name.c_str()), -1);
}

// The directory of Purgex's command line against the one the record and
// the uninstall entry name: written otherwise, the same folder; another
// folder, never.
TEST(PurgexSameFolder, SpellingsOfOneFolder)
{
    struct Case {
        const char* given;
        const char* recorded;
        bool same;
    };
    const Case cases[] = {
        {"C:\\Programmi\\Scrivex", "C:\\Programmi\\Scrivex", true},
        {"C:\\Programmi\\Scrivex\\", "C:\\Programmi\\Scrivex", true},
        {"C:\\Programmi/Scrivex", "C:\\Programmi\\Scrivex", true},
        {"c:\\PROGRAMMI\\scrivex//", "C:\\Programmi\\Scrivex", true},
        {"C:\\", "C:\\", true},
        {"C:/", "C:\\", true},
        {"C:\\Programmi\\Scrivex2", "C:\\Programmi\\Scrivex", false},
        {"C:\\Programmi", "C:\\Programmi\\Scrivex", false},
        {"C:\\Programmi\\Scrivex\\Esempi", "C:\\Programmi\\Scrivex", false},
        {"D:\\Programmi\\Scrivex", "C:\\Programmi\\Scrivex", false},
        {"", "C:\\Programmi\\Scrivex", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameFolder(c.given, c.recorded) != 0, c.same) << c.given << " / " << c.recorded;
}
