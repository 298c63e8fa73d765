#include "platform/SImage.h"

#include <gtest/gtest.h>
#include <lodepng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/SFile.h"
#include "core/SMem.h"
#include "ImageFixtures.h"

using fixtures::Bytes;
using fixtures::Picture;

namespace
{

// The picture the decoders should give for the PNG colour types: grey keeps
// only the red byte, types without alpha are opaque.
Picture Expected(const Picture& source, bool grey, bool keepAlpha)
{
    Picture result = source;
    for (size_t i = 0; i < result.rgba.size(); i += 4)
    {
        if (grey)
            result.rgba[i + 1] = result.rgba[i + 2] = result.rgba[i];
        if (!keepAlpha)
            result.rgba[i + 3] = 255;
    }
    return result;
}

void ExpectPixels(const Picture& expected, const SImage& image)
{
    ASSERT_EQ(expected.width, image.GetWidth());
    ASSERT_EQ(expected.height, image.GetHeight());
    EXPECT_EQ(expected.width * 4, image.GetStride());
    EXPECT_EQ(expected.width * expected.height, image.GetPixelCount());
    EXPECT_EQ(expected.width * expected.height * 4, image.GetByteSize());
    for (int y = 0; y < expected.height; y++)
    {
        for (int x = 0; x < expected.width; x++)
        {
            const uint8_t* want = expected.At(x, y);
            const uint8_t* got = image.GetPixels() + (y * expected.width + x) * 4;
            for (int c = 0; c < 4; c++)
                ASSERT_EQ(want[c], got[c]) << "pixel " << x << "," << y << " channel " << c;
        }
    }
}

bool LoadBytes(SImage* image, const Bytes& bytes)
{
    return image->Load(bytes.data(), bytes.size());
}

struct DecodeCase
{
    const char* name;
    Bytes data;
    Picture expected;
    int bits;
};

std::vector<DecodeCase> DecodeCases()
{
    using namespace fixtures;
    const Picture opaque = MakePattern(3, 4, false);
    const Picture alpha = MakePattern(3, 4, true);
    // Rows of equal pixels give the run-length encoder run packets too.
    Picture runs = MakePattern(5, 3, true);
    for (int x = 1; x < 5; x++)
        std::memcpy(&runs.rgba[x * 4], &runs.rgba[0], 4);
    std::vector<DecodeCase> cases = {
        {"bmp 24-bit width 3, bottom-up", MakeBmp(opaque, 24, false), opaque, 24},
        {"bmp 24-bit width 3, top-down", MakeBmp(opaque, 24, true), opaque, 24},
        {"bmp 32-bit keeps alpha", MakeBmp(alpha, 32, false), alpha, 32},
        {"png grey", MakePng(opaque, 0), Expected(opaque, true, false), 24},
        {"png rgb", MakePng(opaque, 2), opaque, 24},
        {"png palette", MakePng(alpha, 3), alpha, 32},
        {"png grey + alpha", MakePng(alpha, 4), Expected(alpha, true, true), 32},
        {"png rgba", MakePng(alpha, 6), alpha, 32},
        {"tga type 2, 24-bit, bottom-up", MakeTga(opaque, 2, 3, false), opaque, 24},
        {"tga type 2, 32-bit, top-down", MakeTga(alpha, 2, 4, true), alpha, 32},
        {"tga type 10, 24-bit, bottom-up", MakeTga(runs, 10, 3, false), Expected(runs, false, false), 24},
        {"tga type 10, 32-bit, top-down", MakeTga(runs, 10, 4, true), runs, 32},
        {"tga type 10, 32-bit, bottom-up", MakeTga(runs, 10, 4, false), runs, 32},
    };
    // A grey or RGB picture with a transparent key colour is not opaque.
    Picture keyed = Expected(opaque, false, false);
    for (size_t i = 0; i < keyed.rgba.size(); i += 4)
    {
        if (std::memcmp(&keyed.rgba[i], &keyed.rgba[0], 3) == 0)
            keyed.rgba[i + 3] = 0;
    }
    cases.push_back({"png rgb with a transparent key", MakePng(opaque, 2, true), keyed, 32});
    return cases;
}

TEST(SImageDecode, FixturesDecodeToTheirPixels)
{
    for (const DecodeCase& c : DecodeCases())
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.data.empty());
        SImage image;
        ASSERT_TRUE(LoadBytes(&image, c.data));
        EXPECT_EQ(c.bits, image.GetBits());
        ExpectPixels(c.expected, image);
    }
}

