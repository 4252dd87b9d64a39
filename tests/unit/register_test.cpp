// The registration step: the registry values it leaves, byte for byte, for
// the user's answers, with the question and the dialog answered by the
// stand-in's scripted user.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <memory>
#include <set>
#include <string>
#include "installer/state.h"
#include "installer/steps.h"
#include "test_window.h"
#include "resource.h"
#include "machine_fixture.h"
#include "program_state.h"
#include "scripted_user.h"
#include "wa_standin.h"

namespace {

const char kInstallDir[] = "C:\\Programmi\\Scrivex";
const char kEditor[] = "C:\\Programmi\\Scrivex\\Scrivex.exe";
const char kAppPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Scrivex.exe";
const char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Scrivex";
const char kOpen[] = "txtfile\\shell\\open\\command";
const char kPrint[] = "txtfile\\shell\\print\\command";
const char kQuestionBox[] =
    "box \"Installazione di Scrivex\" question Yes+No labels=&S\xc3\xac|&No owner=main "
    "\"Desidera configurare Scrivex come editore di testo per difetto ?\"";

// A value as "TYPE:bytes" (type 1 shown as "sz"), or "absent".
std::string Value(HKEY root, const std::string& path, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "absent";
    char data[600];
    DWORD size = sizeof data;
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, name, NULL, &type, (LPBYTE)data, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return "absent";
    return (type == REG_SZ ? std::string("sz") : std::to_string(type)) + ":" + std::string(data, size);
}

std::string Sz(const std::string& text) { return "sz:" + text + std::string(1, '\0'); }

// Stores a value as another program would, bytes and type as given.
void Store(HKEY root, const char* path, DWORD type, const std::string& bytes)
{
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, path, 0, (LPSTR) "", 0, KEY_SET_VALUE, NULL, &key, &disposition));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, NULL, 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size()));
    RegCloseKey(key);
}

