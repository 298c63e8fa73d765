#include "core/SThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The framework's start-up initialises the registry lock and registers the
// main thread; these tests stand in for it.
class ThreadRegistryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InitializeCriticalSection(&g_threadMapLock);
        SThreadRegister(GetCurrentThreadId());
    }
    void TearDown() override
    {
        SThreadUnregisterAll();
        DeleteCriticalSection(&g_threadMapLock);
    }
};

const auto* const g_registryEnvironment = ::testing::AddGlobalTestEnvironment(new ThreadRegistryEnvironment);

bool IsRegistered(DWORD threadId)
{
    EnterCriticalSection(&g_threadMapLock);
    bool registered = g_threadMap.Contains(threadId);
    LeaveCriticalSection(&g_threadMapLock);
    return registered;
}

// Polls a condition for up to five seconds.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int waited = 0; waited < 5000; waited += 5) {
        if (condition())
            return true;
        Sleep(5);
    }
    return condition();
}

// Records what its hooks saw. With a gate, Run waits until the gate opens;
// an event that is never set keeps the thread busy until it is terminated.
class ProbeThread : public SThread
{
public:
    explicit ProbeThread(HANDLE gate = nullptr) : m_gate(gate) {}
    ~ProbeThread() override { Kill(); }

    void OnStart() override
    {
        m_onStartThread = GetCurrentThreadId();
        m_onStartSawRunning = IsRunning();
        ++m_starts;
    }
    bool Run() override
    {
        m_runThread = GetCurrentThreadId();
        m_runSawRunning = IsRunning();
        m_runSawRegistered = IsRegistered(m_runThread);
        ++m_runsBegun;
        if (m_gate)
            WaitForSingleObject(m_gate, INFINITE);
        ++m_runsEnded;
        return false;
    }
    void OnEnd() override
    {
        m_onEndThread = GetCurrentThreadId();
        m_onEndSawRunning = IsRunning();
        m_onEndSawRunEnded = m_runsEnded.load();
        ++m_ends;
    }

    HANDLE m_gate;
    std::atomic<DWORD> m_onStartThread{0}, m_runThread{0}, m_onEndThread{0};
    std::atomic<bool> m_onStartSawRunning{true}, m_runSawRunning{false}, m_onEndSawRunning{false};
    std::atomic<bool> m_runSawRegistered{false};
    std::atomic<int> m_starts{0}, m_runsBegun{0}, m_runsEnded{0}, m_ends{0}, m_onEndSawRunEnded{0};
};

// A manual-reset event, closed at the end of the test.
class Gate
{
public:
    Gate() : m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Gate() { CloseHandle(m_event); }
    void Open() { SetEvent(m_event); }
    HANDLE Get() const { return m_event; }

private:
    HANDLE m_event;
};

}  // namespace

TEST(SThread, HooksRunInOrderOnTheirThreads)
{
    ProbeThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Wait(INFINITE);
    ASSERT_TRUE(Eventually([&] { return !thread.IsRunning(); }));

    EXPECT_EQ(thread.m_onStartThread, GetCurrentThreadId());
    EXPECT_FALSE(thread.m_onStartSawRunning);
    EXPECT_NE(thread.m_runThread, GetCurrentThreadId());
    EXPECT_EQ(thread.m_runThread, thread.GetThreadId());
    EXPECT_EQ(thread.m_onEndThread, thread.m_runThread);
    EXPECT_EQ(thread.m_onEndSawRunEnded, 1);
    EXPECT_TRUE(thread.m_runSawRunning);
    EXPECT_TRUE(thread.m_onEndSawRunning);
    EXPECT_EQ(thread.m_ends, 1);
}

