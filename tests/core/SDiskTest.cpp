/*
 * Exercises SDisk against real folder trees under the Windows temporary folder. It covers listing
 * with FindFiles and its flags, existence and attribute queries, making and deleting files and
 * folders, emptying a product folder with a keep list, temporary files, MD5 digests, and ending or
 * starting processes. The SDiskTest fixture gives each test its own root, which is cleared before
 * and after with plain Win32 calls. Fixtures derived from it build fixed trees, and the
 * parameterised tables write "@" for a root. The process tests copy a helper program into the tree
 * and start it with commands such as sleep, hold and write. Under Wine, folder links are made and
 * removed by starting the host's ln and rm.
 */
#include "core/SDisk.h"

#include "core/SStringArray.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Any attributes count, so this is true for folders as well as files.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Binary mode keeps the bytes exact, with no CRLF translation, which the digest cases need. A
// short write or a failing close both give false.
bool WriteTextFile(const std::string& path, const std::string& content)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = fwrite(content.data(), 1, content.size(), file) == content.size();
    return fclose(file) == 0 && written;
}

// Wine shows a symbolic link of its host system as a folder link, but can
// neither make one (CreateSymbolicLinkA reports success and makes nothing)
// nor remove one; the host's own programs, which Wine starts like any other,
// can. Null outside Wine.
typedef char*(CDECL* UnixFileNameFunction)(const wchar_t*);

// Looks up the Wine-only export in kernel32. The other helpers use a null result to tell plain
// Windows from Wine.
UnixFileNameFunction WineUnixFileName()
{
    return reinterpret_cast<UnixFileNameFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
}

// The host's name of a path (plain ASCII here); empty when it has none.
std::string UnixPath(const std::string& path)
{
    // Each byte becomes one wide character, which is why the path must be plain ASCII.
    std::wstring wide(path.begin(), path.end());
    // The function pointer is called without a check, so this works only under Wine. Callers test
    // WineUnixFileName first.
    char* name = WineUnixFileName()(wide.c_str());
    std::string result = name ? name : "";
    // The returned name belongs to the process heap and is freed there once it has been copied.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Starts a program of Wine's host system (for example /bin/ln). Wine does not
// tell when such a program ends: callers wait for its effect.
void StartHostProgram(const std::string& program, const std::string& arguments)
{
    // The program's own path is repeated as the first word of the command line, where command
    // lines put the program name.
    std::string commandLine = program + " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // Drive Z: is prefixed to reach the host root. If the program fails to start, callers see it
    // as the awaited effect never arriving.
    if (CreateProcessA(("Z:" + program).c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
        // Both handles are closed at once, since nothing waits on them.
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
}

template <typename Condition>
bool WaitFor(Condition condition)
{
    // Polls every 20 ms for about 5 s, at most 250 pauses. The final call decides, so a condition
    // met during the last pause still counts.
    for (int waited = 0; waited < 5000 && !condition(); waited += 20)
        Sleep(20);
    return condition();
}

bool IsFolderLink(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder link has both bits. A plain folder has only the directory bit, and a file link
    // lacks the directory bit.
    const DWORD LINK = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & LINK) == LINK;
}

// A folder link at link that points to target; false when this system
// cannot make one (Windows without the privilege).
bool MakeFolderLink(const std::string& link, const std::string& target)
{
    // The attribute check is needed as well, because creation can report success without any link
    // appearing.
    if (CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) && IsFolderLink(link))
        return true;
    if (!WineUnixFileName())
        return false;
    // ln -s takes the target first and then the link name, both as host paths.
    StartHostProgram("/bin/ln", "-s " + UnixPath(target) + " " + UnixPath(link));
    return WaitFor([&] { return IsFolderLink(link); });
}

// Removes the link only (Wine's RemoveDirectoryA would remove an empty
// target instead).
void RemoveFolderLink(const std::string& link)
{
    if (!WineUnixFileName()) {
        // On Windows, RemoveDirectoryA on a folder link removes only the link.
        RemoveDirectoryA(link.c_str());
        return;
    }
    StartHostProgram("/bin/rm", UnixPath(link));
    // A link whose target is gone has no attributes, but is still listed.
    WaitFor([&] {
        WIN32_FIND_DATAA entry;
        // FindFirstFileA on the exact name still lists a broken link, so the wait ends only once
        // the entry is really gone.
        HANDLE find = FindFirstFileA(link.c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE)
            return true;
        FindClose(find);
        return false;
    });
}

// Calls visit(path, attributes) for every entry of the folder (which ends
// with a backslash).
template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit)
{
    WIN32_FIND_DATAA entry;
    // The folder must end with a backslash so that "*" lists its content. A missing folder visits
    // nothing.
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = entry.cFileName;
        // The "." and ".." entries are skipped, so recursion never revisits the folder or climbs
        // to its parent.
        if (name != "." && name != "..")
            visit(folder + name, entry.dwFileAttributes);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

// Folder links go first, while what they point to still exists: Wine does
// not even list a link whose target is gone.
void RemoveLinks(const std::string& folder)
{
    // Only real folders are entered. Links are removed instead, so nothing outside the tree is
    // walked.
    ForEachEntry(folder, [](const std::string& path, DWORD attributes) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            RemoveFolderLink(path);
        else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveLinks(path + "\\");
    });
}

void RemoveContent(const std::string& folder)
{
    ForEachEntry(folder, [](const std::string& path, DWORD attributes) {
        // Attribute bits such as read-only are cleared first, since DeleteFileA refuses a
        // read-only file. The test below uses the attributes read during listing.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The content goes before its folder because RemoveDirectoryA removes only empty
            // folders.
            RemoveContent(path + "\\");
            RemoveDirectoryA(path.c_str());
        } else {
            DeleteFileA(path.c_str());
        }
    });
}

