// Reading and writing single values under registry key paths.
#ifndef PLATFORM_REGPATH_H
#define PLATFORM_REGPATH_H

#include <windows.h>

struct KeyChainNode {
    HKEY key;
    KeyChainNode* next;
};

struct RegistryKeyChain {
    KeyChainNode* chainHead;
    KeyChainNode* chainTail;
};

extern RegistryKeyChain g_keyChain;

LONG RegOpenPath(HKEY root, const char* path, REGSAM access, HKEY& key);
LONG RegCreatePath(HKEY root, const char* path, REGSAM access, HKEY& key);
void CloseKeyChain();
// type, when given, receives the value's stored type.
LONG RegReadValue(HKEY root, const char* path, const char* valueName, char* buffer, int size, DWORD* type = NULL);
LONG RegWriteValue(HKEY root, const char* path, const char* valueName, DWORD type, const BYTE* data,
                   DWORD byteCount);

#endif
