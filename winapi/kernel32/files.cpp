// File handles: opening with the platform's dispositions, access and
// sharing between the handles of this process, reading, writing, seeking.
#include "kernel.h"
#include "crt/newfault.h"
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define FILE_SHARE_DELETE_BIT 0x00000004
#define GENERIC_ALL_BIT 0x10000000u
#define ERROR_NEGATIVE_SEEK_CODE 131L

// Handle values are small multiples of four, as the platform's are, so
// that they survive a trip through a 32-bit HFILE.
static const UINT_PTR kFirstHandle = 0x100;
static const size_t kMaxFiles = 2048;
static std::vector<KFile*> s_files;

static HANDLE HandleOfSlot(size_t slot)
{
    return (HANDLE)(kFirstHandle + 4 * slot);
}

KFile* KFileOfHandle(HANDLE handle)
{
    UINT_PTR value = (UINT_PTR)handle;
    if (value < kFirstHandle || (value - kFirstHandle) % 4 != 0)
        return 0;
    size_t slot = (value - kFirstHandle) / 4;
    return slot < s_files.size() ? s_files[slot] : 0;
}

static bool CanRead(DWORD access) { return (access & (GENERIC_READ | GENERIC_ALL_BIT | 0x1)) != 0; }
static bool CanWrite(DWORD access) { return (access & (GENERIC_WRITE | GENERIC_ALL_BIT | 0x2 | 0x4)) != 0; }

