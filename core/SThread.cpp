#include "core/SThread.h"

#include <mmsystem.h>

#include <cstdlib>

SMap<DWORD, SThreadWindows*> g_threadMap;
CRITICAL_SECTION g_threadMapLock;

// --- Thread registry ----------------------------------------------------------

// Records are allocated and freed under the lock: SThread::Kill terminates
// threads only while it holds the lock itself, so a worker is never ended in
// the middle of a heap call here, which would leave the heap locked for good.
bool SThreadRegister(DWORD threadId)
{
    EnterCriticalSection(&g_threadMapLock);
    bool added = false;
    if (!g_threadMap.Contains(threadId)) {
        SThreadWindows* record = new SThreadWindows;
        record->threadId = threadId;
        added = g_threadMap.Add(threadId, record);
    }
    LeaveCriticalSection(&g_threadMapLock);
    return added;
}

bool SThreadUnregister(DWORD threadId)
{
    EnterCriticalSection(&g_threadMapLock);
    SThreadWindows* record = nullptr;
    bool found = g_threadMap.Get(threadId, &record);
    if (found) {
        g_threadMap.Remove(threadId);
        delete record;
    }
    LeaveCriticalSection(&g_threadMapLock);
    return found;
}

void SThreadUnregisterAll()
{
    EnterCriticalSection(&g_threadMapLock);
    g_threadMap.DeleteAll();
    LeaveCriticalSection(&g_threadMapLock);
}

// --- Worker thread ------------------------------------------------------------

DWORD WINAPI SThreadEntry(LPVOID parameter)
{
    SThread* thread = static_cast<SThread*>(parameter);
    thread->m_begun.store(true);
    DWORD threadId = GetCurrentThreadId();
    // Both steps may allocate (the run-time's per-thread data too). Kill
    // terminates a worker only while it holds the registry lock itself, so
    // nothing done under that lock is ever cut short.
    EnterCriticalSection(&g_threadMapLock);
    SThreadRegister(threadId);
    srand(timeGetTime());
    LeaveCriticalSection(&g_threadMapLock);

    // The running flag was raised by Start before this thread existed.
    thread->Run();
    thread->OnEnd();

    thread->m_waitHandle.store(nullptr);
    // From here on the owner may delete the object: do not touch it again.
    thread->m_running.store(false, std::memory_order_release);

    SThreadUnregister(threadId);
    return 0;
}

SThread::SThread()
    : m_reportWnd(nullptr), m_thread(nullptr), m_waitHandle(nullptr), m_threadId(0), m_running(false), m_begun(false),
      m_stopRequested(false)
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
    m_waitHandle.store(nullptr);
    // From here on the owner may delete the object: do not touch it again.
    m_running.store(false, std::memory_order_release);
    SThreadUnregister(threadId);
    ExitThread(0);
}

bool SThread::Release()
{
    if (!m_thread)
        return true;
    // Terminating itself under the registry lock would leave that lock held,
    // and waiting for itself would never end.
    if (IsOwnThread())
        return ExitOwnThread();
    // A thread ended while the system runs its start-up or exit (under the
    // loader lock) would leave that lock taken for good. So wait for a new
    // thread to reach its entry routine, and let a thread that has finished
    // its work end on its own: it only unregisters and returns.
    while (!m_begun.load() && WaitForSingleObject(m_thread, 1) == WAIT_TIMEOUT) {
    }
    bool terminated = false;
    // The last resort (see the class comment): whatever the worker holds
    // stays held. Terminated while this thread holds g_threadMapLock, the
    // worker cannot be inside the registry (or its heap calls there), so that
    // lock at least is never left orphaned. The worker can no longer
    // unregister itself, so its record goes here; its identifier cannot have
    // been reused while the handle is open.
    EnterCriticalSection(&g_threadMapLock);
    if (IsRunning() && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT && TerminateThread(m_thread, 0)) {
        terminated = true;
        WaitForSingleObject(m_thread, INFINITE);
        SThreadUnregister(m_threadId);
    }
    LeaveCriticalSection(&g_threadMapLock);
    if (!terminated)
        WaitForSingleObject(m_thread, INFINITE);

    if (!CloseHandle(m_thread))
        return false;
    m_thread = nullptr;
    m_waitHandle.store(nullptr);
    m_threadId = 0;
    m_running.store(false, std::memory_order_release);
    return true;
}
