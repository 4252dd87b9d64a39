// Single registry values under key paths several levels deep. Every key a
// walk opens is kept in one chain, and the chain is closed again before a
// read or write returns.
#include <new>
#include "platform/regpath.h"
#include "script/text.h"

// A component is cut to this many characters; the rest of it is skipped.
#define COMPONENT_SIZE 260

RegistryKeyChain g_keyChain = {NULL, NULL};

void CloseKeyChain()
{
    KeyChainNode* node = g_keyChain.chainHead;
    while (node != NULL) {
        KeyChainNode* next = node->next;
        RegCloseKey(node->key);
        delete node;
        node = next;
    }
    g_keyChain.chainHead = NULL;
    g_keyChain.chainTail = NULL;
}

static KeyChainNode* NewNode(HKEY key)
{
    KeyChainNode* node = new KeyChainNode;
    node->key = key;
    node->next = NULL;
    return node;
}

// Opens (or creates) one key after another below root with one access mask
// for all of them. On failure nothing stays open. createdFrom, when given,
// receives where in path the first key the walk created begins (-1: none);
// every key after a new one is new too.
static LONG WalkPath(HKEY root, const char* path, REGSAM access, int create, HKEY& key, int* createdFrom)
{
    if (createdFrom != NULL)
        *createdFrom = -1;
    // The only place where an exception is caught: a node that cannot be
    // allocated ends the walk like a failed call.
    try {
        KeyChainNode* head = NewNode(root);
        g_keyChain.chainHead = head;
        g_keyChain.chainTail = head;
        const char* cursor = path;
        while (*cursor != 0) {
            const char* start = cursor;
            char component[COMPONENT_SIZE + 1];
            TakeField(cursor, component, sizeof component, '\\');
            KeyChainNode* node = NewNode(NULL);
            g_keyChain.chainTail->next = node;
            LONG result;
            if (create) {
                DWORD disposition;
                result = RegCreateKeyExA(g_keyChain.chainTail->key, component, 0, (LPSTR) "",
                                         REG_OPTION_NON_VOLATILE, access, NULL, &node->key, &disposition);
                if (result == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY && createdFrom != NULL &&
                    *createdFrom < 0)
                    *createdFrom = (int)(start - path);
            } else {
                result = RegOpenKeyExA(g_keyChain.chainTail->key, component, 0, access, &node->key);
            }
            if (result != ERROR_SUCCESS) {
                // The failed node holds no key: it goes without a close.
                g_keyChain.chainTail->next = NULL;
                delete node;
                CloseKeyChain();
                return result;
            }
            g_keyChain.chainTail = node;
        }
    } catch (const std::bad_alloc&) {
        CloseKeyChain();
        return -1;
    }
    key = g_keyChain.chainTail->key;
    return 0;
}

LONG RegOpenPath(HKEY root, const char* path, REGSAM access, HKEY& key)
{
    return WalkPath(root, path, access, 0, key, NULL);
}

LONG RegCreatePath(HKEY root, const char* path, REGSAM access, HKEY& key, int* createdFrom)
{
    return WalkPath(root, path, access, 1, key, createdFrom);
}

LONG RegReadData(HKEY root, const char* path, const char* valueName, BYTE* buffer, DWORD size, DWORD& type,
                 DWORD& count)
{
    HKEY key;
    LONG result = RegOpenPath(root, path, KEY_QUERY_VALUE, key);
    if (result != 0)
        return result;
    count = size;
    result = RegQueryValueExA(key, valueName, NULL, &type, buffer, &count);
    CloseKeyChain();
    return result;
}

LONG RegReadValue(HKEY root, const char* path, const char* valueName, char* buffer, int size, DWORD* type)
{
    DWORD storedType = REG_NONE;
    DWORD count = 0;
    LONG result = RegReadData(root, path, valueName, (BYTE*)buffer, (DWORD)size, storedType, count);
    if (type != NULL)
        *type = storedType;
    if (result != ERROR_SUCCESS)
        return result;
    // The callers take the buffer as a terminated text. A stored text that
    // fills it without a zero of its own would have to be cut: too large.
    if (count < (DWORD)size)
        buffer[count] = 0;
    else if (size < 1 || buffer[size - 1] != 0)
        return ERROR_MORE_DATA;
    return 0;
}

LONG RegWriteValue(HKEY root, const char* path, const char* valueName, DWORD type, const BYTE* data,
                   DWORD byteCount, int* createdFrom)
{
    HKEY key;
    LONG result = RegCreatePath(root, path, KEY_SET_VALUE, key, createdFrom);
    if (result != 0)
        return result;
    result = RegSetValueExA(key, valueName, 0, type, data, byteCount);
    CloseKeyChain();
    return result;
}
