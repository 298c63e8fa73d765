#include "core/SWorkerPool.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "core/SThread.h"

namespace {

int RegisteredThreads()
{
    EnterCriticalSection(&g_threadMapLock);
    int count = g_threadMap.GetCount();
    LeaveCriticalSection(&g_threadMapLock);
    return count;
}

// The thread registry's lock and the main thread's record come from the
// environment that the thread tests of this program install.
TEST(SWorkerPool, EveryIndexRunsOnceAndNoWorkerOutlivesTheRun)
{
    const struct
    {
        int threads;
        int count;
    } cases[] = {{1, 5}, {3, 0}, {3, 1}, {4, 100}, {8, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.count << " indexes");
        SWorkerPool pool(c.threads);
        EXPECT_EQ(c.threads, pool.GetThreadCount());
        const int registered = RegisteredThreads();
        // Twice: a pool's workers start again for the next run.
        for (int run = 0; run < 2; ++run) {
            std::vector<std::atomic<int>> calls(c.count);
            for (std::atomic<int>& call : calls)
                call.store(0);
            pool.Run(c.count, [&](int index) { calls[index].fetch_add(1); });
            for (int i = 0; i < c.count; ++i)
                EXPECT_EQ(1, calls[i].load()) << "index " << i;
            EXPECT_EQ(registered, RegisteredThreads());
        }
    }
}

// Each job waits for the others to begin: a pool that ran them one after
// another would never see three at once.
TEST(SWorkerPool, JobsRunOnSeveralThreadsAtOnce)
{
    constexpr int JOBS = 3;
    SWorkerPool pool(JOBS);
    HANDLE allBegun = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, allBegun);
    std::atomic<int> begun(0);
    std::atomic<int> metTheOthers(0);
    std::mutex threadsLock;
    std::set<DWORD> threads;
    pool.Run(JOBS, [&](int) {
        {
            std::lock_guard<std::mutex> hold(threadsLock);
            threads.insert(GetCurrentThreadId());
        }
        if (begun.fetch_add(1) + 1 == JOBS)
            SetEvent(allBegun);
        // A guard against a hang, not a measure: the others begin at once.
        if (WaitForSingleObject(allBegun, 10000) == WAIT_OBJECT_0)
            metTheOthers.fetch_add(1);
    });
    CloseHandle(allBegun);
    EXPECT_EQ(JOBS, metTheOthers.load());
    EXPECT_EQ(size_t(JOBS), threads.size());
    EXPECT_EQ(1u, threads.count(GetCurrentThreadId())) << "the caller takes its share";
}

// The caller's own work runs while the workers decode: it sees a job end on
// another thread before it returns, and runs once even with no jobs at all.
TEST(SWorkerPool, AlongsideRunsOnTheCallerWhileTheWorkersTakeTheJobs)
{
    SWorkerPool pool(2);
    for (const int count : {0, 1, 6}) {
        SCOPED_TRACE(testing::Message() << count << " indexes");
        HANDLE jobEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(nullptr, jobEnded);
        std::vector<std::atomic<int>> calls(count);
        for (std::atomic<int>& call : calls)
            call.store(0);
        int alongsideCalls = 0;
        bool sawAWorkerJob = false;
        std::atomic<DWORD> alongsideThread(0);
        pool.Run(
            count,
            [&](int index) {
                calls[index].fetch_add(1);
                if (GetCurrentThreadId() != alongsideThread)
                    SetEvent(jobEnded);
            },
            [&] {
                alongsideThread = GetCurrentThreadId();
                ++alongsideCalls;
                // A guard against a hang, not a measure: a worker takes the
                // first index at once.
                sawAWorkerJob = count > 0 && WaitForSingleObject(jobEnded, 10000) == WAIT_OBJECT_0;
            });
        CloseHandle(jobEnded);
        EXPECT_EQ(1, alongsideCalls);
        EXPECT_EQ(GetCurrentThreadId(), alongsideThread.load());
        EXPECT_EQ(count > 0, sawAWorkerJob);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(1, calls[i].load()) << "index " << i;
    }
}

}  // namespace
