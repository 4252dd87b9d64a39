// File times: FILETIME counts 100 ns since 1601, the host counts from 1970.
// Last access and last write live in the host's timestamps. A Linux file
// system keeps a birth time but offers no way to set one: GetFileTime
// reports the birth time where statx knows it, else the last write, and a
// creation time given to SetFileTime is accepted and dropped.
#include "kernel.h"
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

static const unsigned long long kSecondsFrom1601To1970 = 11644473600ull;
static const unsigned long long kTicksPerSecond = 10000000ull;

static FILETIME FileTimeOf(long long seconds, long long nanoseconds)
{
    unsigned long long ticks = (unsigned long long)(seconds + (long long)kSecondsFrom1601To1970) * kTicksPerSecond +
                               (unsigned long long)nanoseconds / 100;
    FILETIME time;
    time.dwLowDateTime = (DWORD)ticks;
    time.dwHighDateTime = (DWORD)(ticks >> 32);
    return time;
}

// A missing or zero FILETIME leaves that time as it is, as on the platform.
static struct timespec HostTimeOf(const FILETIME* time)
{
    struct timespec host;
    unsigned long long ticks = time ? ((unsigned long long)time->dwHighDateTime << 32) | time->dwLowDateTime : 0;
    if (ticks == 0 || ticks == ~0ull) {
        host.tv_sec = 0;
        host.tv_nsec = UTIME_OMIT;
        return host;
    }
    host.tv_sec = (time_t)((long long)(ticks / kTicksPerSecond) - (long long)kSecondsFrom1601To1970);
    host.tv_nsec = (long)(ticks % kTicksPerSecond) * 100;
    return host;
}

extern "C" BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite)
{
    KFile* file = KFileOfHandle(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    struct statx info;
    if (statx(file->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        SetLastError(KErrorOfErrno(errno));
        return FALSE;
    }
    if (lastAccess)
        *lastAccess = FileTimeOf(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    if (lastWrite)
        *lastWrite = FileTimeOf(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    if (creation) {
        if (info.stx_mask & STATX_BTIME)
            *creation = FileTimeOf(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
        else
            *creation = FileTimeOf(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    }
    return TRUE;
}

extern "C" BOOL WINAPI SetFileTime(HANDLE handle, const FILETIME* creation, const FILETIME* lastAccess,
                                   const FILETIME* lastWrite)
{
    KFile* file = KFileOfHandle(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    struct timespec times[2] = { HostTimeOf(lastAccess), HostTimeOf(lastWrite) };
    if (futimens(file->fd, times) != 0) {
        SetLastError(KErrorOfErrno(errno));
        return FALSE;
    }
    return TRUE;
}
