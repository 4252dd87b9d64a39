// The names of host folders, matched without regard to case. A name as
// written is looked for directly. Any other spelling needs the folder's
// list, and reading it whole for every new file made each one cost a pass
// over its folder, while keeping the names themselves made memory grow with
// the folder. So for the folders used lately only a filter of their
// upper-cased names is kept, a few bits per name: a name the filter has
// never seen is surely missing, and only one it may hold sends us through
// the folder. A filter is trusted while the folder is the same one with the
// same modification and change times as when it was read; a change made
// after the folder's times were looked at always gives it new times, so
// names made or removed by other processes are seen. Our own creations are
// added at once; our removals leave their bits behind, which costs at most
// a pass over the folder that finds nothing. The few names found last are
// kept too, for the folders that every path walks through.
#include "kernel.h"
#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

namespace {

const size_t kFolders = 16;
// 32 bits and 4 probes per name: about one name in 5,000 that is missing
// still sends us through the folder.
const size_t kBitsPerName = 32;
const int kProbes = 4;
const size_t kLeastNames = 64;

struct FolderFilter {
    std::string folder;                  // host path, empty when the record is free
    unsigned long long device, inode;
    struct timespec modified, changed;
    std::vector<unsigned long long> bits;   // a power of two long
    size_t names, room;                  // names set; names it is sized for
    unsigned long long lastUse;
    unsigned long long generation;       // changes whenever a name found in it may be gone
};

FolderFilter s_folders[kFolders];
unsigned long long s_uses;
unsigned long long s_generations;

// The names found lately as written, so that the folders of every path, met
// again and again, cost no look at the disk; trusted while their folder's
// filter is of the same generation.
const size_t kRecent = 64;

struct RecentName {
    const FolderFilter* filter;
    unsigned long long generation;
    std::string name, host;              // as written (cp1252); as on disk
};

RecentName s_recent[kRecent];

unsigned long long HashOf(const std::string& upper)
{
    unsigned long long hash = 14695981039346656037ull;
    for (size_t i = 0; i < upper.size(); i++)
        hash = (hash ^ (unsigned char)upper[i]) * 1099511628211ull;
    return hash;
}

// The upper-case Windows name of a host name; false when it has none.
bool UpperOfHost(const char* host, std::string& upper)
{
    if (!K1252OfUtf8(host, upper))
        return false;
    for (size_t i = 0; i < upper.size(); i++)
        upper[i] = (char)KUpper1252((unsigned char)upper[i]);
    return true;
}

bool IsDotName(const char* name)
{
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// Bit i of probe k, for a filter of `count` bits (a power of two).
size_t Probe(unsigned long long hash, int k, size_t count)
{
    unsigned long long step = (hash >> 32) | 1;
    return (size_t)((hash + (unsigned long long)k * step) & (count - 1));
}

void SetName(FolderFilter& filter, unsigned long long hash)
{
    size_t count = filter.bits.size() * 64;
    for (int k = 0; k < kProbes; k++) {
        size_t bit = Probe(hash, k, count);
        filter.bits[bit / 64] |= 1ull << (bit % 64);
    }
    filter.names++;
}

bool MayHold(const FolderFilter& filter, unsigned long long hash)
{
    size_t count = filter.bits.size() * 64;
    for (int k = 0; k < kProbes; k++) {
        size_t bit = Probe(hash, k, count);
        if ((filter.bits[bit / 64] & (1ull << (bit % 64))) == 0)
            return false;
    }
    return true;
}

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void Stamp(FolderFilter& filter, const struct stat& info)
{
    filter.device = info.st_dev;
    filter.inode = info.st_ino;
    filter.modified = info.st_mtim;
    filter.changed = info.st_ctim;
}

bool StampMatches(const FolderFilter& filter, const struct stat& info)
{
    return filter.device == (unsigned long long)info.st_dev && filter.inode == (unsigned long long)info.st_ino &&
           SameTime(filter.modified, info.st_mtim) && SameTime(filter.changed, info.st_ctim);
}

void Forget(FolderFilter& filter)
{
    filter.generation = ++s_generations;
    filter.folder.clear();
    std::vector<unsigned long long>().swap(filter.bits);
    filter.names = filter.room = 0;
}

// Reads the folder twice: once to size the filter with room to grow to
// twice its names, once to fill it.
bool Scan(FolderFilter& filter, const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    size_t entries = 0;
    while (struct dirent* entry = readdir(dir))
        if (!IsDotName(entry->d_name))
            entries++;
    size_t room = kLeastNames;
    while (room < entries * 2)
        room *= 2;
    filter.folder = folder;
    filter.bits.assign(room * kBitsPerName / 64, 0);
    filter.names = 0;
    filter.room = room;
    rewinddir(dir);
    std::string upper;
    while (struct dirent* entry = readdir(dir))
        if (!IsDotName(entry->d_name) && UpperOfHost(entry->d_name, upper))
            SetName(filter, HashOf(upper));
    closedir(dir);
    return true;
}

FolderFilter* Kept(const std::string& folder)
{
    for (size_t i = 0; i < kFolders; i++)
        if (!s_folders[i].folder.empty() && s_folders[i].folder == folder)
            return &s_folders[i];
    return 0;
}

// The folder's filter, read again when the folder has changed or the filter
// is full; null when the folder cannot be read.
FolderFilter* FilterOf(const std::string& folder, const struct stat& info)
{
    FolderFilter* filter = Kept(folder);
    if (filter && StampMatches(*filter, info)) {
        filter->lastUse = ++s_uses;
        return filter;
    }
    if (!filter) {
        filter = &s_folders[0];
        for (size_t i = 1; i < kFolders && !filter->folder.empty(); i++)
            if (s_folders[i].folder.empty() || s_folders[i].lastUse < filter->lastUse)
                filter = &s_folders[i];
    }
    Forget(*filter);
    if (!Scan(*filter, folder)) {
        Forget(*filter);
        return 0;
    }
    Stamp(*filter, info);
    filter->lastUse = ++s_uses;
    return filter;
}

RecentName& RecentSlot(const FolderFilter* filter, const std::string& name)
{
    unsigned long long hash = HashOf(name) ^ (unsigned long long)(filter - s_folders) * 0x9E3779B97F4A7C15ull;
    return s_recent[(hash >> 7) % kRecent];
}

void Remember(const FolderFilter* filter, const std::string& name, const std::string& host)
{
    RecentName& recent = RecentSlot(filter, name);
    recent.filter = filter;
    recent.generation = filter->generation;
    recent.name = name;
    recent.host = host;
}

// The first name the folder lists that is `wanted` without regard to case.
bool FirstListed(const std::string& folder, const std::string& wanted, std::string& found)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    std::string upper;
    bool there = false;
    while (struct dirent* entry = readdir(dir)) {
        if (!IsDotName(entry->d_name) && UpperOfHost(entry->d_name, upper) && upper == wanted) {
            found = entry->d_name;
            there = true;
            break;
        }
    }
    closedir(dir);
    return there;
}

// After a change of our own: the folder's new times, or nothing kept.
void Restamp(FolderFilter& filter)
{
    struct stat info;
    if (stat(filter.folder.c_str(), &info) != 0)
        Forget(filter);
    else
        Stamp(filter, info);
}

bool SplitHost(const std::string& hostPath, std::string& folder, const char*& name)
{
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    folder.assign(hostPath, 0, slash);
    name = hostPath.c_str() + slash + 1;
    return true;
}

}  // namespace

