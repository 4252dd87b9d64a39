// The names of host folders, matched without regard to case. A name as
// written is looked for directly. Any other spelling needs the folder's
// list, and reading it for every lookup made each new file cost a pass over
// its folder. So for the folders used lately the list is kept, as a table
// of the hashes of their upper-cased names (8 bytes a name, not the names
// themselves): a name the table lacks is surely missing, and only one it
// holds sends us to the disk. A table is trusted while the folder is the
// same one with the same modification and change times as when it was read;
// a change made after the folder's times were looked at always gives it new
// times, so names made or removed by other processes are seen. Our own
// creations and removals change the table at once, so a name just moved
// aside is known to be gone. The few names found last are kept too, for the
// folders that every path walks through, and each table remembers the
// Windows path (as written) that led to it, so that a path into a folder
// met before costs one look at that folder rather than one per level.
#include "kernel.h"
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <string.h>
#include <sys/stat.h>

namespace {

const size_t kFolders = 16;
const size_t kLeastSlots = 128;
// Slot values: a hash is never one of these.
const unsigned long long kEmpty = 0, kGone = 1;

struct FolderNames {
    std::string folder;                  // host path, empty when the record is free
    std::string written;                 // the Windows path that led here, as written
    unsigned long long device, inode;
    struct timespec modified, changed;
    std::vector<unsigned long long> slots;   // open addressing, a power of two long
    size_t names, used;                  // hashes held; slots not empty (gone ones too)
    unsigned long long lastUse;
    unsigned long long generation;       // changes whenever a name found in it may be gone
    int fd;                              // O_PATH descriptor opened beneath the drive, 0 until asked
};

FolderNames s_folders[kFolders];
// The table whose folder was looked at last, with that look; and the one
// the next lookup may take without a look (-1: none).
int s_lastLooked = -1, s_trusted = -1;
struct stat s_lastLook;
unsigned long long s_uses;
unsigned long long s_generations;

// The names found lately as written, so that the folders of every path, met
// again and again, cost no look at the disk; trusted while their folder's
// table is of the same generation.
const size_t kRecent = 64;

struct RecentName {
    const FolderNames* table;
    unsigned long long generation;
    std::string name, host;              // as written (cp1252); as on disk
};

RecentName s_recent[kRecent];

unsigned long long HashOf(const std::string& text, unsigned long long seed = 14695981039346656037ull)
{
    unsigned long long hash = seed;
    for (size_t i = 0; i < text.size(); i++)
        hash = (hash ^ (unsigned char)text[i]) * 1099511628211ull;
    // Every bit of the name reaches the low half too, which names like
    // F00017.BIN and F00017.BIN~~ would otherwise share too often.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

// A name's slot: the hash of its upper-cased name above (never zero, so no
// slot is mistaken for an empty or a gone one), the hash of its spelling on
// disk below, so that a name as written is known there without a look at
// the disk.
unsigned long long UpperPart(const std::string& upper)
{
    return ((HashOf(upper) & 0xFFFFFFFFull) | 1) << 32;
}

unsigned long long SlotValue(const std::string& upper, const char* host)
{
    return UpperPart(upper) | (HashOf(host, 0x84222325CBF29CE4ull) & 0xFFFFFFFFull);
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

// Any table size works: the upper part, mixed, is scaled onto it.
size_t FirstSlot(const FolderNames& table, unsigned long long upperPart)
{
    unsigned long long mixed = (upperPart >> 32) * 0x9E3779B97F4A7C15ull;
    return (size_t)(((unsigned __int128)mixed * table.slots.size()) >> 64);
}

size_t NextSlot(const FolderNames& table, size_t i)
{
    return i + 1 == table.slots.size() ? 0 : i + 1;
}

void Place(FolderNames& table, unsigned long long value)
{
    size_t i = FirstSlot(table, value & ~0xFFFFFFFFull);
    while (table.slots[i] > kGone)
        i = NextSlot(table, i);
    if (table.slots[i] == kEmpty)
        table.used++;
    table.slots[i] = value;
    table.names++;
}

// Room for `names` at half load (so that a table grows by half its size at
// a time, at most four-fifths full); gone slots are dropped.
void Resize(FolderNames& table, size_t names)
{
    size_t count = names * 2 > kLeastSlots ? names * 2 : kLeastSlots;
    std::vector<unsigned long long> old;
    old.swap(table.slots);
    table.slots.assign(count, kEmpty);
    table.names = table.used = 0;
    for (size_t i = 0; i < old.size(); i++)
        if (old[i] > kGone)
            Place(table, old[i]);
}

void AddName(FolderNames& table, unsigned long long value)
{
    if ((table.used + 1) * 5 > table.slots.size() * 4)
        Resize(table, table.names + 1);
    Place(table, value);
}

// Index of a slot whose value, masked, is `wanted`; the table's size when none is.
size_t SlotOf(const FolderNames& table, unsigned long long wanted, unsigned long long mask)
{
    for (size_t i = FirstSlot(table, wanted & ~0xFFFFFFFFull);; i = NextSlot(table, i)) {
        if (table.slots[i] == kEmpty)
            return table.slots.size();
        if (table.slots[i] > kGone && (table.slots[i] & mask) == wanted)
            return i;
    }
}

// Some name of that upper-cased form is there.
bool HoldsUpper(const FolderNames& table, const std::string& upper)
{
    return SlotOf(table, UpperPart(upper), ~0xFFFFFFFFull) != table.slots.size();
}

// That very spelling is there.
bool HoldsExact(const FolderNames& table, const std::string& upper, const char* host)
{
    return SlotOf(table, SlotValue(upper, host), ~0ull) != table.slots.size();
}

void RemoveName(FolderNames& table, unsigned long long value)
{
    size_t i = SlotOf(table, value, ~0ull);
    if (i == table.slots.size())
        return;
    table.slots[i] = kGone;
    table.names--;
}

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void Stamp(FolderNames& table, const struct stat& info)
{
    table.device = info.st_dev;
    table.inode = info.st_ino;
    table.modified = info.st_mtim;
    table.changed = info.st_ctim;
}

bool StampMatches(const FolderNames& table, const struct stat& info)
{
    return table.device == (unsigned long long)info.st_dev && table.inode == (unsigned long long)info.st_ino &&
           SameTime(table.modified, info.st_mtim) && SameTime(table.changed, info.st_ctim);
}

void Forget(FolderNames& table)
{
    if (table.fd > 0)
        close(table.fd);
    table.fd = 0;
    table.generation = ++s_generations;
    table.folder.clear();
    table.written.clear();
    std::vector<unsigned long long>().swap(table.slots);
    table.names = table.used = 0;
}

// One pass over the folder.
bool Scan(FolderNames& table, const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    table.folder = folder;
    Resize(table, 0);
    std::string upper;
    while (struct dirent* entry = readdir(dir))
        if (!IsDotName(entry->d_name) && UpperOfHost(entry->d_name, upper))
            AddName(table, SlotValue(upper, entry->d_name));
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

// The folder's table, read again when the folder has changed; null when the
// folder cannot be read.
FolderNames* TableOf(const std::string& folder, const struct stat& info)
{
    FolderNames* table = Kept(folder);
    if (table && StampMatches(*table, info)) {
        table->lastUse = ++s_uses;
        return table;
    }
    if (!table) {
        table = &s_folders[0];
        for (size_t i = 1; i < kFolders && !table->folder.empty(); i++)
            if (s_folders[i].folder.empty() || s_folders[i].lastUse < table->lastUse)
                table = &s_folders[i];
    }
    Forget(*table);
    if (!Scan(*table, folder)) {
        Forget(*table);
        return 0;
    }
    Stamp(*table, info);
    table->lastUse = ++s_uses;
    return table;
}

RecentName& RecentSlot(const FolderNames* table, const std::string& name)
{
    unsigned long long hash = HashOf(name) ^ (unsigned long long)(table - s_folders) * 0x9E3779B97F4A7C15ull;
    return s_recent[(hash >> 7) % kRecent];
}

void Remember(const FolderNames* table, const std::string& name, const std::string& host)
{
    RecentName& recent = RecentSlot(table, name);
    recent.table = table;
    recent.generation = table->generation;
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
void Restamp(FolderNames& table)
{
    struct stat info;
    if (stat(table.folder.c_str(), &info) != 0)
        Forget(table);
    else
        Stamp(table, info);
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

// The name's hash leaves or joins the table of its folder; the folder's
// times are read again unless another change follows.
FolderNames* Change(const std::string& hostPath, bool adding)
{
    std::string folder;
    const char* name;
    if (!SplitHost(hostPath, folder, name))
        return 0;
    FolderNames* table = Kept(folder);
    if (!table)
        return 0;
    std::string upper;
    if (!UpperOfHost(name, upper)) {
        Forget(*table);
        return 0;
    }
    if (adding)
        AddName(*table, SlotValue(upper, name));
    else {
        RemoveName(*table, SlotValue(upper, name));
        table->generation = ++s_generations;
    }
    return table;
}

}  // namespace

int KFolderDescriptor(char drive, const std::string& folder)
{
    FolderNames* table = Kept(folder);
    if (!table)
        return -1;
    if (table->fd <= 0) {
        int fd = KOpenHostInside(drive, folder, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        struct stat info;
        // Only the folder the table was read from.
        if (fd >= 0 && (fstat(fd, &info) != 0 || (unsigned long long)info.st_dev != table->device ||
                        (unsigned long long)info.st_ino != table->inode)) {
            close(fd);
            fd = -1;
        }
        table->fd = fd < 0 ? 0 : fd;
    }
    return table->fd > 0 ? table->fd : -1;
}

void KTrustLastFolder(bool trust)
{
    s_trusted = trust ? s_lastLooked : -1;
}

bool KKnownFolder(const std::string& written, std::string& host, struct stat& info)
{
    int trusted = s_trusted;
    s_trusted = -1;
    for (size_t i = 0; i < kFolders; i++) {
        FolderNames& table = s_folders[i];
        if (table.folder.empty() || table.written != written)
            continue;
        if ((int)i == trusted && StampMatches(table, s_lastLook))
            info = s_lastLook;
        else if (stat(table.folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !StampMatches(table, info))
            return false;
        s_lastLooked = (int)i;
        s_lastLook = info;
        host = table.folder;
        return true;
    }
    return false;
}

KNameFound KFindName(const std::string& folder, const std::string& written, const std::string& name,
                     const struct stat* folderInfo, std::string& found, struct stat* entry)
{
    if (entry)
        entry->st_mode = 0;   // not looked at
    struct stat info;
    if (folderInfo)
        info = *folderInfo;
    else if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return KNoFolder;
    FolderNames* table = TableOf(folder, info);
    s_trusted = -1;
    s_lastLooked = table ? (int)(table - s_folders) : -1;
    s_lastLook = info;
    if (table)
        table->written = written;
    std::string wanted = KUpperText(name);
    if (table && !HoldsUpper(*table, wanted))
        return KNameMissing;
    if (table) {
        const RecentName& recent = RecentSlot(table, name);
        if (recent.table == table && recent.generation == table->generation && recent.name == name) {
            found = recent.host;
            return KNameThere;
        }
    }
    // The name as written wins over others that differ only in case.
    std::string exact = KUtf8Of1252(name);
    struct stat look;
    if (!entry)
        entry = &look;
    if (table && !exact.empty() && !IsDotName(exact.c_str()) && HoldsExact(*table, wanted, exact.c_str())) {
        found = exact;
    } else if (!table && !exact.empty() && !IsDotName(exact.c_str()) &&
               lstat((folder + "/" + exact).c_str(), entry) == 0) {
        found = exact;
    } else if (!table || !FirstListed(folder, wanted, found)) {
        // A folder that may be searched but not listed shows only exact names.
        entry->st_mode = 0;
        return KNameMissing;
    } else {
        entry->st_mode = 0;
    }
    if (table)
        Remember(table, name, found);
    return KNameThere;
}

void KNameAdded(const std::string& hostPath)
{
    if (FolderNames* table = Change(hostPath, true))
        Restamp(*table);
}

void KNameRemoved(const std::string& hostPath)
{
    if (FolderNames* table = Change(hostPath, false))
        Restamp(*table);
}

void KNameMoved(const std::string& fromHost, const std::string& toHost)
{
    FolderNames* from = Change(fromHost, false);
    FolderNames* to = Change(toHost, true);
    if (from)
        Restamp(*from);
    if (to && to != from)
        Restamp(*to);
}
