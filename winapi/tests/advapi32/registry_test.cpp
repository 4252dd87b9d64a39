// What the registry calls do, written against the Win32 API only: run on
// the stand-in and under Wine, both must pass.
#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>
#include <vector>
#include <string>
#include <windows.h>

namespace {

const char kScratch[] = "Software\\InstallRegistryTests";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Cleanup();
        DWORD disposition;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, (LPSTR) "", 0, KEY_ALL_ACCESS, NULL,
                                                 &scratch_, &disposition));
        EXPECT_EQ(DWORD(REG_CREATED_NEW_KEY), disposition);
    }
    void TearDown() override
    {
        RegCloseKey(scratch_);
        Cleanup();
    }
    static void Cleanup()
    {
        static const char* const kKeys[] = {"Child\\Grand", "Child", "Long"};
        for (const char* name : kKeys)
            RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kScratch) + "\\" + name).c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, kScratch);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.installregistrytest");
    }

    HKEY scratch_ = NULL;
};

TEST_F(RegistryTest, AccessOfTheHandleDecides)
{
    HKEY setOnly, queryOnly, child;
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(scratch_, "", 0, KEY_SET_VALUE, &setOnly));
    EXPECT_NE(scratch_, setOnly);
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(setOnly, "v", 0, REG_SZ, (const BYTE*)"1", 2));
    DWORD size = 0;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegQueryValueExA(setOnly, "v", NULL, NULL, NULL, &size));
    // A key opened only to set values still takes new subkeys.
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(setOnly, "Child", 0, (LPSTR) "", 0, KEY_SET_VALUE, NULL, &child,
                                             &disposition));
    RegCloseKey(child);
    RegCloseKey(setOnly);

    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(scratch_, NULL, 0, KEY_QUERY_VALUE, &queryOnly));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueExA(queryOnly, "v", 0, REG_SZ, (const BYTE*)"2", 2));
    size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(queryOnly, "v", NULL, NULL, NULL, &size));
    EXPECT_EQ(2u, size);
    RegCloseKey(queryOnly);
}

TEST_F(RegistryTest, TextsAreHandedBackTerminated)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(scratch_, "short", 0, REG_SZ, (const BYTE*)"abc", 3));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(scratch_, "whole", 0, REG_SZ, (const BYTE*)"abc", 4));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(scratch_, "empty", 0, REG_SZ, (const BYTE*)"", 0));
    struct Case {
        const char* name;
        DWORD bufferSize;
        LONG result;
        DWORD size;
        const char* bytes;  // what the buffer starts with ('X' untouched)
    } cases[] = {
        {"short", 10, ERROR_SUCCESS, 4, "abc\0X"},
        {"short", 4, ERROR_SUCCESS, 4, "abc\0X"},
        {"short", 3, ERROR_MORE_DATA, 4, "X"},
        {"whole", 4, ERROR_SUCCESS, 4, "abc\0X"},
        {"whole", 3, ERROR_MORE_DATA, 4, "X"},
        {"empty", 4, ERROR_SUCCESS, 0, "X"},
    };
    for (const Case& c : cases) {
        char buffer[16];
        memset(buffer, 'X', sizeof buffer);
        DWORD type = 0;
        DWORD size = c.bufferSize;
        EXPECT_EQ(c.result, RegQueryValueExA(scratch_, c.name, NULL, &type, (LPBYTE)buffer, &size)) << c.name;
        EXPECT_EQ(c.size, size) << c.name << " " << c.bufferSize;
        if (c.bytes[0] == 'X')
            EXPECT_EQ('X', buffer[0]) << c.name;
        else
            EXPECT_EQ(0, memcmp(buffer, c.bytes, 5)) << c.name << " " << c.bufferSize;
        EXPECT_EQ(DWORD(REG_SZ), type);
    }
    DWORD size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(scratch_, "short", NULL, NULL, NULL, &size));
    EXPECT_EQ(4u, size);
    size = 16;
    char buffer[16];
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(scratch_, "missing", NULL, NULL, (LPBYTE)buffer, &size));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExA(scratch_, NULL, NULL, NULL, (LPBYTE)buffer, &size));
}

