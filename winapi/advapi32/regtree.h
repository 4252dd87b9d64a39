// The stand-in registry's key tree, shared by the API (registry.cpp) and the
// REGEDIT4 file (regfile.cpp).
#ifndef WA_REGTREE_H
#define WA_REGTREE_H

#include <memory>
#include <string>
#include <vector>
#include "windows.h"

struct RegValue {
    std::string name;  // empty: the key's default value
    DWORD type;
    std::string data;  // the bytes exactly as set
    // Read from a Unicode file with characters code page 1252 lacks ("?"
    // in name and data): the name as read (UTF-8) and the data as read
    // (UTF-16), written back so; the data's goes when the value is set.
    std::string originalName;
    std::string originalData;
};

struct RegKey {
    std::string name;  // as first written
    RegKey* parent;
    std::vector<std::unique_ptr<RegKey>> children;
    std::vector<RegValue> values;
    bool deleted = false;  // handles still open on it see ERROR_KEY_DELETED
    std::string originalName;  // as for a value's
};

// The roots that are kept in the file; HKEY_CLASSES_ROOT is the subtree
// HKEY_LOCAL_MACHINE\Software\Classes, as on NT.
struct RegTree {
    std::unique_ptr<RegKey> machine;
    std::unique_ptr<RegKey> user;
    std::unique_ptr<RegKey> users;
    bool unicode = false;  // read from regedit's Unicode form, and saved in it
};

// Names compare as Windows compares them: without regard to case (code page 1252).
bool RegNameEqual(const std::string& first, const std::string& second);
RegKey* RegFindChild(RegKey* parent, const std::string& name);
RegKey* RegAddChild(RegKey* parent, const std::string& name);
// The key at a backslash-separated path below from, created where missing;
// empty components are passed over.
RegKey* RegMakePath(RegKey* from, const std::string& path);
RegValue* RegFindValue(RegKey* key, const std::string& name);
void RegPutValue(RegKey* key, const std::string& name, DWORD type, const std::string& data);

// regfile.cpp: RegLoadFile reads the file whole, or says it is missing, or
// that it cannot be read whole (why in problem); RegSaveFile is false when
// the file cannot be written.
enum RegFileState { REG_FILE_LOADED, REG_FILE_MISSING, REG_FILE_UNREADABLE };
RegFileState RegLoadFile(const std::string& hostPath, RegTree& tree, std::string& problem);
bool RegSaveFile(const std::string& hostPath, const RegTree& tree);
std::string RegFileText(const RegTree& tree);
// False (why in problem) for a text in neither of regedit's forms.
bool RegParseText(const std::string& text, RegTree& tree, std::string& problem);

#endif
