/*
 * Checks the SMem memory stream: a block is allocated only on the first byte, capacity is the
 * power of two at or above the size with 256 as the smallest block, blocks shrink with the size,
 * growth past MAX_CAPACITY is refused without changing anything, writes whose source lies in the
 * stream's own buffer work, and RemoveBytes, LoadFile and SaveFile behave as described here. Text
 * and Content copy exactly GetLength or GetSize bytes into a std::string, so binary content, zero
 * bytes included, compares whole.
 */
#include "core/SMem.h"
#include "tests/core/TempFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

std::string Text(const SString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

std::string Content(const SMem& mem)
{
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), size_t(mem.GetSize()));
}

// --- Buffer and capacity ----------------------------------------------------------------

TEST(SMemState, NewStreamHasNoBuffer)
{
    SMem mem;
    EXPECT_FALSE(mem.IsOpen());
    EXPECT_TRUE(mem.m_isMemory);
    EXPECT_EQ(nullptr, mem.GetBuffer());
    EXPECT_EQ(0, mem.GetSize());
    EXPECT_EQ(0, mem.GetCapacity());
    EXPECT_EQ(0, mem.Tell());
    // A stream with no buffer counts as at its end: reads return 0 and the searches return -1.
    EXPECT_TRUE(mem.IsEof());
    char c;
    EXPECT_EQ(0, mem.ReadRaw(&c, 1));
    EXPECT_EQ(-1, mem.SeekBackNonZero());
    EXPECT_EQ(-1, mem.FindString("a", false));
}

TEST(SMemState, FirstByteAllocatesTheSmallestBlock)
{
    SMem mem;
    EXPECT_EQ(1, mem.WriteString("x"));
    EXPECT_TRUE(mem.IsOpen());
    EXPECT_EQ(256, mem.GetCapacity());
    EXPECT_EQ(1, mem.GetSize());
    EXPECT_EQ(1, mem.Tell());
}

TEST(SMemState, CapacityIsThePowerOfTwoFromTheSize)
{
    const struct
    {
        int size;
        int capacity;
    } cases[] = {{0, 256}, {1, 256}, {256, 256}, {257, 512}, {512, 512}, {513, 1024}, {100000, 131072}};
    for (const auto& c : cases) {
        SMem mem;
        EXPECT_TRUE(mem.SetSize(c.size));
        EXPECT_EQ(c.size, mem.GetSize());
        EXPECT_EQ(c.capacity, mem.GetCapacity()) << c.size;
    }
}

TEST(SMemState, ShrinkingMovesTheKeptBytesIntoASmallerBlock)
{
    SMem mem;
    std::string content;
    for (int i = 0; i < 300; ++i)
        content.push_back(char(i));
    EXPECT_EQ(300, mem.WriteRaw(content.data(), 300));
    // 300 bytes do not fit in 256, so the block is 512.
    EXPECT_EQ(512, mem.GetCapacity());
    EXPECT_TRUE(mem.SetSize(100));
    EXPECT_EQ(256, mem.GetCapacity());
    // The position was 300, past the new size, and is pulled back to 100.
    EXPECT_EQ(100, mem.Tell());
    EXPECT_EQ(content.substr(0, 100), Content(mem));
}

TEST(SMemState, ResizeWithoutKeepDoesNotMoveThePosition)
{
    SMem mem;
    mem.WriteString("abcdef");
    mem.Seek(4);
    // Growing to 600 takes a 1024-byte block, while the position stays at 4.
    EXPECT_TRUE(mem.Resize(600, false));
    EXPECT_EQ(600, mem.GetSize());
    EXPECT_EQ(1024, mem.GetCapacity());
    EXPECT_EQ(4, mem.Tell());
}

TEST(SMemState, CloseReturnsToANewStreamKeepingTheName)
{
    SMem mem;
    mem.m_name = "entry.png";
    mem.WriteString("abc");
    // Close frees the block and resets size, capacity and position, but m_name and m_isMemory keep
    // their values.
    mem.Close();
    EXPECT_FALSE(mem.IsOpen());
    EXPECT_EQ(0, mem.GetSize());
    EXPECT_EQ(0, mem.GetCapacity());
    EXPECT_EQ(0, mem.Tell());
    EXPECT_EQ("entry.png", Text(mem.m_name));
    EXPECT_TRUE(mem.m_isMemory);
}

