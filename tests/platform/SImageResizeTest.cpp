/*
 * Tests SImage's own resampler and its alpha blending. Resize output is checked against a
 * double-precision model: TentWeights gives the normalised weights of one output sample,
 * GoldenPass applies them along one axis and rounds to bytes, and Golden chains two passes in the
 * scaler's order, feeding the first pass's bytes into the second. Other resize tests cover -1
 * sizes that keep the aspect ratio, refusals that empty the target, reuse of a destination buffer,
 * and in-place scaling. The blend tests check per-pixel compositing against known values and the
 * clipping of the blend rectangle against the edges of both images.
 */
#include "platform/SImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// Writes four bytes per pixel whatever bits is, matching the four-byte layout the tests expect
// even for 24-bit images. An ASSERT_TRUE failure returns only from this helper, so the calling
// test keeps running on an empty image.
void Fill(SImage* image, int width, int height, int bits, uint8_t (*channel)(int x, int y, int c))
{
    ASSERT_TRUE(image->Create(width, height, bits));
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width; x++)
        {
            for (int c = 0; c < 4; c++)
                image->GetPixels()[(y * width + x) * 4 + c] = channel(x, y, c);
        }
    }
}

// Gradients along x in red, along y in green, both in blue, constant alpha.
uint8_t Gradient(int x, int y, int c)
{
    switch (c)
    {
    case 0:
        // For the 40 x 30 source, x * 5 stays at or below 195 and y * 7 at or below 203, so red
        // and green are ramps without wrap-around.
        return static_cast<uint8_t>(x * 5);
    case 1:
        return static_cast<uint8_t>(y * 7);
    case 2:
        return static_cast<uint8_t>((x * 3 + y * 2) % 256);
    default:
        return 200;
    }
}

// The tent-filtered value of one output sample along one axis, computed
// from the definition: the output sample i covers source positions
// [i / scale, (i + 1) / scale); its kernel is a tent centred there whose
// half-width is one source sample when enlarging and one output sample
// (1 / scale source samples) when shrinking; samples outside the source are
// left out and the remaining weights renormalised.
std::vector<double> TentWeights(int i, int outputs, int inputs, int* first)
{
    const double scale = static_cast<double>(outputs) / inputs;
    // Centre and radius are in source-sample units. Example, 40 to 20: scale 0.5, output 0 has
    // centre 1.0 and radius 2, so sources 0, 1 and 2 (centres 0.5, 1.5, 2.5) weigh 0.75, 0.75 and
    // 0.25 before normalising.
    const double centre = (i + 0.5) / scale;
    const double radius = scale < 1.0 ? 1.0 / scale : 1.0;
    std::vector<double> weights;
    *first = -1;
    double sum = 0.0;
    for (int j = 0; j < inputs; j++)
    {
        const double weight = std::max(0.0, 1.0 - std::fabs(j + 0.5 - centre) / radius);
        // Leading zero weights are skipped so first is the first contributing source index. After
        // that every source index is pushed, zeros included, so weights[k] always belongs to
        // source first + k.
        if (weight == 0.0 && *first < 0)
            continue;
        if (*first < 0)
            *first = j;
        weights.push_back(weight);
        sum += weight;
    }
    // Dividing by the sum restores a total of one where the tent is cut off at an edge, so a flat
    // input stays flat.
    for (double& w : weights)
        w /= sum;
    return weights;
}

