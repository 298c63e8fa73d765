#include "core/SZip.h"

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SDisk.h"
#include "tests/core/Zip64ForTests.h"
#include "tests/core/ZipFixtures.h"

namespace
{

namespace fs = std::filesystem;

// A fresh folder for one test, below the working folder, removed afterwards.
// Archives extract into its "dest" sub-folder, so anything that lands beside
// "dest" has escaped.
class Workspace
{
public:
    Workspace()
    {
        char current[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, current);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::string(current) + "\\tmp_zip_" + info->name();
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    ~Workspace() { fs::remove_all(m_root); }

    std::string Root() const { return m_root; }
    std::string Dest() const { return m_root + "\\dest"; }
    std::string InDest(const std::string& relative) const { return Dest() + "\\" + relative; }

    // Every file and folder below the root, relative to it with '/'.
    std::vector<std::string> List() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            found.push_back(fs::relative(entry.path(), m_root).generic_string());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::string m_root;
};

void WriteFile(const std::string& path, const std::string& content)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);
}

TEST(SDiskExtractZip, ArchiveMadeByInfoZipMatchesItsSourceTree)
{
    Workspace space;
    SDisk disk;
    ASSERT_TRUE(disk.ExtractZip(ZipFixture("infozip-tree.zip").c_str(), space.Dest().c_str()));
    EXPECT_EQ((std::vector<std::string>{"dest", "dest/empty", "dest/img", "dest/img/b.png", "dest/img/sub",
                                        "dest/img/sub/c.bin", "dest/readme.txt"}),
              space.List());
    for (const char* name : {"readme.txt", "img/b.png", "img/sub/c.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadWholeFile(ZipFixture(std::string("tree/") + name)), ReadWholeFile(space.InDest(name)));
    }
}

TEST(SDiskExtractZip, FoldersComeFromFolderEntriesAndFromPaths)
{
    Workspace space;
    SDisk disk;
    // The destination is given with a final separator this time.
    ASSERT_TRUE(disk.ExtractZip(ZipFixture("python-mixed.zip").c_str(), (space.Dest() + "\\").c_str()));
    EXPECT_EQ((std::vector<std::string>{"dest", "dest/a.png", "dest/img", "dest/img/b.png"}), space.List());
    EXPECT_EQ(700u, fs::file_size(space.InDest("a.png")));
    EXPECT_EQ(40000u, fs::file_size(space.InDest("img\\b.png")));
}

TEST(SDiskExtractZip, StreamedArchiveExtracts)
{
    Workspace space;
    SDisk disk;
    ASSERT_TRUE(disk.ExtractZip(ZipFixture("python-streamed.zip").c_str(), space.Dest().c_str()));
    EXPECT_EQ((std::vector<std::string>{"dest", "dest/a.txt", "dest/img", "dest/img/b.bin"}), space.List());
    EXPECT_EQ(30000u, fs::file_size(space.InDest("a.txt")));
    EXPECT_EQ(2000u, fs::file_size(space.InDest("img\\b.bin")));
}

TEST(SDiskExtractZip, ExistingFileIsReplacedCompletely)
{
    Workspace space;
    fs::create_directories(space.Dest() + "\\img");
    WriteFile(space.InDest("img\\b.png"), std::string(100000, 'o'));
    SDisk disk;
    ASSERT_TRUE(disk.ExtractZip(ZipFixture("python-mixed.zip").c_str(), space.Dest().c_str()));
    EXPECT_EQ(40000u, fs::file_size(space.InDest("img\\b.png")));
}

// Entries with a kept extension (any letter case) spare a file that is there
// and are written where there is none.
TEST(SDiskExtractZip, KeepListSparesExistingFiles)
{
    Workspace space;
    fs::create_directories(space.Dest() + "\\img");
    WriteFile(space.InDest("img\\b.png"), std::string(100000, 'o'));
    SDisk disk;
    ASSERT_TRUE(disk.ExtractZip(ZipFixture("python-mixed.zip").c_str(), space.Dest().c_str(), "sav|PNG"));
    EXPECT_EQ(100000u, fs::file_size(space.InDest("img\\b.png")));
    EXPECT_EQ(700u, fs::file_size(space.InDest("a.png")));
}

TEST(SDiskExtractZip, RefusedArchives)
{
    const char* fixtures[] = {"empty.zip", "truncated.zip", "missing.zip", "tree/readme.txt"};
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        Workspace space;
        SDisk disk;
        EXPECT_FALSE(disk.ExtractZip(ZipFixture(fixture).c_str(), space.Dest().c_str()));
        EXPECT_TRUE(space.List().empty());
    }
}

