/*
 * Tests SImageBlur against its definition worked out directly. Allocate sizes the blur's buffers
 * for one width, height and radius. Blur then works in place on any 32-bit image of exactly that
 * size, as many times as wanted. The tests check exact byte agreement on noise, that a uniform
 * image comes back unchanged, and that every refused set-up or call leaves the image's bytes
 * untouched.
 */
#include "platform/SImageBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/SImage.h"

namespace
{

// A fixed linear congruential sequence fills every byte, so each case gets the same noise on every
// run. Each byte is bits 16..23 of the seed.
void FillNoise(SImage* image, int width, int height, unsigned seed)
{
    ASSERT_TRUE(image->Create(width, height, 32));
    for (int i = 0; i < width * height * 4; i++)
    {
        seed = seed * 1103515245u + 12345u;
        image->GetPixels()[i] = static_cast<uint8_t>(seed >> 16);
    }
}

// The blur from its definition: along rows, then along columns, each output
// the (r + 1 - |k|)-weighted sum of the neighbours k = -r .. r (indexes
// clamped to the picture) divided by (r + 1)^2 and truncated.
std::vector<uint8_t> DirectBlur(const SImage& image, int r)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // The weights r + 1 - |k| add up to (r + 1)^2. For r = 1 they are 1 + 2 + 1 = 4, so a uniform
    // row keeps its value.
    const int divisor = (r + 1) * (r + 1);
    std::vector<int> rows(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 4; c++)
            {
                int sum = 0;
                for (int k = -r; k <= r; k++)
                {
                    const int sx = std::clamp(x + k, 0, w - 1);
                    sum += (r + 1 - std::abs(k)) * image.GetPixels()[(y * w + sx) * 4 + c];
                }
                // The row pass is truncated before the column pass, and an exact match needs the
                // blur to round at the same step.
                rows[(y * w + x) * 4 + c] = sum / divisor;
            }
    std::vector<uint8_t> out(rows.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 4; c++)
            {
                int sum = 0;
                for (int k = -r; k <= r; k++)
                {
                    const int sy = std::clamp(y + k, 0, h - 1);
                    sum += (r + 1 - std::abs(k)) * rows[(sy * w + x) * 4 + c];
                }
                out[(y * w + x) * 4 + c] = static_cast<uint8_t>(sum / divisor);
            }
    return out;
}

TEST(SImageBlur, MatchesTheWeightedMean)
{
    const struct
    {
        int width, height, radius;
    } cases[] = {{13, 7, 3}, {7, 13, 5}, {1, 1, 2}, {20, 3, 1}, {4, 30, 20}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " r" + std::to_string(c.radius));
        SImage image;
        FillNoise(&image, c.width, c.height, 7u + c.radius);
        const std::vector<uint8_t> expected = DirectBlur(image, c.radius);
        SImageBlur blur;
        ASSERT_TRUE(blur.Allocate(c.width, c.height, c.radius));
        ASSERT_TRUE(blur.Blur(&image));
        EXPECT_EQ(0, std::memcmp(expected.data(), image.GetPixels(), expected.size()));
    }
}

TEST(SImageBlur, UniformImageStaysUnchanged)
{
    // The weights sum to the divisor exactly, so a uniform image loses nothing to truncation, even
    // at MAX_RADIUS.
    for (int radius : {1, 4, 20, SImageBlur::MAX_RADIUS})
    {
        SImage image;
        ASSERT_TRUE(image.Create(9, 6, 32));
        for (int i = 0; i < 9 * 6; i++)
        {
            const uint8_t colour[4] = {255, 17, 0, 200};
            std::memcpy(image.GetPixels() + i * 4, colour, 4);
        }
        std::vector<uint8_t> before(image.GetPixels(), image.GetPixels() + image.GetByteSize());
        SImageBlur blur;
        ASSERT_TRUE(blur.Allocate(9, 6, radius));
        ASSERT_TRUE(blur.Blur(&image));
        ASSERT_TRUE(blur.Blur(&image)) << "the buffers serve any number of images";
        EXPECT_EQ(0, std::memcmp(before.data(), image.GetPixels(), before.size())) << "radius " << radius;
    }
}

TEST(SImageBlur, RefusalsLeaveTheImageAlone)
{
    SImage image;
    FillNoise(&image, 8, 8, 3);
    const std::vector<uint8_t> before(image.GetPixels(), image.GetPixels() + image.GetByteSize());

    SImageBlur blur;
    // Refused cases: blurring before any Allocate; a radius of 0 or above MAX_RADIUS; a zero side;
    // a side above MAX_SIDE; a size other than the allocated one; null; an empty image; and
    // buffers that were freed.
    EXPECT_FALSE(blur.Blur(&image)) << "no buffers yet";
    EXPECT_FALSE(blur.Allocate(8, 8, 0));
    EXPECT_FALSE(blur.Allocate(8, 8, SImageBlur::MAX_RADIUS + 1));
    EXPECT_FALSE(blur.Allocate(0, 8, 2));
    EXPECT_FALSE(blur.Allocate(SImage::MAX_SIDE + 1, 1, 2));
    EXPECT_FALSE(blur.Blur(&image)) << "a refused set-up keeps no buffers";

    ASSERT_TRUE(blur.Allocate(8, 9, 2));
    EXPECT_FALSE(blur.Blur(&image)) << "another size";
    EXPECT_FALSE(blur.Blur(nullptr));
    SImage empty;
    EXPECT_FALSE(blur.Blur(&empty));
    ASSERT_TRUE(blur.Allocate(8, 8, 2));
    blur.Free();
    EXPECT_FALSE(blur.Blur(&image)) << "freed buffers";
    EXPECT_EQ(0, std::memcmp(before.data(), image.GetPixels(), before.size()));
}

}  // namespace
