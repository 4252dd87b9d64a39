// The installation's record, byte for byte: what a first installation
// writes, what a reinstall keeps of the earlier record, and what the user is
// told when the record cannot be made or written.
#include <gtest/gtest.h>
#include <string.h>
#include <memory>
#include <string>
#include "installer/record_write.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "file_bytes.h"
#include "machine_fixture.h"
#include "program_state.h"
#include "scripted_user.h"
#include "test_window.h"
#include "wa_standin.h"

namespace {

const char kRecord[] = "C:\\Programmi\\Scrivex\\INSTALL.LOG";
const char kOpenCommand[] = "txtfile\\shell\\open\\command";

void WriteBytes(const char* path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
}

void Store(HKEY root, const char* path, const char* name, DWORD type, const std::string& bytes)
{
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path, 0, (LPSTR) "", 0, KEY_SET_VALUE, NULL, &key, &disposition));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, (const BYTE*)bytes.data(), (DWORD)bytes.size()));
    RegCloseKey(key);
}

std::string Text(const char* text) { return std::string(text, strlen(text) + 1); }

std::string Stored(HKEY root, const char* path, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "absent";
    char data[4096];
    DWORD size = sizeof data, type = 0;
    LONG result = RegQueryValueExA(key, name, NULL, &type, (LPBYTE)data, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(data, size) : "absent";
}

LONG WriteText(HKEY root, const char* path, const char* name, const char* text)
{
    return WriteRecordedValue(root, path, name, REG_SZ, (const BYTE*)text, lstrlenA(text) + 1);
}

const FILETIME kTime = {0x89ABCDEF, 0x01D2F3A4};

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(machine_.path().empty());
        user_.reset(new ScriptedUser(machine_.path()));
        StartProgramState();
        strcpy(g_state.installDir, "C:\\Programmi\\Scrivex");
        window_ = CreateTestMainWindow();
        g_state.mainWindow = window_;
        CreateDirectoryA("C:\\Programmi", NULL);
    }

    void TearDown() override
    {
        CloseRecord();
        EXPECT_FALSE(user_->Saw("! unscripted"));
        DestroyWindow(window_);
        user_.reset();
    }

    TestMachine machine_{"record-machine"};
    std::unique_ptr<ScriptedUser> user_;
    HWND window_ = NULL;
};

