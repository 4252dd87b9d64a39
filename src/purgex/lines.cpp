// The record's lines by what they name: a reinstall adds lines for what an
// earlier one named, and only the last line for a path, a key or a value
// tells how the installation left it (each carries the first one's "new"
// and earlier content).
#include "purgex.h"

static HGLOBAL g_tableMemory;
static int* g_table;  // entry index + 1, 0 for a free slot
static DWORD g_tableSize;

static int IsRegistry(const RecordEntry& entry)
{
    return entry.kind == RecordKeyLine || entry.kind == RecordValueLine;
}

static DWORD HashText(DWORD hash, const char* text)
{
    for (const char* p = text; *p != 0; p++) {
        char c = *p;
        // lstrcmpiA decides; letters past ASCII are left out of the hash.
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
        else if ((BYTE)c >= 0x80)
            c = 0;
        hash = (hash ^ (BYTE)c) * 16777619u;
    }
    return (hash ^ 0xFF) * 16777619u;
}

static DWORD HashOf(const RecordEntry& entry)
{
    DWORD hash = 2166136261u;
    if (IsRegistry(entry)) {
        hash = (hash ^ (DWORD)entry.kind ^ ((DWORD)(ULONG_PTR)entry.root << 4)) * 16777619u;
        hash = HashText(hash, entry.name);
    }
    return HashText(hash, entry.path);
}

static int SameThing(const RecordEntry& a, const RecordEntry& b)
{
    if (IsRegistry(a) != IsRegistry(b))
        return 0;
    if (IsRegistry(a) && (a.kind != b.kind || a.root != b.root || lstrcmpiA(a.name, b.name) != 0))
        return 0;
    return lstrcmpiA(a.path, b.path) == 0;
}

static void BuildIndex()
{
    if (g_table != NULL || g_record.count == 0)
        return;
    g_tableSize = (DWORD)g_record.count * 2 + 1;
    g_tableMemory = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, g_tableSize * sizeof(int));
    g_table = (int*)g_tableMemory;
    if (g_table == NULL)
        return;
    for (int i = 0; i < g_record.count; i++) {
        DWORD at = HashOf(g_record.entries[i]) % g_tableSize;
        while (g_table[at] != 0 && !SameThing(g_record.entries[g_table[at] - 1], g_record.entries[i]))
            at = (at + 1) % g_tableSize;
        g_table[at] = i + 1;
    }
}

// The last line naming what entry names, or -1.
static int LastLineOf(const RecordEntry& entry)
{
    BuildIndex();
    if (g_table == NULL) {
        // Without memory for the index, the slow way.
        for (int i = g_record.count - 1; i >= 0; i--)
            if (SameThing(g_record.entries[i], entry))
                return i;
        return -1;
    }
    for (DWORD at = HashOf(entry) % g_tableSize; g_table[at] != 0; at = (at + 1) % g_tableSize)
        if (SameThing(g_record.entries[g_table[at] - 1], entry))
            return g_table[at] - 1;
    return -1;
}

int IsLastLine(int index)
{
    return LastLineOf(g_record.entries[index]) == index;
}

int IsRecorded(const char* path)
{
    RecordEntry probe;
    probe.kind = RecordFileLine;
    probe.root = NULL;
    probe.path = path;
    probe.name = "";
    return LastLineOf(probe) >= 0;
}

void FreeRecordIndex()
{
    if (g_tableMemory != NULL)
        GlobalFree(g_tableMemory);
    g_tableMemory = NULL;
    g_table = NULL;
}
