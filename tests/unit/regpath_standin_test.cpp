// Registry path access seen from the stand-in: which keys a walk opens, in
// which order and with which access; allocation failures; and the registry
// file surviving a kill in the middle of a run of writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "platform/regpath.h"
#include "machine_fixture.h"
#include "wa_standin.h"

namespace {

std::vector<std::string> Lines(const std::string& text, const std::string& separator = "\n")
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return lines;
}

std::vector<std::string> CallLog() { return Lines(WaRegistryCallLog()); }

LONG WriteText(HKEY root, const char* path, const char* name, const char* text)
{
    return RegWriteValue(root, path, name, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
}

bool KeyExists(HKEY root, const char* path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class RegPathStandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(machine_.empty());
        openAtStart_ = WaRegistryOpenHandles();
        WaRegistryCallLogReset();
    }

    bool AllClosed() const
    {
        return WaRegistryOpenHandles() == openAtStart_ && g_keyChain.chainHead == NULL &&
               g_keyChain.chainTail == NULL;
    }

    TestMachine machine{"regpath-machine"};
    const std::string& machine_ = machine.path();
    int openAtStart_ = 0;
};

TEST_F(RegPathStandInTest, AppPathWriteWalksEveryComponentWithSetValueAccess)
{
    ASSERT_EQ(0, WriteText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Scrivex.exe",
                           "", "C:\\Programmi\\Scrivex\\Scrivex.exe"));
    const std::string cv = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion";
    std::vector<std::string> expected = {
        "create HKEY_LOCAL_MACHINE|Software|2",
        "create HKEY_LOCAL_MACHINE\\Software|Microsoft|2",
        "create HKEY_LOCAL_MACHINE\\Software\\Microsoft|Windows|2",
        "create HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows|CurrentVersion|2",
        "create " + cv + "|App Paths|2",
        "create " + cv + "\\App Paths|Scrivex.exe|2",
        "set " + cv + "\\App Paths\\Scrivex.exe|",
        "close HKEY_LOCAL_MACHINE",
        "close HKEY_LOCAL_MACHINE\\Software",
        "close HKEY_LOCAL_MACHINE\\Software\\Microsoft",
        "close HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows",
        "close " + cv,
        "close " + cv + "\\App Paths",
        "close " + cv + "\\App Paths\\Scrivex.exe",
    };
    EXPECT_EQ(expected, CallLog());
    EXPECT_TRUE(AllClosed());
}

TEST_F(RegPathStandInTest, ReadWalksOfOddPaths)
{
    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, "a\\b", "v", "1"));
    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, "a", "v", "1"));
    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, "", "v", "1"));
    const std::string c(260, 'c');
    struct Case {
        const char* name;
        std::string path;
        LONG result;
        std::vector<std::string> log;
    } cases[] = {
        {"double backslash", "a\\\\b", 0,
         {"open HKEY_CURRENT_USER|a|1", "open HKEY_CURRENT_USER\\a||1", "open HKEY_CURRENT_USER\\a|b|1",
          "query HKEY_CURRENT_USER\\a\\b|v", "close HKEY_CURRENT_USER", "close HKEY_CURRENT_USER\\a",
          "close HKEY_CURRENT_USER\\a", "close HKEY_CURRENT_USER\\a\\b"}},
        {"trailing backslash", "a\\", 0,
         {"open HKEY_CURRENT_USER|a|1", "query HKEY_CURRENT_USER\\a|v", "close HKEY_CURRENT_USER",
          "close HKEY_CURRENT_USER\\a"}},
        {"leading backslash", "\\a", 0,
         {"open HKEY_CURRENT_USER||1", "open HKEY_CURRENT_USER|a|1", "query HKEY_CURRENT_USER\\a|v",
          "close HKEY_CURRENT_USER", "close HKEY_CURRENT_USER", "close HKEY_CURRENT_USER\\a"}},
        {"empty path", "", 0, {"query HKEY_CURRENT_USER|v", "close HKEY_CURRENT_USER"}},
        {"missing key stops the walk", "a\\missing\\b", ERROR_FILE_NOT_FOUND,
         {"open HKEY_CURRENT_USER|a|1", "open HKEY_CURRENT_USER\\a|missing|1", "close HKEY_CURRENT_USER",
          "close HKEY_CURRENT_USER\\a"}},
        {"300 characters give 260", "a\\" + std::string(300, 'c') + "\\b", ERROR_INVALID_PARAMETER,
         {"open HKEY_CURRENT_USER|a|1", "open HKEY_CURRENT_USER\\a|" + c + "|1", "close HKEY_CURRENT_USER",
          "close HKEY_CURRENT_USER\\a"}},
        {"dot", ".", ERROR_FILE_NOT_FOUND, {"open HKEY_CURRENT_USER|.|1", "close HKEY_CURRENT_USER"}},
    };
    for (const Case& test : cases) {
        WaRegistryCallLogReset();
        char buffer[16];
        EXPECT_EQ(test.result, RegReadValue(HKEY_CURRENT_USER, test.path.c_str(), "v", buffer, sizeof buffer))
            << test.name;
        EXPECT_EQ(test.log, CallLog()) << test.name;
        EXPECT_TRUE(AllClosed()) << test.name;
    }
}

