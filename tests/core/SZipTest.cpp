/*
 * Tests the SZip archive reader end to end. The cases open archives held in memory, clean and vet
 * entry names, report entry information, read entries into memory or file streams, unpack whole
 * archives with UnzipAll, and list entries for reading in place. Fixture archives are read whole
 * into memory. OpenArchive owns those bytes, the handle that reads them, and the streams
 * extraction adds, and it releases them together. MakeArchive writes small archives byte by byte
 * with forged header claims, to drive the size, CRC and name checks. A lazily zeroed block with
 * CheckingSink exercises zip64 entries past 4 GiB without ever storing their data.
 */
#include "core/SZip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/SFile.h"
#include "core/SMem.h"
#include "tests/core/DeflateForTests.h"
#include "tests/core/TempFile.h"
#include "tests/core/Zip64ForTests.h"
#include "tests/core/ZipFixtures.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace
{

// Uses the stored length rather than a terminator, so the comparison covers exactly the name's
// characters.
std::string Text(const SString& s)
{
    return std::string(s.GetText(), s.GetLength());
}

std::string Content(const SMem* mem)
{
    // Copies the whole buffer, from offset 0 to GetSize, whatever the stream's current position.
    return std::string(reinterpret_cast<const char*>(mem->GetBuffer()), mem->GetSize());
}

// An archive loaded into memory and opened for one test.
class OpenArchive
{
public:
    // m_bytes is filled in the initializer list, before the body opens the handle on it. The
    // handle reads these bytes in place: SameEntryTwiceIsServedWithoutReadingTheArchive damages
    // them after opening, and the handle sees the change.
    explicit OpenArchive(const std::string& fixture) : m_bytes(ReadWholeFile(ZipFixture(fixture)))
    {
        m_handle = SZipOpenMemory(m_bytes.data(), int(m_bytes.size()));
    }
    // Closes the handle only when opening succeeded, then deletes every stream that extraction
    // appended to m_entries.
    ~OpenArchive()
    {
        if (m_handle)
            SZipClose(m_handle);
        m_entries.DeleteAll();
    }
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

    ZIP_HANDLE* Handle() { return m_handle; }
    std::string& Bytes() { return m_bytes; }
    SArray<SMem*>& Entries() { return m_entries; }

    // Index -1 asks for the archive summary, whose index field holds the entry count (3 for
    // python-mixed.zip).
    int Count()
    {
        ZIP_ITEM item;
        EXPECT_EQ(ZIP_OK, SZipGetItem(m_handle, -1, &item));
        return item.index;
    }

    // Index of the entry whose cleaned name is name, -1 when none.
    int Find(const char* name)
    {
        // Entries whose information fails to read are skipped rather than ending the search.
        for (int i = 0, n = Count(); i < n; ++i) {
            ZIP_ITEM item;
            if (SZipGetItem(m_handle, i, &item) == ZIP_OK && strcmp(item.name, name) == 0)
                return i;
        }
        return -1;
    }

private:
    std::string m_bytes;
    ZIP_HANDLE* m_handle;
    // Streams that SZipExtractToMem appends; this object owns them and the destructor deletes
    // them.
    SArray<SMem*> m_entries;
};

// --- Names -------------------------------------------------------------------------

TEST(SZipNames, CleaningDropsDrivesLeadingSeparatorsAndClimbingSegments)
{
    // A drive prefix is dropped together with everything before it, leading separators go, and a
    // segment followed by '..' cancels out, with either separator on each side. So "D:/a/../b.txt"
    // loses "D:" and "a/.." and keeps "b.txt".
    const struct
    {
        const char* stored;
        const char* cleaned;
    } rows[] = {
        {"D:/a/../b.txt", "b.txt"},
        {"/x/y.png", "x/y.png"},
        {"a\\..\\z.dat", "z.dat"},
        {"a/..\\b", "b"},
        {"a\\../b", "b"},
        {"C:\\x", "x"},
        {"C:", ""},
        {"\\\\server\\share\\f", "server\\share\\f"},
        {"a/b/../../c/../d", "d"},
        {"a/../C:/x", "x"},
        {"plain/name.txt", "plain/name.txt"},
        {"", ""},
        // What the rules leave alone; the extraction refuses these names.
        {"../x", "../x"},
        {"a/../../x", "../x"},
        {"..\\x", "..\\x"},
        {"x/./../..", ".."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(row.cleaned, Text(SZipCleanName(row.stored)));
    }
    // A null name cleans to an empty string.
    EXPECT_EQ("", Text(SZipCleanName(nullptr)));
}

TEST(SZipNames, CleanedNameKeepsAtMost259Characters)
{
    // The leading separator is removed before the limit applies: 401 characters come out as 259
    // 'n's, not 258.
    std::string stored = "/" + std::string(400, 'n');
    EXPECT_EQ(std::string(259, 'n'), Text(SZipCleanName(stored.c_str())));
}

TEST(SZipNames, NameInsideTheBaseFolder)
{
    // A name is outside when it has a '..' segment anywhere, starts with either separator, or
    // holds a colon (as in "C:x" or "name:stream"). Dots that are part of a longer segment, a lone
    // '.', and the empty name stay inside.
    const struct
    {
        const char* name;
        bool inside;
    } rows[] = {
        {"a/b.txt", true},   {"", true},         {"...", true},      {"..a/b", true},    {"a../b", true},
        {"./a", true},       {"../x", false},    {"..\\x", false},   {"a/../x", false},  {"x/..", false},
        {"..", false},       {"/abs", false},    {"\\abs", false},   {"C:x", false},     {"sub/name:stream", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.inside, SZipIsNameInside(row.name));
    }
}

// --- Handles -------------------------------------------------------------------------

TEST(SZipHandle, OpenRefusesWhatHasNoCentralDirectory)
{
    // A null buffer is refused even with a nonzero size.
    EXPECT_EQ(nullptr, SZipOpenMemory(nullptr, 10));
    std::string bytes = ReadWholeFile(ZipFixture("truncated.zip"));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(nullptr, SZipOpenMemory(bytes.data(), int(bytes.size())));
    // The same valid bytes are refused when the size given is 0.
    EXPECT_EQ(nullptr, SZipOpenMemory(bytes.data(), 0));
    const char text[] = "not an archive at all, just some text";
    EXPECT_EQ(nullptr, SZipOpenMemory(text, int(sizeof(text))));
}

TEST(SZipHandle, NullAndForeignHandlesAreRefused)
{
    ZIP_ITEM item;
    SArray<SMem*> entries;
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipGetItem(nullptr, -1, &item));
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipSetBaseFolder(nullptr, "x"));
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipExtractToMem(nullptr, 0, "a", &entries));
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipClose(nullptr));

    // A handle whose kind is 2 is refused by each entry point with ZIP_ERR_HANDLE, while a null
    // handle gets ZIP_ERR_ARGUMENT.
    ZIP_HANDLE foreign = {};
    foreign.kind = 2;
    EXPECT_EQ(ZIP_ERR_HANDLE, SZipGetItem(&foreign, -1, &item));
    EXPECT_EQ(ZIP_ERR_HANDLE, SZipSetBaseFolder(&foreign, "x"));
    EXPECT_EQ(ZIP_ERR_HANDLE, SZipExtractToMem(&foreign, 0, "a", &entries));
    EXPECT_EQ(ZIP_ERR_HANDLE, SZipClose(&foreign));
    // The refused extraction added nothing to the caller's array.
    EXPECT_EQ(0, entries.GetCount());
}