class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine_.reset(new TestMachine("register-machine"));
        ASSERT_FALSE(machine_->path().empty());
        openAtStart_ = WaRegistryOpenHandles();
        user_.reset(new ScriptedUser(machine_->path()));

        StartProgramState();
        ASSERT_STREQ("Suffissi", g_state.suffixesKey);
        strcpy(g_state.title, "Installazione di Scrivex");
        strcpy(g_state.applicationName, "Scrivex");
        strcpy(g_state.installDir, kInstallDir);

        window_ = CreateTestMainWindow();
        ASSERT_NE((HWND)NULL, window_);
        g_state.mainWindow = window_;
        // The editor was installed: the question comes.
        CreateDirectoryA("C:\\Programmi", NULL);
        CreateDirectoryA(kInstallDir, NULL);
        HANDLE editor = CreateFileA(kEditor, GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, editor);
        CloseHandle(editor);
    }

    void TearDown() override
    {
        EXPECT_FALSE(user_->Saw("! unscripted"));
        DestroyWindow(window_);
        user_.reset();
        machine_.reset();
    }

    // Runs the step on a script with the user's actions; the final report's
    // box is answered too.
    void Run(const std::string& script, const std::string& actions)
    {
        script_ = script;
        g_state.scriptText = script_.c_str();
        g_state.scanOffset = 0;
        user_->Play(actions + "\nbox OK");
        WaRegistryCallLogReset();
        OnRegister(window_);
        // The final report ends the program with a quit message; later runs must not see it.
        MSG message;
        while (PeekMessageA(&message, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // Each case of a table on a machine and a user of its own.
    template <typename Case>
    void NextCase(const Case& current, const Case& first)
    {
        if (&current != &first) {
            TearDown();
            SetUp();
        }
    }

    bool DialogShown() const
    {
        for (const std::string& line : user_->Lines())
            if (line.compare(0, 20, "dialog Registration ") == 0)
                return true;
        return false;
    }

    std::unique_ptr<TestMachine> machine_;
    int openAtStart_ = 0;
    std::string script_;
    HWND window_ = NULL;
    std::unique_ptr<ScriptedUser> user_;
};

TEST_F(RegisterTest, YesMakesScrivexTheTextEditor)
{
    Run("[Installazione]\r\nTitolo=x\r\n[Registrazione]\r\nSuffissi=txt log\r\n", "box Yes\npress 6");
    EXPECT_EQ(Sz("C:\\Programmi\\Scrivex\\Scrivex.exe"), Value(HKEY_LOCAL_MACHINE, kAppPath, ""));
    EXPECT_EQ(Sz("Scrivex"), Value(HKEY_LOCAL_MACHINE, kUninstall, "DisplayName"));
    EXPECT_EQ(Sz("C:\\WINDOWS\\Purgex.exe /C:\\Programmi\\Scrivex"),
              Value(HKEY_LOCAL_MACHINE, kUninstall, "UninstallString"));
    EXPECT_EQ(Sz("\"C:\\Programmi\\Scrivex\\Scrivex.exe\" \"%1\""), Value(HKEY_CLASSES_ROOT, kOpen, ""));
    EXPECT_EQ(Sz("\"C:\\Programmi\\Scrivex\\Scrivex.exe\" /p \"%1\""), Value(HKEY_CLASSES_ROOT, kPrint, ""));
    EXPECT_EQ(Sz("txtfile"), Value(HKEY_CLASSES_ROOT, ".txt", ""));
    EXPECT_EQ(Sz("txtfile"), Value(HKEY_CLASSES_ROOT, ".log", ""));
    EXPECT_TRUE(user_->Saw(kQuestionBox));
    EXPECT_EQ("\"txt log\"", user_->Control(IDC_REG_TYPES));
    EXPECT_EQ(0, g_state.errorCount);
    EXPECT_EQ(openAtStart_, WaRegistryOpenHandles());
}

TEST_F(RegisterTest, ExtensionsThatYesAssociates)
{
    struct Case {
        const char* name;
        const char* section;  // the script's lines after the other sections
        const char* actions;
        bool dialog;
        std::set<std::string> keys;
    } cases[] = {
        {"no section", "", "box Yes", false, {}},
        {"two words", "[Registrazione]\r\nSuffissi=txt log\r\n", "box Yes\npress 6", true, {".txt", ".log"}},
        {"no answered", "[Registrazione]\r\nSuffissi=txt log\r\n", "box Yes\npress 7", true, {}},
        {"edited", "[Registrazione]\r\nSuffissi=txt\r\n", "box Yes\ntype 257 cfg dat\npress 6", true,
         {".cfg", ".dat"}},
        {"blanks and tabs", "[Registrazione]\r\nSuffissi=  txt\t log  \t\r\n", "box Yes\npress 6", true,
         {".txt", ".log"}},
        {"blanks only", "[Registrazione]\r\nSuffissi=   \r\n", "box Yes\npress 6", true, {}},
        {"no equals sign", "[Registrazione]\r\nSuffissi\r\n", "box Yes\npress 6", true, {}},
        {"longer key, last line wins", "[Registrazione]\r\nSuffissi=txt\r\n; Suffissi=cfg\r\n\r\nSuffissiX=ini\r\n",
         "box Yes\npress 6", true, {".ini"}},
        {"other case is another key", "[Registrazione]\r\nsuffissi=txt\r\n", "box Yes\npress 6", true, {}},
        {"words as they are", "[Registrazione]\r\nSuffissi=.ini a,b a\\b\r\n", "box Yes\npress 6", true,
         {"..ini", ".a,b", ".a\\b"}},
    };
    const std::set<std::string> candidates = {".txt", ".log", ".cfg", ".dat", ".ini", "..ini", ".a,b", ".a\\b", ".",
                                              ".cfg\tdat"};
    for (const Case& c : cases) {
        NextCase(c, cases[0]);
        Run(std::string("[Installazione]\r\nTitolo=x\r\n") + c.section, c.actions);
        EXPECT_EQ(c.dialog, DialogShown()) << c.name;
        for (const std::string& key : candidates) {
            // A fresh machine has .txt as a txtfile already, and .ini as an inifile.
            std::string expected = c.keys.count(key) || key == ".txt" ? Sz("txtfile")
                                   : key == ".ini"                   ? Sz("inifile")
                                                                     : "absent";
            EXPECT_EQ(expected, Value(HKEY_CLASSES_ROOT, key, "")) << c.name << ": " << key;
        }
        // The commands do not depend on the dialog.
        EXPECT_EQ(Sz("\"C:\\Programmi\\Scrivex\\Scrivex.exe\" \"%1\""), Value(HKEY_CLASSES_ROOT, kOpen, ""))
            << c.name;
    }
}

TEST_F(RegisterTest, NoQuotesAFinalPlaceholder)
{
    std::string long257 = std::string(255, 'p') + "%1";
    std::string long258 = std::string(256, 'p') + "%1";
    std::string long259 = std::string(257, 'p') + "%1";
    std::string long260 = std::string(258, 'p') + "%1";
    struct Case {
        const char* name;
        DWORD type;
        std::string stored;  // bytes as stored; "" with type 0: no value
        std::string after;   // the value afterwards, as Value() shows it
    } cases[] = {
        {"fresh machine", REG_SZ, std::string("C:\\WINDOWS\\NOTEPAD.EXE %1", 26),
         Sz("C:\\WINDOWS\\NOTEPAD.EXE \"%1\"")},
        {"already quoted", REG_SZ, std::string("x \"%1\"", 7), Sz("x \"%1\"")},
        {"text after", REG_SZ, std::string("x %1 /y", 8), Sz("x %1 /y")},
        {"only the placeholder", REG_SZ, std::string("%1", 3), Sz("\"%1\"")},
        {"one character", REG_SZ, std::string("%", 2), Sz("%")},
        {"empty", REG_SZ, std::string("", 1), Sz("")},
        {"stored without its zero", REG_SZ, "run %1", Sz("run \"%1\"")},
        // NT's own commands: still expanded after the repair.
        {"expandable", REG_EXPAND_SZ, std::string("%SystemRoot%\\system32\\NOTEPAD.EXE %1", 36),
         std::string("2:%SystemRoot%\\system32\\NOTEPAD.EXE \"%1\"", 40) + '\0'},
        {"not a text", REG_BINARY, std::string("x %1", 5), std::string("3:x %1", 7)},
        {"257 characters", REG_SZ, long257 + '\0', Sz(std::string(255, 'p') + "\"%1\"")},
        {"258 characters", REG_SZ, long258 + '\0', Sz(long258)},
        {"259 characters", REG_SZ, long259 + '\0', Sz(long259)},
        {"260 characters", REG_SZ, long260 + '\0', Sz(long260)},
        {"no value", 0, "", "absent"},
    };
    for (const Case& c : cases) {
        NextCase(c, cases[0]);
        if (c.type != 0) {
            Store(HKEY_CLASSES_ROOT, kOpen, c.type, c.stored);
            Store(HKEY_CLASSES_ROOT, kPrint, c.type, c.stored);
        } else {
            for (const char* command : {kOpen, kPrint}) {
                HKEY key;
                ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, command, 0, KEY_SET_VALUE, &key));
                ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueA(key, NULL));
                RegCloseKey(key);
            }
        }
        Run("[Registrazione]\r\nSuffissi=txt\r\n", "box No");
        EXPECT_EQ(c.after, Value(HKEY_CLASSES_ROOT, kOpen, "")) << c.name;
        EXPECT_EQ(c.type != 0 ? c.after : "absent", Value(HKEY_CLASSES_ROOT, kPrint, "")) << c.name;
        // Nothing is written where nothing changes.
        bool changed = c.after != "absent" && c.after != (c.type == REG_SZ ? "sz:" : std::to_string(c.type) + ":") + c.stored;
        std::string log = WaRegistryCallLog();
        EXPECT_EQ(changed, log.find("set HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command|") != std::string::npos)
            << c.name;
        EXPECT_FALSE(DialogShown()) << c.name;
        EXPECT_EQ(Sz("txtfile"), Value(HKEY_CLASSES_ROOT, ".txt", "")) << c.name;  // as the fresh machine has it
        EXPECT_EQ(Sz("C:\\Programmi\\Scrivex\\Scrivex.exe"), Value(HKEY_LOCAL_MACHINE, kAppPath, ""));
    }
}

