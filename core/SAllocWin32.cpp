#include "core/SAlloc.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

// The framework makes many small blocks (string buffers, tree nodes, control
// records), and the run-time's heap costs several hundred nanoseconds per
// block under Wine. So requests of up to 512 bytes are rounded up to a
// multiple of 16 (the alignment operator new guarantees on x64) and served
// from that size class's free list. Classes carve their blocks from 64 KB
// pages of one address range reserved at first use and committed page by
// page; a page serves one class for good, recorded in a page table, so a
// block's class is told by its address and blocks carry no header. Freed
// blocks are kept for reuse, never returned to the system. Larger requests,
// and any request the range can no longer serve, go to malloc.
//
// All state is constant-initialised, so it is ready before any static
// constructor allocates, and nothing is ever torn down: blocks freed by
// static destructors after main still find their class.

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kLargestSmall = 512;
constexpr size_t kClassCount = kLargestSmall / kGranule;
constexpr size_t kPageSize = 64 * 1024;
constexpr size_t kRangeSize = size_t(4) << 30;
constexpr size_t kPageCount = kRangeSize / kPageSize;

// A class's lock is held for a few instructions at a time, so it is taken
// with one atomic exchange rather than a call into the system's locks: under
// Wine, freeing the 900,000 blocks of a parsed 4 MB JSON tree took about
// 50 ms with an SRW lock per class and 15 ms with this one. A waiter that
// keeps finding it held yields its processor, so a holder that was preempted
// can finish. As with the system heap's own lock, a thread terminated while
// it holds one leaves that class locked for good.
class SpinLock
{
public:
    void Lock()
    {
        unsigned spins = 0;
        while (m_held.exchange(true, std::memory_order_acquire)) {
            while (m_held.load(std::memory_order_relaxed)) {
                if (++spins < 64)
                    YieldProcessor();
                else
                    SwitchToThread();
            }
        }
    }
    void Unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held;  // static storage: starts false
};

// Classes are aligned apart so classes used by different threads do not
// share a cache line.
struct alignas(64) SizeClass
{
    SpinLock lock;
    void* freeList;  // each free block holds the address of the next one
    char* carveNext;  // the part of the class's newest page never handed out
    char* carveEnd;
    size_t liveBlocks;
};

INIT_ONCE g_initOnce = INIT_ONCE_STATIC_INIT;
std::atomic<bool> g_initialised(false);
std::atomic<char*> g_range(nullptr);  // stays null when the reservation fails
SRWLOCK g_pageLock = SRWLOCK_INIT;
size_t g_committedPages = 0;
unsigned char g_pageClass[kPageCount];
SizeClass g_classes[kClassCount];
// Test switch: freed blocks are overwritten so a use after free reads
// garbage rather than the old contents.
std::atomic<bool> g_fillFreed(false);
constexpr unsigned char kFreedByte = 0xDD;
// Called through a volatile pointer: the compiler would drop a plain memset
// right before free as a dead store.
void* (*volatile g_fillBytes)(void*, int, size_t) = std::memset;

BOOL CALLBACK ReserveRange(PINIT_ONCE, PVOID, PVOID*)
{
    g_range.store(static_cast<char*>(VirtualAlloc(nullptr, kRangeSize, MEM_RESERVE, PAGE_NOACCESS)),
                  std::memory_order_release);
    g_initialised.store(true, std::memory_order_release);
    return TRUE;
}

// Whether the block lies in the range, and then the index of its page.
bool FindPage(const void* block, size_t* page)
{
    const uintptr_t range = reinterpret_cast<uintptr_t>(g_range.load(std::memory_order_acquire));
    const uintptr_t offset = reinterpret_cast<uintptr_t>(block) - range;
    if (!range || offset >= kRangeSize)
        return false;
    *page = offset / kPageSize;
    return true;
}

