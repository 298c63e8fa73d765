#include "core/SNetwork.h"

#include <windows.h>
#include <shlobj.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/SFile.h"
#include "core/SMem.h"
#include "tests/core/ZipFixtures.h"

// These tests download from the local HTTPS test service that
// tests/net/server-env.sh starts for the Windows test run; its environment
// variables name the port, the served folder and the request log.

namespace
{

struct Progress
{
    int64_t totalSize;
    int64_t received;
    int length;
};

// Records every report; answers each piece with a chosen action.
class RecordingNetwork : public SNetwork
{
public:
    int OnProgress(int64_t totalSize, int64_t received, int length, const void* piece, SStream* destination) override
    {
        pieces.push_back({totalSize, received, length});
        if (int(pieces.size()) == abortOnPiece)
            return NETWORK_PROGRESS_ABORT;
        return answer;
    }
    void OnDone(int code) override { doneCodes.push_back(code); }

    std::string Agent() const { return m_agent.GetText(); }

    int answer = NETWORK_PROGRESS_WRITE;
    // 1 for the first piece; 0 never aborts.
    int abortOnPiece = 0;
    std::vector<Progress> pieces;
    std::vector<int> doneCodes;
};

// A memory stream that takes at most room bytes in all, as a full disk would.
class FullMem : public SMem
{
public:
    explicit FullMem(int room) : m_room(room) {}
    int WriteRaw(const void* data, int n) override
    {
        int taken = SMem::WriteRaw(data, n < m_room ? n : m_room);
        m_room -= taken;
        return taken;
    }

private:
    int m_room;
};

// The URLs of WinINet's cache entries that name the URL.
std::vector<std::string> CacheEntriesFor(const std::string& url)
{
    std::vector<std::string> found;
    std::vector<char> buffer(65536);
    INTERNET_CACHE_ENTRY_INFOA* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
    DWORD size = DWORD(buffer.size());
    HANDLE find = FindFirstUrlCacheEntryA(nullptr, entry, &size);
    if (!find)
        return found;
    do {
        if (entry->lpszSourceUrlName && url == entry->lpszSourceUrlName)
            found.push_back(entry->lpszSourceUrlName);
        size = DWORD(buffer.size());
    } while (FindNextUrlCacheEntryA(find, entry, &size));
    FindCloseUrlCache(find);
    return found;
}

// Files of WinINet's cache whose name WinINet made from the title (it
// appends "[N]" and the extension), at any depth below the folder.
void CacheFilesIn(const std::string& folder, const std::string& title, std::vector<std::string>* found)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CacheFilesIn(folder + "\\" + name, title, found);
        else if (name.compare(0, title.size() + 1, title + "[") == 0)
            found->push_back(folder + "\\" + name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

std::vector<std::string> CacheFiles(const std::string& title)
{
    std::vector<std::string> found;
    char cache[MAX_PATH];
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_INTERNET_CACHE, nullptr, 0, cache)))
        CacheFilesIn(cache, title, &found);
    return found;
}

std::string WindowsPath(const char* unixPath)
{
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string Content(const SMem& mem)
{
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetSize());
}

class SNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* port = getenv("KANDREL_TEST_HTTPS_PORT");
        const char* root = getenv("KANDREL_TEST_HTTPS_ROOT");
        const char* log = getenv("KANDREL_TEST_HTTPS_LOG");
        if (!port || !root || !log)
            GTEST_SKIP() << "the local HTTPS test service is not running (tests/net/server-env.sh)";
        m_port = port;
        m_root = WindowsPath(root);
        m_log = WindowsPath(log);
        m_name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".bin";
    }

    void TearDown() override
    {
        if (!m_root.empty())
            DeleteFileA((m_root + "\\" + m_name).c_str());
    }

    // Puts a file of the given size, with bytes that change from piece to
    // piece, where the service serves it; returns its content.
    std::string Serve(size_t size)
    {
        std::string content(size, 0);
        for (size_t i = 0; i < size; ++i)
            content[i] = char((i * 7 + i / 1024) & 0xFF);
        FILE* file = fopen((m_root + "\\" + m_name).c_str(), "wb");
        EXPECT_NE(nullptr, file);
        if (file) {
            fwrite(content.data(), 1, size, file);
            fclose(file);
        }
        return content;
    }

    std::string Url(const char* route, const std::string& name) const
    {
        return "https://localhost:" + m_port + "/" + route + "/" + name + "?api=1";
    }
    std::string Url(const char* route) const { return Url(route, m_name); }

    // The log lines of the requests whose path starts with /route/ and names
    // this test's file.
    std::vector<std::string> Requests(const char* route) const
    {
        std::vector<std::string> lines;
        std::string log = ReadWholeFile(m_log);
        std::string path = std::string("\"path\": \"/") + route + "/" + m_name;
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            if (end == std::string::npos)
                end = log.size();
            std::string line = log.substr(start, end - start);
            if (line.find(path) != std::string::npos)
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    std::string m_port;
    std::string m_root;
    std::string m_log;
    std::string m_name;
};

