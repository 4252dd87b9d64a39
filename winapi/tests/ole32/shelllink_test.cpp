// The shell link object through COM: the shortcut file it saves, read back as
// bytes, and how saving and loading behave.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <string>
#include "../kernel32/file_bytes.h"

namespace {

const char kFolder[] = "C:\\LinkTest";

DWORD At(const std::string& bytes, size_t offset, int width) {
    DWORD value = 0;
    for (int i = width - 1; i >= 0; i--)
        if (offset + i < bytes.size()) value = (value << 8) | (unsigned char)bytes[offset + i];
    return value;
}

// What a shortcut file says, read independently of any writer: the header's
// fields, the LinkInfo's local path and the strings, ANSI or UTF-16.
struct Parsed {
    DWORD flags = 0;
    int iconIndex = 0;
    int showCmd = 0;
    int hotkey = 0;
    std::string localPath;
    std::string description;
    std::string iconLocation;
    bool complete = false;
};

std::string CountedString(const std::string& bytes, size_t& at, bool unicode) {
    size_t count = At(bytes, at, 2);
    size_t width = unicode ? 2 : 1;
    std::string text;
    for (size_t i = 0; i < count; i++) {
        DWORD unit = At(bytes, at + 2 + i * width, (int)width);
        if (unit == 0) break;  // a counted terminator is no part of the text
        text += (char)unit;
    }
    at += 2 + count * width;
    return text;
}

Parsed Parse(const std::string& bytes) {
    Parsed p;
    if (bytes.size() < 0x4C) return p;
    p.flags = At(bytes, 0x14, 4);
    p.iconIndex = (int)At(bytes, 0x38, 4);
    p.showCmd = (int)At(bytes, 0x3C, 4);
    p.hotkey = (int)At(bytes, 0x40, 2);
    size_t at = 0x4C;
    if (p.flags & 0x01) at += 2 + At(bytes, at, 2);
    if (p.flags & 0x02) {
        size_t info = at;
        if (At(bytes, info + 8, 4) & 1) {
            for (size_t i = info + At(bytes, info + 16, 4); i < bytes.size() && bytes[i]; i++) p.localPath += bytes[i];
        }
        at += At(bytes, info, 4);
    }
    bool unicode = (p.flags & 0x80) != 0;
    std::string ignored;
    if (p.flags & 0x04) p.description = CountedString(bytes, at, unicode);
    for (DWORD flag : {0x08u, 0x10u, 0x20u})
        if (p.flags & flag) ignored = CountedString(bytes, at, unicode);
    if (p.flags & 0x40) p.iconLocation = CountedString(bytes, at, unicode);
    p.complete = at + 4 <= bytes.size() && At(bytes, at, 4) == 0;
    return p;
}

void Widen(const char* path, WCHAR* wide) { MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH); }

class ShellLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(NULL);
        CreateDirectoryA(kFolder, NULL);
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         (void**)&link));
        ASSERT_EQ(S_OK, link->QueryInterface(IID_IPersistFile, (void**)&file));
    }
    void TearDown() override {
        if (file) file->Release();
        if (link) link->Release();
        CoUninitialize();
    }
    HRESULT SaveAs(const char* path) {
        WCHAR wide[MAX_PATH];
        Widen(path, wide);
        return file->Save(wide, TRUE);
    }
    IShellLinkA* link = NULL;
    IPersistFile* file = NULL;
};

struct IconCase {
    const char* name;
    const char* iconFile;  // null: no icon location set
    int iconIndex;
};

void PrintTo(const IconCase& c, std::ostream* out) { *out << c.name; }

const IconCase kIconCases[] = {
    {"icon", "C:\\LinkTest\\Scrivex.exe", 2},
    {"empty_icon", "", 1},
    {"no_icon", NULL, 0},
};

class ShellLinkFields : public ShellLinkTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(ShellLinkFields, SavedFileCarriesWhatWasSet) {
    const IconCase& c = GetParam();
    const char* target = "C:\\LinkTest\\Scrivex.exe";
    std::string linkPath = std::string(kFolder) + "\\" + c.name + ".lnk";
    ASSERT_TRUE(SUCCEEDED(link->SetPath(target)));
    ASSERT_EQ(S_OK, link->SetDescription(" Editore di testo, novit\xE0"));
    if (c.iconFile) {
        ASSERT_EQ(S_OK, link->SetIconLocation(c.iconFile, c.iconIndex));
    }
    ASSERT_EQ(S_OK, link->SetShowCmd(SW_SHOWNORMAL));
    ASSERT_EQ(S_OK, SaveAs(linkPath.c_str()));

    std::string bytes = FileBytes(linkPath);
    ASSERT_GE(bytes.size(), 0x4Cu);
    EXPECT_EQ(0x4Cu, At(bytes, 0, 4));
    const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    EXPECT_EQ(std::string((const char*)clsid, 16), bytes.substr(4, 16));

