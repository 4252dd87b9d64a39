// The least that any copy of a list of files must do, for the benchmark,
// written apart from the installer and from its design: first a look at
// every source (its size); then per file the source opened, a temporary
// beside the target made only under a name that does not exist yet, the
// bytes in 8192-byte chunks, the source's times set on the temporary, both
// closed, and the rename that gives the temporary the target's name (over an
// earlier file when there is one); a folder is made only where one is
// missing. Built for Windows with the Win32 calls, and for Linux with the
// host's own calls (not through the stand-in), so that what the stand-in
// adds shows beside it.
// usage: minimalfloor LIST   each line "SOURCE|TARGET" (Windows paths, or host paths on Linux)
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

static const char kSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

static char g_buffer[8192];
static char g_lastFolder[1024];

#ifdef _WIN32
static bool SourceSize(const char* path, long long& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    size = ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    return true;
}

// False when a folder above is missing.
static bool MakeFolder(const char* path)
{
    return CreateDirectoryA(path, NULL) || GetLastError() != ERROR_PATH_NOT_FOUND;
}

// Windows 95 has no replacing rename: the earlier file steps aside.
static bool Rename(const char* from, const char* to)
{
    if (MoveFileA(from, to))
        return true;
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING))
        return true;
    char aside[1100];
    snprintf(aside, sizeof aside, "%s~~", to);
    if (!MoveFileA(to, aside))
        return false;
    if (!MoveFileA(from, to)) {
        MoveFileA(aside, to);
        return false;
    }
    DeleteFileA(aside);
    return true;
}

static bool CopyOne(const char* source, const char* temporary, const char* target)
{
    HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                            NULL);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    HANDLE out = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (out == INVALID_HANDLE_VALUE) {
        CloseHandle(in);
        return false;
    }
    bool good = true;
    for (;;) {
        DWORD count = 0, written = 0;
        if (!ReadFile(in, g_buffer, sizeof g_buffer, &count, NULL)) {
            good = false;
            break;
        }
        if (count > 0 && (!WriteFile(out, g_buffer, count, &written, NULL) || written != count)) {
            good = false;
            break;
        }
        if (count < sizeof g_buffer)
            break;
    }
    FILETIME created, accessed, modified;
    if (good && GetFileTime(in, &created, &accessed, &modified))
        SetFileTime(out, &created, &accessed, &modified);
    CloseHandle(in);
    CloseHandle(out);
    if (!good) {
        DeleteFileA(temporary);
        return false;
    }
    return Rename(temporary, target);
}
#else
static bool SourceSize(const char* path, long long& size)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return false;
    size = info.st_size;
    return true;
}

// False when a folder above is missing.
static bool MakeFolder(const char* path)
{
    return mkdir(path, 0755) == 0 || errno != ENOENT;
}

static bool CopyOne(const char* source, const char* temporary, const char* target)
{
    int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int out = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        return false;
    }
    bool good = true;
    for (;;) {
        ssize_t count = read(in, g_buffer, sizeof g_buffer);
        if (count < 0 || (count > 0 && write(out, g_buffer, (size_t)count) != count)) {
            good = false;
            break;
        }
        if (count < (ssize_t)sizeof g_buffer)
            break;
    }
    struct stat info;
    if (good && fstat(in, &info) == 0) {
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        futimens(out, times);
    }
    close(in);
    close(out);
    if (!good || rename(temporary, target) != 0) {
        unlink(temporary);
        return false;
    }
    return true;
}
#endif

// A folder, and the missing ones above it only when it cannot be made.
static void MakeFolderTree(char* path)
{
    if (MakeFolder(path))
        return;
    char* last = strrchr(path, kSeparator);
    if (!last || last == path || last[-1] == ':')
        return;
    *last = 0;
    MakeFolderTree(path);
    *last = kSeparator;
    MakeFolder(path);
}

// The target's folder, once per folder.
static void MakeFoldersOf(const char* target)
{
    const char* last = strrchr(target, kSeparator);
    if (!last || (size_t)(last - target) >= sizeof g_lastFolder)
        return;
    size_t length = (size_t)(last - target);
    if (strlen(g_lastFolder) == length && strncmp(g_lastFolder, target, length) == 0)
        return;
    memcpy(g_lastFolder, target, length);
    g_lastFolder[length] = 0;
    char path[1024];
    memcpy(path, g_lastFolder, length + 1);
    MakeFolderTree(path);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: minimalfloor LIST\n");
        return 2;
    }
    FILE* list = fopen(argv[1], "r");
    if (list == NULL)
        return 2;
    char line[2100];
    int failures = 0;
    long long total = 0;
    // The sizes first, as an installation shows the space it needs.
    while (fgets(line, sizeof line, list)) {
        line[strcspn(line, "\r\n|")] = 0;
        long long size;
        if (line[0] && SourceSize(line, size))
            total += size;
        else if (line[0])
            failures++;
    }
    rewind(list);
    while (fgets(line, sizeof line, list)) {
        line[strcspn(line, "\r\n")] = 0;
        char* bar = strchr(line, '|');
        if (bar == NULL)
            continue;
        *bar = 0;
        const char* target = bar + 1;
        char temporary[1100];
        snprintf(temporary, sizeof temporary, "%s~", target);
        MakeFoldersOf(target);
        if (!CopyOne(line, temporary, target))
            failures++;
    }
    fclose(list);
    return failures != 0 || total < 0;
}
