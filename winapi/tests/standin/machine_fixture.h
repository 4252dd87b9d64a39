// A machine of its own for one test: a fresh machine folder, no faults,
// and afterwards the stand-in back on the machine and current directory it
// had, with its environment variables as they were, however the test ended.
#ifndef TESTS_MACHINE_FIXTURE_H
#define TESTS_MACHINE_FIXTURE_H

#include <stdlib.h>
#include <string>
#include <vector>
#include <windows.h>
#include "temp_tree.h"
#include "wa_standin.h"

// Puts the named environment variables back as they were when it was made.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::vector<std::string> names) : names_(names) {
        for (const std::string& name : names_) {
            const char* value = getenv(name.c_str());
            set_.push_back(value != NULL);
            values_.push_back(value != NULL ? value : "");
        }
    }
    ~EnvironmentGuard() {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (set_[i]) setenv(names_[i].c_str(), values_[i].c_str(), 1);
            else unsetenv(names_[i].c_str());
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    std::vector<std::string> names_;
    std::vector<bool> set_;
    std::vector<std::string> values_;
};

class TestMachine {
public:
    // The folder is /tmp/PREFIX-XXXXXX; path() is empty when it cannot be made.
    explicit TestMachine(const char* prefix) : tree_(prefix) {
        previousMachine_ = WaMachineDir();
        if (GetCurrentDirectoryA(sizeof previousDirectory_, previousDirectory_) == 0) previousDirectory_[0] = 0;
        if (!tree_.path().empty()) WaSetMachineDir(tree_.path().c_str());
        WaFaultReset();
    }
    ~TestMachine() {
        WaFaultReset();
        WaSetMachineDir(previousMachine_.c_str());
        if (previousDirectory_[0] != 0) SetCurrentDirectoryA(previousDirectory_);
    }
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    const std::string& path() const { return tree_.path(); }

private:
    EnvironmentGuard environment_{{"WINAPI_WINDIR", "WINAPI_SCENARIO", "WINAPI_TRANSCRIPT", "WINAPI_SCREENSHOT"}};
    TemporaryTree tree_;
    std::string previousMachine_;
    char previousDirectory_[MAX_PATH];
};

#endif
