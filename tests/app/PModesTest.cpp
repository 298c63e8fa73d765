/*
 * Checks the packaging modes: reading a version from a header or changelog held in memory,
 * building curl's upload parameters, and stamping digests and versions into catalogue and setup
 * JSON files. The file tests write a compact catalogue and a three-byte archive through the
 * fixture, run a mode and compare the rewritten text. That text comes back indented with tabs and
 * CRLF line ends, keeping the original key order. A failing mode must leave its file byte for byte
 * as it was.
 */
#include "app/PModes.h"

#include <gtest/gtest.h>

#include <string>

#include "core/SMem.h"
#include "tests/core/TempFile.h"

namespace {

void Fill(SMem* mem, const std::string& text)
{
    // Writes only the text's bytes, with no terminating zero, so the parsers must stop at the
    // buffer's size.
    mem->WriteRaw(text.data(), int(text.size()));
}

struct SourceCase
{
    const char* content;
    bool found;
    const char* version;
};

class HeaderVersionTest : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(HeaderVersionTest, BetweenTheQuotesAfterTheMarker)
{
    SMem content;
    Fill(&content, GetParam().content);
    // Preset so that the value is compared only when a version is expected to be found.
    SString version("unchanged");
    EXPECT_EQ(GetParam().found, PVersionFromHeader(content, &version));
    if (GetParam().found) {
        EXPECT_STREQ(GetParam().version, version);
    }
}

// The first quoted text after the APPVERSION marker is taken, even on a later line and with its
// blanks kept, and an empty pair of quotes still counts. No quote after the marker, an unclosed
// quote, or a quote that comes only before the marker gives false.
INSTANTIATE_TEST_SUITE_P(Rows, HeaderVersionTest,
                         ::testing::Values(SourceCase{"#define APPVERSION \"2.4.1\"\r\n", true, "2.4.1"},
                                           SourceCase{"#define X \"9\"\n#define APPVERSION  \" 3 b \" \"x\"", true,
                                                      " 3 b "},
                                           SourceCase{"#define APPVERSION\n// \"7.0\"", true, "7.0"},
                                           SourceCase{"#define APPVERSION \"\"", true, ""},
                                           SourceCase{"#define VERSION \"1.0\"", false, ""},
                                           SourceCase{"#define APPVERSION 5", false, ""},
                                           SourceCase{"#define APPVERSION \"5", false, ""},
                                           SourceCase{"\"1.0\" APPVERSION", false, ""}));

class ChangelogVersionTest : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(ChangelogVersionTest, AfterTheFirstBullet)
{
    SMem content;
    Fill(&content, GetParam().content);
    SString version("unchanged");
    EXPECT_EQ(GetParam().found, PVersionFromChangelog(content, &version));
    if (GetParam().found) {
        EXPECT_STREQ(GetParam().version, version);
    }
}

// The bullet must be followed by one space. The version then runs to the next blank, with tabs
// skipped, so bullet, space, tab, "1.4", tab, "beta" gives "1.4beta", and a second space gives an
// empty version. A "-" or "*" bullet, or a bullet followed by a tab, is not found.
INSTANTIATE_TEST_SUITE_P(Rows, ChangelogVersionTest,
                         ::testing::Values(SourceCase{"Changes\r\n\x95 1.2.3 fixed the map\r\n\x95 1.2.2 x\r\n", true,
                                                      "1.2.3"},
                                           SourceCase{"\x95 \t1.4\tbeta notes\n", true, "1.4beta"},
                                           SourceCase{"\x95 2.0\r\n", true, "2.0"},
                                           SourceCase{"\x95 2.1", true, "2.1"},
                                           SourceCase{"\x95  2.2 leading blank", true, ""},
                                           SourceCase{"- 1.0\n*1.1\n\x95\t1.2", false, ""}));

TEST(PModesTest, UploadParameters)
{
    // Only the file path is quoted, since it may hold blanks; the address and credentials are
    // passed as they stand.
    EXPECT_STREQ("-k https://up.example/in --user me:secret -T \"C:\\My Files\\a.zip\"",
                 PUploadParameters("C:\\My Files\\a.zip", "https://up.example/in", "me:secret"));
}

// Files for the stamping modes: a catalogue laid out compactly, an archive
// and version sources, in a folder of the test's own.
class PModesFileTest : public ::testing::Test
{
protected:
    TempFile catalogue{".jsn"};
    TempFile archive{".zip"};
    TempFile other{".txt"};

