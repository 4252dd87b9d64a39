// The shortcut writer on the stand-in: the fields of the file it leaves, and
// COM left clean on every path.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <objbase.h>
#include <shlobj.h>
#include <stdio.h>
#include "lnk_reader.h"
#include "platform/shortcut.h"
#include "machine_fixture.h"
#include "wa_standin.h"

namespace {

const char kPrograms[] = "C:\\WINDOWS\\Menu Avvio\\Programmi";

class ShortcutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(machine.path().empty()); }
    void TearDown() override {
        EXPECT_EQ(0, WaComInitDepth());
        EXPECT_EQ(0, WaComLiveObjects());
        WaFaultReset();
    }
    static std::string InPrograms(const std::string& name) { return std::string(kPrograms) + "\\" + name; }
    TestMachine machine{"shortcut-machine"};
};

TEST_F(ShortcutTest, LinkCarriesTheFieldsSet) {
    struct Case {
        const char* linkName;
        const char* target;
        const char* description;
        const char* iconFile;
        int iconIndex;
    };
    const Case cases[] = {
        {"Scrivex.lnk", "C:\\Scrivex\\Scrivex.exe", "Editore di testo", "C:\\Scrivex\\Scrivex.exe", 0},
        {"Leggimi.lnk", "C:\\Scrivex\\LEGGIMI.TXT", " Note di installazione", "C:\\Scrivex\\Scrivex.exe", 1},
        {"Vuoto.lnk", "C:\\Scrivex\\", "", "", 0},
        {"Negativo.lnk", "C:\\Scrivex\\App.exe", "x", "C:\\icons.dll", -7},
    };
    for (const Case& c : cases) {
        std::string link = InPrograms(c.linkName);
        EXPECT_EQ(S_OK, CreateShortcut(c.target, link.c_str(), c.description, c.iconFile, c.iconIndex));
        EXPECT_EQ(LinkLine(c.target, c.description, c.iconFile, c.iconIndex), DumpLink(link.c_str()));
        EXPECT_EQ(0x40, LinkFlags(link.c_str()) & 0x40) << c.linkName << ": an empty icon text is an icon";
    }
}

TEST_F(ShortcutTest, NoIconFileSetsNoIconLocation) {
    std::string link = InPrograms("Scrivex.lnk");
    EXPECT_EQ(S_OK, CreateShortcut("C:\\Scrivex\\Scrivex.exe", link.c_str(), "Editore di testo", NULL, 5));
    EXPECT_EQ(LinkLine("C:\\Scrivex\\Scrivex.exe", "Editore di testo", "", 0), DumpLink(link.c_str()));
    EXPECT_EQ(0, LinkFlags(link.c_str()) & 0x40);
}

TEST_F(ShortcutTest, TextsAreInTheAnsiCodePage) {
    std::string link = InPrograms("Novit\xE0.lnk");
    EXPECT_EQ(S_OK, CreateShortcut("C:\\Citt\xE0\\Scrivex.exe", link.c_str(), "Novit\xE0", "C:\\Citt\xE0\\a.ico", 0));
    EXPECT_EQ(LinkLine("C:\\Citt\xC3\xA0\\Scrivex.exe", "Novit\xC3\xA0", "C:\\Citt\xC3\xA0\\a.ico", 0),
              DumpLink(link.c_str()));
}

TEST_F(ShortcutTest, NameIsUsedAsGiven) {
    std::string link = InPrograms("Leggimi");
    EXPECT_EQ(S_OK, CreateShortcut("C:\\Scrivex\\LEGGIMI.TXT", link.c_str(), "Note", "", 0));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(link.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((link + ".lnk").c_str()));

    // 259 characters: the whole path fits the 260 wide characters of the save.
    std::string longLink = InPrograms("");
    longLink += std::string(259 - longLink.size() - 4, 'n') + ".lnk";
    ASSERT_EQ(259u, longLink.size());
    EXPECT_EQ(S_OK, CreateShortcut("C:\\Scrivex\\Scrivex.exe", longLink.c_str(), "Lungo", "", 0));
    EXPECT_EQ(LinkLine("C:\\Scrivex\\Scrivex.exe", "Lungo", "", 0), DumpLink(longLink.c_str()));
}

