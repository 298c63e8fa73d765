// Image scaling while the FFmpeg service runs: swscale instead of the own
// scaler.
#include "platform/SImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/SMediaServices.h"

namespace
{

class SwscaleResize : public testing::Test
{
protected:
    void SetUp() override { SStartVideoService(); }
    void TearDown() override { SStopVideoService(); }
};

TEST_F(SwscaleResize, ServiceFlagFollowsStartAndStop)
{
    EXPECT_TRUE(g_ffmpegStarted);
    SStopVideoService();
    EXPECT_FALSE(g_ffmpegStarted);
    SStopVideoService();
    EXPECT_FALSE(g_ffmpegStarted);
    SStartVideoService();
    EXPECT_TRUE(g_ffmpegStarted);
}

// Pixels 0, 255, 0, 255 halved: each output pixel lies half way between its
// two sources. (swscale 5.1 does not give this for two pixels into one: it
// answers 255 there, so the smallest case that shows the weighting is this.)
TEST_F(SwscaleResize, NeighboursMeetHalfWay)
{
    SImage image;
    ASSERT_TRUE(image.Create(4, 1, 32));
    uint8_t* pixels = image.GetPixels();
    for (int x = 0; x < 4; x++)
    {
        for (int c = 0; c < 4; c++)
            pixels[x * 4 + c] = x % 2 ? 255 : 0;
    }
    SImage scaled;
    ASSERT_TRUE(image.Resize(2, 1, &scaled));
    ASSERT_EQ(scaled.GetWidth(), 2);
    ASSERT_EQ(scaled.GetHeight(), 1);
    EXPECT_EQ(scaled.GetBits(), 32);
    for (int i = 0; i < 8; i++)
        EXPECT_NEAR(scaled.GetPixels()[i], 128, 1) << "byte " << i;
}

TEST_F(SwscaleResize, GradientComesCloseToTheOwnScaler)
{
    SImage image;
    ASSERT_TRUE(image.Create(64, 64, 32));
    uint8_t* pixels = image.GetPixels();
    for (int y = 0; y < 64; y++)
    {
        for (int x = 0; x < 64; x++)
        {
            uint8_t* p = pixels + (y * 64 + x) * 4;
            p[0] = static_cast<uint8_t>(x * 4);
            p[1] = static_cast<uint8_t>(y * 4);
            p[2] = static_cast<uint8_t>((x + y) * 2);
            p[3] = 255;
        }
    }
    uint8_t* own = SImage::ResampleBuffer(pixels, 64, 64, 32, 32);
    ASSERT_NE(own, nullptr);
    // In place, as the thumbnail grid scales.
    ASSERT_TRUE(image.Resize(32, 32, nullptr));
    ASSERT_EQ(image.GetWidth(), 32);
    int worst = 0;
    for (int i = 0; i < 32 * 32 * 4; i++)
        worst = std::max(worst, std::abs(image.GetPixels()[i] - own[i]));
    SImage::FreePixels(own);
    EXPECT_LE(worst, 3);
}

TEST_F(SwscaleResize, SameSizeCopiesAndTooSmallEmpties)
{
    SImage image;
    ASSERT_TRUE(image.Create(4, 4, 24));
    image.GetPixels()[0] = 77;
    SImage copy;
    ASSERT_TRUE(image.Resize(4, 4, &copy));
    EXPECT_EQ(copy.GetPixels()[0], 77);
    EXPECT_FALSE(image.Resize(0, 4, &copy));
    EXPECT_TRUE(copy.IsEmpty());
}

}  // namespace
