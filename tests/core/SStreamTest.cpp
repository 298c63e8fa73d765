/*
 * Runs each SStream behaviour on two classes, SMem and SFile, through one parameterised fixture.
 * Make discards the previous stream and builds a new one holding the given bytes at position 0,
 * and Content reads every byte without moving the position. Groups cover little-endian typed
 * integers, variable-length integers, line reading (where the two classes differ), texts and raw
 * bytes, seeking and searching, and whole-content copies. Where the classes differ, the expected
 * values are chosen by the parameter.
 */
#include "core/SFile.h"
#include "core/SMem.h"
#include "core/SStream.h"
#include "tests/core/TempFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The explicit length keeps embedded zero bytes that a plain C-string copy would cut off.
std::string Text(const SString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

// Building from ints allows zero bytes and bytes above 0x7F in a literal list.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(char(b));
    return s;
}

// Runs each behaviour on both stream classes: a memory stream and a file
// opened for reading and writing, both holding the same content at position 0.
enum StreamKind
{
    MEMORY,
    FILE_STREAM,
};

class StreamTest : public ::testing::TestWithParam<StreamKind>
{
protected:
    SStream* Make(const std::string& content)
    {
        // Releasing the previous stream first closes the temporary file before it is rewritten
        // below.
        m_stream.reset();
        if (GetParam() == MEMORY) {
            auto mem = std::make_unique<SMem>();
            mem->SetSize(0);
            mem->WriteRaw(content.data(), int(content.size()));
            // Writing leaves the memory position at the end, so it is moved back to 0 to match the
            // file, which opens at 0.
            mem->Seek(0);
            m_stream = std::move(mem);
        } else {
            m_temp.Write(content);
            auto file = std::make_unique<SFile>();
            EXPECT_TRUE(file->Open(m_temp.Path(), true, false, true));
            m_stream = std::move(file);
        }
        return m_stream.get();
    }

    // The stream's whole content, position kept.
    std::string Content() { return Text(m_stream->ReadAll()); }

    void TearDown() override { m_stream.reset(); }

    TempFile m_temp;
    std::unique_ptr<SStream> m_stream;
};

// Instance names end in "Memory" or "File", so a failure shows which class it came from.
INSTANTIATE_TEST_SUITE_P(Both, StreamTest, ::testing::Values(MEMORY, FILE_STREAM),
                         [](const ::testing::TestParamInfo<StreamKind>& info) {
                             return std::string(info.param == MEMORY ? "Memory" : "File");
                         });

// --- Typed little-endian values -----------------------------------------------------

TEST_P(StreamTest, TypedWritersStoreLittleEndian)
{
    SStream* s = Make("");
    EXPECT_EQ(2, s->WriteInt16(0x1234));
    // Only the low three bytes are written: 0x7A563412 gives 12 34 56, and 0x7A is dropped.
    EXPECT_EQ(3, s->WriteInt24(0x7A563412));
    EXPECT_EQ(4, s->WriteInt32(int(0x89ABCDEF)));
    EXPECT_EQ(8, s->WriteInt64(int64_t(0x0102030405060708)));
    EXPECT_EQ(Bytes({0x34, 0x12, 0x12, 0x34, 0x56, 0xEF, 0xCD, 0xAB, 0x89, 8, 7, 6, 5, 4, 3, 2, 1}), Content());
}

TEST_P(StreamTest, TypedReadersReadLittleEndian)
{
    // ReadInt16 and ReadInt24 return values without sign extension (FF FE gives 0xFEFF, 01 02 83
    // gives 0x830201), while ReadInt32 returns an int, so 0x89ABCDEF reads as negative.
    SStream* s = Make(Bytes({0xFF, 0xFE, 0x01, 0x02, 0x83, 0xEF, 0xCD, 0xAB, 0x89, 8, 7, 6, 5, 4, 3, 2, 0x81}));
    EXPECT_EQ(0xFEFF, s->ReadInt16());  // unsigned
    EXPECT_EQ(0x830201, s->ReadInt24());  // zero-extended
    EXPECT_EQ(int(0x89ABCDEF), s->ReadInt32());
    EXPECT_EQ(int64_t(0x8102030405060708), s->ReadInt64());
    EXPECT_TRUE(s->IsEof());
}

