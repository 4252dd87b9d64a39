// The shortcut writer against the platform's own shell link object: what it
// saved, loaded back through that object.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <string>
#include "platform/shortcut.h"

namespace {

const char kFolder[] = "C:\\ShortcutTest";

struct Loaded {
    HRESULT result = E_FAIL;
    std::string path, description, icon;
    int index = -1, show = -1;
};

Loaded Load(const char* linkPath) {
    Loaded loaded;
    CoInitialize(NULL);
    IShellLinkA* link = NULL;
    IPersistFile* file = NULL;
    loaded.result = CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&link);
    if (SUCCEEDED(loaded.result)) loaded.result = link->QueryInterface(IID_IPersistFile, (void**)&file);
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, linkPath, -1, wide, MAX_PATH);
    if (SUCCEEDED(loaded.result)) loaded.result = file->Load(wide, 0);
    if (SUCCEEDED(loaded.result)) {
        char text[MAX_PATH];
        link->GetPath(text, MAX_PATH, NULL, SLGP_RAWPATH);
        loaded.path = text;
        link->GetDescription(text, MAX_PATH);
        loaded.description = text;
        link->GetIconLocation(text, MAX_PATH, &loaded.index);
        loaded.icon = text;
        link->GetShowCmd(&loaded.show);
    }
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    return loaded;
}

TEST(CreateShortcut, SavedLinkLoadsBackWithItsFields) {
    CreateDirectoryA(kFolder, NULL);
    std::string linkPath = std::string(kFolder) + "\\Leggimi.lnk";
    ASSERT_EQ(S_OK, CreateShortcut("C:\\ShortcutTest\\LEGGIMI.TXT", linkPath.c_str(), " Note di installazione",
                                   "C:\\ShortcutTest\\Scrivex.exe", 1));
    Loaded loaded = Load(linkPath.c_str());
    ASSERT_EQ(S_OK, loaded.result);
    EXPECT_EQ("C:\\ShortcutTest\\LEGGIMI.TXT", loaded.path);
    EXPECT_EQ(" Note di installazione", loaded.description);
    EXPECT_EQ("C:\\ShortcutTest\\Scrivex.exe", loaded.icon);
    EXPECT_EQ(1, loaded.index);
    EXPECT_EQ(SW_SHOWNORMAL, loaded.show);
    DeleteFileA(linkPath.c_str());
}

TEST(CreateShortcut, LinkPathOf259CharactersIsKeptWhole) {
    CreateDirectoryA(kFolder, NULL);
    std::string linkPath = std::string(kFolder) + "\\";
    linkPath += std::string(259 - linkPath.size() - 4, 'n') + ".lnk";
    ASSERT_EQ(259u, linkPath.size());
    ASSERT_EQ(S_OK, CreateShortcut("C:\\ShortcutTest\\Scrivex.exe", linkPath.c_str(), "Lungo", "", 0));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(linkPath.c_str()));
    EXPECT_EQ("Lungo", Load(linkPath.c_str()).description);
    DeleteFileA(linkPath.c_str());
}

TEST(CreateShortcut, LinkPathTooLongForTheSaveFails) {
    CreateDirectoryA(kFolder, NULL);
    std::string linkPath = std::string(kFolder) + "\\" + std::string(240, 'n') + ".lnk";
    ASSERT_LT(259u, linkPath.size());
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE),
              CreateShortcut("C:\\ShortcutTest\\Scrivex.exe", linkPath.c_str(), "Lungo", "", 0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(linkPath.substr(0, 259).c_str()));
}

TEST(CreateShortcut, SaveIntoMissingFolderFails) {
    HRESULT result = CreateShortcut("C:\\ShortcutTest\\Scrivex.exe", "C:\\ShortcutTest\\Assente\\Scrivex.lnk", "d",
                                    "", 0);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), result);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\ShortcutTest\\Assente\\Scrivex.lnk"));
}

}  // namespace
