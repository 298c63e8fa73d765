/*
 * Windows-only checks that SGetFullPath resolves each listed local form to the same text as
 * GetFullPathNameA, given the process current folder. They also check that SPath resolves relative
 * text against that same folder and leaves an absolute drive path as written.
 */
#include "core/SPath.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{

// The portable absolutiser must agree with the system's for the forms that
// local paths take.
TEST(SPathWin32, PortableFullPathMatchesTheSystem)
{
    char current[MAX_PATH];
    // GetCurrentDirectoryA returns 0 on failure, so a positive result means the buffer holds the
    // folder.
    ASSERT_GT(GetCurrentDirectoryA(sizeof(current), current), 0u);
    const char* paths[] = {
        "name.tar.gz", ".", "..", "..\\..", "sub/x/", "sub\\..\\y", "\\x", "/x/y", "C:\\dir\\sub\\File.TXT",
        "C:/dir/sub/", "C:\\a\\\\b\\.\\c", "C:\\a\\b\\..\\", "C:\\..\\..\\a", "C:\\", "C:\\dir\\.", "C:\\dir\\..",
    };
    for (const char* path : paths)
    {
        char system[1024];
        // The system result is the reference, so a failure here stops the test rather than
        // comparing against an unfilled buffer.
        ASSERT_GT(GetFullPathNameA(path, sizeof(system), system, nullptr), 0u) << path;
        SString portable;
        EXPECT_TRUE(SGetFullPath(path, current, portable)) << path;
        EXPECT_STREQ(system, portable.GetText()) << path;
    }
}

TEST(SPathWin32, LocalPathsUseTheProcessCurrentFolder)
{
    char current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof(current), current), 0u);
    SString folder(current);
    // The system's current folder ends with a backslash only at a drive root, while SPath's folder
    // form always ends with one, so one is added when missing.
    if (folder.GetText()[folder.GetLength() - 1] != '\\')
        folder.Append("\\");
    EXPECT_STREQ(folder.GetText(), SPath(".").GetPath().GetText());
    EXPECT_STREQ((folder + "name.tar.gz").GetText(), SPath("name.tar.gz").GetPath().GetText());
    const SPath drivePath("C:\\dir\\sub\\File.TXT");
    EXPECT_EQ(SPath::PATH_LOCAL, drivePath.GetKind());
    EXPECT_STREQ("C:\\dir\\sub\\File.TXT", drivePath.GetPath().GetText());
}

}  // namespace
