// Registry path access against the platform's registry: the stand-in on
// Linux, the real registry under Wine or Windows.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <windows.h>
#include "platform/regpath.h"

namespace {

const char kScratch[] = "Software\\InstallTests";
const char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const char kCurrentVersion[] = "Software\\Microsoft\\Windows\\CurrentVersion";

bool ChainEmpty() { return g_keyChain.chainHead == NULL && g_keyChain.chainTail == NULL; }

bool KeyExists(HKEY root, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The stored type and bytes of a value, read without the code under test.
bool RawValue(HKEY root, const std::string& path, const char* name, DWORD& type, std::string& bytes)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char data[512];
    DWORD size = sizeof data;
    LONG result = RegQueryValueExA(key, name, NULL, &type, (LPBYTE)data, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return false;
    bytes.assign(data, size);
    return true;
}

LONG WriteText(HKEY root, const std::string& path, const char* name, const char* text)
{
    return RegWriteValue(root, path.c_str(), name, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
}

class RegPathTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveScratch(); }
    void TearDown() override { RemoveScratch(); }

    // Every key a test here makes, children before parents.
    static void RemoveScratch()
    {
        static const char* const kKeys[] = {"a\\b", "a", "t", "deep\\er", "deep", "v", "short"};
        for (const char* name : kKeys)
            RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kScratch) + "\\" + name).c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, kScratch);
    }
};

TEST_F(RegPathTest, AppPathWriteCreatesMissingKeysAndLeavesTheOthers)
{
    std::string scrivex = std::string(kAppPaths) + "\\Scrivex.exe";
    bool hadAppPaths = KeyExists(HKEY_LOCAL_MACHINE, kAppPaths);
    ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, scrivex));
    DWORD type;
    std::string programFilesBefore;
    ASSERT_TRUE(RawValue(HKEY_LOCAL_MACHINE, kCurrentVersion, "ProgramFilesDir", type, programFilesBefore));

    const char text[] = "C:\\Programmi\\Scrivex\\Scrivex.exe";
    EXPECT_EQ(0, WriteText(HKEY_LOCAL_MACHINE, scrivex, "", text));
    EXPECT_TRUE(ChainEmpty());

    std::string stored;
    ASSERT_TRUE(RawValue(HKEY_LOCAL_MACHINE, scrivex, NULL, type, stored));
    EXPECT_EQ(DWORD(REG_SZ), type);
    EXPECT_EQ(std::string(text, sizeof text), stored);
    std::string programFilesAfter;
    ASSERT_TRUE(RawValue(HKEY_LOCAL_MACHINE, kCurrentVersion, "ProgramFilesDir", type, programFilesAfter));
    EXPECT_EQ(programFilesBefore, programFilesAfter);

    char buffer[260];
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(0, RegReadValue(HKEY_LOCAL_MACHINE, scrivex.c_str(), "", buffer, sizeof buffer));
    EXPECT_STREQ(text, buffer);
    EXPECT_TRUE(ChainEmpty());

    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(HKEY_LOCAL_MACHINE, scrivex.c_str()));
    if (!hadAppPaths)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kAppPaths);
}

TEST_F(RegPathTest, MissingKeyOrValueFailsWithTheChainEmpty)
{
    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, std::string(kScratch) + "\\v", "present", "1"));
    struct Case {
        const char* path;
        const char* value;
        LONG expected;
    } cases[] = {
        {"Software\\InstallTests\\missing", "", ERROR_FILE_NOT_FOUND},
        {"Software\\InstallTests\\missing\\v", "present", ERROR_FILE_NOT_FOUND},
        {"Software\\InstallTests\\v", "absent", ERROR_FILE_NOT_FOUND},
        {"Software\\InstallTests\\v", "", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        char buffer[64];
        EXPECT_EQ(c.expected, RegReadValue(HKEY_CURRENT_USER, c.path, c.value, buffer, sizeof buffer))
            << c.path << " | " << c.value;
        EXPECT_TRUE(ChainEmpty()) << c.path;
    }
}

TEST_F(RegPathTest, ValueLargerThanTheBufferIsTooLarge)
{
    std::string key = std::string(kScratch) + "\\v";
    ASSERT_EQ(0, WriteText(HKEY_CURRENT_USER, key, "text", "abcdef"));
    char buffer[8];
    EXPECT_EQ(ERROR_MORE_DATA, RegReadValue(HKEY_CURRENT_USER, key.c_str(), "text", buffer, 6));
    EXPECT_TRUE(ChainEmpty());
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(0, RegReadValue(HKEY_CURRENT_USER, key.c_str(), "text", buffer, 7));
    EXPECT_STREQ("abcdef", buffer);
}