// Values cut off by the end keep the bytes that were there; the missing high
// bytes read as 0 and nothing past the data is touched.
TEST_P(StreamTest, TruncatedTypedReadsFillMissingBytesWithZero)
{
    // With 3 bytes 01 02 03, ReadInt32 gives 0x030201, and the final Tell equals the content size,
    // so no read moves past the data.
    const struct
    {
        std::string content;
        int64_t int16, int24, int32, int64;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {Bytes({0x7F}), 0x7F, 0x7F, 0x7F, 0x7F},
        {Bytes({0x01, 0x02}), 0x0201, 0x0201, 0x0201, 0x0201},
        {Bytes({0x01, 0x02, 0x03}), 0x0201, 0x030201, 0x030201, 0x030201},
    };
    for (const auto& c : cases) {
        SStream* s = Make(c.content);
        EXPECT_EQ(c.int16, s->ReadInt16()) << c.content.size() << " bytes";
        s->Seek(0);
        EXPECT_EQ(c.int24, s->ReadInt24()) << c.content.size() << " bytes";
        s->Seek(0);
        EXPECT_EQ(c.int32, s->ReadInt32()) << c.content.size() << " bytes";
        s->Seek(0);
        EXPECT_EQ(c.int64, s->ReadInt64()) << c.content.size() << " bytes";
        EXPECT_EQ(int(c.content.size()), s->Tell());
    }
}

// --- Variable-length integers -------------------------------------------------------

TEST_P(StreamTest, WriteVarUIntUsesSevenBitGroupsLowestFirst)
{
    // Each byte holds seven bits, with bit 7 set when more follow. For 300 (binary 100101100), the
    // low seven bits 0x2C plus the flag give 0xAC, then 2 gives 0x02. ~0ull needs ten bytes, the
    // last holding bit 63 alone.
    const struct
    {
        uint64_t value;
        std::string bytes;
    } cases[] = {
        {0, Bytes({0x00})},
        {1, Bytes({0x01})},
        {127, Bytes({0x7F})},
        {128, Bytes({0x80, 0x01})},
        {300, Bytes({0xAC, 0x02})},
        {16383, Bytes({0xFF, 0x7F})},
        {16384, Bytes({0x80, 0x80, 0x01})},
        {0xFFFFFFFFull, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
        {0x8000000000000000ull, Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})},
        {~0ull, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
    };
    for (const auto& c : cases) {
        SStream* s = Make("");
        EXPECT_EQ(int(c.bytes.size()), s->WriteVarUInt(c.value)) << c.value;
        EXPECT_EQ(c.bytes, Content()) << c.value;
        s->Seek(0);
        EXPECT_EQ(c.value, s->ReadVarUInt()) << c.value;
        EXPECT_TRUE(s->IsEof()) << c.value;
    }
}

TEST_P(StreamTest, ReadVarUIntStopsAfterTenBytes)
{
    // Reading stops after ten bytes even though the tenth still has its continuation bit, so
    // position 10 and the value ~0ull.
    SStream* s = Make(std::string(12, char(0xFF)));
    EXPECT_EQ(~0ull, s->ReadVarUInt());
    EXPECT_EQ(10, s->Tell());
}

// A value cut off by the end continues with one-bits up to the tenth group.
TEST_P(StreamTest, ReadVarUIntFillsMissingBytesWithOnes)
{
    // 0x80 gives low seven bits of zero and then missing bytes of all ones, so ~0ull << 7. The
    // position stays at the data's end.
    const struct
    {
        std::string content;
        uint64_t value;
    } cases[] = {
        {"", ~0ull},
        {Bytes({0x80}), ~0ull << 7},
        {Bytes({0x81, 0x80}), (~0ull << 14) | 1},
    };
    for (const auto& c : cases) {
        SStream* s = Make(c.content);
        EXPECT_EQ(c.value, s->ReadVarUInt()) << c.content.size() << " bytes";
        EXPECT_EQ(int(c.content.size()), s->Tell());
    }
}