TEST(SZipHandle, BaseFolderEndsWithASeparator)
{
    OpenArchive archive("python-mixed.zip");
    ASSERT_NE(nullptr, archive.Handle());
    // A freshly opened handle's base folder is a lone backslash.
    EXPECT_STREQ("\\", archive.Handle()->state.baseFolder);
    // A backslash is appended only when the folder does not already end with a separator of either
    // kind. Empty and null reset the base to the lone backslash.
    const struct
    {
        const char* folder;
        const char* base;
    } rows[] = {
        {"D:\\dest", "D:\\dest\\"},
        {"D:/dest/", "D:/dest/"},
        {"D:\\dest\\", "D:\\dest\\"},
        {"", "\\"},
        {nullptr, "\\"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder ? row.folder : "(null)");
        EXPECT_EQ(ZIP_OK, SZipSetBaseFolder(archive.Handle(), row.folder));
        EXPECT_STREQ(row.base, archive.Handle()->state.baseFolder);
    }

    // 258 characters plus the separator fill the field; one more does not fit.
    std::string fits(258, 'f');
    EXPECT_EQ(ZIP_OK, SZipSetBaseFolder(archive.Handle(), fits.c_str()));
    EXPECT_EQ(fits + "\\", archive.Handle()->state.baseFolder);
    std::string tooLong(259, 'f');
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipSetBaseFolder(archive.Handle(), tooLong.c_str()));
    // A refused folder leaves the previous base folder in place.
    EXPECT_EQ(fits + "\\", archive.Handle()->state.baseFolder);
}

// --- Entry information ---------------------------------------------------------------

TEST(SZipGetItem, CountAndIndexRange)
{
    OpenArchive archive("python-mixed.zip");
    ASSERT_NE(nullptr, archive.Handle());
    ZIP_ITEM item;
    // Filling the item with 0x55 first shows that the summary call really writes each field
    // checked below.
    memset(&item, 0x55, sizeof(item));
    ASSERT_EQ(ZIP_OK, SZipGetItem(archive.Handle(), -1, &item));
    EXPECT_EQ(3, item.index);
    EXPECT_STREQ("", item.name);
    EXPECT_FALSE(item.isFolder);
    EXPECT_EQ(0u, item.compressedSize);
    EXPECT_EQ(0u, item.uncompressedSize);

    // Entry indexes run from 0 to count-1, and -1 is for the summary. So 3 and -2 are refused
    // here, as is a null item.
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipGetItem(archive.Handle(), 3, &item));
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipGetItem(archive.Handle(), -2, &item));
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipGetItem(archive.Handle(), 0, nullptr));
}

