// Listing a folder: FindFirstFileA with a pattern in its last part ("*",
// "*.*", "?" and "*" anywhere in it), the folder's names as on disk, "."
// and ".." first below a root, as the platform lists them.
#include "kernel.h"
#include "crt/newfault.h"
#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

namespace {

struct FindState {
    std::vector<WIN32_FIND_DATAA> found;
    size_t next;
};

const unsigned long long kSecondsFrom1601To1970 = 11644473600ull;

FILETIME TimeOf(const struct timespec& host)
{
    unsigned long long ticks =
        (unsigned long long)(host.tv_sec + (long long)kSecondsFrom1601To1970) * 10000000ull +
        (unsigned long long)host.tv_nsec / 100;
    FILETIME time;
    time.dwLowDateTime = (DWORD)ticks;
    time.dwHighDateTime = (DWORD)(ticks >> 32);
    return time;
}

// "*" matches any run, "?" one character; "*.*" matches every name, as on
// the platform, and case does not count.
bool Matches(const char* pattern, const char* name)
{
    if (strcmp(pattern, "*.*") == 0)
        return true;
    if (*pattern == 0)
        return *name == 0;
    if (*pattern == '*')
        return Matches(pattern + 1, name) || (*name != 0 && Matches(pattern, name + 1));
    if (*name == 0)
        return false;
    if (*pattern != '?' && KUpper1252((unsigned char)*pattern) != KUpper1252((unsigned char)*name))
        return false;
    return Matches(pattern + 1, name + 1);
}

void Entry(FindState& state, const std::string& name, const struct stat& info)
{
    WIN32_FIND_DATAA data;
    memset(&data, 0, sizeof data);
    if (name.size() >= sizeof data.cFileName)
        return;
    memcpy(data.cFileName, name.c_str(), name.size() + 1);
    if (S_ISDIR(info.st_mode)) {
        data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        data.dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE | (KHostReadOnly(info.st_mode) ? FILE_ATTRIBUTE_READONLY : 0);
        data.nFileSizeLow = (DWORD)info.st_size;
        data.nFileSizeHigh = (DWORD)((unsigned long long)info.st_size >> 32);
    }
    data.ftLastWriteTime = TimeOf(info.st_mtim);
    data.ftLastAccessTime = TimeOf(info.st_atim);
    data.ftCreationTime = data.ftLastWriteTime;
    state.found.push_back(data);
}

bool Take(FindState* state, LPWIN32_FIND_DATAA found)
{
    if (state->next >= state->found.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    *found = state->found[state->next++];
    return true;
}

}  // namespace

extern "C" HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found)
{
    WaNewFaultPause pause;
    std::string whole = pattern != nullptr ? pattern : "";
    size_t slash = whole.find_last_of("\\/");
    if (slash == std::string::npos || found == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string folderName = whole.substr(0, slash + 1);
    std::string last = whole.substr(slash + 1);
    KPath folder;
    DWORD error;
    if (!KResolve(folderName.c_str(), folder, error)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    if (folder.missingFrom >= 0 || folder.blocked || stat(folder.host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(folder.host.c_str());
    if (dir == nullptr) {
        SetLastError(KErrorOfErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    FindState* state = new FindState;
    state->next = 0;
    if (!folder.parts.empty()) {
        if (Matches(last.c_str(), "."))
            Entry(*state, ".", info);
        if (Matches(last.c_str(), ".."))
            Entry(*state, "..", info);
    }
    for (struct dirent* entry; (entry = readdir(dir)) != nullptr;) {
        std::string hostName = entry->d_name;
        std::string name;
        if (hostName == "." || hostName == ".." || !K1252OfUtf8(hostName, name) || !Matches(last.c_str(), name.c_str()))
            continue;
        struct stat entryInfo;
        if (stat((folder.host + "/" + hostName).c_str(), &entryInfo) == 0)
            Entry(*state, name, entryInfo);
    }
    closedir(dir);
    if (!Take(state, found)) {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return (HANDLE)state;
}

extern "C" BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA found)
{
    if (find == INVALID_HANDLE_VALUE || find == nullptr || found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return Take((FindState*)find, found) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI FindClose(HANDLE find)
{
    if (find == INVALID_HANDLE_VALUE || find == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete (FindState*)find;
    return TRUE;
}