// The groups form a magnitude, and in the last byte bit 6 is the sign while bits 0 to 5 are the
// top bits. So 0x41 gives -1 and 0x7F gives -63, not two's complement. 80 41 gives 1 << 7 = 128,
// negated. FF 7F gives 127 + (0x3F << 7) = 8191, negated.
TEST_P(StreamTest, ReadVarIntTakesSignFromBitSixOfLastByte)
{
    const struct
    {
        std::string content;
        int64_t value;
    } cases[] = {
        {Bytes({0x00}), 0},
        {Bytes({0x3F}), 63},
        {Bytes({0x41}), -1},
        {Bytes({0x7F}), -63},
        {Bytes({0x80, 0x01}), 128},
        {Bytes({0x80, 0x41}), -128},
        {Bytes({0xFF, 0x3F}), 8191},
        {Bytes({0xFF, 0x7F}), -8191},
    };
    for (const auto& c : cases) {
        SStream* s = Make(c.content);
        EXPECT_EQ(c.value, s->ReadVarInt()) << c.value;
        EXPECT_TRUE(s->IsEof()) << c.value;
    }
}

TEST_P(StreamTest, ReadVarIntAtTheEndReadsTenContinuationBytes)
{
    SStream* s = Make(Bytes({0x85}));
    // 5, then nine missing bytes of seven one-bits each (the last keeps one bit).
    EXPECT_EQ(int64_t((~0ull << 7) | 5), s->ReadVarInt());
    // Only the one real byte is consumed.
    EXPECT_EQ(1, s->Tell());
}

// --- Text lines ---------------------------------------------------------------------

struct LineCase
{
    std::string content;
    // When false, leading and trailing spaces and tabs are trimmed ("  x\t" gives "x").
    bool keepBlanks;
    // -1 means no limit.
    int maxChars;
    // Lines in reading order, "|" marking a line whose end was consumed.
    std::vector<std::string> memoryLines;
    // A separate expectation for the file class, since lone CR and zero bytes are handled
    // differently.
    std::vector<std::string> fileLines;
};

std::vector<std::string> ReadAllLines(SStream* s, bool keepBlanks, int maxChars)
{
    std::vector<std::string> lines;
    // The guard ends the loop after 20 reads if a read stops consuming bytes, as a zero limit
    // does.
    for (int guard = 0; !s->IsEof() && guard < 20; ++guard) {
        bool gotEol = false;
        std::string line = Text(s->ReadLine(keepBlanks, maxChars, &gotEol));
        lines.push_back(gotEol ? line + "|" : line);
    }
    return lines;
}

TEST_P(StreamTest, ReadLineSplitsAsEachClassDoes)
{
    // With limit 2, "abcd\n" gives "ab", then "cd", then a third read that consumes only the line
    // end. In the last row, memory counts each CR towards the limit ("a\r", "\rb"), while the file
    // skips both CRs.
    const LineCase cases[] = {
        {"abc\r\ndef", false, -1, {"abc|", "def"}, {"abc|", "def"}},
        {"abc\ndef\n", false, -1, {"abc|", "def|"}, {"abc|", "def|"}},
        // A lone CR belongs to a memory line; a file drops it.
        {"a\rb\n", false, -1, {"a\rb|"}, {"ab|"}},
        {"a\r", false, -1, {"a\r"}, {"a"}},
        // Zero bytes: kept in memory, dropped from files.
        {Bytes({'x', 0, 'y', '\n'}), false, -1, {Bytes({'x', 0, 'y', '|'})}, {"xy|"}},
        {"  x\t\n", false, -1, {"x|"}, {"x|"}},
        {"  x\t\n", true, -1, {"  x\t|"}, {"  x\t|"}},
        {"\n\n", false, -1, {"|", "|"}, {"|", "|"}},
        // The limit ends a line without its line end, which stays for the next read.
        {"abcd\n", false, 2, {"ab", "cd", "|"}, {"ab", "cd", "|"}},
        // Dropped CR bytes do not count towards a file's limit.
        {"a\r\rbc\n", false, 2, {"a\r", "\rb", "c|"}, {"ab", "c|"}},
    };
    for (const auto& c : cases) {
        SStream* s = Make(c.content);
        const std::vector<std::string>& expected = GetParam() == MEMORY ? c.memoryLines : c.fileLines;
        EXPECT_EQ(expected, ReadAllLines(s, c.keepBlanks, c.maxChars)) << testing::PrintToString(c.content);
    }
}