TEST_F(SNetworkTest, BodyWithContentLengthArrivesWhole)
{
    std::string content = Serve(200000);
    RecordingNetwork network;
    SMem destination;
    destination.WriteRaw("head", 4);
    ASSERT_TRUE(network.Download(&destination, Url("files").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_OK}), network.doneCodes);
    EXPECT_EQ("head" + content, Content(destination));

    // Pieces of at most 1,024 bytes, each told the announced size and what
    // came before it.
    int received = 0;
    for (const Progress& piece : network.pieces) {
        EXPECT_EQ(200000, piece.totalSize);
        EXPECT_EQ(received, piece.received);
        EXPECT_GT(piece.length, 0);
        EXPECT_LE(piece.length, SNetwork::PIECE_SIZE);
        received += piece.length;
    }
    EXPECT_EQ(200000, received);
}

// The request asks WinINet for a file, which it keeps in its cache: the
// download must not stay on disk a second time, whatever its outcome. An
// answer that is not read to its end (an error page, an abort) is never
// entered in the cache's index, but its file is there all the same.
TEST_F(SNetworkTest, NoCopyOfTheDownloadStaysInTheCache)
{
    Serve(300000);
    const std::string title = m_name.substr(0, m_name.rfind('.'));
    const struct
    {
        const char* route;
        int abortOnPiece;
        int done;
    } rows[] = {
        {"files", 0, NETWORK_DONE_OK},     {"cut", 0, NETWORK_DONE_READ},
        {"files", 1, NETWORK_DONE_READ},   {"no-such-route", 0, NETWORK_DONE_NOURL},
        {"error", 0, NETWORK_DONE_NOURL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.route) + " abort at " + std::to_string(row.abortOnPiece));
        // The cache outlives a test run: what an earlier one left goes.
        std::string url = Url(row.route);
        DeleteUrlCacheEntryA(url.c_str());
        for (const std::string& file : CacheFiles(title))
            DeleteFileA(file.c_str());
        RecordingNetwork network;
        network.abortOnPiece = row.abortOnPiece;
        SMem destination;
        network.Download(&destination, url.c_str());
        EXPECT_EQ(std::vector<int>{row.done}, network.doneCodes);
        EXPECT_EQ(std::vector<std::string>(), CacheEntriesFor(url));
        EXPECT_EQ(std::vector<std::string>(), CacheFiles(title));
    }
}

// A length beyond 32 bits reaches OnProgress whole (this body then ends
// early, 4 GiB short of it).
TEST_F(SNetworkTest, LengthOfFourGibibytesAndMoreIsAnnouncedWhole)
{
    Serve(3000);
    RecordingNetwork network;
    SMem destination;
    EXPECT_FALSE(network.Download(&destination, Url("oversize").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_READ}), network.doneCodes);
    ASSERT_FALSE(network.pieces.empty());
    for (const Progress& piece : network.pieces)
        EXPECT_EQ(3000 + (int64_t(1) << 32), piece.totalSize);
    EXPECT_EQ(3000, destination.GetSize());
}

TEST_F(SNetworkTest, RequestCarriesTheAgentAndNoCookies)
{
    Serve(10);
    RecordingNetwork network;
    EXPECT_EQ("Firefox/91.0", network.Agent());
    SMem destination;
    ASSERT_TRUE(network.Download(&destination, Url("files").c_str()));
    std::vector<std::string> requests = Requests("files");
    ASSERT_EQ(1u, requests.size());
    EXPECT_NE(std::string::npos, requests[0].find("\"User-Agent\": \"Firefox/91.0\""));
    EXPECT_NE(std::string::npos, requests[0].find("?api=1"));
    EXPECT_EQ(std::string::npos, requests[0].find("\"Cookie\""));
}

TEST_F(SNetworkTest, ChunkedBodyAnnouncesNoSize)
{
    std::string content = Serve(100000);
    RecordingNetwork network;
    SMem destination;
    ASSERT_TRUE(network.Download(&destination, Url("chunked").c_str()));
    EXPECT_EQ(content, Content(destination));
    ASSERT_FALSE(network.pieces.empty());
    for (const Progress& piece : network.pieces)
        EXPECT_EQ(0, piece.totalSize);
}

