// Windows paths onto the machine: "\" or "/" between names, drive letters,
// paths relative to the current directory, and names matched without
// regard to case against what is on disk, as the platform's file systems
// do. New names are created as written.
#include "kernel.h"
#include "crt/newfault.h"
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static std::string s_current;   // "X:\..." without a final "\" except at a root

const std::string& KCurrentDirectory()
{
    if (s_current.empty()) {
        char host[4096];
        if (!getcwd(host, sizeof host) || !KWindowsPathOfHost(host, s_current))
            s_current = "D:\\";
    }
    return s_current;
}

static bool ValidName(const std::string& name)
{
    for (size_t i = 0; i < name.size(); i++) {
        unsigned char c = (unsigned char)name[i];
        if (c < 32 || strchr("<>:\"|?*", c))
            return false;
    }
    return true;
}

// Splits the text after a root into names, folding "." and "..". As the
// platform does, a name followed by "\\" loses one final dot ("DIR. ." is
// "DIR. "), the last name loses every final dot and blank ("TD. . ." is
// "TD"); a last name of nothing but those names the folder before it, and
// in a relative path no folder at all.
static DWORD AddParts(const std::string& text, std::vector<std::string>& parts, bool relative)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\\', start);
        if (end == std::string::npos)
            end = text.size();
        bool last = end == text.size();
        std::string name = text.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        if (!last && name[name.size() - 1] == '.')
            name.erase(name.size() - 1);
        while (last && !name.empty() && (name[name.size() - 1] == '.' || name[name.size() - 1] == ' '))
            name.erase(name.size() - 1);
        if (name.empty() && relative)
            return ERROR_PATH_NOT_FOUND;
        if (name.empty())
            continue;
        if (!ValidName(name))
            return ERROR_INVALID_NAME;
        parts.push_back(name);
    }
    return NO_ERROR;
}

