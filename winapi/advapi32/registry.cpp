// The registry calls of the stand-in over the key tree of regtree.h, with
// the faults and the call log that tests ask for.
#include <map>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include "internal.h"
#include "crt/newfault.h"
#include "kernel32/codepage.h"
#include "regtree.h"

namespace {

const LONG kBadPathname = 161;  // ERROR_BAD_PATHNAME
const LONG kKeyDeleted = 1018;  // ERROR_KEY_DELETED
const size_t kMaxKeyName = 255;

struct OpenKey {
    RegKey* key;
    REGSAM access;
    std::string path;  // as the caller named it, for the log and the faults
};

struct KeyFault {
    std::string path;
    std::string valueName;
    LONG error;
};

RegTree g_tree;
bool g_loaded;
std::string g_loadedDir;
// Deleted keys and replaced trees stay allocated: handles may still point at them.
std::vector<std::unique_ptr<RegKey>> g_graveyard;
std::map<uintptr_t, OpenKey> g_handles;
uintptr_t g_nextHandle = 0x1000;
std::string g_log;
std::vector<KeyFault> g_openFaults;
std::vector<KeyFault> g_createFaults;
std::vector<KeyFault> g_setFaults;

std::unique_ptr<RegKey> NewRoot(const char* name)
{
    std::unique_ptr<RegKey> root(new RegKey);
    root->name = name;
    root->parent = nullptr;
    return root;
}

void PutText(RegKey* root, const char* path, const char* name, DWORD type, const char* text)
{
    RegPutValue(RegMakePath(root, path), name, type, std::string(text, strlen(text) + 1));
}

void FillFresh()
{
    std::vector<WaFreshFact> facts;
    WaFreshMachine(facts);
    for (const WaFreshFact& fact : facts) {
        if (fact.folder)
            continue;
        std::string root = fact.path.substr(0, 5);
        std::string key = fact.path.substr(5);
        if (fact.key) {
            RegKey* top = root == "HKCU\\" ? g_tree.user.get() : g_tree.machine.get();
            RegMakePath(top, (root == "HKCR\\" ? "Software\\Classes\\" : "") + key);
            continue;
        }
        if (root == "HKLM\\")
            PutText(g_tree.machine.get(), key.c_str(), fact.name.c_str(), fact.type, fact.text.c_str());
        else if (root == "HKCU\\")
            PutText(g_tree.user.get(), key.c_str(), fact.name.c_str(), fact.type, fact.text.c_str());
        else if (root == "HKCR\\")
            PutText(g_tree.machine.get(), ("Software\\Classes\\" + key).c_str(), fact.name.c_str(), fact.type, fact.text.c_str());
    }
}

void Save()
{
    if (!g_loadedDir.empty())
        RegSaveFile(g_loadedDir + "/registry.reg", g_tree);
}

// The tree of the current machine directory, read at first use (and again
// when a test moves to another machine).
void EnsureLoaded()
{
    const char* dir = WaMachineDir();
    std::string machine = dir != nullptr ? dir : "";
    if (g_loaded && machine == g_loadedDir)
        return;
    if (g_loaded) {
        g_graveyard.push_back(std::move(g_tree.machine));
        g_graveyard.push_back(std::move(g_tree.user));
        g_graveyard.push_back(std::move(g_tree.users));
    }
    g_tree.machine = NewRoot("HKEY_LOCAL_MACHINE");
    g_tree.user = NewRoot("HKEY_CURRENT_USER");
    g_tree.users = NewRoot("HKEY_USERS");
    g_tree.unicode = false;
    g_loaded = true;
    g_loadedDir = machine;
    if (machine.empty()) {
        FillFresh();
        return;
    }
    std::string file = machine + "/registry.reg";
    std::string problem;
    RegFileState state = RegLoadFile(file, g_tree, problem);
    if (state == REG_FILE_UNREADABLE) {
        // Going on would lose the user's values at the first save.
        fprintf(stderr, "winapi: the registry %s cannot be read whole (%s); stopped, nothing changed\n",
                file.c_str(), problem.c_str());
        exit(3);
    }
    if (state == REG_FILE_MISSING) {
        FillFresh();
        Save();
    }
}

}  // namespace

