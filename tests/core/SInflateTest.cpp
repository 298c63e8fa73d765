#include "core/SInflate.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>

#include "core/SMem.h"
#include "tests/core/DeflateForTests.h"

namespace
{

// Text that deflate shrinks by about the given factor.
std::string Compressible(size_t size, int ratio)
{
    std::string out(size, 0);
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Fewer distinct symbols and longer runs compress better.
        out[i] = (i % ratio == 0) ? char('a' + (x >> 24) % 26) : out[i ? i - 1 : 0];
    }
    return out;
}

std::string Content(const SMem& mem)
{
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetSize());
}

TEST(SInflateRaw, Statuses)
{
    std::string data = Compressible(10000, 8);
    std::string raw = Deflate(data, -15);
    std::string output(20000, 0);

    uint32_t size = uint32_t(output.size());
    ASSERT_EQ(0, SInflateRaw(&output[0], &size, raw.data(), uint32_t(raw.size())));
    ASSERT_EQ(data.size(), size);
    EXPECT_EQ(data, output.substr(0, size));

    size = 9999;
    EXPECT_EQ(Z_BUF_ERROR, SInflateRaw(&output[0], &size, raw.data(), uint32_t(raw.size())));
    EXPECT_EQ(9999u, size);

    size = uint32_t(output.size());
    EXPECT_EQ(Z_DATA_ERROR, SInflateRaw(&output[0], &size, raw.data(), uint32_t(raw.size() / 2)));
    const unsigned char invalidBlockType[] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Z_DATA_ERROR, SInflateRaw(&output[0], &size, invalidBlockType, sizeof(invalidBlockType)));
    // A zlib header is not raw deflate data.
    std::string wrapped = Deflate(data, 15);
    EXPECT_EQ(Z_DATA_ERROR, SInflateRaw(&output[0], &size, wrapped.data(), uint32_t(wrapped.size())));
    EXPECT_EQ(Z_STREAM_ERROR, SInflateRaw(&output[0], nullptr, raw.data(), uint32_t(raw.size())));
}

TEST(SStreamInflateTo, OutputSizeIsFoundAmongTheTriedBuffers)
{
    const struct
    {
        int ratio;
        bool inflates;
    } rows[] = {
        {1, true},    // incompressible: fits the first buffer (2n)
        {3, true},    // about three times: needs the 4n buffer
        {6, true},    // about six times: needs the 8n buffer
        {40, false},  // far more than 16 times: no buffer is large enough
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ratio);
        std::string data = Compressible(60000, row.ratio);
        std::string wrapped = Deflate(data, 15);
        SMem source;
        source.WriteRaw(wrapped.data(), int(wrapped.size()));
        SMem destination;
        destination.WriteRaw("head", 4);
        int produced = source.InflateTo(&destination);
        if (row.inflates) {
            EXPECT_EQ(int(data.size()), produced);
            EXPECT_EQ("head" + data, Content(destination));
        } else {
            EXPECT_EQ(0, produced);
            EXPECT_EQ("head", Content(destination));
        }
    }
}

TEST(SStreamInflateTo, ShortOrMissingStreams)
{
    SMem source;
    SMem destination;
    EXPECT_EQ(0, source.InflateTo(&destination));
    source.WriteRaw("\x78\x9c\x03\x00\x00", 5);
    EXPECT_EQ(0, source.InflateTo(&destination));
    EXPECT_EQ(0, source.InflateTo(nullptr));
    EXPECT_EQ(0, destination.GetSize());
}

// 16 times this input passes 2^31: the largest buffer must be skipped rather
// than reckoned in 32 bits.
TEST(SStreamInflateTo, LargeInputDoesNotOverflowTheBufferSizes)
{
    const int size = (1 << 27) + 64;
    SMem source;
    ASSERT_TRUE(source.SetSize(size));
    // A zlib header, then a block of the reserved type 3: the rest is never
    // looked at.
    source.GetBuffer()[0] = 0x78;
    source.GetBuffer()[1] = 0x9C;
    source.GetBuffer()[2] = 0xFF;
    SMem destination;
    EXPECT_EQ(0, source.InflateTo(&destination));
    EXPECT_EQ(0, destination.GetSize());
}

}  // namespace
