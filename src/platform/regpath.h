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
// createdFrom, when given, receives the offset in path of the first key the
// walk created, -1 when it created none (a failed walk may have made some).
LONG RegCreatePath(HKEY root, const char* path, REGSAM access, HKEY& key, int* createdFrom = NULL);
void CloseKeyChain();
// The value's bytes as stored, with their type and count.
LONG RegReadData(HKEY root, const char* path, const char* valueName, BYTE* buffer, DWORD size, DWORD& type,
                 DWORD& count);
// type, when given, receives the value's stored type.
LONG RegReadValue(HKEY root, const char* path, const char* valueName, char* buffer, int size, DWORD* type = NULL);
LONG RegWriteValue(HKEY root, const char* path, const char* valueName, DWORD type, const BYTE* data,
                   DWORD byteCount, int* createdFrom = NULL);

#endif