// One pass along x (alongX) or y over a plane of width x height bytes of
// four channels, rounding to bytes; near[] marks bytes whose exact value lies
// within a hair of a rounding tie, where single precision may go either way.
std::vector<int> GoldenPass(const std::vector<int>& in, const std::vector<bool>& inNear, int width, int height, bool alongX,
                            int outputs, std::vector<bool>* near)
{
    const int outWidth = alongX ? outputs : width;
    const int outHeight = alongX ? height : outputs;
    std::vector<int> out(static_cast<size_t>(outWidth) * outHeight * 4);
    near->assign(out.size(), false);
    for (int y = 0; y < outHeight; y++)
    {
        for (int x = 0; x < outWidth; x++)
        {
            int first;
            const std::vector<double> weights = TentWeights(alongX ? x : y, outputs, alongX ? width : height, &first);
            for (int c = 0; c < 4; c++)
            {
                double sum = 0.0;
                bool inputNear = false;
                for (size_t k = 0; k < weights.size(); k++)
                {
                    // The plane's row length is always the input width, which is the same as
                    // outWidth for a pass along y.
                    const int sx = alongX ? first + static_cast<int>(k) : x;
                    const int sy = alongX ? y : first + static_cast<int>(k);
                    const size_t from = (static_cast<size_t>(sy) * width + sx) * 4 + c;
                    sum += weights[k] * in[from];
                    inputNear = inputNear || inNear[from];
                }
                const size_t at = (static_cast<size_t>(y) * outWidth + x) * 4 + c;
                // Rounds half up. A byte counts as near a tie if any input it used was near one,
                // or if its own fraction lies within 1e-3 of 0.5. Either way the scaler's
                // single-precision result may land one away.
                out[at] = static_cast<int>(std::floor(sum + 0.5));
                (*near)[at] = inputNear || std::fabs(sum - std::floor(sum) - 0.5) < 1e-3;
            }
        }
    }
    return out;
}

// The scaler's two passes: the column pass runs at the smaller width, so it
// comes first when the width grows; the first pass's bytes feed the second.
void Golden(const SImage& source, int width, int height, std::vector<int>* expected, std::vector<bool>* nearTie)
{
    const std::vector<int> in(source.GetPixels(), source.GetPixels() + source.GetByteSize());
    // The source bytes are exact, so no input of the first pass is flagged.
    const std::vector<bool> exact(in.size(), false);
    const int w0 = source.GetWidth();
    const int h0 = source.GetHeight();
    std::vector<bool> near;
    // Example 40 x 30 to 97 x 64: first the y pass gives 40 x 64, then the x pass gives 97 x 64.
    // When shrinking to 20 x 15, the x pass runs first (20 x 30), then the y pass.
    if (width > w0)
    {
        const std::vector<int> mid = GoldenPass(in, exact, w0, h0, false, height, &near);
        *expected = GoldenPass(mid, near, w0, height, true, width, nearTie);
    }
    else
    {
        const std::vector<int> mid = GoldenPass(in, exact, w0, h0, true, width, &near);
        *expected = GoldenPass(mid, near, width, h0, false, height, nearTie);
    }
}

// The first pixel stays zero and the second is all 255. At a scale of 0.5, both sources weigh
// 0.75, so the result is the mean 127.5, which rounds up to 128 in every channel, alpha included.
TEST(SImageResize, TwoByOneToOneByOneIsTheRoundedMean)
{
    SImage image;
    ASSERT_TRUE(image.Create(2, 1, 32));
    std::memset(image.GetPixels() + 4, 255, 4);
    ASSERT_TRUE(image.Resize(1, 1, nullptr));
    ASSERT_EQ(1, image.GetWidth());
    ASSERT_EQ(1, image.GetHeight());
    EXPECT_EQ(4, image.GetStride());
    EXPECT_EQ(4, image.GetByteSize());
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(128, image.GetPixels()[c]);
}

TEST(SImageResize, MatchesTheTentFilterDefinition)
{
    SImage source;
    Fill(&source, 40, 30, 32, Gradient);
    const struct
    {
        int width, height;
    } sizes[] = {{20, 15}, {13, 30}, {40, 11}, {97, 64}, {64, 12}, {17, 50}, {40, 30 * 3}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        SImage scaled;
        ASSERT_TRUE(source.Resize(size.width, size.height, &scaled));
        ASSERT_EQ(size.width, scaled.GetWidth());
        ASSERT_EQ(size.height, scaled.GetHeight());
        EXPECT_EQ(32, scaled.GetBits());
        std::vector<int> expected;
        std::vector<bool> nearTie;
        Golden(source, size.width, size.height, &expected, &nearTie);
        for (size_t i = 0; i < expected.size(); i++)
        {
            const int got = scaled.GetPixels()[i];
            // A difference is accepted only on a byte the model flagged as near a tie, and only by
            // one.
            if (got != expected[i] && (!nearTie[i] || std::abs(got - expected[i]) > 1))
                ADD_FAILURE() << "byte " << i << ": " << got << " instead of " << expected[i];
        }
    }
    EXPECT_EQ(40, source.GetWidth()) << "scaling into a destination leaves the source alone";
}

