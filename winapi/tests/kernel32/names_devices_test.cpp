// Renames, devices and the odd parts of paths (final dots and blanks, device
// names as folders), against the Win32 API only: the same expectations hold
// on the platform and on our stand-in.
#include <windows.h>
#include <gtest/gtest.h>
#include "scratch_folder.h"
#include <string>
#include <vector>

namespace {

const char* const kScratch = "C:\\watest_devices";

class Devices : public ScratchFolder {
protected:
    Devices() : ScratchFolder(kScratch) {}

    static bool IsFolder(const std::string& path)
    {
        DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
};

TEST_F(Devices, MoveRenamesOntoAFreeNameOnly)
{
    std::string old = MakeFile("old.txt", "old");
    std::string fresh = MakeFile("new.txt", "new");
    std::string aside = Path("old.txt~");
    EXPECT_FALSE(MoveFileA(fresh.c_str(), old.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(MoveFileA(Path("none.txt").c_str(), aside.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(MoveFileA(old.c_str(), (std::string(kScratch) + "\\nodir\\x.txt").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

    // A file open without FILE_SHARE_DELETE stays where it is.
    HANDLE held = CreateFileA(old.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(MoveFileA(old.c_str(), aside.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(held);

    // The swap that replaces a file without a replacing rename.
    EXPECT_TRUE(MoveFileA(old.c_str(), aside.c_str()));
    EXPECT_TRUE(MoveFileA(fresh.c_str(), old.c_str()));
    EXPECT_TRUE(DeleteFileA(aside.c_str()));
    EXPECT_EQ(Contents(old), "new");
    EXPECT_EQ(Contents(fresh), "<absent>");
    EXPECT_EQ(GetFileAttributesA(aside.c_str()), INVALID_FILE_ATTRIBUTES);

    // The replacing rename (Windows NT): the new file takes the name in one
    // step, and the name is there once. Windows 95 does not implement it
    // and leaves both files as they were.
    std::string other = MakeFile("other.txt", "other");
    if (GetVersion() & 0x80000000u) {
        EXPECT_FALSE(MoveFileExA(other.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_CALL_NOT_IMPLEMENTED);
        EXPECT_FALSE(MoveFileExA(other.c_str(), Path("free.txt").c_str(), 0));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_CALL_NOT_IMPLEMENTED);
        EXPECT_EQ(Contents(old), "new");
        ASSERT_TRUE(DeleteFileA(old.c_str()));
        ASSERT_TRUE(MoveFileA(other.c_str(), old.c_str()));
    } else {
        EXPECT_FALSE(MoveFileExA(other.c_str(), old.c_str(), 0));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
        EXPECT_TRUE(MoveFileExA(other.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING));
    }
    EXPECT_EQ(Contents(old), "other");
    EXPECT_EQ(Contents(other), "<absent>");
    EXPECT_TRUE(DeleteFileA(old.c_str()));
    std::string last = MakeFile("last.txt", "old");
    EXPECT_TRUE(MoveFileA(last.c_str(), old.c_str()));
    EXPECT_EQ(Contents(old), "old");

    // A read-only file may be renamed; it stays read-only.
    ASSERT_TRUE(SetFileAttributesA(old.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(MoveFileA(old.c_str(), aside.c_str()));
    EXPECT_NE(GetFileAttributesA(aside.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    SetFileAttributesA(aside.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Devices, DeviceNamesOpenTheDeviceInEveryFolderThatExists)
{
    const char* names[] = { "NUL", "nul.txt", "C:\\watest_devices\\NUL", "C:\\watest_devices\\aux.txt",
                            "C:\\watest_devices\\com1.log", "C:\\watest_devices\\NUL.", "C:\\watest_devices\\Nul .txt" };
    for (const char* name : names) {
        HANDLE device = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL);
        ASSERT_NE(device, INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(GetFileType(device), (DWORD)FILE_TYPE_CHAR) << name;
        if (lstrcmpiA(name + lstrlenA(name) - 3, "NUL") == 0 || lstrcmpiA(name, "nul.txt") == 0) {
            // The null device takes every byte and gives none.
            DWORD count = 0;
            EXPECT_TRUE(WriteFile(device, "abc", 3, &count, NULL)) << name;
            EXPECT_EQ(count, 3u) << name;
            char buffer[8];
            EXPECT_TRUE(ReadFile(device, buffer, sizeof buffer, &count, NULL)) << name;
            EXPECT_EQ(count, 0u) << name;
        }
        CloseHandle(device);
        // Nothing was made on the disk: the folder is still empty.
        EXPECT_TRUE(RemoveDirectoryA(kScratch)) << name;
        ASSERT_TRUE(CreateDirectoryA(kScratch, NULL));
    }
    EXPECT_EQ(CreateFileA("C:\\watest_devices\\nodir\\NUL", GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesA("C:\\watest_devices\\NUL"), (DWORD)FILE_ATTRIBUTE_ARCHIVE);

    // Serial ports may be there or not; when one opens, it is no disk file.
    const char* ports[] = { "C:\\watest_devices\\AUX", "COM1" };
    for (const char* port : ports) {
        HANDLE device = CreateFileA(port, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        if (device != INVALID_HANDLE_VALUE) {
            EXPECT_NE(GetFileType(device), (DWORD)FILE_TYPE_DISK) << port;
            CloseHandle(device);
        }
    }
    std::string file = MakeFile("disk.txt", "x");
    HANDLE disk = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(GetFileType(disk), (DWORD)FILE_TYPE_DISK);
    CloseHandle(disk);
}

// A folder cannot be named after a device: whatever CreateDirectoryA says,
// no folder is made and nothing can be written below that name.
TEST_F(Devices, DeviceNamesAreNoFolders)
{
    const char* folders[] = { "NUL", "CON", "aux.txt" };
    for (const char* name : folders) {
        std::string folder = Path(name);
        CreateDirectoryA(folder.c_str(), NULL);
        EXPECT_FALSE(IsFolder(folder)) << name;
        std::string inside = folder + "\\F.TXT";
        EXPECT_EQ(CreateFileA(inside.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL), INVALID_HANDLE_VALUE)
            << name;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND) << name;
    }
}

// A name followed by "\" loses one final dot, the last name every final dot
// and blank.
TEST_F(Devices, FinalDotsAndBlanksOfTheParts)
{
    EXPECT_TRUE(CreateDirectoryA(Path("DIR. .").c_str(), NULL));
    EXPECT_TRUE(IsFolder(Path("DIR")));
    EXPECT_EQ(CreateFileA(Path("DIR. .\\F.TXT").c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(CreateDirectoryA(Path("TD. . .").c_str(), NULL));
    EXPECT_TRUE(IsFolder(Path("TD")));
    MakeFile("TD.\\F.TXT", "in");
    EXPECT_EQ(Contents(std::string(kScratch) + "\\TD\\F.TXT"), "in");
    MakeFile("G.TXT. .", "g");
    EXPECT_EQ(Contents(Path("G.TXT")), "g");
    // Only blanks as the last name: the folder before it, which exists.
    EXPECT_FALSE(CreateDirectoryA((std::string(kScratch) + "\\   ").c_str(), NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    Path("TD\\F.TXT");

    // Relative to the current folder, three blanks name no folder at all.
    ASSERT_TRUE(SetCurrentDirectoryA(kScratch));
    EXPECT_FALSE(CreateDirectoryA("   ", NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CreateFileA("   \\SUB\\B.BIN", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(IsFolder(Path("SUB")));
}

}  // namespace

namespace {

// CONIN$ and CONOUT$ name the console, as CON does, in every folder and
// with any extension: a program without a console cannot open them, one
// with a console gets no disk file, and no file of that name is ever made.
TEST_F(Devices, ConsoleNamesAreNeverFiles)
{
    const char* names[] = { "CONOUT$", "conin$", "C:\\watest_devices\\CONOUT$", "C:\\watest_devices\\Conin$",
                            "C:\\watest_devices\\CONOUT$.TXT", "C:\\watest_devices\\CON" };
    const DWORD dispositions[] = { OPEN_EXISTING, CREATE_ALWAYS, OPEN_ALWAYS, CREATE_NEW };
    for (const char* name : names)
        for (DWORD disposition : dispositions) {
            HANDLE console = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                         disposition, 0, NULL);
            if (console != INVALID_HANDLE_VALUE) {
                EXPECT_EQ(GetFileType(console), (DWORD)FILE_TYPE_CHAR) << name << " " << disposition;
                CloseHandle(console);
            }
            // Nothing was made on the disk: the folder is still empty.
            EXPECT_TRUE(RemoveDirectoryA(kScratch)) << name << " " << disposition;
            ASSERT_TRUE(CreateDirectoryA(kScratch, NULL));
        }
    EXPECT_EQ(GetFileAttributesA("C:\\watest_devices\\CONOUT$"), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
}

}  // namespace
