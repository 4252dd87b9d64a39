// What the stand-in's areas ask of one another. Not seen by product code.
#ifndef WA_INTERNAL_H
#define WA_INTERNAL_H

#include <string>
#include <vector>
#include "wa_standin.h"

// files area (files.cpp and friends)
// Maps a Windows path to a host path, matching existing names without
// regard to case; false when the drive is unknown or the path malformed.
bool WaMapPath(const char* windowsPath, std::string& hostPath);
void WaFaultResetFiles();

// the fresh machine of the Windows version (kernel32/fresh_machine.txt,
// built in): a folder, or a value under "HKLM\...", "HKCU\..." or "HKCR\..."
struct WaFreshFact {
    bool folder;
    bool key;           // a key that exists, with no value of the machine's
    std::string path;   // the folder, or ROOT\KEY
    std::string name;   // values only
    std::string text;
    DWORD type;         // REG_SZ or REG_EXPAND_SZ
};
void WaFreshMachine(std::vector<WaFreshFact>& facts);

// registry area
void WaFaultResetRegistry();

// COM area
void WaFaultResetCom();

// window area: compiled resources (RT_* type, name or MAKEINTRESOURCE id)
const unsigned char* WaFindResource(const char* type, const char* name, DWORD* size);

// the process (user32/hooks.cpp): tells the user's hooks, and ends with code
void WaProcessStart();
// kernel32/system.cpp: the command line, the program's Windows path and the
// host's arguments byte for byte (not converted), joined by blanks; returns
// what WinMain gets, the part after the program.
char* WaTakeCommandLine(int argc, char** argv);
// The machine's registry, read (or its process stopped) before anything else.
void WaRegistryStart();
void WaEndProcess(int code);

// drawing area: a window was destroyed or resized
void WaGdiWindowGone(HWND window);

#endif