// A PNG's image data is inflated into a buffer that starts at the size of
// a picture without interlacing: interlaced data grow it, and data that
// inflate past what any picture of that size needs are refused.
TEST(SImageDecode, PngImageDataGrowsItsBufferUpToTheLimit)
{
    const Picture picture = fixtures::MakePattern(13, 11, true);
    LodePNGState state;
    lodepng_state_init(&state);
    state.info_png.interlace_method = 1;
    state.encoder.auto_convert = 0;
    state.info_png.color.colortype = LCT_RGBA;
    unsigned char* encoded = nullptr;
    size_t size = 0;
    ASSERT_EQ(0u, lodepng_encode(&encoded, &size, picture.rgba.data(), 13, 11, &state));
    lodepng_state_cleanup(&state);
    const Bytes interlaced(encoded, encoded + size);
    std::free(encoded);
    SImage image;
    ASSERT_TRUE(LoadBytes(&image, interlaced));
    ExpectPixels(picture, image);

    // 1 x 1 RGB whose image data inflate to 100000 bytes.
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const unsigned char header[13] = {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0};
    std::vector<unsigned char> zeros(100000, 0);
    uLongf packedSize = compressBound(uLong(zeros.size()));
    std::vector<unsigned char> packed(packedSize);
    ASSERT_EQ(Z_OK, compress(packed.data(), &packedSize, zeros.data(), uLong(zeros.size())));
    unsigned char* chunks = nullptr;
    size_t chunksSize = 0;
    ASSERT_EQ(0u, lodepng_chunk_create(&chunks, &chunksSize, 13, "IHDR", header));
    ASSERT_EQ(0u, lodepng_chunk_create(&chunks, &chunksSize, unsigned(packedSize), "IDAT", packed.data()));
    ASSERT_EQ(0u, lodepng_chunk_create(&chunks, &chunksSize, 0, "IEND", nullptr));
    png.insert(png.end(), chunks, chunks + chunksSize);
    std::free(chunks);
    EXPECT_FALSE(LoadBytes(&image, png));
    EXPECT_TRUE(image.IsEmpty());
}

TEST(SImageDecode, TgaOrientationFollowsTheDescriptorBit)
{
    // The same stored rows, with and without the top-left origin bit: one
    // decodes in stored order, the other flipped top to bottom.
    const Picture picture = fixtures::MakePattern(2, 3, false);
    Bytes bottomUp = fixtures::MakeTga(picture, 2, 3, false);
    Bytes topDown = bottomUp;
    topDown[17] |= 0x20;
    SImage a, b;
    ASSERT_TRUE(LoadBytes(&a, bottomUp));
    ASSERT_TRUE(LoadBytes(&b, topDown));
    for (int y = 0; y < 3; y++)
        EXPECT_EQ(0, std::memcmp(a.GetPixels() + y * 8, b.GetPixels() + (2 - y) * 8, 8)) << "row " << y;
}

TEST(SImageDecode, TgaColourMapIsSkipped)
{
    // A true-colour picture may still carry a colour map after its id: the
    // pixels start after it.
    const Picture picture = fixtures::MakePattern(2, 2, false);
    Bytes tga = fixtures::MakeTga(picture, 2, 3, true);
    const size_t mapStart = 18 + tga[0];
    const Bytes map = {1, 2, 3, 4, 5, 6};  // two 24-bit entries
    tga.insert(tga.begin() + static_cast<long>(mapStart), map.begin(), map.end());
    tga[1] = 1;
    tga[5] = 2;
    tga[6] = 0;
    tga[7] = 24;
    SImage image;
    ASSERT_TRUE(LoadBytes(&image, tga));
    ExpectPixels(picture, image);
}

