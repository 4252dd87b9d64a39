// A host folder made for one test and removed with everything in it after
// (kept when KEEP_TEST_FILES is set, to look at), and the host files in it
// read and written as they are, past the stand-in.
#ifndef TESTS_TEMP_TREE_H
#define TESTS_TEMP_TREE_H

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <fstream>
#include <sstream>
#include <string>

class TemporaryTree {
public:
    // The folder is /tmp/PREFIX-XXXXXX; path() is empty when it cannot be made.
    explicit TemporaryTree(const char* prefix) {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        char name[256];
        snprintf(name, sizeof name, "%s", pattern.c_str());
        if (mkdtemp(name) != NULL) path_ = name;
    }
    ~TemporaryTree() {
        if (!path_.empty() && getenv("KEEP_TEST_FILES") == NULL)
            nftw(path_.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    TemporaryTree(const TemporaryTree&) = delete;
    TemporaryTree& operator=(const TemporaryTree&) = delete;

    const std::string& path() const { return path_; }

private:
    static int Remove(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }
    std::string path_;
};

// The whole file, byte for byte; "" when it cannot be read.
inline std::string HostFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteHostFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

#endif
