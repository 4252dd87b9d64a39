// The program group step: the folder and the shortcut files it leaves for a
// small script, and the message it hands over with.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <memory>
#include <set>
#include <string>
#include "installer/state.h"
#include "installer/steps.h"
#include "test_window.h"
#include "lnk_reader.h"
#include "resource.h"
#include "scripted_user.h"
#include "machine_fixture.h"
#include "program_state.h"
#include "wa_standin.h"

namespace {

const char kPrograms[] = "C:\\WINDOWS\\Menu Avvio\\Programmi";
const char kGroup[] = "C:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex";
const char kInstallDir[] = "C:\\Programmi\\Scrivex";

const char kExampleGroup[] =
    "[Gruppo]\r\n"
    "Scrivex.lnk=Scrivex.exe,Editore di testo,%Scrivex.exe,0\r\n"
    "Leggimi.lnk=LEGGIMI.TXT,Note di installazione,%Scrivex.exe,1\r\n"
    "\r\n"
    "[Registrazione]\r\n"
    "Suffissi=txt log ini\r\n";

class GroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(machine.path().empty());
        ASSERT_FALSE(userFolder.path().empty());
        user.reset(new ScriptedUser(userFolder.path()));
        // Without actions every box would show as unscripted.
        user->Play("");

        StartProgramState();
        ASSERT_STREQ("Gruppo", g_state.groupSection);
        strcpy(g_state.applicationName, "Scrivex");
        strcpy(g_state.installDir, kInstallDir);

        window = CreateTestMainWindow();
        ASSERT_NE((HWND)NULL, window);
        g_state.mainWindow = window;
        fresh = Names(kPrograms);
    }
    void TearDown() override {
        EXPECT_FALSE(user->Saw("! unscripted"));
        ReleaseCapture();
        DestroyWindow(window);
        WaFaultReset();
        user.reset();
    }

    // Runs the step on a script and returns the step messages it posted.
    std::string Run(const std::string& script) {
        text = script;
        g_state.scriptText = text.c_str();
        g_state.scanOffset = 12345;
        OnMakeGroup(window);
        std::string posted;
        MSG message;
        // Only the step messages: a pending WM_PAINT would come back forever,
        // and WM_QUIT comes whatever the filter says.
        while (PeekMessageA(&message, window, WM_USER, WM_USER + 0x100, PM_REMOVE)) {
            if (message.message == IM_REGISTER)
                posted += "IM_REGISTER;";
            else if (message.message >= WM_USER)
                posted += "WM_USER+" + std::to_string(message.message - WM_USER) + ";";
        }
        return posted;
    }

    // The names in a folder of the machine; empty when it does not exist.
    static std::set<std::string> Names(const std::string& windowsFolder) {
        std::set<std::string> names;
        char host[1024];
        if (!WaHostPath(windowsFolder.c_str(), host, sizeof host)) return names;
        DIR* dir = opendir(host);
        if (dir == NULL) return names;
        while (dirent* entry = readdir(dir))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names.insert(entry->d_name);
        closedir(dir);
        return names;
    }

    // What the step added to the Programs folder: the fresh machine's own
    // folders there (the Startup folder) are not its.
    std::set<std::string> Made() const {
        std::set<std::string> names = Names(kPrograms);
        for (const std::string& name : fresh) names.erase(name);
        return names;
    }

    static std::string In(const char* folder, const std::string& name) { return std::string(folder) + "\\" + name; }
    static std::string Installed(const std::string& name) { return In(kInstallDir, name); }

    TestMachine machine{"group-machine"};
    TemporaryTree userFolder{"group-user"};
    std::string text;
    std::set<std::string> fresh;
    HWND window = NULL;
    std::unique_ptr<ScriptedUser> user;
};

typedef std::set<std::string> Names_;