TEST_P(StreamTest, ReadLineWithZeroLimitConsumesNothing)
{
    SStream* s = Make("abc\n");
    bool gotEol = true;
    // A zero limit reads nothing, reports no line end and leaves the position at 0.
    EXPECT_TRUE(s->ReadLine(true, 0, &gotEol).IsEmpty());
    EXPECT_FALSE(gotEol);
    EXPECT_EQ(0, s->Tell());
}

TEST_P(StreamTest, ReadLineAtTheEndGivesEmptyTextWithoutEol)
{
    SStream* s = Make("");
    bool gotEol = true;
    // At the end gotEol is reset to false, and a null gotEol pointer is accepted.
    EXPECT_TRUE(s->ReadLine(false, -1, &gotEol).IsEmpty());
    EXPECT_FALSE(gotEol);
    EXPECT_TRUE(s->ReadLine(false, -1, nullptr).IsEmpty());
}

TEST_P(StreamTest, ReadLineEolAppendsCrLfOnlyWhenALineEndWasConsumed)
{
    SStream* s = Make("one\ntwo\r\nlast");
    // "\r\n" replaces either line end read, and the last line, ended by the data rather than a
    // line end, gets none.
    EXPECT_EQ("one\r\n", Text(s->ReadLineEol(false, -1)));
    EXPECT_EQ("two\r\n", Text(s->ReadLineEol(false, -1)));
    EXPECT_EQ("last", Text(s->ReadLineEol(false, -1)));
}

// --- Texts and raw bytes ------------------------------------------------------------

TEST_P(StreamTest, ReadStringTakesWhatRemains)
{
    // -1 reads the rest, and a count past the end is cut to what remains (4 with 10 gives "ef").
    // At the end, or with 0, the result is empty and the position is unchanged.
    const struct
    {
        int position;
        int n;
        std::string expected;
        int after;
    } cases[] = {
        {0, -1, "abcdef", 6}, {2, -1, "cdef", 6}, {0, 3, "abc", 3}, {4, 10, "ef", 6},
        {0, 0, "", 0},        {6, -1, "", 6},     {6, 5, "", 6},
    };
    for (const auto& c : cases) {
        SStream* s = Make("abcdef");
        s->Seek(c.position);
        EXPECT_EQ(c.expected, Text(s->ReadString(c.n))) << c.position << " " << c.n;
        EXPECT_EQ(c.after, s->Tell()) << c.position << " " << c.n;
    }
}

