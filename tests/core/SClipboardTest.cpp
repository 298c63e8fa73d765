#include "core/SClipboard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The clipboard is shared by the whole session, and the tests may run in
// parallel processes: each test holds a named mutex while it uses it, and
// waits for the clipboard while another program (Wine's own clipboard
// synchronisation among them) has it open.
class SClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_mutex = CreateMutexA(nullptr, FALSE, "Local\\KandrelClipboardTests");
        ASSERT_NE(nullptr, m_mutex);
        ASSERT_NE(WAIT_TIMEOUT, WaitForSingleObject(m_mutex, 30000));
    }
    void TearDown() override
    {
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }

    HANDLE m_mutex = nullptr;
};

bool OpenClipboardWhenFree()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(10);
    }
    return false;
}

bool SetTextWhenFree(const char* text)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (SSetClipboardText(text))
            return true;
        Sleep(10);
    }
    return false;
}

// An empty answer may only mean that the clipboard was busy.
SString GetTextWhenFree()
{
    SString text;
    for (int attempt = 0; attempt < 100 && text.IsEmpty(); ++attempt) {
        if (attempt)
            Sleep(10);
        text = SGetClipboardText();
    }
    return text;
}

// Puts one block of the given format on the clipboard, bypassing the
// functions under test.
void PutRaw(UINT format, const void* data, size_t size)
{
    ASSERT_TRUE(OpenClipboardWhenFree());
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    ASSERT_NE(nullptr, block);
    memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    EXPECT_NE(nullptr, SetClipboardData(format, block));
    CloseClipboard();
}

TEST_F(SClipboardTest, TextRoundTrip)
{
    ASSERT_TRUE(SetTextWhenFree("first line\r\nsecond \xE9"));
    EXPECT_STREQ("first line\r\nsecond \xE9", GetTextWhenFree());
    ASSERT_TRUE(SetTextWhenFree(nullptr));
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
    unsigned char dib[sizeof(header) + 4] = {};
    memcpy(dib, &header, sizeof(header));
    PutRaw(CF_DIB, dib, sizeof(dib));
    EXPECT_STREQ("", SGetClipboardText());
}

}  // namespace