// Windows has its registry loaded before any program starts: the machine's
// is read before the program does anything.
void WaRegistryStart()
{
    EnsureLoaded();
}

namespace {

bool IsPredefined(HKEY key)
{
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS;
}

// The key a handle stands for: 0, or ERROR_INVALID_HANDLE.
LONG Resolve(HKEY handle, OpenKey& open)
{
    EnsureLoaded();
    if (handle == HKEY_LOCAL_MACHINE) {
        open = OpenKey{g_tree.machine.get(), KEY_ALL_ACCESS, "HKEY_LOCAL_MACHINE"};
    } else if (handle == HKEY_CURRENT_USER) {
        open = OpenKey{g_tree.user.get(), KEY_ALL_ACCESS, "HKEY_CURRENT_USER"};
    } else if (handle == HKEY_USERS) {
        open = OpenKey{g_tree.users.get(), KEY_ALL_ACCESS, "HKEY_USERS"};
    } else if (handle == HKEY_CLASSES_ROOT) {
        RegKey* software = RegFindChild(g_tree.machine.get(), "Software");
        RegKey* classes = software != nullptr ? RegFindChild(software, "Classes") : nullptr;
        if (classes == nullptr) {
            classes = RegMakePath(g_tree.machine.get(), "Software\\Classes");
            Save();
        }
        open = OpenKey{classes, KEY_ALL_ACCESS, "HKEY_CLASSES_ROOT"};
    } else {
        auto found = g_handles.find((uintptr_t)handle);
        if (found == g_handles.end())
            return ERROR_INVALID_HANDLE;
        open = found->second;
    }
    return ERROR_SUCCESS;
}

std::string TreePath(const RegKey* key)
{
    std::string path = key->name;
    for (key = key->parent; key != nullptr; key = key->parent)
        path = key->name + "\\" + path;
    return path;
}

// A fault names a key as the caller sees it or by where it lies in the tree
// (HKEY_CLASSES_ROOT\x is also HKEY_LOCAL_MACHINE\Software\Classes\x).
LONG FaultFor(const std::vector<KeyFault>& faults, const std::string& path, const RegKey* key, const char* valueName)
{
    for (const KeyFault& fault : faults) {
        if (valueName != nullptr && !RegNameEqual(fault.valueName, valueName))
            continue;
        if (RegNameEqual(fault.path, path) || (key != nullptr && RegNameEqual(fault.path, TreePath(key))))
            return fault.error;
    }
    return ERROR_SUCCESS;
}

HKEY NewHandle(RegKey* key, REGSAM access, const std::string& path)
{
    uintptr_t id = g_nextHandle;
    g_nextHandle += 4;
    g_handles[id] = OpenKey{key, access, path};
    return (HKEY)id;
}

void Log(const char* call, const std::string& path, const char* name, const char* access)
{
    g_log += call;
    g_log += ' ';
    g_log += path;
    if (name != nullptr) {
        g_log += '|';
        g_log += name;
    }
    if (access != nullptr) {
        g_log += '|';
        g_log += access;
    }
    g_log += '\n';
}

void LogWalk(const char* call, HKEY parent, const char* subKey, REGSAM access)
{
    OpenKey open;
    std::string path = Resolve(parent, open) == ERROR_SUCCESS ? open.path : "?";
    Log(call, path, subKey != nullptr ? subKey : "", std::to_string((unsigned long)access).c_str());
}

// Goes from a key through the components of subKey, opening them or, with
// create, making the missing ones. Faults are looked up on every key passed.
LONG WalkComponents(OpenKey& at, const char* subKey, bool create, bool& created, bool& anyCreated)
{
    created = false;
    anyCreated = false;
    if (subKey[0] == '\\')
        return kBadPathname;
    const char* cursor = subKey;
    while (*cursor != 0) {
        const char* end = strchr(cursor, '\\');
        size_t length = end != nullptr ? (size_t)(end - cursor) : strlen(cursor);
        std::string name(cursor, length);
        cursor += length;
        if (*cursor == '\\')
            cursor++;
        if (name.empty())
            continue;
        if (name.size() > kMaxKeyName)
            return ERROR_INVALID_PARAMETER;
        std::string path = at.path + "\\" + name;
        RegKey* child = RegFindChild(at.key, name);
        std::string treePath = TreePath(at.key) + "\\" + name;
        for (const KeyFault& fault : create ? g_createFaults : g_openFaults) {
            if (RegNameEqual(fault.path, path) || RegNameEqual(fault.path, treePath))
                return fault.error;
        }
        created = false;
        if (child == nullptr) {
            if (!create)
                return ERROR_FILE_NOT_FOUND;
            child = RegAddChild(at.key, name);
            created = true;
            anyCreated = true;
        }
        at.key = child;
        at.path = path;
    }
    return ERROR_SUCCESS;
}

// The keys made on the way are kept (and saved) also when a later one fails.
LONG Walk(OpenKey& at, const char* subKey, bool create, bool& created)
{
    bool anyCreated;
    LONG error = WalkComponents(at, subKey, create, created, anyCreated);
    if (anyCreated)
        Save();
    return error;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == 7; }

}  // namespace

