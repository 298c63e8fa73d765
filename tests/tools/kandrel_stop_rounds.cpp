// Stops a worker that allocates without pause, from the main thread, round
// after round, and after each round allocates the same sizes and runs another
// worker; then exits. A worker cut short inside an allocation would leave the
// allocator locked: this process would then hang in a later allocation, in
// the next worker or in its own exit, which the test that starts it sees.
//   kandrel_stop_rounds ROUNDS
// Exit code 0 when every round went through; otherwise the round's failure:
// 2 a worker did not start, 3 Stop failed, 4 a worker did not end on its own.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/SString.h"
#include "core/SThread.h"

namespace {

// Small strings come from the small-block allocator, long ones from the
// run-time's heap: both have a lock that termination could leave held.
void AllocateStrings(unsigned seed)
{
    SString small;
    small.Format("%u", seed);
    SString large;
    large.InsertChars('x', 0, 600 + int(seed % 1500));
    large.Append(small.GetText());
}

class AllocatingWorker : public SThread
{
public:
    bool Run() override
    {
        unsigned seed = 0;
        while (!IsStopRequested()) {
            AllocateStrings(seed++);
            m_loops.store(seed);
        }
        m_endedOnItsOwn = true;
        return false;
    }

    std::atomic<unsigned> m_loops{0};
    std::atomic<bool> m_endedOnItsOwn{false};
};

class ShortWorker : public SThread
{
public:
    bool Run() override
    {
        AllocateStrings(7);
        return false;
    }
};

int RunRound(int round)
{
    AllocatingWorker worker;
    if (!worker.Start())
        return 2;
    while (worker.m_loops.load() == 0)
        Sleep(0);
    Sleep(DWORD(round % 4));
    if (!worker.Stop(SThread::STOP_WAIT))
        return 3;
    if (!worker.m_endedOnItsOwn)
        return 4;

    for (unsigned seed = 0; seed < 100; ++seed)
        AllocateStrings(seed);
    ShortWorker next;
    if (!next.Start())
        return 2;
    next.Wait(INFINITE);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // What the framework's start-up does for the thread registry.
    InitializeCriticalSection(&g_threadMapLock);
    SThreadRegister(GetCurrentThreadId());

    int rounds = argc >= 2 ? atoi(argv[1]) : 1;
    for (int round = 0; round < rounds; ++round) {
        int failure = RunRound(round);
        if (failure != 0) {
            fprintf(stderr, "round %d failed with %d\n", round, failure);
            return failure;
        }
    }
    SThreadUnregisterAll();
    DeleteCriticalSection(&g_threadMapLock);
    return 0;
}
