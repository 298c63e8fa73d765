/*
 * Tests for SFile, a file stream that mixes reading and writing. They check how the write, create
 * and read flags choose a mode, what a closed stream returns, switching between reads and writes
 * without seeks, the 64-bit positions, resizing, reversed writes, and how Flush reports a failed
 * write. Each test prepares a file with TempFile, works on it through SFile, and then reads the
 * bytes back from disk to compare.
 */
#include "core/SFile.h"
#include "tests/core/TempFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Copies by the stored length rather than up to a terminator, so zero bytes inside the text are
// kept in the comparison.
std::string Text(const SString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

// --- Opening ----------------------------------------------------------------------------

TEST(SFileOpen, ModesFollowTheWriteCreateReadFlags)
{
    // Each row is one flag combination, tried on a file that either holds "old" or does not exist;
    // afterWritingNew is checked only when the open succeeds.
    const struct
    {
        bool write, create, read;
        bool existing;       // the file holds "old" before the open
        bool opens;
        const char* afterWritingNew;  // content after writing "new" at the start
        bool canRead;
    } cases[] = {
        {false, false, true, true, true, "old", true},
        {false, true, true, true, true, "old", true},
        {false, false, true, false, false, nullptr, false},
        {true, true, true, true, true, "new", true},
        {true, true, true, false, true, "new", true},
        {true, false, true, true, true, "new", true},
        {true, false, true, false, false, nullptr, false},
        {true, true, false, true, true, "new", false},
        // Append mode: every write goes to the end; a missing file is created.
        {true, false, false, true, true, "oldnew", true},
        {true, false, false, false, true, "new", true},
        {false, false, false, true, false, nullptr, false},
        {false, true, false, true, false, nullptr, false},
    };
    // A fresh TempFile for each row keeps one row's writes from changing the starting content of
    // the next.
    for (const auto& c : cases) {
        TempFile temp;
        if (c.existing)
            temp.Write("old");
        SFile file;
        std::string label = std::to_string(c.write) + std::to_string(c.create) + std::to_string(c.read) +
                            (c.existing ? " existing" : " missing");
        // ASSERT ends the whole test on the first row that opens differently, since the rest of
        // that row would act on a closed stream.
        ASSERT_EQ(c.opens, file.Open(temp.Path(), c.write, c.create, c.read)) << label;
        EXPECT_EQ(c.opens, file.IsOpen()) << label;
        if (!c.opens) {
            EXPECT_TRUE(file.GetPath().IsEmpty()) << label;
            continue;
        }
        EXPECT_EQ(temp.Path(), Text(file.GetPath())) << label;
        file.WriteString("new");
        file.Seek(0);
        char buffer[8] = {};
        // A row that reads nothing after seeking back shows the mode was opened without read
        // access.
        EXPECT_EQ(c.canRead, file.ReadRaw(buffer, 8) > 0) << label;
        file.Close();
        // For example, write and read on an existing file turns "old" into "new", while append
        // mode gives "oldnew".
        EXPECT_EQ(c.afterWritingNew, temp.Read()) << label;
    }
}

TEST(SFileOpen, EmptyPathFailsAndAFailedOpenClosesThePreviousFile)
{
    TempFile temp;
    temp.Write("abc");
    SFile file(temp.Path(), false, true);
    ASSERT_TRUE(file.IsOpen());
    // A failed Open still closes the file that was open before.
    EXPECT_FALSE(file.Open("", false, false, true));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(nullptr, false, false, true));
    EXPECT_TRUE(file.GetPath().IsEmpty());
}

// Reopening by the stream's own path: the path must survive the close that
// Open does first. A long name keeps the text in a heap block of its own.
TEST(SFileOpen, ReopensTheFileByItsOwnPath)
{
    TempFile temp("_with_a_name_long_enough_to_live_on_the_heap");
    temp.Write("abc");
    SFile file(temp.Path(), false, true);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Open(file.GetPath(), true, false, true));
    EXPECT_EQ(temp.Path(), Text(file.GetPath()));
    // Reopening for writing without create kept the old content, so this open does not empty the
    // file.
    EXPECT_EQ("abc", Text(file.ReadString()));
}