TEST(SImageResize, DestinationOfTheRightSizeKeepsItsBuffer)
{
    SImage source, fresh, reused;
    Fill(&source, 40, 30, 32, Gradient);
    ASSERT_TRUE(source.Resize(17, 50, &fresh));
    // 25 x 34 pixels hold as many bytes as 17 x 50.
    ASSERT_TRUE(reused.Create(25, 34, 24));
    const uint8_t* buffer = reused.GetPixels();
    ASSERT_TRUE(source.Resize(17, 50, &reused));
    EXPECT_EQ(buffer, reused.GetPixels());
    EXPECT_EQ(17, reused.GetWidth());
    EXPECT_EQ(50, reused.GetHeight());
    // 17 pixels times four bytes.
    EXPECT_EQ(68, reused.GetStride());
    EXPECT_EQ(32, reused.GetBits());
    EXPECT_EQ(0, std::memcmp(fresh.GetPixels(), reused.GetPixels(), static_cast<size_t>(fresh.GetByteSize())));
}

TEST(SImageResize, MinusOneKeepsTheAspectRatio)
{
    SImage image;
    ASSERT_TRUE(image.Create(200, 400, 24));
    const struct
    {
        int w, h, width, height;
    } cases[] = {{-1, 100, 50, 100}, {100, -1, 100, 200}, {-1, 3, 1, 3}, {30, -1, 30, 60}};
    for (const auto& c : cases)
    {
        SImage scaled;
        ASSERT_TRUE(image.Resize(c.w, c.h, &scaled)) << c.w << "," << c.h;
        EXPECT_EQ(c.width, scaled.GetWidth());
        EXPECT_EQ(c.height, scaled.GetHeight());
        EXPECT_EQ(24, scaled.GetBits());
    }
}

TEST(SImageResize, ImpossibleSizesEmptyTheTarget)
{
    SImage image;
    ASSERT_TRUE(image.Create(200, 400, 24));
    const struct
    {
        int w, h;
    } cases[] = {{-1, -1}, {0, 10}, {10, 0}, {-1, 1}, {-5, 10}, {SImage::MAX_SIDE + 1, 10}, {SImage::MAX_SIDE, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + "," + std::to_string(c.h));
        SImage dest;
        ASSERT_TRUE(dest.Create(4, 4, 32));
        EXPECT_FALSE(image.Resize(c.w, c.h, &dest));
        EXPECT_TRUE(dest.IsEmpty());
        EXPECT_EQ(200, image.GetWidth());
    }
    // With no destination, a failed resize empties the image itself, which then refuses any
    // further scaling.
    EXPECT_FALSE(image.Resize(-1, -1, nullptr));
    EXPECT_TRUE(image.IsEmpty());
    SImage dest;
    EXPECT_FALSE(image.Resize(10, 10, &dest)) << "an empty image does not scale";
}

TEST(SImageResize, SameSizeCopiesOrKeeps)
{
    SImage image;
    Fill(&image, 5, 4, 32, Gradient);
    const uint8_t* before = image.GetPixels();
    SImage dest;
    ASSERT_TRUE(image.Resize(5, 4, &dest));
    // Even at the same size, a destination gets its own buffer holding the same bytes. In place,
    // the buffer is kept unchanged.
    EXPECT_NE(before, dest.GetPixels());
    EXPECT_EQ(0, std::memcmp(before, dest.GetPixels(), 5 * 4 * 4));
    EXPECT_EQ(32, dest.GetBits());
    ASSERT_TRUE(image.Resize(5, 4, nullptr));
    EXPECT_EQ(before, image.GetPixels());
}

