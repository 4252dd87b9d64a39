// The copy engine's messages: chunk steps per file and the commands the
// copy dialog receives, with the bytes that reach the target.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "installer/state.h"
#include "installer/steps.h"
#include "installer/startup.h"
#include "script/script.h"
#include "resource.h"
#include "file_bytes.h"
#include "machine_fixture.h"
#include "program_state.h"
#include "scripted_user.h"
#include "wa_standin.h"
#include <stdio.h>
#include <stdlib.h>
#include <dirent.h>

static int s_chunkSteps;
static std::vector<int> s_dialogCommands;

static LRESULT CALLBACK EngineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case IM_NEXT_FILE:
        OnNextFile(window);
        return 0;
    case IM_COPY_CHUNK:
        s_chunkSteps++;
        OnCopyChunk(window);
        return 0;
    case IM_COPY_DONE:
    case IM_FINISH:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Stands in for the copy dialog: records the commands it is sent.
static LRESULT CALLBACK RecorderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        s_dialogCommands.push_back(LOWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

static void WriteBytes(const char* path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    if (!bytes.empty())
        WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
}

static std::string Pattern(int size)
{
    std::string bytes(size, 0);
    for (int i = 0; i < size; i++)
        bytes[i] = (char)(i * 7 + 3);
    return bytes;
}

// Copies the one [File] entry "F=NAME" of a script and returns the number
// of chunk steps it took.
static int CopyOneFile(const char* name, void (*startUp)() = NULL)
{
    static std::string text;
    text = std::string("[File]\r\nF=") + name + "\r\n";
    StartProgramState();
    g_state.scriptText = text.c_str();
    lstrcpyA(g_state.modulePath, "C:\\MEDIUM\\SETUP.EXE");
    g_state.dirEnd = 10;
    if (startUp) {
        FindSection(g_state.instance, g_state.appName, NULL, "File", 0, g_state.scriptText, g_state.scanOffset);
        startUp();
    }
    FindSection(g_state.instance, g_state.appName, NULL, "File", 0, g_state.scriptText, g_state.scanOffset);
    lstrcpyA(g_state.installDir, "C:\\TARGET");

    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.hInstance = g_state.instance;
    windowClass.lpfnWndProc = EngineWndProc;
    windowClass.lpszClassName = "EngineTest";
    RegisterClassA(&windowClass);
    windowClass.lpfnWndProc = RecorderWndProc;
    windowClass.lpszClassName = "RecorderTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "EngineTest", "", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, g_state.instance,
                                  NULL);
    g_state.copyDialog = CreateWindowExA(0, "RecorderTest", "", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL,
                                         g_state.instance, NULL);
    s_chunkSteps = 0;
    s_dialogCommands.clear();
    PostMessageA(window, IM_NEXT_FILE, 0, 0);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0))
        DispatchMessageA(&message);
    DestroyWindow(g_state.copyDialog);
    DestroyWindow(window);
    return s_chunkSteps;
}

// Each test on a fresh machine of its own, with no fault left switched on.
class CopyEngine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(machine.path().empty()); }
    TestMachine machine{"copy-machine"};
};

TEST_F(CopyEngine, OneChunkStepPerChunkAndAShortReadToFinish)
{
    struct Case { int size; int chunkSteps; int progressCommands; };
    const Case cases[] = {
        {0, 1, 1},      // nothing written: only the command sent at the open
        {8192, 2, 2},   // a full chunk, then a read of 0 bytes that sends nothing
        {20000, 3, 4},  // 8192, 8192, 3616
    };
    CreateDirectoryA("C:\\MEDIUM", NULL);
    for (const Case& c : cases) {
        std::string bytes = Pattern(c.size);
        WriteBytes("C:\\MEDIUM\\SOURCE.BIN", bytes);
        EXPECT_EQ(c.chunkSteps, CopyOneFile("SOURCE.BIN")) << c.size;
        std::vector<int> expected(1, IDC_COPY_FILE);
        expected.insert(expected.end(), c.progressCommands, IDC_COPY_FILE_PCT);
        EXPECT_EQ(expected, s_dialogCommands) << c.size;
        EXPECT_TRUE(FileBytes("C:\\TARGET\\SOURCE.BIN") == bytes) << c.size;
        EXPECT_EQ(c.size, g_state.totalDone);
        EXPECT_EQ(0, g_state.errorCount);
    }
}

