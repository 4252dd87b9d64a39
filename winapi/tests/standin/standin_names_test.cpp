// Names found without regard to case stay right while the folder changes:
// by our own calls, and behind our back by other processes.
#include <windows.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "machine_fixture.h"
#include "wa_standin.h"

namespace {

class StandinNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.path().empty());
        ASSERT_TRUE(CreateDirectoryA("C:\\Dati", NULL));
        folder = tree.path() + "/C/Dati";
    }

    // Made on the host, as another process would.
    void MakeOnHost(const std::string& name, const std::string& content = "")
    {
        int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(write(fd, content.data(), content.size()), (ssize_t)content.size());
        close(fd);
    }

    static std::string HostOf(const char* windowsPath)
    {
        char host[4096];
        return WaHostPath(windowsPath, host, sizeof host) ? host : "<unmapped>";
    }

    static std::string Content(const char* windowsPath)
    {
        HANDLE file = CreateFileA(windowsPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return "<error " + std::to_string(GetLastError()) + ">";
        char buffer[64];
        DWORD got = 0;
        ReadFile(file, buffer, sizeof buffer, &got, NULL);
        CloseHandle(file);
        return std::string(buffer, got);
    }

    TestMachine tree{"standin-names"};
    std::string folder;
};

TEST_F(StandinNames, OtherProcessesChangesAreSeenAtOnce)
{
    MakeOnHost("Primo.txt", "uno");
    EXPECT_EQ(Content("C:\\DATI\\PRIMO.TXT"), "uno");
    // No pause: the folder's names were just read.
    MakeOnHost("Secondo.txt", "due");
    EXPECT_EQ(Content("c:\\dati\\secondo.TXT"), "due");
    unlink((folder + "/Primo.txt").c_str());
    EXPECT_EQ(Content("C:\\Dati\\primo.txt"), "<error 2>");
    EXPECT_EQ(GetFileAttributesA("C:\\Dati\\PRIMO.TXT"), INVALID_FILE_ATTRIBUTES);
    rename((folder + "/Secondo.txt").c_str(), (folder + "/SECONDO.TXT").c_str());
    EXPECT_EQ(HostOf("C:\\Dati\\secondo.txt"), folder + "/SECONDO.TXT");

    // A folder removed and made again under the same name is read afresh.
    unlink((folder + "/SECONDO.TXT").c_str());
    rmdir(folder.c_str());
    mkdir(folder.c_str(), 0755);
    MakeOnHost("Terzo.txt", "tre");
    EXPECT_EQ(Content("C:\\DATI\\TERZO.TXT"), "tre");
    EXPECT_EQ(Content("C:\\DATI\\SECONDO.TXT"), "<error 2>");
}