// Removes a tree without going through SDisk, so a fault there cannot leave
// test folders behind. Folder links go, what they point to outside stays.
void RemoveTree(const std::string& folder)
{
    // Links go before the content, so RemoveContent never walks into what they point to.
    RemoveLinks(folder);
    RemoveContent(folder);
    // Every result is ignored, so a missing tree is not an error, which SetUp relies on.
    RemoveDirectoryA(folder.c_str());
}

// The build passes the test product as a path of the build machine; under
// Wine that machine's root is drive Z.
std::string TestProductPath()
{
    // For example, a build path "/out/p.exe" becomes "Z:\out\p.exe". A Windows path only has its
    // slashes turned into backslashes.
    std::string path = KANDREL_TEST_PRODUCT;
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Each test works in a folder of its own under the temporary folder (tests
// may run in parallel processes).
class SDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // For example, suite "Patterns/SDiskFindCases" and test
        // "ReportsTheMatchingEntries/TxtFiles" become
        // "Patterns-SDiskFindCases-ReportsTheMatchingEntries-TxtFiles".
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '-';
        // The process id keeps parallel runs of the same test apart. The trailing backslash lets
        // At append names directly.
        m_root = std::string(temp) + "kandrel-" + name + "-" + std::to_string(GetCurrentProcessId()) + "\\";
        // Clears whatever an earlier interrupted run with the same name left behind. Creating the
        // folder must then succeed or the test stops.
        RemoveTree(m_root);
        ASSERT_TRUE(CreateDirectoryA(m_root.c_str(), nullptr));
    }
    void TearDown() override
    {
        // Started products are ended and waited for, up to 5 s each, before the tree goes, since a
        // running image cannot be deleted.
        for (HANDLE process : m_processes) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        RemoveTree(m_root);
    }

    // At("") is the root itself, with its backslash.
    std::string At(const std::string& relative) const { return m_root + relative; }
    void MakeFolder(const std::string& relative) { ASSERT_TRUE(CreateDirectoryA(At(relative).c_str(), nullptr)); }
    void MakeFile(const std::string& relative, const std::string& content = "x")
    {
        ASSERT_TRUE(WriteTextFile(At(relative), content));
    }

    // Copies the test product to relative and starts it with the arguments;
    // the process handle is kept until the end of the test.
    HANDLE StartProduct(const std::string& relative, const std::string& arguments)
    {
        std::string exe = At(relative);
        // FALSE lets an existing copy be overwritten. Any failure returns nullptr, which the tests
        // assert against.
        if (!CopyFileA(TestProductPath().c_str(), exe.c_str(), FALSE))
            return nullptr;
        // The path is quoted because the temporary folder may contain spaces.
        std::string commandLine = "\"" + exe + "\" " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &info))
            return nullptr;
        CloseHandle(info.hThread);
        m_processes.push_back(info.hProcess);
        // Give the process time to map its image.
        WaitForInputIdle(info.hProcess, 1000);
        // WaitForInputIdle gives up after 1 s and may return early, so a fixed pause follows
        // before tests act on the process.
        Sleep(200);
        return info.hProcess;
    }

    // The absolute root, ending in a backslash. Everything a test makes lies below it.
    std::string m_root;
    // Handles to started products, owned here and ended and closed in TearDown.
    std::vector<HANDLE> m_processes;
    // One default-constructed SDisk per test.
    SDisk m_disk;
};

