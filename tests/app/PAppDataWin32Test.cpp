/*
 * Checks, on Windows, that the per-user data folder is the APPDATA folder with a trailing
 * backslash and that user.jsn lies in its Tavrik subfolder. It also checks that the path probe
 * accepts a folder with or without its backslash and rejects a missing folder, an empty path and
 * null.
 */
#include "app/PAppData.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/core/ZipFixtures.h"

namespace {

TEST(PAppDataWin32Test, UserFolderIsInTheRoamingApplicationData)
{
    char expected[MAX_PATH];
    // A return of 0 means APPDATA is unset, so the assertion stops before comparing an unfilled
    // buffer.
    DWORD length = GetEnvironmentVariableA("APPDATA", expected, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_STREQ((std::string(expected) + "\\").c_str(), PAppDataBase());
    PAPP_DATA data;
    data.SetPaths(PAppDataBase());
    EXPECT_STREQ((std::string(expected) + "\\Tavrik\\user.jsn").c_str(), data.userJsnPath);
}

TEST(PAppDataWin32Test, PathProbeSeesFoldersWithTheirBackslash)
{
    // Turns the build folder's forward-slash path into a backslash path on drive Z:.
    std::string folder = std::string("Z:") + KANDREL_TEST_BINARY_DIR;
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    EXPECT_TRUE(PPathExists(folder.c_str()));
    EXPECT_TRUE(PPathExists((folder + "\\").c_str()));
    EXPECT_FALSE(PPathExists((folder + "\\no such folder\\").c_str()));
    EXPECT_FALSE(PPathExists(""));
    EXPECT_FALSE(PPathExists(nullptr));
}

// user.jsn replaced whole and read back into the same list.
TEST(PAppDataWin32Test, SavedUserListLoadsAgain)
{
    PAPP_DATA data;
    // A relative name, so the file is written in the working folder.
    data.userJsnPath = "tmp_PAppDataWin32Test_user.jsn";
    ASSERT_TRUE(data.installed.Parse("[]"));
    data.RecordVersion("ORBIT001", "1.0");
    ASSERT_TRUE(data.SaveUserList());
    // The saved list is indented with tabs and ends its lines with CR LF.
    EXPECT_EQ("[\r\n\t{\r\n\t\t\"id\": \"ORBIT001\",\r\n\t\t\"version\": \"1.0\"\r\n\t}\r\n]",
              ReadWholeFile(data.userJsnPath.GetText()));

    PAPP_DATA loaded;
    loaded.userJsnPath = data.userJsnPath;
    ASSERT_TRUE(loaded.LoadUserList());
    ASSERT_NE(nullptr, loaded.FindInstalled("ORBIT001"));
    EXPECT_STREQ("1.0", loaded.FindInstalled("ORBIT001")->ReadString("version"));
    DeleteFileA(data.userJsnPath);
}

}  // namespace
