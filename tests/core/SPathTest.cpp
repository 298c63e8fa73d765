/*
 * Tests SPath, which parses a text into one of three kinds (drive path, share or URL), rewrites
 * its separators, resolves "." and "..", and exposes the root, folders, name, title, extension,
 * parent and split parts. A refused text leaves the object empty with kind PATH_NONE, whatever it
 * held before. The same file tests the free helpers SIsUrlPath, SIsUncPath and SGetFullPath, which
 * makes a local path absolute against a given folder. Relative texts are resolved against the
 * process's current folder, so one test moves to "/" and restores the folder before it checks
 * anything.
 */
#include "core/SPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// Turns the array's element texts into a std::vector so that a whole array compares with one
// EXPECT_EQ and prints in full on failure.
std::vector<std::string> Texts(const SStringArray& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetCount(); i++)
        texts.push_back(array[i]->GetText());
    return texts;
}

// Absolute texts, so the rows hold in every build whatever the current folder.
TEST(SPath, SetSplitsTheThreeKinds)
{
    // The kind column holds what GetKind returns: 1 for drive texts, 2 for shares and 3 for URLs.
    // Title is the name without its last extension ("name.tar.gz" gives "name.tar"), and the
    // extension is lower-cased ("TXT" gives "txt"). In a URL the extension runs to the end of the
    // name, query included, while the title stops at the first dot. A bare root is neither folder
    // nor file, and a text ending with a separator is a folder with an empty name.
    const struct
    {
        const char* text;
        int kind;
        const char* path;
        const char* root;
        const char* folders;
        const char* name;
        const char* title;
        const char* extension;
        bool isFolder;
        bool isFile;
    } cases[] = {
        {"C:\\dir\\sub\\File.TXT", 1, "C:\\dir\\sub\\File.TXT", "C:\\", "dir\\sub\\", "File.TXT", "File", "txt", false, true},
        {"C:/dir/sub/", 1, "C:\\dir\\sub\\", "C:\\", "dir\\sub\\", "", "", "", true, false},
        {"C:\\w\\name.tar.gz", 1, "C:\\w\\name.tar.gz", "C:\\", "w\\", "name.tar.gz", "name.tar", "gz", false, true},
        {"C:\\dir\\..\\x\\.\\y", 1, "C:\\x\\y", "C:\\", "x\\", "y", "y", "", false, true},
        {"C:\\", 1, "C:\\", "C:\\", "", "", "", "", false, false},
        {"C:\\noext", 1, "C:\\noext", "C:\\", "", "noext", "noext", "", false, true},
        {"\\\\server\\share\\a.zip", 2, "\\\\server\\share\\a.zip", "\\\\server\\", "share\\", "a.zip", "a", "zip", false, true},
        {"\\\\server/share/", 2, "\\\\server\\share\\", "\\\\server\\", "share\\", "", "", "", true, false},
        {"\\\\server", 2, "\\\\server", "\\\\server\\", "", "", "", "", false, false},
        // Two slashes name a share as two backslashes do.
        {"//server/share/a.zip", 2, "\\\\server\\share\\a.zip", "\\\\server\\", "share\\", "a.zip", "a", "zip", false, true},
        {"svc://server/dl/app.zip?x=1", 3, "svc://server/dl/app.zip?x=1", "svc://server/", "dl/", "app.zip?x=1", "app", "zip?x=1", false, true},
        {"https://host/a/b/setup.EXE?api=1", 3, "https://host/a/b/setup.EXE?api=1", "https://host/", "a/b/", "setup.EXE?api=1", "setup", "exe?api=1", false, true},
        {"svc://server\\dl\\", 3, "svc://server/dl/", "svc://server/", "dl/", "", "", "", true, false},
        {"svc://server", 3, "svc://server", "svc://server/", "", "", "", "", false, false},
        {"svc://server/", 3, "svc://server/", "svc://server/", "", "", "", "", false, false},
    };
    // A fresh SPath for each row, so no state carries over between rows.
    for (const auto& c : cases)
    {
        SPath path;
        EXPECT_TRUE(path.Set(c.text)) << c.text;
        EXPECT_EQ(c.kind, path.GetKind()) << c.text;
        EXPECT_STREQ(c.path, path.GetPath().GetText()) << c.text;
        EXPECT_STREQ(c.root, path.GetRoot().GetText()) << c.text;
        EXPECT_STREQ(c.folders, path.GetFolders().GetText()) << c.text;
        EXPECT_STREQ(c.name, path.GetName().GetText()) << c.text;
        EXPECT_STREQ(c.title, path.GetTitle().GetText()) << c.text;
        EXPECT_STREQ(c.extension, path.GetExtension().GetText()) << c.text;
        EXPECT_EQ(c.isFolder, path.IsFolder()) << c.text;
        EXPECT_EQ(c.isFile, path.IsFile()) << c.text;
    }
}