TEST_F(GroupTest, ExampleScriptGivesTwoShortcutsAndTheFirstTwice) {
    EXPECT_EQ("IM_REGISTER;", Run(kExampleGroup));
    EXPECT_EQ(Names_({"Scrivex.lnk", "Leggimi.lnk"}), Names(kGroup));
    EXPECT_EQ(Names_({"Scrivex", "Scrivex.lnk"}), Made());
    std::string scrivex = LinkLine(Installed("Scrivex.exe"), "Editore di testo", Installed("Scrivex.exe"), 0);
    EXPECT_EQ(scrivex, DumpLink(In(kGroup, "Scrivex.lnk").c_str()));
    EXPECT_EQ(scrivex, DumpLink(In(kPrograms, "Scrivex.lnk").c_str()));
    EXPECT_EQ(LinkLine(Installed("LEGGIMI.TXT"), "Note di installazione", Installed("Scrivex.exe"), 1),
              DumpLink(In(kGroup, "Leggimi.lnk").c_str()));
    // The scan stops on the blank line that ends the list.
    EXPECT_EQ((int)text.find("\r\n\r\n") + 2, g_state.scanOffset);
    EXPECT_STREQ(kPrograms, g_state.programsFolder);
    EXPECT_STREQ(kGroup, g_state.groupFolder);
    EXPECT_EQ(0, g_state.errorCount);
    // The capture is still held for the registration step.
    EXPECT_EQ(window, GetCapture());
    EXPECT_EQ(0, WaComInitDepth());
    EXPECT_EQ(0, WaComLiveObjects());
}

TEST_F(GroupTest, NoGroupSectionMakesNothing) {
    EXPECT_EQ("IM_REGISTER;", Run("[Installazione]\r\nApplicazione=Scrivex\r\n[File]\r\nProgramma=Scrivex.exe\r\n"));
    EXPECT_EQ(Names_(), Made());
    EXPECT_EQ((HWND)NULL, GetCapture());
    EXPECT_EQ(0, g_state.errorCount);
}

TEST_F(GroupTest, ExistingGroupFolderIsUsed) {
    ASSERT_TRUE(CreateDirectoryA(kGroup, NULL));
    ASSERT_TRUE(CreateDirectoryA(In(kGroup, "Vecchio").c_str(), NULL));
    EXPECT_EQ("IM_REGISTER;", Run(kExampleGroup));
    EXPECT_EQ(Names_({"Scrivex.lnk", "Leggimi.lnk", "Vecchio"}), Names(kGroup));
    EXPECT_EQ(0, g_state.errorCount);
}

TEST_F(GroupTest, GroupFolderThatCannotBeCreatedIsCounted) {
    g_state.errorCount = 2;
    WaFaultCreateDirectory(kGroup, ERROR_ACCESS_DENIED);
    user->Play("box OK");
    EXPECT_EQ("IM_REGISTER;", Run(kExampleGroup));
    EXPECT_TRUE(user->Saw("box \"Scrivex\" error OK labels=OK owner=main \"Non pu\xC3\xB2 creare \"" + std::string(kGroup) +
                          "\" !\""))
        << user->Lines().back();
    EXPECT_TRUE(user->Saw("> box OK"));
    EXPECT_EQ(Names_(), Made()) << "no folder and no shortcut";
    EXPECT_EQ(3, g_state.errorCount);
    EXPECT_EQ((HWND)NULL, GetCapture());
}