// Doubling the capacity past 2^30 would overflow 32 bits: such sizes are
// refused at once and the stream stays as it was.
TEST(SMemGrowth, SizesBeyondTheLargestBlockAreRefused)
{
    const int sizes[] = {SMem::MAX_CAPACITY + 1, INT_MAX - 1, INT_MAX};
    for (int size : sizes) {
        SMem mem;
        mem.WriteString("abc");
        EXPECT_FALSE(mem.SetSize(size)) << size;
        EXPECT_FALSE(mem.Resize(size, false)) << size;
        // After each refused size, content, size, capacity and position are exactly as before.
        EXPECT_EQ(3, mem.GetSize());
        EXPECT_EQ(256, mem.GetCapacity());
        EXPECT_EQ(3, mem.Tell());
        EXPECT_EQ("abc", Content(mem));
    }
}

TEST(SMemGrowth, WriteThatCannotGrowWritesNothing)
{
    SMem mem;
    mem.WriteString("abc");
    mem.Seek(1);
    // The end of this write lies beyond what a memory stream can hold.
    EXPECT_EQ(0, mem.WriteRaw("x", INT_MAX));
    EXPECT_EQ(0, mem.WriteReversed("x", INT_MAX));
    // A refused write leaves the position at 1 and the bytes unchanged.
    EXPECT_EQ(1, mem.Tell());
    EXPECT_EQ("abc", Content(mem));
}

TEST(SMemGrowth, WritingFromItsOwnBufferSurvivesTheGrowth)
{
    SMem mem;
    std::string content(256, 'q');
    mem.WriteRaw(content.data(), 256);
    ASSERT_EQ(256, mem.GetCapacity());
    // The source bytes live in the block that this write replaces.
    EXPECT_EQ(256, mem.WriteRaw(mem.GetBuffer(), 256));
    // The 256 bytes are appended at position 256, so the block doubles to 512 and the content is
    // 512 'q's.
    EXPECT_EQ(std::string(512, 'q'), Content(mem));
}

TEST(SMemGrowth, WritingItsOwnBytesReversedReadsThemBeforeOverwriting)
{
    SMem mem;
    mem.WriteString("abcdef");
    mem.Seek(0);
    // Source and destination are the same six bytes.
    EXPECT_EQ(6, mem.WriteReversed(mem.GetBuffer(), 6));
    EXPECT_EQ("fedcba", Content(mem));

    std::string content(256, 'q');
    content[0] = 'a';
    mem.Seek(0);
    // The write overwrites "fedcba" from position 0 and extends the stream to 256 bytes, which
    // fills the smallest block.
    mem.WriteRaw(content.data(), 256);
    ASSERT_EQ(256, mem.GetCapacity());
    // The source bytes live in the block that this write replaces.
    EXPECT_EQ(3, mem.WriteReversed(mem.GetBuffer(), 3));
    // The first three bytes "aqq", written reversed at position 256, append "qqa".
    EXPECT_EQ(content + "qqa", Content(mem));
}

// --- Removing bytes ----------------------------------------------------------------------

TEST(SMemRemoveBytes, RemovesAtThePosition)
{
    const struct
    {
        int position;
        int n;
        bool result;
        const char* content;
    } cases[] = {
        {2, 2, true, "abef"}, {0, 6, true, ""},        {5, 1, true, "abcde"}, {4, 3, false, "abcdef"},
        {0, 0, false, "abcdef"}, {0, -1, false, "abcdef"}, {6, 1, false, "abcdef"},
    };
    for (const auto& c : cases) {
        SMem mem;
        mem.WriteString("abcdef");
        mem.Seek(c.position);
        EXPECT_EQ(c.result, mem.RemoveBytes(c.n)) << c.position << " " << c.n;
        EXPECT_EQ(c.content, Content(mem)) << c.position << " " << c.n;
        EXPECT_EQ(c.position, mem.Tell());
    }
}

