// The process: its last error, module, Windows directory, clock and end.
#include "kernel.h"
#include "crt/newfault.h"
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static thread_local DWORD t_lastError;

extern "C" DWORD WINAPI GetLastError(void)
{
    return t_lastError;
}

extern "C" void WINAPI SetLastError(DWORD error)
{
    t_lastError = error;
}

DWORD KErrorOfErrno(int host)
{
    switch (host) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: return ERROR_READ_FAULT;
    }
    return ERROR_INVALID_FUNCTION;
}

// Copies text into a caller's buffer the way the platform's directory calls
// do: the length without terminator when it fits, else the size needed.
static UINT GiveDirectory(const std::string& text, LPSTR buffer, UINT size)
{
    if (!buffer || size <= text.size())
        return (UINT)text.size() + 1;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return (UINT)text.size();
}

KVersion KWindowsVersion()
{
    const char* version = getenv("WINAPI_VERSION");
    return version && strcmp(version, "nt40") == 0 ? K_NT40 : K_WIN95;
}

// Version 4.0 in the low word; Windows 95 sets the high bit (build 950),
// NT 4.0 gives its build (1381) in the high word.
extern "C" DWORD WINAPI GetVersion(void)
{
    return KWindowsVersion() == K_WIN95 ? 0xC3B60004u : 0x05650004u;
}

// WINAPI_WINDIR moves the Windows directory, e.g. to "C:\" for a system
// installed in a drive's root.
extern "C" UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    WaNewFaultPause pause;
    const char* moved = getenv("WINAPI_WINDIR");
    return GiveDirectory(moved && *moved ? std::string(moved) : KFreshWindowsFolder(), buffer, size);
}

// WINAPI_MODULE_PATH: the Windows path of the program's file, for a build
// that runs in the place of a program installed on the machine.
static const std::string& ModuleWindowsPath()
{
    static std::string path;
    const char* given = getenv("WINAPI_MODULE_PATH");
    if (path.empty() && given != nullptr && given[0] != 0)
        path = given;
    if (path.empty() && !KWindowsPathOfHost(KExecutablePath(), path)) {
        const std::string& host = KExecutablePath();
        path = "D:\\" + host.substr(host.rfind('/') + 1);
    }
    return path;
}

// A name too long for the buffer is cut to its size, without terminator.
extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    WaNewFaultPause pause;
    if (module && module != GetModuleHandleA(NULL)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::string& path = ModuleWindowsPath();
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() < size) {
        memcpy(buffer, path.c_str(), path.size() + 1);
        return (DWORD)path.size();
    }
    memcpy(buffer, path.c_str(), size);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

static std::string g_commandLine;
static size_t g_argumentsAt;

char* WaTakeCommandLine(int argc, char** argv)
{
    g_commandLine = ModuleWindowsPath();
    // The arguments start after the blank that follows the program.
    g_argumentsAt = g_commandLine.size() + (argc > 1 ? 1 : 0);
    for (int i = 1; i < argc; i++) {
        g_commandLine += ' ';
        g_commandLine += argv[i];
    }
    return &g_commandLine[g_argumentsAt];
}

extern "C" LPSTR WINAPI GetCommandLineA(void)
{
    if (g_commandLine.empty())
        g_commandLine = ModuleWindowsPath();
    return &g_commandLine[0];
}

// The program's instance: the load address the platform gives an .EXE.
extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR name)
{
    if (!name)
        return (HMODULE)(UINT_PTR)0x00400000;
    SetLastError(126);   // ERROR_MOD_NOT_FOUND: no other modules here
    return NULL;
}

extern "C" void WINAPI ExitProcess(UINT code)
{
    exit((int)code);
}

extern "C" void WINAPI Sleep(DWORD milliseconds)
{
    struct timespec wait = { (time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L };
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

extern "C" DWORD WINAPI GetTickCount(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (DWORD)((unsigned long long)now.tv_sec * 1000u + (unsigned long long)now.tv_nsec / 1000000u);
}