// The next page of the range, committed and given to the class; null when
// the range is used up or the commit fails. Called under the class's lock.
char* CommitPage(size_t classIndex)
{
    char* const range = g_range.load(std::memory_order_relaxed);
    AcquireSRWLockExclusive(&g_pageLock);
    char* page = nullptr;
    if (g_committedPages < kPageCount) {
        char* const candidate = range + g_committedPages * kPageSize;
        if (VirtualAlloc(candidate, kPageSize, MEM_COMMIT, PAGE_READWRITE)) {
            g_pageClass[g_committedPages] = static_cast<unsigned char>(classIndex);
            g_committedPages++;
            page = candidate;
        }
    }
    ReleaseSRWLockExclusive(&g_pageLock);
    return page;
}

void* AllocateSmall(size_t classIndex)
{
    SizeClass& sizeClass = g_classes[classIndex];
    const ptrdiff_t blockSize = static_cast<ptrdiff_t>((classIndex + 1) * kGranule);
    sizeClass.lock.Lock();
    void* block = sizeClass.freeList;
    if (block) {
        sizeClass.freeList = *static_cast<void**>(block);
    } else {
        if (sizeClass.carveEnd - sizeClass.carveNext < blockSize) {
            if (char* page = CommitPage(classIndex)) {
                sizeClass.carveNext = page;
                sizeClass.carveEnd = page + kPageSize;
            }
        }
        if (sizeClass.carveEnd - sizeClass.carveNext >= blockSize) {
            block = sizeClass.carveNext;
            sizeClass.carveNext += blockSize;
        }
    }
    if (block)
        sizeClass.liveBlocks++;
    sizeClass.lock.Unlock();
    return block;
}

void* Allocate(size_t size)
{
    if (!g_initialised.load(std::memory_order_acquire))
        InitOnceExecuteOnce(&g_initOnce, ReserveRange, nullptr, nullptr);
    if (size <= kLargestSmall && g_range.load(std::memory_order_relaxed)) {
        if (void* block = AllocateSmall(size == 0 ? 0 : (size - 1) / kGranule))
            return block;
    }
    // operator new(0) must still give a distinct block.
    return std::malloc(size == 0 ? 1 : size);
}

void Release(void* block)
{
    if (!block)
        return;
    size_t page;
    const bool fill = g_fillFreed.load(std::memory_order_relaxed);
    if (!FindPage(block, &page)) {
        if (fill)
            g_fillBytes(block, kFreedByte, _msize(block));
        std::free(block);
        return;
    }
    const size_t classIndex = g_pageClass[page];
    SizeClass& sizeClass = g_classes[classIndex];
    // The first bytes hold the free-list link; the rest is filled.
    if (fill)
        g_fillBytes(static_cast<char*>(block) + sizeof(void*), kFreedByte, (classIndex + 1) * kGranule - sizeof(void*));
    sizeClass.lock.Lock();
    *static_cast<void**>(block) = sizeClass.freeList;
    sizeClass.freeList = block;
    sizeClass.liveBlocks--;
    sizeClass.lock.Unlock();
}

}  // namespace

bool SAllocOwns(const void* block)
{
    size_t page;
    return FindPage(block, &page);
}

void SAllocSetFreedFill(bool on)
{
    g_fillFreed.store(on, std::memory_order_relaxed);
}

void SAllocGetSmallUsage(size_t* blocks, size_t* bytes)
{
    *blocks = 0;
    *bytes = 0;
    for (size_t index = 0; index < kClassCount; index++) {
        g_classes[index].lock.Lock();
        *blocks += g_classes[index].liveBlocks;
        *bytes += g_classes[index].liveBlocks * (index + 1) * kGranule;
        g_classes[index].lock.Unlock();
    }
}

// --- Replacements of the global operators ---------------------------------------
// The standard's contract: when no memory can be had, the installed new
// handler runs and the request is tried again; without a handler the
// throwing forms throw std::bad_alloc and the nothrow forms return null.

void* operator new(size_t size)
{
    for (;;) {
        if (void* block = Allocate(size))
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* operator new[](size_t size)
{
    return ::operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size, std::nothrow);
}

void operator delete(void* block) noexcept
{
    Release(block);
}

void operator delete[](void* block) noexcept
{
    Release(block);
}

void operator delete(void* block, size_t) noexcept
{
    Release(block);
}

void operator delete[](void* block, size_t) noexcept
{
    Release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Release(block);
}