// The first failing entry stops the extraction: the entries before it stay,
// the failing one leaves at most what it wrote, nothing after it is written.
TEST(SDiskExtractZip, FailingEntryStopsTheExtraction)
{
    const struct
    {
        const char* fixture;
        std::vector<std::string> left;
    } rows[] = {
        // Refused before its folder or file is even created.
        {"encrypted.zip", {"dest", "dest/first.txt"}},
        {"unsupported-method.zip", {}},
        // Found only once the whole entry was read.
        {"bad-crc.zip", {"dest", "dest/data.bin", "dest/good.txt"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        Workspace space;
        SDisk disk;
        EXPECT_FALSE(disk.ExtractZip(ZipFixture(row.fixture).c_str(), space.Dest().c_str()));
        EXPECT_EQ(row.left, space.List());
    }
}

// Hostile names never reach outside the destination: names that would are
// refused (the extraction stops there), and drive or root prefixes are
// dropped so the entry lands inside.
TEST(SDiskExtractZip, HostileNamesStayInsideTheDestination)
{
    const std::vector<std::string> refused = {"dest", "dest/safe-before.txt"};
    const struct
    {
        const char* fixture;
        bool extracted;
        std::vector<std::string> left;
    } rows[] = {
        {"hostile-dotdot.zip", false, refused},
        {"hostile-nested.zip", false, refused},
        {"hostile-backslash.zip", false, refused},
        {"hostile-dotdot-only.zip", false, refused},
        {"hostile-colon.zip", false, refused},
        {"hostile-folder.zip", false, refused},
        {"hostile-drive.zip", true, {"dest", "dest/safe-after.txt", "dest/safe-before.txt", "dest/x"}},
        {"hostile-absolute.zip", true, {"dest", "dest/abs", "dest/safe-after.txt", "dest/safe-before.txt"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        Workspace space;
        SDisk disk;
        EXPECT_EQ(row.extracted, disk.ExtractZip(ZipFixture(row.fixture).c_str(), space.Dest().c_str()));
        EXPECT_EQ(row.left, space.List());
    }
}

bool ExistsWide(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Names stored as UTF-8 are written under their true names (the test's Wine
// runs with code page 1252), and the folder deletion of an uninstall finds
// and removes them again.
TEST(SDiskExtractZip, Utf8NamesAreWrittenAsTheyAreMeant)
{
    Workspace space;
    SDisk disk;
    ASSERT_TRUE(disk.ExtractZip(ZipFixture("utf8-names.zip").c_str(), space.Dest().c_str()));
    std::wstring dest = Wide(space.Dest());
    EXPECT_TRUE(ExistsWide(dest + L"\\caf\u00e9.txt"));
    EXPECT_TRUE(ExistsWide(dest + L"\\\u00e9t\u00e9\\a.txt"));
    EXPECT_FALSE(ExistsWide(dest + L"\\caf\u00c3\u00a9.txt"));
    EXPECT_EQ("coffee", ReadWholeFile(space.Dest() + "\\caf\xE9.txt"));

    EXPECT_TRUE(disk.DeleteFolder(space.Dest().c_str(), true, true, true));
    EXPECT_EQ(std::vector<std::string>(), space.List());
}

// A name that code page 1252 cannot hold stops the extraction before
// anything of the entry is written, as a name leaving the folder does.
TEST(SDiskExtractZip, Utf8NameOutsideTheCodePageIsRefused)
{
    Workspace space;
    SDisk disk;
    EXPECT_FALSE(disk.ExtractZip(ZipFixture("utf8-outside.zip").c_str(), space.Dest().c_str()));
    EXPECT_EQ(std::vector<std::string>(), space.List());
}

// Writes the archive as a sparse file where the system makes one: only its
// headers and marks take room on the disk.
bool WriteSparseArchive(const std::string& path, const std::vector<Zip64Entry>& entries)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned;
    // Refused by some file systems (and under Wine, whose files are sparse
    // anyway): the archive is then written in full.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    bool written = true;
    uint64_t size = LayOutZip64(entries, [&](uint64_t offset, const std::string& bytes) {
        LARGE_INTEGER position;
        position.QuadPart = LONGLONG(offset);
        DWORD count = 0;
        written = written && SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
                  ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &count, nullptr) && count == bytes.size();
    });
    LARGE_INTEGER end;
    written = written && GetFileSizeEx(file, &end) && uint64_t(end.QuadPart) == size;
    CloseHandle(file);
    return written;
}

// An archive of more than 4 GiB maps whole, and its entries past 4 GiB
// (zip64 offsets) are found and written. The bulk of this one lies between
// its two entries, which keeps the test quick; reading an entry of 4 GiB is
// the zip reader's own test.
TEST(SDiskExtractZip, ArchiveOfFourGibibytesAndMoreExtracts)
{
    Workspace space;
    const uint64_t GAP = (uint64_t(1) << 32) + 100;
    const std::vector<Zip64Entry> entries = {
        {"first.txt", 5, {{0, "first"}}},
        {"far/after.txt", 5, {{0, "after"}}, GAP},
    };
    std::string archive = space.Root() + "\\large.zip";
    ASSERT_TRUE(WriteSparseArchive(archive, entries));
    EXPECT_GT(fs::file_size(archive), GAP);

    SDisk disk;
    ASSERT_TRUE(disk.ExtractZip(archive.c_str(), space.Dest().c_str()));
    EXPECT_EQ("first", ReadWholeFile(space.InDest("first.txt")));
    EXPECT_EQ("after", ReadWholeFile(space.InDest("far\\after.txt")));
    fs::remove(archive);
}

TEST(SZipExtractToFile, FolderEntriesAndNamesEndingWithASeparator)
{
    Workspace space;
    std::string bytes = ReadWholeFile(ZipFixture("python-mixed.zip"));
    ZIP_HANDLE* handle = SZipOpenMemory(bytes.data(), int(bytes.size()));
    ASSERT_NE(nullptr, handle);
    ASSERT_EQ(ZIP_OK, SZipSetBaseFolder(handle, space.Dest().c_str()));
    // A folder entry makes its folder; a file entry given a folder-like name
    // makes the folder and writes nothing.
    EXPECT_EQ(ZIP_OK, SZipExtractToFile(handle, 1, "made/by/entry"));
    EXPECT_EQ(ZIP_OK, SZipExtractToFile(handle, 0, "only/folders/"));
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipExtractToFile(handle, 3, "x"));
    EXPECT_EQ(ZIP_ERR_OPEN, SZipExtractToFile(handle, 0, "C:\\outside.png"));
    EXPECT_EQ(ZIP_OK, SZipClose(handle));
    EXPECT_EQ((std::vector<std::string>{"dest", "dest/made", "dest/made/by", "dest/made/by/entry", "dest/only",
                                        "dest/only/folders"}),
              space.List());
}

}  // namespace
