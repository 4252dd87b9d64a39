// A delete at the next start: NT keeps it in the registry's list of the
// Session Manager, as the pair "\??\PATH" and an empty new name; Windows 95
// has no such call (its programs write WININIT.INI instead).
#include <windows.h>
#include <gtest/gtest.h>
#include <string>

namespace {

const char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char kPending[] = "PendingFileRenameOperations";

std::string PendingList()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    char data[8192];
    DWORD type = 0, size = sizeof data;
    LONG result = RegQueryValueExA(key, kPending, NULL, &type, (LPBYTE) data, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_MULTI_SZ ? std::string(data, size) : std::string();
}

TEST(DelayUntilRestart, DeleteIsListedForNtAndRefusedByWindows95)
{
    const char path[] = "C:\\WATEST~1.TMP";
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    std::string before = PendingList();
    BOOL done = MoveFileExA(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
    DWORD error = GetLastError();
    std::string after = PendingList();
    // Nothing moves now either way.
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    if (GetVersion() & 0x80000000u) {
        EXPECT_FALSE(done);
        EXPECT_EQ(error, (DWORD) ERROR_CALL_NOT_IMPLEMENTED);
        EXPECT_EQ(after, before);
    } else {
        EXPECT_TRUE(done);
        std::string pair = std::string("\\??\\") + path + std::string(2, '\0');
        EXPECT_NE(after.find(pair), std::string::npos);
        // The list is put back, so that the machine deletes nothing later.
        HKEY key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        if (before.empty())
            RegDeleteValueA(key, kPending);
        else
            RegSetValueExA(key, kPending, 0, REG_MULTI_SZ, (const BYTE*) before.data(), (DWORD) before.size());
        RegCloseKey(key);
    }
    DeleteFileA(path);
}

}  // namespace
