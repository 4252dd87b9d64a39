// The stand-in's registry file: what a fresh machine holds, how values look
// in the REGEDIT4 text, and a file edited by hand read back.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <windows.h>
#include "machine_fixture.h"
#include "wa_standin.h"

namespace {

// Type and bytes of a value, or false when it cannot be read.
bool Value(HKEY root, const char* path, const char* name, DWORD& type, std::string& bytes)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char data[256];
    DWORD size = sizeof data;
    LONG result = RegQueryValueExA(key, name, NULL, &type, (LPBYTE)data, &size);
    RegCloseKey(key);
    bytes.assign(data, result == ERROR_SUCCESS ? size : 0);
    return result == ERROR_SUCCESS;
}

class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override { UseNewMachine(); }
    void TearDown() override
    {
        // The last one first: each goes back to the machine before it.
        while (!machines_.empty())
            machines_.pop_back();
    }
    // A machine directory of its own; the registry is read again from it.
    std::string UseNewMachine()
    {
        machines_.emplace_back(new TestMachine("regfile-machine"));
        if (machines_.back()->path().empty())
            ADD_FAILURE() << "mkdtemp";
        return machines_.back()->path();
    }
    std::string File() const { return machines_.back()->path() + "/registry.reg"; }

    std::vector<std::unique_ptr<TestMachine>> machines_;
};

