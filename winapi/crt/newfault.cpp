// The global operator new of every Linux build, able to fail on demand: a
// test asks for the nth allocation from now to throw std::bad_alloc.
#include <new>
#include <stdlib.h>
#include "internal.h"
#include "crt/newfault.h"

namespace {
int g_countdown;  // allocations left until the one that fails; 0: none
thread_local int g_paused;
}

extern "C" void WaFaultNew(int nth) { g_countdown = nth > 0 ? nth : 0; }

void WaNewFaultReset() { g_countdown = 0; }

WaNewFaultPause::WaNewFaultPause() { g_paused++; }
WaNewFaultPause::~WaNewFaultPause() { g_paused--; }

void* operator new(size_t size)
{
    if (g_countdown > 0 && g_paused == 0 && --g_countdown == 0)
        throw std::bad_alloc();
    void* block = malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* operator new[](size_t size) { return operator new(size); }

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }

void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
