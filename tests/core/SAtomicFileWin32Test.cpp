#include "core/SAtomicFile.h"
#include "tests/core/TempFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

namespace
{

// Opens the target as a reader that does not share deletion does: while
// this handle lives, replacing the file fails with ERROR_ACCESS_DENIED.
HANDLE HoldOpen(const char* path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(SWriteFileAtomicWin32, WaitsForAHandleThatLetsGoSoon)
{
    TempFile target;
    target.Write("old");
    HANDLE holder = HoldOpen(target.Path());
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    // The replace fails while the handle is open.
    {
        TempFile other("_other");
        other.Write("x");
        ASSERT_FALSE(MoveFileExA(other.Path(), target.Path(), MOVEFILE_REPLACE_EXISTING));
        ASSERT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    }
    std::thread release([holder] {
        Sleep(250);
        CloseHandle(holder);
    });
    const bool replaced = SWriteFileAtomic(target.Path(), "new", 3);
    release.join();
    EXPECT_TRUE(replaced);
    EXPECT_EQ("new", target.Read());
    EXPECT_FALSE(Exists(std::string(target.Path()) + ".tmp"));
}

TEST(SWriteFileAtomicWin32, GivesUpOnAHandleThatStaysAndKeepsTheOldFile)
{
    TempFile target;
    target.Write("old document");
    HANDLE holder = HoldOpen(target.Path());
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    const DWORD started = GetTickCount();
    EXPECT_FALSE(SWriteFileAtomic(target.Path(), "new", 3));
    const DWORD waited = GetTickCount() - started;
    CloseHandle(holder);
    EXPECT_EQ("old document", target.Read());
    EXPECT_FALSE(Exists(std::string(target.Path()) + ".tmp"));
    // It retried rather than failing at the first refusal.
    EXPECT_GE(waited, 500u);
}

}  // namespace
