// What the stand-in's COM runtime and its shell link object share.
#ifndef WA_SHELLLINK_H
#define WA_SHELLLINK_H

#include <string>
#include "internal.h"
#include "shlobj.h"

// The fields a shortcut file carries; a string is written only once it was
// set, even when empty.
struct WaLinkData {
    std::string path;
    std::string description;
    std::string relativePath;
    std::string workingDir;
    std::string arguments;
    std::string iconPath;
    bool hasDescription = false;
    bool hasRelativePath = false;
    bool hasWorkingDir = false;
    bool hasArguments = false;
    bool hasIcon = false;
    int iconIndex = 0;
    int showCmd = SW_SHOWNORMAL;
    WORD hotkey = 0;
};

// Binary shell-link format (shelllink.cpp).
std::string WaEncodeLink(const WaLinkData& link);
bool WaDecodeLink(const std::string& bytes, WaLinkData& link);

// The link object (shelllink_object.cpp).
HRESULT WaNewShellLink(REFIID iid, void** object);

// COM runtime (com.cpp): references held on link objects, and the pending
// Save fault (S_OK when none), taken once.
void WaComReferenceAdded();
void WaComReferenceDropped();
HRESULT WaComTakeSaveFault();

#endif