bool RegNameEqual(const std::string& first, const std::string& second)
{
    if (first.size() != second.size())
        return false;
    for (size_t i = 0; i < first.size(); i++) {
        if (KUpper1252((unsigned char)first[i]) != KUpper1252((unsigned char)second[i]))
            return false;
    }
    return true;
}

RegKey* RegFindChild(RegKey* parent, const std::string& name)
{
    for (const auto& child : parent->children) {
        if (RegNameEqual(child->name, name))
            return child.get();
    }
    return nullptr;
}

RegKey* RegAddChild(RegKey* parent, const std::string& name)
{
    std::unique_ptr<RegKey> child(new RegKey);
    child->name = name;
    child->parent = parent;
    parent->children.push_back(std::move(child));
    return parent->children.back().get();
}

RegKey* RegMakePath(RegKey* from, const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        std::string name = path.substr(start, end - start);
        if (!name.empty()) {
            RegKey* child = RegFindChild(from, name);
            from = child != nullptr ? child : RegAddChild(from, name);
        }
        start = end + 1;
    }
    return from;
}

RegValue* RegFindValue(RegKey* key, const std::string& name)
{
    for (RegValue& value : key->values) {
        if (RegNameEqual(value.name, name))
            return &value;
    }
    return nullptr;
}

void RegPutValue(RegKey* key, const std::string& name, DWORD type, const std::string& data)
{
    RegValue* value = RegFindValue(key, name);
    if (value != nullptr) {
        value->type = type;
        value->data = data;
        value->originalData.clear();
        return;
    }
    key->values.push_back(RegValue{name, type, data, std::string(), std::string()});
}

// What opening and creating check before they walk below key.
static LONG StartWalk(HKEY key, PHKEY result, OpenKey& at)
{
    LONG error = Resolve(key, at);
    if (error != ERROR_SUCCESS)
        return error;
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return at.key->deleted ? kKeyDeleted : ERROR_SUCCESS;
}

extern "C" LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    WaNewFaultPause pause;
    LogWalk("open", key, subKey, access);
    OpenKey at;
    LONG error = StartWalk(key, result, at);
    if (error != ERROR_SUCCESS)
        return error;
    // An empty name gives the predefined root itself, any other key a new handle.
    if ((subKey == nullptr || subKey[0] == 0) && IsPredefined(key)) {
        *result = key;
        return ERROR_SUCCESS;
    }
    bool created;
    error = Walk(at, subKey != nullptr ? subKey : "", false, created);
    if (error != ERROR_SUCCESS)
        return error;
    *result = NewHandle(at.key, access, at.path);
    return ERROR_SUCCESS;
}

