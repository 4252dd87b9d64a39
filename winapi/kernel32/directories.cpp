// Directories, deletion and attributes. The read-only attribute of a file
// is kept as the host file lacking every write permission bit.
#include "kernel.h"
#include "crt/newfault.h"
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#define FILE_ATTRIBUTE_ARCHIVE_BIT 0x00000020

// WINAPI_KILL_AFTER_CHANGE=N: the process is killed, as by a power cut,
// right after the Nth DeleteFileA or rename (MoveFileA, MoveFileExA) that
// succeeded, so that a test can stop it in each window between two of them.
// RemoveDirectoryA is not counted.
static void CountChange()
{
    static int s_changes;
    const char* after = getenv("WINAPI_KILL_AFTER_CHANGE");
    if (after && ++s_changes == atoi(after))
        raise(SIGKILL);
}

// Resolves a path that must exist; false with the platform's error if not.
static bool ResolveExisting(LPCSTR windowsPath, KPath& path, struct stat& info)
{
    DWORD error;
    if (!KResolve(windowsPath, path, error)) {
        SetLastError(error);
        return false;
    }
    if (path.missingFrom >= 0 || path.blocked) {
        SetLastError(KMissingError(path));
        return false;
    }
    // The lookup's own look at the name serves unless it was a link.
    if (path.last.st_mode != 0 && !S_ISLNK(path.last.st_mode)) {
        info = path.last;
        return true;
    }
    if (stat(path.host.c_str(), &info) != 0) {
        SetLastError(KErrorOfErrno(errno));
        return false;
    }
    return true;
}

