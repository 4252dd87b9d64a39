// Global memory blocks. A fixed block's handle is its address; a movable
// block has a handle of its own and a lock count, as on the platform.
#include "kernel.h"
#include "crt/newfault.h"
#include <map>
#include <new>
#include <stdlib.h>
#include <string.h>

#define ERROR_NOT_LOCKED_CODE 158L
#define ERROR_DISCARDED_CODE 157L

struct KBlock {
    void* data;
    DWORD_PTR size;
    bool movable;
    int locks;
};

// Keyed by handle value; movable handles are the addresses of their records.
static std::map<UINT_PTR, KBlock*> s_blocks;

static KBlock* BlockOf(HGLOBAL memory)
{
    std::map<UINT_PTR, KBlock*>::iterator found = s_blocks.find((UINT_PTR)memory);
    if (found == s_blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return found->second;
}

extern "C" HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD_PTR bytes)
{
    WaNewFaultPause pause;
    KBlock* block = new (std::nothrow) KBlock;
    void* data = block ? ((flags & GMEM_ZEROINIT) ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1)) : 0;
    if (!data) {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    block->data = data;
    block->size = bytes;
    block->movable = (flags & GMEM_MOVEABLE) != 0;
    block->locks = 0;
    HGLOBAL handle = block->movable ? (HGLOBAL)block : (HGLOBAL)data;
    s_blocks[(UINT_PTR)handle] = block;
    return handle;
}

extern "C" LPVOID WINAPI GlobalLock(HGLOBAL memory)
{
    KBlock* block = BlockOf(memory);
    if (!block)
        return NULL;
    // A movable block of no bytes is born discarded and has no address.
    if (block->movable && block->size == 0) {
        SetLastError(ERROR_DISCARDED_CODE);
        return NULL;
    }
    if (block->movable)
        block->locks++;
    return block->data;
}

// TRUE while the block stays locked; FALSE with NO_ERROR when this call
// released the last lock.
extern "C" BOOL WINAPI GlobalUnlock(HGLOBAL memory)
{
    KBlock* block = BlockOf(memory);
    if (!block)
        return FALSE;
    if (!block->movable)
        return TRUE;
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED_CODE);
        return FALSE;
    }
    block->locks--;
    if (block->locks > 0)
        return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

extern "C" HGLOBAL WINAPI GlobalFree(HGLOBAL memory)
{
    KBlock* block = BlockOf(memory);
    if (!block)
        return memory;
    s_blocks.erase((UINT_PTR)memory);
    free(block->data);
    delete block;
    return NULL;
}

extern "C" DWORD_PTR WINAPI GlobalSize(HGLOBAL memory)
{
    KBlock* block = BlockOf(memory);
    return block ? block->size : 0;
}
