/*
 * Exercises SGui's icon setters on a ProbeGui window, whose icon and tray fields the tests read
 * directly. With the tray style, each new icon must reach the tray entry and the icon it replaces
 * must be destroyed, also when the icon is cleared or the window is reset. IconAlive tells a live
 * HICON from a destroyed one. Without the tray style, only the caption icon changes and no GPU
 * surface may pile up. SetIconFromStream is fed a BMP from WriteBmp, a stream holding no picture,
 * and null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/SMem.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "platform/SImage.h"
#include "platform/SSurface.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// The tray bit is what makes SetIcon fill m_trayData as well as the caption icon; the other tests
// leave it out.
constexpr uint64_t TRAY_STYLE = GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_TRAY;

// Creates a square 32-bit image and sets every byte to 0xC0; at 4 bytes a pixel, a side of 16
// fills 1024 bytes. A failing ASSERT here leaves only this helper, not the calling test.
void MakeImage(SImage* image, int side)
{
    ASSERT_TRUE(image->Create(side, side, 32));
    std::memset(image->GetPixels(), 0xC0, static_cast<size_t>(side) * side * 4);
}

// An uncompressed 32-bit BMP of 3 x 2 pixels.
void WriteBmp(SMem* stream)
{
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    const uint8_t pixels[3 * 2 * 4] = {};
    file.bfType = 0x4D42;
    // Pixel data starts right after both headers; bfSize then adds the 24 bytes of 3 x 2 pixels at
    // 4 bytes each.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + sizeof(pixels);
    info.biSize = sizeof(info);
    info.biWidth = 3;
    info.biHeight = 2;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    stream->Write(&file, sizeof(file));
    stream->Write(&info, sizeof(info));
    stream->Write(pixels, sizeof(pixels));
    // Rewound so the reader starts at the file header rather than at the end of what was written.
    stream->Seek(0);
}

// GetIconInfo fails for a destroyed handle. On success it hands back mask and colour bitmaps that
// the caller owns, so both are deleted before answering.
bool IconAlive(HICON icon)
{
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return true;
}
}  // namespace

TEST(GuiIcon, TrayIconIsReplacedAndTheOldOneDestroyed)
{
    ProbeGui window;
    // 200 characters overflow the tray tip; the expected length of 127 shows the tip is cut short
    // with room left for its terminator.
    const std::string caption(200, 'a');
    const REC2 rect = {0, 0, 200, 100};
    ASSERT_TRUE(window.Create(caption.c_str(), TRAY_STYLE, &rect, nullptr, 4, false));
    SImage image;
    MakeImage(&image, 16);

    window.SetIcon(&image);
    ASSERT_NE(window.m_icon, nullptr);
    const HICON first = window.m_trayData.hIcon;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window.m_trayData.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(std::strlen(window.m_trayData.szTip), 127u);

    window.SetIcon(&image);
    const HICON second = window.m_trayData.hIcon;
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(IconAlive(first));
    EXPECT_TRUE(IconAlive(second));

    window.SetIcon(nullptr);
    EXPECT_EQ(window.m_icon, nullptr);
    EXPECT_EQ(window.m_trayData.hIcon, nullptr);
    EXPECT_FALSE(IconAlive(second));

    // A reset (also at destruction) takes the icon with it.
    window.SetIcon(&image);
    const HICON last = window.m_trayData.hIcon;
    ASSERT_TRUE(IconAlive(last));
    window.Reset();
    EXPECT_EQ(window.m_trayData.hIcon, nullptr);
    EXPECT_FALSE(IconAlive(last));
}

TEST(GuiIcon, WithoutTheTrayStyleOnlyTheCaptionIconChanges)
{
    ProbeGui window;
    const REC2 rect = {0, 0, 200, 100};
    ASSERT_TRUE(window.Create("plain", GUI_STYLE_BORDER | GUI_STYLE_CAPTION, &rect, nullptr, 4, false));
    SImage image;
    MakeImage(&image, 16);
    window.SetIcon(&image);
    EXPECT_NE(window.m_icon, nullptr);
    EXPECT_EQ(window.m_trayData.hIcon, nullptr);
    // Counted after the first icon, so the second SetIcon must release the surface it replaces for
    // the count to stay equal.
    const int surfaces = window.m_gpu.GetSurfaceCount();
    window.SetIcon(&image);
    // The old surface goes with the new one.
    EXPECT_EQ(window.m_gpu.GetSurfaceCount(), surfaces);
}

TEST(GuiIcon, IconFromAStreamAndNoneWithoutAPicture)
{
    ProbeGui window;
    const REC2 rect = {0, 0, 200, 100};
    ASSERT_TRUE(window.Create("stream", GUI_STYLE_BORDER | GUI_STYLE_CAPTION, &rect, nullptr, 4, false));
    SMem bmp;
    WriteBmp(&bmp);
    window.SetIconFromStream(&bmp);
    ASSERT_NE(window.m_icon, nullptr);
    EXPECT_EQ(window.m_icon->GetWidth(), 3);
    EXPECT_EQ(window.m_icon->GetHeight(), 2);

    SMem garbage;
    garbage.Write("not a picture", 13);
    garbage.Seek(0);
    window.SetIconFromStream(&garbage);
    EXPECT_EQ(window.m_icon, nullptr);

    WriteBmp(&bmp);
    window.SetIconFromStream(&bmp);
    ASSERT_NE(window.m_icon, nullptr);
    window.SetIconFromStream(nullptr);
    EXPECT_EQ(window.m_icon, nullptr);
}
