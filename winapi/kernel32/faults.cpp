// Faults on demand for the file calls. Paths are Windows paths, resolved
// like any path given to a file call and compared without regard to case.
#include "kernel.h"
#include "crt/newfault.h"

struct KFault {
    std::string key;
    int count;     // chunk number, or opens still to fail
    DWORD error;
};

static std::vector<KFault> s_opens, s_reads, s_writes, s_directories;

static void Add(std::vector<KFault>& faults, const char* windowsPath, int count, DWORD error)
{
    KPath path;
    DWORD unused;
    if (!KResolve(windowsPath, path, unused))
        return;
    KFault fault = { path.key, count, error };
    faults.push_back(fault);
}

extern "C" void WaFaultReadAt(const char* windowsPath, int chunk, DWORD error)
{
    WaNewFaultPause pause;
    Add(s_reads, windowsPath, chunk, error);
}

extern "C" void WaFaultWriteAt(const char* windowsPath, int chunk, DWORD error)
{
    WaNewFaultPause pause;
    Add(s_writes, windowsPath, chunk, error);
}

extern "C" void WaFaultCreateDirectory(const char* windowsPath, DWORD error)
{
    WaNewFaultPause pause;
    Add(s_directories, windowsPath, 0, error);
}

extern "C" void WaFaultOpen(const char* windowsPath, int times, DWORD error)
{
    WaNewFaultPause pause;
    Add(s_opens, windowsPath, times, error);
}

void WaFaultResetFiles()
{
    s_opens.clear();
    s_reads.clear();
    s_writes.clear();
    s_directories.clear();
}

extern "C" void WaFaultReset(void)
{
    WaFaultResetFiles();
    WaFaultResetRegistry();
    WaFaultResetCom();
}

bool KFaultOpen(const std::string& key, DWORD& error)
{
    for (size_t i = 0; i < s_opens.size(); i++)
        if (s_opens[i].key == key && s_opens[i].count > 0) {
            s_opens[i].count--;
            error = s_opens[i].error;
            return true;
        }
    return false;
}

static bool AtCall(const std::vector<KFault>& faults, const std::string& key, int call, DWORD& error)
{
    for (size_t i = 0; i < faults.size(); i++)
        if (faults[i].key == key && faults[i].count == call) {
            error = faults[i].error;
            return true;
        }
    return false;
}

bool KFaultRead(const std::string& key, int call, DWORD& error)
{
    return AtCall(s_reads, key, call, error);
}

bool KFaultWrite(const std::string& key, int call, DWORD& error)
{
    return AtCall(s_writes, key, call, error);
}

bool KFaultCreateDirectory(const std::string& key, DWORD& error)
{
    return AtCall(s_directories, key, 0, error);
}
