// The stand-in's own side of files: the machine directory and its drives,
// names found without regard to case, and the faults on demand.
#include <windows.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>
#include "machine_fixture.h"
#include "wa_standin.h"

extern char** environ;

namespace {

bool HostExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool HostIsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HostPath(const char* windowsPath)
{
    char host[4096];
    return WaHostPath(windowsPath, host, sizeof host) ? host : "<unmapped>";
}

class StandinFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(machine.empty());
    }

    // Reads the whole file in chunks of `chunk` bytes, noting each call's outcome.
    static std::string ReadInChunks(const char* path, DWORD chunk, std::vector<DWORD>& errors)
    {
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        std::string result;
        for (int call = 0; call < 20; call++) {
            char buffer[64];
            DWORD got = 99;
            BOOL ok = ReadFile(file, buffer, chunk, &got, NULL);
            errors.push_back(ok ? 0 : GetLastError());
            if (!ok) {
                EXPECT_EQ(got, 0u);
                continue;
            }
            if (got == 0)
                break;
            result.append(buffer, got);
        }
        CloseHandle(file);
        return result;
    }

    TestMachine fixture{"standin-files"};
    const std::string& machine = fixture.path();
};

TEST_F(StandinFiles, AnEmptyMachineIsLaidOutAsAFreshWindows95)
{
    EXPECT_EQ(std::string(WaMachineDir()), machine);
    EXPECT_TRUE(HostIsDirectory(machine + "/C/WINDOWS"));
    EXPECT_TRUE(HostIsDirectory(machine + "/C/WINDOWS/Menu Avvio/Programmi"));
    EXPECT_TRUE(HostIsDirectory(machine + "/C/Programmi"));
    EXPECT_NE(GetFileAttributesA("C:\\WINDOWS\\Menu Avvio\\Programmi") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    char windows[MAX_PATH];
    EXPECT_EQ(GetWindowsDirectoryA(windows, sizeof windows), 10u);
    EXPECT_STREQ(windows, "C:\\WINDOWS");
}

// The folders every Italian Windows 95 and NT 4.0 has when it is new, and
// the Windows folder each names.
TEST_F(StandinFiles, EachVersionLaysOutItsOwnFreshSystem)
{
    struct Case {
        const char* version;
        const char* windows;
        std::vector<const char*> folders;
    } cases[] = {
        {"win95", "C:\\WINDOWS",
         {"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\FONTS", "C:\\WINDOWS\\HELP", "C:\\WINDOWS\\TEMP", "C:\\WINDOWS\\COMMAND",
          "C:\\WINDOWS\\INF", "C:\\WINDOWS\\Desktop", "C:\\WINDOWS\\Menu Avvio\\Programmi\\Esecuzione automatica",
          "C:\\Programmi"}},
        {"nt40", "C:\\WINNT",
         {"C:\\WINNT\\system32", "C:\\WINNT\\Fonts", "C:\\WINNT\\Help", "C:\\WINNT\\inf", "C:\\TEMP",
          "C:\\WINNT\\Profiles\\Administrator\\Desktop", "C:\\WINNT\\Profiles\\Administrator\\Menu Avvio\\Programmi",
          "C:\\WINNT\\Profiles\\All Users\\Menu Avvio\\Programmi", "C:\\Programmi",
          "C:\\WINNT\\Profiles\\Administrator\\Menu Avvio\\Programmi\\Esecuzione automatica",
          "C:\\WINNT\\Profiles\\All Users\\Menu Avvio\\Programmi\\Esecuzione automatica",
          "C:\\WINNT\\Profiles\\Default User\\Menu Avvio\\Programmi\\Esecuzione automatica",
          "C:\\WINNT\\Profiles\\Default User\\Desktop"}},
    };
    for (const Case& c : cases) {
        setenv("WINAPI_VERSION", c.version, 1);
        std::string fresh = machine + "/" + c.version;
        WaSetMachineDir(fresh.c_str());
        for (const char* folder : c.folders) {
            DWORD attributes = GetFileAttributesA(folder);
            EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                << c.version << " " << folder;
        }
        char windows[MAX_PATH];
        GetWindowsDirectoryA(windows, sizeof windows);
        EXPECT_STREQ(windows, c.windows) << c.version;
    }
    unsetenv("WINAPI_VERSION");
    WaSetMachineDir(machine.c_str());
}

TEST_F(StandinFiles, AMachineInUseIsLeftAsItIs)
{
    std::string used = machine + "/used";
    mkdir(used.c_str(), 0755);
    mkdir((used + "/C").c_str(), 0755);
    WriteHostFile(used + "/C/AUTOEXEC.BAT", "rem");
    WaSetMachineDir(used.c_str());
    EXPECT_FALSE(HostExists(used + "/C/WINDOWS"));
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA("C:\\autoexec.bat"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StandinFiles, MissingMachineDirectoryIsCreatedAndLaidOut)
{
    std::string fresh = machine + "/not/yet";
    WaSetMachineDir(fresh.c_str());
    EXPECT_TRUE(HostIsDirectory(fresh + "/C/WINDOWS/Menu Avvio/Programmi"));
}

TEST_F(StandinFiles, DrivesAreLetterFoldersAndTheProgramsFolderIsD)
{
    EXPECT_EQ(HostPath("C:\\WINDOWS"), machine + "/C/WINDOWS");
    EXPECT_EQ(HostPath("E:\\DATA.TXT"), "<unmapped>");
    HANDLE file = CreateFileA("E:\\DATA.TXT", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    mkdir((machine + "/E").c_str(), 0755);
    EXPECT_EQ(HostPath("e:\\data.txt"), machine + "/E/data.txt");

    std::string program = std::filesystem::canonical("/proc/self/exe").string();
    std::string folder = program.substr(0, program.rfind('/'));
    EXPECT_EQ(HostPath("D:\\"), folder);
    char module[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(NULL, module, sizeof module), 3u);
    EXPECT_EQ(std::string(module), "D:\\" + program.substr(program.rfind('/') + 1));
    EXPECT_EQ(HostPath(module), program);
}

TEST_F(StandinFiles, WindowsDirectoryCanBeMovedToADriveRoot)
{
    setenv("WINAPI_WINDIR", "C:\\", 1);
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    unsetenv("WINAPI_WINDIR");
    EXPECT_EQ(length, 3u);
    EXPECT_STREQ(windows, "C:\\");
}

TEST_F(StandinFiles, ExistingNamesAreFoundWithoutRegardToCaseAndNewOnesKeptAsWritten)
{
    mkdir((machine + "/C/Programmi").c_str(), 0755);
    WriteHostFile(machine + "/C/Programmi/Scrivex.exe", "editor");
    EXPECT_EQ(HostPath("c:\\PROGRAMMI\\SCRIVEX.EXE"), machine + "/C/Programmi/Scrivex.exe");
    EXPECT_EQ(HostPath("C:/programmi/NUOVO/Leggimi.txt"), machine + "/C/Programmi/NUOVO/Leggimi.txt");

    HANDLE file = CreateFileA("C:\\PROGRAMMI\\Leggimi.TXT", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "ciao", 4, &written, NULL);
    CloseHandle(file);
    EXPECT_EQ(HostFileText(machine + "/C/Programmi/Leggimi.TXT"), "ciao");

    // Windows names are code page 1252; host names are UTF-8.
    file = CreateFileA("C:\\Perch\xE9.txt", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(HostExists(machine + "/C/Perch\xC3\xA9.txt"));
    EXPECT_NE(GetFileAttributesA("C:\\PERCH\xC9.TXT"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StandinFiles, ReadOnlyIsTheHostFileWithoutWriteBits)
{
    WriteHostFile(machine + "/C/FIXED.TXT", "x");
    ASSERT_TRUE(SetFileAttributesA("C:\\fixed.txt", FILE_ATTRIBUTE_READONLY));
    struct stat info;
    ASSERT_EQ(stat((machine + "/C/FIXED.TXT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0222, 0u);
    chmod((machine + "/C/FIXED.TXT").c_str(), 0644);
    EXPECT_EQ(GetFileAttributesA("C:\\fixed.txt") & FILE_ATTRIBUTE_READONLY, 0u);
}

// A link on the machine that leads out of it (an "X~" beside a target, a
// folder) is not followed by a creation, a write, a new folder or a rename:
// nothing lands outside. A link that stays inside is an ordinary name.
TEST_F(StandinFiles, NothingIsMadeThroughALinkOutOfTheMachine)
{
    std::string outside = machine + "-outside";
    mkdir(outside.c_str(), 0755);
    WriteHostFile(outside + "/victim.txt", "theirs");
    ASSERT_EQ(symlink((outside + "/victim.txt").c_str(), (machine + "/C/F.TXT~").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/gone.txt").c_str(), (machine + "/C/DANGLING.TXT").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (machine + "/C/OUT").c_str()), 0);
    WriteHostFile(machine + "/C/MINE.TXT", "mine");
    ASSERT_EQ(symlink((machine + "/C/MINE.TXT").c_str(), (machine + "/C/INSIDE.TXT").c_str()), 0);

    const char* files[] = {"C:\\F.TXT~", "C:\\DANGLING.TXT", "C:\\OUT\\NEW.TXT", "C:\\OUT\\victim.txt"};
    const DWORD dispositions[] = {CREATE_ALWAYS, OPEN_ALWAYS, CREATE_NEW, OPEN_EXISTING, TRUNCATE_EXISTING};
    for (const char* name : files)
        for (DWORD disposition : dispositions) {
            HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, NULL, disposition, 0, NULL);
            EXPECT_EQ(file, INVALID_HANDLE_VALUE) << name << " " << disposition;
            if (file != INVALID_HANDLE_VALUE) {
                DWORD written;
                WriteFile(file, "new", 3, &written, NULL);
                CloseHandle(file);
            }
        }
    EXPECT_FALSE(CreateDirectoryA("C:\\OUT\\DIR", NULL));
    WriteHostFile(machine + "/C/MOVED.TXT", "moved");
    EXPECT_FALSE(MoveFileA("C:\\MOVED.TXT", "C:\\OUT\\MOVED.TXT"));
    EXPECT_EQ(HostFileText(outside + "/victim.txt"), "theirs");
    EXPECT_FALSE(HostExists(outside + "/gone.txt"));
    EXPECT_FALSE(HostExists(outside + "/NEW.TXT"));
    EXPECT_FALSE(HostExists(outside + "/DIR"));
    EXPECT_FALSE(HostExists(outside + "/MOVED.TXT"));
    // Reading through a link out is no harm and is allowed.
    HANDLE read = CreateFileA("C:\\F.TXT~", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_NE(read, INVALID_HANDLE_VALUE);
    CloseHandle(read);

    HANDLE inside = CreateFileA("C:\\INSIDE.TXT", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(inside, INVALID_HANDLE_VALUE);
    CloseHandle(inside);
    EXPECT_EQ(HostFileText(machine + "/C/MINE.TXT"), "");

    unlink((outside + "/victim.txt").c_str());
    rmdir(outside.c_str());
}

TEST_F(StandinFiles, TimesLandInTheHostsTimestamps)
{
    HANDLE file = CreateFileA("C:\\TIMED.TXT", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // 1 January 2000 00:00:00 UTC and one second later
    unsigned long long ticks = 125911584000000000ull;
    FILETIME write = { (DWORD)ticks, (DWORD)(ticks >> 32) };
    ticks += 10000000ull;
    FILETIME access = { (DWORD)ticks, (DWORD)(ticks >> 32) };
    EXPECT_TRUE(SetFileTime(file, &write, &access, &write));
    CloseHandle(file);
    struct stat info;
    ASSERT_EQ(stat((machine + "/C/TIMED.TXT").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 946684800);
    EXPECT_EQ(info.st_atim.tv_sec, 946684801);
}

TEST_F(StandinFiles, ReadFaultHitsTheChosenCallOfEveryHandleOnThatPath)
{
    WriteHostFile(machine + "/C/SOURCE.BIN", "aaaabbbbcc");
    WaFaultReadAt("c:/source.bin", 2, ERROR_CRC);
    std::vector<DWORD> errors;
    // The failed call moves nothing: the next one reads what it would have.
    EXPECT_EQ(ReadInChunks("C:\\SOURCE.BIN", 4, errors), "aaaabbbbcc");
    EXPECT_EQ(errors, (std::vector<DWORD>{ 0, (DWORD)ERROR_CRC, 0, 0, 0 }));
    errors.clear();
    EXPECT_EQ(ReadInChunks("C:\\WINDOWS\\..\\Source.bin", 4, errors), "aaaabbbbcc");
    EXPECT_EQ(errors[1], (DWORD)ERROR_CRC);
    WaFaultReset();
    errors.clear();
    ReadInChunks("C:\\SOURCE.BIN", 4, errors);
    EXPECT_EQ(errors, (std::vector<DWORD>{ 0, 0, 0, 0 }));
}

TEST_F(StandinFiles, WriteFaultLeavesNothingOnDisk)
{
    WaFaultWriteAt("C:\\TARGET.BIN", 2, ERROR_DISK_FULL);
    HANDLE file = CreateFileA("C:\\target.bin", GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "1234", 4, &written, NULL));
    written = 99;
    EXPECT_FALSE(WriteFile(file, "5678", 4, &written, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(WriteFile(file, "9", 1, &written, NULL));
    CloseHandle(file);
    EXPECT_EQ(HostFileText(machine + "/C/target.bin"), "12349");
}

TEST_F(StandinFiles, CreateDirectoryFaultFailsThatDirectoryOnly)
{
    WaFaultCreateDirectory("C:\\Editori\\Scrivex", ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CreateDirectoryA("C:\\Editori", NULL));
    EXPECT_FALSE(CreateDirectoryA("C:\\EDITORI\\SCRIVEX", NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(HostExists(machine + "/C/Editori/SCRIVEX"));
    EXPECT_TRUE(CreateDirectoryA("C:\\Editori\\Altro", NULL));
    WaFaultReset();
    EXPECT_TRUE(CreateDirectoryA("C:\\EDITORI\\SCRIVEX", NULL));
}

TEST_F(StandinFiles, OpenFaultFailsTheNextOpensOnly)
{
    struct Case {
        int times;
        std::vector<bool> opens;
    } cases[] = {
        { 1, { false, true, true } },
        { 2, { false, false, true } },
    };
    for (const Case& c : cases) {
        WaFaultOpen("C:\\WINDOWS\\SCRIVEX.INI", c.times, ERROR_SHARING_VIOLATION);
        for (size_t i = 0; i < c.opens.size(); i++) {
            HANDLE file = CreateFileA("c:\\windows\\scrivex.ini", GENERIC_WRITE, 0, NULL, OPEN_ALWAYS, 0, NULL);
            EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens[i]) << c.times << " " << i;
            if (file == INVALID_HANDLE_VALUE)
                EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
            else
                CloseHandle(file);
        }
        // Nothing is created by a failed open.
        EXPECT_TRUE(DeleteFileA("C:\\WINDOWS\\SCRIVEX.INI"));
        EXPECT_FALSE(HostExists(machine + "/C/WINDOWS/SCRIVEX.INI"));
    }
}

TEST_F(StandinFiles, FileCallsLeaveAnAllocationFaultToTheProgram)
{
    WaFaultNew(1);
    HANDLE file = CreateFileA("C:\\WINDOWS\\NEW.TXT", GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    bool opened = file != INVALID_HANDLE_VALUE;
    CloseHandle(file);
    DWORD attributes = GetFileAttributesA("c:\\windows\\new.txt");
    HGLOBAL block = GlobalAlloc(GHND, 10);
    bool thrown = false;
    try {
        // A direct call: an optimiser may drop a new-expression whose result is unused.
        ::operator delete(::operator new(sizeof(int)));
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    WaFaultNew(0);
    GlobalFree(block);
    EXPECT_TRUE(opened);
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(block, (HGLOBAL)NULL);
    EXPECT_TRUE(thrown);
}

// A child process of this test program reports the machine and the
// current directory it started with, under the given environment.
const char kChildReport[] = "WA_TEST_MACHINE_REPORT";

bool ReportIfChild()
{
    const char* report = getenv(kChildReport);
    if (!report)
        return false;
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof current, current);
    std::ofstream(report) << WaMachineDir() << "\n" << current;
    if (getenv("WA_TEST_MACHINE_KILLED"))
        raise(SIGTERM);
    return true;
}

// Runs the named test of this program as a child in folder `directory`,
// with WINAPI_MACHINE set to `machine` or removed; returns its report.
std::vector<std::string> RunChild(const char* test, const std::string& machine, const std::string& directory,
                                  bool killed = false)
{
    TemporaryTree folder("standin-report");
    if (folder.path().empty())
        return {};
    std::string report = folder.path() + "/report";
    std::vector<std::string> environment;
    for (char** e = environ; *e; e++)
        if (strncmp(*e, "WINAPI_MACHINE=", 15) != 0 && strncmp(*e, "WINAPI_KEEP_MACHINE=", 20) != 0)
            environment.push_back(*e);
    environment.push_back(std::string(kChildReport) + "=" + report);
    if (!machine.empty())
        environment.push_back("WINAPI_MACHINE=" + machine);
    if (killed)
        environment.push_back("WA_TEST_MACHINE_KILLED=1");
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(&e[0]);
    envp.push_back(NULL);
    std::string filter = std::string("--gtest_filter=") + test;
    std::string program = std::filesystem::canonical("/proc/self/exe").string();
    char* argv[] = { &program[0], &filter[0], NULL };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, NULL, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    std::vector<std::string> lines;
    std::istringstream text(HostFileText(report));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    bool ended = killed ? WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM
                        : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (spawned != 0 || !ended || lines.size() != 2)
        return {};
    return lines;
}

TEST(StandinMachine, EachProcessGetsAFreshMachineOfItsOwn)
{
    if (ReportIfChild())
        return;
    const char* self = "StandinMachine.EachProcessGetsAFreshMachineOfItsOwn";
    std::vector<std::string> first = RunChild(self, "", "/");
    std::vector<std::string> second = RunChild(self, "", "/");
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(first[0], second[0]);
    // Outside every drive the current directory is the medium's root.
    EXPECT_EQ(first[1], "D:\\");
    // Each was removed when its process ended.
    EXPECT_FALSE(HostExists(first[0]));
    EXPECT_FALSE(HostExists(second[0]));
}

TEST(StandinMachine, AProcessStoppedBySignalRemovesItsMachineToo)
{
    if (ReportIfChild())
        return;
    std::vector<std::string> report =
        RunChild("StandinMachine.AProcessStoppedBySignalRemovesItsMachineToo", "", "/", true);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_FALSE(HostExists(report[0]));
}

TEST(StandinMachine, NamedMachineIsKeptAndTheHostDirectoryIsTheCurrentOne)
{
    if (ReportIfChild())
        return;
    TemporaryTree named("standin-named");
    ASSERT_FALSE(named.path().empty());
    const std::string& machine = named.path();
    std::filesystem::create_directories(machine + "/C/Giochi/Carte");
    std::vector<std::string> report =
        RunChild("StandinMachine.NamedMachineIsKeptAndTheHostDirectoryIsTheCurrentOne", machine, machine + "/C/Giochi/Carte");
    bool kept = HostIsDirectory(machine + "/C/Giochi");
    bool laidOut = HostIsDirectory(machine + "/C/WINDOWS");
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0], machine);
    EXPECT_EQ(report[1], "C:\\Giochi\\Carte");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(laidOut);   // it was not empty
}

}

namespace {

TEST_F(StandinFiles, AFullDriveTakesWhatFitsThenRefuses)
{
    WaSetDriveSize('C', 3 * 4096);
    HANDLE file = CreateFileA("C:\\BIG.BIN", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string chunk(8192, 'x');
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, chunk.data(), 8192, &written, NULL));
    EXPECT_EQ(written, 8192u);
    EXPECT_TRUE(WriteFile(file, chunk.data(), 8192, &written, NULL));
    EXPECT_EQ(written, 4096u);   // a short write that reports success
    EXPECT_FALSE(WriteFile(file, chunk.data(), 8192, &written, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    CloseHandle(file);
    EXPECT_EQ(HostFileText(machine + "/C/BIG.BIN").size(), 12288u);

    HANDLE other = CreateFileA("C:\\SMALL.TXT", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    EXPECT_FALSE(WriteFile(other, "a", 1, &written, NULL));
    CloseHandle(other);
    ASSERT_TRUE(DeleteFileA("C:\\BIG.BIN"));
    other = CreateFileA("C:\\SMALL.TXT", GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_TRUE(WriteFile(other, "a", 1, &written, NULL));
    CloseHandle(other);
    WaSetDriveSize('C', 0);
}

// A pipe found by name opens at once (nothing waits for its other end) and
// says what it is; a read gives nothing rather than waiting.
TEST_F(StandinFiles, APipeOpensAtOnceAndIsNoDiskFile)
{
    ASSERT_EQ(mkfifo((machine + "/C/PIPE").c_str(), 0644), 0);
    DWORD accesses[] = { GENERIC_READ, GENERIC_WRITE };
    for (DWORD access : accesses) {
        HANDLE pipe = CreateFileA("C:\\pipe", access, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetFileType(pipe), (DWORD)FILE_TYPE_PIPE);
        if (access == GENERIC_READ) {
            char buffer[16];
            DWORD got = 99;
            ReadFile(pipe, buffer, sizeof buffer, &got, NULL);
            EXPECT_EQ(got, 0u);
        }
        CloseHandle(pipe);
    }
}

}  // namespace