// Local and share texts refuse "*", "?", "<", ">", the double quote and control bytes. URLs refuse
// the same set except "*" and "?", as the URL test below shows.
TEST(SPath, SetRefusesBadTexts)
{
    const char* texts[] = {
        nullptr, "", "C:\\a*b", "C:\\a?b", "C:\\a<b", "C:\\a>b", "C:\\a\"b", "C:\\a\tb", "rel\x1f", "\\\\srv\\a?b",
        "\\\\srv\\*", "svc://host/a<b", "svc://host/a>b", "svc://host/\"a\"", "svc://host/a\nb",
        // The first colon must start the "://".
        "svc:x://host/a", "a:b:\\\\c://d",
    };
    for (const char* text : texts)
    {
        // Starting from a valid path shows that a failed Set clears the earlier state instead of
        // keeping it.
        SPath path("C:\\previous\\file.txt");
        EXPECT_FALSE(path.Set(text)) << (text ? text : "null");
        EXPECT_EQ(SPath::PATH_NONE, path.GetKind());
        EXPECT_STREQ("", path.GetPath().GetText());
        EXPECT_STREQ("", path.GetRoot().GetText());
        EXPECT_STREQ("", path.GetFolders().GetText());
        EXPECT_STREQ("", path.GetName().GetText());
        EXPECT_STREQ("", path.GetTitle().GetText());
        EXPECT_STREQ("", path.GetExtension().GetText());
        EXPECT_STREQ("", path.GetParent().GetText());
        EXPECT_FALSE(path.IsFolder());
        EXPECT_FALSE(path.IsFile());
        SStringArray parts;
        // On an empty path, Split adds nothing and returns 0.
        EXPECT_EQ(0, path.Split(parts));
        EXPECT_EQ(0, parts.GetCount());
        EXPECT_EQ(0, path.GetDepth());
    }
}

// Re-parsing a path from its own text must not read the text it replaces.
TEST(SPath, SetTakesItsOwnText)
{
    // Each text is already in normal form, so re-parsing it must give back the same bytes.
    for (const char* text : {"C:\\some folder\\deeper\\file.txt", "\\\\server\\share\\a.zip",
                             "svc://server/dl/app.zip?api=1"})
    {
        SPath path(text);
        EXPECT_TRUE(path.Set(path.GetPath())) << text;
        EXPECT_STREQ(text, path.GetPath().GetText());
        // SetFolder accepts a path that names a file, since it only appends a separator.
        EXPECT_TRUE(path.SetFolder(path.GetPath())) << text;
    }
}

// Download addresses carry a query; "*" is an ordinary URL byte too.
TEST(SPath, UrlsAcceptQueryAndStar)
{
    // The query stays part of the URL text, and the kind is still PATH_URL.
    SPath path;
    EXPECT_TRUE(path.Set("https://dl.example/products/game.zip?api=1"));
    EXPECT_EQ(SPath::PATH_URL, path.GetKind());
    EXPECT_TRUE(path.Set("svc://host/find?q=a*b"));
}