// Each Windows version's fresh machine holds the values of its Italian
// edition as shipped, written to the file at first use; NT's commands for
// text files are REG_EXPAND_SZ.
TEST_F(RegistryFileTest, FreshMachineOfEachVersionIsWrittenAtFirstUse)
{
    const char* shell = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const char* current = "Software\\Microsoft\\Windows\\CurrentVersion";
    struct Fact {
        const char* version;
        HKEY root;
        const char* path;
        const char* name;
        DWORD type;
        const char* text;
    } facts[] = {
        {"win95", HKEY_LOCAL_MACHINE, current, "ProgramFilesDir", REG_SZ, "C:\\Programmi"},
        {"win95", HKEY_CURRENT_USER, shell, "Programs", REG_SZ, "C:\\WINDOWS\\Menu Avvio\\Programmi"},
        {"win95", HKEY_CURRENT_USER, shell, "Start Menu", REG_SZ, "C:\\WINDOWS\\Menu Avvio"},
        {"win95", HKEY_CURRENT_USER, shell, "Startup", REG_SZ,
         "C:\\WINDOWS\\Menu Avvio\\Programmi\\Esecuzione automatica"},
        {"win95", HKEY_CURRENT_USER, shell, "Desktop", REG_SZ, "C:\\WINDOWS\\Desktop"},
        {"win95", HKEY_CLASSES_ROOT, ".txt", "", REG_SZ, "txtfile"},
        {"win95", HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", "", REG_SZ, "C:\\WINDOWS\\NOTEPAD.EXE %1"},
        {"win95", HKEY_CLASSES_ROOT, "txtfile\\shell\\print\\command", "", REG_SZ, "C:\\WINDOWS\\NOTEPAD.EXE /p %1"},
        {"nt40", HKEY_LOCAL_MACHINE, current, "ProgramFilesDir", REG_SZ, "C:\\Programmi"},
        {"nt40", HKEY_CURRENT_USER, shell, "Programs", REG_SZ,
         "C:\\WINNT\\Profiles\\Administrator\\Menu Avvio\\Programmi"},
        {"nt40", HKEY_LOCAL_MACHINE, shell, "Common Programs", REG_SZ,
         "C:\\WINNT\\Profiles\\All Users\\Menu Avvio\\Programmi"},
        {"nt40", HKEY_CURRENT_USER, shell, "Startup", REG_SZ,
         "C:\\WINNT\\Profiles\\Administrator\\Menu Avvio\\Programmi\\Esecuzione automatica"},
        {"nt40", HKEY_LOCAL_MACHINE, shell, "Common Startup", REG_SZ,
         "C:\\WINNT\\Profiles\\All Users\\Menu Avvio\\Programmi\\Esecuzione automatica"},
        {"nt40", HKEY_CLASSES_ROOT, ".txt", "", REG_SZ, "txtfile"},
        {"nt40", HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", "", REG_EXPAND_SZ,
         "%SystemRoot%\\system32\\NOTEPAD.EXE %1"},
    };
    for (const char* version : {"win95", "nt40"}) {
        setenv("WINAPI_VERSION", version, 1);
        UseNewMachine();
        for (const Fact& fact : facts) {
            if (strcmp(fact.version, version) != 0)
                continue;
            DWORD type = 0;
            std::string bytes;
            ASSERT_TRUE(Value(fact.root, fact.path, fact.name, type, bytes)) << version << " " << fact.path;
            EXPECT_EQ(fact.type, type) << version << " " << fact.path << "|" << fact.name;
            EXPECT_EQ(std::string(fact.text, strlen(fact.text) + 1), bytes) << version << " " << fact.name;
        }
        std::string file = HostFileText(File());
        EXPECT_NE(std::string::npos, file.find("\"ProgramFilesDir\"=\"C:\\\\Programmi\"\r\n")) << file;
    }
    unsetenv("WINAPI_VERSION");
}

TEST_F(RegistryFileTest, ValuesInTheFileAndBackAgain)
{
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\MiXed", 0, (LPSTR) "", 0, KEY_SET_VALUE,
                                             NULL, &key, &disposition));
    const BYTE dword[4] = {42, 0, 0, 0};
    const BYTE binary[2] = {1, 255};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "quote \"q\"", 0, REG_SZ, (const BYTE*)"say \"hi\" \\ bye", 15));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "raw", 0, REG_SZ, (const BYTE*)"abc", 3));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "line", 0, REG_SZ, (const BYTE*)"a\nb", 4));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "number", 0, REG_DWORD, dword, 4));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "bytes", 0, REG_BINARY, binary, 2));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "expand", 0, REG_EXPAND_SZ, (const BYTE*)"%x%", 4));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE*)"\xe8 qui", 6));
    RegCloseKey(key);

    std::string text = HostFileText(File());
    EXPECT_NE(std::string::npos, text.find("\r\n[HKEY_CURRENT_USER\\Software\\MiXed]\r\n"
                                           "\"quote \\\"q\\\"\"=\"say \\\"hi\\\" \\\\ bye\"\r\n"
                                           "\"raw\"=hex(1):61,62,63\r\n"
                                           "\"line\"=hex(1):61,0a,62,00\r\n"
                                           "\"number\"=dword:0000002a\r\n"
                                           "\"bytes\"=hex:01,ff\r\n"
                                           "\"expand\"=hex(2):25,78,25,00\r\n"
                                           "@=\"\xe8 qui\"\r\n"))
        << text;

    // The same file on another machine gives the same values and, written
    // again, the same text.
    UseNewMachine();
    WriteHostFile(File(), text);
    DWORD type;
    std::string bytes;
    ASSERT_TRUE(Value(HKEY_CURRENT_USER, "SOFTWARE\\mixed", "QUOTE \"Q\"", type, bytes));
    EXPECT_EQ(DWORD(REG_SZ), type);
    EXPECT_EQ(std::string("say \"hi\" \\ bye", 15), bytes);
    ASSERT_TRUE(Value(HKEY_CURRENT_USER, "Software\\MiXed", "number", type, bytes));
    EXPECT_EQ(DWORD(REG_DWORD), type);
    EXPECT_EQ(std::string("\x2a\0\0\0", 4), bytes);
    ASSERT_TRUE(Value(HKEY_CURRENT_USER, "Software\\MiXed", "raw", type, bytes));
    EXPECT_EQ(std::string("abc", 4), bytes);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\MiXed", 0, (LPSTR) "", 0, KEY_SET_VALUE,
                                             NULL, &key, &disposition));
    EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "raw", 0, REG_SZ, (const BYTE*)"abc", 3));
    RegCloseKey(key);
    EXPECT_EQ(text, HostFileText(File()));
}