TEST_P(StreamTest, ReadRawNeverReadsPastTheData)
{
    SStream* s = Make("x");
    char buffer[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
    // The return is the count read, and only that many buffer bytes change.
    EXPECT_EQ(1, s->ReadRaw(buffer, 8));
    EXPECT_EQ('x', buffer[0]);
    EXPECT_EQ('-', buffer[1]);
    EXPECT_EQ(0, s->ReadRaw(buffer, 8));
    EXPECT_EQ(0, s->ReadRaw(buffer, 0));
    // A zero or negative count and a null buffer all read nothing and return 0.
    EXPECT_EQ(0, s->ReadRaw(buffer, -1));
    EXPECT_EQ(0, s->ReadRaw(nullptr, 1));
}

TEST_P(StreamTest, RefusedWritesLeaveTheStreamAlone)
{
    SStream* s = Make("abc");
    // Each refused call returns 0 without moving the position or changing the content: null data,
    // a zero or negative count, null texts, a buffer whose data is null, and an empty wide text.
    EXPECT_EQ(0, s->WriteRaw(nullptr, 3));
    EXPECT_EQ(0, s->WriteRaw("x", 0));
    EXPECT_EQ(0, s->WriteRaw("x", -1));
    EXPECT_EQ(0, s->WriteString(nullptr));
    EXPECT_EQ(0, s->WriteLine(nullptr));
    EXPECT_EQ(0, s->WriteBuffer(nullptr));
    STREAM_BUFFER empty = {nullptr, 3};
    EXPECT_EQ(0, s->WriteBuffer(&empty));
    EXPECT_EQ(0, s->WriteReversed(nullptr, 2));
    EXPECT_EQ(0, s->WriteWide(nullptr));
    EXPECT_EQ(0, s->WriteWide(L""));
    EXPECT_EQ(0, s->Tell());
    EXPECT_EQ("abc", Content());
}

TEST_P(StreamTest, WritesOverwriteInsideAndExtendAtTheEnd)
{
    SStream* s = Make("abcdef");
    // From 4, "XYZ" overwrites "ef" and extends to 7 bytes. WriteLine adds "\r\n", returning 4 for
    // "12", and the count 2 limits "rstu" to "rs".
    s->Seek(4);
    STREAM_BUFFER buffer = {"XYZ", 3};
    EXPECT_EQ(3, s->WriteBuffer(&buffer));
    EXPECT_EQ(7, s->Tell());
    EXPECT_EQ(4, s->WriteLine("12"));
    EXPECT_EQ(2, s->WriteString("pq"));
    EXPECT_EQ(2, s->WriteString("rstu", 2));
    EXPECT_EQ("abcdXYZ12\r\npqrs", Content());
}

TEST_P(StreamTest, WriteReversedWritesLastByteFirst)
{
    SStream* s = Make("abcdef");
    s->Seek(1);
    // At 1, "3", "2", "1" overwrite "bcd", giving "a321ef". At 5, "y" overwrites "f" and "x"
    // extends it, giving "a321eyx".
    EXPECT_EQ(3, s->WriteReversed("123", 3));
    EXPECT_EQ(4, s->Tell());
    s->Seek(5);
    EXPECT_EQ(2, s->WriteReversed("xy", 2));
    EXPECT_EQ("a321eyx", Content());
}

TEST_P(StreamTest, ReadStringZStopsAfterTheZeroByte)
{
    SStream* s = Make(Bytes({'a', 'b', 0, 'c', 'd'}));
    // With true, the call stops after the zero byte and leaves the position past it, at 3. With
    // false, from 3 it consumes "cd" yet returns an empty text.
    EXPECT_EQ("ab", Text(s->ReadStringZ(true)));
    EXPECT_EQ(3, s->Tell());
    EXPECT_EQ("", Text(s->ReadStringZ(false)));
    EXPECT_EQ(5, s->Tell());
    EXPECT_EQ("", Text(s->ReadStringZ(true)));
    EXPECT_EQ(5, s->Tell());
}

TEST_P(StreamTest, ReadStringZWithoutZeroByteReadsToTheEnd)
{
    SStream* s = Make("ab");
    EXPECT_EQ("ab", Text(s->ReadStringZ(true)));
    EXPECT_TRUE(s->IsEof());
}

TEST_P(StreamTest, WideTextRoundTripsAsLittleEndianUnits)
{
    SStream* s = Make("");
    const wchar_t text[] = {0x41, 0x20AC, 0xD83D, 0xDE00, 0};
    // Each unit is written as two little-endian bytes with no terminator, so four units give 8
    // bytes, surrogates written as they stand. The count 1 writes only the first "z".
    EXPECT_EQ(8, s->WriteWide(text));
    EXPECT_EQ(2, s->WriteWide(L"zz", 1));
    EXPECT_EQ(Bytes({0x41, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 'z', 0}), Content());
    s->Seek(0);
    SUniString read = s->ReadWide(2);
    ASSERT_EQ(2, read.GetLength());
    EXPECT_EQ(wchar_t(0x41), read.GetText()[0]);
    EXPECT_EQ(wchar_t(0x20AC), read.GetText()[1]);
    // With no count, ReadWide reads to the end: 0x20AC is already read, leaving the two surrogates
    // and "z".
    SUniString rest = s->ReadWide();
    ASSERT_EQ(3, rest.GetLength());
    EXPECT_EQ(wchar_t(0xD83D), rest.GetText()[0]);
    EXPECT_EQ(wchar_t('z'), rest.GetText()[2]);
    EXPECT_EQ(0, s->ReadWide().GetLength());
}

TEST_P(StreamTest, ReadWideIgnoresAnOddLastByte)
{
    SStream* s = Make("a");
    // Only whole two-byte units are read. A single odd byte is neither returned nor consumed, and
    // 3 bytes yield one unit and position 2.
    EXPECT_EQ(0, s->ReadWide().GetLength());
    EXPECT_EQ(0, s->Tell());
    s = Make(Bytes({'a', 0, 'b'}));
    EXPECT_EQ(1, s->ReadWide(5).GetLength());
    EXPECT_EQ(2, s->Tell());
}

// --- Positions and search -----------------------------------------------------------

TEST_P(StreamTest, SeekOutsideTheDataMovesToTheEnd)
{
    SStream* s = Make("abcdef");
    EXPECT_EQ(3, s->Seek(3));
    // Seek returns the new position, and a negative or past-end target lands at the end, 6.
    // GetRemaining is the size minus the position.
    EXPECT_EQ(6, s->Seek(-1));
    s->Seek(0);
    EXPECT_EQ(6, s->Seek(11));
    EXPECT_EQ(6, s->Tell());
    EXPECT_EQ(0, s->GetRemaining());
    EXPECT_EQ(0, s->Seek(0));
    EXPECT_EQ(6, s->GetRemaining());
}

TEST_P(StreamTest, FindMovesToTheMatch)
{
    // On a match, FindString returns its offset and moves there, or past it when after is true. An
    // empty pattern, or one longer than what remains, returns -1 and leaves the position as it
    // was.
    const struct
    {
        const char* content;
        int position;
        const char* pattern;
        bool after;
        int result;
        int positionAfter;
    } cases[] = {
        {"abcd", 0, "cd", false, 2, 2},
        {"abcd", 0, "cd", true, 4, 4},
        {"abcd", 3, "cd", false, -1, 3},        // fewer bytes remain than searched
        {"abcabc", 1, "abc", false, 3, 3},      // only from the position on
        {"aab", 0, "ab", false, 1, 1},          // restarts one byte after a partial match
        {"abcd", 0, "abcde", false, -1, 0},
        {"abcd", 0, "", false, -1, 0},
    };
    for (const auto& c : cases) {
        SStream* s = Make(c.content);
        s->Seek(c.position);
        EXPECT_EQ(c.result, s->FindString(c.pattern, c.after)) << c.content << " " << c.pattern;
        EXPECT_EQ(c.positionAfter, s->Tell()) << c.content << " " << c.pattern;
    }
}

TEST_P(StreamTest, FindWithoutMatchLeavesEachClassWhereItsSearchEnded)
{
    SStream* s = Make("abcd");
    EXPECT_EQ(-1, s->FindString("x", false));
    EXPECT_EQ(4, s->Tell());
    s->Seek(0);
    EXPECT_EQ(-1, s->FindString("bd", false));
    // On a search with no match, memory stops at the end, 4, while the file stops at 3, where
    // fewer bytes remain than "bd" needs.
    EXPECT_EQ(GetParam() == MEMORY ? 4 : 3, s->Tell());
}

TEST_P(StreamTest, FindAcrossLongContent)
{
    std::string content(200000, 'a');
    content.replace(150000, 4, "abcX");
    SStream* s = Make(content);
    // The match is one byte into "abcX" at 150000, and the next search starts from that match.
    EXPECT_EQ(150001, s->FindString("bcX", false));
    EXPECT_EQ(-1, s->FindString("zz", true));
    EXPECT_EQ(-1, s->FindString(nullptr, true));
}

TEST_P(StreamTest, SeekBackNonZeroFindsTheNearestNonZeroByteBeforeThePosition)
{
    // The scan runs backwards from position minus one down to offset 1. It returns the nearest
    // non-zero byte's offset and moves there, or returns -1 and moves to 0. So "a" at offset 0 is
    // never found.
    const struct
    {
        std::string content;
        int position;
        int result;
        int positionAfter;
    } cases[] = {
        {Bytes({'a', 'b', 0, 0}), 4, 1, 1},
        {Bytes({'a', 'b', 0, 0}), 2, 1, 1},
        {Bytes({'a', 0, 0, 0}), 4, -1, 0},  // offset 0 is never examined
        {Bytes({0, 0}), 2, -1, 0},
        {Bytes({'a'}), 1, -1, 0},
        {Bytes({'a'}), 0, -1, 0},
        {"", 0, -1, 0},
        {std::string(1000, 'x') + std::string(700, '\0'), 1700, 999, 999},
    };
    for (const auto& c : cases) {
        SStream* s = Make(c.content);
        s->Seek(c.position);
        EXPECT_EQ(c.result, s->SeekBackNonZero()) << c.content.size() << " @" << c.position;
        EXPECT_EQ(c.positionAfter, s->Tell()) << c.content.size() << " @" << c.position;
    }
}

// --- Whole content and copies ---------------------------------------------------------

TEST_P(StreamTest, ReadAllKeepsThePosition)
{
    SStream* s = Make("hello");
    s->Seek(2);
    // ReadAll returns everything from offset 0 whatever the position, and then restores the
    // position.
    EXPECT_EQ("hello", Text(s->ReadAll()));
    EXPECT_EQ(2, s->Tell());
    s = Make("");
    EXPECT_EQ("", Text(s->ReadAll()));
}

TEST_P(StreamTest, WriteTabsWritesOneTabPerWrite)
{
    SStream* s = Make("");
    // The return is the count written, and 0 writes nothing.
    EXPECT_EQ(3, s->WriteTabs(3));
    EXPECT_EQ(0, s->WriteTabs(0));
    EXPECT_EQ("\t\t\t", Content());
}

TEST_P(StreamTest, SetSizeTruncatesAndExtends)
{
    SStream* s = Make("abcdef");
    s->Seek(5);
    // Shrinking below the position pulls the position back to the new end, 5 to 3. Extending keeps
    // the old bytes, and the new bytes' content is not checked.
    EXPECT_TRUE(s->SetSize(3));
    EXPECT_EQ(3, s->GetSize());
    EXPECT_EQ(3, s->Tell());
    EXPECT_EQ("abc", Content());
    EXPECT_TRUE(s->SetSize(10));
    EXPECT_EQ(10, s->GetSize());
    EXPECT_EQ("abc", Content().substr(0, 3));
}

TEST_P(StreamTest, CopiesAnotherStreamsRemainingBytes)
{
    std::string content;
    for (int i = 0; i < 250; ++i)
        content.push_back(char('a' + i % 26));
    // Both source classes are copied into the parameter's class, covering all four pairings.
    for (StreamKind sourceKind : {MEMORY, FILE_STREAM}) {
        TempFile sourceFile("_source");
        std::unique_ptr<SStream> source;
        if (sourceKind == MEMORY) {
            auto mem = std::make_unique<SMem>();
            mem->WriteString(content.c_str());
            source = std::move(mem);
        } else {
            sourceFile.Write(content);
            source = std::make_unique<SFile>(sourceFile.Path(), false, true);
        }
        source->Seek(50);
        SStream* s = Make("");
        // WriteFrom copies from the source's position to its end, 250 minus 50 = 200 bytes, and
        // leaves the source at its end, so a second copy, or a null source, gives 0.
        EXPECT_EQ(200, s->WriteFrom(source.get()));
        EXPECT_EQ(200, s->Tell());
        EXPECT_EQ(content.substr(50), Content());
        EXPECT_TRUE(source->IsEof());
        EXPECT_EQ(0, s->WriteFrom(source.get()));
        EXPECT_EQ(0, s->WriteFrom(nullptr));
        m_stream.reset();
    }
}

// Copying into the middle overwrites there and keeps the bytes after the
// copied range; nothing unwritten is left at the end.
TEST_P(StreamTest, CopyIntoTheMiddleKeepsTheTail)
{
    SMem source;
    source.WriteString("XY");
    source.Seek(0);
    SStream* s = Make("abcdef");
    s->Seek(2);
    // At 2, "XY" overwrites "cd", giving "abXYef". At 5, "XY" overwrites "f" and extends it to 7
    // bytes, giving "abXYeXY".
    EXPECT_EQ(2, s->WriteFrom(&source));
    EXPECT_EQ(4, s->Tell());
    EXPECT_EQ("abXYef", Content());

    source.Seek(0);
    s->Seek(5);
    EXPECT_EQ(2, s->WriteFrom(&source));
    EXPECT_EQ("abXYeXY", Content());
}

}  // namespace