TEST_F(StandinNames, OurOwnCreationsAndRemovalsAreFoundInAnyCase)
{
    HANDLE file = CreateFileA("C:\\Dati\\Nuovo.Txt", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(HostOf("C:\\DATI\\NUOVO.TXT"), folder + "/Nuovo.Txt");
    // Opened again in another case it is the same file, not a second one.
    file = CreateFileA("C:\\dati\\nuovo.txt", GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    CloseHandle(file);

    ASSERT_TRUE(CreateDirectoryA("C:\\DATI\\Sotto", NULL));
    EXPECT_FALSE(CreateDirectoryA("C:\\Dati\\SOTTO", NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileAttributesA("C:\\dati\\sotto"), (DWORD)FILE_ATTRIBUTE_DIRECTORY);

    ASSERT_TRUE(DeleteFileA("C:\\DATI\\NUOVO.TXT"));
    ASSERT_TRUE(RemoveDirectoryA("c:\\dati\\sotto"));
    EXPECT_EQ(GetFileAttributesA("C:\\Dati\\Nuovo.Txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA("C:\\Dati\\Sotto"), INVALID_FILE_ATTRIBUTES);
    // Made again in a new case, it is kept as now written.
    file = CreateFileA("C:\\Dati\\NUOVO.txt", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(HostOf("C:\\dati\\nuovo.TXT"), folder + "/NUOVO.txt");
}

TEST_F(StandinNames, EveryNameOfABigFolderIsFoundAfterSomeAreRemoved)
{
    const int count = 3000;
    for (int i = 0; i < count; i++) {
        char name[32];
        snprintf(name, sizeof name, i % 2 ? "C:\\Dati\\File%d.dat" : "C:\\DATI\\file%d.DAT", i);
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        DWORD written;
        WriteFile(file, name + 8, (DWORD)strlen(name + 8), &written, NULL);
        CloseHandle(file);
    }
    for (int i = 0; i < count; i += 3) {
        char name[32];
        snprintf(name, sizeof name, "C:\\Dati\\FILE%d.DAT", i);
        ASSERT_TRUE(DeleteFileA(name)) << name;
    }
    for (int i = 0; i < count; i++) {
        char name[32], expected[32];
        snprintf(name, sizeof name, "c:\\dati\\FiLe%d.dAt", i);
        snprintf(expected, sizeof expected, i % 2 ? "File%d.dat" : "file%d.DAT", i);
        EXPECT_EQ(Content(name), i % 3 == 0 ? "<error 2>" : std::string(expected)) << name;
    }
}

TEST_F(StandinNames, NamesDifferingOnlyInCaseOnTheHostPreferTheOneAsWritten)
{
    MakeOnHost("Doppio.txt", "prima");
    MakeOnHost("DOPPIO.TXT", "seconda");
    EXPECT_EQ(Content("C:\\Dati\\Doppio.txt"), "prima");
    EXPECT_EQ(Content("C:\\Dati\\DOPPIO.TXT"), "seconda");
    std::string other = Content("C:\\Dati\\doppio.txt");
    EXPECT_TRUE(other == "prima" || other == "seconda") << other;
}

TEST_F(StandinNames, ManyFoldersInTurnAreEachRightEveryTime)
{
    // More folders than are kept, visited round and round while they change.
    const int folders = 40;
    for (int round = 0; round < 3; round++)
        for (int i = 0; i < folders; i++) {
            std::string sub = folder + "/Cartella" + std::to_string(i);
            if (round == 0)
                mkdir(sub.c_str(), 0755);
            std::string name = "Giro" + std::to_string(round) + ".txt";
            int fd = open((sub + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            close(fd);
            for (int seen = 0; seen <= round; seen++) {
                std::string windows = "C:\\DATI\\CARTELLA" + std::to_string(i) + "\\GIRO" + std::to_string(seen) +
                                      ".TXT";
                EXPECT_EQ(HostOf(windows.c_str()), sub + "/Giro" + std::to_string(seen) + ".txt");
            }
        }
}

}  // namespace

// A name moved aside is gone at once and its new name found, in any case;
// a rename onto the name it has, in another case, leaves it there.
TEST_F(StandinNames, RenamedNamesAreRightAtOnceInAnyCase)
{
    MakeOnHost("Tanti.txt", "vecchio");
    for (int i = 0; i < 200; i++)
        MakeOnHost("Altro" + std::to_string(i) + ".txt");
    EXPECT_EQ(Content("C:\\DATI\\TANTI.TXT"), "vecchio");
    for (int round = 0; round < 3; round++) {
        ASSERT_TRUE(MoveFileA("C:\\Dati\\Tanti.txt", "C:\\Dati\\Tanti.txt~~")) << round;
        EXPECT_EQ(GetFileAttributesA("C:\\DATI\\tanti.TXT"), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(Content("c:\\dati\\TANTI.TXT~~"), "vecchio");
        ASSERT_TRUE(MoveFileA("C:\\Dati\\TANTI.txt~~", "C:\\Dati\\Tanti.txt"));
        EXPECT_EQ(GetFileAttributesA("C:\\Dati\\Tanti.txt~~"), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(HostOf("C:\\DATI\\TANTI.TXT"), folder + "/Tanti.txt");
    }
    SetLastError(0);
    EXPECT_FALSE(MoveFileA("C:\\Dati\\Tanti.txt", "C:\\Dati\\TANTI.TXT"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(Content("C:\\Dati\\tanti.txt"), "vecchio");
    EXPECT_EQ(Content("C:\\Dati\\Altro199.txt"), "");
}
