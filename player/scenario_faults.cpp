// The "fault" lines of the scenario named by WINAPI_SCENARIO, switched on
// before the program starts. The numbers are a line's last words, so paths
// may hold blanks.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "player_internal.h"
#include "wa_codepage.h"
#include "wa_standin.h"

static std::vector<std::string> LastWords(std::string& rest, int count)
{
    std::vector<std::string> words(count);
    for (int i = count - 1; i >= 0; i--) {
        size_t end = rest.find_last_not_of(" \t");
        size_t start = rest.find_last_of(" \t", end);
        start = start == std::string::npos ? 0 : start + 1;
        words[i] = end == std::string::npos ? "" : rest.substr(start, end - start + 1);
        rest = start == 0 ? "" : rest.substr(0, start - 1);
    }
    size_t end = rest.find_last_not_of(" \t");
    rest = end == std::string::npos ? "" : rest.substr(0, end + 1);
    return words;
}

// Registry paths are written with the short root names of the scenario.
static std::string FullKeyPath(const std::string& path)
{
    static const char* const roots[][2] = {{"HKLM\\", "HKEY_LOCAL_MACHINE\\"},
                                           {"HKCU\\", "HKEY_CURRENT_USER\\"},
                                           {"HKCR\\", "HKEY_CLASSES_ROOT\\"}};
    for (const auto& root : roots)
        if (strncasecmp(path.c_str(), root[0], strlen(root[0])) == 0)
            return root[1] + path.substr(strlen(root[0]));
    return path;
}

static long Number(const std::string& text)
{
    return strtol(text.c_str(), NULL, 0);
}

static void ApplyFault(std::string line)
{
    size_t space = line.find_first_of(" \t");
    std::string kind = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", space));
    if (kind == "open") {
        std::vector<std::string> n = LastWords(rest, 2);
        WaFaultOpen(rest.c_str(), (int)Number(n[0]), (DWORD)Number(n[1]));
    } else if (kind == "read" || kind == "write") {
        std::vector<std::string> n = LastWords(rest, 2);
        (kind == "read" ? WaFaultReadAt : WaFaultWriteAt)(rest.c_str(), (int)Number(n[0]), (DWORD)Number(n[1]));
    } else if (kind == "mkdir") {
        std::vector<std::string> n = LastWords(rest, 1);
        WaFaultCreateDirectory(rest.c_str(), (DWORD)Number(n[0]));
    } else if (kind == "reg-open" || kind == "reg-create") {
        std::vector<std::string> n = LastWords(rest, 1);
        (kind == "reg-open" ? WaFaultRegOpen : WaFaultRegCreate)(FullKeyPath(rest).c_str(), (LONG)Number(n[0]));
    } else if (kind == "reg-set") {
        std::vector<std::string> n = LastWords(rest, 1);
        size_t bar = rest.find('|');
        std::string key = rest.substr(0, bar);
        std::string name = bar == std::string::npos ? "" : rest.substr(bar + 1);
        WaFaultRegSet(FullKeyPath(key).c_str(), name.c_str(), (LONG)Number(n[0]));
    } else if (kind == "cocreate") {
        WaFaultCoCreate((HRESULT)Number(rest));
    } else if (kind == "save") {
        WaFaultSave((HRESULT)Number(rest));
    } else {
        fprintf(stderr, "stand-in: unknown fault \"%s\"\n", line.c_str());
        exit(2);
    }
}

void ApplyScenarioFaults()
{
    const char* path = getenv("WINAPI_SCENARIO");
    if (path == NULL || *path == 0)
        return;
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return;
    char buffer[2048];
    while (fgets(buffer, sizeof buffer, file)) {
        std::string line;
        K1252OfUtf8(buffer, line);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.compare(0, 6, "fault ") == 0)
            ApplyFault(line.substr(6));
    }
    fclose(file);
}
