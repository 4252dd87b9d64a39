// The machine: a host directory with one folder per drive letter. The
// folder holding the running program is drive D: (the medium), unless the
// program already lies on one of the machine's drives.
#include "kernel.h"
#include "crt/newfault.h"
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static std::string s_machine;       // as given or created
static std::string s_machineReal;   // realpath, for the reverse mapping
static std::string s_temporary;     // a machine of our own, removed at exit
static pid_t s_temporaryOwner;

static bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder, and those above it only when they are missing: the calls do
// not grow with the depth of the machine's own folder.
static void MakeTree(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0 || errno != ENOENT)
        return;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return;
    MakeTree(path.substr(0, slash));
    mkdir(path.c_str(), 0755);
}

bool KRealPath(const std::string& path, std::string& real)
{
    // The kernel names what a descriptor leads to in one call, where
    // realpath() looks at every folder of the path.
    int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        char link[64], name[PATH_MAX];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t n = readlink(link, name, sizeof name - 1);
        close(fd);
        if (n > 0 && name[0] == '/') {
            real.assign(name, (size_t)n);
            return true;
        }
    } else if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return false;
    real = resolved;
    return true;
}

static bool IsEmptyDirectory(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return true;
    bool empty = true;
    while (struct dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    closedir(dir);
    return empty;
}

extern const unsigned char g_freshMachine[];
extern const size_t g_freshMachineSize;

// The lines of the built-in description that belong to the machine of the
// running Windows version, in order.
static void FreshLines(std::vector<std::string>& lines)
{
    const char* wanted = KWindowsVersion() == K_NT40 ? "nt40" : "win95";
    std::string all((const char*)g_freshMachine, g_freshMachineSize);
    bool inMachine = false;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line[line.size() - 1] == '\r')
            line.erase(line.size() - 1);
        if (line.compare(0, 8, "machine ") == 0)
            inMachine = line.substr(8) == wanted;
        else if (inMachine)
            lines.push_back(line);
    }
}

void WaFreshMachine(std::vector<WaFreshFact>& facts)
{
    WaNewFaultPause pause;
    facts.clear();
    std::vector<std::string> lines;
    FreshLines(lines);
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string& line = lines[i];
        WaFreshFact fact;
        fact.folder = line.compare(0, 7, "folder ") == 0;
        fact.key = line.compare(0, 4, "key ") == 0;
        fact.type = REG_SZ;
        if (fact.folder) {
            fact.path = line.substr(7);
        } else if (fact.key) {
            fact.path = line.substr(4);
        } else if (line.compare(0, 6, "value ") == 0 || line.compare(0, 7, "expand ") == 0) {
            size_t from = line[0] == 'e' ? 7 : 6;
            size_t bar = line.find('|');
            size_t equals = line.find('=', bar);
            if (bar == std::string::npos || equals == std::string::npos)
                continue;
            fact.type = from == 7 ? REG_EXPAND_SZ : REG_SZ;
            fact.path = line.substr(from, bar - from);
            fact.name = line.substr(bar + 1, equals - bar - 1);
            fact.text = line.substr(equals + 1);
        } else {
            continue;
        }
        facts.push_back(fact);
    }
}

const std::string& KFreshWindowsFolder()
{
    static std::string folders[2];
    std::string& folder = folders[KWindowsVersion()];
    if (folder.empty()) {
        WaNewFaultPause pause;
        std::vector<std::string> lines;
        FreshLines(lines);
        for (size_t i = 0; i < lines.size() && folder.empty(); i++)
            if (lines[i].compare(0, 8, "windows ") == 0)
                folder = lines[i].substr(8);
        if (folder.empty())
            folder = "C:\\WINDOWS";
    }
    return folder;
}

// A new system of the machine's version; the registry lays out its own file.
static void LayOutFreshSystem(const std::string& machine)
{
    std::vector<WaFreshFact> facts;
    WaFreshMachine(facts);
    for (size_t i = 0; i < facts.size(); i++) {
        const std::string& path = facts[i].path;
        if (!facts[i].folder || path.size() < 3 || path[1] != ':')
            continue;
        std::string host = machine + "/" + path[0];
        for (size_t k = 2; k < path.size(); k++)
            host += path[k] == '\\' ? '/' : path[k];
        MakeTree(host);
    }
}

static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

