// The names of host folders, matched without regard to case. Reading a
// whole folder for every name not written in its exact case made each new
// file cost a pass over its folder, so the names of the folders used lately
// are kept, upper-cased, and trusted while the folder is the same one with
// the same modification and change times as when they were read. A change
// made after the folder's times were looked at always gives it new times,
// so names made or removed by other processes are seen. Our own creations
// and removals are added to the kept names at once.
#include "kernel.h"
#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

namespace {

const size_t kFolders = 16;
const uint32_t kEmpty = 0;
const uint32_t kRemoved = 0xFFFFFFFFu;

struct Slot {
    uint32_t hash;
    uint32_t at;    // offset + 1 of the name in `text`, or kEmpty / kRemoved
};

struct FolderNames {
    std::string folder;                  // host path, empty when the record is free
    unsigned long long device, inode;
    struct timespec modified, changed;
    std::vector<char> text;              // host names, each ended by a NUL
    std::vector<Slot> slots;             // open addressing, a power of two long
    size_t live, used;                   // names in the table; slots not empty
    unsigned long long lastUse;
};

FolderNames s_folders[kFolders];
unsigned long long s_uses;

uint32_t HashOf(const std::string& upper)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < upper.size(); i++)
        hash = (hash ^ (unsigned char)upper[i]) * 16777619u;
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

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void Stamp(FolderNames& names, const struct stat& info)
{
    names.device = info.st_dev;
    names.inode = info.st_ino;
    names.modified = info.st_mtim;
    names.changed = info.st_ctim;
}

bool StampMatches(const FolderNames& names, const struct stat& info)
{
    return names.device == (unsigned long long)info.st_dev && names.inode == (unsigned long long)info.st_ino &&
           SameTime(names.modified, info.st_mtim) && SameTime(names.changed, info.st_ctim);
}

void Forget(FolderNames& names)
{
    names.folder.clear();
    std::vector<char>().swap(names.text);
    std::vector<Slot>().swap(names.slots);
    names.live = names.used = 0;
}

void PutSlot(std::vector<Slot>& slots, uint32_t hash, uint32_t at)
{
    size_t mask = slots.size() - 1;
    size_t i = hash & mask;
    while (slots[i].at != kEmpty)
        i = (i + 1) & mask;
    slots[i].hash = hash;
    slots[i].at = at;
}

// Lays the live names out afresh in a table with room to grow.
void Rebuild(FolderNames& names, size_t room)
{
    size_t size = 16;
    while (size < (names.live + room) * 2)
        size *= 2;
    std::vector<Slot> slots(size, Slot());
    std::vector<char> text;
    text.reserve(names.text.size());
    for (size_t i = 0; i < names.slots.size(); i++) {
        const Slot& slot = names.slots[i];
        if (slot.at == kEmpty || slot.at == kRemoved)
            continue;
        const char* name = &names.text[slot.at - 1];
        PutSlot(slots, slot.hash, (uint32_t)text.size() + 1);
        text.insert(text.end(), name, name + strlen(name) + 1);
    }
    names.slots.swap(slots);
    names.text.swap(text);
    names.used = names.live;
}

void AddName(FolderNames& names, const char* host, uint32_t hash)
{
    if ((names.used + 1) * 4 > names.slots.size() * 3)
        Rebuild(names, names.live + 1);
    uint32_t at = (uint32_t)names.text.size() + 1;
    names.text.insert(names.text.end(), host, host + strlen(host) + 1);
    PutSlot(names.slots, hash, at);
    names.live++;
    names.used++;
}

bool Scan(FolderNames& names, const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    names.folder = folder;
    names.text.clear();
    names.slots.assign(16, Slot());
    names.live = names.used = 0;
    std::string upper;
    while (struct dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        if (UpperOfHost(entry->d_name, upper))
            AddName(names, entry->d_name, HashOf(upper));
    }
    closedir(dir);
    return true;
}

FolderNames* Kept(const std::string& folder)
{
    for (size_t i = 0; i < kFolders; i++)
        if (!s_folders[i].folder.empty() && s_folders[i].folder == folder)
            return &s_folders[i];
    return 0;
}

// The folder's names, read again when the folder has changed; null when the
// folder cannot be read.
FolderNames* NamesOf(const std::string& folder, const struct stat& info)
{
    FolderNames* names = Kept(folder);
    if (names && StampMatches(*names, info)) {
        names->lastUse = ++s_uses;
        return names;
    }
    if (!names) {
        names = &s_folders[0];
        for (size_t i = 1; i < kFolders && !names->folder.empty(); i++)
            if (s_folders[i].folder.empty() || s_folders[i].lastUse < names->lastUse)
                names = &s_folders[i];
    }
    Forget(*names);
    if (!Scan(*names, folder)) {
        Forget(*names);
        return 0;
    }
    Stamp(*names, info);
    names->lastUse = ++s_uses;
    return names;
}

// After a change of our own: the folder's new times, or nothing kept.
void Restamp(FolderNames& names)
{
    struct stat info;
    if (stat(names.folder.c_str(), &info) != 0)
        Forget(names);
    else
        Stamp(names, info);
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
    std::string exact = KUtf8Of1252(name);
    FolderNames* names = NamesOf(folder, info);
    if (!names) {
        // Names may be searched though not listed.
        struct stat entry;
        if (lstat((folder + "/" + exact).c_str(), &entry) != 0)
            return KNameMissing;
        found = exact;
        return KNameThere;
    }
    std::string wanted = KUpperText(name);
    uint32_t hash = HashOf(wanted);
    size_t mask = names->slots.size() - 1;
    const char* first = 0;
    uint32_t firstAt = 0;
    std::string upper;
    for (size_t i = hash & mask; names->slots[i].at != kEmpty; i = (i + 1) & mask) {
        const Slot& slot = names->slots[i];
        if (slot.at == kRemoved || slot.hash != hash)
            continue;
        const char* host = &names->text[slot.at - 1];
        if (!UpperOfHost(host, upper) || upper != wanted)
            continue;
        // The name as written wins over others that differ only in case;
        // among those, the first one the folder listed.
        if (exact == host) {
            found = exact;
            return KNameThere;
        }
        if (!first || slot.at < firstAt) {
            first = host;
            firstAt = slot.at;
        }
    }
    if (!first)
        return KNameMissing;
    found = first;
    return KNameThere;
}

void KNameAdded(const std::string& hostPath)
{
    std::string folder;
    const char* name;
    if (!SplitHost(hostPath, folder, name))
        return;
    FolderNames* names = Kept(folder);
    if (!names)
        return;
    std::string upper;
    if (UpperOfHost(name, upper))
        AddName(*names, name, HashOf(upper));
    Restamp(*names);
}

void KNameRemoved(const std::string& hostPath)
{
    std::string folder;
    const char* name;
    if (!SplitHost(hostPath, folder, name))
        return;
    FolderNames* names = Kept(folder);
    if (!names)
        return;
    std::string upper;
    if (UpperOfHost(name, upper)) {
        uint32_t hash = HashOf(upper);
        size_t mask = names->slots.size() - 1;
        for (size_t i = hash & mask; names->slots[i].at != kEmpty; i = (i + 1) & mask) {
            Slot& slot = names->slots[i];
            if (slot.at != kRemoved && slot.hash == hash && strcmp(&names->text[slot.at - 1], name) == 0) {
                slot.at = kRemoved;
                names->live--;
                break;
            }
        }
    }
    Restamp(*names);
}