TEST_F(RegisterTest, FailedWritesAreNeitherShownNorCounted)
{
    WaFaultRegSet("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Scrivex.exe", "",
                  ERROR_ACCESS_DENIED);
    WaFaultRegCreate("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 1021);
    Store(HKEY_CLASSES_ROOT, ".txt", REG_SZ, std::string("oldtype", 8));
    WaFaultRegSet("HKEY_CLASSES_ROOT\\.txt", "", ERROR_ACCESS_DENIED);
    Run("[Registrazione]\r\nSuffissi=txt log\r\n", "box Yes\npress 6");
    EXPECT_EQ("absent", Value(HKEY_LOCAL_MACHINE, kAppPath, ""));
    EXPECT_EQ("absent", Value(HKEY_LOCAL_MACHINE, kUninstall, "DisplayName"));
    EXPECT_EQ(Sz("oldtype"), Value(HKEY_CLASSES_ROOT, ".txt", ""));
    // The writes after the failed ones are still made.
    EXPECT_EQ(Sz("\"C:\\Programmi\\Scrivex\\Scrivex.exe\" \"%1\""), Value(HKEY_CLASSES_ROOT, kOpen, ""));
    EXPECT_EQ(Sz("txtfile"), Value(HKEY_CLASSES_ROOT, ".log", ""));
    EXPECT_EQ(0, g_state.errorCount);
    // The question, the dialog and the final report are all the user sees.
    EXPECT_EQ(2u, user_->Boxes().size());
    EXPECT_TRUE(user_->Saw(kQuestionBox));
    EXPECT_EQ(openAtStart_, WaRegistryOpenHandles());
}

}  // namespace