// Copies the texts into std::string so gtest can compare and print them.
std::vector<std::string> Texts(const SStringArray& names)
{
    std::vector<std::string> texts;
    for (int i = 0; i < names.GetCount(); ++i)
        texts.push_back(names[i]->GetText());
    return texts;
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// --- Listing -------------------------------------------------------------------

// The tree of the listing cases:
//   a.txt  b.dat  h.txt (hidden)
//   dir.txt\e.dat        (a folder whose name matches *.txt)
//   empty\               (nothing inside)
//   nest\inner\          (only a sub-folder, itself empty)
//   sub\c.txt  sub\deep\d.txt
class SDiskFindTest : public SDiskTest
{
protected:
    void SetUp() override
    {
        SDiskTest::SetUp();
        MakeFile("a.txt");
        MakeFile("b.dat");
        MakeFile("h.txt");
        // SetFileAttributesA replaces all the bits, so h.txt ends up with only the hidden bit.
        ASSERT_TRUE(SetFileAttributesA(At("h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
        MakeFolder("dir.txt");
        MakeFile("dir.txt\\e.dat");
        MakeFolder("empty");
        MakeFolder("nest");
        MakeFolder("nest\\inner");
        MakeFolder("sub");
        MakeFile("sub\\c.txt");
        MakeFolder("sub\\deep");
        MakeFile("sub\\deep\\d.txt");
    }
};

struct FindCase
{
    const char* name;
    const char* pattern;  // "@" stands for the test folder (with its backslash)
    int flags;
    std::vector<std::string> expected;  // same placeholder; any order
};

// Only the first "@" is replaced; each text in the tables holds at most one.
std::string Expand(const std::string& text, const std::string& root)
{
    std::string result = text;
    size_t at = result.find('@');
    if (at != std::string::npos)
        result.replace(at, 1, root);
    return result;
}

// gtest finds PrintTo by argument lookup. Printing just the name keeps failure output short.
void PrintTo(const FindCase& row, std::ostream* out)
{
    *out << row.name;
}

class SDiskFindCases : public SDiskFindTest, public ::testing::WithParamInterface<FindCase>
{
};

TEST_P(SDiskFindCases, ReportsTheMatchingEntries)
{
    const FindCase& row = GetParam();
    std::vector<std::string> expected;
    for (const std::string& text : row.expected)
        expected.push_back(Expand(text, m_root));

    SStringArray names;
    // The count must equal the number of names returned.
    int count = m_disk.FindFiles(&names, Expand(row.pattern, m_root).c_str(), row.flags);
    EXPECT_EQ(count, static_cast<int>(expected.size()));
    EXPECT_EQ(Sorted(Texts(names)), Sorted(expected));
}

// Short aliases keep the case table readable.
const int FILES = DISK_FIND_FILES;
const int FOLDERS = DISK_FIND_FOLDERS;
const int RECURSIVE = DISK_FIND_RECURSIVE;

const int SKIP_WITH_FILES = DISK_FIND_SKIP_WITH_FILES;
const int SKIP_NO_FILES = DISK_FIND_SKIP_NO_FILES;
const int SKIP_WITH_FOLDERS = DISK_FIND_SKIP_WITH_FOLDERS;
const int SKIP_NO_FOLDERS = DISK_FIND_SKIP_NO_FOLDERS;

// Wildcard matches come back as full paths, and folders end with a backslash. RECURSIVE also walks
// folders whose own names miss the pattern, so dir.txt\e.dat is found for "*.dat". The SKIP flags
// look only at a folder's direct content, so nest counts as having no files but having a
// sub-folder. A pattern with "?" and no "*" is reported with bare names, like an exact name.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SDiskFindCases,
    ::testing::Values(
        FindCase{"TxtFiles", "@*.txt", FILES, {"@a.txt", "@h.txt"}},
        FindCase{"TxtFilesNoHidden", "@*.txt", FILES | DISK_FIND_NOHIDDEN, {"@a.txt"}},
        FindCase{"TxtFilesRecursive",
                 "@*.txt",
                 FILES | RECURSIVE | DISK_FIND_NOHIDDEN,
                 {"@a.txt", "@sub\\c.txt", "@sub\\deep\\d.txt"}},
        FindCase{"TxtFolders", "@*.txt", FOLDERS, {"@dir.txt\\"}},
        FindCase{"DatEverythingRecursive", "@*.dat", FILES | FOLDERS | RECURSIVE, {"@b.dat", "@dir.txt\\e.dat"}},
        FindCase{"AllFolders",
                 "@*.*",
                 FOLDERS | RECURSIVE,
                 {"@dir.txt\\", "@empty\\", "@nest\\", "@nest\\inner\\", "@sub\\", "@sub\\deep\\"}},
        FindCase{"FoldersWithFiles",
                 "@*.*",
                 FOLDERS | RECURSIVE | SKIP_NO_FILES,
                 {"@dir.txt\\", "@sub\\", "@sub\\deep\\"}},
        FindCase{"FoldersWithoutFiles",
                 "@*.*",
                 FOLDERS | RECURSIVE | SKIP_WITH_FILES,
                 {"@empty\\", "@nest\\", "@nest\\inner\\"}},
        FindCase{"FoldersWithSubFolders", "@*.*", FOLDERS | RECURSIVE | SKIP_NO_FOLDERS, {"@nest\\", "@sub\\"}},
        FindCase{"LeafFoldersWithFiles",
                 "@*.*",
                 FOLDERS | RECURSIVE | SKIP_WITH_FOLDERS | SKIP_NO_FILES,
                 {"@dir.txt\\", "@sub\\deep\\"}},
        // Both filters of a pair reject every folder: nothing is left to list.
        FindCase{"BothFileFilters", "@*.*", FOLDERS | RECURSIVE | SKIP_WITH_FILES | SKIP_NO_FILES, {}},
        FindCase{"BothFolderFilters", "@*.*", FOLDERS | SKIP_WITH_FOLDERS | SKIP_NO_FOLDERS, {}},
        // Exact names are reported bare, folders with a backslash.
        FindCase{"ExactFolder", "@sub", FOLDERS, {"sub\\"}},
        FindCase{"ExactFolderAsFile", "@sub", FILES, {}},
        FindCase{"ExactFile", "@a.txt", FILES | FOLDERS, {"a.txt"}},
        FindCase{"QuestionMarkIsExact", "@?.txt", FILES, {"a.txt", "h.txt"}},
        FindCase{"ExactFolderFiltered", "@nest", FOLDERS | SKIP_NO_FILES, {}},
        FindCase{"MissingFolder", "@missing\\*.txt", FILES | RECURSIVE, {}},
        FindCase{"MissingFile", "@missing.txt", FILES, {}}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(SDiskFindTest, WildcardMatchesKeepThePatternsSlashes)
{
    std::string root = m_root;
    std::replace(root.begin(), root.end(), '\\', '/');
    SStringArray names;
    // The folder part of each result keeps the pattern's forward slashes rather than being rebuilt
    // with backslashes.
    EXPECT_EQ(m_disk.FindFiles(&names, (root + "sub/*.txt").c_str(), FILES), 1);
    EXPECT_EQ(Texts(names), std::vector<std::string>{root + "sub/c.txt"});
}

TEST_F(SDiskFindTest, FolderComesBeforeItsContent)
{
    SStringArray names;
    m_disk.FindFiles(&names, At("*.*").c_str(), FILES | FOLDERS | RECURSIVE);
    std::vector<std::string> texts = Texts(names);
    // 12 is the fixture's six files plus its six folders.
    ASSERT_EQ(texts.size(), 12u);
    for (size_t i = 0; i < texts.size(); ++i) {
        // The parent is everything up to the last backslash before the final character. Both
        // "...\sub\deep\" and "...\sub\c.txt" give "...\sub\".
        std::string parent = texts[i].substr(0, texts[i].find_last_of('\\', texts[i].size() - 2) + 1);
        // Entries directly in the root have no listed parent to check.
        if (parent == m_root)
            continue;
        auto position = std::find(texts.begin(), texts.end(), parent);
        ASSERT_NE(position, texts.end()) << texts[i];
        EXPECT_LT(position - texts.begin(), static_cast<long>(i)) << texts[i];
    }
}

TEST_F(SDiskFindTest, CountersAreIncreasedNotReset)
{
    int files = 10;
    int folders = 20;
    // A null array still counts. The 12 matches are returned, and the counters gain 6 files and 6
    // folders on top of their starting 10 and 20.
    EXPECT_EQ(m_disk.FindFiles(nullptr, At("*.*").c_str(), FILES | FOLDERS | RECURSIVE, &files, &folders), 12);
    EXPECT_EQ(files, 16);
    EXPECT_EQ(folders, 26);
}

TEST_F(SDiskFindTest, FirstStopsAtOneMatch)
{
    SStringArray names;
    // DISK_FIND_FIRST stops after one match, even though four .txt files qualify.
    EXPECT_EQ(m_disk.FindFiles(&names, At("*.txt").c_str(), FILES | RECURSIVE | DISK_FIND_FIRST), 1);
    EXPECT_EQ(names.GetCount(), 1);
    // Also when the only match lies in a sub-folder.
    EXPECT_EQ(m_disk.FindFiles(nullptr, At("d.*").c_str(), FILES | RECURSIVE | DISK_FIND_FIRST), 1);
}

// --- Existence -----------------------------------------------------------------

struct ExistsCase
{
    const char* name;
    const char* path;
    bool isFolder;
    bool isFile;
};

void PrintTo(const ExistsCase& row, std::ostream* out)
{
    *out << row.name;
}

class SDiskExistsCases : public SDiskFindTest, public ::testing::WithParamInterface<ExistsCase>
{
};

TEST_P(SDiskExistsCases, TellsFilesFromFolders)
{
    // Expand swaps the "@" for m_root before both queries run.
    std::string path = Expand(GetParam().path, m_root);
    EXPECT_EQ(m_disk.FolderExists(path.c_str()), GetParam().isFolder) << path;
    EXPECT_EQ(m_disk.FileExists(path.c_str()), GetParam().isFile) << path;
}

// A trailing slash or backslash still finds a folder, but a file followed by a backslash is
// neither a file nor a folder. Wildcards and the empty path match nothing.
INSTANTIATE_TEST_SUITE_P(
    Paths, SDiskExistsCases,
    ::testing::Values(ExistsCase{"Folder", "@sub", true, false},
                      ExistsCase{"FolderWithBackslash", "@sub\\", true, false},
                      ExistsCase{"FolderWithSlash", "@sub/", true, false},
                      ExistsCase{"FolderWithExtension", "@dir.txt", true, false},
                      ExistsCase{"File", "@a.txt", false, true}, ExistsCase{"HiddenFile", "@h.txt", false, true},
                      ExistsCase{"FileWithBackslash", "@a.txt\\", false, false},
                      ExistsCase{"Missing", "@missing", false, false},
                      ExistsCase{"Wildcard", "@*.txt", false, false}, ExistsCase{"Empty", "", false, false}),
    [](const ::testing::TestParamInfo<ExistsCase>& info) { return std::string(info.param.name); });

TEST_F(SDiskFindTest, FolderIsEmptyOnlyWithNothingInside)
{
    // A hidden file still counts as content, and a folder that holds only an empty folder is not
    // empty.
    MakeFolder("hiddenonly");
    MakeFile("hiddenonly\\x");
    ASSERT_TRUE(SetFileAttributesA(At("hiddenonly\\x").c_str(), FILE_ATTRIBUTE_HIDDEN));

    EXPECT_TRUE(m_disk.IsFolderEmpty(At("empty\\").c_str()));
    EXPECT_TRUE(m_disk.IsFolderEmpty(At("nest\\inner\\").c_str()));
    EXPECT_FALSE(m_disk.IsFolderEmpty(At("nest\\").c_str()));
    EXPECT_FALSE(m_disk.IsFolderEmpty(At("hiddenonly\\").c_str()));
    // A missing path and a file both count as not empty.
    EXPECT_FALSE(m_disk.IsFolderEmpty(At("missing\\").c_str()));
    EXPECT_FALSE(m_disk.IsFolderEmpty(At("a.txt").c_str()));
}

TEST_F(SDiskTest, AttributesGiveReadOnlyHiddenAndSystemBits)
{
    MakeFile("plain");
    MakeFile("marked");
    ASSERT_TRUE(SetFileAttributesA(At("marked").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                             FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(m_disk.GetAttributes(At("plain").c_str()), 0);
    // GetAttributes returns SDisk's own bit values: read-only and hidden together give 3, and the
    // archive bit adds nothing. A missing path or null gives -1.
    EXPECT_EQ(m_disk.GetAttributes(At("marked").c_str()), 3);
    EXPECT_EQ(m_disk.GetAttributes(At("missing").c_str()), -1);
    EXPECT_EQ(m_disk.GetAttributes(nullptr), -1);
}

// --- Creating and deleting -------------------------------------------------------

TEST_F(SDiskTest, CreateFolderMakesMissingParents)
{
    // Missing parents are made in one call, with either separator and with or without a trailing
    // one. Asking for an existing folder succeeds.
    EXPECT_TRUE(m_disk.CreateFolder(At("p\\q\\r\\").c_str()));
    EXPECT_TRUE(m_disk.FolderExists(At("p\\q\\r").c_str()));
    EXPECT_TRUE(m_disk.CreateFolder(At("s/t").c_str()));
    EXPECT_TRUE(m_disk.FolderExists(At("s\\t\\").c_str()));
    EXPECT_TRUE(m_disk.CreateFolder(At("p\\q\\").c_str()));
}

TEST_F(SDiskTest, CreateFolderRefusesWhatCannotBeAFolder)
{
    MakeFile("blocker");
    EXPECT_FALSE(m_disk.CreateFolder(""));
    EXPECT_FALSE(m_disk.CreateFolder(nullptr));
    // A file in the way, whether at the path itself or at a parent, fails, and so does a name
    // Windows rejects.
    EXPECT_FALSE(m_disk.CreateFolder(At("blocker").c_str()));
    EXPECT_FALSE(m_disk.CreateFolder(At("blocker\\x\\").c_str()));
    EXPECT_FALSE(m_disk.CreateFolder(At("bad*name\\").c_str()));
}

TEST_F(SDiskTest, RemoveFileClearsReadOnly)
{
    MakeFile("locked.txt");
    ASSERT_TRUE(SetFileAttributesA(At("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // The second argument is the one that allows ending processes, as the process tests below
    // show. A read-only file goes even when it is false.
    EXPECT_TRUE(m_disk.RemoveFile(At("locked.txt").c_str(), false));
    EXPECT_FALSE(Exists(At("locked.txt")));
    // Removing a file that is already gone fails.
    EXPECT_FALSE(m_disk.RemoveFile(At("locked.txt").c_str(), true));
    EXPECT_FALSE(m_disk.RemoveFile("", true));
    EXPECT_FALSE(m_disk.RemoveFile(nullptr, true));
}

class SDiskTreeTest : public SDiskTest
{
protected:
    // prod\a.SAV  prod\b.txt  prod\ro.dat (read-only)  prod\empty\ (nothing inside)
    // prod\saves\c.sav  prod\saves\d.txt  prod\deep\er\f.bin
    void SetUp() override
    {
        SDiskTest::SetUp();
        MakeFolder("prod");
        MakeFile("prod\\a.SAV");
        MakeFile("prod\\b.txt");
        MakeFile("prod\\ro.dat");
        ASSERT_TRUE(SetFileAttributesA(At("prod\\ro.dat").c_str(), FILE_ATTRIBUTE_READONLY));
        MakeFolder("prod\\empty");
        MakeFolder("prod\\saves");
        MakeFile("prod\\saves\\c.sav");
        MakeFile("prod\\saves\\d.txt");
        MakeFolder("prod\\deep");
        MakeFolder("prod\\deep\\er");
        MakeFile("prod\\deep\\er\\f.bin");
    }

    // Lists prod through SDisk itself and strips the "prod\" prefix, so entries read like
    // "saves\c.sav" and folders keep their trailing backslash.
    std::vector<std::string> Content()
    {
        SStringArray names;
        m_disk.FindFiles(&names, At("prod\\*.*").c_str(), FILES | FOLDERS | RECURSIVE);
        std::vector<std::string> texts;
        for (const std::string& text : Texts(names))
            texts.push_back(text.substr(At("prod\\").size()));
        return Sorted(texts);
    }
};

TEST_F(SDiskTreeTest, DeleteFolderWithNothingAskedChangesNothing)
{
    std::vector<std::string> before = Content();
    // As the other tests use them, the flags mean: remove the content, remove the folder itself,
    // and end processes. With none set the call succeeds and changes nothing.
    EXPECT_TRUE(m_disk.DeleteFolder(At("prod").c_str(), false, false, false));
    EXPECT_EQ(Content(), before);
}

TEST_F(SDiskTreeTest, DeleteFolderRemovesTheWholeTree)
{
    // The read-only ro.dat goes too, while the parent m_root stays.
    EXPECT_TRUE(m_disk.DeleteFolder(At("prod\\").c_str(), true, true, false));
    EXPECT_FALSE(Exists(At("prod")));
    EXPECT_TRUE(Exists(m_root));
    // Deleting the now missing folder again fails, as does the empty path.
    EXPECT_FALSE(m_disk.DeleteFolder(At("prod\\").c_str(), true, true, false));
    EXPECT_FALSE(m_disk.DeleteFolder("", true, true, false));
}

TEST_F(SDiskTreeTest, DeleteFolderRemovesALinkedFolderButNotItsTarget)
{
    MakeFolder("outside");
    MakeFile("outside\\keep.txt");
    // Wine 8 reports success but makes no link.
    bool linked = CreateSymbolicLinkA(At("prod\\link").c_str(), At("outside").c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
    DWORD attributes = GetFileAttributesA(At("prod\\link").c_str());
    // The test is skipped unless the link really exists with the reparse bit.
    if (!linked || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "this system cannot make folder links";
    EXPECT_TRUE(m_disk.DeleteFolder(At("prod\\").c_str(), true, true, false));
    EXPECT_FALSE(Exists(At("prod")));
    EXPECT_TRUE(Exists(At("outside\\keep.txt")));
}

// The update path empties a product folder with a keep list. A folder link
// in it (saved games kept elsewhere) is left alone, and nothing it points to
// is touched, not even an empty folder.
TEST_F(SDiskTreeTest, EmptyFolderLeavesWhatAFolderLinkPointsTo)
{
    MakeFolder("outside");
    MakeFolder("outside\\empty");
    MakeFile("outside\\game.sav");
    MakeFile("outside\\notes.txt");
    // MakeFolderLink falls back to the host's ln under Wine.
    if (!MakeFolderLink(At("prod\\linked"), At("outside")))
        GTEST_SKIP() << "this system cannot make folder links";
    EXPECT_TRUE(m_disk.EmptyFolder(At("prod\\").c_str(), "sav"));
    EXPECT_TRUE(Exists(At("outside\\empty")));
    EXPECT_TRUE(Exists(At("outside\\game.sav")));
    EXPECT_TRUE(Exists(At("outside\\notes.txt")));
    EXPECT_TRUE(IsFolderLink(At("prod\\linked")));
    // Only .sav files survive, with "a.SAV" matched in any case, together with the folders that
    // hold them. The link stays as an entry, but the listing does not walk into it, so the outside
    // files do not appear.
    EXPECT_EQ(Content(), (std::vector<std::string>{"a.SAV", "linked\\", "saves\\", "saves\\c.sav"}));
}

TEST_F(SDiskTreeTest, DeleteFolderContentKeepsTheFolder)
{
    // Removing only the content leaves prod present and empty.
    EXPECT_TRUE(m_disk.DeleteFolder(At("prod").c_str(), true, false, false));
    EXPECT_TRUE(m_disk.IsFolderEmpty(At("prod\\").c_str()));
}

TEST_F(SDiskTreeTest, EmptyFolderKeepsListedExtensionsInAnyCase)
{
    // The keep list is "|"-separated extensions without dots, compared in any case. Here cfg
    // matches nothing, and folders left without kept files go too, such as empty and deep.
    EXPECT_TRUE(m_disk.EmptyFolder(At("prod\\").c_str(), "SAV|cfg"));
    EXPECT_EQ(Content(), (std::vector<std::string>{"a.SAV", "saves\\", "saves\\c.sav"}));
}

TEST_F(SDiskTreeTest, EmptyFolderWithoutKeepListEmptiesIt)
{
    // Both a null and an empty keep list remove everything. Emptying an already empty folder still
    // succeeds.
    EXPECT_TRUE(m_disk.EmptyFolder(At("prod\\").c_str(), nullptr));
    EXPECT_TRUE(m_disk.IsFolderEmpty(At("prod\\").c_str()));
    EXPECT_TRUE(m_disk.EmptyFolder(At("prod\\").c_str(), ""));
}

TEST_F(SDiskTest, EmptyFolderCreatesAMissingFolder)
{
    // A missing folder is created with its parents rather than failing, while the empty path
    // fails.
    EXPECT_TRUE(m_disk.EmptyFolder(At("new\\deeper\\").c_str(), "sav"));
    EXPECT_TRUE(m_disk.FolderExists(At("new\\deeper").c_str()));
    EXPECT_FALSE(m_disk.EmptyFolder("", "sav"));
}

// A folder given without its final separator must not turn the listing into
// a search for names that start like it, all over the parent folder.
TEST_F(SDiskTreeTest, EmptyFolderWithoutSeparatorStaysInsideTheFolder)
{
    // These siblings of prod have names that begin with, or contain, "prod".
    MakeFile("product.txt");
    MakeFolder("other");
    MakeFile("other\\prod.cfg");
    EXPECT_TRUE(m_disk.EmptyFolder(At("prod").c_str(), "sav"));
    EXPECT_TRUE(Exists(At("product.txt")));
    EXPECT_TRUE(Exists(At("other\\prod.cfg")));
    EXPECT_EQ(Content(), (std::vector<std::string>{"a.SAV", "saves\\", "saves\\c.sav"}));
}

TEST_F(SDiskTest, DeleteEmptyFoldersRemovesEmptyBranchesOnly)
{
    MakeFolder("e1");
    MakeFolder("e1\\e2");
    MakeFolder("e1\\e2\\e3");
    MakeFolder("f");
    MakeFile("f\\keep.txt");
    MakeFolder("f\\g");
    // Chains of empty folders go entirely (all of e1). f stays because of keep.txt but loses its
    // empty g, the root itself stays, and a missing folder fails.
    EXPECT_TRUE(m_disk.DeleteEmptyFolders(m_root.c_str()));
    EXPECT_FALSE(Exists(At("e1")));
    EXPECT_FALSE(Exists(At("f\\g")));
    EXPECT_TRUE(Exists(At("f\\keep.txt")));
    EXPECT_TRUE(Exists(m_root));
    EXPECT_FALSE(m_disk.DeleteEmptyFolders(At("missing\\").c_str()));
}

// --- Temporary files and digests -------------------------------------------------

TEST_F(SDiskTest, TempFileIsNewEmptyAndInTheTemporaryFolder)
{
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    char longTemp[MAX_PATH];
    // GetTempPathA may return a short 8.3 form, so the long form is what the paths are compared
    // against.
    ASSERT_GT(GetLongPathNameA(temp, longTemp, MAX_PATH), 0u);

    SString first = m_disk.GetTempFile();
    SString second = m_disk.GetTempFile();
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    // Two calls give distinct names, and each name exists on disk as an empty file.
    EXPECT_NE(std::string(first.GetText()), std::string(second.GetText()));
    for (const SString* path : {&first, &second}) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExA(*path, GetFileExInfoStandard, &data)) << path->GetText();
        EXPECT_EQ(data.nFileSizeLow, 0u);
        EXPECT_EQ(std::string(path->GetText()).rfind(longTemp, 0), 0u) << path->GetText();
        // The test deletes these files itself because they lie outside m_root.
        DeleteFileA(*path);
    }
}

struct Md5Case
{
    const char* name;
    std::string content;
    const char* digest;
};

void PrintTo(const Md5Case& row, std::ostream* out)
{
    *out << row.name;
}

class SDiskMd5Cases : public SDiskTest, public ::testing::WithParamInterface<Md5Case>
{
};

TEST_P(SDiskMd5Cases, DigestOfTheFileContent)
{
    // MakeFile writes in binary mode, so the digest covers exactly these bytes.
    MakeFile("data.bin", GetParam().content);
    EXPECT_EQ(std::string(m_disk.GetFileMd5(At("data.bin").c_str()).GetText()), GetParam().digest);
}

// Known digests, from empty input up to a million bytes, which spans many 64-byte blocks.
INSTANTIATE_TEST_SUITE_P(
    KnownVectors, SDiskMd5Cases,
    ::testing::Values(Md5Case{"Empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
                      Md5Case{"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
                      Md5Case{"MessageDigest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      Md5Case{"EightyDigits",
                              "1234567890123456789012345678901234567890"
                              "1234567890123456789012345678901234567890",
                              "57edf4a22be3c955ac49da2e2107b67a"},
                      Md5Case{"MillionA", std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"}),
    [](const ::testing::TestParamInfo<Md5Case>& info) { return std::string(info.param.name); });

TEST_F(SDiskTest, DigestOfAMissingFileIsEmpty)
{
    EXPECT_TRUE(m_disk.GetFileMd5(At("missing.bin").c_str()).IsEmpty());
    // A folder and null also give the empty text, not the digest of zero bytes.
    EXPECT_TRUE(m_disk.GetFileMd5(m_root.c_str()).IsEmpty());
    EXPECT_TRUE(m_disk.GetFileMd5(nullptr).IsEmpty());
}

// --- Processes -------------------------------------------------------------------

TEST_F(SDiskTest, RunningExecutableIsDeletedOnlyWhenProcessesMayBeEnded)
{
    MakeFolder("product");
    // The copied product sleeps for 60 s, so it is still running when removal is tried.
    HANDLE process = StartProduct("product\\game.exe", "sleep 60000");
    ASSERT_NE(process, nullptr);

    // Without permission to end processes, the running image stays and so does the process.
    EXPECT_FALSE(m_disk.RemoveFile(At("product\\game.exe").c_str(), false));
    EXPECT_TRUE(Exists(At("product\\game.exe")));
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // With permission, the process ends and the file goes. The wait of up to 5 s confirms the end.
    EXPECT_TRUE(m_disk.RemoveFile(At("product\\game.exe").c_str(), true));
    EXPECT_FALSE(Exists(At("product\\game.exe")));
    EXPECT_EQ(WaitForSingleObject(process, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST_F(SDiskTest, DeleteFolderEndsTheRunningProduct)
{
    MakeFolder("product");
    MakeFolder("product\\bin");
    MakeFile("product\\data.pak");
    HANDLE process = StartProduct("product\\bin\\game.exe", "sleep 60000");
    ASSERT_NE(process, nullptr);

    // The running image sits one folder down. Without the last flag the delete fails and game.exe
    // is still there.
    EXPECT_FALSE(m_disk.DeleteFolder(At("product").c_str(), true, true, false));
    EXPECT_TRUE(Exists(At("product\\bin\\game.exe")));
    EXPECT_TRUE(m_disk.DeleteFolder(At("product").c_str(), true, true, true));
    EXPECT_FALSE(Exists(At("product")));
    EXPECT_EQ(WaitForSingleObject(process, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
}

// A running product that holds one of its data files open, listed before its
// executable: the product is ended first, whichever way its folder is
// cleared (uninstall, or update with and without saved games kept).
TEST_F(SDiskTest, RunningProductHoldingADataFileIsEndedBeforeItsFilesGo)
{
    enum Clearing
    {
        DELETE_FOLDER,
        EMPTY_FOLDER,
        EMPTY_FOLDER_KEEPING_SAVES,
    };
    const struct
    {
        const char* label;
        Clearing clearing;
        std::vector<std::string> left;
    } rows[] = {
        {"DeleteFolder", DELETE_FOLDER, {}},
        {"EmptyFolder", EMPTY_FOLDER, {}},
        {"EmptyFolderKeepingSaves", EMPTY_FOLDER_KEEPING_SAVES, {"slot.sav"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row has its own folder named after its label, with a trailing backslash for
        // ForEachEntry.
        std::string folder = At(row.label) + "\\";
        MakeFolder(row.label);
        MakeFile(std::string(row.label) + "\\data.pak");
        MakeFile(std::string(row.label) + "\\slot.sav");
        // The hold command keeps data.pak open for 60 s, while slot.sav is what a keep list of
        // "sav" should spare.
        HANDLE process = StartProduct(std::string(row.label) + "\\game.exe", "hold \"" + folder + "data.pak\" 60000");
        ASSERT_NE(process, nullptr);

        switch (row.clearing) {
        case DELETE_FOLDER:
            EXPECT_TRUE(m_disk.DeleteFolder(folder.c_str(), true, true, true));
            EXPECT_FALSE(Exists(folder));
            break;
        case EMPTY_FOLDER:
            // EmptyFolder takes no flag for ending processes, yet this row still expects the
            // product to end.
            EXPECT_TRUE(m_disk.EmptyFolder(folder.c_str(), nullptr));
            break;
        case EMPTY_FOLDER_KEEPING_SAVES:
            EXPECT_TRUE(m_disk.EmptyFolder(folder.c_str(), "sav"));
            break;
        }
        std::vector<std::string> left;
        // The leftovers are listed with the local helper rather than SDisk. A removed folder lists
        // as nothing, which matches the empty expectation.
        ForEachEntry(folder, [&](const std::string& path, DWORD) { left.push_back(path.substr(folder.size())); });
        EXPECT_EQ(Sorted(left), row.left);
        EXPECT_EQ(WaitForSingleObject(process, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    }
}

struct KillCase
{
    const char* name;
    const char* target;  // "@" stands for the product's path below its root
    // How many processes KillProcesses should report as ended.
    int ended;
};

void PrintTo(const KillCase& row, std::ostream* out)
{
    *out << row.name;
}

class SDiskKillCases : public SDiskTest, public ::testing::WithParamInterface<KillCase>
{
};

// Image names come as "\Device\HarddiskVolume1\users\...\MyGames\x\game.exe":
// a target matches the end of the name, but only from a folder boundary.
TEST_P(SDiskKillCases, EndsProcessesWhoseImageEndsWithThePath)
{
    MakeFolder("MyGames");
    MakeFolder("MyGames\\x");
    HANDLE process = StartProduct("MyGames\\x\\game.exe", "sleep 60000");
    ASSERT_NE(process, nullptr);

    // substr(3) drops the drive, such as "C:\", leaving the path below the root that image names
    // end with.
    std::string belowRoot = At("MyGames\\x\\game.exe").substr(3);
    std::string target = Expand(GetParam().target, belowRoot);
    EXPECT_EQ(m_disk.KillProcesses(target.c_str()), GetParam().ended) << target;
    DWORD expectedState = GetParam().ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    // A process that should live is waited on for only 200 ms, enough to show it was not ended.
    EXPECT_EQ(WaitForSingleObject(process, GetParam().ended ? 5000 : 200), expectedState);
}

std::string Upper(std::string text)
{
    // Passing each char as unsigned char keeps toupper away from negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return toupper(c); });
    return text;
}

// A suffix that starts inside a folder name, a different extension and the empty text each end
// nothing. The full path below the root ends the one product, with or without a leading backslash.
INSTANTIATE_TEST_SUITE_P(
    Targets, SDiskKillCases,
    ::testing::Values(KillCase{"InsideAFolderName", "Games\\x\\game.exe", 0},
                      KillCase{"InsideAFolderNameOneLetterOff", "yGames\\x\\game.exe", 0},
                      KillCase{"NotAnExecutable", "@.txt", 0}, KillCase{"Empty", "", 0},
                      KillCase{"BelowTheRoot", "@", 1}, KillCase{"WithLeadingBackslash", "\\@", 1}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

TEST_F(SDiskTest, KillProcessesIgnoresCaseAndSlashes)
{
    MakeFolder("Product");
    HANDLE process = StartProduct("Product\\game.exe", "sleep 60000");
    ASSERT_NE(process, nullptr);
    // The target is upper case with forward slashes, but it must still match the image name.
    std::string target = Upper(At("Product\\game.exe").substr(3));
    std::replace(target.begin(), target.end(), '\\', '/');
    EXPECT_EQ(m_disk.KillProcesses(target.c_str()), 1);
    EXPECT_EQ(WaitForSingleObject(process, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST_F(SDiskTest, ExecuteWithWaitReturnsAfterTheProgramEnds)
{
    std::string exe = At("writer.exe");
    ASSERT_TRUE(CopyFileA(TestProductPath().c_str(), exe.c_str(), FALSE));
    std::string marker = At("marker.txt");
    DWORD before = GetTickCount();
    // The write command with 300 makes a run of about that length. At least 250 ms must pass,
    // leaving slack for the tick counter.
    EXPECT_TRUE(m_disk.Execute(exe.c_str(), ("write \"" + marker + "\" 300").c_str(), true));
    EXPECT_GE(GetTickCount() - before, 250u);
    EXPECT_TRUE(Exists(marker));
}

TEST_F(SDiskTest, ExecuteWithoutWaitReturnsAtOnce)
{
    std::string exe = At("writer.exe");
    ASSERT_TRUE(CopyFileA(TestProductPath().c_str(), exe.c_str(), FALSE));
    std::string marker = At("marker.txt");
    EXPECT_TRUE(m_disk.Execute(exe.c_str(), ("write \"" + marker + "\" 1500").c_str(), false));
    // Without waiting, the call returns before the 1500 ms program has written its marker.
    EXPECT_FALSE(Exists(marker));
    bool appeared = false;
    // Polls for up to 15 s in 50 ms steps.
    for (int waited = 0; waited < 15000 && !appeared; waited += 50) {
        Sleep(50);
        appeared = Exists(marker);
    }
    EXPECT_TRUE(appeared);
    // Let the program close the file before the folder is removed.
    Sleep(200);
}

// A relative path the program opens is taken from the working folder when
// one is given, and from this process's current folder otherwise.
TEST_F(SDiskTest, ExecuteStartsTheProgramInTheWorkingFolder)
{
    CreateDirectoryA(At("bin").c_str(), nullptr);
    CreateDirectoryA(At("work").c_str(), nullptr);
    std::string exe = At("bin\\writer.exe");
    ASSERT_TRUE(CopyFileA(TestProductPath().c_str(), exe.c_str(), FALSE));
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    // The current folder is moved to the root, so a file written relative to an inherited folder
    // lands at the root, apart from work and bin.
    ASSERT_TRUE(SetCurrentDirectoryA(At("").c_str()));
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        std::string name = wait ? "given-wait.txt" : "given.txt";
        // The command names a relative file, so where the file lands shows which folder the
        // program ran in.
        EXPECT_TRUE(m_disk.Execute(exe.c_str(), ("write " + name).c_str(), wait, At("work").c_str()));
        bool appeared = false;
        for (int waited = 0; waited < 15000 && !appeared; waited += 50) {
            appeared = Exists(At("work\\" + name));
            if (!appeared)
                Sleep(50);
        }
        EXPECT_TRUE(appeared);
        EXPECT_FALSE(Exists(At(name)));
        EXPECT_FALSE(Exists(At("bin\\" + name)));
    }
    // An empty working folder counts as none given.
    EXPECT_TRUE(m_disk.Execute(exe.c_str(), "write inherited.txt", true, ""));
    EXPECT_TRUE(Exists(At("inherited.txt")));
    SetCurrentDirectoryA(current);
    // Lets the last program close its file before TearDown removes the tree.
    Sleep(200);
}

TEST_F(SDiskTest, ExecuteRefusesMissingPrograms)
{
    for (bool wait : {false, true}) {
        // An empty or null program path fails whether waiting or not, and a missing file fails
        // without waiting.
        EXPECT_FALSE(m_disk.Execute("", nullptr, wait));
        EXPECT_FALSE(m_disk.Execute(nullptr, nullptr, wait));
    }
    EXPECT_FALSE(m_disk.Execute(At("missing.exe").c_str(), nullptr, false));
}

// Reports any visible window through the flag and posts it WM_CLOSE. Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CloseShownWindow(HWND window, LPARAM shown)
{
    if (IsWindowVisible(window)) {
        *reinterpret_cast<bool*>(shown) = true;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

// The caller tells the user of a program that did not start; a box of the
// shell's would come first and hold the caller until answered. The call runs
// on a thread of its own, whose windows are watched (and closed) meanwhile.
TEST_F(SDiskTest, ExecuteWithWaitOfAMissingProgramShowsNothing)
{
    // The thread reaches this through a pointer. started begins as true, so a false value must
    // come from Execute.
    struct Call
    {
        SDisk disk;
        std::string exe;
        bool started = true;
    } call;
    call.exe = At("missing.exe");
    // Execute runs on a separate thread so this one can close any box the call raises. A modal box
    // on this thread would block the test until answered.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            Call* call = static_cast<Call*>(parameter);
            call->started = call->disk.Execute(call->exe.c_str(), nullptr, true);
            return 0;
        },
        &call, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    bool shown = false;
    // Every 20 ms until the thread ends, its visible windows are noted and closed.
    while (WaitForSingleObject(thread, 20) == WAIT_TIMEOUT)
        EnumThreadWindows(GetThreadId(thread), CloseShownWindow, reinterpret_cast<LPARAM>(&shown));
    CloseHandle(thread);
    EXPECT_FALSE(call.started);
    EXPECT_FALSE(shown) << "the shell showed a box of its own";
}

}  // namespace
