// The installation record's reader on records as the installation writes
// them and as a disk or a hand may leave them: read whole, or not at all.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../unit/bmp_fixture.h"
#include "installer/record_read.h"

// A file of the test's own: ctest runs the tests of one program side by side.
static std::string RecordPath()
{
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    return std::string(folder) + "\\" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".LOG";
}

static int ReadText(const std::string& text, Record& record)
{
    std::string path = RecordPath();
    EXPECT_TRUE(WriteWindowsFile(path.c_str(), std::vector<BYTE>(text.begin(), text.end())));
    int result = ReadRecord(path.c_str(), record);
    DeleteFileA(path.c_str());
    return result;
}

static const char kGood[] =
    "; Scrivex\r\n"
    "DIRECTORY\tC:\\Programmi\\Scrivex\r\n"
    "FOLDER\tC:\\Programmi\\Scrivex\r\n"
    "FILE\tnew\t4096\t01C0B2A3D4E5F607\tC:\\Programmi\\Scrivex\\Scrivex.exe\r\n"
    "FILE\told\t0\tFFFFFFFF00000000\tC:\\WINDOWS\\Purgex.exe\r\n"
    "GROUP\tnew\tC:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex\r\n"
    "LINK\tnew\t312\t0000000000000001\tC:\\WINDOWS\\Menu Avvio\\Programmi\\Scrivex\\Scrivex.lnk\r\n"
    "KEY\tHKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Scrivex\r\n"
    "VALUE\tHKCR\\.ini\t\t1:inifile\t1:txtfile\r\n"
    "VALUE\tHKLM\\Software\\X\tN\t-\t4#2A000000\r\n";