TEST_F(RegPathStandInTest, NodeAllocationFailureClosesEverything)
{
    // Four components: the root node and four more, one allocation each.
    const char path[] = "Software\\InstallTests\\x\\y";
    for (int nth = 1; nth <= 5; nth++) {
        WaRegistryCallLogReset();
        WaFaultNew(nth);
        EXPECT_EQ(-1, WriteText(HKEY_CURRENT_USER, path, "v", "1")) << nth;
        WaFaultNew(0);
        EXPECT_TRUE(AllClosed()) << nth;
        EXPECT_EQ(std::string::npos, std::string(WaRegistryCallLog()).find("set ")) << nth;
    }
    // The keys made before the failing node stay.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\InstallTests\\x"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));

    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, path, "v", "1"));
    for (int nth = 1; nth <= 5; nth++) {
        char buffer[8];
        WaFaultNew(nth);
        EXPECT_EQ(-1, RegReadValue(HKEY_CURRENT_USER, path, "v", buffer, sizeof buffer)) << nth;
        WaFaultNew(0);
        EXPECT_TRUE(AllClosed()) << nth;
    }
    char buffer[8];
    WaFaultNew(6);
    EXPECT_EQ(0, RegReadValue(HKEY_CURRENT_USER, path, "v", buffer, sizeof buffer));
    WaFaultNew(0);
    EXPECT_STREQ("1", buffer);
}

TEST_F(RegPathStandInTest, FailedCallsLeaveTheKeysMadeBefore)
{
    WaFaultRegCreate("HKEY_CURRENT_USER\\Software\\InstallTests\\x", 1021);
    EXPECT_EQ(1021, WriteText(HKEY_CURRENT_USER, "Software\\InstallTests\\x\\y", "v", "1"));
    EXPECT_TRUE(AllClosed());
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\InstallTests"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\InstallTests\\x"));

    WaFaultReset();
    WaFaultRegSet("HKEY_CURRENT_USER\\Software\\InstallTests\\z", "v", ERROR_ACCESS_DENIED);
    EXPECT_EQ(ERROR_ACCESS_DENIED, WriteText(HKEY_CURRENT_USER, "Software\\InstallTests\\z", "v", "1"));
    EXPECT_TRUE(AllClosed());
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\InstallTests\\z"));
    char buffer[8];
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegReadValue(HKEY_CURRENT_USER, "Software\\InstallTests\\z", "v", buffer, 8));

    // HKEY_CLASSES_ROOT is the machine's Software\Classes, by either name.
    WaFaultRegOpen("HKEY_LOCAL_MACHINE\\Software\\Classes\\txtfile", 1010);
    EXPECT_EQ(1010, RegReadValue(HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", "", buffer, 8));
    EXPECT_TRUE(AllClosed());
}

// The value of name in section of a REGEDIT4 text, or "" when absent.
std::string ValueInSection(const std::vector<std::string>& lines, const std::string& section, const std::string& name)
{
    bool inside = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[')
            inside = line == "[" + section + "]";
        else if (inside && line.compare(0, name.size() + 3, "\"" + name + "\"=") == 0)
            return line.substr(name.size() + 3);
    }
    return "";
}

TEST_F(RegPathStandInTest, RegistryFileSurvivesAKillDuringWrites)
{
    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, "Software\\Kill\\A", "n", "0"));
    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, "Software\\Kill\\B", "m", "0"));
    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, "Software\\Kill\\Z", "end", "1"));
    const std::string file = machine_ + "/registry.reg";
    srand(12345);
    int written = 0;
    for (int round = 0; round < 25; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char number[16];
            for (int i = 1;; i++) {
                snprintf(number, sizeof number, "%d", i);
                WriteText(HKEY_CURRENT_USER, "Software\\Kill\\A", "n", number);
                WriteText(HKEY_CURRENT_USER, "Software\\Kill\\B", "m", number);
            }
        }
        usleep(1000 + rand() % 30000);
        kill(child, SIGKILL);
        int status;
        waitpid(child, &status, 0);

        // Always a whole tree: each write went in complete or not at all.
        std::string text = HostFileText(file);
        ASSERT_EQ(0u, text.compare(0, 10, "REGEDIT4\r\n")) << round;
        ASSERT_GE(text.size(), 4u);
        EXPECT_EQ("\r\n\r\n", text.substr(text.size() - 4)) << round;
        std::vector<std::string> lines = Lines(text, "\r\n");
        EXPECT_EQ("\"1\"", ValueInSection(lines, "HKEY_CURRENT_USER\\Software\\Kill\\Z", "end")) << round;
        std::string n = ValueInSection(lines, "HKEY_CURRENT_USER\\Software\\Kill\\A", "n");
        std::string m = ValueInSection(lines, "HKEY_CURRENT_USER\\Software\\Kill\\B", "m");
        ASSERT_FALSE(n.empty()) << round;
        ASSERT_FALSE(m.empty()) << round;
        int a = atoi(n.c_str() + 1);
        int b = atoi(m.c_str() + 1);
        EXPECT_TRUE(a == b || a == b + 1) << round << ": n=" << n << " m=" << m;
        written += a;
    }
    // The children did get writes in, so the checks above saw new trees.
    EXPECT_GT(written, 0);
}

}  // namespace