TEST_F(RegPathTest, PathShapes)
{
    // Written through one spelling of the path, read back through another.
    struct Case {
        const char* written;
        const char* read;
    } cases[] = {
        {"Software\\InstallTests\\a\\\\b", "Software\\InstallTests\\a\\b"},
        {"Software\\InstallTests\\t\\", "Software\\InstallTests\\t"},
        {"software\\INSTALLTESTS\\deep\\er", "Software\\InstallTests\\DEEP\\ER"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0, WriteText(HKEY_CURRENT_USER, c.written, "shape", c.written)) << c.written;
        EXPECT_TRUE(ChainEmpty());
        char buffer[128];
        EXPECT_EQ(0, RegReadValue(HKEY_CURRENT_USER, c.read, "shape", buffer, sizeof buffer)) << c.read;
        EXPECT_STREQ(c.written, buffer);
    }
    // Keys keep the spelling they were first made with.
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\InstallTests\\DEEP", 0, KEY_QUERY_VALUE, &key));
    RegCloseKey(key);
}

TEST_F(RegPathTest, EmptyPathIsTheRootItself)
{
    const char name[] = "InstallTestsEmptyPath";
    EXPECT_EQ(0, WriteText(HKEY_CURRENT_USER, "", name, "root"));
    EXPECT_TRUE(ChainEmpty());
    char buffer[16];
    EXPECT_EQ(0, RegReadValue(HKEY_CURRENT_USER, "", name, buffer, sizeof buffer));
    EXPECT_STREQ("root", buffer);
    DWORD type;
    std::string stored;
    EXPECT_TRUE(RawValue(HKEY_CURRENT_USER, "", name, type, stored));
    EXPECT_EQ(std::string("root", 5), stored);
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(HKEY_CURRENT_USER, name));
}

TEST_F(RegPathTest, OverlongComponentIsCutAndRefusedByTheRegistry)
{
    // The walk passes the component's first 260 characters; no registry
    // takes a key name that long, so nothing after it is made.
    std::string path = std::string(kScratch) + "\\" + std::string(300, 'c') + "\\after";
    EXPECT_EQ(ERROR_INVALID_PARAMETER, WriteText(HKEY_CURRENT_USER, path, "x", "1"));
    EXPECT_TRUE(ChainEmpty());
    char buffer[16];
    EXPECT_NE(0, RegReadValue(HKEY_CURRENT_USER, path.c_str(), "x", buffer, sizeof buffer));
    EXPECT_TRUE(ChainEmpty());
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(kScratch) + "\\" + std::string(255, 'c')));
}

TEST_F(RegPathTest, DefaultValueThroughAnEmptyName)
{
    std::string key = std::string(kScratch) + "\\v";
    EXPECT_EQ(0, WriteText(HKEY_CURRENT_USER, key, "", "default text"));
    DWORD type;
    std::string stored;
    ASSERT_TRUE(RawValue(HKEY_CURRENT_USER, key, NULL, type, stored));
    EXPECT_EQ(std::string("default text", 13), stored);
    EXPECT_EQ(0, RegWriteValue(HKEY_CURRENT_USER, key.c_str(), NULL, REG_SZ, (const BYTE*)"none", 5));
    char buffer[16];
    EXPECT_EQ(0, RegReadValue(HKEY_CURRENT_USER, key.c_str(), "", buffer, sizeof buffer));
    EXPECT_STREQ("none", buffer);
}

TEST_F(RegPathTest, TextStoredWithoutItsZeroIsReadBackTerminated)
{
    // Another program stored the bytes without the terminating zero.
    std::string path = std::string(kScratch) + "\\short";
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, (LPSTR) "", 0, KEY_SET_VALUE, NULL,
                                             &key, &disposition));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "cmd", 0, REG_SZ, (const BYTE*)"abc", 3));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "full", 0, REG_SZ, (const BYTE*)"abcd", 4));
    RegCloseKey(key);

    char buffer[16];
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(0, RegReadValue(HKEY_CURRENT_USER, path.c_str(), "cmd", buffer, sizeof buffer));
    EXPECT_STREQ("abc", buffer);
    // Four letters and no zero in a buffer of four: never handed back unterminated.
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(ERROR_MORE_DATA, RegReadValue(HKEY_CURRENT_USER, path.c_str(), "full", buffer, 4));
    EXPECT_TRUE(ChainEmpty());
}

}  // namespace
