// Completion of the typed target directory into a full path.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "dialog_fixture.h"
#include "scripted_user.h"
#include "ui/dialogs.h"
#include "resource.h"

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

class DirectoryDialogTest : public DialogTest {
protected:
    INT_PTR Run(ScriptedUser& user, const std::string& actions)
    {
        return RunDialog(user, "Directory", DirectoryDlgProc, actions);
    }

    static void RemoveProgramFilesDir()
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                                               KEY_ALL_ACCESS, &key));
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, "ProgramFilesDir"));
        RegCloseKey(key);
    }
};

TEST_F(DirectoryDialogTest, ProposesTheSystemsProgramDirectory)
{
    ScriptedUser user(machineDir);
    strcpy(g_state.installDir, "C:\\SCRIVEX");
    EXPECT_EQ(IDC_DIR_INSTALL, Run(user, "key enter"));
    EXPECT_STREQ("C:\\Programmi\\Scrivex", g_state.installDir);
    EXPECT_EQ("\"Installa Scrivex nella directory:\"", user.Control(IDC_DIR_PROMPT));
    EXPECT_EQ("\"C:\\Programmi\\Scrivex\"", user.Control(IDC_DIR_EDIT));
    EXPECT_TRUE(user.SawLineStarting("dialog Directory \"Installazione di Scrivex\" "));
}

TEST_F(DirectoryDialogTest, WithoutTheRegistryValueTheScriptsDefaultStays)
{
    RemoveProgramFilesDir();
    struct Case { const char* script; const char* shown; };
    const Case cases[] = {{"D:\\APPS\\SCRIVEX", "\"D:\\APPS\\SCRIVEX\""}, {"", "\"\""}};
    for (const Case& c : cases) {
        ScriptedUser user(machineDir);
        strcpy(g_state.installDir, c.script);
        EXPECT_EQ(IDC_DIR_CANCEL, Run(user, "key esc"));
        EXPECT_EQ(c.shown, user.Control(IDC_DIR_EDIT));
        EXPECT_STREQ(c.script, g_state.installDir);
    }
}

TEST_F(DirectoryDialogTest, TheProgramDirectoryIsTakenAsStoredOrNotAtAll)
{
    const std::string fits = "C:\\" + std::string(117, 'p');
    const std::string fills = "C:\\" + std::string(125, 'p');
    const std::string tooLong = "C:\\" + std::string(197, 'p');
    struct Case { std::string value; bool terminated; std::string shown; };
    const Case cases[] = {
        {"C:\\Programmi\\", true, "C:\\Programmi\\\\Scrivex"},  // no look at its last character
        {fits, true, (fits + "\\Scrivex").substr(0, 127)},       // the name is cut at 127 characters
        {tooLong, true, "D:\\SCRIVEX"},                          // too long: the script's default
        {fills, false, "D:\\SCRIVEX"},  // fills the buffer with no terminator of its own
    };
    for (const Case& c : cases) {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                                               KEY_ALL_ACCESS, &key));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "ProgramFilesDir", 0, REG_SZ, (const BYTE*)c.value.c_str(),
                                                (DWORD)c.value.size() + (c.terminated ? 1 : 0)));
        RegCloseKey(key);
        ScriptedUser user(machineDir);
        strcpy(g_state.installDir, "D:\\SCRIVEX");
        EXPECT_EQ(IDC_DIR_CANCEL, Run(user, "key esc"));
        EXPECT_EQ("\"" + c.shown + "\"", user.Control(IDC_DIR_EDIT)) << c.value.size();
        EXPECT_EQ(c.shown, std::string(g_state.installDir)) << c.value.size();
    }
}