TEST_F(GroupTest, UnreadableProgramsFolderGoesOnWithRegistrationAtOnce) {
    WaFaultRegOpen("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                   ERROR_FILE_NOT_FOUND);
    strcpy(g_state.title, "Installazione di Scrivex");
    // The final report comes within the step (no editor here: no question).
    user->Play("box OK");
    EXPECT_EQ("", Run(kExampleGroup));
    EXPECT_TRUE(user->Saw("> box OK"));
    EXPECT_EQ(Names_(), Made());
    EXPECT_EQ(0, g_state.errorCount);
}

// One [Gruppo] section each; the shortcuts it leaves in the group folder and
// in the Programs folder, with what each one says.
struct EntryCase {
    const char* name;
    const char* section;
    std::vector<std::pair<std::string, std::string>> group;     // file name, lnkdump line
    std::vector<std::string> programs;                          // file names
};

class GroupEntries : public GroupTest, public ::testing::WithParamInterface<EntryCase> {};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

std::string InDir(const std::string& name) { return std::string(kInstallDir) + "\\" + name; }

const EntryCase kEntryCases[] = {
    {"blank_line_first", "[Gruppo]\r\n\r\nScrivex.lnk=Scrivex.exe,Editore,%Scrivex.exe,0\r\n", {}, {"Scrivex"}},
    {"comment_line_first", "[Gruppo]\r\n; no\r\nScrivex.lnk=Scrivex.exe,Editore,%Scrivex.exe,0\r\n", {}, {"Scrivex"}},
    {"comment_ends_the_list",
     "[Gruppo]\nA.lnk=A.exe,a,,2\n;\nB.lnk=B.exe,b,,3\n",
     {{"A.lnk", LinkLine(InDir("A.exe"), "a", "", 2)}},
     {"Scrivex", "A.lnk"}},
    {"entry_without_equals",
     "[Gruppo]\r\nLeggimi\r\n",
     {{"Leggimi", LinkLine(InDir(""), "", "", 0)}},
     {"Scrivex", "Leggimi"}},
    {"missing_icon_field",
     "[Gruppo]\r\nA.lnk=A.exe,Desc\r\n",
     {{"A.lnk", LinkLine(InDir("A.exe"), "Desc", "", 0)}},
     {"Scrivex", "A.lnk"}},
    {"fields_keep_their_blanks",
     "[Gruppo]\r\nA.lnk=  A.exe , Note di installazione,%Scrivex.exe,1\r\nB.lnk=B.exe,b,% x.ico,\t-2x\r\n",
     // The trailing blank of the target reaches the link object, which drops it as Windows does.
     {{"A.lnk", LinkLine(InDir("A.exe"), " Note di installazione", InDir("Scrivex.exe"), 1)},
      {"B.lnk", LinkLine(InDir("B.exe"), "b", InDir(" x.ico"), -2)}},
     {"Scrivex", "A.lnk"}},
    {"icon_without_percent_is_kept",
     "[Gruppo]\r\nA.lnk=A.exe,a,C:\\WINDOWS\\MORICONS.DLL,12\r\n",
     {{"A.lnk", LinkLine(InDir("A.exe"), "a", "C:\\WINDOWS\\MORICONS.DLL", 12)}},
     {"Scrivex", "A.lnk"}},
    {"index_without_digits_or_out_of_range",
     "[Gruppo]\r\nA.lnk=A.exe,a,i,x1\r\nB.lnk=B.exe,b,i,99999999999\r\nC.lnk=C.exe,c,i,-99999999999\r\n",
     {{"A.lnk", LinkLine(InDir("A.exe"), "a", "i", 0)},
      {"B.lnk", LinkLine(InDir("B.exe"), "b", "i", 2147483647)},
      {"C.lnk", LinkLine(InDir("C.exe"), "c", "i", -2147483647 - 1)}},
     {"Scrivex", "A.lnk"}},
};

TEST_P(GroupEntries, ShortcutsMade) {
    const EntryCase& c = GetParam();
    EXPECT_EQ("IM_REGISTER;", Run(c.section));
    Names_ expectedGroup;
    for (const auto& link : c.group) {
        expectedGroup.insert(link.first);
        EXPECT_EQ(link.second, DumpLink(In(kGroup, link.first).c_str())) << link.first;
    }
    EXPECT_EQ(expectedGroup, Names(kGroup));
    EXPECT_EQ(Names_(c.programs.begin(), c.programs.end()), Made());
    if (!c.group.empty()) {
        EXPECT_EQ(c.group[0].second, DumpLink(In(kPrograms, c.group[0].first).c_str()));
    }
    EXPECT_EQ(0, g_state.errorCount);
}

INSTANTIATE_TEST_SUITE_P(Sections, GroupEntries, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// A group folder whose path would not fit is refused as one that cannot be
// made, named as the script wrote it: no folder of a cut name, no shortcut.
TEST_F(GroupTest, AGroupFolderThatWouldBeCutIsRefused) {
    memset(g_state.applicationName, 'A', 127);
    g_state.applicationName[127] = '\0';
    user->Play("box OK");
    EXPECT_EQ("IM_REGISTER;", Run(kExampleGroup));
    EXPECT_TRUE(user->Saw("box \"" + std::string(g_state.applicationName) + "\" error OK labels=OK owner=main \"Non pu\xC3\xB2 creare \"" +
                          std::string(g_state.applicationName) + "\" !\""))
        << user->Lines().back();
    EXPECT_EQ(Names_(), Made());
    EXPECT_EQ(1, g_state.errorCount);
}

}  // namespace