// A Windows directory that cannot be read whole, or one with which the
// command would be cut (it would start the uninstaller on another folder):
// no uninstall entry at all rather than one naming something else.
TEST_F(RegisterTest, NoUninstallEntryWhoseCommandWouldBeCut)
{
    struct Case {
        int windowsLength;
        int installLength;
    };
    const Case cases[] = {{270, 20}, {128, 127}};
    for (const Case& c : cases) {
        NextCase(c, cases[0]);
        std::string windir = "C:\\" + std::string(c.windowsLength - 3, 'w');
        std::string installDir = "C:\\" + std::string(c.installLength - 3, 'P');
        strcpy(g_state.installDir, installDir.c_str());
        setenv("WINAPI_WINDIR", windir.c_str(), 1);
        // Without the editor in that folder the question does not come.
        Run("[Installazione]\r\nTitolo=x\r\n", "");
        unsetenv("WINAPI_WINDIR");
        EXPECT_EQ(Sz(installDir + "\\Scrivex.exe"), Value(HKEY_LOCAL_MACHINE, kAppPath, "")) << c.windowsLength;
        EXPECT_EQ("absent", Value(HKEY_LOCAL_MACHINE, kUninstall, "DisplayName")) << c.windowsLength;
        EXPECT_EQ("absent", Value(HKEY_LOCAL_MACHINE, kUninstall, "UninstallString")) << c.windowsLength;
    }
}

// Without the editor's program file under the installation directory (its
// copy failed, or a folder has its name) the question does not come and
// the commands are repaired as after No: the user's text files keep opening.
TEST_F(RegisterTest, WithoutTheEditorTheCommandsStayTheUsers)
{
    const char* cases[] = {"missing", "a folder"};
    for (const char*& c : cases) {
        NextCase(c, cases[0]);
        ASSERT_TRUE(DeleteFileA(kEditor));
        if (std::string(c) == "a folder") {
            ASSERT_TRUE(CreateDirectoryA(kEditor, NULL));
        }
        Store(HKEY_CLASSES_ROOT, kOpen, REG_SZ, std::string("C:\\WINDOWS\\NOTEPAD.EXE %1", 26));
        Store(HKEY_CLASSES_ROOT, kPrint, REG_SZ, std::string("C:\\WINDOWS\\NOTEPAD.EXE /p %1", 29));
        std::string extension = Value(HKEY_CLASSES_ROOT, ".txt", "");
        Run("[Registrazione]\r\nSuffissi=txt log\r\n", "");
        EXPECT_FALSE(user_->Saw(kQuestionBox)) << c;
        EXPECT_FALSE(DialogShown()) << c;
        EXPECT_EQ(Sz("C:\\WINDOWS\\NOTEPAD.EXE \"%1\""), Value(HKEY_CLASSES_ROOT, kOpen, "")) << c;
        EXPECT_EQ(Sz("C:\\WINDOWS\\NOTEPAD.EXE /p \"%1\""), Value(HKEY_CLASSES_ROOT, kPrint, "")) << c;
        EXPECT_EQ(extension, Value(HKEY_CLASSES_ROOT, ".txt", "")) << c;
        EXPECT_EQ("absent", Value(HKEY_CLASSES_ROOT, ".log", "")) << c;
    }
}