TEST(RecordRead, ReadsEveryKindAsWritten)
{
    Record record;
    ASSERT_EQ(ReadText(kGood, record), RECORD_READ);
    ASSERT_EQ(record.count, 9);
    EXPECT_STREQ(record.directory, "C:\\Programmi\\Scrivex");
    const RecordEntry* e = record.entries;
    EXPECT_EQ(e[1].kind, RecordFolderLine);
    EXPECT_EQ(e[2].kind, RecordFileLine);
    EXPECT_EQ(e[2].old, 0);
    EXPECT_EQ(e[2].size, 4096u);
    EXPECT_EQ(e[2].time.dwHighDateTime, 0x01C0B2A3u);
    EXPECT_EQ(e[2].time.dwLowDateTime, 0xD4E5F607u);
    EXPECT_EQ(e[3].old, 1);
    EXPECT_EQ(e[3].time.dwHighDateTime, 0xFFFFFFFFu);
    EXPECT_EQ(e[4].kind, RecordGroupLine);
    EXPECT_EQ(e[5].kind, RecordLinkLine);
    EXPECT_EQ(e[6].kind, RecordKeyLine);
    EXPECT_EQ(e[6].root, HKEY_LOCAL_MACHINE);
    EXPECT_STREQ(e[6].path, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Scrivex");
    EXPECT_EQ(e[7].root, HKEY_CLASSES_ROOT);
    EXPECT_STREQ(e[7].path, ".ini");
    EXPECT_STREQ(e[7].name, "");
    EXPECT_STREQ(e[7].before, "1:inifile");
    EXPECT_STREQ(e[8].before, "-");

    DWORD type = 0;
    BYTE data[16];
    int length = 0;
    ASSERT_EQ(DecodeRecordData(e[7].written, type, data, sizeof data, length), 0);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(std::string((char*)data, length), std::string("txtfile", 8));
    ASSERT_EQ(DecodeRecordData(e[8].written, type, data, sizeof data, length), 0);
    EXPECT_EQ(type, 4u);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(data[0], 0x2A);
    EXPECT_EQ(DecodeRecordData(e[8].written, type, data, 3, length), -1) << "data that would not fit";
    FreeRecord(record);
}

TEST(RecordRead, MissingIsToldApart)
{
    Record record;
    std::string path = RecordPath();
    DeleteFileA(path.c_str());
    EXPECT_EQ(ReadRecord(path.c_str(), record), RECORD_MISSING);
    EXPECT_EQ(record.count, 0);
}

// Each of these is a record that cannot be read whole: nothing of it is used.
TEST(RecordRead, HostileRecordsAreUnreadable)
{
    const std::string good = kGood;
    const std::string head = "DIRECTORY\tC:\\Programmi\\Scrivex\r\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut last line", good.substr(0, good.size() - 1)},
        {"cut in a field", good.substr(0, good.size() - 9)},
        {"bare LF", head + "FOLDER\tC:\\A\n"},
        {"junk line", head + "rm -rf C:\\\r\n"},
        {"blank line", head + "\r\n"},
        {"unknown kind", head + "FILES\tnew\t1\t0000000000000000\tC:\\A\r\n"},
        {"kind in lower case", head + "folder\tC:\\A\r\n"},
        {"no directory", "FOLDER\tC:\\A\r\n"},
        {"second directory", head + head},
        {"directory not first", "FOLDER\tC:\\A\r\n" + head},
        {"field missing", head + "FILE\tnew\t1\tC:\\A\r\n"},
        {"field too many", head + "FOLDER\tC:\\A\tC:\\B\r\n"},
        {"was neither", head + "GROUP\tmaybe\tC:\\A\r\n"},
        {"size not decimal", head + "FILE\tnew\t0x10\t0000000000000000\tC:\\A\r\n"},
        {"size over 32 bits", head + "FILE\tnew\t4294967296\t0000000000000000\tC:\\A\r\n"},
        {"time short", head + "FILE\tnew\t1\t000000000000000\tC:\\A\r\n"},
        {"time not hex", head + "FILE\tnew\t1\t000000000000000G\tC:\\A\r\n"},
        {"empty path", head + "FOLDER\t\r\n"},
        {"path over MAX_PATH", head + "FOLDER\tC:\\" + std::string(300, 'A') + "\r\n"},
        {"unknown root", head + "KEY\tHKU\\X\r\n"},
        {"root alone", head + "KEY\tHKLM\\\r\n"},
        {"data without type", head + "VALUE\tHKCR\\.ini\t\t:inifile\t-\r\n"},
        {"odd hex", head + "VALUE\tHKCR\\.ini\t\t3#ABC\t-\r\n"},
        {"control byte", head + "FOLDER\tC:\\A\x01" "B\r\n"},
        {"zero byte", head + std::string("FOLDER\tC:\\A\0B\r\n", 14)},
    };
    for (const Case& c : cases) {
        Record record;
        EXPECT_EQ(ReadText(c.text, record), RECORD_UNREADABLE) << c.name;
        EXPECT_EQ(record.count, 0) << c.name;
        EXPECT_EQ(record.entries, nullptr) << c.name;
    }
}

// No fixed limit: every one of a hundred thousand lines is there, and one
// junk line among them still makes the whole unreadable.
TEST(RecordRead, HundredThousandEntries)
{
    std::string text = "DIRECTORY\tC:\\Programmi\\Scrivex\r\n";
    char line[128];
    for (int i = 0; i < 100000; i++) {
        wsprintfA(line, "FILE\tnew\t%d\t0000000000000000\tC:\\Programmi\\Scrivex\\F%06d.TXT\r\n", i, i);
        text += line;
    }
    Record record;
    ASSERT_EQ(ReadText(text, record), RECORD_READ);
    ASSERT_EQ(record.count, 100001);
    EXPECT_STREQ(record.entries[100000].path, "C:\\Programmi\\Scrivex\\F099999.TXT");
    EXPECT_EQ(record.entries[100000].size, 99999u);
    FreeRecord(record);

    text.insert(text.size() / 2 + 3, "\r\n");
    EXPECT_EQ(ReadText(text, record), RECORD_UNREADABLE);
}