bool KHostReadOnly(unsigned int mode)
{
    // We may run as root, who may write anything: the bits decide.
    return !S_ISDIR(mode) && (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// A file we made is known by its descriptor alone until another open or a
// removal needs to tell whether it is the same file.
static void Identify(KFile* file)
{
    struct stat info;
    if (file->identified || fstat(file->fd, &info) != 0)
        return;
    file->device = info.st_dev;
    file->inode = info.st_ino;
    file->identified = true;
}

bool KFileInUse(unsigned long long device, unsigned long long inode)
{
    for (size_t i = 0; i < s_files.size(); i++) {
        KFile* open = s_files[i];
        if (open)
            Identify(open);
        if (open && open->device == device && open->inode == inode &&
            (CanRead(open->access) || CanWrite(open->access)) && !(open->share & FILE_SHARE_DELETE_BIT))
            return true;
    }
    return false;
}

// The platform's share check: each side must allow what the other does.
static bool SharingAllows(const struct stat& info, DWORD access, DWORD share)
{
    if ((!CanRead(access) && !CanWrite(access)) || S_ISCHR(info.st_mode))
        return true;
    for (size_t i = 0; i < s_files.size(); i++) {
        KFile* open = s_files[i];
        if (open)
            Identify(open);
        if (!open || open->device != (unsigned long long)info.st_dev || open->inode != (unsigned long long)info.st_ino)
            continue;
        if (!CanRead(open->access) && !CanWrite(open->access))
            continue;
        if ((CanRead(access) && !(open->share & FILE_SHARE_READ)) ||
            (CanWrite(access) && !(open->share & FILE_SHARE_WRITE)) ||
            (CanRead(open->access) && !(share & FILE_SHARE_READ)) ||
            (CanWrite(open->access) && !(share & FILE_SHARE_WRITE)))
            return false;
    }
    return true;
}

static HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Closed handles' records wait here to be used again (kept to the end, so
// that they are never lost).
static std::vector<KFile*>& s_spare = *new std::vector<KFile*>();

static HANDLE AddFile(int fd, const struct stat& info, DWORD access, DWORD share, const std::string& key)
{
    size_t slot = 0;
    while (slot < s_files.size() && s_files[slot])
        slot++;
    if (slot == kMaxFiles) {
        close(fd);
        return Fail(ERROR_TOO_MANY_OPEN_FILES);
    }
    if (slot == s_files.size())
        s_files.push_back(0);
    KFile* file;
    if (s_spare.empty())
        file = new KFile;
    else {
        file = s_spare.back();
        s_spare.pop_back();
    }
    file->fd = fd;
    file->access = access;
    file->share = share;
    file->key = key;
    file->device = info.st_dev;
    file->inode = info.st_ino;
    file->identified = true;
    file->mode = info.st_mode;
    file->offset = 0;
    file->reads = 0;
    file->writes = 0;
    s_files[slot] = file;
    return HandleOfSlot(slot);
}

// Why an existing file may not be opened so, or NO_ERROR.
static DWORD Refusal(const KPath& path, const struct stat& info, DWORD access, DWORD share, DWORD disposition)
{
    if (S_ISDIR(info.st_mode))
        return disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
    if (path.trailingSeparator)
        return ERROR_INVALID_NAME;
    if (disposition == CREATE_NEW)
        return ERROR_FILE_EXISTS;
    bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if ((CanWrite(access) || truncate) && KHostReadOnly(info.st_mode))
        return ERROR_ACCESS_DENIED;
    if (!SharingAllows(info, access, share))
        return ERROR_SHARING_VIOLATION;
    return NO_ERROR;
}

// Every DOS device is modelled as the null device.
static HANDLE OpenDevice(DWORD access, DWORD share)
{
    int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Fail(ERROR_FILE_NOT_FOUND);
    struct stat info;
    fstat(fd, &info);
    HANDLE handle = AddFile(fd, info, access, share, "");
    if (handle != INVALID_HANDLE_VALUE)
        SetLastError(NO_ERROR);
    return handle;
}

// A creation or a write goes through no link out of the machine; a read may.
static bool MustStayInside(DWORD access, DWORD disposition)
{
    return CanWrite(access) || disposition != OPEN_EXISTING;
}

static HANDLE OpenExisting(const KPath& path, DWORD access, DWORD share, DWORD disposition)
{
    bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    // Opened first and then looked at through the descriptor: the file is
    // looked up once. Nothing is changed before every check has passed.
    // Without O_NONBLOCK a pipe's open would wait for its other end (on a
    // file on a disk the flag does nothing, so it stays).
    int flags = (CanWrite(access) || truncate ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
    int fd = MustStayInside(access, disposition) ? KOpenInside(path, flags, 0) : open(path.host.c_str(), flags);
    int openError = errno;
    if (fd < 0 && openError == EACCES && MustStayInside(access, disposition) &&
        !KInsideDrive(path.drive, path.host))
        return Fail(ERROR_ACCESS_DENIED);
    struct stat info;
    if (fd >= 0 ? fstat(fd, &info) != 0 : stat(path.host.c_str(), &info) != 0) {
        DWORD error = KErrorOfErrno(errno);
        if (fd >= 0)
            close(fd);
        return Fail(error);
    }
    DWORD refusal = Refusal(path, info, access, share, disposition);
    if (refusal != NO_ERROR) {
        if (fd >= 0)
            close(fd);
        return Fail(refusal);
    }
    if (fd < 0)
        return Fail(KErrorOfErrno(openError));
    if (truncate && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
        DWORD error = KErrorOfErrno(errno);
        close(fd);
        return Fail(error);
    }
    HANDLE handle = AddFile(fd, info, access, share, path.key);
    if (handle != INVALID_HANDLE_VALUE)
        SetLastError(disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return handle;
}

static mode_t HostUmask()
{
    static int s_mask = -1;
    if (s_mask < 0) {
        s_mask = (int)umask(0);
        umask((mode_t)s_mask);
    }
    return (mode_t)s_mask;
}

static HANDLE CreateMissing(const KPath& path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)
        return Fail(ERROR_FILE_NOT_FOUND);
    if (path.trailingSeparator || path.parts.empty())
        return Fail(ERROR_INVALID_NAME);
    mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    int fd = KOpenInside(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return Fail(errno == EACCES && !KInsideDrive(path.drive, path.host) ? ERROR_ACCESS_DENIED
                                                                           : KErrorOfErrno(errno));
    KNameAdded(path.host);
    // A umask must not make new files read-only.
    struct stat info;
    memset(&info, 0, sizeof info);
    info.st_mode = S_IFREG | (mode & ~HostUmask());
    if (!(flags & FILE_ATTRIBUTE_READONLY) && !(info.st_mode & S_IWUSR) && fchmod(fd, (info.st_mode | S_IWUSR) & 07777) == 0)
        info.st_mode |= S_IWUSR;
    HANDLE handle = AddFile(fd, info, access, share, path.key);
    if (handle == INVALID_HANDLE_VALUE)
        return handle;
    KFileOfHandle(handle)->identified = false;
    SetLastError(NO_ERROR);
    return handle;
}

extern "C" HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE templateFile)
{
    WaNewFaultPause pause;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER);
    KPath path;
    DWORD error;
    if (!KResolve(name, path, error))
        return Fail(error);
    if (KFaultOpen(path.key, error))
        return Fail(error);
    // The stand-in's programs have no console, and so cannot open it.
    if (KIsConsole(path))
        return Fail(ERROR_INVALID_HANDLE);
    if (KIsDevice(path))
        return OpenDevice(access, share);
    // A link (of the file or of a folder on its way) out of the machine is
    // not followed by a creation or a write: the opens below refuse it.
    if (path.missingFrom < 0 && !path.blocked)
        return OpenExisting(path, access, share, disposition);
    if (KMissingError(path) != ERROR_FILE_NOT_FOUND)
        return Fail(ERROR_PATH_NOT_FOUND);
    return CreateMissing(path, access, share, disposition, flags);
}

extern "C" BOOL WINAPI CloseHandle(HANDLE handle)
{
    WaNewFaultPause pause;
    if (handle == INVALID_HANDLE_VALUE)   // also the process's own pseudo handle
        return TRUE;
    KFile* file = KFileOfHandle(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    close(file->fd);
    s_files[((UINT_PTR)handle - kFirstHandle) / 4] = 0;
    s_spare.push_back(file);
    return TRUE;
}

// A file on a disk keeps its pointer here and is read and written at it, so
// that a move of the pointer costs the host nothing; a pipe or a device has
// the host's own.
static bool Positioned(const KFile* file)
{
    return S_ISREG(file->mode);
}

// Reads or writes the whole count unless the end of the file or an error
// comes first; at an explicit offset when one is given.
static bool Transfer(KFile* file, void* buffer, DWORD count, bool writing, LPOVERLAPPED overlapped, DWORD& done)
{
    done = 0;
    bool positioned = overlapped || Positioned(file);
    off_t at = (off_t)file->offset;
    if (overlapped)
        at = (off_t)(((unsigned long long)overlapped->OffsetHigh << 32) | overlapped->Offset);
    while (done < count) {
        char* bytes = (char*)buffer + done;
        ssize_t n;
        if (positioned)
            n = writing ? pwrite(file->fd, bytes, count - done, at + done) : pread(file->fd, bytes, count - done, at + done);
        else
            n = writing ? write(file->fd, bytes, count - done) : read(file->fd, bytes, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(KErrorOfErrno(errno));
            return false;
        }
        if (n == 0)
            break;
        done += (DWORD)n;
    }
    if (Positioned(file))
        file->offset = (long long)(at + done);
    else if (overlapped)
        lseek(file->fd, at + done, SEEK_SET);
    return true;
}

// What ReadFile and WriteFile share: the handle, its access, the faults on
// demand, then the transfer itself.
static BOOL ReadOrWrite(HANDLE handle, void* buffer, DWORD count, bool writing, LPDWORD done,
                        LPOVERLAPPED overlapped)
{
    if (done)
        *done = 0;
    KFile* file = KFileOfHandle(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!(writing ? CanWrite(file->access) : CanRead(file->access))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD error;
    if (writing ? KFaultWrite(file->key, ++file->writes, error) : KFaultRead(file->key, ++file->reads, error)) {
        SetLastError(error);
        return FALSE;
    }
    if (writing && !file->key.empty() && count > 0 && KDriveLimited(file->key[0])) {
        struct stat info;
        long long at = overlapped ? (long long)(((unsigned long long)overlapped->OffsetHigh << 32) | overlapped->Offset)
                                  : file->offset;
        if (fstat(file->fd, &info) == 0 && S_ISREG(info.st_mode)) {
            count = KDriveRoom(file->key[0], (long long)info.st_size, at, count);
            if (count == 0) {
                SetLastError(ERROR_DISK_FULL);
                return FALSE;
            }
        }
    }
    DWORD moved;
    bool ok = Transfer(file, buffer, count, writing, overlapped, moved);
    if (done)
        *done = moved;
    return ok;
}

extern "C" BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    return ReadOrWrite(handle, buffer, toRead, false, read, overlapped);
}

extern "C" BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped)
{
    return ReadOrWrite(handle, (void*)buffer, toWrite, true, written, overlapped);
}

// Moves the file pointer; false with the platform's error when the move is
// refused (a position before the start of the file).
static bool MovePointer(HANDLE handle, long long distance, DWORD method, long long& position)
{
    KFile* file = KFileOfHandle(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The host refuses a position before the start and leaves the pointer.
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    long long moved = -1;
    struct stat info;
    if (!Positioned(file)) {
        if (method != FILE_BEGIN || distance >= 0)
            moved = lseek(file->fd, (off_t)distance, kWhence[method]);
    } else if (method == FILE_BEGIN)
        moved = distance;
    else if (method == FILE_CURRENT)
        moved = file->offset + distance;
    else if (fstat(file->fd, &info) == 0)
        moved = (long long)info.st_size + distance;
    if (moved < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK_CODE);
        return false;
    }
    if (Positioned(file))
        file->offset = moved;
    position = moved;
    return true;
}

extern "C" LONG WINAPI _llseek(HFILE file, LONG offset, int origin)
{
    long long position;
    if (origin < 0 || !MovePointer((HANDLE)(UINT_PTR)(unsigned int)file, offset, (DWORD)origin, position))
        return HFILE_ERROR;
    return (LONG)position;
}

extern "C" DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method)
{
    long long move = distanceHigh ? (long long)(((unsigned long long)(DWORD)*distanceHigh << 32) | (DWORD)distance)
                                  : (long long)distance;
    long long position;
    if (!MovePointer(handle, move, method, position))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = (LONG)(position >> 32);
    // The one success that looks like failure must say so.
    if ((DWORD)position == INVALID_SET_FILE_POINTER)
        SetLastError(NO_ERROR);
    return (DWORD)position;
}

extern "C" BOOL WINAPI SetEndOfFile(HANDLE handle)
{
    KFile* file = KFileOfHandle(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!CanWrite(file->access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t end = Positioned(file) ? (off_t)file->offset : lseek(file->fd, 0, SEEK_CUR);
    // A file already ending there is left alone: a truncation of a new,
    // empty file would make the host write it out at once when it is closed.
    struct stat info;
    if (fstat(file->fd, &info) == 0 && info.st_size == end)
        return TRUE;
    if (ftruncate(file->fd, end) != 0) {
        SetLastError(KErrorOfErrno(errno));
        return FALSE;
    }
    return TRUE;
}

extern "C" DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    KFile* file = KFileOfHandle(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    struct stat info;
    fstat(file->fd, &info);
    unsigned long long size = (unsigned long long)info.st_size;
    if (sizeHigh)
        *sizeHigh = (DWORD)(size >> 32);
    if ((DWORD)size == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return (DWORD)size;
}

extern "C" DWORD WINAPI GetFileType(HANDLE handle)
{
    // A descriptor's type never changes: the one seen at the open answers.
    KFile* file = KFileOfHandle(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    SetLastError(NO_ERROR);
    if (S_ISCHR(file->mode))
        return FILE_TYPE_CHAR;
    if (S_ISFIFO(file->mode) || S_ISSOCK(file->mode))
        return FILE_TYPE_PIPE;
    return FILE_TYPE_DISK;
}
