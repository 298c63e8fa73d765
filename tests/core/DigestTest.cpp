/*
 * Checks the MD5, SHA-1 and CRC-32 routines against one table of known digests, reached four ways:
 * direct calls on the text, a memory stream, an opened file, and the same input fed in uneven
 * pieces. Other tests pin the CRC lookup table, compare the multi-byte CRC update with the
 * one-byte table step, and check that chained updates equal one whole update. They also check that
 * Final wipes the hashers' working state, and what each entry point returns for null, absent or
 * empty content. Further tests confirm that stream digests cover all data while keeping the stream
 * position, and that unreadable files report failure.
 */
#include "core/SCrc32.h"
#include "core/SFile.h"
#include "core/SMd5.h"
#include "core/SMem.h"
#include "core/SSha1.h"
#include "tests/core/TempFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// One parameter row: the label names the generated test, and the expected digests are hex text
// compared by content against std::string.
struct DigestVector
{
    const char* label;
    std::string input;
    const char* md5;
    const char* sha1;
    // The finished CRC, that is, the complemented register, as every test below compares it.
    uint32_t crc32;
};

// Inputs around the padding boundary (55 bytes still fit the length in the
// last block, 56 do not) and across whole blocks.
const DigestVector DIGEST_VECTORS[] = {
    {"empty", "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709", 0x00000000},
    {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d", 0x352441c2},
    {"check", "123456789", "25f9e794323b453885f5181f1b624d0b", "f7c3bc1d808e04732adf679965ccc34ca7ae3441", 0xcbf43926},
    {"fox", "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
     "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12", 0x414fa339},
    {"a55", std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65", "c1c8bbdc22796e28c0e15163d20899b65621d65a", 0xaadfe34e},
    {"a56", std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218", "c2db330f6083854c99d4b5bfb6e8f29f201be699", 0x79790d37},
    {"a63", std::string(63, 'a'), "b06521f39153d618550606be297466d5", "03f09f5b158a7a8cdad920bddc29b81c18a551f5", 0x6824c5de},
    {"a64", std::string(64, 'a'), "014842d480b571495a4a0363793f7367", "0098ba824b5c16427bd7a1122a5a442a25ec644d", 0x89b46555},
    {"a65", std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435", "11655326c708d70319be2610e8a57d9a5b959d3b", 0xf33faf5d},
    {"million", std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
     0xdc25bfbc},
};

class DigestVectors : public ::testing::TestWithParam<DigestVector>
{
};

// Copies exactly GetLength bytes, and a std::string on one side makes EXPECT_EQ compare contents
// rather than pointers.
std::string Text(const SString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

TEST_P(DigestVectors, FromText)
{
    const DigestVector& v = GetParam();
    // SMd5String takes a C string, so it sees the input only up to a zero byte; no row holds one,
    // so it covers the whole input.
    EXPECT_EQ(v.md5, Text(SMd5String(v.input.c_str())));
    SSha1 sha1;
    sha1.Update(v.input.data(), uint32_t(v.input.size()));
    sha1.Final();
    EXPECT_EQ(v.sha1, Text(sha1.GetText()));
    // The register starts at all ones and the result is complemented; for the empty row this gives
    // ~0xFFFFFFFF = 0, the table's value.
    uint32_t crc = ~SCrc32Update(0xFFFFFFFFu, v.input.data(), v.input.size());
    EXPECT_EQ(v.crc32, crc);
}

TEST_P(DigestVectors, FromMemoryStream)
{
    const DigestVector& v = GetParam();
    SMem mem;
    // The empty row writes nothing here, and DigestOfNothing shows that a fresh stream without a
    // buffer gives empty text rather than the empty-input digest.
    mem.SetSize(0);
    mem.WriteRaw(v.input.data(), int(v.input.size()));
    EXPECT_EQ(v.md5, Text(mem.GetMd5()));
    EXPECT_EQ(v.sha1, Text(mem.GetSha1()));
    uint32_t crc = 0;
    EXPECT_TRUE(mem.GetCrc32(&crc));
    EXPECT_EQ(v.crc32, crc);
}

TEST_P(DigestVectors, FromFile)
{
    const DigestVector& v = GetParam();
    TempFile temp;
    temp.Write(v.input);
    SFile file;
    // The same flags open files for reading throughout; the write-only test below passes true,
    // true, false instead.
    ASSERT_TRUE(file.Open(temp.Path(), false, false, true));
    EXPECT_EQ(v.md5, Text(file.GetMd5()));
    EXPECT_EQ(v.sha1, Text(file.GetSha1()));
    uint32_t crc = 0;
    EXPECT_TRUE(file.GetCrc32(&crc));
    EXPECT_EQ(v.crc32, crc);
}

// Feeding the input in uneven pieces exercises every path of the block
// buffering: filling a partial block, whole blocks from the input, and the
// remainder.
TEST_P(DigestVectors, FromUnevenPieces)
{
    const DigestVector& v = GetParam();
    // For the 65-byte row the first two pieces, 1 + 63, fill exactly one 64-byte block, and the
    // third piece is cut by the min below to the 1 byte left.
    const size_t pieces[] = {1, 63, 64, 65, 7, 128, 3, 200};
    SMd5 md5;
    SSha1 sha1;
    uint32_t crc = 0xFFFFFFFFu;
    size_t offset = 0;
    // The index is used only modulo 8; the empty row runs no iteration, so Final works on
    // untouched hashers.
    for (int i = 0; offset < v.input.size(); ++i) {
        size_t n = std::min(pieces[i % 8], v.input.size() - offset);
        md5.Update(v.input.data() + offset, uint32_t(n));
        sha1.Update(v.input.data() + offset, uint32_t(n));
        crc = SCrc32Update(crc, v.input.data() + offset, n);
        offset += n;
    }
    md5.Final();
    sha1.Final();
    EXPECT_EQ(v.md5, Text(md5.GetText()));
    EXPECT_EQ(v.sha1, Text(sha1.GetText()));
    EXPECT_EQ(v.crc32, ~crc);
}

// Each instance is named after its row's label, for example DigestVectors.FromText/abc, so labels
// must be distinct valid test-name text.
INSTANTIATE_TEST_SUITE_P(Standard, DigestVectors, ::testing::ValuesIn(DIGEST_VECTORS),
                         [](const ::testing::TestParamInfo<DigestVector>& info) { return std::string(info.param.label); });

TEST(Crc32Table, IsTheStandardReflectedTable)
{
    // Entry 128, a lone top bit, equals the reflected polynomial itself.
    EXPECT_EQ(0x00000000u, g_crc32Table[0]);
    EXPECT_EQ(0x77073096u, g_crc32Table[1]);
    EXPECT_EQ(0xEDB88320u, g_crc32Table[128]);
    EXPECT_EQ(0x2D02EF8Du, g_crc32Table[255]);
}

// The update takes several bytes per step (and whole 64-byte stretches on
// processors that fold with carry-less multiplication); every length and
// misaligned start must give what the byte rule gives.
TEST(Crc32, FastUpdateMatchesTheByteRuleAtEveryLength)
{
    std::string data;
    // Because 37 is odd, i * 37 alone would repeat every 256 bytes; the i >> 7 term shifts the
    // pattern every 128 bytes.
    for (int i = 0; i < 1200; ++i)
        data.push_back(char(i * 37 + 11 + (i >> 7)));
    // A start of 5 moves away from whatever alignment offset 0 has, so the wide steps must handle
    // ragged heads and tails.
    for (size_t start : {size_t(0), size_t(5)}) {
        uint32_t byByte = 0xFFFFFFFFu;
        // byByte holds the register of the first n bytes. It is advanced only after the check, and
        // the guard stops it from reading past the end on the last length; n = 0 checks that an
        // empty update returns the start value.
        for (size_t n = 0; start + n <= data.size(); ++n) {
            ASSERT_EQ(byByte, SCrc32Update(0xFFFFFFFFu, data.data() + start, n)) << "length " << n << " from " << start;
            if (start + n < data.size())
                byByte = (byByte >> 8) ^ g_crc32Table[(byByte ^ (unsigned char)data[start + n]) & 0xFF];
        }
    }
}

TEST(Crc32, UpdatesChainAcrossPieces)
{
    std::string data(100000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char((i * 2654435761u) >> 13);
    uint32_t whole = SCrc32Update(0xFFFFFFFFu, data.data(), data.size());
    uint32_t pieces = 0xFFFFFFFFu;
    // One cycle covers 1 + 300 + 4096 + 17 + 65536 = 69950 bytes; the second cycle's 65536 is cut
    // to the 25636 left.
    const size_t sizes[] = {1, 300, 4096, 17, 65536};
    for (size_t offset = 0, i = 0; offset < data.size(); ++i) {
        size_t n = std::min(sizes[i % 5], data.size() - offset);
        pieces = SCrc32Update(pieces, data.data() + offset, n);
        offset += n;
    }
    EXPECT_EQ(whole, pieces);
}

TEST(DigestFinal, ClearsTheWorkingState)
{
    SMd5 md5;
    md5.Update("abc", 3);
    md5.Final();
    SSha1 sha1;
    sha1.Update("abc", 3);
    sha1.Final();
    // GetText is used after Final in the tests above, so the digest text outlives this wiped
    // state.
    for (uint32_t word : md5.m_state)
        EXPECT_EQ(0u, word);
    for (uint32_t word : sha1.m_state)
        EXPECT_EQ(0u, word);
    // The OR of all four counters is zero only if each one is.
    EXPECT_EQ(0u, md5.m_count[0] | md5.m_count[1] | sha1.m_count[0] | sha1.m_count[1]);
}

// --- What the entry points return without content --------------------------------

TEST(DigestOfNothing, NullInputsGiveEmptyTextsAndFalse)
{
    EXPECT_TRUE(SMd5String(nullptr).IsEmpty());
    EXPECT_TRUE(SMd5Mem(nullptr).IsEmpty());
    EXPECT_TRUE(SSha1Mem(nullptr).IsEmpty());
    EXPECT_TRUE(SMd5File(nullptr).IsEmpty());
    EXPECT_TRUE(SSha1File(nullptr).IsEmpty());
    // The sentinel shows that a failing call writes nothing to the result.
    uint32_t crc = 0x12345678;
    EXPECT_FALSE(SCrc32File(nullptr, &crc));
    EXPECT_EQ(0x12345678u, crc);
}

TEST(DigestOfNothing, MemoryStreamWithoutBufferGivesEmptyText)
{
    SMem mem;
    EXPECT_TRUE(mem.GetMd5().IsEmpty());
    EXPECT_TRUE(mem.GetSha1().IsEmpty());
    uint32_t crc = 0x12345678;
    EXPECT_FALSE(mem.GetCrc32(&crc));
    EXPECT_EQ(0x12345678u, crc);
}

TEST(DigestOfNothing, ClosedFileGivesEmptyTextAndLeavesCrcAlone)
{
    SFile file;
    EXPECT_TRUE(file.GetMd5().IsEmpty());
    EXPECT_TRUE(file.GetSha1().IsEmpty());
    uint32_t crc = 0x12345678;
    EXPECT_FALSE(file.GetCrc32(&crc));
    EXPECT_EQ(0x12345678u, crc);
}

TEST(DigestOfNothing, MemoryStreamEmptiedToZeroBytesGivesDigestOfEmptyInput)
{
    SMem mem;
    mem.WriteString("abc");
    mem.SetSize(0);
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", Text(mem.GetMd5()));
    // crc starts at 1, so the expected 0 proves it was written; a stream emptied to zero bytes,
    // unlike a fresh one, digests as empty input.
    uint32_t crc = 1;
    EXPECT_TRUE(mem.GetCrc32(&crc));
    EXPECT_EQ(0u, crc);
}

// --- Positions ---------------------------------------------------------------------

TEST(DigestPosition, MemoryStreamDigestsAllDataAndKeepsItsPosition)
{
    SMem mem;
    mem.WriteString("abc");
    mem.Seek(1);
    // Digests of all of "abc" despite the Seek(1), and Tell then shows that position restored.
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Text(mem.GetMd5()));
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Text(mem.GetSha1()));
    uint32_t crc = 0;
    mem.GetCrc32(&crc);
    EXPECT_EQ(0x352441c2u, crc);
    EXPECT_EQ(1, mem.Tell());
}

TEST(DigestPosition, FileDigestsAllDataAndReturnsToItsPosition)
{
    TempFile temp;
    temp.Write(std::string(40000, 'z') + "abc");
    SFile file;
    ASSERT_TRUE(file.Open(temp.Path(), false, false, true));
    file.Seek(20001);
    SString md5 = file.GetMd5();
    EXPECT_EQ(20001, file.Tell());
    SString sha1 = file.GetSha1();
    EXPECT_EQ(20001, file.Tell());
    uint32_t crc = 0;
    EXPECT_TRUE(file.GetCrc32(&crc));
    EXPECT_EQ(20001, file.Tell());

    // The content is in no table row, so a memory stream loaded from the same file serves as the
    // reference.
    SMem mem;
    ASSERT_TRUE(mem.LoadFile(temp.Path()));
    EXPECT_EQ(Text(mem.GetMd5()), Text(md5));
    EXPECT_EQ(Text(mem.GetSha1()), Text(sha1));
    uint32_t memCrc = 0;
    mem.GetCrc32(&memCrc);
    EXPECT_EQ(memCrc, crc);
}

// A file opened for writing only refuses reads: the digests must not pass off
// what they did not read as a result.
TEST(DigestFailedRead, UnreadableFileGivesEmptyTextAndUnfinishedCrc)
{
    TempFile temp;
    SFile file;
    ASSERT_TRUE(file.Open(temp.Path(), true, true, false));
    ASSERT_EQ(10, file.WriteString("0123456789"));
    EXPECT_TRUE(file.GetMd5().IsEmpty());
    EXPECT_TRUE(file.GetSha1().IsEmpty());
    uint32_t crc = 0;
    EXPECT_FALSE(file.GetCrc32(&crc));
    // The CRC comes back as the register's starting value rather than a completed result, which
    // would be 0 for no data; only the false return marks failure.
    EXPECT_EQ(0xFFFFFFFFu, crc);
    // Left where the failing read stopped: at the start.
    EXPECT_EQ(0, file.Tell());
}

}  // namespace