TEST_F(SNetworkTest, ErrorPageIsNeverTakenForTheFile)
{
    RecordingNetwork network;
    SMem destination;
    EXPECT_FALSE(network.Download(&destination, Url("files", "no-such-file.bin").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_NOURL}), network.doneCodes);
    EXPECT_TRUE(network.pieces.empty());
    EXPECT_EQ(0, destination.GetSize());
}

TEST_F(SNetworkTest, BodyCutShortOfItsLengthFails)
{
    Serve(300000);
    RecordingNetwork network;
    SMem destination;
    EXPECT_FALSE(network.Download(&destination, Url("cut").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_READ}), network.doneCodes);
    EXPECT_LT(destination.GetSize(), 300000);
}

TEST_F(SNetworkTest, ProgressAnswers)
{
    Serve(5000);
    RecordingNetwork aborting;
    aborting.answer = NETWORK_PROGRESS_ABORT;
    SMem destination;
    EXPECT_FALSE(aborting.Download(&destination, Url("files").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_READ}), aborting.doneCodes);
    EXPECT_EQ(1u, aborting.pieces.size());
    EXPECT_EQ(0, destination.GetSize());

    // Skipped pieces are not written but still count as received.
    RecordingNetwork skipping;
    skipping.answer = NETWORK_PROGRESS_SKIP;
    EXPECT_TRUE(skipping.Download(&destination, Url("files").c_str()));
    EXPECT_EQ(0, destination.GetSize());
    ASSERT_FALSE(skipping.pieces.empty());
    const Progress& last = skipping.pieces.back();
    EXPECT_EQ(5000, last.received + last.length);

    // Pieces come from reads of many kilobytes: an abort in the middle of
    // one stops the download there.
    RecordingNetwork abortingLater;
    abortingLater.abortOnPiece = 3;
    SMem partial;
    EXPECT_FALSE(abortingLater.Download(&partial, Url("files").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_READ}), abortingLater.doneCodes);
    ASSERT_EQ(3u, abortingLater.pieces.size());
    EXPECT_EQ(abortingLater.pieces[2].received, partial.GetSize());

    RecordingNetwork unknownAnswer;
    unknownAnswer.answer = 7;
    EXPECT_TRUE(unknownAnswer.Download(&destination, Url("files").c_str()));
    EXPECT_EQ(5000, destination.GetSize());
}

TEST_F(SNetworkTest, DestinationThatRefusesTheBytesFails)
{
    Serve(3000);
    std::string path = m_root + "\\" + m_name;
    SFile readOnly;
    ASSERT_TRUE(readOnly.Open(path.c_str(), false, false, true));
    RecordingNetwork network;
    EXPECT_FALSE(network.Download(&readOnly, Url("files").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_READ}), network.doneCodes);
}

TEST_F(SNetworkTest, NoDestination)
{
    RecordingNetwork network;
    EXPECT_FALSE(network.Download(nullptr, Url("files").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_NOSTREAM}), network.doneCodes);
    EXPECT_TRUE(Requests("files").empty());
}

TEST_F(SNetworkTest, LocalFileStandsInForAUrlThatDoesNotOpen)
{
    std::string content = Serve(2500);
    std::string path = m_root + "\\" + m_name;
    RecordingNetwork network;
    SMem destination;
    ASSERT_TRUE(network.Download(&destination, path.c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_OK}), network.doneCodes);
    EXPECT_TRUE(network.pieces.empty());
    EXPECT_EQ(content, Content(destination));

    Serve(0);
    RecordingNetwork empty;
    SMem nothing;
    EXPECT_FALSE(empty.Download(&nothing, path.c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_NOURL}), empty.doneCodes);

    RecordingNetwork missing;
    EXPECT_FALSE(missing.Download(&nothing, (path + ".missing").c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_NOURL}), missing.doneCodes);
}

TEST_F(SNetworkTest, PartialCopyOfALocalFileFails)
{
    Serve(2500);
    std::string path = m_root + "\\" + m_name;
    RecordingNetwork network;
    FullMem destination(1000);
    EXPECT_FALSE(network.Download(&destination, path.c_str()));
    EXPECT_EQ((std::vector<int>{NETWORK_DONE_READ}), network.doneCodes);
    EXPECT_EQ(1000, destination.GetSize());
}

}  // namespace