TEST_F(RecordTest, AFirstInstallationWritesOneLinePerThingMade)
{
    Store(HKEY_CLASSES_ROOT, kOpenCommand, "", REG_EXPAND_SZ, Text("%SystemRoot%\\NOTEPAD.EXE %1"));
    Store(HKEY_CURRENT_USER, "Prova", "Numero", REG_DWORD, std::string("\x2a\0\0\0", 4));
    Store(HKEY_CURRENT_USER, "Prova", "Tab", REG_SZ, Text("a\tb"));
    CreateDirectoryA("C:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex", NULL);
    const char link[] = "C:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex\\Scrivex.lnk";
    WriteBytes(link, "LNK1234");
    HANDLE file = CreateFileA(link, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    SetFileTime(file, NULL, NULL, &kTime);
    CloseHandle(file);

    ASSERT_EQ(0, OpenRecord(window_));
    char folder[] = "C:\\Programmi\\Scrivex\\Esempi\\Lettera.txt";
    MakeDirectories(g_state.instance, g_state.appName, window_, folder);
    RecordFile(0, 203, kTime, folder);
    RecordFile(1, 0, kTime, "C:\\WINDOWS\\Purgex.exe");
    RecordGroup(1, "C:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex");
    RecordLink(0, link);
    EXPECT_EQ(0, WriteText(HKEY_CLASSES_ROOT, ".log", "", "txtfile"));
    EXPECT_EQ(0, WriteText(HKEY_CLASSES_ROOT, kOpenCommand, "", "\"C:\\Programmi\\Scrivex\\Scrivex.exe\" \"%1\""));
    EXPECT_EQ(0, WriteText(HKEY_CURRENT_USER, "Prova", "Numero", "x"));
    EXPECT_EQ(0, WriteText(HKEY_CURRENT_USER, "Prova", "Tab", "y"));
    EXPECT_EQ(0, WriteText(HKEY_LOCAL_MACHINE, "Nuova\\Chiave", "Nome", "\xe8 1"));
    CloseRecord();

    EXPECT_EQ(std::string("DIRECTORY\tC:\\Programmi\\Scrivex\r\n"
                          "FOLDER\tC:\\Programmi\\Scrivex\r\n"
                          "FOLDER\tC:\\Programmi\\Scrivex\\Esempi\r\n"
                          "FILE\tnew\t203\t01D2F3A489ABCDEF\tC:\\Programmi\\Scrivex\\Esempi\\Lettera.txt\r\n"
                          "FILE\told\t0\t01D2F3A489ABCDEF\tC:\\WINDOWS\\Purgex.exe\r\n"
                          "GROUP\told\tC:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex\r\n"
                          "LINK\tnew\t7\t01D2F3A489ABCDEF\tC:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex\\Scrivex.lnk\r\n"
                          "KEY\tHKCR\\.log\r\n"
                          "VALUE\tHKCR\\.log\t\t-\t1:txtfile\r\n"
                          "VALUE\tHKCR\\txtfile\\shell\\open\\command\t\t2:%SystemRoot%\\NOTEPAD.EXE %1\t"
                          "1:\"C:\\Programmi\\Scrivex\\Scrivex.exe\" \"%1\"\r\n"
                          "VALUE\tHKCU\\Prova\tNumero\t4#2A000000\t1:x\r\n"
                          "VALUE\tHKCU\\Prova\tTab\t1#61096200\t1:y\r\n"
                          "KEY\tHKLM\\Nuova\r\n"
                          "KEY\tHKLM\\Nuova\\Chiave\r\n"
                          "VALUE\tHKLM\\Nuova\\Chiave\tNome\t-\t1:\xe8 1\r\n"),
              FileBytes(kRecord));
    EXPECT_EQ(0, g_state.errorCount);
    EXPECT_TRUE(user_->Boxes().empty());
}

// Over an earlier installation: its lines stay, a cut last line goes, and
// what was there before the first installation is carried into the new lines.
TEST_F(RecordTest, AReinstallKeepsWhatWasThereBeforeTheFirst)
{
    CreateDirectoryA("C:\\Programmi\\Scrivex", NULL);
    const std::string earlier = "DIRECTORY\tC:\\Programmi\\Scrivex\r\n"
                                "FOLDER\tC:\\Programmi\\Scrivex\r\n"
                                "FILE\tnew\t3\t0000000000000001\tC:\\Programmi\\Scrivex\\LEGGIMI.TXT\r\n"
                                "LINK\tnew\t3\t0000000000000001\tC:\\Gruppo\\Leggimi.lnk\r\n"
                                "GROUP\tnew\tC:\\Gruppo\r\n"
                                "VALUE\tHKCR\\txtfile\\shell\\open\\command\t\t2:NOTEPAD.EXE %1\t1:prima\r\n";
    WriteBytes(kRecord, earlier + "FILE\tnew\t9\t00");
    Store(HKEY_CLASSES_ROOT, kOpenCommand, "", REG_SZ, Text("prima"));

    ASSERT_EQ(0, OpenRecord(window_));
    RecordFile(1, 5, kTime, "c:\\programmi\\scrivex\\leggimi.txt");
    RecordFile(1, 5, kTime, "C:\\Programmi\\Scrivex\\ALTRO.TXT");
    RecordGroup(1, "C:\\GRUPPO");
    EXPECT_EQ(0, WriteText(HKEY_CLASSES_ROOT, kOpenCommand, "", "dopo"));
    EXPECT_EQ(0, WriteText(HKEY_CLASSES_ROOT, kOpenCommand, "", "ancora"));
    CloseRecord();

    EXPECT_EQ(earlier + "FILE\tnew\t5\t01D2F3A489ABCDEF\tc:\\programmi\\scrivex\\leggimi.txt\r\n"
                        "FILE\told\t5\t01D2F3A489ABCDEF\tC:\\Programmi\\Scrivex\\ALTRO.TXT\r\n"
                        "GROUP\tnew\tC:\\GRUPPO\r\n"
                        "VALUE\tHKCR\\txtfile\\shell\\open\\command\t\t2:NOTEPAD.EXE %1\t1:dopo\r\n"
                        "VALUE\tHKCR\\txtfile\\shell\\open\\command\t\t2:NOTEPAD.EXE %1\t1:ancora\r\n",
              FileBytes(kRecord));
}

// A file of that name that is no record of ours is left as it is; the user
// hears that removal will not be possible and may stop before any copy.
TEST_F(RecordTest, AFileThatIsNoRecordIsLeftAndTheUserTold)
{
    struct Case {
        const char* answer;
        int result;
    };
    const Case cases[] = {{"box OK", IDOK}, {"box Cancel", IDCANCEL}};
    for (const Case& c : cases) {
        CreateDirectoryA("C:\\Programmi\\Scrivex", NULL);
        WriteBytes(kRecord, "Note mie\r\n");
        user_->Play(c.answer);
        g_state.errorCount = 0;
        EXPECT_EQ(c.result, OpenRecord(window_));
        EXPECT_EQ(1, g_state.errorCount);
        ASSERT_EQ(1u, user_->Boxes().size());
        EXPECT_NE(std::string::npos,
                  user_->Boxes()[0].find("error OK+Cancel labels=OK|Annulla owner=main "
                                         "\"Non pu\xc3\xb2 creare \"C:\\Programmi\\Scrivex\\INSTALL.LOG\" !\""));
        RecordFile(0, 1, kTime, "C:\\Programmi\\Scrivex\\A.TXT");
        CloseRecord();
        EXPECT_EQ("Note mie\r\n", FileBytes(kRecord));
    }
}

// A line that cannot be written is said once and counted once; nothing is
// written after it, so the lines before stay whole.
TEST_F(RecordTest, ALineThatCannotBeWrittenIsSaidOnce)
{
    CreateDirectoryA("C:\\Programmi\\Scrivex", NULL);
    user_->Play("box OK");
    ASSERT_EQ(0, OpenRecord(window_));
    WaFaultWriteAt(kRecord, 2, 112);
    RecordFile(0, 1, kTime, "C:\\Programmi\\Scrivex\\A.TXT");
    RecordFile(0, 2, kTime, "C:\\Programmi\\Scrivex\\B.TXT");
    RecordFile(0, 3, kTime, "C:\\Programmi\\Scrivex\\C.TXT");
    EXPECT_EQ(0, WriteText(HKEY_CLASSES_ROOT, ".log", "", "txtfile"));
    CloseRecord();
    EXPECT_EQ(1, g_state.errorCount);
    ASSERT_EQ(1u, user_->Boxes().size());
    EXPECT_NE(std::string::npos,
              user_->Boxes()[0].find("\"Non  pu\xc3\xb2 scrivere \"C:\\Programmi\\Scrivex\\INSTALL.LOG\" !\""));
    std::string bytes = FileBytes(kRecord);
    EXPECT_EQ(0u, bytes.find("DIRECTORY\tC:\\Programmi\\Scrivex\r\n"));
    EXPECT_EQ(std::string::npos, bytes.find("B.TXT"));
    EXPECT_EQ(std::string::npos, bytes.find("C.TXT"));
    EXPECT_EQ(std::string::npos, bytes.find(".log"));
}

// An earlier content the record cannot hold whole could not be given back:
// the value is left as it is.
TEST_F(RecordTest, AValueThatCouldNotBeGivenBackIsNotWritten)
{
    std::string long_text(2000, 'a');
    Store(HKEY_CLASSES_ROOT, kOpenCommand, "", REG_SZ, Text(long_text.c_str()));
    ASSERT_EQ(0, OpenRecord(window_));
    EXPECT_NE(0, WriteText(HKEY_CLASSES_ROOT, kOpenCommand, "", "nuovo"));
    CloseRecord();
    EXPECT_EQ(Text(long_text.c_str()), Stored(HKEY_CLASSES_ROOT, kOpenCommand, ""));
    EXPECT_EQ(std::string::npos, FileBytes(kRecord).find("VALUE"));
}

}  // namespace
