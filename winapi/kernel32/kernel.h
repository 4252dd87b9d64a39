// What the kernel files of the stand-in share: the machine, path
// resolution, code page 1252 and the file handle table.
#ifndef WA_K_KERNEL_H
#define WA_K_KERNEL_H

#include <string>
#include <vector>
#include <sys/stat.h>
#include "internal.h"
#include "codepage.h"

// ---- machine (machine.cpp) --------------------------------------------------
// Host folder of a drive letter ('A'..'Z'); an absent drive's folder is missing.
std::string KDriveFolder(char drive);
// Windows path of a host path that lies in a drive, false otherwise.
bool KWindowsPathOfHost(const std::string& hostPath, std::string& windowsPath);
// True when host lies at or below folder (the root "/" too); rest receives
// what follows.
bool KBelow(const std::string& host, const std::string& folder, std::string& rest);
// The host path with every link resolved (realpath); false when it leads nowhere.
bool KRealPath(const std::string& path, std::string& real);
// Real host path of the running executable.
const std::string& KExecutablePath();
// The Windows version the machine is (WINAPI_VERSION: "win95", the default,
// or "nt40"): where the two behave differently, the stand-in does as that one.
enum KVersion { K_WIN95, K_NT40 };
KVersion KWindowsVersion();
// The Windows folder of that version's fresh machine (C:\WINDOWS, C:\WINNT).
const std::string& KFreshWindowsFolder();


// ---- paths (paths.cpp) ---------------------------------------------------------
struct KPath {
    char drive;                          // upper-case letter
    std::vector<std::string> parts;      // components below the root, cp1252
    std::string windows;                 // "X:\A\B" as written, resolved
    std::string key;                     // upper-cased `windows`, for comparisons
    std::string host;                    // host path, existing names as on disk
    int missingFrom;                     // first component not on disk, -1 if all exist
    bool blocked;                        // a component on the way is a file
    bool trailingSeparator;              // written with a final "\"
    struct stat last;                    // the last name's lstat when it was looked at (st_mode 0 if not)
};
// Resolves a Windows path; on failure returns false with a Windows error.
bool KResolve(const char* windowsPath, KPath& path, DWORD& error);
// True when the path names a DOS device (NUL, COM1.TXT, ...) in a folder that exists.
bool KIsDevice(const KPath& path);
// True for the console's names (CON, CONIN$, CONOUT$), devices too.
bool KIsConsole(const KPath& path);
// True when what the host path names (or the deepest folder of it that
// exists), links followed, lies in the folder of the drive.
bool KInsideDrive(char drive, const std::string& host);
// open() of the path's host file, links followed only while they stay in
// the drive's folder; -1 with errno EACCES when one leads out.
int KOpenInside(const KPath& path, int flags, mode_t mode);
// open() of a host path of the drive, kept to the drive's folder as KOpenInside.
int KOpenHostInside(char drive, const std::string& host, int flags, mode_t mode);
// A descriptor of the host folder holding the path's last name, kept to the
// drive's folder as KOpenInside; `own` when the caller must close it.
int KOpenFolderOf(const KPath& path, const char*& name, bool& own);
// Error for a path whose last component is missing: 2, or 3 when more is missing.
DWORD KMissingError(const KPath& path);
// Current directory, "X:\..." without a final "\" except at a root.
const std::string& KCurrentDirectory();

// ---- folder names (names.cpp) ------------------------------------------------
enum KNameFound { KNameThere, KNameMissing, KNoFolder };
// Looks name (cp1252) up in a host folder without regard to case; `found`
// is the name as on disk. KNoFolder when the folder is not a directory.
// `written` is the folder's Windows path as the caller wrote it; folderInfo,
// when given, the folder's stat just taken. `entry` (may be null) receives
// the found name's lstat when it was taken, else st_mode 0.
KNameFound KFindName(const std::string& folder, const std::string& written, const std::string& name,
                     const struct stat* folderInfo, std::string& found, struct stat* entry);
// The host folder a Windows folder path (as written) led to before, when it
// is still that folder, unchanged; info receives its stat.
bool KKnownFolder(const std::string& written, std::string& host, struct stat& info);
// The kept folder's O_PATH descriptor (opened beneath the drive on first
// use, closed when the folder is forgotten), -1 when it is not kept.
int KFolderDescriptor(char drive, const std::string& folder);
// Our own creations, removals and renames, by host path, for the names kept.
void KNameAdded(const std::string& hostPath);
void KNameRemoved(const std::string& hostPath);
void KNameMoved(const std::string& fromHost, const std::string& toHost);
// The folder looked at last needs no second look in the next lookup (the
// other path of a rename, in the same call); false ends that trust.
void KTrustLastFolder(bool trust);

// ---- errors (system.cpp) ---------------------------------------------------------
DWORD KErrorOfErrno(int host);

// ---- files (files.cpp) -------------------------------------------------------------
struct KFile {
    int fd;
    DWORD access;                        // GENERIC_READ | GENERIC_WRITE as granted
    DWORD share;
    std::string key;                     // resolved Windows path, upper case
    unsigned long long device, inode;    // known once `identified`
    bool identified;
    unsigned int mode;                   // the host file's type and bits when opened
    long long offset;                    // the file pointer of a file on a disk, kept here
    int reads, writes;                   // calls made so far, for faults
};
KFile* KFileOfHandle(HANDLE handle);
// True when an open handle on this host file refuses deletion.
bool KFileInUse(unsigned long long device, unsigned long long inode);
bool KHostReadOnly(unsigned int mode);

// ---- limited drives (drivesize.cpp) ---------------------------------------------------
// How many of `count` bytes written at `at` into a file of `size` bytes on
// drive fit; `count` on a drive without a limit.
bool KDriveLimited(char drive);
DWORD KDriveRoom(char drive, long long size, long long at, DWORD count);

// ---- faults (faults.cpp) -------------------------------------------------------------
bool KFaultOpen(const std::string& key, DWORD& error);
bool KFaultRead(const std::string& key, int call, DWORD& error);
bool KFaultWrite(const std::string& key, int call, DWORD& error);
bool KFaultCreateDirectory(const std::string& key, DWORD& error);

#endif
