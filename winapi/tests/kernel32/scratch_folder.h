// A scratch folder on drive C: for the file tests, emptied after each test
// (read-only files too), with the current directory put back.
#ifndef WATEST_SCRATCH_FOLDER_H
#define WATEST_SCRATCH_FOLDER_H

#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "file_bytes.h"

class ScratchFolder : public ::testing::Test {
protected:
    explicit ScratchFolder(const char* folder) : folder_(folder) {}

    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory);
        ASSERT_TRUE(CreateDirectoryA(folder_, NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
    }

    void TearDown() override
    {
        SetCurrentDirectoryA(savedDirectory);
        for (size_t i = made.size(); i-- > 0;) {
            SetFileAttributesA(made[i].c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(made[i].c_str()))
                RemoveDirectoryA(made[i].c_str());
        }
        RemoveDirectoryA(folder_);
    }

    // A path in the scratch folder, removed after the test.
    std::string Path(const char* name)
    {
        std::string path = std::string(folder_) + "\\" + name;
        made.push_back(path);
        return path;
    }

    std::string MakeFile(const char* name, const std::string& content)
    {
        std::string path = Path(name);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, content.data(), (DWORD)content.size(), &written, NULL));
        EXPECT_EQ(written, content.size());
        CloseHandle(file);
        return path;
    }

    static std::string Contents(const std::string& path) { return FileBytes(path); }

    char savedDirectory[MAX_PATH];
    std::vector<std::string> made;

private:
    const char* folder_;
};

#endif
