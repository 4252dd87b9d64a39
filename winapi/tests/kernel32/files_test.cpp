// Files, paths, directories and the process's directories, against the
// Win32 API only: the same expectations hold on the platform and on our
// stand-in.
#include <windows.h>
#include <gtest/gtest.h>
#include "scratch_folder.h"
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

namespace {

const char* const kScratch = "C:\\watest_files";

class Files : public ScratchFolder {
protected:
    Files() : ScratchFolder(kScratch) {}
};

TEST_F(Files, WrittenBytesReadBackAndEndOfFileIsAnEmptySuccess)
{
    std::string path = MakeFile("data.bin", std::string("ab\0cd\r\n", 7));
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_LE((UINT_PTR)file, (UINT_PTR)0xFFFFFFFFu);
    char buffer[16] = { 0 };
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(file, buffer, 0, &got, NULL));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(ReadFile(file, buffer, 4, &got, NULL));
    EXPECT_EQ(std::string(buffer, got), std::string("ab\0c", 4));
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, NULL));
    EXPECT_EQ(std::string(buffer, got), "d\r\n");
    got = 99;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, NULL));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(GetFileSize(file, NULL), 7u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(Files, DispositionsOnMissingAndExistingFiles)
{
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        const char* after;
    } cases[] = {
        { OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<absent>" },
        { OPEN_EXISTING, true, true, NO_ERROR, "old text" },
        { OPEN_ALWAYS, false, true, NO_ERROR, "" },
        { OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old text" },
        { CREATE_ALWAYS, false, true, NO_ERROR, "" },
        { CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "" },
        { CREATE_NEW, false, true, NO_ERROR, "" },
        { CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old text" },
        { TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<absent>" },
        { TRUNCATE_EXISTING, true, true, NO_ERROR, "" },
    };
    int n = 0;
    for (const Case& c : cases) {
        char name[32];
        wsprintfA(name, "case%d.txt", n++);
        std::string path = c.exists ? MakeFile(name, "old text") : Path(name);
        SetLastError(1234);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, c.disposition, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD error = GetLastError();
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << "disposition " << c.disposition << " exists " << c.exists;
        EXPECT_EQ(error, c.error) << "disposition " << c.disposition << " exists " << c.exists;
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        EXPECT_EQ(Contents(path), c.after) << "disposition " << c.disposition << " exists " << c.exists;
    }
}

TEST_F(Files, OpenAlwaysWritesOverTheStartOfAnExistingFile)
{
    std::string path = MakeFile("over.txt", "0123456789");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, NULL));
    EXPECT_TRUE(WriteFile(file, "xyz", 0, &written, NULL));
    EXPECT_EQ(written, 0u);
    CloseHandle(file);
    EXPECT_EQ(Contents(path), "abc3456789");
}

TEST_F(Files, PathErrors)
{
    MakeFile("plain.txt", "x");
    struct Case {
        std::string path;
        DWORD error;
    } cases[] = {
        { std::string(kScratch) + "\\missing.txt", ERROR_FILE_NOT_FOUND },
        { std::string(kScratch) + "\\nodir\\missing.txt", ERROR_PATH_NOT_FOUND },
        { std::string(kScratch) + "\\nodir\\deeper\\missing.txt", ERROR_PATH_NOT_FOUND },
        { std::string(kScratch) + "\\plain.txt\\inside.txt", ERROR_PATH_NOT_FOUND },
        { std::string(kScratch) + "\\bad?name.txt", ERROR_INVALID_NAME },
        { std::string(kScratch) + "\\bad*name.txt", ERROR_INVALID_NAME },
        { "", ERROR_PATH_NOT_FOUND },
    };
    for (const Case& c : cases) {
        HANDLE file = CreateFileA(c.path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), INVALID_FILE_ATTRIBUTES) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // Creating in a missing directory or through a file fails the same way.
    HANDLE file = CreateFileA((std::string(kScratch) + "\\nodir\\new.txt").c_str(), GENERIC_WRITE, 0, NULL,
                              CREATE_ALWAYS, 0, NULL);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    // A file named as if it were a directory.
    file = CreateFileA((std::string(kScratch) + "\\plain.txt\\").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                       OPEN_EXISTING, 0, NULL);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_NAME);
}

TEST_F(Files, TooLongAPathIsRefused)
{
    std::string path = std::string(kScratch) + "\\" + std::string(300, 'a');
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(Files, NamesMatchWithoutRegardToCaseAndEitherSeparator)
{
    std::string path = MakeFile("Scrivex.exe", "editor");
    const char* spellings[] = {
        "C:\\watest_files\\SCRIVEX.EXE",
        "c:\\WATEST_FILES\\scrivex.exe",
        "C:/watest_files/Scrivex.exe",
        "C:\\watest_files\\\\nodir\\..\\.\\Scrivex.exe",
        "\\watest_files\\Scrivex.exe",
    };
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    for (const char* spelling : spellings) {
        EXPECT_EQ(Contents(spelling), "editor") << spelling;
        EXPECT_EQ(GetFileAttributesA(spelling) & FILE_ATTRIBUTE_DIRECTORY, 0u) << spelling;
    }
    // A new name is kept as written: opening it in another case finds the same file.
    std::string upper = MakeFile("NEW.TXT", "one");
    EXPECT_EQ(Contents(std::string(kScratch) + "\\new.txt"), "one");
}

// A folder that fills up with new names, as an installation's target does:
// each one is found in any case, one never made is not, and a name written
// in another case than an existing one opens that file rather than a new one.
TEST_F(Files, ManyNewNamesInOneFolderAreEachFoundInAnyCase)
{
    const int count = 700;
    char name[32];
    for (int i = 0; i < count; i++) {
        wsprintfA(name, "Many%03d.Txt", i);
        MakeFile(name, name);
    }
    for (int i = 0; i < count; i++) {
        wsprintfA(name, "\\many%03d.TXT", i);
        char expected[32];
        wsprintfA(expected, "Many%03d.Txt", i);
        ASSERT_EQ(Contents(std::string(kScratch) + name), expected) << name;
    }
    EXPECT_EQ(Contents(std::string(kScratch) + "\\MANY700.TXT"), "<absent>");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    HANDLE file = CreateFileA((std::string(kScratch) + "\\MANY001.TXT").c_str(), GENERIC_WRITE, 0, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    CloseHandle(file);
}

TEST_F(Files, RelativePathsFollowTheCurrentDirectory)
{
    MakeFile("rel.txt", "relative");
    ASSERT_TRUE(SetCurrentDirectoryA(kScratch));
    EXPECT_EQ(Contents("rel.txt"), "relative");
    EXPECT_EQ(Contents(".\\REL.TXT"), "relative");
    EXPECT_EQ(Contents("C:rel.txt"), "relative");
    Path("sub");
    ASSERT_TRUE(CreateDirectoryA("sub", NULL));
    ASSERT_TRUE(SetCurrentDirectoryA("SUB"));
    EXPECT_EQ(Contents("..\\rel.txt"), "relative");
    char current[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof current, current);
    EXPECT_EQ(length, (DWORD)strlen(current));
    EXPECT_EQ(lstrcmpiA(current, "C:\\watest_files\\SUB"), 0) << current;
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_EQ(GetCurrentDirectoryA(sizeof current, current), 3u);
    EXPECT_STREQ(current, "C:\\");
}

TEST_F(Files, CurrentDirectoryReportsTheSizeItNeeds)
{
    ASSERT_TRUE(SetCurrentDirectoryA(kScratch));
    char current[MAX_PATH];
    DWORD length = (DWORD)strlen(kScratch);
    EXPECT_EQ(GetCurrentDirectoryA(0, NULL), length + 1);
    EXPECT_EQ(GetCurrentDirectoryA(length, current), length + 1);
    EXPECT_EQ(GetCurrentDirectoryA(length + 1, current), length);
    EXPECT_STREQ(current, kScratch);

    MakeFile("notadir.txt", "x");
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\watest_files\\missing"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\watest_files\\missing\\deeper"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\watest_files\\notadir.txt"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
    EXPECT_EQ(GetCurrentDirectoryA(sizeof current, current), length);

    // The directory is kept as it was written, not as it is on disk.
    ASSERT_TRUE(SetCurrentDirectoryA("c:\\WATEST_FILES\\"));
    EXPECT_EQ(GetCurrentDirectoryA(sizeof current, current), length);
    EXPECT_STREQ(current, "c:\\WATEST_FILES");
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_NAME);
}

TEST_F(Files, SharingBetweenHandles)
{
    std::string path = MakeFile("shared.txt", "shared");
    const char* p = path.c_str();
    HANDLE reader = CreateFileA(p, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    struct Case {
        DWORD access, share;
        bool opens;
    } cases[] = {
        { GENERIC_READ, FILE_SHARE_READ, true },
        { GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true },
        { GENERIC_READ, 0, false },                              // would refuse the open reader
        { GENERIC_WRITE, FILE_SHARE_READ, false },              // the reader allows no writer
        { GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false },
    };
    for (const Case& c : cases) {
        HANDLE other = CreateFileA(p, c.access, c.share, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_EQ(other != INVALID_HANDLE_VALUE, c.opens) << c.access << " " << c.share;
        if (other != INVALID_HANDLE_VALUE)
            CloseHandle(other);
        else
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    }
    EXPECT_FALSE(DeleteFileA(p));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(reader);

    // An exclusive writer keeps every other opener out until it closes.
    HANDLE writer = CreateFileA(p, GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(p, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_EQ(CreateFileA(p, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    CloseHandle(writer);
    EXPECT_EQ(Contents(p), "shared");
}

// Wine keeps the read-only attribute as missing write permission, so it
// refuses writers only without root's override of file permissions (as
// tools/harness/wine-run.sh runs it).
TEST_F(Files, ReadOnlyFilesRefuseWritersAndDeletion)
{
    std::string path = MakeFile("locked.txt", "keep");
    const char* p = path.c_str();
    EXPECT_EQ(GetFileAttributesA(p) & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(SetFileAttributesA(p, FILE_ATTRIBUTE_READONLY));
    EXPECT_NE(GetFileAttributesA(p) & FILE_ATTRIBUTE_READONLY, 0u);
    DWORD dispositions[] = { OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS };
    for (DWORD disposition : dispositions) {
        EXPECT_EQ(CreateFileA(p, GENERIC_WRITE, 0, NULL, disposition, 0, NULL), INVALID_HANDLE_VALUE) << disposition;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED) << disposition;
    }
    EXPECT_FALSE(DeleteFileA(p));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(Contents(p), "keep");
    ASSERT_TRUE(SetFileAttributesA(p, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(p) & FILE_ATTRIBUTE_READONLY, 0u);
    HANDLE file = CreateFileA(p, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
}

TEST_F(Files, AccessIsCheckedPerHandle)
{
    std::string path = MakeFile("access.txt", "text");
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    char buffer[8];
    EXPECT_FALSE(WriteFile(reader, "x", 1, &count, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &count, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    CloseHandle(reader);
    CloseHandle(writer);
    EXPECT_EQ(Contents(path), "text");
}

TEST_F(Files, ADirectoryIsNoFile)
{
    Path("folder");
    ASSERT_TRUE(CreateDirectoryA("C:\\watest_files\\folder", NULL));
    EXPECT_EQ(CreateFileA("C:\\watest_files\\folder", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileA("C:\\watest_files\\folder", GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileA("C:\\watest_files\\folder", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    EXPECT_FALSE(DeleteFileA("C:\\watest_files\\folder"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST_F(Files, ClosedHandlesAreInvalid)
{
    std::string path = MakeFile("closed.txt", "abc");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    char buffer[4];
    DWORD got = 7;
    EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, &got, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetFileSize(file, NULL), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(Files, SeekingAndCutting)
{
    std::string path = MakeFile("seek.bin", "0123456789");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HFILE old = (HFILE)(UINT_PTR)file;
    EXPECT_EQ(_llseek(old, 0, 1), 0);
    EXPECT_EQ(_llseek(old, 0, 2), 10);
    EXPECT_EQ(_llseek(old, 3, 0), 3);
    char c = 0;
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, &c, 1, &got, NULL));
    EXPECT_EQ(c, '3');
    EXPECT_EQ(_llseek(old, 0, 1), 4);
    EXPECT_EQ(_llseek(old, -2, 1), 2);
    EXPECT_EQ(_llseek(old, -20, 1), HFILE_ERROR);
    EXPECT_EQ(_llseek(old, 0, 1), 2);

    EXPECT_EQ(SetFilePointer(file, -2, NULL, FILE_END), 8u);
    EXPECT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, NULL), 8u);
    LONG high = 0;
    EXPECT_EQ(SetFilePointer(file, 12, &high, FILE_BEGIN), 12u);
    EXPECT_EQ(high, 0);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "E", 1, &written, NULL));
    DWORD sizeHigh = 5;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 13u);
    EXPECT_EQ(sizeHigh, 0u);
    EXPECT_EQ(SetFilePointer(file, -1, NULL, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    CloseHandle(file);
    EXPECT_EQ(Contents(path), std::string("01234567\0\0\0\0E", 13));
}

static bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

TEST_F(Files, TimesSetOnOneFileReadBackAndCopyToAnother)
{
    std::string path = MakeFile("timed.txt", "t");
    // 3 February 2001, 04:05:06.7 and a day later, in 100 ns units since 1601
    FILETIME access = { 0, 0 }, write = { 0, 0 };
    unsigned long long writeTicks = 126255219067000000ull, accessTicks = writeTicks + 864000000000ull;
    write.dwLowDateTime = (DWORD)writeTicks;
    write.dwHighDateTime = (DWORD)(writeTicks >> 32);
    access.dwLowDateTime = (DWORD)accessTicks;
    access.dwHighDateTime = (DWORD)(accessTicks >> 32);

    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, NULL, &access, &write));
    CloseHandle(file);

    file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME created, accessed, written;
    EXPECT_TRUE(GetFileTime(file, &created, &accessed, &written));
    EXPECT_TRUE(SameTime(written, write));
    EXPECT_TRUE(SameTime(accessed, access));
    EXPECT_NE(created.dwHighDateTime, 0u);

    // What the copy engine does: the source's times onto the target.
    std::string copy = MakeFile("copy.txt", "t");
    HANDLE target = CreateFileA(copy.c_str(), GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL);
    ASSERT_NE(target, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(target, &created, &accessed, &written));
    CloseHandle(target);
    CloseHandle(file);
    target = CreateFileA(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    FILETIME copyCreated, copyAccessed, copyWritten;
    EXPECT_TRUE(GetFileTime(target, &copyCreated, &copyAccessed, &copyWritten));
    EXPECT_TRUE(SameTime(copyWritten, write));
    EXPECT_TRUE(SameTime(copyAccessed, access));
    CloseHandle(target);
}

TEST_F(Files, Directories)
{
    std::string outer = Path("outer");
    std::string inner = Path("outer\\inner");
    EXPECT_TRUE(CreateDirectoryA(outer.c_str(), NULL));
    EXPECT_FALSE(CreateDirectoryA(outer.c_str(), NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA("C:\\watest_files\\nodir\\inner", NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    std::string file = MakeFile("file.txt", "x");
    EXPECT_FALSE(CreateDirectoryA(file.c_str(), NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CreateDirectoryA("C:\\WATEST_FILES\\OUTER\\inner\\", NULL));
    EXPECT_EQ(GetFileAttributesA(inner.c_str()) & FILE_ATTRIBUTE_DIRECTORY, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_NE(GetFileAttributesA("C:\\") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_FALSE(CreateDirectoryA("C:\\", NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);

    EXPECT_FALSE(RemoveDirectoryA(outer.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
    EXPECT_FALSE(RemoveDirectoryA(file.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
    ASSERT_TRUE(SetCurrentDirectoryA(inner.c_str()));   // the process holds it open
    EXPECT_FALSE(RemoveDirectoryA(inner.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    ASSERT_TRUE(SetCurrentDirectoryA(kScratch));
    EXPECT_TRUE(RemoveDirectoryA(inner.c_str()));
    EXPECT_EQ(GetFileAttributesA(inner.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(RemoveDirectoryA(inner.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DeleteFileA(file.c_str()));
    EXPECT_FALSE(DeleteFileA(file.c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST(System, WindowsDirectoryExistsAndReportsTheSizeItNeeds)
{
    char directory[MAX_PATH];
    UINT length = GetWindowsDirectoryA(directory, sizeof directory);
    ASSERT_GT(length, 2u);
    EXPECT_EQ(length, (UINT)strlen(directory));
    EXPECT_EQ(directory[1], ':');
    EXPECT_NE(GetFileAttributesA(directory) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    char small[2] = { 'x', 'x' };
    EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), length + 1);
}

TEST(System, ModuleFileNameIsTheProgramsFullPath)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    ASSERT_GT(length, 3u);
    EXPECT_EQ(length, (DWORD)strlen(path));
    EXPECT_EQ(path[1], ':');
    EXPECT_EQ(path[2], '\\');
    DWORD attributes = GetFileAttributesA(path);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(NULL), path, sizeof path), length);

    // Cut to the buffer's size.
    char small[8];
    memset(small, '#', sizeof small);
    EXPECT_EQ(GetModuleFileNameA(NULL, small, 4), 4u);
    EXPECT_EQ(std::string(small, 3), std::string(path, 3));
    EXPECT_EQ(small[4], '#');
}

TEST(System, InstanceAndClock)
{
    HMODULE instance = GetModuleHandleA(NULL);
    EXPECT_NE(instance, (HMODULE)NULL);
    EXPECT_EQ(GetModuleHandleA(NULL), instance);
    DWORD before = GetTickCount();
    Sleep(200);
    DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 150u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(System, LastErrorIsWhatWasSet)
{
    SetLastError(ERROR_DISK_FULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
    SetLastError(NO_ERROR);
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
}

}

namespace {

class FolderListing : public ScratchFolder {
protected:
    FolderListing() : ScratchFolder("C:\\watest_find") {}
};

// Every name of a folder, "." and ".." first below a root, a folder marked
// as one, a file with its size; a pattern picks by name without regard to
// case; an empty match and a missing folder are told apart.
TEST_F(FolderListing, ListsEveryNameWithItsKindAndSize)
{
    MakeFile("Uno.txt", "12345");
    MakeFile("DUE.LOG", "");
    std::string sub = Path("Cartella");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), NULL));
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA("C:\\watest_find\\*.*", &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::string> names;
    do {
        std::string name = found.cFileName;
        names.push_back(name);
        if (name == "Uno.txt") {
            EXPECT_EQ(found.nFileSizeLow, 5u);
            EXPECT_EQ(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
        }
        if (name == "Cartella") {
            EXPECT_NE(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
        }
    } while (FindNextFileA(find, &found));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], ".");
    EXPECT_EQ(names[1], "..");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[2], "Cartella");
    EXPECT_EQ(names[3], "DUE.LOG");
    EXPECT_EQ(names[4], "Uno.txt");

    find = FindFirstFileA("C:\\watest_find\\uno.*", &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(found.cFileName, "Uno.txt");
    EXPECT_FALSE(FindNextFileA(find, &found));
    FindClose(find);

    EXPECT_EQ(FindFirstFileA("C:\\watest_find\\*.bmp", &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA("C:\\watest_find\\Nessuna\\*.*", &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

}  // namespace