// The system's ANSI path calls may stop well below the 1,023 bytes that fit.
TEST(SPath, LongLocalPathIsRefused)
{
    SPath path;
    // "C:\\" plus 1021 bytes is 1024 bytes in all, one more than the 1,023 the existing comment
    // mentions. It is refused, and the kind drops back to PATH_NONE.
    EXPECT_TRUE(path.Set(("C:\\" + std::string(200, 'a')).c_str()));
    EXPECT_FALSE(path.Set(("C:\\" + std::string(1021, 'a')).c_str()));
    EXPECT_EQ(SPath::PATH_NONE, path.GetKind());
}

// For a file, the parent is its folder. For a folder, it is the folder above, and for a bare root
// it is empty. A folder directly under a share or URL root has that root as its parent, separator
// included.
TEST(SPath, GetParent)
{
    const struct
    {
        const char* text;
        const char* parent;
    } cases[] = {
        {"C:\\dir\\sub\\File.TXT", "C:\\dir\\sub\\"},
        {"C:\\dir\\sub\\", "C:\\dir\\"},
        {"C:\\dir\\", "C:\\"},
        {"C:\\", ""},
        {"C:\\file", "C:\\"},
        {"\\\\server\\share\\a.zip", "\\\\server\\share\\"},
        {"\\\\server\\share\\", "\\\\server\\"},
        {"\\\\server", ""},
        {"svc://server/dl/sub/", "svc://server/dl/"},
        {"svc://server/dl/", "svc://server/"},
        {"svc://server", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.parent, SPath(c.text).GetParent().GetText()) << c.text;
}

// The first part is always the root with its separator. Folders keep their own separator, and the
// last part is the name, empty for a folder path, so "C:\\" still yields two parts.
TEST(SPath, SplitAndDepth)
{
    const struct
    {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"C:\\dir\\sub\\File.TXT", {"C:\\", "dir\\", "sub\\", "File.TXT"}},
        {"C:\\dir\\sub\\", {"C:\\", "dir\\", "sub\\", ""}},
        {"C:\\", {"C:\\", ""}},
        {"\\\\server\\share\\a.zip", {"\\\\server\\", "share\\", "a.zip"}},
        {"\\\\server", {"\\\\server\\", ""}},
        {"svc://server/dl/app.zip?x=1", {"svc://server/", "dl/", "app.zip?x=1"}},
    };
    for (const auto& c : cases)
    {
        const SPath path(c.text);
        SStringArray parts;
        // A pre-filled entry shows that Split appends after what the array already holds rather
        // than clearing it. Split's return value and GetDepth count only the added parts.
        parts.Insert("kept", -1);
        EXPECT_EQ(static_cast<int>(c.parts.size()), path.Split(parts)) << c.text;
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(expected, Texts(parts)) << c.text;
        EXPECT_EQ(static_cast<int>(c.parts.size()), path.GetDepth()) << c.text;
    }
}

// SetFileName replaces only the name part. On a folder path it appends, an empty name turns the
// path into its folder, and in a URL the old query goes with the old name. A bare share or URL
// root gains its separator before the name.
TEST(SPath, SetFileNameReplacesTheName)
{
    const struct
    {
        const char* text;
        const char* name;
        const char* result;
    } cases[] = {
        {"C:\\dir\\layout.json", "gui.h", "C:\\dir\\gui.h"},
        {"C:\\dir\\", "a.txt", "C:\\dir\\a.txt"},
        {"C:\\", "root.txt", "C:\\root.txt"},
        {"C:\\dir\\file.txt", "", "C:\\dir\\"},
        {"\\\\server\\share\\a.zip", "b.zip", "\\\\server\\share\\b.zip"},
        {"\\\\server", "share", "\\\\server\\share"},
        {"svc://server/dl/app.zip?api=1", "x.zip", "svc://server/dl/x.zip"},
        {"svc://server", "x.zip", "svc://server/x.zip"},
    };
    for (const auto& c : cases)
    {
        SPath path(c.text);
        EXPECT_TRUE(path.SetFileName(c.name)) << c.text << " + " << c.name;
        EXPECT_STREQ(c.result, path.GetPath().GetText()) << c.text << " + " << c.name;
    }
}

