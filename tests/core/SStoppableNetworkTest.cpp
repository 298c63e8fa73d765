#include "core/SStoppableNetwork.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/SMem.h"
#include "core/SThread.h"

// Downloads from the local HTTPS test service that tests/net/server-env.sh
// starts for the Windows test run.

namespace {

// Records its answers. With a pause, it holds the download after the first
// piece until the worker is asked to stop, so the request lands while the
// download is under way.
class PausingNetwork : public SStoppableNetwork
{
public:
    PausingNetwork(const SThread* thread, bool pause, HANDLE firstPiece)
        : SStoppableNetwork(thread), m_thread(thread), m_pause(pause), m_firstPiece(firstPiece)
    {
    }

    int OnProgress(int64_t totalSize, int64_t received, int length, const void* piece, SStream* destination) override
    {
        int answer = SStoppableNetwork::OnProgress(totalSize, received, length, piece, destination);
        m_answers.push_back(answer);
        if (m_pause && m_answers.size() == 1) {
            SetEvent(m_firstPiece);
            for (int waited = 0; waited < 10000 && !m_thread->IsStopRequested(); ++waited)
                Sleep(1);
        }
        return answer;
    }

    std::vector<int> m_answers;

private:
    const SThread* m_thread;
    bool m_pause;
    HANDLE m_firstPiece;
};

// Downloads one URL into memory per run; what the run saw is kept for the
// test to read once the thread has ended.
class DownloadWorker : public SThread
{
public:
    DownloadWorker(const std::string& url, HANDLE firstPiece) : m_url(url), m_firstPiece(firstPiece) {}
    ~DownloadWorker() override { Stop(STOP_WAIT); }

    bool Run() override
    {
        PausingNetwork network(this, m_pause, m_firstPiece);
        SMem destination;
        m_downloaded = network.Download(&destination, m_url.c_str());
        m_written = destination.GetSize();
        m_answers = network.m_answers;
        m_ranToEnd = true;
        return false;
    }

    std::string m_url;
    HANDLE m_firstPiece;
    bool m_pause = false;
    int m_written = 0;
    bool m_downloaded = false;
    std::vector<int> m_answers;
    std::atomic<bool> m_ranToEnd{false};
};

}  // namespace

// The stop request ends a download in progress at the next piece, and the
// worker returns on its own; the next run starts with the request cleared and
// downloads the whole file.
TEST(SStoppableNetwork, StopRequestAbortsTheDownloadUnderWay)
{
    const char* port = getenv("KANDREL_TEST_HTTPS_PORT");
    const char* root = getenv("KANDREL_TEST_HTTPS_ROOT");
    if (!port || !root)
        GTEST_SKIP() << "the local HTTPS test service is not running (tests/net/server-env.sh)";
    std::string path = std::string("Z:") + root + "/stoppable.bin";
    const int size = 200000;
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::string content(size, 'k');
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);

    HANDLE firstPiece = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DownloadWorker worker("https://localhost:" + std::string(port) + "/files/stoppable.bin", firstPiece);
    worker.m_pause = true;
    ASSERT_TRUE(worker.Start());
    ASSERT_EQ(WaitForSingleObject(firstPiece, 10000), WAIT_OBJECT_0);
    DWORD before = GetTickCount();
    EXPECT_TRUE(worker.Stop(SThread::STOP_WAIT));
    EXPECT_LT(GetTickCount() - before, SThread::STOP_WAIT);
    EXPECT_TRUE(worker.m_ranToEnd);
    EXPECT_FALSE(worker.m_downloaded);
    EXPECT_EQ((std::vector<int>{NETWORK_PROGRESS_WRITE, NETWORK_PROGRESS_ABORT}), worker.m_answers);
    EXPECT_EQ(SNetwork::PIECE_SIZE, worker.m_written);

    worker.m_pause = false;
    worker.m_ranToEnd = false;
    ASSERT_TRUE(worker.Start());
    worker.Wait(30000);
    EXPECT_TRUE(worker.m_ranToEnd);
    EXPECT_TRUE(worker.m_downloaded);
    EXPECT_EQ(size, worker.m_written);
    EXPECT_EQ(std::vector<int>(worker.m_answers.size(), NETWORK_PROGRESS_WRITE), worker.m_answers);

    CloseHandle(firstPiece);
    DeleteFileA(path.c_str());
}