TEST(SImageResize, InPlaceReplacesThePixels)
{
    SImage image;
    Fill(&image, 8, 6, 24, Gradient);
    ASSERT_TRUE(image.Resize(3, 9, nullptr));
    EXPECT_EQ(3, image.GetWidth());
    EXPECT_EQ(9, image.GetHeight());
    // A 24-bit image still stores four bytes per pixel: 3 x 4 = 12 and 27 x 4 = 108.
    EXPECT_EQ(12, image.GetStride());
    EXPECT_EQ(27, image.GetPixelCount());
    EXPECT_EQ(108, image.GetByteSize());
    EXPECT_EQ(24, image.GetBits());
}

TEST(SImageResize, ResampleBufferRefusals)
{
    const uint8_t pixels[16] = {};
    // Refused in turn: a null buffer, an unchanged size, a zero side, and a side above MAX_SIDE.
    EXPECT_EQ(nullptr, SImage::ResampleBuffer(nullptr, 2, 2, 1, 1));
    EXPECT_EQ(nullptr, SImage::ResampleBuffer(pixels, 2, 2, 2, 2));
    EXPECT_EQ(nullptr, SImage::ResampleBuffer(pixels, 2, 2, 0, 1));
    EXPECT_EQ(nullptr, SImage::ResampleBuffer(pixels, 2, 2, 1, SImage::MAX_SIDE + 1));
}

// --- Blending ---------------------------------------------------------------

