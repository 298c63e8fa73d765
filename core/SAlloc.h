#pragma once

#include <cstddef>

// The Windows build replaces the global operator new and operator delete with
// a small-block allocator (core/SAllocWin32.cpp): requests of up to 512 bytes
// are served from size-class free lists in one reserved address range, larger
// ones by malloc. The host build keeps the system allocator, so these queries
// exist only in the Windows build.

// Whether the block lies in the small-block range (it was served by a size
// class, not by malloc).
bool SAllocOwns(const void* block);

// The small blocks handed out and not yet freed, and the bytes their size
// classes hold; blocks served by malloc are not counted. For measurements.
void SAllocGetSmallUsage(size_t* blocks, size_t* bytes);

// Test switch, off by default: every block freed from now on is overwritten
// with the byte 0xDD (small blocks after their free-list link, large ones
// over their whole usable size), so a use after free fails loudly.
void SAllocSetFreedFill(bool on);