extern "C" LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                                       REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                                       LPDWORD disposition)
{
    WaNewFaultPause pause;
    LogWalk("create", key, subKey, access);
    OpenKey at;
    LONG error = StartWalk(key, result, at);
    if (error != ERROR_SUCCESS)
        return error;
    bool created;
    error = Walk(at, subKey != nullptr ? subKey : "", true, created);
    if (error != ERROR_SUCCESS)
        return error;
    *result = NewHandle(at.key, access, at.path);
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

// What a call on an open key checks first: the key, the call's record, a
// deleted key, the handle's right to do what the call does.
static LONG StartKeyCall(const char* call, HKEY key, const char* name, REGSAM right, OpenKey& at)
{
    LONG error = Resolve(key, at);
    Log(call, error == ERROR_SUCCESS ? at.path : "?", name, nullptr);
    if (error != ERROR_SUCCESS)
        return error;
    if (at.key->deleted)
        return kKeyDeleted;
    return (at.access & right) == 0 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

extern "C" LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                        LPDWORD dataSize)
{
    WaNewFaultPause pause;
    OpenKey at;
    LONG error = StartKeyCall("query", key, valueName != nullptr ? valueName : "", KEY_QUERY_VALUE, at);
    if (error != ERROR_SUCCESS)
        return error;
    RegValue* value = RegFindValue(at.key, valueName != nullptr ? valueName : "");
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // A text stored without its terminating zero is handed back with one.
    std::string bytes = value->data;
    if (IsStringType(value->type) && !bytes.empty() && bytes.back() != 0)
        bytes += '\0';
    if (type != nullptr)
        *type = value->type;
    if (data == nullptr) {
        if (dataSize != nullptr)
            *dataSize = (DWORD)bytes.size();
        return ERROR_SUCCESS;
    }
    if (dataSize == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (*dataSize < bytes.size()) {
        *dataSize = (DWORD)bytes.size();
        return ERROR_MORE_DATA;
    }
    memcpy(data, bytes.data(), bytes.size());
    *dataSize = (DWORD)bytes.size();
    return ERROR_SUCCESS;
}

extern "C" LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                                      DWORD dataSize)
{
    WaNewFaultPause pause;
    OpenKey at;
    const char* name = valueName != nullptr ? valueName : "";
    LONG error = StartKeyCall("set", key, name, KEY_SET_VALUE, at);
    if (error != ERROR_SUCCESS)
        return error;
    if (data == nullptr && dataSize != 0)
        return ERROR_INVALID_PARAMETER;
    error = FaultFor(g_setFaults, at.path, at.key, name);
    if (error != ERROR_SUCCESS)
        return error;
    RegPutValue(at.key, name, type, std::string((const char*)data, dataSize));
    Save();
    return ERROR_SUCCESS;
}

extern "C" LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    WaNewFaultPause pause;
    OpenKey at;
    const char* name = valueName != nullptr ? valueName : "";
    LONG error = StartKeyCall("delete-value", key, name, KEY_SET_VALUE, at);
    if (error != ERROR_SUCCESS)
        return error;
    for (size_t i = 0; i < at.key->values.size(); i++) {
        if (RegNameEqual(at.key->values[i].name, name)) {
            at.key->values.erase(at.key->values.begin() + (long)i);
            Save();
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

extern "C" LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    WaNewFaultPause pause;
    OpenKey at;
    LONG error = Resolve(key, at);
    Log("delete-key", error == ERROR_SUCCESS ? at.path : "?", subKey != nullptr ? subKey : "", nullptr);
    if (error != ERROR_SUCCESS)
        return error;
    if (subKey == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (at.key->deleted)
        return kKeyDeleted;
    bool created;
    error = Walk(at, subKey, false, created);
    if (error != ERROR_SUCCESS)
        return error;
    // Keys with subkeys stay, as on NT; a root cannot go.
    RegKey* parent = at.key->parent;
    if (!at.key->children.empty() || parent == nullptr)
        return ERROR_ACCESS_DENIED;
    for (size_t i = 0; i < parent->children.size(); i++) {
        if (parent->children[i].get() == at.key) {
            at.key->deleted = true;
            g_graveyard.push_back(std::move(parent->children[i]));
            parent->children.erase(parent->children.begin() + (long)i);
            break;
        }
    }
    Save();
    return ERROR_SUCCESS;
}

extern "C" LONG WINAPI RegCloseKey(HKEY key)
{
    WaNewFaultPause pause;
    OpenKey at;
    LONG error = Resolve(key, at);
    Log("close", error == ERROR_SUCCESS ? at.path : "?", nullptr, nullptr);
    if (error != ERROR_SUCCESS || IsPredefined(key))
        return error;
    g_handles.erase((uintptr_t)key);
    return ERROR_SUCCESS;
}

extern "C" void WaFaultRegOpen(const char* keyPath, LONG error)
{
    WaNewFaultPause pause;
    g_openFaults.push_back(KeyFault{keyPath, "", error});
}

extern "C" void WaFaultRegCreate(const char* keyPath, LONG error)
{
    WaNewFaultPause pause;
    g_createFaults.push_back(KeyFault{keyPath, "", error});
}

extern "C" void WaFaultRegSet(const char* keyPath, const char* valueName, LONG error)
{
    WaNewFaultPause pause;
    g_setFaults.push_back(KeyFault{keyPath, valueName != nullptr ? valueName : "", error});
}

void WaFaultResetRegistry()
{
    g_openFaults.clear();
    g_createFaults.clear();
    g_setFaults.clear();
    WaNewFaultReset();
}

extern "C" const char* WaRegistryCallLog(void) { return g_log.c_str(); }

extern "C" void WaRegistryCallLogReset(void)
{
    WaNewFaultPause pause;
    g_log.clear();
}

extern "C" int WaRegistryOpenHandles(void) { return (int)g_handles.size(); }

// The subkeys in the order they were made, which is an order Windows may
// give too: callers may assume none.
extern "C" LONG WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                                     LPSTR keyClass, LPDWORD classSize, PFILETIME lastWrite)
{
    WaNewFaultPause pause;
    OpenKey at;
    LONG error = StartKeyCall("enum-key", key, "", KEY_ENUMERATE_SUB_KEYS, at);
    if (error != ERROR_SUCCESS)
        return error;
    if (name == nullptr || nameSize == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (index >= at.key->children.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& found = at.key->children[index]->name;
    if (*nameSize <= found.size())
        return ERROR_MORE_DATA;
    memcpy(name, found.c_str(), found.size() + 1);
    *nameSize = (DWORD)found.size();
    if (keyClass != nullptr && classSize != nullptr && *classSize > 0) {
        keyClass[0] = 0;
        *classSize = 0;
    }
    if (lastWrite != nullptr)
        lastWrite->dwLowDateTime = lastWrite->dwHighDateTime = 0;
    return ERROR_SUCCESS;
}

extern "C" LONG WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved,
                                        LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                        LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                        LPDWORD securityDescriptor, PFILETIME lastWrite)
{
    WaNewFaultPause pause;
    OpenKey at;
    LONG error = StartKeyCall("query-info", key, "", KEY_QUERY_VALUE, at);
    if (error != ERROR_SUCCESS)
        return error;
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const std::unique_ptr<RegKey>& child : at.key->children)
        longestKey = child->name.size() > longestKey ? (DWORD)child->name.size() : longestKey;
    for (const RegValue& value : at.key->values) {
        longestName = value.name.size() > longestName ? (DWORD)value.name.size() : longestName;
        longestData = value.data.size() > longestData ? (DWORD)value.data.size() : longestData;
    }
    if (keyClass != nullptr && classSize != nullptr && *classSize > 0)
        keyClass[0] = 0;
    if (classSize != nullptr)
        *classSize = 0;
    if (subKeys != nullptr)
        *subKeys = (DWORD)at.key->children.size();
    if (maxSubKeyLength != nullptr)
        *maxSubKeyLength = longestKey;
    if (maxClassLength != nullptr)
        *maxClassLength = 0;
    if (values != nullptr)
        *values = (DWORD)at.key->values.size();
    if (maxValueNameLength != nullptr)
        *maxValueNameLength = longestName;
    if (maxValueLength != nullptr)
        *maxValueLength = longestData;
    if (securityDescriptor != nullptr)
        *securityDescriptor = 0;
    if (lastWrite != nullptr)
        lastWrite->dwLowDateTime = lastWrite->dwHighDateTime = 0;
    return ERROR_SUCCESS;
}