    void SetUp() override
    {
        // Compact on purpose: a stamped file comes back indented, so a compact start shows an
        // untouched file. "zip" starts as an object to show that the mode replaces the whole
        // value.
        catalogue.Write(R"({"version":"1.1.1","zip":{"old":1},"apps":[{"id":"A1","version":"0.9","md5":""},)"
                        R"({"id":"B2","name":"Bee"}]})");
        // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72
        archive.Write("abc");
    }
};

TEST_F(PModesFileTest, MakeZipStampsTheArchiveDigestInPlace)
{
    ASSERT_TRUE(PMakeZip(catalogue.Path(), archive.Path()));
    // The former "zip" object becomes the archive's digest string at the same position; every
    // other member keeps its order and is only reformatted.
    EXPECT_EQ("{\r\n\t\"version\": \"1.1.1\",\r\n\t\"zip\": \"900150983cd24fb0d6963f7d28e17f72\",\r\n"
              "\t\"apps\": [\r\n\t\t{\r\n\t\t\t\"id\": \"A1\",\r\n\t\t\t\"version\": \"0.9\",\r\n"
              "\t\t\t\"md5\": \"\"\r\n\t\t},\r\n\t\t{\r\n\t\t\t\"id\": \"B2\",\r\n\t\t\t\"name\": \"Bee\"\r\n"
              "\t\t}\r\n\t]\r\n}",
              catalogue.Read());
}

TEST_F(PModesFileTest, MakeAppWithoutSourceStampsOnlyTheDigest)
{
    ASSERT_TRUE(PMakeApp(catalogue.Path(), archive.Path(), "B2", ""));
    std::string text = catalogue.Read();
    // B2 had no md5 key, so one is appended after its last member; with no source given, A1's
    // version stays "0.9".
    EXPECT_NE(std::string::npos,
              text.find("\"id\": \"B2\",\r\n\t\t\t\"name\": \"Bee\",\r\n\t\t\t\"md5\": "
                        "\"900150983cd24fb0d6963f7d28e17f72\"\r\n"));
    EXPECT_NE(std::string::npos, text.find("\"version\": \"0.9\""));
}

// The source is chosen by its exact file name, a slash before it too; these
// sit in the working folder under their real names, removed
// again at the end. A named source that gives no version fails the mode.
TEST_F(PModesFileTest, MakeAppVersionSourceByFileName)
{
    struct Source
    {
        const char* path;
        // Null: no file at the path.
        const char* content;
        // Null: the mode fails and the catalogue stays as it was.
        const char* stamped;
    };
    const Source sources[] = {
        {"stdafx.h", "#define APPVERSION \"1.0.5\"\r\n", "1.0.5"},
        {"changelog.txt", "Log\r\n\x95 1.0.6 more\r\n", "1.0.6"},
        {"./stdafx.h", "#define APPVERSION \"1.0.9\"\r\n", "1.0.9"},
        {"StdAfx.h", "#define APPVERSION \"1.0.7\"\r\n", nullptr},
        {"version.h", "#define APPVERSION \"1.0.8\"\r\n", nullptr},
        {"stdafx.h", "#define APPVERSION 9\r\n", nullptr},
        {"stdafx.h", "#define APPVERSION \"\"\r\n", nullptr},
        {"changelog.txt", "no bullet\r\n", nullptr},
        {"changelog.txt", "\x95  1.2 blank first\r\n", nullptr},
        {"stdafx.h", nullptr, nullptr},
    };
    for (const Source& source : sources) {
        // Rewrites the compact catalogue so each row starts from the same file, whatever the
        // previous row did.
        SetUp();
        std::string name = source.path;
        // The file is created without the "./" prefix, in the working folder, where the mode finds
        // it under either spelling.
        if (name.compare(0, 2, "./") == 0)
            name.erase(0, 2);
        if (source.content) {
            FILE* file = fopen(name.c_str(), "wb");
            ASSERT_NE(nullptr, file);
            fputs(source.content, file);
            fclose(file);
        }
        // Success must match exactly the rows with a stamped version. The wrong case "StdAfx.h",
        // another file name, a header without a quoted or with an empty version, a changelog with
        // no bullet or an empty version, and a missing file all fail.
        EXPECT_EQ(source.stamped != nullptr, PMakeApp(catalogue.Path(), archive.Path(), "A1", source.path))
            << source.path;
        // Removed before the next row, so the row with no content really finds no file.
        std::remove(name.c_str());
        std::string text = catalogue.Read();
        if (source.stamped) {
            std::string stamped = std::string("\"id\": \"A1\",\r\n\t\t\t\"version\": \"") + source.stamped + "\"";
            EXPECT_NE(std::string::npos, text.find(stamped)) << source.path << " " << source.content;
        } else {
            // A failed row must leave the catalogue still starting with the compact text SetUp
            // wrote.
            EXPECT_EQ(0u, text.find("{\"version\":\"1.1.1\",")) << "unchanged: " << source.path;
        }
    }
}

TEST_F(PModesFileTest, FailuresLeaveTheFileUnchanged)
{
    const std::string before = catalogue.Read();
    // An unknown id, a missing archive, an empty id, a missing catalogue, a missing header and a
    // header without a quoted version each fail; the single comparison after them shows that none
    // wrote anything.
    EXPECT_FALSE(PMakeApp(catalogue.Path(), archive.Path(), "ZZ", ""));
    EXPECT_FALSE(PMakeApp(catalogue.Path(), "missing.zip", "A1", ""));
    EXPECT_FALSE(PMakeApp(catalogue.Path(), archive.Path(), "", ""));
    EXPECT_FALSE(PMakeZip(catalogue.Path(), "missing.zip"));
    EXPECT_FALSE(PMakeZip("", archive.Path()));
    EXPECT_FALSE(PMakeSetup(catalogue.Path(), "missing.h"));
    other.Write("#define APPVERSION 3\n");
    EXPECT_FALSE(PMakeSetup(catalogue.Path(), other.Path()));
    EXPECT_EQ(before, catalogue.Read());

    // A catalogue that is not JSON fails to parse and is left as it is, even when it is also the
    // archive being hashed.
    archive.Write("not json");
    EXPECT_FALSE(PMakeZip(archive.Path(), archive.Path()));
    EXPECT_EQ("not json", archive.Read());
}

TEST_F(PModesFileTest, MakeSetupStampsTheTopLevelVersion)
{
    other.Write("#pragma once\n#define APPVERSION \"4.0\"\n");
    TempFile setup(".setup");
    setup.Write(R"({"name":"Kandrel","files":["a","b"]})");
    // The setup file has no version key, so one is added at the end of the top-level object;
    // arrays are laid out one element per line.
    ASSERT_TRUE(PMakeSetup(setup.Path(), other.Path()));
    EXPECT_EQ("{\r\n\t\"name\": \"Kandrel\",\r\n\t\"files\": [\r\n\t\t\"a\",\r\n\t\t\"b\"\r\n\t],\r\n"
              "\t\"version\": \"4.0\"\r\n}",
              setup.Read());
}

}  // namespace