static void RemoveTemporaryMachine()
{
    if (s_temporary.empty() || getpid() != s_temporaryOwner || getenv("WINAPI_KEEP_MACHINE"))
        return;
    nftw(s_temporary.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

static void UseMachine(const std::string& dir)
{
    s_machine = dir;
    while (s_machine.size() > 1 && s_machine[s_machine.size() - 1] == '/')
        s_machine.erase(s_machine.size() - 1);
    if (!IsDirectory(s_machine))
        MakeTree(s_machine);
    if (IsEmptyDirectory(s_machine))
        LayOutFreshSystem(s_machine);
    if (!KRealPath(s_machine, s_machineReal))
        s_machineReal = s_machine;
}

// A process stopped by a signal removes its machine too, then dies of it.
static void RemoveOnSignal(int signalNumber)
{
    RemoveTemporaryMachine();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

static void RemoveOnSignals()
{
    const int signals[] = { SIGINT, SIGTERM, SIGHUP };
    for (size_t i = 0; i < sizeof signals / sizeof signals[0]; i++) {
        struct sigaction current;
        if (sigaction(signals[i], NULL, &current) == 0 && current.sa_handler == SIG_DFL)
            signal(signals[i], RemoveOnSignal);
    }
}

// Parallel test processes must never share a machine, so each process that
// names none gets a fresh one of its own.
static void UseTemporaryMachine()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/wa-machine-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) {
        perror("stand-in: cannot create a machine directory");
        abort();
    }
    if (s_temporary.empty()) {
        atexit(RemoveTemporaryMachine);
        RemoveOnSignals();
    }
    s_temporary = name.data();
    s_temporaryOwner = getpid();
    UseMachine(s_temporary);
}

static const std::string& Machine()
{
    if (s_machine.empty()) {
        const char* fromEnvironment = getenv("WINAPI_MACHINE");
        if (fromEnvironment && *fromEnvironment)
            UseMachine(fromEnvironment);
        else
            UseTemporaryMachine();
    }
    return s_machine;
}

extern "C" void WaSetMachineDir(const char* hostDir)
{
    WaNewFaultPause pause;
    if (hostDir && *hostDir)
        UseMachine(hostDir);
}

extern "C" const char* WaMachineDir(void)
{
    WaNewFaultPause pause;
    return Machine().c_str();
}

const std::string& KExecutablePath()
{
    static std::string path;
    if (path.empty()) {
        char real[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", real, sizeof real - 1);
        path = n > 0 ? std::string(real, (size_t)n) : "/SETUP.EXE";
    }
    return path;
}

static std::string ExecutableFolder()
{
    const std::string& exe = KExecutablePath();
    size_t slash = exe.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : exe.substr(0, slash);
}

bool KBelow(const std::string& host, const std::string& folder, std::string& rest)
{
    if (host.compare(0, folder.size(), folder) != 0)
        return false;
    if (host.size() == folder.size()) {
        rest.clear();
        return true;
    }
    if (folder.size() > 1 && host[folder.size()] != '/')
        return false;
    rest = host.substr(folder.size() == 1 ? 1 : folder.size() + 1);
    return true;
}

static bool DriveOfHost(const std::string& host, char& drive, std::string& rest)
{
    std::string inMachine;
    Machine();
    if (KBelow(host, s_machineReal, inMachine) && inMachine.size() >= 1 && inMachine[0] >= 'A' &&
        inMachine[0] <= 'Z' && (inMachine.size() == 1 || inMachine[1] == '/')) {
        drive = inMachine[0];
        rest = inMachine.size() > 2 ? inMachine.substr(2) : "";
        return true;
    }
    return false;
}

static bool MediumIsOwnDrive()
{
    char drive;
    std::string rest;
    return !DriveOfHost(ExecutableFolder(), drive, rest);
}

std::string KDriveFolder(char drive)
{
    if (drive == 'D' && MediumIsOwnDrive())
        return ExecutableFolder();
    return Machine() + "/" + drive;
}

bool KWindowsPathOfHost(const std::string& hostPath, std::string& windowsPath)
{
    std::string host;
    if (!KRealPath(hostPath, host))
        host = hostPath;
    char drive;
    std::string rest;
    if (MediumIsOwnDrive() && KBelow(host, ExecutableFolder(), rest))
        drive = 'D';
    else if (!DriveOfHost(host, drive, rest))
        return false;
    std::string name;
    if (!K1252OfUtf8(rest, name))
        return false;
    windowsPath = std::string(1, drive) + ":\\";
    for (size_t i = 0; i < name.size(); i++)
        windowsPath += name[i] == '/' ? '\\' : name[i];
    return true;
}
