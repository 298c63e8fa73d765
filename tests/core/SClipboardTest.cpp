/*
 * Tests the clipboard text functions against the real Windows clipboard, using helpers that wait
 * until the clipboard is free. Text with CRLF and a high byte must round-trip unchanged, setting
 * null must read back as an empty string, and a clipboard holding only a bitmap must read as empty
 * text. PutRaw places a block of any format with the plain Win32 calls.
 */
#include "core/SClipboard.h"
#include "tests/core/ClipboardWhenFree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using SClipboardTest = ::testing::Test;

// Puts one block of the given format on the clipboard, bypassing the
// functions under test.
void PutRaw(UINT format, const void* data, size_t size)
{
    ASSERT_TRUE(OpenClipboardWhenFree());
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    ASSERT_NE(nullptr, block);
    // Once SetClipboardData succeeds the clipboard owns the block, so it is not freed here.
    memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    EXPECT_NE(nullptr, SetClipboardData(format, block));
    CloseClipboard();
}

TEST_F(SClipboardTest, TextRoundTrip)
{
    ASSERT_TRUE(SetClipboardTextWhenFree("first line\r\nsecond \xE9"));
    EXPECT_STREQ("first line\r\nsecond \xE9", GetClipboardTextWhenFree());
    ASSERT_TRUE(SetClipboardTextWhenFree(nullptr));
    EXPECT_STREQ("", SGetClipboardText());
}

TEST_F(SClipboardTest, ImageOnlyReadsAsNoText)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = 1;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 32;
    // The buffer is a 1x1, 32-bit DIB: the header followed by one 4-byte pixel, all zero.
    unsigned char dib[sizeof(header) + 4] = {};
    memcpy(dib, &header, sizeof(header));
    PutRaw(CF_DIB, dib, sizeof(dib));
    EXPECT_STREQ("", SGetClipboardText());
}

}  // namespace
