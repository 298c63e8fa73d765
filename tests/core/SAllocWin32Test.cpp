#include "core/SAlloc.h"

#include "core/SString.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kLargestSmall = 512;
constexpr size_t kLargestSwept = 600;
constexpr size_t kImpossible = size_t(1) << 62;

struct Block
{
    unsigned char* data;
    size_t size;
    unsigned char pattern;
};

void Fill(const Block& block)
{
    std::memset(block.data, block.pattern, block.size);
}

bool Intact(const Block& block)
{
    for (size_t i = 0; i < block.size; i++) {
        if (block.data[i] != block.pattern)
            return false;
    }
    return true;
}

// Live blocks must never share a byte; a zero-byte block still owns its address.
bool Disjoint(std::vector<Block> blocks)
{
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.data < b.data; });
    for (size_t i = 1; i < blocks.size(); i++) {
        if (blocks[i - 1].data + std::max<size_t>(blocks[i - 1].size, 1) > blocks[i].data)
            return false;
    }
    return true;
}

std::vector<void*> SmallAddresses(const std::vector<Block>& blocks)
{
    std::vector<void*> addresses;
    addresses.reserve(blocks.size());
    for (const Block& block : blocks) {
        if (block.size <= kLargestSmall)
            addresses.push_back(block.data);
    }
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

// Every ordinary pairing of an allocating form with the releasing forms that
// may free its blocks.
struct Form
{
    const char* name;
    void* (*allocate)(size_t);
    void (*release)(void*, size_t);
};

const Form kForms[] = {
    {"NewDelete", [](size_t size) { return ::operator new(size); }, [](void* block, size_t) { ::operator delete(block); }},
    {"NewSizedDelete", [](size_t size) { return ::operator new(size); },
     [](void* block, size_t size) { ::operator delete(block, size); }},
    {"ArrayNewArrayDelete", [](size_t size) { return ::operator new[](size); },
     [](void* block, size_t) { ::operator delete[](block); }},
    {"ArrayNewSizedArrayDelete", [](size_t size) { return ::operator new[](size); },
     [](void* block, size_t size) { ::operator delete[](block, size); }},
    {"NothrowNewNothrowDelete", [](size_t size) { return ::operator new(size, std::nothrow); },
     [](void* block, size_t) { ::operator delete(block, std::nothrow); }},
    {"NothrowArrayNewNothrowArrayDelete", [](size_t size) { return ::operator new[](size, std::nothrow); },
     [](void* block, size_t) { ::operator delete[](block, std::nothrow); }},
};

void PrintTo(const Form& form, std::ostream* out)
{
    *out << form.name;
}

class SAllocForm : public ::testing::TestWithParam<Form>
{
};

// One block of every size from 0 to past the largest class, all live at once.
std::vector<Block> AllocateSweep(const Form& form)
{
    std::vector<Block> blocks;
    blocks.reserve(kLargestSwept + 1);
    for (size_t size = 0; size <= kLargestSwept; size++)
        blocks.push_back({static_cast<unsigned char*>(form.allocate(size)), size, static_cast<unsigned char>(size * 7 + 1)});
    return blocks;
}

}  // namespace

TEST_P(SAllocForm, EverySizeGivesAlignedWritableDisjointBlocksThatAreReused)
{
    const Form& form = GetParam();
    std::vector<Block> blocks = AllocateSweep(form);
    for (const Block& block : blocks) {
        ASSERT_NE(block.data, nullptr) << block.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data) % 16, 0u) << block.size;
        EXPECT_EQ(SAllocOwns(block.data), block.size <= kLargestSmall) << block.size;
        Fill(block);
    }
    EXPECT_TRUE(Disjoint(blocks));
    for (const Block& block : blocks)
        EXPECT_TRUE(Intact(block)) << block.size;

    // Freed small blocks go back to their classes and come out again.
    const std::vector<void*> firstRound = SmallAddresses(blocks);
    for (const Block& block : blocks)
        form.release(block.data, block.size);
    blocks = AllocateSweep(form);
    EXPECT_EQ(SmallAddresses(blocks), firstRound);
    for (const Block& block : blocks)
        form.release(block.data, block.size);
}