TEST(SZipGetItem, EntriesInAnyOrder)
{
    OpenArchive archive("python-mixed.zip");
    ASSERT_NE(nullptr, archive.Handle());
    // The rows ask out of order and repeat index 2, so each answer must not depend on the previous
    // request.
    const struct
    {
        int index;
        const char* name;
        bool isFolder;
        uint32_t size;
    } rows[] = {
        {2, "img/b.png", false, 40000}, {0, "a.png", false, 700}, {1, "img/", true, 0}, {2, "img/b.png", false, 40000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ZIP_ITEM item;
        ASSERT_EQ(ZIP_OK, SZipGetItem(archive.Handle(), row.index, &item));
        EXPECT_EQ(row.index, item.index);
        EXPECT_STREQ(row.name, item.name);
        EXPECT_EQ(row.isFolder, item.isFolder);
        EXPECT_EQ(row.size, item.uncompressedSize);
    }
    ZIP_ITEM stored;
    ASSERT_EQ(ZIP_OK, SZipGetItem(archive.Handle(), 0, &stored));
    // The stored entry at 0 has equal sizes; the deflated entry at 2 is smaller compressed than
    // uncompressed.
    EXPECT_EQ(stored.uncompressedSize, stored.compressedSize);
    ZIP_ITEM deflated;
    ASSERT_EQ(ZIP_OK, SZipGetItem(archive.Handle(), 2, &deflated));
    EXPECT_LT(deflated.compressedSize, deflated.uncompressedSize);
}

TEST(SZipGetItem, SameEntryTwiceIsServedWithoutReadingTheArchive)
{
    OpenArchive archive("python-mixed.zip");
    ASSERT_NE(nullptr, archive.Handle());
    ZIP_ITEM first;
    ASSERT_EQ(ZIP_OK, SZipGetItem(archive.Handle(), 2, &first));

    // Wreck the central directory: only a request that reads it can notice.
    std::string& bytes = archive.Bytes();
    size_t directory = bytes.find("PK\x01\x02");
    ASSERT_NE(std::string::npos, directory);
    // Zeros run from the first central directory record to the last 22 bytes, which hold the end
    // record. The handle still finds where the directory starts, but its records are gone.
    memset(&bytes[directory], 0, bytes.size() - directory - 22);

    ZIP_ITEM second;
    // Index 2 was the last request, so its answer comes from what the handle kept. Index 0 needs
    // the directory and sees the damage.
    ASSERT_EQ(ZIP_OK, SZipGetItem(archive.Handle(), 2, &second));
    EXPECT_STREQ("img/b.png", second.name);
    EXPECT_EQ(first.uncompressedSize, second.uncompressedSize);
    EXPECT_EQ(ZIP_ERR_CORRUPT, SZipGetItem(archive.Handle(), 0, &second));
}

TEST(SZipGetItem, FolderFlagFollowsTheHostSystem)
{
    OpenArchive archive("python-hosts.zip");
    ASSERT_NE(nullptr, archive.Handle());
    // Whether an entry is a folder depends on the host system recorded for it. The last two rows
    // carry the folder bit of the other system for their host, and they stay files.
    const struct
    {
        const char* name;
        bool isFolder;
    } rows[] = {
        {"fat-folder", true},        {"fat-file", false},
        {"host7-folder", true},      {"ntfs-folder", true},
        {"vfat-folder", true},       {"unix-folder", true},
        {"unix-file-dos-folder-bit", false}, {"fat-file-mode-folder-bit", false},
    };
    // Rows follow the archive's order, so the counts must match before rows are indexed by entry.
    ASSERT_EQ(int(sizeof(rows) / sizeof(rows[0])), archive.Count());
    for (int i = 0; i < archive.Count(); ++i) {
        SCOPED_TRACE(rows[i].name);
        ZIP_ITEM item;
        ASSERT_EQ(ZIP_OK, SZipGetItem(archive.Handle(), i, &item));
        EXPECT_STREQ(rows[i].name, item.name);
        EXPECT_EQ(rows[i].isFolder, item.isFolder);
    }
}

TEST(SZipGetItem, DamagedHeadersAreReported)
{
    // The two kinds of header damage give distinct codes, so a caller can tell corrupt headers
    // from a failed read.
    const struct
    {
        const char* fixture;
        int code;
    } rows[] = {
        {"header-mismatch.zip", ZIP_ERR_CORRUPT},
        {"local-extra-overrun.zip", ZIP_ERR_READ},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        OpenArchive archive(row.fixture);
        ASSERT_NE(nullptr, archive.Handle());
        ZIP_ITEM item;
        EXPECT_EQ(row.code, SZipGetItem(archive.Handle(), 0, &item));
    }
}

// --- Extraction into memory ----------------------------------------------------------

// Entry by entry: the code, and whether a stream was added for it. Refused
// entries add nothing: no byte of them is ever produced.
TEST(SZipExtractToMem, EntryOutcomes)
{
    // An entry failing its CRC still adds its stream, since the data are produced before the check
    // can fail. A folder entry succeeds but adds nothing. Drive and absolute names are cleaned
    // into the base folder and extracted, while names that would leave it are refused with
    // ZIP_ERR_OPEN.
    const struct
    {
        const char* fixture;
        const char* entry;
        int code;
        bool added;
    } rows[] = {
        {"encrypted.zip", "first.txt", ZIP_OK, true},
        {"encrypted.zip", "second.txt", ZIP_ERR_PASSWORD, false},
        {"encrypted.zip", "third.txt", ZIP_OK, true},
        {"bad-crc.zip", "good.txt", ZIP_OK, true},
        {"bad-crc.zip", "data.bin", ZIP_ERR_INFLATE, true},
        {"unsupported-method.zip", "packed.bin", ZIP_ERR_INFLATE, false},
        {"hostile-dotdot.zip", "../x", ZIP_ERR_OPEN, false},
        {"hostile-nested.zip", "../x", ZIP_ERR_OPEN, false},
        {"hostile-backslash.zip", "..\\x", ZIP_ERR_OPEN, false},
        {"hostile-dotdot-only.zip", "..", ZIP_ERR_OPEN, false},
        {"hostile-colon.zip", "sub/name:stream", ZIP_ERR_OPEN, false},
        {"hostile-drive.zip", "x", ZIP_OK, true},
        {"hostile-absolute.zip", "abs", ZIP_OK, true},
        {"hostile-folder.zip", "../evil/", ZIP_ERR_OPEN, false},
        {"python-mixed.zip", "img/", ZIP_OK, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.fixture) + " " + row.entry);
        OpenArchive archive(row.fixture);
        ASSERT_NE(nullptr, archive.Handle());
        // Find matches the cleaned name, which is also the target handed to extraction.
        int index = archive.Find(row.entry);
        ASSERT_GE(index, 0);
        EXPECT_EQ(row.code, SZipExtractToMem(archive.Handle(), index, row.entry, &archive.Entries()));
        EXPECT_EQ(row.added ? 1 : 0, archive.Entries().GetCount());
        // Whether extraction succeeds or fails, no entry stays open on the handle.
        EXPECT_EQ(-1, archive.Handle()->state.openIndex);
    }
}

TEST(SZipExtractToMem, StreamIsNamedAfterTheTargetAndRewound)
{
    OpenArchive archive("python-mixed.zip");
    ASSERT_NE(nullptr, archive.Handle());
    // Each stream is named at its own extraction, so setting the base folder between the two calls
    // changes only the second name.
    ASSERT_EQ(ZIP_OK, SZipExtractToMem(archive.Handle(), 2, "img/b.png", &archive.Entries()));
    ASSERT_EQ(ZIP_OK, SZipSetBaseFolder(archive.Handle(), "D:\\dest"));
    ASSERT_EQ(ZIP_OK, SZipExtractToMem(archive.Handle(), 0, "a.png", &archive.Entries()));
    ASSERT_EQ(2, archive.Entries().GetCount());
    EXPECT_EQ("img/b.png", Text(archive.Entries()[0]->m_name));
    EXPECT_EQ(":\\dest\\a.png", Text(archive.Entries()[1]->m_name));
    for (SMem* entry : archive.Entries())
        EXPECT_EQ(0, entry->Tell());
    EXPECT_EQ(40000, archive.Entries()[0]->GetSize());
    EXPECT_EQ(700, archive.Entries()[1]->GetSize());
    // Index 3 is past the three entries and -1 is only for the summary, so both are refused, as is
    // a null array.
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipExtractToMem(archive.Handle(), 3, "x", &archive.Entries()));
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipExtractToMem(archive.Handle(), -1, "x", &archive.Entries()));
    EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipExtractToMem(archive.Handle(), 0, "a.png", nullptr));
}

TEST(SZipExtractToMem, NameEndingWithASeparatorProducesNothing)
{
    OpenArchive archive("python-mixed.zip");
    ASSERT_NE(nullptr, archive.Handle());
    // Entry 0 is a file, but a target ending with a separator returns ZIP_OK and adds no stream.
    EXPECT_EQ(ZIP_OK, SZipExtractToMem(archive.Handle(), 0, "as-folder/", &archive.Entries()));
    EXPECT_EQ(0, archive.Entries().GetCount());
}

// --- Reading entry data ------------------------------------------------------------