TEST(SImageBlend, PixelRules)
{
    // The target is 1 x 1 at targetBits and the source is 1 x 1 at 32 bits. Expected bytes are
    // RGBA and allow a difference of one.
    const struct
    {
        const char* name;
        int targetBits;
        uint8_t target[4];
        uint8_t source[4];
        uint8_t expected[4];
    } cases[] = {
        {"alpha 0 changes nothing", 32, {10, 20, 30, 40}, {200, 100, 50, 0}, {10, 20, 30, 40}},
        {"alpha 255 copies and makes opaque", 32, {10, 20, 30, 40}, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {"alpha 255 over 24 bits", 24, {10, 20, 30, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},
        // 200 x 0.6 + 0 x 0.4 = 120; 100 x 0.6 + 200 x 0.4 = 140.
        {"partial over 24 bits mixes", 24, {0, 200, 50, 255}, {200, 100, 50, 153}, {120, 140, 50, 255}},
        // out = 0.4 x 127/255 + 0.6 = 0.799; colours (t x 0.498 x 0.4 + s x 0.6) / out.
        {"partial over half-transparent", 32, {100, 0, 200, 127}, {200, 100, 0, 153}, {175, 75, 49, 203}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SImage target, source;
        ASSERT_TRUE(target.Create(1, 1, c.targetBits));
        ASSERT_TRUE(source.Create(1, 1, 32));
        std::memcpy(target.GetPixels(), c.target, 4);
        std::memcpy(source.GetPixels(), c.source, 4);
        // A width and height of -1 blend the whole source.
        ASSERT_TRUE(target.Blend(0, 0, &source, 0, 0, -1, -1));
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(c.expected[i], target.GetPixels()[i], 1) << "byte " << i;
    }
}

// Create leaves a 32-bit target at zero, fully transparent. Over it, each pixel must come out with
// the source alpha, and its colours may be at most one below the source's.
TEST(SImageBlend, OverATransparentTargetGivesTheSourceAlpha)
{
    SImage target, source;
    ASSERT_TRUE(target.Create(254, 1, 32));
    ASSERT_TRUE(source.Create(254, 1, 32));
    for (int a = 1; a < 255; a++)
    {
        uint8_t* p = source.GetPixels() + (a - 1) * 4;
        p[0] = static_cast<uint8_t>(a);
        p[1] = 255;
        p[2] = 37;
        p[3] = static_cast<uint8_t>(a);
    }
    ASSERT_TRUE(target.Blend(0, 0, &source, 0, 0, -1, -1));
    for (int a = 1; a < 255; a++)
    {
        const uint8_t* in = source.GetPixels() + (a - 1) * 4;
        const uint8_t* out = target.GetPixels() + (a - 1) * 4;
        EXPECT_EQ(a, out[3]);
        for (int c = 0; c < 3; c++)
            EXPECT_TRUE(out[c] == in[c] || out[c] + 1 == in[c]) << "alpha " << a << " channel " << c << ": " << int(out[c]);
    }
}

// A target of width x 1 whose pixels are 0, a source whose column i is
// opaque with red i + 1; blending shows which source column reached which
// target column (0: none).
std::vector<int> BlendColumns(int dstX, int srcX, int w)
{
    SImage target, source;
    EXPECT_TRUE(target.Create(10, 1, 32));
    EXPECT_TRUE(source.Create(10, 1, 32));
    for (int i = 0; i < 10; i++)
    {
        source.GetPixels()[i * 4] = static_cast<uint8_t>(i + 1);
        source.GetPixels()[i * 4 + 3] = 255;
    }
    // Red byte i + 1 identifies source column i, and the target's zero bytes show columns nothing
    // reached.
    EXPECT_TRUE(target.Blend(dstX, 0, &source, srcX, 0, w, -1));
    std::vector<int> columns;
    for (int i = 0; i < 10; i++)
        columns.push_back(target.GetPixels()[i * 4]);
    return columns;
}

TEST(SImageBlend, ClipsTheRectangleOnEverySide)
{
    // Example "both offsets negative": target column t receives source column t + 1. The rectangle
    // covers target -2 to 2, clipped to 0 to 2, which receive source columns 1 to 3, red 2, 3, 4.
    // In "far outside", the sum stays within int and ends at target column 5, but the source
    // columns lie far past the source's 10, so nothing is drawn.
    const struct
    {
        const char* name;
        int dstX, srcX, w;
        std::vector<int> columns;
    } cases[] = {
        {"whole source", 0, 0, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"negative destination", -5, 0, 10, {6, 7, 8, 9, 10, 0, 0, 0, 0, 0}},
        {"past the right edge", 7, 0, -1, {0, 0, 0, 0, 0, 0, 0, 1, 2, 3}},
        {"source offset", 0, 6, -1, {7, 8, 9, 10, 0, 0, 0, 0, 0, 0}},
        {"negative source offset", 0, -3, 6, {0, 0, 0, 1, 2, 3, 0, 0, 0, 0}},
        {"negative source offset past the source", 2, -20, 25, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"both offsets negative", -2, -1, 5, {2, 3, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"outside the target", 10, 0, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"far outside", -2000000000, 0, 2000000005, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.columns, BlendColumns(c.dstX, c.srcX, c.w)) << c.name;
}

TEST(SImageBlend, NegativeRowsClipLikeColumns)
{
    SImage target, source;
    ASSERT_TRUE(target.Create(1, 4, 32));
    ASSERT_TRUE(source.Create(1, 4, 32));
    for (int i = 0; i < 4; i++)
    {
        source.GetPixels()[i * 4] = static_cast<uint8_t>(i + 1);
        source.GetPixels()[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(target.Blend(0, -1, &source, 0, -2, -1, -1));
    // Source row s lands on target row s + 1; the 4-row rectangle from source
    // row -2 covers source rows 0 and 1 only.
    const int expected[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(expected[i], target.GetPixels()[i * 4]) << "row " << i;
}

// An empty target or a null source is refused. An empty source is accepted and draws nothing.
TEST(SImageBlend, Refusals)
{
    SImage empty, source;
    ASSERT_TRUE(source.Create(2, 2, 32));
    EXPECT_FALSE(empty.Blend(0, 0, &source, 0, 0, -1, -1));
    EXPECT_FALSE(source.Blend(0, 0, nullptr, 0, 0, -1, -1));
    EXPECT_TRUE(source.Blend(0, 0, &empty, 0, 0, -1, -1));
}

}  // namespace