// The busy dialog polls the flag right after Start: a worker that has not
// begun yet must not look finished. Holding the registry lock keeps the new
// thread from getting past its registration.
TEST(SThread, CountsAsRunningFromTheMomentStartReturns)
{
    ProbeThread thread;
    EnterCriticalSection(&g_threadMapLock);
    bool started = thread.Start();
    bool runningAtOnce = thread.IsRunning();
    Sleep(50);
    int runsBegunWhileHeld = thread.m_runsBegun;
    LeaveCriticalSection(&g_threadMapLock);

    ASSERT_TRUE(started);
    EXPECT_EQ(runsBegunWhileHeld, 0);
    EXPECT_TRUE(runningAtOnce);
    EXPECT_TRUE(Eventually([&] { return !thread.IsRunning(); }));
    EXPECT_EQ(thread.m_runsEnded, 1);
}

TEST(SThread, WorkerIsRegisteredWhileItRunsAndNotAfter)
{
    ProbeThread thread;
    ASSERT_TRUE(thread.Start());
    DWORD threadId = thread.GetThreadId();
    ASSERT_TRUE(Eventually([&] { return !thread.IsRunning(); }));
    EXPECT_TRUE(thread.m_runSawRegistered);
    EXPECT_TRUE(Eventually([&] { return !IsRegistered(threadId); }));
    EXPECT_TRUE(IsRegistered(GetCurrentThreadId()));
}

TEST(SThread, WaitReturnsAtOnceForAFinishedOrNeverStartedThread)
{
    ProbeThread never;
    DWORD before = GetTickCount();
    never.Wait(INFINITE);

    ProbeThread finished;
    ASSERT_TRUE(finished.Start());
    ASSERT_TRUE(Eventually([&] { return !finished.IsRunning(); }));
    finished.Wait(INFINITE);
    finished.Wait(INFINITE);
    EXPECT_LT(GetTickCount() - before, 5000u);
}

TEST(SThread, WaitGivesUpAfterItsTime)
{
    Gate gate;
    ProbeThread thread(gate.Get());
    ASSERT_TRUE(thread.Start());
    DWORD before = GetTickCount();
    thread.Wait(100);
    EXPECT_GE(GetTickCount() - before, 90u);
    EXPECT_TRUE(thread.IsRunning());
    gate.Open();
    thread.Wait(INFINITE);
    EXPECT_EQ(thread.m_runsEnded, 1);
}

TEST(SThread, KillAndStopOfANeverStartedThreadSucceed)
{
    ProbeThread thread;
    EXPECT_TRUE(thread.Kill());
    EXPECT_TRUE(thread.Stop(0));
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_EQ(thread.m_starts, 0);
}

// A terminated worker never reaches its own unregistration: Kill must drop
// its registry record, or the registry keeps a record per killed worker.
TEST(SThread, KillEndsARunningThreadAndForgetsIt)
{
    Gate gate;
    ProbeThread thread(gate.Get());
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(Eventually([&] { return thread.m_runsBegun == 1; }));
    DWORD threadId = thread.GetThreadId();
    EXPECT_TRUE(IsRegistered(threadId));

    EXPECT_TRUE(thread.Kill());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_FALSE(IsRegistered(threadId));
    gate.Open();
    Sleep(50);
    EXPECT_EQ(thread.m_runsEnded, 0);
    EXPECT_EQ(thread.m_ends, 0);
}

// Ending a thread while the system starts it up or takes it down (under the
// loader lock) would wedge every later thread start: Kill right after Start,
// or right after the work ended, must leave the process able to start more.
TEST(SThread, KillAtAnyMomentLeavesThreadsStartable)
{
    for (bool waitForTheWork : {false, true}) {
        for (int round = 0; round < 100; ++round) {
            ProbeThread thread;
            ASSERT_TRUE(thread.Start());
            if (waitForTheWork) {
                ASSERT_TRUE(Eventually([&] { return !thread.IsRunning(); }));
            }
            ASSERT_TRUE(thread.Kill());
        }
    }
    ProbeThread last;
    ASSERT_TRUE(last.Start());
    EXPECT_TRUE(Eventually([&] { return last.m_ends == 1; }));
}