    Parsed p = Parse(bytes);
    EXPECT_TRUE(p.complete);
    EXPECT_TRUE(p.flags & 0x02) << "HasLinkInfo";
    EXPECT_TRUE(p.flags & 0x04) << "HasName";
    EXPECT_EQ(c.iconFile != NULL, (p.flags & 0x40) != 0) << "HasIconLocation";
    EXPECT_EQ(0u, p.flags & 0x38) << "no relative path, working directory or arguments";
    EXPECT_EQ(SW_SHOWNORMAL, p.showCmd);
    EXPECT_EQ(0, p.hotkey);
    EXPECT_EQ(c.iconIndex, p.iconIndex);
    EXPECT_EQ(target, p.localPath);
    EXPECT_EQ(" Editore di testo, novit\xE0", p.description);
    EXPECT_EQ(c.iconFile ? c.iconFile : "", p.iconLocation);
    DeleteFileA(linkPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(Icons, ShellLinkFields, ::testing::ValuesIn(kIconCases),
                         [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

TEST_F(ShellLinkTest, NameWithoutExtensionIsKept) {
    ASSERT_TRUE(SUCCEEDED(link->SetPath("C:\\LinkTest\\LEGGIMI.TXT")));
    ASSERT_EQ(S_OK, SaveAs("C:\\LinkTest\\Leggimi"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\LinkTest\\Leggimi"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\LinkTest\\Leggimi.lnk"));
    EXPECT_EQ("C:\\LinkTest\\LEGGIMI.TXT", Parse(FileBytes("C:\\LinkTest\\Leggimi")).localPath);
    DeleteFileA("C:\\LinkTest\\Leggimi");
}

TEST_F(ShellLinkTest, PathLosesTrailingBlanksAndDotsOfItsLastName) {
    const struct {
        const char* set;
        const char* saved;
    } cases[] = {
        {"C:\\LinkTest\\A.exe ", "C:\\LinkTest\\A.exe"},
        {"C:\\LinkTest\\A.exe. .", "C:\\LinkTest\\A.exe"},
        {"C:\\LinkTest \\ A b .exe", "C:\\LinkTest \\ A b .exe"},
        {"C:\\LinkTest\\", "C:\\LinkTest\\"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SUCCEEDED(link->SetPath(c.set)));
        ASSERT_EQ(S_OK, SaveAs("C:\\LinkTest\\Blanks.lnk"));
        EXPECT_EQ(c.saved, Parse(FileBytes("C:\\LinkTest\\Blanks.lnk")).localPath) << c.set;
    }
    DeleteFileA("C:\\LinkTest\\Blanks.lnk");
}

TEST_F(ShellLinkTest, SaveIntoMissingFolderFails) {
    ASSERT_TRUE(SUCCEEDED(link->SetPath("C:\\LinkTest\\Scrivex.exe")));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), SaveAs("C:\\LinkTest\\Missing\\Scrivex.lnk"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\LinkTest\\Missing\\Scrivex.lnk"));
}

TEST_F(ShellLinkTest, SetPathTellsWhetherTheTargetExists) {
    EXPECT_EQ(S_FALSE, link->SetPath("C:\\LinkTest\\Absent.exe"));
    EXPECT_EQ(S_OK, link->SetPath("C:\\LinkTest"));
}

TEST_F(ShellLinkTest, LoadReadsBackASavedLink) {
    ASSERT_TRUE(SUCCEEDED(link->SetPath("C:\\LinkTest\\Scrivex.exe")));
    ASSERT_EQ(S_OK, link->SetDescription("Note di installazione"));
    ASSERT_EQ(S_OK, link->SetIconLocation("C:\\LinkTest\\Scrivex.exe", 1));
    ASSERT_EQ(S_OK, link->SetShowCmd(SW_SHOWNORMAL));
    ASSERT_EQ(S_OK, SaveAs("C:\\LinkTest\\Load.lnk"));

    IPersistFile* other = NULL;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IPersistFile, (void**)&other));
    WCHAR wide[MAX_PATH];
    Widen("C:\\LinkTest\\Load.lnk", wide);
    ASSERT_EQ(S_OK, other->Load(wide, 0));
    IShellLinkA* loaded = NULL;
    ASSERT_EQ(S_OK, other->QueryInterface(IID_IShellLinkA, (void**)&loaded));
    char text[MAX_PATH];
    int index = -1, show = -1;
    EXPECT_EQ(S_OK, loaded->GetPath(text, MAX_PATH, NULL, SLGP_RAWPATH));
    EXPECT_STREQ("C:\\LinkTest\\Scrivex.exe", text);
    EXPECT_EQ(S_OK, loaded->GetDescription(text, MAX_PATH));
    EXPECT_STREQ("Note di installazione", text);
    EXPECT_EQ(S_OK, loaded->GetIconLocation(text, MAX_PATH, &index));
    EXPECT_STREQ("C:\\LinkTest\\Scrivex.exe", text);
    EXPECT_EQ(1, index);
    EXPECT_EQ(S_OK, loaded->GetShowCmd(&show));
    EXPECT_EQ(SW_SHOWNORMAL, show);
    loaded->Release();
    other->Release();
    DeleteFileA("C:\\LinkTest\\Load.lnk");
}

TEST(ComApartment, CreationNeedsCoInitializeAndCallsNest) {
    IShellLinkA* link = NULL;
    EXPECT_EQ(CO_E_NOTINITIALIZED,
              CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link));
    EXPECT_EQ(NULL, link);
    EXPECT_EQ(S_OK, CoInitialize(NULL));
    EXPECT_EQ(S_FALSE, CoInitialize(NULL));
    CoUninitialize();
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link));
    // Both interfaces belong to one object: they answer with the same IUnknown.
    IPersistFile* file = NULL;
    IUnknown* fromLink = NULL;
    IUnknown* fromFile = NULL;
    ASSERT_EQ(S_OK, link->QueryInterface(IID_IPersistFile, (void**)&file));
    EXPECT_EQ(S_OK, link->QueryInterface(IID_IUnknown, (void**)&fromLink));
    EXPECT_EQ(S_OK, file->QueryInterface(IID_IUnknown, (void**)&fromFile));
    EXPECT_EQ(fromLink, fromFile);
    fromFile->Release();
    fromLink->Release();
    file->Release();
    link->Release();
    CoUninitialize();
}

}  // namespace