TEST(SMemRemoveBytes, ShrinksTheBlockByTheCapacityRule)
{
    SMem mem;
    mem.SetSize(600);
    mem.Seek(0);
    // 600 bytes take a 1024 block; the 100 that remain fit in 256.
    EXPECT_TRUE(mem.RemoveBytes(500));
    EXPECT_EQ(100, mem.GetSize());
    EXPECT_EQ(256, mem.GetCapacity());
}

// --- Files ---------------------------------------------------------------------------------

TEST(SMemFiles, SaveAndLoadRoundTrip)
{
    TempFile temp;
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content.push_back(char(i * 13));
    SMem out;
    out.WriteRaw(content.data(), int(content.size()));
    out.Seek(10);
    // The position of 10 does not matter: the whole content is saved.
    EXPECT_TRUE(out.SaveFile(temp.Path()));
    EXPECT_EQ(content, temp.Read());

    SMem in;
    in.WriteString("old content");
    EXPECT_TRUE(in.LoadFile(temp.Path()));
    EXPECT_EQ(0, in.Tell());
    EXPECT_EQ(content, Content(in));
    // The load replaces "old content", puts the position at 0 and sizes the block for 5000 bytes:
    // 8192.
    EXPECT_EQ(8192, in.GetCapacity());
}

TEST(SMemFiles, EmptyContentMakesAnEmptyFileAndLoadsBack)
{
    TempFile temp;
    temp.Write("previous");
    SMem empty;
    // Saving an empty stream truncates the existing file instead of leaving "previous".
    EXPECT_TRUE(empty.SaveFile(temp.Path()));
    EXPECT_EQ("", temp.Read());
    SMem in;
    EXPECT_TRUE(in.LoadFile(temp.Path()));
    // Loading an empty file still leaves the stream open, with size 0.
    EXPECT_TRUE(in.IsOpen());
    EXPECT_EQ(0, in.GetSize());
}

TEST(SMemFiles, MissingFileOrEmptyPathIsRefusedWithoutTouchingTheStream)
{
    TempFile temp;
    SMem mem;
    mem.WriteString("keep");
    // The temporary path has not been written, so it names no file.
    EXPECT_FALSE(mem.LoadFile(temp.Path()));
    EXPECT_FALSE(mem.LoadFile(""));
    EXPECT_FALSE(mem.LoadFile(nullptr));
    EXPECT_EQ("keep", Content(mem));
    EXPECT_EQ(4, mem.Tell());
    EXPECT_FALSE(mem.SaveFile(""));
    EXPECT_FALSE(mem.SaveFile(nullptr));
}

// A folder opens for reading on some systems but delivers no bytes: that must
// not pass for a loaded file.
TEST(SMemFiles, LoadingSomethingThatCannotBeReadWholeFails)
{
    SMem mem;
    mem.WriteString("old");
    EXPECT_FALSE(mem.LoadFile("."));
    // Untouched when the folder did not open, emptied when it did.
    EXPECT_TRUE(Content(mem) == "old" || (mem.GetSize() == 0 && mem.Tell() == 0));
}

TEST(SMemFiles, SaveIntoAFolderThatDoesNotExistFails)
{
    SMem mem;
    mem.WriteString("x");
    EXPECT_FALSE(mem.SaveFile("no_such_folder_for_smem/file.bin"));
}

// A full disk: the run-time library takes the bytes into its buffer and
// fails only when the file is closed. Such a save is a failure.
TEST(SMemFiles, SaveOntoAFullDiskFails)
{
    // The device is probed first; where it does not open, the test is skipped instead of failing.
    FILE* probe = std::fopen("/dev/full", "wb");
    if (!probe)
        GTEST_SKIP() << "no full device here";
    std::fclose(probe);
    SMem mem;
    mem.WriteString("some bytes that do not fit");
    EXPECT_FALSE(mem.SaveFile("/dev/full"));
}

}  // namespace
