/*
 * Checks that SImage::CreateHBitmap turns RGBA pixels into a GDI bitmap of the same size whose
 * colour reads back premultiplied by alpha, in blue, green, red order, and that an empty image
 * gives no bitmap.
 */
#include "platform/SImage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace
{

TEST(SImageWin32, CreateHBitmapHoldsPremultipliedBgraTopDown)
{
    SImage image;
    ASSERT_TRUE(image.Create(2, 2, 32));
    const uint8_t pixels[16] = {
        255, 0, 0, 255,    // opaque red
        0, 255, 0, 128,    // half-transparent green
        10, 20, 30, 0,     // transparent
        200, 100, 50, 255  // opaque
    };
    std::memcpy(image.GetPixels(), pixels, sizeof(pixels));
    HBITMAP bitmap = image.CreateHBitmap();
    ASSERT_NE(nullptr, bitmap);

    BITMAP info = {};
    ASSERT_NE(0, GetObjectA(bitmap, sizeof(info), &info));
    EXPECT_EQ(2, info.bmWidth);
    EXPECT_EQ(2, info.bmHeight);

    // Read back as a top-down 32-bit DIB.
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = 2;
    header.bmiHeader.biHeight = -2;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    uint8_t back[16] = {};
    HDC screen = GetDC(nullptr);
    ASSERT_NE(nullptr, screen);
    // GetDIBits returns the number of scan lines it copied, so 2 means both rows arrived; the
    // screen DC only supplies a device for the conversion and is released, with the bitmap, before
    // any assert can return early.
    const int lines = GetDIBits(screen, bitmap, 0, 2, back, &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    ASSERT_EQ(2, lines);
    // Blue, green, red; the screen-compatible bitmap keeps no alpha byte.
    const uint8_t expected[16] = {0, 0, 255, 0, 0, 128, 0, 0, 0, 0, 0, 0, 50, 100, 200, 0};
    for (int i = 0; i < 16; i++)
    {
        if (i % 4 != 3)
        {
            EXPECT_EQ(expected[i], back[i]) << "byte " << i;
        }
    }
}

TEST(SImageWin32, CreateHBitmapOfAnEmptyImageIsNull)
{
    SImage image;
    EXPECT_EQ(nullptr, image.CreateHBitmap());
}

}  // namespace