TEST(SImageDecode, JpegIsOpaque24Bit)
{
    const Bytes jpeg = fixtures::ReadFixture("images/solid-16x8.jpg");
    ASSERT_FALSE(jpeg.empty());
    SImage image;
    ASSERT_TRUE(LoadBytes(&image, jpeg));
    EXPECT_EQ(24, image.GetBits());
    ASSERT_EQ(16, image.GetWidth());
    ASSERT_EQ(8, image.GetHeight());
    for (int i = 0; i < 16 * 8; i++)
    {
        const uint8_t* p = image.GetPixels() + i * 4;
        EXPECT_NEAR(200, p[0], 4);
        EXPECT_NEAR(60, p[1], 4);
        EXPECT_NEAR(30, p[2], 4);
        ASSERT_EQ(255, p[3]);
    }
}

TEST(SImageDecode, JpegKindsDecodeToTheirSize)
{
    // Baseline, progressive (many scans with tables between them) and with
    // restart markers inside the scan: each decodes, also with bytes after
    // its end marker, and the size probe agrees with the decoder.
    const struct
    {
        const char* file;
        int width, height;
    } cases[] = {
        {"images/pattern-6x5.jpg", 6, 5},
        {"images/progressive-6x5.jpg", 6, 5},
        {"images/restarts-24x20.jpg", 24, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        Bytes jpeg = fixtures::ReadFixture(c.file);
        ASSERT_FALSE(jpeg.empty());
        for (int trailing = 0; trailing < 2; trailing++)
        {
            if (trailing)
                jpeg.insert(jpeg.end(), {0, 0, 0xFF, 0xD8, 7});
            SImage image;
            ASSERT_TRUE(LoadBytes(&image, jpeg)) << "trailing bytes " << trailing;
            EXPECT_EQ(24, image.GetBits());
            EXPECT_EQ(c.width, image.GetWidth());
            EXPECT_EQ(c.height, image.GetHeight());
            for (int i = 0; i < c.width * c.height; i++)
                ASSERT_EQ(255, image.GetPixels()[i * 4 + 3]);
            SMem mem;
            mem.Write(jpeg.data(), static_cast<int>(jpeg.size()));
            mem.Seek(0);
            int width = 0, height = 0;
            EXPECT_TRUE(SImage::ReadSize(&mem, &width, &height));
            EXPECT_EQ(c.width, width);
            EXPECT_EQ(c.height, height);
        }
    }
}

TEST(SImageDecode, ShortOrUnknownDataKeepsOrEmptiesTheImage)
{
    SImage image;
    ASSERT_TRUE(image.Create(2, 2, 24));
    const uint8_t three[] = {'B', 'M', 0};
    EXPECT_FALSE(image.Load(three, 3));
    EXPECT_EQ(2, image.GetWidth()) << "fewer than 4 bytes leave the picture";
    EXPECT_FALSE(image.Load(nullptr, 100));
    EXPECT_EQ(2, image.GetWidth());

    const uint8_t unknown[] = {'G', 'I', 'F', '8'};
    EXPECT_FALSE(image.Load(unknown, 4));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(0, image.GetWidth());
    EXPECT_EQ(0, image.GetBits());
}

// --- Broken input ------------------------------------------------------------

struct BrokenCase
{
    std::string name;
    Bytes data;
};

void SetU16(Bytes* b, size_t at, unsigned v)
{
    (*b)[at] = static_cast<uint8_t>(v);
    (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

void SetU32(Bytes* b, size_t at, uint32_t v)
{
    SetU16(b, at, v & 0xFFFF);
    SetU16(b, at + 2, v >> 16);
}

void SetBigU32(Bytes* b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        (*b)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Offset of the first start-of-frame marker's height field in a JPEG.
size_t JpegFrameSizeOffset(const Bytes& jpeg)
{
    for (size_t i = 2; i + 8 < jpeg.size(); i++)
    {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
            return i + 5;
    }
    return 0;
}

// Offset of the first marker segment of a kind in a JPEG, walking the
// segments from the start up to the first scan; 0 when there is none.
size_t JpegSegment(const Bytes& jpeg, uint8_t marker)
{
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF)
    {
        if (jpeg[at + 1] == marker)
            return at;
        if (jpeg[at + 1] == 0xDA)
            break;
        at += 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return 0;
}

std::vector<BrokenCase> BrokenCases()
{
    using namespace fixtures;
    const Picture picture = MakePattern(4, 3, true);
    const Bytes bmp = MakeBmp(picture, 24, false);
    const Bytes png = MakePng(picture, 6);
    const Bytes tga = MakeTga(picture, 2, 4, false);
    const Bytes jpeg = ReadFixture("images/pattern-6x5.jpg");
    std::vector<BrokenCase> cases;
    auto add = [&](const std::string& name, Bytes data) { cases.push_back({name, std::move(data)}); };

    // Huge declared sizes: beyond the caps, or within them with nothing
    // behind the header.
    for (const auto& size : {std::make_pair(0x7FFFFFFFu, 1u), std::make_pair(16385u, 1u), std::make_pair(16384u, 16384u),
                             std::make_pair(20000u, 20000u), std::make_pair(0x80000000u, 0x80000000u)})
    {
        const std::string label = std::to_string(size.first) + "x" + std::to_string(size.second);
        Bytes b = bmp;
        SetU32(&b, 18, size.first);
        SetU32(&b, 22, size.second);
        add("bmp " + label, b);
        Bytes p = png;
        SetBigU32(&p, 16, size.first);
        SetBigU32(&p, 20, size.second);
        FixPngChunkCrc(&p, 8);
        add("png " + label, p);
    }
    {
        Bytes b = bmp;
        SetU32(&b, 22, static_cast<uint32_t>(INT32_MIN));
        add("bmp height -2^31", b);
        Bytes t = tga;
        SetU16(&t, 12, 65535);
        SetU16(&t, 14, 65535);
        add("tga 65535x65535", t);
        Bytes t10 = MakeTga(picture, 10, 4, false);
        SetU16(&t10, 12, 16384);
        SetU16(&t10, 14, 16384);
        add("tga rle 16384x16384", t10);
        const size_t frame = JpegFrameSizeOffset(jpeg);
        EXPECT_NE(0u, frame);
        if (frame)
        {
            Bytes j = jpeg;
            j[frame] = 0xFF;
            j[frame + 1] = 0xFF;
            j[frame + 2] = 0xFF;
            j[frame + 3] = 0xFF;
            add("jpeg 65535x65535", j);
            Bytes zero = jpeg;
            zero[frame] = zero[frame + 1] = 0;
            add("jpeg height 0", zero);
        }
    }
    // One pixel wider than the cap, with every byte the header asks for.
    {
        const Picture wide = MakePattern(16385, 1, false);
        add("bmp 16385 wide, complete", MakeBmp(wide, 24, true));
        add("tga rle 16385 wide, complete", MakeTga(wide, 10, 3, true));
        add("png 16385 wide, complete", MakePng(wide, 2));
    }
    // A few hundred bytes cannot hold the entropy-coded blocks of a large
    // frame, which stb_image would decode as blank.
    {
        Bytes j = ReadFixture("images/solid-16x8.jpg");
        const size_t frame = JpegFrameSizeOffset(j);
        EXPECT_NE(0u, frame);
        if (frame)
        {
            SetBigU32(&j, frame, 0x10001000u);  // height 4096, width 4096
            add("jpeg 4096x4096 in " + std::to_string(j.size()) + " bytes", j);
        }
    }
    // Zero sizes.
    {
        Bytes b = bmp;
        SetU32(&b, 18, 0);
        add("bmp width 0", b);
        b = bmp;
        SetU32(&b, 22, 0);
        add("bmp height 0", b);
        b = bmp;
        SetU32(&b, 18, static_cast<uint32_t>(-4));
        add("bmp width -4", b);
        Bytes p = png;
        SetBigU32(&p, 16, 0);
        FixPngChunkCrc(&p, 8);
        add("png width 0", p);
        Bytes t = tga;
        SetU16(&t, 14, 0);
        add("tga height 0", t);
    }
    // Header fields the decoders do not take.
    {
        Bytes b = bmp;
        SetU16(&b, 28, 16);
        add("bmp 16-bit", b);
        b = bmp;
        SetU32(&b, 14, 12);
        add("bmp core header", b);
        b = bmp;
        SetU32(&b, 10, 0xFFFFFFF0u);
        add("bmp pixel offset past the end", b);
        b = bmp;
        SetU32(&b, 10, static_cast<uint32_t>(b.size()) - 10);
        add("bmp pixel offset near the end", b);
        Bytes t = tga;
        t[2] = 1;
        add("tga colour-mapped", t);
        t = tga;
        t[16] = 16;
        add("tga 16-bit", t);
        t = tga;
        t[1] = 1;
        SetU16(&t, 5, 60000);
        t[7] = 32;
        add("tga colour map past the end", t);
    }
    // Run-length packets that overrun the data.
    {
        Bytes t = MakeTga(picture, 10, 4, false);
        const size_t start = 18 + t[0];
        t.resize(start);
        t.push_back(0x7F);  // raw packet of 128 pixels
        for (int i = 0; i < 10; i++)
            t.push_back(static_cast<uint8_t>(i));
        add("tga raw packet past the data", t);
        t.resize(start);
        t.push_back(0x85);  // run packet without its pixel
        t.push_back(1);
        add("tga run packet without its value", t);
        t.resize(start);
        add("tga rle without packets", t);
    }
    // JPEG structures the decoder would turn into out-of-bounds writes or
    // reads of stray memory, or into a blank picture.
    {
        const size_t table = JpegSegment(jpeg, 0xC4);
        const size_t scan = JpegSegment(jpeg, 0xDA);
        EXPECT_NE(0u, table);
        EXPECT_NE(0u, scan);
        if (table && scan)
        {
            Bytes j = jpeg;
            for (size_t i = 0; i < 16; i++)
                j[table + 5 + i] = 255;  // 16 x 255 codes in one table
            add("jpeg Huffman table of 4080 codes", j);
            j = jpeg;
            j[scan + 6] = 0x23;  // the first component's DC and AC tables 2 and 3
            add("jpeg scan naming tables never defined", j);
            j.assign(jpeg.begin(), jpeg.begin() + static_cast<long>(scan));
            j.push_back(0xFF);
            j.push_back(0xD9);
            add("jpeg frame without a scan", j);
        }
        // The progressive picture's second scan is an AC scan of one
        // component: its AC table is the one that must be defined.
        Bytes progressive = ReadFixture("images/progressive-6x5.jpg");
        const uint8_t sos[] = {0xFF, 0xDA};
        const auto first = std::search(progressive.begin(), progressive.end(), sos, sos + 2);
        const auto second = std::search(first + 1, progressive.end(), sos, sos + 2);
        EXPECT_TRUE(second != progressive.end());
        if (second != progressive.end())
        {
            second[6] = 0x03;  // DC table 0, AC table 3
            add("jpeg progressive AC scan naming a table never defined", progressive);
        }
    }
    // Wrong or damaged signatures and contents.
    {
        Bytes p = png;
        p[20] ^= 0x01;  // height changed without its CRC
        add("png header crc", p);
        p = png;
        p[p.size() - 20] ^= 0x55;
        add("png damaged image data", p);
        add("png signature alone", Bytes(png.begin(), png.begin() + 8));
        p = png;
        p[6] = 0;  // the first four bytes still say PNG
        add("png signature damaged after its fourth byte", p);
        add("jpeg signature alone", Bytes{0xFF, 0xD8, 0xFF, 0xE0});
        Bytes garbage = {0xFF, 0xD8, 0xFF};
        for (int i = 0; i < 200; i++)
            garbage.push_back(static_cast<uint8_t>(i * 37));
        add("jpeg signature then garbage", garbage);
        add("bmp signature then garbage", Bytes{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8});
        add("random bytes", Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                  0x88, 0x99, 0xAA, 0xBB, 0xCC});
    }
    return cases;
}

TEST(SImageBrokenInput, EveryBrokenFixtureFailsCleanly)
{
    for (const BrokenCase& c : BrokenCases())
    {
        SCOPED_TRACE(c.name);
        SImage image;
        ASSERT_TRUE(image.Create(1, 1, 24));
        EXPECT_FALSE(LoadBytes(&image, c.data));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(0, image.GetWidth());
        EXPECT_EQ(0, image.GetHeight());
        EXPECT_EQ(0, image.GetBits());
    }
}

// Every cut of a valid file, down to nothing, is decoded into a fresh heap
// block of exactly that size, so the address sanitizer catches any read past
// the end. Cuts shorter than shortestComplete fail; longer ones that decode
// give the whole picture's size.
void ExpectTruncationsFail(const Bytes& full, size_t shortestComplete, int width, int height)
{
    ASSERT_FALSE(full.empty());
    for (size_t size = 0; size < full.size(); size++)
    {
        SCOPED_TRACE("first " + std::to_string(size) + " of " + std::to_string(full.size()) + " bytes");
        uint8_t* cut = static_cast<uint8_t*>(std::malloc(size ? size : 1));
        std::memcpy(cut, full.data(), size);
        SImage image;
        const bool loaded = image.Load(cut, size);
        std::free(cut);
        if (size < shortestComplete)
        {
            EXPECT_FALSE(loaded);
            EXPECT_TRUE(image.IsEmpty());
        }
        else if (loaded)
        {
            EXPECT_EQ(width, image.GetWidth());
            EXPECT_EQ(height, image.GetHeight());
        }
    }
}

TEST(SImageBrokenInput, TruncatedFilesFailWithoutReadingPastTheirEnd)
{
    using namespace fixtures;
    const Picture picture = MakePattern(5, 3, true);
    {
        SCOPED_TRACE("bmp 24");
        const Bytes bmp = MakeBmp(picture, 24, false);
        // The last row's padding (1 byte for 5 pixels) may be missing.
        ExpectTruncationsFail(bmp, bmp.size() - 1, 5, 3);
    }
    {
        SCOPED_TRACE("bmp 32");
        const Bytes bmp = MakeBmp(picture, 32, true);
        ExpectTruncationsFail(bmp, bmp.size(), 5, 3);
    }
    for (int type : {2, 10})
    {
        SCOPED_TRACE("tga type " + std::to_string(type));
        const Bytes tga = MakeTga(picture, type, 4, false);
        ExpectTruncationsFail(tga, tga.size(), 5, 3);
    }
    {
        SCOPED_TRACE("png");
        // Everything up to the image data must be there; a cut in the final
        // chunks is lodepng's to judge.
        const Bytes png = MakePng(picture, 6);
        ExpectTruncationsFail(png, png.size() - 12, 5, 3);
    }
    // A JPEG cut anywhere, even only its end marker, is refused: no picture
    // with a made-up lower part.
    for (const char* file : {"images/pattern-6x5.jpg", "images/progressive-6x5.jpg", "images/restarts-24x20.jpg"})
    {
        SCOPED_TRACE(file);
        const Bytes jpeg = ReadFixture(file);
        ExpectTruncationsFail(jpeg, jpeg.size(), 0, 0);
    }
}

// --- Streams and the size probe ---------------------------------------------

class TempPath
{
public:
    explicit TempPath(const char* name) : m_path(std::string("tmp_SImageTest_") + name) { std::remove(m_path.c_str()); }
    ~TempPath() { std::remove(m_path.c_str()); }
    const char* Get() const { return m_path.c_str(); }
    void Write(const Bytes& prefix, const Bytes& content) const
    {
        FILE* file = std::fopen(m_path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        for (const Bytes* part : {&prefix, &content})
        {
            if (!part->empty())
                std::fwrite(part->data(), 1, part->size(), file);
        }
        std::fclose(file);
    }

private:
    std::string m_path;
};

TEST(SImageStream, MemoryStreamDecodesInPlaceFromItsPosition)
{
    const Picture picture = fixtures::MakePattern(3, 2, false);
    const Bytes png = fixtures::MakePng(picture, 2);
    SMem mem;
    mem.Write("xyz", 3);
    mem.Write(png.data(), static_cast<int>(png.size()));
    mem.Seek(3);
    SImage image;
    ASSERT_TRUE(image.Load(&mem));
    EXPECT_EQ(3, mem.Tell());
    ExpectPixels(picture, image);

    mem.Seek(mem.GetSize());
    EXPECT_FALSE(image.Load(&mem)) << "nothing remaining";
    EXPECT_EQ(3, image.GetWidth()) << "the picture stays";
    EXPECT_FALSE(image.Load(static_cast<SStream*>(nullptr)));
}

TEST(SImageStream, FileStreamIsReadToItsEnd)
{
    const Picture picture = fixtures::MakePattern(3, 2, false);
    const Bytes bmp = fixtures::MakeBmp(picture, 24, true);
    TempPath path("file.bin");
    path.Write(Bytes{1, 2}, bmp);
    SFile file;
    ASSERT_TRUE(file.Open(path.Get(), false, false, true));
    file.Seek(2);
    SImage image;
    ASSERT_TRUE(image.Load(&file));
    EXPECT_EQ(file.GetSize(), file.Tell());
    ExpectPixels(picture, image);
}

TEST(SImageStream, ReadSizeMeasuresWithoutMovingTheStream)
{
    using namespace fixtures;
    const Picture picture = MakePattern(6, 5, false);
    const struct
    {
        const char* name;
        Bytes data;
        bool known;
    } cases[] = {
        {"bmp bottom-up", MakeBmp(picture, 24, false), true},
        {"bmp negative height", MakeBmp(picture, 32, true), true},
        {"png", MakePng(picture, 2), true},
        {"jpeg", ReadFixture("images/pattern-6x5.jpg"), true},
        {"tga", MakeTga(picture, 2, 3, false), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SMem mem;
        mem.Write(c.data.data(), static_cast<int>(c.data.size()));
        mem.Seek(0);
        int width = -1, height = -1;
        EXPECT_EQ(c.known, SImage::ReadSize(&mem, &width, &height));
        EXPECT_EQ(c.known ? 6 : 0, width);
        EXPECT_EQ(c.known ? 5 : 0, height);
        EXPECT_EQ(0, mem.Tell());

        // A file stream is left where it was too, so a Load can follow.
        TempPath path("probe.bin");
        path.Write(Bytes{}, c.data);
        SFile file;
        ASSERT_TRUE(file.Open(path.Get(), false, false, true));
        EXPECT_EQ(c.known, SImage::ReadSize(&file, &width, &height));
        EXPECT_EQ(0, file.Tell());
        SImage image;
        EXPECT_TRUE(image.Load(&file));
    }
    int width = -1, height = -1;
    EXPECT_FALSE(SImage::ReadSize(nullptr, &width, &height));
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
}

// --- Creating, copying, converting -------------------------------------------

TEST(SImage, CreateSetsFormatAndAlpha)
{
    SImage image;
    ASSERT_TRUE(image.Create(3, 2, 16));
    EXPECT_EQ(24, image.GetBits());
    for (int i = 0; i < 6; i++)
    {
        const uint8_t* p = image.GetPixels() + i * 4;
        EXPECT_EQ(0, p[0] | p[1] | p[2]);
        EXPECT_EQ(255, p[3]);
    }
    ASSERT_TRUE(image.Create(3, 2, 32));
    EXPECT_EQ(32, image.GetBits());
    for (int i = 0; i < 24; i++)
        EXPECT_EQ(0, image.GetPixels()[i]);

    const struct
    {
        int width, height;
    } refused[] = {{0, 5}, {5, 0}, {-1, 5}, {SImage::MAX_SIDE + 1, 1}, {1, SImage::MAX_SIDE + 1}};
    for (const auto& r : refused)
    {
        EXPECT_FALSE(image.Create(r.width, r.height, 32)) << r.width << "x" << r.height;
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(0, image.GetBits());
    }
}

// An image owns its buffer: an implicit copy would share it and free it twice.
static_assert(!std::is_copy_constructible_v<SImage> && !std::is_copy_assignable_v<SImage>,
              "images are copied only by CopyFrom");

TEST(SImage, AdoptTakesOverOrFreesTheBuffer)
{
    // Buffers from the pixel allocator are adopted as they are, and freed
    // by the image like its own (the sanitizers check both).
    SImage image;
    uint8_t* pixels = SImage::AllocPixels(2 * 3 * 4);
    ASSERT_NE(nullptr, pixels);
    std::memset(pixels, 9, 2 * 3 * 4);
    ASSERT_TRUE(image.Adopt(pixels, 2, 3, 32));
    EXPECT_EQ(pixels, image.GetPixels());
    EXPECT_EQ(8, image.GetStride());
    EXPECT_EQ(24, image.GetByteSize());
    EXPECT_EQ(32, image.GetBits());

    // A size beyond the caps is refused: the buffer is freed, never kept
    // with a size it does not have.
    uint8_t* wide = SImage::AllocPixels(16);
    ASSERT_NE(nullptr, wide);
    EXPECT_FALSE(image.Adopt(wide, SImage::MAX_SIDE + 1, 1, 24));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(0, image.GetWidth());
    EXPECT_FALSE(image.Adopt(nullptr, 1, 1, 24));
}

TEST(SImage, CopyFromIsDeep)
{
    SImage source;
    ASSERT_TRUE(source.Create(2, 2, 32));
    source.GetPixels()[5] = 77;
    source.m_name = "badge";
    SImage copy;
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_NE(source.GetPixels(), copy.GetPixels());
    EXPECT_EQ(32, copy.GetBits());
    EXPECT_EQ(2, copy.GetWidth());
    EXPECT_EQ(0, std::memcmp(source.GetPixels(), copy.GetPixels(), 16));
    copy.GetPixels()[5] = 1;
    EXPECT_EQ(77, source.GetPixels()[5]);
    EXPECT_TRUE(copy.m_name.IsEmpty());

    SImage empty;
    EXPECT_TRUE(copy.CopyFrom(empty));
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(source.CopyFrom(source));
    EXPECT_EQ(77, source.GetPixels()[5]);
}

TEST(SImage, ConvertToBgra)
{
    const uint8_t pixels[] = {10, 20, 30, 0, 10, 20, 30, 255, 200, 100, 50, 128};
    const struct
    {
        int bits;
        bool premultiply;
        uint8_t expected[12];
    } cases[] = {
        {24, false, {30, 20, 10, 255, 30, 20, 10, 255, 50, 100, 200, 255}},
        {24, true, {30, 20, 10, 255, 30, 20, 10, 255, 50, 100, 200, 255}},
        {32, false, {30, 20, 10, 0, 30, 20, 10, 255, 50, 100, 200, 128}},
        {32, true, {0, 0, 0, 0, 30, 20, 10, 255, 25, 50, 100, 128}},
    };
    for (const auto& c : cases)
    {
        uint8_t* bgra = SImage::ConvertToBgra(pixels, 3, 1, c.bits, c.premultiply);
        ASSERT_NE(nullptr, bgra);
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(c.expected[i], bgra[i]) << "bits " << c.bits << " premultiply " << c.premultiply << " byte " << i;
        SImage::FreePixels(bgra);
        // Into the caller's buffer: the same bytes, nothing written past it.
        uint8_t into[16];
        std::memset(into, 0xAB, sizeof(into));
        ASSERT_TRUE(SImage::ConvertToBgra(pixels, 3, 1, c.bits, c.premultiply, into));
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(c.expected[i], into[i]) << "bits " << c.bits << " premultiply " << c.premultiply << " byte " << i;
        for (int i = 12; i < 16; i++)
            EXPECT_EQ(0xAB, into[i]);
    }
    EXPECT_EQ(nullptr, SImage::ConvertToBgra(nullptr, 3, 1, 32, true));
    EXPECT_EQ(nullptr, SImage::ConvertToBgra(pixels, 0, 1, 32, true));
    uint8_t untouched[12] = {};
    EXPECT_FALSE(SImage::ConvertToBgra(nullptr, 3, 1, 32, false, untouched));
    EXPECT_FALSE(SImage::ConvertToBgra(pixels, 0, 1, 32, false, untouched));
    EXPECT_FALSE(SImage::ConvertToBgra(pixels, 3, 1, 32, false, nullptr));
    EXPECT_EQ(0, untouched[0]);
}

}  // namespace
