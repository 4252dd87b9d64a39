// Completion of the typed target directory into a full path.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "ui/dialogs.h"

struct NormaliseCase {
    const char* typed;
    const char* currentDirectory;
    char currentDrive;
    const char* expected;
};

TEST(NormaliseInstallDir, CompletesEachFormOfTypedText)
{
    const NormaliseCase cases[] = {
        // drive form: letter kept as typed, root separator inserted when missing
        {"D:", "C:\\WORK", 'C', "D:\\"},
        {"d:Scrivex", "C:\\WORK", 'C', "d:\\Scrivex"},
        {"E:\\Prog\\Scrivex", "C:\\WORK", 'C', "E:\\Prog\\Scrivex"},
        {"E:\\", "C:\\WORK", 'C', "E:\\"},
        // rooted form: the current drive in front
        {"\\Scrivex", "C:\\WORK", 'C', "C:\\Scrivex"},
        {"\\", "D:\\", 'D', "D:\\"},
        // plain name below the current directory, one separator between
        {"Scrivex", "C:\\WORK", 'C', "C:\\WORK\\Scrivex"},
        {"Scrivex", "C:\\", 'C', "C:\\Scrivex"},
        {"Pro\\Scrivex", "C:\\WORK", 'C', "C:\\WORK\\Pro\\Scrivex"},
        // empty text: the current directory with a separator
        {"", "C:\\WORK", 'C', "C:\\WORK\\"},
        {"", "C:\\", 'C', "C:\\"},
        // nothing else is touched
        {" Scrivex \\\\x\\", "C:\\WORK", 'C', "C:\\WORK\\ Scrivex \\\\x\\"},
        {"C:\\A\\\\B\\", "D:\\", 'D', "C:\\A\\\\B\\"},
        // a single letter is a plain name, not a drive
        {"D", "C:\\WORK", 'C', "C:\\WORK\\D"},
        // network paths: typed ones stay whole; a rooted text below a
        // network current directory goes on the same share
        {"\\\\server\\share\\Scrivex", "C:\\WORK", 'C', "\\\\server\\share\\Scrivex"},
        {"\\Scrivex", "\\\\server\\share\\dir", 0, "\\\\server\\share\\Scrivex"},
        {"\\Scrivex", "\\\\server\\share", 0, "\\\\server\\share\\Scrivex"},
        {"Scrivex", "\\\\server\\share\\dir", 0, "\\\\server\\share\\dir\\Scrivex"},
    };
    for (const NormaliseCase& c : cases) {
        char installDir[128];
        memset(installDir, '#', sizeof installDir);
        NormaliseInstallDir(c.typed, c.currentDirectory, c.currentDrive, installDir);
        EXPECT_STREQ(c.expected, installDir) << "typed \"" << c.typed << "\" in " << c.currentDirectory;
    }
}

TEST(NormaliseInstallDir, KeepsTheFirst127Characters)
{
    std::string longName(200, 'n');
    std::string drivePath = "E:" + longName;  // separator inserted, then cut
    std::string rooted = "\\" + longName;
    struct Case { std::string typed; std::string expected; };
    const Case cases[] = {
        {drivePath, ("E:\\" + longName).substr(0, 127)},
        {rooted, ("C:\\" + longName).substr(0, 127)},
        {longName, ("C:\\WORK\\" + longName).substr(0, 127)},
        {std::string(125, 'a'), "C:\\WORK\\" + std::string(119, 'a')},
        {std::string(119, 'a'), "C:\\WORK\\" + std::string(119, 'a')},  // exactly 127 fits
    };
    for (const Case& c : cases) {
        char installDir[140];
        memset(installDir, '#', sizeof installDir);
        NormaliseInstallDir(c.typed.c_str(), "C:\\WORK", 'C', installDir);
        EXPECT_EQ(c.expected, std::string(installDir)) << c.typed;
        EXPECT_EQ(127u, strlen(installDir));
        for (size_t i = 128; i < sizeof installDir; i++)
            ASSERT_EQ('#', installDir[i]) << "written past 128 for " << c.typed;
    }
}