TEST_F(ShortcutTest, FailuresReturnTheResultAndLeaveComClean) {
    struct Case {
        const char* name;
        HRESULT coCreateFault;
        HRESULT saveFault;
        const char* folder;
        HRESULT expected;
    };
    // With the link's name the path no longer fits the save's 260 wide characters.
    const std::string longFolder = std::string(kPrograms) + "\\" + std::string(220, 'L');
    const Case cases[] = {
        {"no link object", REGDB_E_CLASSNOTREG, S_OK, kPrograms, REGDB_E_CLASSNOTREG},
        {"save refused", S_OK, E_FAIL, kPrograms, E_FAIL},
        {"disk full", S_OK, HRESULT_FROM_WIN32(ERROR_DISK_FULL), kPrograms, HRESULT_FROM_WIN32(ERROR_DISK_FULL)},
        {"missing folder", S_OK, S_OK, "C:\\WINDOWS\\Menu Avvio\\Programmi\\Assente",
         HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"path too long", S_OK, S_OK, longFolder.c_str(),
         HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE)},
    };
    for (const Case& c : cases) {
        WaFaultReset();
        if (c.coCreateFault != S_OK) WaFaultCoCreate(c.coCreateFault);
        if (c.saveFault != S_OK) WaFaultSave(c.saveFault);
        std::string link = std::string(c.folder) + "\\Scrivex.lnk";
        EXPECT_EQ(c.expected, CreateShortcut("C:\\Scrivex\\Scrivex.exe", link.c_str(), "d", "", 0)) << c.name;
        EXPECT_EQ(0, WaComInitDepth()) << c.name;
        EXPECT_EQ(0, WaComLiveObjects()) << c.name;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(link.c_str())) << c.name;
    }
}

TEST_F(ShortcutTest, CallerApartmentIsLeftAsItWas) {
    // Each call balances its own CoInitialize, also inside an apartment.
    CoInitialize(NULL);
    std::string link = InPrograms("Scrivex.lnk");
    EXPECT_EQ(S_OK, CreateShortcut("C:\\Scrivex\\Scrivex.exe", link.c_str(), "d", "", 0));
    EXPECT_EQ(1, WaComInitDepth());
    CoUninitialize();
}

// A damaged shortcut file must not take the link object with it: every cut
// of a good file either fails to load or loads the fields it still holds.
TEST_F(ShortcutTest, TruncatedLinkFailsToLoadCleanly) {
    std::string link = InPrograms("Scrivex.lnk");
    ASSERT_EQ(S_OK, CreateShortcut("C:\\Scrivex\\Scrivex.exe", link.c_str(), "Editore di testo",
                                   "C:\\Scrivex\\Scrivex.exe", 3));
    char host[1024];
    ASSERT_TRUE(WaHostPath(link.c_str(), host, sizeof host));
    FILE* file = fopen(host, "rb");
    ASSERT_NE((FILE*)NULL, file);
    std::string bytes;
    for (int c; (c = fgetc(file)) != EOF;) bytes += (char)c;
    fclose(file);

    CoInitialize(NULL);
    std::string cutPath = InPrograms("Cut.lnk");
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, cutPath.c_str(), -1, wide, MAX_PATH);
    ASSERT_TRUE(WaHostPath(cutPath.c_str(), host, sizeof host));
    int loadedCount = 0;
    for (size_t length = 0; length < bytes.size(); length++) {
        FILE* cut = fopen(host, "wb");
        fwrite(bytes.data(), 1, length, cut);
        fclose(cut);
        IPersistFile* persist = NULL;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                                         (void**)&persist));
        if (SUCCEEDED(persist->Load(wide, 0))) {
            loadedCount++;
            IShellLinkA* loaded = NULL;
            ASSERT_EQ(S_OK, persist->QueryInterface(IID_IShellLinkA, (void**)&loaded));
            char text[MAX_PATH];
            int index = 0;
            loaded->GetIconLocation(text, MAX_PATH, &index);
            EXPECT_STREQ("C:\\Scrivex\\Scrivex.exe", text) << length;
            loaded->Release();
        }
        persist->Release();
    }
    CoUninitialize();
    // Only the cut of the closing empty block still holds every field.
    EXPECT_GE(4, loadedCount);
}

}  // namespace