TEST_F(RegistryTest, KeyNames)
{
    HKEY key;
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(scratch_, "Child\\Grand", 0, (LPSTR) "", 0, KEY_SET_VALUE, NULL, &key,
                                             &disposition));
    RegCloseKey(key);
    struct Case {
        const char* path;
        LONG result;
    } cases[] = {
        {"CHILD\\grand", ERROR_SUCCESS},
        {"Child\\", ERROR_SUCCESS},
        {"\\Child", 161},  // ERROR_BAD_PATHNAME
        {"Nothing", ERROR_FILE_NOT_FOUND},
        {".", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        key = NULL;
        EXPECT_EQ(c.result, RegOpenKeyExA(scratch_, c.path, 0, KEY_QUERY_VALUE, &key)) << c.path;
        if (key != NULL)
            RegCloseKey(key);
    }
    std::string name(255, 'n');
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(scratch_, name.c_str(), 0, (LPSTR) "", 0, KEY_SET_VALUE, NULL, &key,
                                             &disposition));
    RegCloseKey(key);
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(scratch_, name.c_str()));
    name.assign(260, 'n');
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExA(scratch_, name.c_str(), 0, (LPSTR) "", 0, KEY_SET_VALUE, NULL,
                                                       &key, &disposition));
    // A key with subkeys is not deleted; a deleted one is gone.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyA(scratch_, "Child"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(scratch_, "Child\\Grand"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyA(scratch_, "Child\\Grand"));
}

TEST_F(RegistryTest, PredefinedRootsAndHandles)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_QUERY_VALUE, &key));
    EXPECT_EQ(HKEY_CURRENT_USER, key);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CURRENT_USER));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_CLASSES_ROOT));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey((HKEY)(ULONG_PTR)0x12345));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExA((HKEY)(ULONG_PTR)0x12345, "x", 0, KEY_QUERY_VALUE, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kScratch, 0, KEY_QUERY_VALUE, &key));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));

    // The classes root is the machine's Software\Classes.
    DWORD disposition;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.installregistrytest", 0,
                                             (LPSTR) "", 0, KEY_SET_VALUE, NULL, &key, &disposition));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, NULL, 0, REG_SZ, (const BYTE*)"txtfile", 8));
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, ".INSTALLREGISTRYTEST", 0, KEY_QUERY_VALUE, &key));
    char buffer[16];
    DWORD size = sizeof buffer;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "", NULL, NULL, (LPBYTE)buffer, &size));
    EXPECT_STREQ("txtfile", buffer);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingValues)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(scratch_, "v", 0, REG_SZ, (const BYTE*)"1", 2));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueA(scratch_, "V"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(scratch_, "v"));
}

}  // namespace

namespace {

// A key's subkeys one by one, and how many subkeys and values it holds:
// what a caller needs to know whether a key is empty.
TEST_F(RegistryTest, SubkeysAreListedAndCounted)
{
    DWORD subKeys = 99, values = 99;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(scratch_, NULL, NULL, NULL, &subKeys, NULL, NULL, &values, NULL, NULL,
                                              NULL, NULL));
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
    HKEY child;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(scratch_, "Child\\Grand", 0, (LPSTR) "", 0, KEY_ALL_ACCESS, NULL, &child,
                                             NULL));
    RegCloseKey(child);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(scratch_, "Long", 0, (LPSTR) "", 0, KEY_ALL_ACCESS, NULL, &child, NULL));
    RegCloseKey(child);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(scratch_, "Nome", 0, REG_SZ, (const BYTE*)"abc", 4));
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(scratch_, NULL, NULL, NULL, &subKeys, NULL, NULL, &values, NULL, NULL,
                                              NULL, NULL));
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(values, 1u);

    std::vector<std::string> names;
    for (DWORD index = 0;; index++) {
        char name[64];
        DWORD size = sizeof name;
        LONG result = RegEnumKeyExA(scratch_, index, name, &size, NULL, NULL, NULL, NULL);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(size, strlen(name));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Child");
    EXPECT_EQ(names[1], "Long");

    char small[3];
    DWORD size = sizeof small;
    EXPECT_EQ(RegEnumKeyExA(scratch_, 0, small, &size, NULL, NULL, NULL, NULL), ERROR_MORE_DATA);
    RegDeleteValueA(scratch_, "Nome");
}

}  // namespace
