// The registry as the installation found it: each value it wrote gets back
// what it held before (or goes, if it was absent) while it still holds what
// the installation wrote; each key it made goes once nothing is left in it.
#include "purgex.h"
#include "purgex_res.h"

// Registry values hold at most this much on Windows 95.
#define VALUE_SIZE 16384

static const char kUninstallPrefix[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

static void KeyName(char* name, HKEY root, const char* path, const char* valueName)
{
    const char* rootName = root == HKEY_CLASSES_ROOT  ? "HKEY_CLASSES_ROOT\\"
                           : root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER\\"
                                                       : "HKEY_LOCAL_MACHINE\\";
    int length = CopyBounded(name, PATH_SIZE * 2, rootName, lstrlenA(rootName));
    length = AppendBounded(name, PATH_SIZE * 2, length, path, lstrlenA(path));
    // The default value as the Italian registry editor names it.
    if (valueName != NULL) {
        const char* shown = valueName[0] != 0 ? valueName : "(Predefinito)";
        length = AppendBounded(name, PATH_SIZE * 2, length, ", ", 2);
        AppendBounded(name, PATH_SIZE * 2, length, shown, lstrlenA(shown));
    }
}

int RecordedUninstallEntry(const char*& key, const char*& command)
{
    int prefix = lstrlenA(kUninstallPrefix);
    for (int i = 0; i < g_record.count; i++) {
        const RecordEntry& entry = g_record.entries[i];
        if (entry.kind == RecordValueLine && entry.root == HKEY_LOCAL_MACHINE &&
            SameHead(entry.path, kUninstallPrefix, prefix) && entry.path[prefix] != 0 &&
            lstrcmpiA(entry.name, "UninstallString") == 0 && entry.written[0] == '1' && entry.written[1] == ':') {
            key = entry.path;
            command = entry.written + 2;
            return 1;
        }
    }
    return 0;
}

static BYTE g_current[VALUE_SIZE];
static BYTE g_data[VALUE_SIZE];

// Gives one value back; `key` is open for reading and setting.
static void RestoreValue(HKEY key, const RecordEntry& entry, const char* name)
{
    DWORD currentType = 0;
    DWORD currentSize = sizeof g_current;
    LONG result = RegQueryValueExA(key, entry.name, NULL, &currentType, g_current, &currentSize);
    int absent = result == ERROR_FILE_NOT_FOUND;
    if (result != ERROR_SUCCESS && !absent) {
        Note(Left, name, result == ERROR_MORE_DATA ? IDS_PG_WHY_VALUE_CHANGED : IDS_PG_WHY_FAILED);
        return;
    }
    // Still what the installation wrote?
    DWORD type = 0;
    int length = 0;
    if (lstrcmpA(entry.written, kRecordAbsent) == 0) {
        if (!absent) {
            Note(Kept, name, IDS_PG_WHY_VALUE_CHANGED);
            return;
        }
    } else {
        if (absent) {
            Note(Missing, name, 0);
            return;
        }
        if (DecodeRecordData(entry.written, type, g_data, sizeof g_data, length) != 0 || type != currentType ||
            (DWORD)length != currentSize || CompareBounded((const char*)g_data, (const char*)g_current, length) != 0) {
            Note(Kept, name, IDS_PG_WHY_VALUE_CHANGED);
            return;
        }
    }
    if (lstrcmpA(entry.before, kRecordAbsent) == 0) {
        if (absent) {
            Note(Missing, name, 0);
        } else if (g_planning) {
            Note(Removed, name, 0);
        } else if (RegDeleteValueA(key, entry.name) == ERROR_SUCCESS) {
            Note(Removed, name, 0);
        } else {
            Note(Left, name, IDS_PG_WHY_FAILED);
        }
        return;
    }
    if (DecodeRecordData(entry.before, type, g_data, sizeof g_data, length) != 0) {
        Note(Left, name, IDS_PG_WHY_FAILED);
        return;
    }
    if (g_planning || RegSetValueExA(key, entry.name, 0, type, g_data, (DWORD)length) == ERROR_SUCCESS)
        Note(Restored, name, 0);
    else
        Note(Left, name, IDS_PG_WHY_FAILED);
}

// The last line of each value, which holds what the installation left in
// it and what it held before the first installation; the last written
// first.
void RestoreValues()
{
    for (int i = g_record.count - 1; i >= 0; i--) {
        const RecordEntry& entry = g_record.entries[i];
        if (entry.kind != RecordValueLine || !IsLastLine(i))
            continue;
        char name[PATH_SIZE * 2];
        KeyName(name, entry.root, entry.path, entry.name);
        HKEY key;
        LONG result = RegOpenKeyExA(entry.root, entry.path, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
        if (result != ERROR_SUCCESS) {
            if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND)
                Note(Missing, name, 0);
            else
                Note(Left, name, IDS_PG_WHY_FAILED);
            continue;
        }
        RestoreValue(key, entry, name);
        RegCloseKey(key);
    }
}

// The keys the installation made, the deepest (made last) first, each only
// once it holds no value and no key.
void RemoveKeys()
{
    for (int i = g_record.count - 1; i >= 0; i--) {
        const RecordEntry& entry = g_record.entries[i];
        if (entry.kind != RecordKeyLine || !IsLastLine(i))
            continue;
        char name[PATH_SIZE * 2];
        KeyName(name, entry.root, entry.path, NULL);
        HKEY key;
        LONG result = RegOpenKeyExA(entry.root, entry.path, 0, KEY_READ, &key);
        if (result != ERROR_SUCCESS) {
            if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND)
                Note(Missing, name, 0);
            else
                Note(Left, name, IDS_PG_WHY_FAILED);
            continue;
        }
        DWORD subKeys = 0, values = 0;
        result = RegQueryInfoKeyA(key, NULL, NULL, NULL, &subKeys, NULL, NULL, &values, NULL, NULL, NULL, NULL);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS) {
            Note(Left, name, IDS_PG_WHY_FAILED);
        } else if (g_planning) {
            // Its values were looked at first: what stays in it is noted there.
            Note(Removed, name, 0);
        } else if (subKeys != 0 || values != 0) {
            Note(Kept, name, IDS_PG_WHY_KEY_NOT_EMPTY);
        } else if (RegDeleteKeyA(entry.root, entry.path) == ERROR_SUCCESS) {
            Note(Removed, name, 0);
        } else {
            Note(Left, name, IDS_PG_WHY_FAILED);
        }
    }
}