INSTANTIATE_TEST_SUITE_P(Forms, SAllocForm, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

TEST(SAlloc, LargeBlocksComeFromMallocAndAreFreedThere)
{
    for (size_t size : {kLargestSmall + 1, size_t(4096), size_t(1) << 20, size_t(64) << 20}) {
        unsigned char* block = static_cast<unsigned char*>(::operator new(size));
        EXPECT_FALSE(SAllocOwns(block)) << size;
        // _msize answers only for the run-time heap's own blocks.
        EXPECT_GE(_msize(block), size) << size;
        block[0] = 1;
        block[size - 1] = 2;
        ::operator delete(block);
    }
    // The heap is still sound after those frees.
    void* again = std::malloc(100);
    EXPECT_GE(_msize(again), 100u);
    std::free(again);
}

// The framework's operators must win at link time over the C++ run-time's,
// for the program's own code and for code compiled into the run-time alike.
TEST(SAlloc, NewExpressionsAndRunTimeLibraryCodeUseTheSmallBlockRange)
{
    std::unique_ptr<int> number(new int(7));
    EXPECT_TRUE(SAllocOwns(number.get()));
    std::unique_ptr<char[]> text(new char[100]);
    EXPECT_TRUE(SAllocOwns(text.get()));
    SString string("a framework string");
    EXPECT_TRUE(SAllocOwns(string.GetText()));
    // runtime_error keeps its message in a block allocated by the run-time
    // library's compiled code.
    std::runtime_error error(std::string(300, 'x'));
    EXPECT_TRUE(SAllocOwns(error.what()));
}

TEST(SAlloc, ImpossibleRequestsThrowOrGiveNull)
{
    void* volatile block = nullptr;
    EXPECT_THROW(block = ::operator new(kImpossible), std::bad_alloc);
    EXPECT_THROW(block = ::operator new[](kImpossible), std::bad_alloc);
    EXPECT_EQ(::operator new(kImpossible, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](kImpossible, std::nothrow), nullptr);
    EXPECT_EQ(block, nullptr);
}

TEST(SAlloc, NewHandlerRunsBeforeAFailureIsReported)
{
    static int calls;
    calls = 0;
    // A handler that cannot free anything uninstalls itself, so the next
    // failure is reported.
    std::set_new_handler([] {
        calls++;
        std::set_new_handler(nullptr);
    });
    void* volatile block = nullptr;
    EXPECT_THROW(block = ::operator new(kImpossible), std::bad_alloc);
    EXPECT_EQ(calls, 1);
    std::set_new_handler([] {
        calls++;
        std::set_new_handler(nullptr);
    });
    EXPECT_EQ(::operator new(kImpossible, std::nothrow), nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(block, nullptr);
}

// Threads allocate blocks of every size, fill each with their own pattern,
// and free some themselves and hand the rest to other threads through a
// shared pile. A block handed out twice, or overlapping another, shows as a
// broken pattern before it is freed.
TEST(SAlloc, ConcurrentThreadsFreeingEachOthersBlocksKeepEveryBlockIntact)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    constexpr size_t kKept = 64;
    size_t blocksBefore;
    size_t bytesBefore;
    std::atomic<int> broken(0);
    {
        std::mutex pileLock;
        std::vector<Block> pile;
        pile.reserve(kThreads * kRounds);
        SAllocGetSmallUsage(&blocksBefore, &bytesBefore);

        auto checkAndFree = [&broken](const Block& block) {
            if (!Intact(block))
                broken++;
            ::operator delete(block.data);
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++) {
            threads.emplace_back([&, t] {
                uint32_t seed = 1234u + t;
                std::vector<Block> kept;
                kept.reserve(kKept);
                for (int round = 0; round < kRounds; round++) {
                    seed = seed * 1664525u + 1013904223u;
                    const size_t size = (seed >> 8) % (kLargestSwept + 1);
                    Block block = {static_cast<unsigned char*>(::operator new(size)), size,
                                   static_cast<unsigned char>(t * 32 + round)};
                    if (reinterpret_cast<uintptr_t>(block.data) % 16 != 0)
                        broken++;
                    Fill(block);
                    kept.push_back(block);
                    if (kept.size() < kKept)
                        continue;
                    Block oldest = kept.front();
                    kept.erase(kept.begin());
                    if (seed & 0x100) {
                        checkAndFree(oldest);
                        continue;
                    }
                    std::lock_guard<std::mutex> guard(pileLock);
                    pile.push_back(oldest);
                    if (pile.size() > kThreads * 8) {
                        checkAndFree(pile.front());
                        pile.erase(pile.begin());
                    }
                }
                for (const Block& block : kept)
                    checkAndFree(block);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const Block& block : pile)
            checkAndFree(block);
    }
    EXPECT_EQ(broken.load(), 0);
    size_t blocksAfter;
    size_t bytesAfter;
    SAllocGetSmallUsage(&blocksAfter, &bytesAfter);
    EXPECT_EQ(blocksAfter, blocksBefore);
    EXPECT_EQ(bytesAfter, bytesBefore);

    // The free lists survived: each class still hands out disjoint blocks.
    for (size_t size : {size_t(1), size_t(48), size_t(200), kLargestSmall}) {
        std::vector<Block> blocks;
        for (int i = 0; i < 2000; i++)
            blocks.push_back({static_cast<unsigned char*>(::operator new(size)), size, static_cast<unsigned char>(i)});
        for (const Block& block : blocks)
            Fill(block);
        EXPECT_TRUE(Disjoint(blocks)) << size;
        for (const Block& block : blocks) {
            EXPECT_TRUE(Intact(block)) << size;
            ::operator delete(block.data);
        }
    }
}

// The test switch overwrites what a freed block held, in both kinds of
// block, and leaves blocks freed after it is turned off alone.
TEST(SAlloc, FreedFillOverwritesFreedBlocksWhileOn)
{
    struct Case { size_t size; bool on; };
    const Case cases[] = {{48, true}, {kLargestSmall, true}, {4096, true}, {48, false}};
    for (const Case& c : cases) {
        auto* block = static_cast<unsigned char*>(::operator new(c.size));
        std::memset(block, 0x11, c.size);
        SAllocSetFreedFill(c.on);
        ::operator delete(block);
        SAllocSetFreedFill(false);
        // Read back through a volatile pointer: the block is free, but its
        // page stays committed (small ones for good, a 4 KB heap block in
        // the heap's own pages). The middle is clear of any free-list link.
        const volatile unsigned char* freed = block;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
        EXPECT_EQ(freed[c.size / 2], c.on ? 0xDD : 0x11) << c.size;
#pragma GCC diagnostic pop
    }
}

// Once every page of the range is committed, a class with no free block
// turns to malloc, and blocks freed into the range are still reused.
TEST(SAlloc, UsedUpRangeFallsBackToMallocAndStillReusesFreedBlocks)
{
    void* lastSmall = nullptr;
    void* fallback = nullptr;
    for (;;) {
        void* block = ::operator new(kLargestSmall);
        if (!SAllocOwns(block)) {
            fallback = block;
            break;
        }
        lastSmall = block;
    }
    ASSERT_NE(lastSmall, nullptr);
    EXPECT_GE(_msize(fallback), kLargestSmall);
    std::memset(fallback, 1, kLargestSmall);
    ::operator delete(fallback);

    ::operator delete(lastSmall);
    EXPECT_EQ(::operator new(kLargestSmall), lastSmall);
}