TEST(SPath, SetFileNameRefusesNamesWithPathBytes)
{
    // The colon and both slash kinds are refused here too, since a name must not carry path
    // structure.
    for (const char* name : {"a:b", "a\\b", "a/b", "a*", "a?", "a<", "a>", "a\"", "a\x01", "tab\t"})
    {
        SPath path("C:\\dir\\file.txt");
        EXPECT_FALSE(path.SetFileName(name)) << name;
        EXPECT_STREQ("C:\\dir\\file.txt", path.GetPath().GetText()) << name;
        EXPECT_EQ(SPath::PATH_LOCAL, path.GetKind());
    }
    // An empty SPath has no folder to put a name in, so SetFileName fails.
    EXPECT_FALSE(SPath().SetFileName("a.txt"));
}

// The separator added matches the kind, a backslash for local paths and shares and a slash for
// URLs, and input slashes in local texts become backslashes.
TEST(SPath, SetFolderEndsWithSeparator)
{
    const struct
    {
        const char* text;
        const char* path;
    } cases[] = {
        {"C:\\dir", "C:\\dir\\"},
        {"C:\\dir\\", "C:\\dir\\"},
        {"C:/dir/", "C:\\dir\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"svc://server/dl", "svc://server/dl/"},
    };
    for (const auto& c : cases)
    {
        SPath path;
        EXPECT_TRUE(path.SetFolder(c.text)) << c.text;
        EXPECT_STREQ(c.path, path.GetPath().GetText()) << c.text;
        EXPECT_TRUE(path.IsFolder()) << c.text;
    }
    SPath path;
    EXPECT_FALSE(path.SetFolder(""));
    EXPECT_FALSE(path.SetFolder(nullptr));
    EXPECT_FALSE(path.SetFolder("C:\\a?"));
}

TEST(SPath, RelativePathsFollowTheCurrentFolder)
{
    // "." resolves to the current folder in folder form, ending with a backslash.
    const SPath current(".");
    const std::string folder = current.GetPath().GetText();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('\\', folder.back());
    EXPECT_TRUE(current.IsFolder());
    EXPECT_EQ(folder + "name.tar.gz", SPath("name.tar.gz").GetPath().GetText());
    EXPECT_EQ(folder + "sub\\", SPath("./sub/").GetPath().GetText());
    // ".." resolves to the same text that GetParent gives for the current folder.
    EXPECT_STREQ(current.GetParent().GetText(), SPath("..").GetPath().GetText());
}

// At a root the current folder already ends with its separator: "." must not
// gain a second one.
TEST(SPath, DotAtRootKeepsOneSeparator)
{
    // SPath resolves relative text when it is constructed, so both objects are built while the
    // process sits in "/". The folder is then restored before any check can fail, so later tests
    // see the original folder.
    char saved[1024];
    ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
    ASSERT_EQ(0, chdir("/"));
    const SPath dot(".");
    const SPath dotDot("..");
    ASSERT_EQ(0, chdir(saved));
    // The root comes out in drive form, three bytes with a backslash third, and ".." cannot rise
    // above it.
    EXPECT_EQ(3, dot.GetPath().GetLength()) << dot.GetPath().GetText();
    EXPECT_EQ('\\', dot.GetPath().GetText()[2]);
    EXPECT_STREQ(dot.GetPath().GetText(), dotDot.GetPath().GetText());
}

TEST(SPath, UrlAndShareTests)
{
    // SIsUrlPath needs at least one byte before "://".
    EXPECT_TRUE(SIsUrlPath("a://x"));
    EXPECT_TRUE(SIsUrlPath("https://host/a"));
    EXPECT_FALSE(SIsUrlPath("://x"));
    EXPECT_FALSE(SIsUrlPath("C:\\x"));
    EXPECT_FALSE(SIsUrlPath(""));
    EXPECT_FALSE(SIsUrlPath(nullptr));
    // Unlike Set, SIsUncPath accepts only two backslashes and not two slashes.
    EXPECT_TRUE(SIsUncPath("\\\\server"));
    EXPECT_FALSE(SIsUncPath("\\server"));
    EXPECT_FALSE(SIsUncPath("//server"));
    EXPECT_FALSE(SIsUncPath(nullptr));
}

// The folder must be absolute with a drive, and the result uses backslashes. SGetFullPath
// collapses doubled separators and drops ".", and ".." stops at the root: "..\\..\\.." from
// "D:\\w" gives "D:\\". A leading separator means the root of the folder's drive. "D:x" or "d:x"
// is relative to the folder when the letter matches without regard to case, while "e:x" goes to
// that drive's root and keeps the letter as written. A trailing "." leaves no separator, and a
// trailing separator is kept.
TEST(SGetFullPath, MakesLocalPathsAbsolute)
{
    const struct
    {
        const char* path;
        const char* folder;
        const char* full;
    } cases[] = {
        {"name.tar.gz", "D:\\w", "D:\\w\\name.tar.gz"},
        {"name.tar.gz", "D:\\w\\", "D:\\w\\name.tar.gz"},
        {".", "D:\\w", "D:\\w"},
        {"..", "D:\\w\\sub", "D:\\w"},
        {"..\\..\\..", "D:\\w", "D:\\"},
        {"sub/x/", "D:\\w", "D:\\w\\sub\\x\\"},
        {"\\x", "D:\\w", "D:\\x"},
        {"/x/y", "D:/w", "D:\\x\\y"},
        {"D:x", "D:\\w", "D:\\w\\x"},
        {"d:x", "D:\\w", "D:\\w\\x"},
        {"e:x", "D:\\w", "e:\\x"},
        {"D:", "D:\\w", "D:\\w"},
        {"E:", "D:\\w", "E:\\"},
        {"C:\\a\\\\b\\.\\c", "D:\\w", "C:\\a\\b\\c"},
        {"C:\\a\\b\\..\\", "D:\\w", "C:\\a\\"},
        {"C:\\..\\..\\a", "D:\\w", "C:\\a"},
        {"C:\\", "D:\\w", "C:\\"},
        {"C:\\dir\\.", "D:\\w", "C:\\dir"},
    };
    for (const auto& c : cases)
    {
        // Pre-filled so the checks show that success overwrites the output.
        SString full("untouched");
        EXPECT_TRUE(SGetFullPath(c.path, c.folder, full)) << c.path << " in " << c.folder;
        EXPECT_STREQ(c.full, full.GetText()) << c.path << " in " << c.folder;
    }
}

// Shares of either separator style are refused, as are a missing path and a folder that is null or
// lacks a drive and root ("w", "\\w", "D:w").
TEST(SGetFullPath, RefusesWhatIsNotALocalPath)
{
    const struct
    {
        const char* path;
        const char* folder;
    } cases[] = {
        {"", "D:\\w"}, {nullptr, "D:\\w"}, {"\\\\server\\share", "D:\\w"}, {"//server/share", "D:\\w"},
        {"x", "w"},    {"x", nullptr},     {"x", "\\w"},                  {"x", "D:w"},
    };
    for (const auto& c : cases)
    {
        SString full("untouched");
        EXPECT_FALSE(SGetFullPath(c.path, c.folder, full)) << (c.path ? c.path : "null");
        // A refused call leaves the output text as it was.
        EXPECT_STREQ("untouched", full.GetText());
    }
}

}  // namespace