KNameFound KFindName(const std::string& folder, const std::string& name, std::string& found)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return KNoFolder;
    FolderFilter* filter = FilterOf(folder, info);
    std::string wanted = KUpperText(name);
    if (filter && !MayHold(*filter, HashOf(wanted)))
        return KNameMissing;
    if (filter) {
        const RecentName& recent = RecentSlot(filter, name);
        if (recent.filter == filter && recent.generation == filter->generation && recent.name == name) {
            found = recent.host;
            return KNameThere;
        }
    }
    // The name as written wins over others that differ only in case.
    std::string exact = KUtf8Of1252(name);
    struct stat entry;
    if (!exact.empty() && !IsDotName(exact.c_str()) && lstat((folder + "/" + exact).c_str(), &entry) == 0) {
        found = exact;
    } else if (!filter || !FirstListed(folder, wanted, found)) {
        // A folder that may be searched but not listed shows only exact names.
        return KNameMissing;
    }
    if (filter)
        Remember(filter, name, found);
    return KNameThere;
}

void KNameAdded(const std::string& hostPath)
{
    std::string folder;
    const char* name;
    if (!SplitHost(hostPath, folder, name))
        return;
    FolderFilter* filter = Kept(folder);
    if (!filter)
        return;
    std::string upper;
    if (filter->names >= filter->room) {
        // Full: read again, larger, when next asked.
        Forget(*filter);
        return;
    }
    if (UpperOfHost(name, upper))
        SetName(*filter, HashOf(upper));
    Restamp(*filter);
}

void KNameRemoved(const std::string& hostPath)
{
    std::string folder;
    const char* name;
    if (!SplitHost(hostPath, folder, name))
        return;
    FolderFilter* filter = Kept(folder);
    if (filter) {
        filter->generation = ++s_generations;
        Restamp(*filter);
    }
}