static bool IsDirectory(const std::string& host)
{
    struct stat info;
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The full Windows path: drive, names below its root, "." and ".." folded.
static bool ParseWindowsPath(const char* windowsPath, KPath& path, DWORD& error)
{
    if (!windowsPath || !*windowsPath) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (strlen(windowsPath) >= MAX_PATH) {
        error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    std::string text(windowsPath);
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '/')
            text[i] = '\\';
    if (text.compare(0, 2, "\\\\") == 0) {   // network and device names: none here
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }

    const std::string& current = KCurrentDirectory();
    char currentDrive = (char)KUpper1252((unsigned char)current[0]);
    bool hasDrive = text.size() >= 2 && text[1] == ':';
    std::string rest = hasDrive ? text.substr(2) : text;
    path.drive = hasDrive ? (char)KUpper1252((unsigned char)text[0]) : currentDrive;
    if (path.drive < 'A' || path.drive > 'Z') {
        error = ERROR_INVALID_NAME;
        return false;
    }
    // Only the current drive keeps a directory of its own here.
    bool fromRoot = path.drive != currentDrive || (!rest.empty() && rest[0] == '\\');
    path.parts.clear();
    error = fromRoot ? NO_ERROR : AddParts(current.substr(3), path.parts, false);
    if (error == NO_ERROR)
        error = AddParts(rest, path.parts, !fromRoot);
    if (error != NO_ERROR)
        return false;
    path.trailingSeparator = text[text.size() - 1] == '\\';

    // The drive letter is kept as written, as the current directory keeps it.
    path.windows = std::string(1, hasDrive ? text[0] : current[0]) + ":\\";
    for (size_t i = 0; i < path.parts.size(); i++)
        path.windows += (i ? "\\" : "") + path.parts[i];
    path.key = KUpperText(path.windows);
    return true;
}

// "X:" and the first `count` names of the path, as written.
static std::string WrittenPrefix(const KPath& path, size_t count)
{
    std::string written(1, path.drive);
    written += ':';
    for (size_t i = 0; i < count; i++)
        written += "\\" + path.parts[i];
    return written;
}

// The host path, each existing name as it is on disk; what does not exist
// yet is written as given. A name found that is no folder blocks the rest.
// The walk starts at the deepest folder of the path met before and still
// unchanged. False when the drive itself is absent.
static bool FindOnHost(KPath& path)
{
    path.missingFrom = -1;
    path.blocked = false;
    path.last.st_mode = 0;
    if (path.parts.empty())
        return IsDirectory(path.host);
    size_t start = 0;
    struct stat info;
    const struct stat* known = 0;
    for (size_t k = path.parts.size() - 1; k > 0 && !known; k--) {
        std::string host;
        if (KKnownFolder(WrittenPrefix(path, k), host, info)) {
            path.host = host;
            start = k;
            known = &info;
        }
    }
    std::string written = WrittenPrefix(path, start);
    for (size_t i = start; i < path.parts.size(); i++) {
        std::string name;
        if (path.missingFrom < 0 && !path.blocked) {
            struct stat* last = i + 1 == path.parts.size() ? &path.last : 0;
            KNameFound found = KFindName(path.host, written, path.parts[i], known, name, last);
            known = 0;
            if (found == KNoFolder && i == 0)
                return false;
            if (found == KNoFolder)
                path.blocked = true;
            else if (found == KNameThere) {
                path.host += "/" + name;
                written += "\\" + path.parts[i];
                continue;
            }
        }
        if (path.missingFrom < 0)
            path.missingFrom = (int)i;
        path.host += "/" + KUtf8Of1252(path.parts[i]);
    }
    return true;
}

bool KResolve(const char* windowsPath, KPath& path, DWORD& error)
{
    if (!ParseWindowsPath(windowsPath, path, error))
        return false;
    path.host = KDriveFolder(path.drive);
    if (!FindOnHost(path)) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    return true;
}

// The base of a path's last name (before its first dot, without final
// blanks) in capitals, when it names something in a folder that exists;
// empty otherwise.
static std::string DeviceBase(const KPath& path)
{
    if (path.parts.empty() || path.blocked || (path.missingFrom >= 0 && path.missingFrom + 1 < (int)path.parts.size()))
        return "";
    const std::string& name = path.parts.back();
    std::string base = KUpperText(name.substr(0, name.find('.')));
    while (!base.empty() && base[base.size() - 1] == ' ')
        base.erase(base.size() - 1);
    return base;
}

// CON, CONIN$ and CONOUT$ name the console in every folder, as Wine has them.
static bool IsConsoleBase(const std::string& base)
{
    return base == "CON" || base == "CONIN$" || base == "CONOUT$";
}

bool KIsConsole(const KPath& path)
{
    return IsConsoleBase(DeviceBase(path));
}

// The DOS device names, with or without an extension, name a device in
// every folder that exists.
bool KIsDevice(const KPath& path)
{
    std::string base = DeviceBase(path);
    if (IsConsoleBase(base) || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

// The host path, links followed, of the deepest part of a path that exists
// (the path itself, or the folder a new name would be made in) lies in its
// drive's folder: what is made or written never lands outside the machine.
bool KInsideDrive(char drive, const std::string& hostPath)
{
    std::string root, real;
    if (!KRealPath(KDriveFolder(drive), root))
        return false;
    std::string host = hostPath;
    while (!KRealPath(host, real)) {
        size_t slash = host.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        host.erase(slash);
    }
    std::string rest;
    return KBelow(real, root, rest);
}

// One descriptor per drive folder, kept open, that opens resolve beneath.
struct DriveDescriptor {
    std::string folder;
    int fd;
};
static DriveDescriptor s_drives[26];
static bool s_drivesSet;

static int DriveFd(char drive, bool again)
{
    if (!s_drivesSet) {
        for (size_t i = 0; i < 26; i++)
            s_drives[i].fd = -1;
        s_drivesSet = true;
    }
    DriveDescriptor& kept = s_drives[drive - 'A'];
    std::string folder = KDriveFolder(drive);
    if (kept.fd >= 0 && (again || kept.folder != folder)) {
        close(kept.fd);
        kept.fd = -1;
    }
    if (kept.fd < 0) {
        kept.fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        kept.folder = folder;
    }
    return kept.fd;
}

// The descriptor no longer names the drive's folder (made again since).
static bool DriveMoved(int fd, const std::string& folder)
{
    struct stat held, now;
    return fstat(fd, &held) != 0 || stat(folder.c_str(), &now) != 0 || held.st_dev != now.st_dev ||
           held.st_ino != now.st_ino;
}

// The kernel keeps the walk below the drive's folder; a link written as an
// absolute path, even one that stays inside, or a kernel without openat2,
// is followed by hand.
int KOpenHostInside(char drive, const std::string& host, int flags, mode_t mode)
{
    std::string folder = KDriveFolder(drive);
    std::string rest;
    if (KBelow(host, folder, rest)) {
        struct open_how how;
        memset(&how, 0, sizeof how);
        how.flags = (unsigned long long)flags;
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 2; attempt++) {
            int root = DriveFd(drive, attempt > 0);
            if (root < 0)
                break;
            int fd = (int)syscall(SYS_openat2, root, rest.empty() ? "." : rest.c_str(), &how, sizeof how);
            if (fd >= 0)
                return fd;
            if (errno == EXDEV || errno == ENOSYS)
                break;
            int error = errno;
            if (attempt > 0 || !DriveMoved(root, folder)) {
                errno = error;
                return fd;
            }
        }
    }
    if (!KInsideDrive(drive, host)) {
        errno = EACCES;
        return -1;
    }
    return open(host.c_str(), flags, mode);
}

int KOpenInside(const KPath& path, int flags, mode_t mode)
{
    return KOpenHostInside(path.drive, path.host, flags, mode);
}

int KOpenFolderOf(const KPath& path, const char*& name, bool& own)
{
    size_t slash = path.host.rfind('/');
    name = path.host.c_str() + slash + 1;
    std::string folder = path.host.substr(0, slash);
    own = false;
    int fd = folder == KDriveFolder(path.drive) ? DriveFd(path.drive, false) : KFolderDescriptor(path.drive, folder);
    if (fd >= 0)
        return fd;
    own = true;
    return KOpenHostInside(path.drive, folder, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
}

DWORD KMissingError(const KPath& path)
{
    if (path.blocked || (path.missingFrom >= 0 && path.missingFrom + 1 < (int)path.parts.size()))
        return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

bool WaMapPath(const char* windowsPath, std::string& hostPath)
{
    WaNewFaultPause pause;
    KPath path;
    DWORD error;
    if (!KResolve(windowsPath, path, error))
        return false;
    hostPath = path.host;
    return true;
}

extern "C" int WaHostPath(const char* windowsPath, char* host, int size)
{
    WaNewFaultPause pause;
    std::string hostPath;
    if (!WaMapPath(windowsPath, hostPath) || !host || size <= (int)hostPath.size())
        return 0;
    memcpy(host, hostPath.c_str(), hostPath.size() + 1);
    return (int)hostPath.size();
}

extern "C" DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    WaNewFaultPause pause;
    const std::string& current = KCurrentDirectory();
    if (!buffer || size <= current.size())
        return (DWORD)current.size() + 1;
    memcpy(buffer, current.c_str(), current.size() + 1);
    return (DWORD)current.size();
}

extern "C" BOOL WINAPI SetCurrentDirectoryA(LPCSTR windowsPath)
{
    WaNewFaultPause pause;
    KPath path;
    DWORD error;
    if (windowsPath && !*windowsPath) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    if (!KResolve(windowsPath, path, error)) {
        SetLastError(error);
        return FALSE;
    }
    if (path.missingFrom >= 0 || path.blocked) {
        SetLastError(KMissingError(path));
        return FALSE;
    }
    if (!IsDirectory(path.host)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    KCurrentDirectory();
    s_current = path.windows;
    return TRUE;
}
