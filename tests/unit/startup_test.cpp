// What start-up takes from the script: the four settings and the size sum.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "installer/state.h"
#include "installer/startup.h"
#include "script/script.h"
#include "resource.h"
#include "machine_fixture.h"
#include "program_state.h"
#include "wa_standin.h"

// Points the scanner at text, positioned after the header of section.
static void UseScript(const char* text, const char* section)
{
    StartProgramState();
    g_state.scriptText = text;
    ASSERT_EQ(0, FindSection(g_state.instance, g_state.appName, NULL, section, 0, text, g_state.scanOffset));
}

TEST(ScanSettings, TakesEachKeyByPrefixAndTheLastLineWins)
{
    struct Case { const char* body; const char* title; const char* application; const char* directory; const char* bitmap; };
    const Case cases[] = {
        {"Titolo=A\r\nTitolo=B\r\n", "B", "", "", ""},
        {" Titolo=A\r\n", "", "", "", ""},
        {"TitoloX=A\r\n", "A", "", "", ""},
        {"Titolo=A\r\nTitolo\r\n", "", "", "", ""},           // a line without "=" empties it
        {"titolo=A\r\n", "", "", "", ""},                      // case counts
        {"; Titolo=A\r\n\r\nAltro=1\r\n", "", "", "", ""},
        {"Applicazione=Scrivex\r\nDirectoryX=C:\\S\r\nBitmap=S.BMP\r\n", "", "Scrivex", "C:\\S", "S.BMP"},
        {"Titolo=A\r\n[File]\r\nTitolo=B\r\n", "A", "", "", ""}, // the next section ends the scan
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string text = std::string("[Installazione]\r\n") + c.body;
        UseScript(text.c_str(), "Installazione");
        ScanSettings();
        EXPECT_STREQ(c.title, g_state.title) << c.body;
        EXPECT_STREQ(c.application, g_state.applicationName) << c.body;
        EXPECT_STREQ(c.directory, g_state.installDir) << c.body;
        EXPECT_STREQ(c.bitmap, g_state.bitmapFile) << c.body;
    }
}

TEST(ScanSettings, CutsALongValueAt127)
{
    std::string text = "[Installazione]\r\nTitolo=" + std::string(200, 'v') + "\r\n";
    UseScript(text.c_str(), "Installazione");
    ScanSettings();
    EXPECT_EQ(std::string(127, 'v'), g_state.title);
}

static void WriteFileOfSize(const char* path, int size)
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    std::string bytes(size, 'b');
    DWORD written = 0;
    if (size > 0)
        WriteFile(file, bytes.data(), (DWORD)size, &written, NULL);
    CloseHandle(file);
}

// On a fresh machine of its own, with no fault left switched on.
class SizeSum : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(machine.path().empty()); }
    TestMachine machine{"startup-machine"};
};

TEST_F(SizeSum, AddsTheSourcesBesideTheProgram)
{
    CreateDirectoryA("C:\\MEDIUM", NULL);
    WriteFileOfSize("C:\\MEDIUM\\LEGGIMI.TXT", 1000);
    WriteFileOfSize("C:\\MEDIUM\\EDIT.EX_", 1500);
    WriteFileOfSize("C:\\MEDIUM\\A.TXT", 500);
    const char* text =
        "[File]\r\n"
        "Readme=%LEGGIMI.TXT\r\n"          // measured as LEGGIMI.TXT beside the program
        "; comment\r\n"
        "\r\n"
        "Editor=BIN\\EDIT.EXE;EDIT.EX_\r\n" // measured as the source after the last ";"
        "Nota=a;b;A.TXT\r\n";
    UseScript(text, "File");
    lstrcpyA(g_state.modulePath, "C:\\MEDIUM\\SETUP.INF");
    g_state.dirEnd = 10;
    SumSourceSizes();
    EXPECT_EQ(3000, g_state.totalSize);
    EXPECT_EQ(0, g_state.errorCount);
    EXPECT_EQ(0, g_state.scriptText[g_state.scanOffset]);
}