TEST(SThread, FinishedThreadStartsAgain)
{
    ProbeThread thread;
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(Eventually([&] { return !thread.IsRunning(); }));
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(Eventually([&] { return !thread.IsRunning(); }));
    EXPECT_EQ(thread.m_starts, 2);
    EXPECT_EQ(thread.m_runsEnded, 2);
    EXPECT_EQ(thread.m_ends, 2);
    EXPECT_NE(thread.GetThreadId(), 0u);
}

TEST(SThread, StartingARunningThreadReplacesIt)
{
    Gate gate;
    ProbeThread thread(gate.Get());
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(Eventually([&] { return thread.m_runsBegun == 1; }));
    DWORD firstId = thread.GetThreadId();

    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());
    ASSERT_TRUE(Eventually([&] { return thread.m_runsBegun == 2; }));
    gate.Open();
    ASSERT_TRUE(Eventually([&] { return !thread.IsRunning(); }));
    // Only the second run got to its end; the first was terminated.
    EXPECT_EQ(thread.m_runsEnded, 1);
    EXPECT_EQ(thread.m_ends, 1);
    EXPECT_FALSE(IsRegistered(firstId));
}

TEST(SThread, StopWaitsForTheWorkThenKills)
{
    Gate gate;
    ProbeThread stuck(gate.Get());
    ASSERT_TRUE(stuck.Start());
    ASSERT_TRUE(Eventually([&] { return stuck.m_runsBegun == 1; }));
    DWORD before = GetTickCount();
    EXPECT_TRUE(stuck.Stop(100));
    EXPECT_GE(GetTickCount() - before, 90u);
    EXPECT_FALSE(stuck.IsRunning());
    EXPECT_EQ(stuck.GetThreadId(), 0u);

    ProbeThread quick;
    ASSERT_TRUE(quick.Start());
    EXPECT_TRUE(quick.Stop(INFINITE));
    EXPECT_EQ(quick.m_runsEnded, 1);
    EXPECT_EQ(quick.GetThreadId(), 0u);
}

// The base destructor ends a thread that still runs (here Run only waits on a
// gate owned by the test, so nothing it touches goes away).
TEST(SThread, DestroyingARunningThreadTerminatesIt)
{
    Gate gate;
    std::atomic<int> runsEnded{0};
    class Blocked : public SThread
    {
    public:
        Blocked(HANDLE gate, std::atomic<int>* ended) : m_gate(gate), m_ended(ended) {}
        bool Run() override
        {
            WaitForSingleObject(m_gate, INFINITE);
            ++*m_ended;
            return false;
        }
        HANDLE m_gate;
        std::atomic<int>* m_ended;
    };
    SThread* thread = new Blocked(gate.Get(), &runsEnded);
    ASSERT_TRUE(thread->Start());
    DWORD threadId = thread->GetThreadId();
    ASSERT_TRUE(Eventually([&] { return IsRegistered(threadId); }));
    delete thread;
    EXPECT_FALSE(IsRegistered(threadId));
    gate.Open();
    Sleep(50);
    EXPECT_EQ(runsEnded, 0);
}

TEST(SThreadRegistry, RegisteringTwiceKeepsTheFirstRecord)
{
    const DWORD unusedId = 0xFFFFFFF0u;
    ASSERT_TRUE(SThreadRegister(unusedId));
    SThreadWindows* first = nullptr;
    ASSERT_TRUE(g_threadMap.Get(unusedId, &first));
    EXPECT_EQ(first->threadId, unusedId);
    EXPECT_TRUE(first->guiMap.IsEmpty());
    EXPECT_TRUE(first->wndMap.IsEmpty());

    EXPECT_FALSE(SThreadRegister(unusedId));
    SThreadWindows* second = nullptr;
    ASSERT_TRUE(g_threadMap.Get(unusedId, &second));
    EXPECT_EQ(first, second);

    EXPECT_TRUE(SThreadUnregister(unusedId));
    EXPECT_FALSE(SThreadUnregister(unusedId));
    EXPECT_FALSE(IsRegistered(unusedId));
}