// Every query on a stream that never opened gets an empty answer: zero, false, an empty string, or
// -1.
TEST(SFileOpen, ClosedFileAnswersWithNothing)
{
    SFile file;
    char c = 0;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(0, file.WriteRaw("a", 1));
    EXPECT_EQ(0, file.WriteReversed("a", 1));
    EXPECT_EQ(0, file.ReadRaw(&c, 1));
    EXPECT_EQ(0, file.Seek(5));
    EXPECT_EQ(0, file.Tell());
    EXPECT_EQ(0, file.GetSize());
    EXPECT_EQ(0, file.GetSize64());
    EXPECT_FALSE(file.SetSize(3));
    EXPECT_TRUE(file.ReadString().IsEmpty());
    EXPECT_TRUE(file.ReadLine(false, -1, nullptr).IsEmpty());
    EXPECT_EQ(-1, file.FindString("a", false));
    EXPECT_EQ(-1, file.SeekBackNonZero());
    EXPECT_FALSE(file.Flush());
    file.Close();
}

// --- Reading and writing on one handle ----------------------------------------------------

// The run-time library needs a seek between switching from writing to
// reading and back; the stream supplies it, so callers need not.
TEST(SFileAccess, ReadsAndWritesAlternateWithoutSeeks)
{
    TempFile temp;
    temp.Write("abcdef");
    SFile file;
    ASSERT_TRUE(file.Open(temp.Path(), true, false, true));
    char c = 0;
    // Worked trace: reading 'a' leaves the position at 1, "XY" overwrites bytes 1 and 2, reading
    // two bytes gives "de", and "Z" replaces 'f', so the size stays 6.
    EXPECT_EQ(1, file.ReadRaw(&c, 1));
    EXPECT_EQ('a', c);
    EXPECT_EQ(2, file.WriteString("XY"));
    EXPECT_EQ(3, file.Tell());
    EXPECT_EQ("de", Text(file.ReadString(2)));
    EXPECT_EQ(1, file.WriteString("Z"));
    EXPECT_EQ(6, file.GetSize());
    file.Close();
    EXPECT_EQ("aXYdeZ", temp.Read());
}

TEST(SFileAccess, SixtyFourBitPositionsMatchTheThirtyTwoBitOnes)
{
    TempFile temp;
    temp.Write("0123456789");
    SFile file(temp.Path(), false, true);
    EXPECT_EQ(10, file.GetSize64());
    EXPECT_EQ(4, file.Seek64(4));
    EXPECT_EQ(4, file.Tell64());
    // Targets outside the file, whether negative or past the end, both come back as the size, 10.
    EXPECT_EQ(10, file.Seek64(-1));
    EXPECT_EQ(10, file.Seek64(1000));
    EXPECT_EQ(10, file.Tell());
}

TEST(SFileAccess, SetSizeMovesThePositionToTheNewLength)
{
    TempFile temp;
    temp.Write("0123456789");
    SFile file;
    ASSERT_TRUE(file.Open(temp.Path(), true, false, true));
    file.Seek(2);
    // Shrinking from position 2 cuts the file to "0123" and moves the position to the new end, 4.
    EXPECT_TRUE(file.SetSize(4));
    EXPECT_EQ(4, file.Tell());
    EXPECT_EQ(4, file.GetSize());
    // Growing fills the two new bytes with zeros, which the Text-style length comparison below
    // keeps.
    EXPECT_TRUE(file.SetSize(6));
    EXPECT_EQ(6, file.Tell());
    file.Close();
    EXPECT_EQ(std::string("0123") + std::string(2, '\0'), temp.Read());
}

TEST(SFileAccess, WriteReversedReportsTheCount)
{
    TempFile temp;
    SFile file(temp.Path(), true, true);
    // The count is the number of bytes given, while the bytes land on disk in reverse order.
    EXPECT_EQ(4, file.WriteReversed("abcd", 4));
    file.Close();
    EXPECT_EQ("dcba", temp.Read());
}

// Writes are buffered: a full disk shows only when the buffer goes out, and
// Flush is where a writer learns of it.
TEST(SFileAccess, FlushReportsAWriteTheDiskRefused)
{
    SFile file;
    // The test runs only where the device can be opened.
    if (!file.Open("/dev/full", true, true, false))
        GTEST_SKIP() << "no full device here";
    // The write still reports all 5 bytes, because it went only as far as the buffer.
    EXPECT_EQ(5, file.WriteString("bytes"));
    EXPECT_FALSE(file.Flush());
}

TEST(SFileAccess, FlushOfAHealthyFileSucceeds)
{
    TempFile temp;
    SFile file(temp.Path(), true, false);
    file.WriteString("abc");
    EXPECT_TRUE(file.Flush());
    // The bytes can be read through a separate handle before Close, which shows that Flush pushed
    // them to disk.
    EXPECT_EQ("abc", temp.Read());
}

}  // namespace
