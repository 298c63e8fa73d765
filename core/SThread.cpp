#include "core/SThread.h"

#include <mmsystem.h>

#include <cstdlib>

SMap<DWORD, SThreadWindows*> g_threadMap;
CRITICAL_SECTION g_threadMapLock;

namespace {

// Registry locks this thread holds or waits for, counted from before the
// Enter until after the Leave.
thread_local std::atomic<int> t_registryDepth{0};

}  // namespace

// --- Thread registry ----------------------------------------------------------

void SRegistryEnter(CRITICAL_SECTION* lock)
{
    t_registryDepth.fetch_add(1, std::memory_order_relaxed);
    EnterCriticalSection(lock);
}

void SRegistryLeave(CRITICAL_SECTION* lock)
{
    LeaveCriticalSection(lock);
    t_registryDepth.fetch_sub(1, std::memory_order_relaxed);
}

// Records are allocated and freed under the lock: SThread::Kill never
// terminates a thread inside the registry, so a worker is never ended in the
// middle of a heap call here, which would leave the heap locked for good.
bool SThreadRegister(DWORD threadId)
{
    SRegistryEnter(&g_threadMapLock);
    bool added = false;
    if (!g_threadMap.Contains(threadId)) {
        SThreadWindows* record = new SThreadWindows;
        record->threadId = threadId;
        added = g_threadMap.Add(threadId, record);
    }
    SRegistryLeave(&g_threadMapLock);
    return added;
}

bool SThreadUnregister(DWORD threadId)
{
    SRegistryEnter(&g_threadMapLock);
    SThreadWindows* record = nullptr;
    bool found = g_threadMap.Get(threadId, &record);
    if (found) {
        g_threadMap.Remove(threadId);
        delete record;
    }
    SRegistryLeave(&g_threadMapLock);
    return found;
}

void SThreadUnregisterAll()
{
    SRegistryEnter(&g_threadMapLock);
    g_threadMap.DeleteAll();
    SRegistryLeave(&g_threadMapLock);
}

// --- Worker thread ------------------------------------------------------------

DWORD WINAPI SThreadEntry(LPVOID parameter)
{
    SThread* thread = static_cast<SThread*>(parameter);
    // The first use of the counter makes it (and may allocate).
    thread->m_registryDepth = &t_registryDepth;
    DWORD threadId = GetCurrentThreadId();
    // Both steps may allocate (the run-time's per-thread data too). Kill
    // never ends a worker inside the registry, so nothing done under its
    // lock is ever cut short.
    SRegistryEnter(&g_threadMapLock);
    SThreadRegister(threadId);
    srand(timeGetTime());
    SRegistryLeave(&g_threadMapLock);
    // From here on Kill may end this thread, and LetGo may drop its record.
    thread->m_begun.store(true);

    // The running flag was raised by Start before this thread existed.
    thread->Run();
    thread->OnEnd();

    // Claimed while the object is still certain to exist: a worker that was
    // let go may outlive the registry itself.
    bool dropRecord = thread->ClaimRecord(SThread::RECORD_DROPPED_BY_THREAD);
    thread->m_waitHandle.store(nullptr);
    // From here on the owner may delete the object: do not touch it again.
    thread->m_running.store(false, std::memory_order_release);

    if (dropRecord)
        SThreadUnregister(threadId);
    return 0;
}

SThread::SThread()
    : m_reportWnd(nullptr), m_thread(nullptr), m_waitHandle(nullptr), m_threadId(0), m_running(false), m_begun(false),
      m_stopRequested(false), m_registryDepth(nullptr), m_recordClaim(RECORD_HELD)
{
}

SThread::~SThread()
{
    if (m_thread)
        SThread::Stop(STOP_WAIT);
}

