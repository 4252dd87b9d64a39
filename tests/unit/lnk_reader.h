// Reading a shortcut file back the way an independent tool sees it.
#ifndef TESTS_LNK_READER_H
#define TESTS_LNK_READER_H

#include <stdio.h>
#include <string>
#include "wa_standin.h"

// The one-line summary of tools/lnkdump.py for a Windows path of the
// stand-in's machine, or "" when the file cannot be read.
inline std::string DumpLink(const char* windowsPath) {
    char host[1024];
    if (!WaHostPath(windowsPath, host, sizeof host)) return "";
    std::string source = __FILE__;
    std::string root = source.substr(0, source.rfind("/tests/unit/"));
    std::string command = "python3 '" + root + "/tools/lnkdump.py' '" + host + "' 2>/dev/null";
    std::string line;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == NULL) return "";
    char chunk[512];
    while (fgets(chunk, sizeof chunk, pipe)) line += chunk;
    pclose(pipe);
    if (!line.empty() && line[line.size() - 1] == '\n') line.erase(line.size() - 1);
    return line;
}

inline std::string LinkLine(const std::string& target, const std::string& description, const std::string& icon,
                            int index) {
    return "target=\"" + target + "\" description=\"" + description + "\" icon=\"" + icon +
           "\" index=" + std::to_string(index) + " show=1";
}

// The LinkFlags of a shortcut file's header, or -1 when there is none.
inline long LinkFlags(const char* windowsPath) {
    char host[1024];
    if (!WaHostPath(windowsPath, host, sizeof host)) return -1;
    FILE* file = fopen(host, "rb");
    if (file == NULL) return -1;
    unsigned char header[0x4C];
    size_t got = fread(header, 1, sizeof header, file);
    fclose(file);
    if (got < sizeof header) return -1;
    return header[0x14] | header[0x15] << 8 | header[0x16] << 16 | (long)header[0x17] << 24;
}

#endif
