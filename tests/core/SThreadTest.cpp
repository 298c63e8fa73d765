#include "core/SThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>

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

// Whether a thread of that identifier still exists (it has not exited).
bool IsThreadAlive(DWORD threadId)
{
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
    if (!thread)
        return false;
    bool alive = WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    CloseHandle(thread);
    return alive;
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

TEST(SThread, StopOfAFinishingWorkerReturnsOnceItEnds)
{
    ProbeThread quick;
    ASSERT_TRUE(quick.Start());
    EXPECT_TRUE(quick.Stop(INFINITE));
    EXPECT_EQ(quick.m_runsEnded, 1);
    EXPECT_EQ(quick.m_ends, 1);
    EXPECT_EQ(quick.GetThreadId(), 0u);
}

namespace {

// What a GatedWorker's runs did, kept outside the worker so that it can be
// read after the worker is deleted.
struct RunLog
{
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    std::atomic<int> begunWithStopRequested{0};
};

// Waits on a gate that the test never opens, unless it honours stop
// requests, when it returns as soon as one is set. Run copies what it needs
// first: the base destructor stops the thread after this class's members are
// gone.
class GatedWorker : public SThread
{
public:
    GatedWorker(HANDLE gate, bool honoursStop, RunLog* log) : m_gate(gate), m_honoursStop(honoursStop), m_log(log) {}

    bool Run() override
    {
        HANDLE gate = m_gate;
        bool honoursStop = m_honoursStop;
        RunLog* log = m_log;
        if (IsStopRequested())
            ++log->begunWithStopRequested;
        ++log->begun;
        while (WaitForSingleObject(gate, 1) == WAIT_TIMEOUT) {
            if (honoursStop && IsStopRequested())
                break;
        }
        ++log->ended;
        return false;
    }

private:
    HANDLE m_gate;
    bool m_honoursStop;
    RunLog* m_log;
};

enum class Ending
{
    Stop,
    Start,
    Destroy,
};

}  // namespace

// Stop, Start over a running worker and the destructor ask the worker to stop
// and wait for it: one that honours the request returns from Run on its own
// (whatever it holds is released); only one that ignores it is terminated,
// once the wait runs out.
TEST(SThread, EndingARunningWorkerRequestsAStopAndTerminatesOnlyAfterTheWait)
{
    const DWORD stopWait = 300;
    struct Case
    {
        Ending ending;
        bool honoursStop;
        DWORD bound;
    };
    const Case cases[] = {
        {Ending::Stop, true, stopWait},
        {Ending::Stop, false, stopWait},
        {Ending::Start, true, SThread::STOP_WAIT},
        {Ending::Start, false, SThread::STOP_WAIT},
        {Ending::Destroy, true, SThread::STOP_WAIT},
        {Ending::Destroy, false, SThread::STOP_WAIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ending " << int(c.ending) << ", honours the request " << c.honoursStop);
        Gate gate;
        RunLog log;
        GatedWorker* worker = new GatedWorker(gate.Get(), c.honoursStop, &log);
        ASSERT_TRUE(worker->Start());
        ASSERT_TRUE(Eventually([&] { return log.begun == 1; }));
        DWORD threadId = worker->GetThreadId();

        DWORD before = GetTickCount();
        switch (c.ending) {
        case Ending::Stop:
            EXPECT_TRUE(worker->Stop(stopWait));
            EXPECT_FALSE(worker->IsRunning());
            EXPECT_EQ(worker->GetThreadId(), 0u);
            break;
        case Ending::Start:
            EXPECT_TRUE(worker->Start());
            EXPECT_TRUE(worker->IsRunning());
            break;
        case Ending::Destroy:
            delete worker;
            worker = nullptr;
            break;
        }
        DWORD took = GetTickCount() - before;

        EXPECT_FALSE(IsRegistered(threadId));
        if (c.honoursStop) {
            EXPECT_EQ(log.ended, 1);
            EXPECT_LT(took, c.bound);
        } else {
            EXPECT_EQ(log.ended, 0);
            EXPECT_GE(took + 20, c.bound);
        }
        if (c.ending == Ending::Start) {
            // The new run starts with the request cleared.
            ASSERT_TRUE(Eventually([&] { return log.begun == 2; }));
            EXPECT_EQ(log.begunWithStopRequested, 0);
            gate.Open();
            ASSERT_TRUE(Eventually([&] { return !worker->IsRunning(); }));
        }
        delete worker;
        gate.Open();
        Sleep(20);
        // A terminated run never reaches its end, even with the gate open.
        EXPECT_EQ(log.ended, c.ending == Ending::Start ? 1 + c.honoursStop : int(c.honoursStop));
    }
}

namespace {

// A lock is free when another thread can take it; a thread that ended while
// holding it keeps it taken for good.
bool LockIsFree(CRITICAL_SECTION* lock)
{
    bool free = false;
    std::thread probe([&] {
        free = TryEnterCriticalSection(lock);
        if (free)
            LeaveCriticalSection(lock);
    });
    probe.join();
    return free;
}

enum class SelfEnding
{
    Kill,
    Stop,
    Delete,
};

// Ends itself from its own Run.
class SelfEndingWorker : public SThread
{
public:
    SelfEndingWorker(SelfEnding how, std::atomic<int>* returned) : m_how(how), m_returned(returned) {}

    bool Run() override
    {
        std::atomic<int>* returned = m_returned;
        switch (m_how) {
        case SelfEnding::Kill:
            Kill();
            break;
        case SelfEnding::Stop:
            Stop(INFINITE);
            break;
        case SelfEnding::Delete:
            delete this;
            break;
        }
        ++*returned;
        return false;
    }

private:
    SelfEnding m_how;
    std::atomic<int>* m_returned;
};

}  // namespace

// A worker cannot wait for itself, and one that ended itself under the
// registry lock would keep the next worker from registering.
TEST(SThread, WorkerEndingItselfLeavesTheRegistryFree)
{
    for (SelfEnding how : {SelfEnding::Kill, SelfEnding::Stop, SelfEnding::Delete}) {
        SCOPED_TRACE(testing::Message() << "ending itself by " << int(how));
        std::atomic<int> returned{0};
        SelfEndingWorker* worker = new SelfEndingWorker(how, &returned);
        ASSERT_TRUE(worker->Start());
        DWORD threadId = worker->GetThreadId();
        ASSERT_TRUE(Eventually([&] { return !IsThreadAlive(threadId); }));

        // Workers of earlier tests may still be unregistering: the lock
        // must come free, not be held for good.
        ASSERT_TRUE(Eventually([] { return LockIsFree(&g_threadMapLock); }));
        EXPECT_FALSE(IsRegistered(threadId));
        EXPECT_EQ(returned, 0);
        if (how != SelfEnding::Delete) {
            EXPECT_FALSE(worker->IsRunning());
            EXPECT_EQ(worker->GetThreadId(), 0u);
            delete worker;
        }

        ProbeThread next;
        ASSERT_TRUE(next.Start());
        EXPECT_TRUE(Eventually([&] { return next.m_ends == 1; }));
        EXPECT_TRUE(next.m_runSawRegistered);
    }
}

// A worker may only be cut short as a last resort: one terminated inside an
// allocation leaves the allocator locked, and the process then hangs in a
// later allocation, the next worker or its own exit. The rounds run in a
// process of their own so that such a hang shows as one.
TEST(SThread, StoppedAllocatingWorkersLeaveTheProcessAbleToAllocateAndExit)
{
    std::string program = KANDREL_STOP_ROUNDS;
    if (!program.empty() && program[0] == '/')
        program = "Z:" + program;
    std::replace(program.begin(), program.end(), '/', '\\');
    std::string commandLine = "\"" + program + "\" 50";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    CloseHandle(info.hThread);
    DWORD waited = WaitForSingleObject(info.hProcess, 60000);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(info.hProcess, 99);
    DWORD exitCode = 0;
    GetExitCodeProcess(info.hProcess, &exitCode);
    CloseHandle(info.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the process hung";
    EXPECT_EQ(exitCode, 0u);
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

namespace {

// Stands in for a window-map lock, which a worker takes before the registry
// lock, as window registration does.
class StandInMapLock
{
public:
    StandInMapLock() { InitializeCriticalSection(&m_section); }
    ~StandInMapLock() { DeleteCriticalSection(&m_section); }
    CRITICAL_SECTION* Get() { return &m_section; }

private:
    CRITICAL_SECTION m_section;
};

// Goes in and out of the registry without pause, as a worker that creates
// and destroys windows does, and works a little outside it. Nothing it does
// outside the registry allocates, so ending it there leaves no lock behind.
class RegistryWorker : public SThread
{
public:
    explicit RegistryWorker(CRITICAL_SECTION* mapLock) : m_mapLock(mapLock) {}

    bool Run() override
    {
        DWORD threadId = GetCurrentThreadId();
        for (;;) {
            SRegistryEnter(m_mapLock);
            SRegistryEnter(&g_threadMapLock);
            m_sawRecord = g_threadMap.Contains(threadId);
            SRegistryLeave(&g_threadMapLock);
            SRegistryLeave(m_mapLock);
            for (volatile int spin = 0; spin < 200; spin = spin + 1) {
            }
            ++m_loops;
        }
    }

    CRITICAL_SECTION* m_mapLock;
    std::atomic<unsigned> m_loops{0};
    std::atomic<bool> m_sawRecord{false};
};

}  // namespace

// Kill terminates a worker at whatever moment it comes: while the worker
// registers itself, while it waits for a registry lock or holds one (taking
// a map lock first), or between. A worker ended inside a lock keeps it held
// for good; one ended while waiting for it leaves the section counting a
// waiter, so that TryEnterCriticalSection never succeeds again. Each round
// the registry must be whole: both locks free and usable, records added and
// dropped.
TEST(SThread, KillAtARandomMomentLeavesTheRegistryWhole)
{
    StandInMapLock mapLock;
    std::minstd_rand pauses(GetTickCount());
    const DWORD unusedId = 0xFFFFFFF1u;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        RegistryWorker worker(mapLock.Get());
        ASSERT_TRUE(worker.Start());
        DWORD threadId = worker.GetThreadId();
        // A third of the rounds kill the worker as soon as it exists, the
        // others once it is in its loop, after a random pause.
        if (round % 3 != 0) {
            ASSERT_TRUE(Eventually([&] { return worker.m_loops > 0; }));
            EXPECT_TRUE(worker.m_sawRecord);
            for (volatile int spin = int(pauses() % 20000); spin > 0; spin = spin - 1) {
            }
        }
        ASSERT_TRUE(worker.Kill());
        EXPECT_FALSE(IsThreadAlive(threadId));

        EXPECT_TRUE(LockIsFree(mapLock.Get()));
        // Workers of earlier tests may still be unregistering.
        ASSERT_TRUE(Eventually([] { return LockIsFree(&g_threadMapLock); }));
        EXPECT_FALSE(IsRegistered(threadId));
        EXPECT_TRUE(SThreadRegister(unusedId));
        EXPECT_TRUE(SThreadUnregister(unusedId));
    }
}