TEST_F(RegistryFileTest, FileEditedByHand)
{
    WriteHostFile(File(), "REGEDIT4\n"
                      "; set up by hand\n"
                      "\n"
                      "[HKEY_CLASSES_ROOT\\.txt]\n"
                      "@=\"txtfile\"\n"
                      "[HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command]  \n"
                      "@=\"C:\\\\EDIT.EXE \\\"%1\\\"\"\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Long]\n"
                      "\"data\"=hex:01,02,\\\n"
                      "  03,04\n");
    DWORD type;
    std::string bytes;
    ASSERT_TRUE(Value(HKEY_CLASSES_ROOT, ".txt", "", type, bytes));
    EXPECT_EQ(std::string("txtfile", 8), bytes);
    ASSERT_TRUE(Value(HKEY_LOCAL_MACHINE, "Software\\Classes\\.TXT", "", type, bytes));
    EXPECT_EQ(std::string("txtfile", 8), bytes);
    ASSERT_TRUE(Value(HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", NULL, type, bytes));
    EXPECT_EQ(std::string("C:\\EDIT.EXE \"%1\"", 17), bytes);
    ASSERT_TRUE(Value(HKEY_LOCAL_MACHINE, "Software\\Long", "data", type, bytes));
    EXPECT_EQ(DWORD(REG_BINARY), type);
    EXPECT_EQ(std::string("\1\2\3\4", 4), bytes);
    // Nothing of the fresh machine was added to a file that exists.
    EXPECT_FALSE(Value(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", type,
                       bytes));
}

TEST_F(RegistryFileTest, BrokenLinesArePassedOver)
{
    // Each broken line goes; the good value after it is still read.
    const char* const broken[] = {
        "\"open=\"x\"",          "\"name\"=\"unterminated", "\"n\"=hex:0g,11",  "\"n\"=hex(1:61",
        "[HKEY_NOWHERE\\Software]", "[HKEY_CURRENT_USER\\Software\\Good", "@",           "\"n\"",
        "[",                     "[]",                     "=\"x\"",          "\"n\"=dword",
    };
    for (const char* line : broken) {
        UseNewMachine();
        WriteHostFile(File(), std::string("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Good]\r\n") + line +
                              "\r\n[HKEY_CURRENT_USER\\Software\\Good]\r\n\"after\"=\"yes\"\r\n");
        DWORD type;
        std::string bytes;
        EXPECT_TRUE(Value(HKEY_CURRENT_USER, "Software\\Good", "after", type, bytes)) << line;
        EXPECT_EQ(std::string("yes", 4), bytes) << line;
    }
}

// A registry file that cannot be read whole (no permission, read-only, a
// folder in its place, a form other than REGEDIT4 and regedit's UTF-16
// little-endian one) stops the process at its first registry call, with a
// line on standard error and a non-zero exit, and is left exactly as it
// was; a Unicode export that fits is read.
TEST_F(RegistryFileTest, AFileThatCannotBeReadWholeStopsTheProcess)
{
    // UTF-16 with its byte-order mark, in either order.
    auto Utf16 = [](const std::u16string& text, bool big) {
        std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : text) {
            bytes += (char)(big ? c >> 8 : c & 0xff);
            bytes += (char)(big ? c & 0xff : c >> 8);
        }
        return bytes;
    };
    auto Wide = [&](const std::u16string& text) { return Utf16(text, false); };
    const std::u16string prova = u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Prova]\r\n"
                                 u"\"n\"=\"citt\u00e0\"\r\n";
    struct Case {
        const char* name;
        std::string content;  // empty: a folder
        mode_t mode;
        bool stops;
    } cases[] = {
        {"no permission", "REGEDIT4\r\n", 0, true},
        {"read-only", "REGEDIT4\r\n", 0444, true},
        {"a folder", "", 0755, true},
        {"UTF-16 big-endian", Utf16(prova, true), 0644, true},
        {"UTF-16 without its mark", Wide(prova).substr(2), 0644, true},
        {"UTF-16 cut in half a character", Wide(prova) + "\n", 0644, true},
        {"no header", "[HKEY_CURRENT_USER\\Software\\Prova]\r\n\"n\"=\"citt\xE0\"\r\n", 0644, true},
        {"the Unicode header in 8 bits", "Windows Registry Editor Version 5.00\r\n", 0644, true},
        {"Unicode that fits", Wide(prova), 0644, false},
    };
    for (const Case& c : cases) {
        UseNewMachine();
        if (c.content.empty())
            ASSERT_EQ(0, mkdir(File().c_str(), c.mode));
        else {
            WriteHostFile(File(), c.content);
            chmod(File().c_str(), c.mode);
        }
        std::string errors = File() + ".stderr";
        fflush(stderr);
        pid_t child = fork();
        if (child == 0) {
            freopen(errors.c_str(), "w", stderr);
            DWORD type;
            std::string bytes;
            bool read = Value(HKEY_CURRENT_USER, "Software\\Prova", "n", type, bytes);
            _exit(read && bytes == std::string("citt\xE0", 6) ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        std::string said = HostFileText(errors);
        if (c.stops) {
            EXPECT_NE(0, WEXITSTATUS(status)) << c.name;
            EXPECT_NE(std::string::npos, said.find(File())) << c.name << ": " << said;
        } else {
            EXPECT_EQ(0, WEXITSTATUS(status)) << c.name << ": " << said;
        }
        struct stat info;
        ASSERT_EQ(0, stat(File().c_str(), &info)) << c.name;
        EXPECT_EQ(c.mode, info.st_mode & 0777) << c.name;
        if (!c.content.empty() && c.stops) {
            chmod(File().c_str(), 0644);
            EXPECT_TRUE(HostFileText(File()) == c.content) << c.name;
        }
        if (c.content.empty())
            rmdir(File().c_str());
        unlink(errors.c_str());
    }
}

// regedit's Unicode form with what code page 1252 lacks (in a key's name, a
// value's name and texts): the ANSI calls see "?" as Windows gives them,
// and a save writes every name and text back as it was read.
TEST_F(RegistryFileTest, AUnicodeFileIsWrittenBackAsItWasRead)
{
    auto Wide = [](const std::u16string& text) {
        std::string bytes;
        for (char16_t c : text) {
            bytes += (char)(c & 0xff);
            bytes += (char)(c >> 8);
        }
        return bytes;
    };
    const std::u16string keep[] = {
        u"[HKEY_CURRENT_USER\\Control Panel\\International\\\U0001F30E\U0001F30F]",
        u"\"\u4e2d\"=\"\u6587 citt\u00e0\"",
        u"\"hex\"=hex(2):25,00,41,00,2d,4e,00,00",
    };
    std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n";
    text += keep[0] + u"\r\n" + keep[1] + u"\r\n" + keep[2] + u"\r\n";
    WriteHostFile(File(), "\xFF\xFE" + Wide(text));
    DWORD type;
    std::string bytes;
    ASSERT_TRUE(Value(HKEY_CURRENT_USER, "Control Panel\\International\\????", "?", type, bytes));
    EXPECT_EQ(std::string("? citt\xE0", 8), bytes);
    ASSERT_TRUE(Value(HKEY_CURRENT_USER, "Control Panel\\International\\????", "hex", type, bytes));
    EXPECT_EQ(DWORD(REG_EXPAND_SZ), type);
    EXPECT_EQ(std::string("%A?", 4), bytes);
    // A change elsewhere saves the tree.
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Nuovo", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                             &key, &disposition));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "n", 0, REG_SZ, (const BYTE*)"citt\xE0", 6));
    RegCloseKey(key);
    std::string saved = HostFileText(File());
    ASSERT_EQ(0u, saved.find("\xFF\xFE")) << "saved in the form it was read";
    for (const std::u16string& line : keep)
        EXPECT_NE(std::string::npos, saved.find(Wide(line)));
    EXPECT_NE(std::string::npos, saved.find(Wide(u"[HKEY_CURRENT_USER\\Software\\Nuovo]\r\n\"n\"=\"citt\u00e0\"")));
    // Read back, it gives the same.
    UseNewMachine();
    WriteHostFile(File(), saved);
    ASSERT_TRUE(Value(HKEY_CURRENT_USER, "Control Panel\\International\\????", "?", type, bytes));
    EXPECT_EQ(std::string("? citt\xE0", 8), bytes);
}

}  // namespace

// A process killed during a save leaves its temporary; the next save takes
// away those of processes that are gone and leaves a live one's alone.
TEST_F(RegistryFileTest, StaleTemporariesGoAtTheNextSave)
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, NULL, 0);
    std::string gone = File() + ".tmp" + std::to_string((long)child);
    std::string live = File() + ".tmp1";
    std::ofstream(gone) << "REGEDIT4\r\n";
    std::ofstream(live) << "REGEDIT4\r\n";
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Prova", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                             &key, &disposition));
    RegCloseKey(key);
    EXPECT_NE(access(gone.c_str(), F_OK), 0);
    EXPECT_EQ(access(live.c_str(), F_OK), 0);
    unlink(live.c_str());
}