bool SThread::Start()
{
    if (m_threadId != 0) {
        // A running thread cannot replace itself: ending it would end the
        // very call that is to start its successor.
        if (IsOwnThread() || !Stop(STOP_WAIT))
            return false;
    }
    OnStart();
    m_stopRequested.store(false, std::memory_order_release);

    // The thread counts as running from the moment Start returns: a caller
    // that polls right away (the busy dialog) must not take a thread that has
    // not begun yet for one that has ended. It is created suspended so that
    // handle and identifier are in place before it can finish and clear them.
    m_running.store(true, std::memory_order_release);
    m_begun.store(false);
    m_registryDepth = nullptr;
    m_recordClaim.store(RECORD_HELD);
    DWORD threadId = 0;
    HANDLE handle = CreateThread(nullptr, 0, SThreadEntry, this, CREATE_SUSPENDED, &threadId);
    if (!handle) {
        m_running.store(false, std::memory_order_release);
        return false;
    }
    m_thread = handle;
    m_waitHandle.store(handle);
    m_threadId = threadId;
    if (ResumeThread(handle) == static_cast<DWORD>(-1)) {
        // Never run, so nothing of it can be left half done.
        TerminateThread(handle, 0);
        CloseHandle(handle);
        m_thread = nullptr;
        m_waitHandle.store(nullptr);
        m_threadId = 0;
        m_running.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void SThread::Wait(DWORD milliseconds)
{
    HANDLE handle = m_waitHandle.load();
    if (handle)
        WaitForSingleObject(handle, milliseconds);
}

bool SThread::Kill()
{
    return Release();
}

bool SThread::Stop(DWORD milliseconds)
{
    RequestStop();
    if (!IsOwnThread())
        Wait(milliseconds);
    return Kill();
}

void SThread::RequestStop()
{
    m_stopRequested.store(true, std::memory_order_release);
}

void SThread::LetGo()
{
    if (!m_thread || IsOwnThread())
        return;
    // A record dropped before the thread has made it would be made again.
    WaitUntilBegun();
    if (ClaimRecord(RECORD_DROPPED_BY_OWNER)) {
        // The identifier cannot be reused while the handle is open, and the
        // handle stays open with the object.
        SThreadUnregister(m_threadId);
        return;
    }
    // The thread got there first: it has ended its work and is dropping the
    // record; the registry must be done with it before the owner goes on.
    if (m_recordClaim.load() == RECORD_DROPPED_BY_THREAD)
        WaitForSingleObject(m_thread, INFINITE);
}

void SThread::WaitUntilBegun()
{
    while (!m_begun.load() && WaitForSingleObject(m_thread, 1) == WAIT_TIMEOUT) {
    }
}

bool SThread::ClaimRecord(RecordClaim claimant)
{
    int held = RECORD_HELD;
    return m_recordClaim.compare_exchange_strong(held, claimant);
}

void SThread::OnStart()
{
}

bool SThread::Run()
{
    return false;
}

void SThread::OnWatchEnd()
{
}

void SThread::OnEnd()
{
}

bool SThread::IsOwnThread() const
{
    return m_threadId != 0 && m_threadId == GetCurrentThreadId();
}

bool SThread::ExitOwnThread()
{
    DWORD threadId = m_threadId;
    if (!CloseHandle(m_thread))
        return false;
    m_thread = nullptr;
    m_threadId = 0;
    bool dropRecord = ClaimRecord(RECORD_DROPPED_BY_THREAD);
    m_waitHandle.store(nullptr);
    // From here on the owner may delete the object: do not touch it again.
    m_running.store(false, std::memory_order_release);
    if (dropRecord)
        SThreadUnregister(threadId);
    ExitThread(0);
}

bool SThread::Release()
{
    if (!m_thread)
        return true;
    // Waiting for itself would never end.
    if (IsOwnThread())
        return ExitOwnThread();
    // A thread ended while the system runs its start-up or exit (under the
    // loader lock) would leave that lock taken for good. So wait for a new
    // thread to get through its entry routine's start, and let a thread that
    // has finished its work end on its own: it only unregisters and returns.
    WaitUntilBegun();
    bool terminated = TerminateOutsideRegistry();
    WaitForSingleObject(m_thread, INFINITE);
    // A terminated worker can no longer unregister itself; its identifier
    // cannot have been reused while the handle is open.
    if (terminated && ClaimRecord(RECORD_DROPPED_BY_OWNER))
        SThreadUnregister(m_threadId);

    if (!CloseHandle(m_thread))
        return false;
    m_thread = nullptr;
    m_waitHandle.store(nullptr);
    m_threadId = 0;
    m_running.store(false, std::memory_order_release);
    return true;
}

// The last resort (see the class comment): whatever the worker holds stays
// held, except a registry lock. A worker ended holding one leaves it held
// for good, and one ended while waiting for one leaves the section counting
// a waiter that never comes (it is never free for TryEnterCriticalSection
// again). So the worker is suspended, which keeps it from entering, and
// terminated only when it is out of the registry; otherwise it runs on a
// moment and is looked at again. No registry lock is held here, so it always
// gets out. While it is suspended this thread makes no call that could need
// a lock the worker holds (no allocation).
bool SThread::TerminateOutsideRegistry()
{
    while (IsRunning() && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT) {
        if (SuspendThread(m_thread) != static_cast<DWORD>(-1)) {
            // The suspension takes effect asynchronously; reading the
            // context waits until the thread has actually stopped.
            CONTEXT context = {};
            context.ContextFlags = CONTEXT_CONTROL;
            GetThreadContext(m_thread, &context);
            // Running means it has not reached its end, so its counter
            // still exists.
            bool outside = IsRunning() && m_registryDepth &&
                           m_registryDepth->load(std::memory_order_relaxed) == 0;
            if (outside && TerminateThread(m_thread, 0))
                return true;
            ResumeThread(m_thread);
        }
        WaitForSingleObject(m_thread, 1);
    }
    return false;
}