// An entry of an archive made in memory. The headers tell the truth about the
// data unless a claim is forged (-1 keeps the truth); data, when not empty,
// is stored as the entry's data in place of the content's own encoding.
struct MadeEntry
{
    std::string content;
    int method;  // 0 stored, 8 deflated
    // Forged uncompressed size, written in place of content.size() when not negative.
    int64_t recordedSize = -1;
    // Forged CRC, written in place of the CRC of content when not negative.
    int64_t recordedCrc = -1;
    // Forged compressed size, written in place of data.size() when not negative.
    int64_t compressedSize = -1;
    // The CRC and the uncompressed size still come from content, so forged data leaves claims that
    // the reader can check the data against.
    std::string data = "";
    // "e" and the entry's index when empty.
    std::string name = "";
    // General-purpose flags, written alike into both headers; ASCII-only names use 0x800 to mark a
    // name as UTF-8.
    uint32_t flags = 0;
};

void Put16(std::string& out, uint32_t value)
{
    // Low byte first, the little-endian order in which the archive format stores numbers.
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One archive of the entries, named e0, e1, ... (FAT host, no data
// descriptors): the claims go alike into both headers, as a producer would
// write them.
std::string MakeArchive(const std::vector<MadeEntry>& entries)
{
    // Local headers and their data go to archive in entry order, and the central records collect
    // in directory. The directory follows the last entry, and its offset goes into the end record.
    std::string archive;
    std::string directory;
    for (size_t i = 0; i < entries.size(); ++i) {
        const MadeEntry& entry = entries[i];
        std::string name = entry.name.empty() ? "e" + std::to_string(i) : entry.name;
        std::string data = entry.data;
        if (data.empty())
            data = entry.method == 8 ? Deflate(entry.content, -MAX_WBITS) : entry.content;
        const Bytef* content = reinterpret_cast<const Bytef*>(entry.content.data());
        uint32_t crc = uint32_t(crc32(0, content, uInt(entry.content.size())));
        // claims holds the fields that the local header and the central record share, from flags
        // to the extra-field length. Both headers therefore carry the same, possibly forged,
        // values.
        std::string claims;
        Put16(claims, entry.flags);
        Put16(claims, uint32_t(entry.method));
        Put32(claims, 0x50210000);  // time and date
        Put32(claims, entry.recordedCrc >= 0 ? uint32_t(entry.recordedCrc) : crc);
        Put32(claims, entry.compressedSize >= 0 ? uint32_t(entry.compressedSize) : uint32_t(data.size()));
        Put32(claims, entry.recordedSize >= 0 ? uint32_t(entry.recordedSize) : uint32_t(entry.content.size()));
        Put16(claims, uint32_t(name.size()));
        Put16(claims, 0);

        // Offset of this local header, recorded in the central record so the reader can find the
        // entry.
        uint32_t localOffset = uint32_t(archive.size());
        // Local header signature, then version needed (20).
        Put32(archive, 0x04034B50);
        Put16(archive, 20);
        archive += claims + name + data;

        Put32(directory, 0x02014B50);
        // Version made by, then version needed. A made-by high byte of 0 names the FAT host.
        Put16(directory, 20);
        Put16(directory, 20);
        directory += claims;
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        // External attributes, with the DOS folder bit 0x10 clear, so the entry is a file.
        Put32(directory, 0x20);
        Put32(directory, localOffset);
        directory += name;
    }
    uint32_t directoryOffset = uint32_t(archive.size());
    archive += directory;
    // End record: signature, two disk numbers of 0, entry counts on this disk and in total,
    // directory size, directory offset, and an empty comment. These 22 bytes are what the damage
    // in SameEntryTwiceIsServedWithoutReadingTheArchive leaves intact.
    Put32(archive, 0x06054B50);
    Put32(archive, 0);
    Put16(archive, uint32_t(entries.size()));
    Put16(archive, uint32_t(entries.size()));
    Put32(archive, uint32_t(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

// Text-like content that deflates well, and content that does not deflate.
std::string TextContent(size_t n)
{
    std::string out;
    // The row numbers vary while the words repeat, which deflate compresses well. The result is
    // cut to exactly n bytes.
    for (int line = 0; out.size() < n; ++line)
        out += "row " + std::to_string(line * 7919 % 10007) + ": the quick brown fox jumps over the lazy dog\r\n";
    out.resize(n);
    return out;
}

std::string NoiseContent(size_t n, uint32_t seed)
{
    std::string out(n, '\0');
    // A deterministic xorshift sequence: the same seed always gives the same bytes, and the output
    // hardly compresses.
    for (char& c : out) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        c = char(seed);
    }
    return out;
}

// Each entry read into a memory stream (through SZipExtractToMem) and into a
// file stream (SZipReadEntry with the work buffer): the same code either way,
// the content on success, and the recorded size never reserves memory that
// the data does not fill.
TEST(SZipReadEntry, DataMustGiveTheRecordedSizeAndCrc)
{
    const std::string text = TextContent(50000);
    const std::string noise = NoiseContent(30000, 5);
    const std::string deflated = Deflate(text, -MAX_WBITS);
    const std::string bigText = TextContent(3 << 20);
    // Three MiB of text and 2.5 MiB plus 17 bytes of noise, large enough to pass through many
    // work-buffer pieces on the way to a file.
    const std::string bigNoise = NoiseContent((5 << 19) + 17, 9);
    // Forged rows lie only in the headers: an uncompressed size one over or one under, stored data
    // 100 bytes short, a wrong CRC, a cut or non-deflate body, or a claimed gigabyte. Each must
    // end in ZIP_ERR_INFLATE. A compressed size running past the archive is caught earlier as
    // ZIP_ERR_CORRUPT.
    const struct
    {
        const char* label;
        MadeEntry entry;
        int code;
    } rows[] = {
        {"deflated", {text, 8}, ZIP_OK},
        {"stored", {noise, 0}, ZIP_OK},
        {"empty deflated", {"", 8}, ZIP_OK},
        {"empty stored", {"", 0}, ZIP_OK},
        // Many work-buffer pieces on the way to the file.
        {"large deflated", {bigText, 8}, ZIP_OK},
        {"large stored", {bigNoise, 0}, ZIP_OK},
        {"deflate stream ends before the recorded size", {text, 8, int64_t(text.size()) + 1}, ZIP_ERR_INFLATE},
        {"recorded size one short", {text, 8, int64_t(text.size()) - 1}, ZIP_ERR_INFLATE},
        {"stored data shorter than recorded", {noise, 0, int64_t(noise.size()) + 100}, ZIP_ERR_INFLATE},
        {"recorded CRC of a stored entry wrong", {noise, 0, -1, 0x12345678}, ZIP_ERR_INFLATE},
        {"deflate data cut short", {text, 8, -1, -1, -1, deflated.substr(0, deflated.size() - 20)}, ZIP_ERR_INFLATE},
        {"data that is not deflate", {text, 8, -1, -1, -1, std::string(64, '\xFF')}, ZIP_ERR_INFLATE},
        {"forged gigabyte on a little data", {text, 8, 1 << 30}, ZIP_ERR_INFLATE},
        {"forged gigabyte on stored data", {noise, 0, 1 << 30}, ZIP_ERR_INFLATE},
        {"data running past the archive", {text, 8, -1, -1, 0x7FFFFFF0}, ZIP_ERR_CORRUPT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::string bytes = MakeArchive({row.entry});
        ZIP_HANDLE* handle = SZipOpenMemory(bytes.data(), int(bytes.size()));
        ASSERT_NE(nullptr, handle);

        SArray<SMem*> entries;
        EXPECT_EQ(row.code, SZipExtractToMem(handle, 0, "e0", &entries));
        // The stream is added even when reading fails, so the size and capacity bounds below hold
        // for failures too.
        ASSERT_EQ(1, entries.GetCount());
        const SMem* memory = entries[0];
        EXPECT_EQ(0, memory->Tell());
        // Never more bytes than the true content, whatever size the header claims.
        EXPECT_LE(memory->GetSize(), int(row.entry.content.size()));
        // Capacity stays within twice the larger of the content size and SMem::MIN_CAPACITY, so a
        // claimed gigabyte never reserves one.
        EXPECT_LE(memory->GetCapacity(), 2 * std::max(int(row.entry.content.size()), SMem::MIN_CAPACITY));
        if (row.code == ZIP_OK) {
            EXPECT_TRUE(Content(memory) == row.entry.content);
        }
        entries.DeleteAll();

        TempFile temp;
        {
            SFile file;
            ASSERT_TRUE(file.Open(temp.Path(), true, true, true));
            ZIP_ITEM item;
            SString folderPart;
            SString target;
            // The file path runs SZipPrepareEntry before the read; only its result code matters
            // here.
            ASSERT_EQ(ZIP_OK, SZipPrepareEntry(handle, 0, "e0", &item, &folderPart, &target));
            EXPECT_EQ(row.code, SZipReadEntry(handle, 0, &file));
            EXPECT_EQ(-1, handle->state.openIndex);
        }
        std::string written = temp.Read();
        EXPECT_LE(written.size(), row.entry.content.size());
        if (row.code == ZIP_OK) {
            EXPECT_TRUE(written == row.entry.content);
        }
        SZipClose(handle);
    }
}

// A memory stream that notes every size it is asked to take.
class WatchedMem : public SMem
{
public:
    // Records each requested size before passing it on, so the test sees both the first and the
    // largest reservation.
    bool SetSize(int n) override
    {
        sizes.push_back(n);
        return SMem::SetSize(n);
    }
    std::vector<int> sizes;
};

// The room reserved in a memory stream follows the data, not the recorded
// size: an honest entry is given its whole size at once, a forged one no more
// than its data could give (deflate expands at most 1032 times).
TEST(SZipReadEntry, MemoryReservedFollowsTheData)
{
    const std::string text = TextContent(50000);
    const std::string noise = NoiseContent(30000, 5);
    // An honest entry reserves its whole size at once. A forged deflated entry reserves at most
    // 1032 times its compressed bytes, and a forged stored one at most its data. Two bytes of data
    // that yield nothing reserve a single ZIP_PIECE_SIZE.
    const struct
    {
        const char* label;
        MadeEntry entry;
        int code;
        int largestReserved;
    } rows[] = {
        {"honest deflated", {text, 8}, ZIP_OK, int(text.size())},
        {"honest stored", {noise, 0}, ZIP_OK, int(noise.size())},
        {"forged on deflated data", {text, 8, 1 << 30}, ZIP_ERR_INFLATE, int(1032 * Deflate(text, -MAX_WBITS).size())},
        {"forged on stored data", {noise, 0, 1 << 30}, ZIP_ERR_INFLATE, int(noise.size())},
        {"forged on no data", {"", 8, 1 << 30, -1, -1, std::string(2, '\0')}, ZIP_ERR_INFLATE, ZIP_PIECE_SIZE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::string bytes = MakeArchive({row.entry});
        ZIP_HANDLE* handle = SZipOpenMemory(bytes.data(), int(bytes.size()));
        ASSERT_NE(nullptr, handle);
        ZIP_ITEM item;
        ASSERT_EQ(ZIP_OK, SZipGetItem(handle, 0, &item));
        WatchedMem memory;
        EXPECT_EQ(row.code, SZipReadEntry(handle, 0, &memory));
        ASSERT_FALSE(memory.sizes.empty());
        // The first reservation is also the largest, so the reader settles its room once and does
        // not grow it later.
        EXPECT_EQ(row.largestReserved, memory.sizes.front());
        EXPECT_EQ(row.largestReserved, *std::max_element(memory.sizes.begin(), memory.sizes.end()));
        SZipClose(handle);
    }
}

// Called without SZipPrepareEntry, the reader still refuses what it cannot
// read, before writing anything.
TEST(SZipReadEntry, RefusesEncryptedAndOtherMethodsOnItsOwn)
{
    const struct
    {
        const char* fixture;
        const char* entry;
        int code;
    } rows[] = {
        {"encrypted.zip", "second.txt", ZIP_ERR_PASSWORD},
        {"unsupported-method.zip", "packed.bin", ZIP_ERR_INFLATE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        OpenArchive archive(row.fixture);
        ASSERT_NE(nullptr, archive.Handle());
        int index = archive.Find(row.entry);
        ASSERT_GE(index, 0);
        SMem memory;
        EXPECT_EQ(row.code, SZipReadEntry(archive.Handle(), index, &memory));
        // The refusal comes before any write, so the stream stays empty.
        EXPECT_EQ(0, memory.GetSize());
        EXPECT_EQ(-1, archive.Handle()->state.openIndex);
    }
}

// Into a memory stream the entry lands at the position, as WriteRaw would put
// it: the bytes around it stay, the size grows only when the entry passes the
// end, and the position ends after the entry.
TEST(SZipReadEntry, MemoryStreamTakesTheEntryAtItsPosition)
{
    const std::string text = TextContent(40000);
    const std::string noise = NoiseContent(700, 3);
    std::string bytes = MakeArchive({{text, 8}, {noise, 0}});
    ZIP_HANDLE* handle = SZipOpenMemory(bytes.data(), int(bytes.size()));
    ASSERT_NE(nullptr, handle);
    // Rows place the entry inside a filled stream (100000 bytes, at 10), across its end (30 bytes,
    // at 10), exactly at its end, and into an empty one. The expected buffer is the filler with
    // the content written over it from the position, extended where the content passes the end.
    const struct
    {
        int index;
        int sizeBefore;
        int position;
    } rows[] = {
        {0, 0, 0}, {0, 100000, 10}, {0, 30, 10}, {0, 40000, 40000}, {1, 100000, 99000}, {1, 5000, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + " " + std::to_string(row.sizeBefore) + " " +
                     std::to_string(row.position));
        const std::string& content = row.index == 0 ? text : noise;
        SMem memory;
        std::string expected(size_t(row.sizeBefore), 'o');
        if (row.sizeBefore > 0) {
            ASSERT_EQ(row.sizeBefore, memory.WriteRaw(expected.data(), row.sizeBefore));
        }
        // Filler is written first, then the position is set where the entry must land.
        memory.Seek(row.position);
        expected.replace(size_t(row.position), content.size(), content);

        ZIP_ITEM item;
        ASSERT_EQ(ZIP_OK, SZipGetItem(handle, row.index, &item));
        ASSERT_EQ(ZIP_OK, SZipReadEntry(handle, row.index, &memory));
        EXPECT_EQ(row.position + int(content.size()), memory.Tell());
        EXPECT_TRUE(Content(&memory) == expected);
    }
    SZipClose(handle);
}

// The entry read is the one named by the index, whichever entry the handle
// was last positioned on; an index outside the archive reads nothing.
TEST(SZipReadEntry, ReadsTheEntryOfTheIndexGiven)
{
    const std::vector<std::string> contents = {TextContent(3000), NoiseContent(500, 7), TextContent(10)};
    std::string bytes = MakeArchive({{contents[0], 8}, {contents[1], 0}, {contents[2], 8}});
    ZIP_HANDLE* handle = SZipOpenMemory(bytes.data(), int(bytes.size()));
    ASSERT_NE(nullptr, handle);
    ZIP_ITEM item;
    // Positions the handle on entry 1, so the reads below start from a handle that is not on their
    // entry.
    ASSERT_EQ(ZIP_OK, SZipGetItem(handle, 1, &item));
    for (int index : {2, 0, 1, 1, 0, 2}) {
        SCOPED_TRACE(index);
        SMem memory;
        ASSERT_EQ(ZIP_OK, SZipReadEntry(handle, index, &memory));
        EXPECT_TRUE(Content(&memory) == contents[size_t(index)]);
        EXPECT_EQ(-1, handle->state.openIndex);
    }
    for (int index : {-1, 3}) {
        SCOPED_TRACE(index);
        SMem memory;
        // Index -1 is refused here, unlike its use as the summary in SZipGetItem.
        EXPECT_EQ(ZIP_ERR_ARGUMENT, SZipReadEntry(handle, index, &memory));
        EXPECT_EQ(0, memory.GetSize());
    }
    SZipClose(handle);
}

// Names flagged as UTF-8 (bit 11) come out in the code page (1252 under the
// test's Wine, Latin-1 in the host build: the same bytes for these rows), or
// the entry is refused; the cleaning and the checks against leaving the base
// folder act on the converted name. Names without the flag keep their bytes.
TEST(SZipGetItem, NamesFlaggedAsUtf8AreConvertedToTheCodePage)
{
    const uint32_t UTF8 = 0x800;
    // itemCode is SZipGetItem's result; name and extractCode apply only when it succeeds. Cleaning
    // acts on the converted name. A name that climbs only once converted is therefore reported as
    // "../x" and then refused by extraction, and a drive that appears after conversion is dropped.
    const struct
    {
        const char* label;
        const char* stored;
        uint32_t flags;
        int itemCode;
        const char* name;
        int extractCode;
    } rows[] = {
        {"accent", "caf\xC3\xA9.txt", UTF8, ZIP_OK, "caf\xE9.txt", ZIP_OK},
        {"accent without the flag", "caf\xC3\xA9.txt", 0, ZIP_OK, "caf\xC3\xA9.txt", ZIP_OK},
        {"code-page byte without the flag", "caf\xE9.txt", 0, ZIP_OK, "caf\xE9.txt", ZIP_OK},
        {"outside the code page", "\xE6\x97\xA5\xE6\x9C\xAC.txt", UTF8, ZIP_ERR_OPEN, "", 0},
        {"not UTF-8", "caf\xE9.txt", UTF8, ZIP_ERR_OPEN, "", 0},
        {"overlong slash", "a\xC0\xAF..\xC0\xAFx", UTF8, ZIP_ERR_OPEN, "", 0},
        // Best fit would make this "../x".
        {"full-width slash", "..\xEF\xBC\x8Fx", UTF8, ZIP_ERR_OPEN, "", 0},
        {"climbing once converted", "\xC3\xA9/../../x", UTF8, ZIP_OK, "../x", ZIP_ERR_OPEN},
        {"drive once converted", "C:\xC3\xA9.txt", UTF8, ZIP_OK, "\xE9.txt", ZIP_OK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        MadeEntry entry{"content", 0};
        entry.name = row.stored;
        entry.flags = row.flags;
        std::string bytes = MakeArchive({entry});
        ZIP_HANDLE* handle = SZipOpenMemory(bytes.data(), int64_t(bytes.size()));
        ASSERT_NE(nullptr, handle);
        ZIP_ITEM item;
        EXPECT_EQ(row.itemCode, SZipGetItem(handle, 0, &item));
        if (row.itemCode == ZIP_OK) {
            // item.name, converted and cleaned, is the target that extraction then checks.
            EXPECT_EQ(std::string(row.name), item.name);
            SArray<SMem*> entries;
            EXPECT_EQ(row.extractCode, SZipExtractToMem(handle, 0, item.name, &entries));
            entries.DeleteAll();
        }
        SZipClose(handle);
    }
}

// Memory that reads as zeros and takes room only where it is written: a
// block of 4 GiB and more costs the few pages of an archive's headers.
class ZeroedBlock
{
public:
    explicit ZeroedBlock(uint64_t size) : m_size(size)
    {
#ifdef _WIN32
        // Committed pages read as zeros and take physical memory only when first touched.
        m_data = static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#else
        // MAP_NORESERVE keeps the system from setting aside swap for the whole block; untouched
        // pages read as zeros.
        void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // A failed mapping becomes null, which the test checks through Data.
        m_data = data == MAP_FAILED ? nullptr : static_cast<unsigned char*>(data);
#endif
    }
    ~ZeroedBlock()
    {
        // Nothing to free when the allocation failed.
        if (!m_data)
            return;
#ifdef _WIN32
        // MEM_RELEASE needs size 0 and the base address that VirtualAlloc returned.
        VirtualFree(m_data, 0, MEM_RELEASE);
#else
        munmap(m_data, m_size);
#endif
    }
    ZeroedBlock(const ZeroedBlock&) = delete;
    ZeroedBlock& operator=(const ZeroedBlock&) = delete;

    unsigned char* Data() const { return m_data; }

private:
    unsigned char* m_data;
    uint64_t m_size;
};

// A file stream that keeps nothing: it counts what it is given and compares
// the bytes at the marks of an entry with them.
class CheckingSink : public SFile
{
public:
    explicit CheckingSink(const std::vector<Zip64Mark>& marks) : m_marks(marks) {}
    // Each write covers entry offsets from m_total to m_total+n. Every mark byte in that range is
    // compared with the written byte, so a mark split across two writes is checked piece by piece.
    // Returning n reports the whole write as taken.
    int WriteRaw(const void* data, int n) override
    {
        const char* bytes = static_cast<const char*>(data);
        for (const Zip64Mark& mark : m_marks)
            for (size_t i = 0; i < mark.bytes.size(); ++i) {
                uint64_t at = mark.offset + i;
                if (at >= m_total && at < m_total + uint64_t(n) && bytes[at - m_total] != mark.bytes[i])
                    ++m_wrongMarkBytes;
            }
        m_total += uint64_t(n);
        return n;
    }

    // Bytes received so far, which is also the entry offset of the next write.
    uint64_t m_total = 0;
    int m_wrongMarkBytes = 0;

private:
    std::vector<Zip64Mark> m_marks;
};

// An entry of 4 GiB and more (zip64 sizes) in an archive of that size, and an
// entry past 4 GiB in it (zip64 offsets), read whole: the recorded size comes
// out with the recorded CRC, the marks where they belong.
TEST(SZipReadEntry, EntryOfFourGibibytesAndMoreReadsWhole)
{
    // BIG is 4 GiB plus 7, so its size needs zip64 fields. The four-byte mark at 2^32-2 straddles
    // the 4 GiB boundary, and "END" fills the last three bytes.
    const uint64_t BIG = (uint64_t(1) << 32) + 7;
    const std::vector<Zip64Entry> entries = {
        {"first.txt", 5, {{0, "first"}}},
        {"big.bin", BIG, {{0, "BEGIN"}, {(uint64_t(1) << 32) - 2, "four"}, {BIG - 3, "END"}}},
        {"after.txt", 5, {{0, "after"}}},
    };
    // The first pass, with a writer that does nothing, only measures the archive. The second
    // copies headers and marks into the zeroed block, and the rest of the entry data stays zero.
    const uint64_t size = LayOutZip64(entries, [](uint64_t, const std::string&) {});
    ZeroedBlock block(size);
    ASSERT_NE(nullptr, block.Data());
    LayOutZip64(entries, [&](uint64_t offset, const std::string& bytes) {
        memcpy(block.Data() + offset, bytes.data(), bytes.size());
    });
    // Both calls take the block's full 64-bit size.
    ASSERT_TRUE(SZipStartsWithLocalHeader(block.Data(), int64_t(size)));
    ZIP_HANDLE* handle = SZipOpenMemory(block.Data(), int64_t(size));
    ASSERT_NE(nullptr, handle);

    ZIP_ITEM item;
    ASSERT_EQ(ZIP_OK, SZipGetItem(handle, 1, &item));
    EXPECT_STREQ("big.bin", item.name);
    EXPECT_EQ(BIG, item.uncompressedSize);
    EXPECT_EQ(BIG, item.compressedSize);
    SString folderPart;
    SString target;
    ASSERT_EQ(ZIP_OK, SZipPrepareEntry(handle, 1, item.name, &item, &folderPart, &target));
    CheckingSink sink(entries[1].marks);
    // The sink must receive exactly BIG bytes and find each mark at its offset.
    EXPECT_EQ(ZIP_OK, SZipReadEntry(handle, 1, &sink));
    EXPECT_EQ(BIG, sink.m_total);
    EXPECT_EQ(0, sink.m_wrongMarkBytes);

    SArray<SMem*> small;
    // after.txt lies past 4 GiB in the archive, so reading it depends on its zip64 offset.
    EXPECT_EQ(ZIP_OK, SZipExtractToMem(handle, 0, "first.txt", &small));
    EXPECT_EQ(ZIP_OK, SZipExtractToMem(handle, 2, "after.txt", &small));
    ASSERT_EQ(2, small.GetCount());
    EXPECT_EQ("first", Content(small[0]));
    EXPECT_EQ("after", Content(small[1]));
    small.DeleteAll();
    SZipClose(handle);
}

// --- Unpacking a whole stream ----------------------------------------------------------

TEST(SZipUnzipAll, ArchiveMadeByInfoZipMatchesItsSourceTree)
{
    SMem archive;
    ASSERT_TRUE(archive.LoadFile(ZipFixture("infozip-tree.zip").c_str()));
    SArray<SMem*> entries;
    ASSERT_TRUE(archive.UnzipAll(&entries));
    std::vector<std::string> names;
    for (SMem* entry : entries) {
        names.push_back(Text(entry->m_name));
        SCOPED_TRACE(names.back());
        EXPECT_EQ(0, entry->Tell());
        EXPECT_EQ(ReadWholeFile(ZipFixture("tree/" + names.back())), Content(entry));
    }
    // Streams come in the archive's own order, not sorted, each named by its cleaned path.
    EXPECT_EQ((std::vector<std::string>{"readme.txt", "img/sub/c.bin", "img/b.png"}), names);
    entries.DeleteAll();
}

// Local headers of a streamed archive hold zeros where the CRC and sizes go:
// the central directory's values are the ones that count.
TEST(SZipUnzipAll, StreamedArchiveReadsByItsCentralDirectory)
{
    SMem archive;
    ASSERT_TRUE(archive.LoadFile(ZipFixture("python-streamed.zip").c_str()));
    SArray<SMem*> entries;
    ASSERT_TRUE(archive.UnzipAll(&entries));
    ASSERT_EQ(2, entries.GetCount());
    EXPECT_EQ("a.txt", Text(entries[0]->m_name));
    // These sizes come from the central directory, since the local headers hold zeros for them.
    EXPECT_EQ(30000, entries[0]->GetSize());
    EXPECT_EQ(0, Content(entries[0]).find("Kandrel test line"));
    EXPECT_EQ("img/b.bin", Text(entries[1]->m_name));
    EXPECT_EQ(2000, entries[1]->GetSize());
    entries.DeleteAll();
}

TEST(SZipUnzipAll, ReadsAFileStreamAndAppendsAfterEarlierElements)
{
    SFile archive;
    ASSERT_TRUE(archive.Open(ZipFixture("python-mixed.zip").c_str(), false, false, true));
    // The stream starts at 100: UnzipAll still reads the whole archive, and it leaves the position
    // at 0.
    archive.Seek(100);
    SArray<SMem*> entries;
    SMem* earlier = new SMem();
    entries.Add(earlier);
    ASSERT_TRUE(archive.UnzipAll(&entries));
    ASSERT_EQ(3, entries.GetCount());
    // Earlier elements keep their place, and new streams go after them.
    EXPECT_EQ(earlier, entries[0]);
    EXPECT_EQ("a.png", Text(entries[1]->m_name));
    EXPECT_EQ("img/b.png", Text(entries[2]->m_name));
    EXPECT_EQ(0, archive.Tell());
    entries.DeleteAll();
}

// Archives that UnzipAll refuses as a whole.
const char* const REFUSED_ARCHIVES[] = {
    "empty.zip",          "truncated.zip",           "encrypted.zip",          "bad-crc.zip",
    "header-mismatch.zip", "local-extra-overrun.zip", "unsupported-method.zip", "hostile-dotdot.zip",
    "hostile-folder.zip",
};

TEST(SZipUnzipAll, AnyFailureLeavesTheCallersArrayAsItWas)
{
    for (const char* fixture : REFUSED_ARCHIVES) {
        SCOPED_TRACE(fixture);
        SMem archive;
        ASSERT_TRUE(archive.LoadFile(ZipFixture(fixture).c_str()));
        SArray<SMem*> entries;
        SMem* earlier = new SMem();
        entries.Add(earlier);
        // Nothing is added on failure, not even streams of entries that read well before the
        // failing one, such as first.txt of encrypted.zip.
        EXPECT_FALSE(archive.UnzipAll(&entries));
        ASSERT_EQ(1, entries.GetCount());
        EXPECT_EQ(earlier, entries[0]);
        entries.DeleteAll();
    }
    SMem empty;
    SArray<SMem*> entries;
    // An empty stream is refused, and so is a null array.
    EXPECT_FALSE(empty.UnzipAll(&entries));
    EXPECT_FALSE(empty.UnzipAll(nullptr));
}

// --- Listing an archive and reading its entries in place --------------------------

// What UnzipAll unpacks, read from the listed entries where they lie; a
// stored entry's check agrees with reading it.
TEST(SZipListFiles, EntriesReadInPlaceGiveWhatUnzipAllUnpacks)
{
    for (const char* fixture : {"infozip-tree.zip", "python-streamed.zip", "python-mixed.zip"}) {
        SCOPED_TRACE(fixture);
        SMem archive;
        ASSERT_TRUE(archive.LoadFile(ZipFixture(fixture).c_str()));
        SArray<SMem*> unpacked;
        ASSERT_TRUE(archive.UnzipAll(&unpacked));
        std::vector<ZIP_FILE> files;
        // The listing must give the entries in the order UnzipAll unpacks them, since the two are
        // compared index by index.
        ASSERT_TRUE(SZipListFiles(archive.GetBuffer(), archive.GetSize(), &files));
        ASSERT_EQ(size_t(unpacked.GetCount()), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(Text(files[i].name));
            EXPECT_EQ(Text(unpacked[int(i)]->m_name), Text(files[i].name));
            SMem read;
            EXPECT_EQ(ZIP_OK, SZipReadData(files[i].data, &read));
            EXPECT_EQ(Content(unpacked[int(i)]), Content(&read));
            // A stored entry's bytes are read where they lie in the archive buffer, so they must
            // equal the unpacked content directly; SZipCheckStored must accept them.
            if (files[i].data.stored) {
                EXPECT_EQ(ZIP_OK, SZipCheckStored(files[i].data));
                EXPECT_EQ(Content(unpacked[int(i)]),
                          std::string(reinterpret_cast<const char*>(files[i].data.bytes), size_t(files[i].data.size)));
            }
        }
        unpacked.DeleteAll();
    }
}

// Every archive that UnzipAll refuses is refused by the listing, leaving the
// caller's list as it was, or has an entry whose data do not read.
TEST(SZipListFiles, ArchivesUnzipAllRefusesFailToListOrToRead)
{
    for (const char* fixture : REFUSED_ARCHIVES) {
        SCOPED_TRACE(fixture);
        SMem archive;
        ASSERT_TRUE(archive.LoadFile(ZipFixture(fixture).c_str()));
        // The list starts with one element. A refusal must leave it alone, and a success keeps it
        // at index 0, so the reads start at 1.
        std::vector<ZIP_FILE> files(1);
        files[0].name = "earlier";
        if (!SZipListFiles(archive.GetBuffer(), archive.GetSize(), &files)) {
            ASSERT_EQ(1u, files.size());
            EXPECT_EQ("earlier", Text(files[0].name));
            continue;
        }
        bool failed = false;
        for (size_t i = 1; i < files.size(); ++i) {
            SMem read;
            const int code = SZipReadData(files[i].data, &read);
            failed = failed || code != ZIP_OK;
            if (files[i].data.stored) {
                // For stored entries, the check and the read agree on success or failure.
                EXPECT_EQ(code == ZIP_OK, SZipCheckStored(files[i].data) == ZIP_OK);
            }
        }
        // A refused archive that still lists must fail to read at least one entry.
        EXPECT_TRUE(failed);
    }
    std::vector<ZIP_FILE> files;
    // A null buffer is refused, and so is a null list, even for a buffer that starts with a local
    // header signature.
    EXPECT_FALSE(SZipListFiles(nullptr, 0, &files));
    EXPECT_FALSE(SZipListFiles("PK\x03\x04", 4, nullptr));
}

}  // namespace