TEST_F(DirectoryDialogTest, SizeLineCountsEveryStartedKilobyte)
{
    struct Case { int bytes; const char* line; };
    const Case cases[] = {
        {0, "\"Questa installazione richiede 0 Kb.\""},
        {1, "\"Questa installazione richiede 1 Kb.\""},
        {1024, "\"Questa installazione richiede 1 Kb.\""},
        {1025, "\"Questa installazione richiede 2 Kb.\""},
        {0x7FFFFFFF, "\"Questa installazione richiede 2097152 Kb.\""},
    };
    for (const Case& c : cases) {
        ScriptedUser user(machineDir);
        g_state.totalSize = c.bytes;
        EXPECT_EQ(IDC_DIR_CANCEL, Run(user, "key esc"));
        EXPECT_EQ(c.line, user.Control(IDC_DIR_SIZE)) << c.bytes;
    }
}

TEST_F(DirectoryDialogTest, EscCloseAndAnnullaCancelEnterAndInstallaAccept)
{
    struct Case { const char* actions; INT_PTR result; };
    const Case cases[] = {
        {"key esc", IDC_DIR_CANCEL},
        {"close", IDC_DIR_CANCEL},
        {"press 260", IDC_DIR_CANCEL},
        {"type 257 E:\\Editor\nkey enter", IDC_DIR_INSTALL},
        {"type 257 E:\\Editor\npress 259", IDC_DIR_INSTALL},
    };
    for (const Case& c : cases) {
        ScriptedUser user(machineDir);
        strcpy(g_state.installDir, "C:\\SCRIVEX");
        EXPECT_EQ(c.result, Run(user, c.actions)) << c.actions;
        // a cancel keeps the default that was shown; only acceptance takes the typed text
        EXPECT_STREQ(c.result == IDC_DIR_INSTALL ? "E:\\Editor" : "C:\\Programmi\\Scrivex", g_state.installDir)
            << c.actions;
    }
}

TEST_F(DirectoryDialogTest, TypedTextIsCompletedFromTheCurrentDirectory)
{
    ASSERT_TRUE(CreateDirectoryA("C:\\Lavoro", NULL));
    struct Case { const char* current; const char* typed; const char* result; };
    const Case cases[] = {
        {"C:\\Lavoro", "Scrivex", "C:\\Lavoro\\Scrivex"},
        {"C:\\Lavoro", "\\Scrivex", "C:\\Scrivex"},
        {"D:\\", "\\Scrivex", "D:\\Scrivex"},
        {"C:\\", "Scrivex", "C:\\Scrivex"},
        {"C:\\Lavoro", "d:Scrivex", "d:\\Scrivex"},
    };
    for (const Case& c : cases) {
        ScriptedUser user(machineDir);
        ASSERT_TRUE(SetCurrentDirectoryA(c.current)) << c.current;
        EXPECT_EQ(IDC_DIR_INSTALL, Run(user, std::string("type 257 ") + c.typed + "\nkey enter"));
        EXPECT_STREQ(c.result, g_state.installDir) << c.typed << " in " << c.current;
    }
}

TEST_F(DirectoryDialogTest, ACurrentDirectoryTooLongToDeliverCountsAsItsDrivesRoot)
{
    std::string path = "C:";
    for (int i = 0; i < 6; i++) {
        path += "\\" + std::string(24, (char)('a' + i));
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), NULL)) << path;
    }
    ASSERT_GT(path.size(), 127u);
    ASSERT_TRUE(SetCurrentDirectoryA(path.c_str()));
    ScriptedUser user(machineDir);
    EXPECT_EQ(IDC_DIR_INSTALL, Run(user, "type 257 Scrivex\nkey enter"));
    EXPECT_STREQ("C:\\Scrivex", g_state.installDir);
}

TEST_F(DirectoryDialogTest, TheBoxTakes259CharactersAndTheDirectoryItsFirst127)
{
    std::string typed = "E:\\" + std::string(297, 'x');
    ScriptedUser user(machineDir);
    user.Play("type 257 " + typed + "\npress 259");
    // What the edit box holds when "&Installa" is pressed.
    std::string boxText;
    EXPECT_EQ(IDC_DIR_INSTALL, RunWatchingBox("Directory", DirectoryDlgProc, IDC_DIR_INSTALL, IDC_DIR_EDIT, boxText));
    EXPECT_EQ(typed.substr(0, 259), boxText);
    EXPECT_EQ(typed.substr(0, 127), std::string(g_state.installDir));
}
