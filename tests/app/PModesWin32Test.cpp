/*
 * Runs the upload mode with a copied stub in place of curl. Through the argument file the stub
 * writes, it checks the command line curl received and that curl is not started when any input is
 * empty.
 */
#include "app/PModes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/core/ZipFixtures.h"

namespace {

// The stand-in curl goes where the mode runs curl from (inside the test
// run's own Wine prefix) and records the parameters it was given.
TEST(PModesWin32Test, UploadRunsCurlWithItsParameters)
{
    // The stub's build path becomes a Wine Z: drive path with backslashes, so CopyFileA can read
    // it.
    std::string stub = std::string("Z:") + KANDREL_STUB_CURL;
    for (char& c : stub)
        if (c == '/')
            c = '\\';
    const std::string folder = "c:\\program files\\curl";
    CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(stub.c_str(), APP_CURL_PATH, FALSE));
    // Cleared first, so a file left by an earlier run cannot pass the comparison.
    DeleteFileA((folder + "\\args.txt").c_str());

    EXPECT_TRUE(PUpload("C:\\My Files\\release 2.zip", "https://up.example/in?x=1", "me:secret"))
        << "started is enough: the stub ends with curl's failure code";
    EXPECT_EQ("-k https://up.example/in?x=1 --user me:secret -T \"C:\\My Files\\release 2.zip\"",
              ReadWholeFile(folder + "\\args.txt"));

    DeleteFileA((folder + "\\args.txt").c_str());
    // Each of the three inputs is required: emptying any one of them makes the call fail before
    // anything runs.
    EXPECT_FALSE(PUpload("", "https://up.example/in", "me:secret"));
    EXPECT_FALSE(PUpload("a.zip", "", "me:secret"));
    EXPECT_FALSE(PUpload("a.zip", "https://up.example/in", ""));
    EXPECT_EQ("", ReadWholeFile(folder + "\\args.txt")) << "curl is not run without all three";

    DeleteFileA(APP_CURL_PATH);
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
