/*
 * Checks SWriteFileAtomic, which writes a buffer to a path and returns whether it succeeded, only
 * by what it leaves on disk. After each call the target must hold exactly the new bytes or still
 * hold its old ones, and the target path with ".tmp" appended must not exist. The cases cover
 * replacing a file, emptying it and creating a new one, bad arguments, a missing folder, a folder
 * standing at the target path, and, outside Windows, a write cut short by a file size limit. The
 * helpers test for a file by opening it and make or remove folders with each platform's own calls.
 */
#include "core/SAtomicFile.h"
#include "tests/core/TempFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <direct.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

// A path counts as present if it can be opened for reading. The handle is closed at once and only
// whether it opened is returned.
bool Exists(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

bool MakeFolder(const char* path)
{
#ifdef _WIN32
    return _mkdir(path) == 0;
#else
    return mkdir(path, 0755) == 0;
#endif
}

bool RemoveFolder(const char* path)
{
#ifdef _WIN32
    return _rmdir(path) == 0;
#else
    return rmdir(path) == 0;
#endif
}

// The staging path the tests look for leftovers of. For example, a target "d/f" gives "d/f.tmp".
std::string TemporaryOf(const TempFile& target)
{
    return std::string(target.Path()) + ".tmp";
}

TEST(SWriteFileAtomic, ReplacesOrCreatesTheWholeFile)
{
    // In the rows an existing longer file shrinks to new content or to zero bytes, and a missing
    // file is created with 100,004 bytes (100,000 'x', one NUL, "end"). Because of the NUL, the
    // size argument must decide how much is written, not a terminator.
    const struct
    {
        const char* label;
        bool existing;
        std::string content;
    } rows[] = {
        {"replaces a longer file", true, "new"},
        {"replaces with nothing", true, ""},
        {"creates a missing file", false, std::string(100000, 'x') + std::string(1, '\0') + "end"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row gets a fresh target, so one row's file never feeds the next.
        TempFile target;
        if (row.existing)
            target.Write("the old content, longer than the new");
        ASSERT_TRUE(SWriteFileAtomic(target.Path(), row.content.data(), int(row.content.size())));
        // The comparison is between std::string values, so the embedded NUL and the bytes after it
        // count.
        EXPECT_TRUE(target.Read() == row.content);
        EXPECT_FALSE(Exists(TemporaryOf(target)));
    }
}

TEST(SWriteFileAtomic, RefusesBadArgumentsAndTouchesNothing)
{
    TempFile target;
    target.Write("old");
    // Each row breaks one argument while the target holds "old". The call must fail without
    // changing the target or creating its ".tmp" sibling.
    const struct
    {
        const char* label;
        const char* path;
        const void* data;
        int size;
    } rows[] = {
        {"null path", nullptr, "abc", 3},
        {"empty path", "", "abc", 3},
        {"negative size", target.Path(), "abc", -1},
        {"null data", target.Path(), nullptr, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(SWriteFileAtomic(row.path, row.data, row.size));
        EXPECT_EQ("old", target.Read());
        EXPECT_FALSE(Exists(TemporaryOf(target)));
    }
}

TEST(SWriteFileAtomic, MissingFolderFailsAndCreatesNothing)
{
    // The path is relative to the working folder, and its folder is expected not to exist. The
    // write must fail rather than create that folder.
    const char* path = "no_such_folder_for_atomic_writes/file.jsn";
    EXPECT_FALSE(SWriteFileAtomic(path, "abc", 3));
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(std::string(path) + ".tmp"));
}

// A target that cannot be replaced (a folder of that name): the temporary
// file goes again and the folder stays.
TEST(SWriteFileAtomic, FailedMoveRemovesTheTemporaryFile)
{
    TempFile target;
    // The target's name is taken by a folder, so the replace step cannot succeed.
    ASSERT_TRUE(MakeFolder(target.Path()));
    EXPECT_FALSE(SWriteFileAtomic(target.Path(), "abc", 3));
    EXPECT_FALSE(Exists(TemporaryOf(target)));
    // Removing the folder also proves it survived the failed call.
    EXPECT_TRUE(RemoveFolder(target.Path()));
}

#ifndef _WIN32
// A write the disk refuses part way (here a file size limit, as a full disk
// would): the old file stays byte for byte and no temporary file is left.
TEST(SWriteFileAtomic, RefusedWriteLeavesTheOldFileWhole)
{
    TempFile target;
    const std::string old = "the old document\r\n";
    target.Write(old);
    // The content is 1 MiB, far above the 4096-byte limit set below, so the write stops part way.
    const std::string content(1 << 20, 'n');

    rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Ignoring SIGXFSZ turns the over-limit write into an error return instead of a signal that
    // would end the test process.
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const bool replaced = SWriteFileAtomic(target.Path(), content.data(), int(content.size()));
    // The limit and the handler are restored before any check, so later file writes in this
    // process are not capped.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(replaced);
    EXPECT_TRUE(target.Read() == old);
    EXPECT_FALSE(Exists(TemporaryOf(target)));
}
#endif

}  // namespace