extern "C" BOOL WINAPI CreateDirectoryA(LPCSTR windowsPath, LPSECURITY_ATTRIBUTES security)
{
    WaNewFaultPause pause;
    KPath path;
    DWORD error;
    if (!KResolve(windowsPath, path, error)) {
        SetLastError(error);
        return FALSE;
    }
    if (KFaultCreateDirectory(path.key, error)) {
        SetLastError(error);
        return FALSE;
    }
    // A device's name is taken; no folder of that name is made.
    if ((path.missingFrom < 0 && !path.blocked) || KIsDevice(path)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (KMissingError(path) != ERROR_FILE_NOT_FOUND) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const char* name;
    bool own;
    int folder = KOpenFolderOf(path, name, own);
    if (folder < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    int made = mkdirat(folder, name, 0755);
    int madeError = errno;
    if (own)
        close(folder);
    if (made != 0) {
        SetLastError(KErrorOfErrno(madeError));
        return FALSE;
    }
    KNameAdded(path.host);
    return TRUE;
}

extern "C" BOOL WINAPI RemoveDirectoryA(LPCSTR windowsPath)
{
    WaNewFaultPause pause;
    KPath path;
    struct stat info;
    if (!ResolveExisting(windowsPath, path, info))
        return FALSE;
    if (!S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    // The process holds its current directory open.
    if (KUpperText(KCurrentDirectory()) == path.key) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (rmdir(path.host.c_str()) != 0) {
        SetLastError(errno == EBUSY ? ERROR_ACCESS_DENIED : KErrorOfErrno(errno));
        return FALSE;
    }
    KNameRemoved(path.host);
    return TRUE;
}

extern "C" BOOL WINAPI DeleteFileA(LPCSTR windowsPath)
{
    WaNewFaultPause pause;
    KPath path;
    struct stat info;
    if (!ResolveExisting(windowsPath, path, info))
        return FALSE;
    if (S_ISDIR(info.st_mode) || KHostReadOnly(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (KFileInUse(info.st_dev, info.st_ino)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (unlink(path.host.c_str()) != 0) {
        SetLastError(KErrorOfErrno(errno));
        return FALSE;
    }
    KNameRemoved(path.host);
    CountChange();
    return TRUE;
}

extern "C" DWORD WINAPI GetFileAttributesA(LPCSTR windowsPath)
{
    WaNewFaultPause pause;
    KPath path;
    struct stat info;
    DWORD error;
    if (KResolve(windowsPath, path, error) && KIsDevice(path))
        return FILE_ATTRIBUTE_ARCHIVE_BIT;
    if (!ResolveExisting(windowsPath, path, info))
        return INVALID_FILE_ATTRIBUTES;
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return KHostReadOnly(info.st_mode) ? FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE_BIT
                                       : FILE_ATTRIBUTE_ARCHIVE_BIT;
}

// Only the read-only bit of a file has a home on the host; the others are
// accepted and not kept.
extern "C" BOOL WINAPI SetFileAttributesA(LPCSTR windowsPath, DWORD attributes)
{
    WaNewFaultPause pause;
    KPath path;
    struct stat info;
    if (!ResolveExisting(windowsPath, path, info))
        return FALSE;
    if (S_ISDIR(info.st_mode))
        return TRUE;
    mode_t mode = info.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (KHostReadOnly(info.st_mode))
        mode |= S_IWUSR;
    if (chmod(path.host.c_str(), mode) != 0) {
        SetLastError(KErrorOfErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// A rename within the machine. A file open without FILE_SHARE_DELETE cannot
// be moved. The new name must not exist, unless the caller asks to replace
// it: then a file there (not a folder, not read-only, not in use) gives way
// in the same step.
static BOOL Rename(LPCSTR existingPath, LPCSTR newPath, bool replace)
{
    WaNewFaultPause pause;
    KPath from, to;
    struct stat info;
    DWORD error;
    if (!ResolveExisting(existingPath, from, info))
        return FALSE;
    KTrustLastFolder(true);
    bool resolved = KResolve(newPath, to, error);
    KTrustLastFolder(false);
    if (!resolved) {
        SetLastError(error);
        return FALSE;
    }
    bool replacing = to.missingFrom < 0 && !to.blocked;
    if (replacing) {
        struct stat there = to.last;
        bool looked = there.st_mode != 0 && !S_ISLNK(there.st_mode);
        if (!replace || (!looked && stat(to.host.c_str(), &there) != 0) || S_ISDIR(there.st_mode) || S_ISDIR(info.st_mode) ||
            KHostReadOnly(there.st_mode) || KFileInUse(there.st_dev, there.st_ino)) {
            SetLastError(replace ? ERROR_ACCESS_DENIED : ERROR_ALREADY_EXISTS);
            return FALSE;
        }
    } else if (KMissingError(to) != ERROR_FILE_NOT_FOUND) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!S_ISDIR(info.st_mode) && KFileInUse(info.st_dev, info.st_ino)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    const char* name;
    bool own;
    int folder = KOpenFolderOf(to, name, own);
    if (folder < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    int moved = renameat(AT_FDCWD, from.host.c_str(), folder, name);
    int movedError = errno;
    if (own)
        close(folder);
    if (moved != 0) {
        SetLastError(movedError == EXDEV ? ERROR_NOT_SAME_DEVICE : KErrorOfErrno(movedError));
        return FALSE;
    }
    // A rename onto the name it has (in another case) changes nothing.
    if (replacing && from.host != to.host)
        KNameRemoved(from.host);
    else
        KNameMoved(from.host, to.host);
    CountChange();
    return TRUE;
}

extern "C" BOOL WINAPI MoveFileA(LPCSTR existingPath, LPCSTR newPath)
{
    return Rename(existingPath, newPath, false);
}

// NT keeps the moves for its next start in the registry, each as the pair
// "\??\" + the path and the new name ("" to delete), in the order asked.
static BOOL DelayUntilRestart(LPCSTR existingPath, LPCSTR newPath)
{
    static const char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    static const char kPending[] = "PendingFileRenameOperations";
    KPath from;
    DWORD error;
    if (!existingPath || !KResolve(existingPath, from, error)) {
        SetLastError(existingPath ? error : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HKEY key;
    LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
    if (result != ERROR_SUCCESS) {
        SetLastError((DWORD)result);
        return FALSE;
    }
    std::string list;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, kPending, NULL, &type, NULL, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ &&
        size > 0) {
        list.resize(size);
        RegQueryValueExA(key, kPending, NULL, &type, (LPBYTE)&list[0], &size);
        list.resize(size);
        while (!list.empty() && list.back() == 0)
            list.pop_back();
        if (!list.empty())
            list += '\0';
    }
    list += std::string("\\??\\") + from.windows + '\0';
    if (newPath) {
        KPath to;
        if (!KResolve(newPath, to, error)) {
            RegCloseKey(key);
            SetLastError(error);
            return FALSE;
        }
        list += std::string("!\\??\\") + to.windows;
    }
    list += std::string(1, '\0') + '\0';
    result = RegSetValueExA(key, kPending, 0, REG_MULTI_SZ, (const BYTE*)list.data(), (DWORD)list.size());
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        SetLastError((DWORD)result);
        return FALSE;
    }
    return TRUE;
}

// Windows 95 does not implement it: it fails, whatever it is asked, with
// ERROR_CALL_NOT_IMPLEMENTED. As on Windows NT otherwise; the copying form
// is not needed here.
extern "C" BOOL WINAPI MoveFileExA(LPCSTR existingPath, LPCSTR newPath, DWORD flags)
{
    if (KWindowsVersion() == K_WIN95) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    if (flags & ~(DWORD)(MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT)
        return DelayUntilRestart(existingPath, newPath);
    return Rename(existingPath, newPath, (flags & MOVEFILE_REPLACE_EXISTING) != 0);
}