TEST_F(CopyEngine, ALongerOldTargetEndsWithExactlyTheSourceBytes)
{
    CreateDirectoryA("C:\\MEDIUM", NULL);
    CreateDirectoryA("C:\\TARGET", NULL);
    WriteBytes("C:\\TARGET\\OLD.TXT", std::string(30000, 'o'));
    WriteBytes("C:\\MEDIUM\\OLD.TXT", Pattern(10000));
    CopyOneFile("OLD.TXT");
    EXPECT_TRUE(FileBytes("C:\\TARGET\\OLD.TXT") == Pattern(10000));
}

TEST_F(CopyEngine, TheTargetCarriesTheSourceTimes)
{
    CreateDirectoryA("C:\\MEDIUM", NULL);
    WriteBytes("C:\\MEDIUM\\TIMES.TXT", Pattern(100));
    HANDLE source = CreateFileA("C:\\MEDIUM\\TIMES.TXT", GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    FILETIME access = {0x2A3B4C00, 0x01BB0000};  // 1996, whole 100 ns ticks
    FILETIME write = {0x11223300, 0x01BA0000};
    ASSERT_TRUE(SetFileTime(source, NULL, &access, &write));
    CloseHandle(source);
    CopyOneFile("TIMES.TXT");
    // Reading the source moves its last-access time, as on Windows: the
    // target gets the times the source had when it was finished.
    FILETIME times[2][3];
    const char* paths[2] = {"C:\\MEDIUM\\TIMES.TXT", "C:\\TARGET\\TIMES.TXT"};
    for (int i = 0; i < 2; i++) {
        HANDLE file = CreateFileA(paths[i], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_TRUE(GetFileTime(file, &times[i][0], &times[i][1], &times[i][2]));
        CloseHandle(file);
    }
    EXPECT_EQ(write.dwLowDateTime, times[1][2].dwLowDateTime);
    EXPECT_EQ(write.dwHighDateTime, times[1][2].dwHighDateTime);
    EXPECT_EQ(times[0][1].dwLowDateTime, times[1][1].dwLowDateTime);
    EXPECT_EQ(times[0][1].dwHighDateTime, times[1][1].dwHighDateTime);
}

TEST_F(CopyEngine, AWindowsTargetThatWouldNotFitIsRefused)
{
    // 127 characters of entry value below a 131-character Windows directory
    // overflow the 260-character target path; nothing may be written past it.
    std::string longName = std::string(120, 'n') + ".DLL";
    CreateDirectoryA("C:\\MEDIUM", NULL);
    WriteBytes((std::string("C:\\MEDIUM\\") + longName).c_str(), Pattern(10));
    std::string windir = "C:\\" + std::string(140, 'w');
    CreateDirectoryA(windir.c_str(), NULL);
    setenv("WINAPI_WINDIR", windir.c_str(), 1);
    std::string scenario = machine.path() + "/user.scn";
    FILE* file = fopen(scenario.c_str(), "w");
    ASSERT_TRUE(file != NULL);
    fputs("box OK\n", file);
    fclose(file);
    std::string transcript = machine.path() + "/transcript.txt";
    setenv("WINAPI_SCENARIO", scenario.c_str(), 1);
    setenv("WINAPI_TRANSCRIPT", transcript.c_str(), 1);
    PlayerRestart();
    CopyOneFile((std::string("%") + longName).c_str());
    unsetenv("WINAPI_WINDIR");
    unsetenv("WINAPI_SCENARIO");
    unsetenv("WINAPI_TRANSCRIPT");
    PlayerRestart();

    EXPECT_EQ(1, g_state.errorCount);
    EXPECT_EQ(0, g_state.totalDone);
    EXPECT_EQ('\0', g_state.targetPath[259]);
    file = fopen(transcript.c_str(), "r");
    ASSERT_TRUE(file != NULL);
    char line[1024] = "";
    fgets(line, sizeof line, file);
    fclose(file);
    EXPECT_TRUE(strstr(line, "box \"Install\" error OK+Cancel") == line) << line;
    EXPECT_TRUE(strstr(line, "Non pu\xC3\xB2 aprire") != NULL) << line;
}

// Names beside the target that this run did not make are never written,
// renamed or deleted: an editor's backup "NAME~", a read-only one, a folder,
// or what a run stopped during its swap left ("NAME~" the new bytes,
// "NAME~~" the earlier file). The copy takes names of its own, on Windows 95
// (the earlier file moved aside for the swap) as on NT (a replacing rename).
TEST_F(CopyEngine, NamesBesideTheTargetAreNeverTouched)
{
    struct Case {
        const char* target;   // "old", "new" or 0 for absent
        const char* temporary;  // "mine", "new", "readonly", "folder" or 0
        const char* aside;
        bool copyFails;
    };
    const Case cases[] = {
        {"old", "mine", 0, false},
        {"old", "readonly", "folder", false},
        {"old", "folder", "mine", false},
        {0, "new", "old", false},        // stopped between the two renames
        {"new", 0, "old", false},        // stopped before the aside went
        {0, "new", "old", true},
        {"old", "mine", "mine", true},
    };
    CreateDirectoryA("C:\\MEDIUM", NULL);
    CreateDirectoryA("C:\\TARGET", NULL);
    std::string fresh = Pattern(20000);
    WriteBytes("C:\\MEDIUM\\F.BIN", fresh);
    const char* versions[] = {"win95", "nt40"};
    for (const char* version : versions) {
        setenv("WINAPI_VERSION", version, 1);
        for (const Case& c : cases) {
            const char* names[3] = {"C:\\TARGET\\F.BIN", "C:\\TARGET\\F.BIN~", "C:\\TARGET\\F.BIN~~"};
            const char* held[3] = {c.target, c.temporary, c.aside};
            for (int i = 0; i < 3; i++) {
                SetFileAttributesA(names[i], FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(names[i]);
                RemoveDirectoryA(names[i]);
                if (!held[i])
                    continue;
                std::string what = held[i];
                if (what == "folder")
                    CreateDirectoryA(names[i], NULL);
                else
                    WriteBytes(names[i], what == "new" ? fresh : what);
                if (what == "readonly")
                    SetFileAttributesA(names[i], FILE_ATTRIBUTE_READONLY);
            }
            WaFaultReset();
            ScriptedUser user(machine.path());
            if (c.copyFails) {
                WaFaultReadAt("C:\\MEDIUM\\F.BIN", 2, ERROR_CRC);
                user.Play("box OK");
            }
            CopyOneFile("F.BIN");
            std::string label = std::string(version) + " " + (c.target ? c.target : "-") + " " +
                                (c.temporary ? c.temporary : "-") + " " + (c.aside ? c.aside : "-");
            std::string before = c.target ? (std::string(c.target) == "new" ? fresh : c.target) : "<absent>";
            EXPECT_TRUE(FileBytes(names[0]) == (c.copyFails ? before : fresh)) << label;
            for (int i = 1; i < 3; i++) {
                std::string what = held[i] ? held[i] : "";
                DWORD attributes = GetFileAttributesA(names[i]);
                if (what.empty())
                    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, attributes) << label << " " << names[i];
                else if (what == "folder")
                    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                        << label << " " << names[i];
                else {
                    EXPECT_TRUE(FileBytes(names[i]) == (what == "new" ? fresh : what)) << label << " " << names[i];
                    EXPECT_EQ(what == "readonly", (attributes & FILE_ATTRIBUTE_READONLY) != 0) << label;
                }
            }
            // Nothing of the copy's own is left beside them.
            std::vector<std::string> left;
            char host[1024];
            ASSERT_GT(WaHostPath("C:\\TARGET", host, sizeof host), 0);
            DIR* listing = opendir(host);
            ASSERT_TRUE(listing != NULL);
            while (struct dirent* entry = readdir(listing)) {
                std::string name = entry->d_name;
                if (name != "." && name != ".." && name != "F.BIN" && name != "F.BIN~" && name != "F.BIN~~")
                    left.push_back(name);
            }
            closedir(listing);
            EXPECT_TRUE(left.empty()) << label << " " << (left.empty() ? "" : left[0]);
            EXPECT_EQ(c.copyFails ? 1 : 0, g_state.errorCount) << label;
        }
    }
    unsetenv("WINAPI_VERSION");
}

// Two entries of one script whose targets are "P.TXT~" and "P.TXT": the
// second copy passes over the first one's file.
TEST_F(CopyEngine, AnEarlierEntryNamedLikeATemporaryStays)
{
    CreateDirectoryA("C:\\MEDIUM", NULL);
    WriteBytes("C:\\MEDIUM\\A.TXT", "first");
    WriteBytes("C:\\MEDIUM\\B.TXT", "second");
    CopyOneFile("P.TXT~;A.TXT\r\nG=P.TXT;B.TXT");
    EXPECT_EQ("first", FileBytes("C:\\TARGET\\P.TXT~"));
    EXPECT_EQ("second", FileBytes("C:\\TARGET\\P.TXT"));
    EXPECT_EQ(0, g_state.errorCount);
}

// Start-up found A.TXT and B.TXT, not C.TXT; then the medium went (the
// copy cannot open A.TXT). The copy's OK/Cancel box names A.TXT, C.TXT gets
// none (start-up reported it), each counts, and Cancel ends the copy.
static void StartUpThenMediumGone()
{
    SumSourceSizes();
    WaFaultOpen("C:\\MEDIUM\\A.TXT", 1, ERROR_NOT_READY);
}

TEST_F(CopyEngine, ASourceGoneSinceStartUpGetsOneBox)
{
    CreateDirectoryA("C:\\MEDIUM", NULL);
    WriteBytes("C:\\MEDIUM\\A.TXT", "a");
    WriteBytes("C:\\MEDIUM\\B.TXT", "b");
    const char* answers[] = {"OK", "Cancel"};
    for (const char* answer : answers) {
        WaFaultReset();
        ScriptedUser user(machine.path());
        user.Play(std::string("box OK\nbox ") + answer);
        CopyOneFile("C.TXT\r\nA=A.TXT\r\nB=B.TXT", StartUpThenMediumGone);
        std::vector<std::string> boxes = user.Boxes();
        ASSERT_EQ(2u, boxes.size()) << answer;
        EXPECT_NE(std::string::npos, boxes[0].find("C:\\MEDIUM\\C.TXT")) << boxes[0];
        EXPECT_EQ(0u, boxes[1].find("box \"Install\" error OK+Cancel")) << boxes[1];
        EXPECT_NE(std::string::npos, boxes[1].find("C:\\MEDIUM\\A.TXT")) << boxes[1];
        bool cancelled = std::string(answer) == "Cancel";
        EXPECT_EQ(cancelled ? "<absent>" : "b", FileBytes("C:\\TARGET\\B.TXT")) << answer;
        EXPECT_EQ(3, g_state.errorCount) << answer;   // C.TXT at start-up and in the copy, A.TXT
        DeleteFileA("C:\\TARGET\\B.TXT");
    }
}

// A medium so deep that a source's path would be cut: the cut name is never
// opened (a file of that name there is no decoy), the box names the source.
TEST_F(CopyEngine, ASourcePathThatWouldBeCutIsNeverOpened)
{
    std::string medium = "C:\\" + std::string(246, 'm');   // 249 characters: "...\\LEGGIMI.T" fills the buffer
    ASSERT_TRUE(CreateDirectoryA(medium.c_str(), NULL));
    WriteBytes((medium + "\\LEGGIMI.T").c_str(), "decoy");
    ScriptedUser user(machine.path());
    user.Play("box OK\nbox OK");
    CopyOneFile("LEGGIMI.TXT", [] {
        std::string program = "C:\\" + std::string(246, 'm') + "\\SETUP.EXE";
        lstrcpyA(g_state.modulePath, program.c_str());
        g_state.dirEnd = 250;
        SumSourceSizes();
    });
    EXPECT_EQ("<absent>", FileBytes("C:\\TARGET\\LEGGIMI.TXT"));
    std::vector<std::string> lines = user.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(user.Saw("box \"Install\" information OK labels=OK owner=none \"Non pu\xC3\xB2 aprire \"LEGGIMI.TXT\" !\""))
        << lines[0];
    EXPECT_EQ(2, g_state.errorCount);   // at start-up and in the copy, with one box
}

// A network folder is created from the first folder after its share.
TEST_F(CopyEngine, NetworkFoldersAreMadeAfterTheShare)
{
    ScriptedUser user(machine.path());
    user.Play("box OK");
    char path[] = "\\\\SERVER\\SHARE\\DIR\\F.TXT";
    MakeDirectories(GetModuleHandleA(NULL), "Install", NULL, path);
    std::vector<std::string> lines = user.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("\"\\\\SERVER\\SHARE\\DIR\" !"), std::string::npos) << lines[0];
    EXPECT_STREQ("\\\\SERVER\\SHARE\\DIR\\F.TXT", path);
}
