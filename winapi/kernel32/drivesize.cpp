// Drives of a limited size: WINAPI_DRIVE_SIZES ("E=524288,F=...", bytes) or
// WaSetDriveSize give a drive of the machine a capacity, counted in 4096-byte
// clusters as a small disk counts them. A write that does not fit writes
// what fits and reports that count, as Wine on a full host disk does; one
// that fits nothing fails with ERROR_DISK_FULL.
#include "kernel.h"
#include "crt/newfault.h"
#include <ftw.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static const long long kCluster = 4096;
static long long s_sizes[26];
static bool s_read;

static void ReadEnvironment()
{
    if (s_read)
        return;
    s_read = true;
    const char* text = getenv("WINAPI_DRIVE_SIZES");
    while (text && *text) {
        char letter = (char)KUpper1252((unsigned char)text[0]);
        if (letter >= 'A' && letter <= 'Z' && text[1] == '=')
            s_sizes[letter - 'A'] = atoll(text + 2);
        text = strchr(text, ',');
        if (text)
            text++;
    }
}

extern "C" void WaSetDriveSize(char drive, long long bytes)
{
    ReadEnvironment();
    char letter = (char)KUpper1252((unsigned char)drive);
    if (letter >= 'A' && letter <= 'Z')
        s_sizes[letter - 'A'] = bytes;
}

static long long Clusters(long long bytes)
{
    return (bytes + kCluster - 1) / kCluster;
}

static long long s_used;

static int CountFile(const char*, const struct stat* info, int type, struct FTW*)
{
    if (type == FTW_F)
        s_used += Clusters((long long)info->st_size);
    return 0;
}

// Free clusters of a limited drive, or -1 when the drive has no limit.
static long long FreeClusters(char drive)
{
    ReadEnvironment();
    if (drive < 'A' || drive > 'Z' || s_sizes[drive - 'A'] <= 0)
        return -1;
    s_used = 0;
    nftw(KDriveFolder(drive).c_str(), CountFile, 16, FTW_PHYS);
    long long free = s_sizes[drive - 'A'] / kCluster - s_used;
    return free < 0 ? 0 : free;
}

bool KDriveLimited(char drive)
{
    ReadEnvironment();
    return drive >= 'A' && drive <= 'Z' && s_sizes[drive - 'A'] > 0;
}

DWORD KDriveRoom(char drive, long long size, long long at, DWORD count)
{
    long long free = FreeClusters(drive);
    if (free < 0 || count == 0)
        return count;
    long long end = (Clusters(size) + free) * kCluster;
    if (at >= end)
        return 0;
    return end - at < (long long)count ? (DWORD)(end - at) : count;
}
