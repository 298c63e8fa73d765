#pragma once

#include <windows.h>

#include <atomic>

#include "core/SMap.h"

class SGui;
class SWnd;

// --- Thread registry ----------------------------------------------------------
// One record per framework thread: the toolkit windows (SGui) and the hidden
// framework windows (SWnd) created on that thread, keyed by window handle.
struct SThreadWindows
{
    DWORD threadId;
    SMap<HWND, SGui*> guiMap;
    SMap<HWND, SWnd*> wndMap;
};

// Thread identifier -> record, guarded by g_threadMapLock. The framework's
// start-up initialises the lock and registers the main thread; every SThread
// worker registers itself while it runs. Lock order: a window-map lock
// (g_guiMapLock, g_wndMapLock) is always taken before g_threadMapLock, never
// after it.
extern SMap<DWORD, SThreadWindows*> g_threadMap;
extern CRITICAL_SECTION g_threadMapLock;

// Every entry into a registry lock (g_threadMapLock and the window-map locks
// g_guiMapLock and g_wndMapLock) goes through these: they count, per thread,
// the registry locks the thread holds or is waiting for, so that the last
// resort of SThread::Kill can tell a worker that is out of the registry from
// one that is in it or entering it. Same pairing rules as the critical
// section's own Enter and Leave.
void SRegistryEnter(CRITICAL_SECTION* lock);
void SRegistryLeave(CRITICAL_SECTION* lock);

// Both take g_threadMapLock themselves. Registering a thread that already has
// a record keeps that record (and returns false). Unregistering frees the
// record and its two maps (not the windows they name); false when the thread
// had none.
bool SThreadRegister(DWORD threadId);
bool SThreadUnregister(DWORD threadId);
// Frees every record and empties g_threadMap (framework shut-down).
void SThreadUnregisterAll();

// --- Worker thread ------------------------------------------------------------
// The base of every worker: derived classes put their work in Run. One object
// owns at most one Win32 thread at a time; a finished thread can be started
// again.
//
// Life of an object: idle (no handle); started (handle and identifier set,
// IsRunning true from the moment Start returns until Run and OnEnd have
// returned); finished (IsRunning false, the handle still open until Kill,
// Start or the destructor closes it). Once the worker clears its running flag
// it no longer touches the object, so the owner may delete it as soon as it
// sees IsRunning false.
//
// Workers stop cooperatively: Stop, Start over a running thread and the
// destructor first request a stop, which Run polls (IsStopRequested) and
// downloads honour (SStoppableNetwork), and wait for the thread to return.
// Only a thread that is still running when the wait runs out is terminated,
// as a last resort: a thread terminated inside a heap or allocator call
// leaves that allocator locked for every other thread, the process's exit
// included. A Run that loops or blocks must poll the request often enough to
// end within STOP_WAIT. The registry at least is never left broken: the
// thread is suspended first and terminated only while it neither holds nor
// waits for a registry lock; until then it is let run on to get out of it.
// So Kill, Stop, Start, LetGo and the destructor must not be called while
// holding a registry lock.
//
// An owner that cannot wait for a stalled worker at its exit lets it go
// (LetGo) instead of deleting it; the framework may then shut down while
// that thread still runs.
//
// On the worker's own thread (Run or OnEnd calling Kill or Stop on their own
// object, or deleting it) the thread cannot wait for itself: it drops its
// registration, clears the object's thread state and exits there and then
// (ExitThread); the call does not return and frames above it are not unwound,
// so the object of a deleting destructor is never freed.
class SThread
{
public:
    // How long Start and the destructor wait for a running thread to honour
    // the stop request before they terminate it (milliseconds).
    static constexpr DWORD STOP_WAIT = 5000;

    SThread();
    // Stops a thread that still runs (Stop with STOP_WAIT) and closes its
    // handle. A derived worker whose Run uses its own members must stop the
    // thread in its own destructor: those members are gone by the time this
    // one runs.
    virtual ~SThread();

    // Stops an earlier thread of this object first (Stop with STOP_WAIT;
    // false when that fails, and always false on that thread itself), calls
    // OnStart on the calling thread, clears the stop request, then creates
    // the thread, which runs SThreadEntry. False when the thread cannot be
    // created.
    virtual bool Start();
    // Waits up to the given time (INFINITE: without limit) for the thread to
    // end; returns at once when no thread runs.
    virtual void Wait(DWORD milliseconds);
    // Terminates the thread when it still runs its work, as soon as it is
    // out of the registry (a thread that has finished its work is left to
    // end on its own), and forgets it. True when there was no thread; false
    // only when its handle cannot be closed (the object then keeps it).
    // Hazard: the thread is cut short wherever else it is, which can leave an
    // allocator or another lock held for good; prefer Stop.
    virtual bool Kill();
    // Requests a stop, waits up to the given time for the thread to end, then
    // Kill, which terminates the thread only when it has not ended by then
    // (with the hazard Kill states).
    virtual bool Stop(DWORD milliseconds);
    // Called by Start on the calling thread just before the thread is created.
    virtual void OnStart();
    // The work, on the new thread. Workers return false when done.
    virtual bool Run();
    // Hook for the end of a folder watch. This framework runs no folder
    // watches, so the base never calls it; it keeps its place among the
    // virtual operations for derived workers.
    virtual void OnWatchEnd();
    // Called on the thread after Run.
    virtual void OnEnd();

    // Asks the thread to end its work; any thread may call it. The request
    // stays set until Start begins a new thread.
    void RequestStop();
    bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    // Gives the running thread up for good, for an owner that cannot wait
    // for it at its exit: the thread is neither waited for nor terminated,
    // its registry record is dropped now, and from here on its entry routine
    // never touches the registry again, so SExit may run before the thread
    // wakes. The object must then outlive the thread (it is never deleted
    // while IsRunning is true). Its work itself must not use windows or the
    // registry once let go. Waits only for a thread that has not yet
    // registered itself, or that is at its end and dropping its record
    // itself. Not on the thread itself.
    void LetGo();

    // Polled by other threads (the busy dialog every 100 ms).
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    // Non-zero once a thread has been started, until Kill forgets it.
    DWORD GetThreadId() const { return m_threadId; }

    // The window the worker reports to; set by whoever creates the worker,
    // before Start; never read by the framework.
    SGui* m_reportWnd;

private:
    friend DWORD WINAPI SThreadEntry(LPVOID parameter);

    // Ends the thread (terminating it when it still runs) and closes the
    // handle; shared by Kill and the destructor.
    bool Release();
    // The last resort of Release; true when the thread was terminated, false
    // when it finished its work first (it then ends on its own).
    bool TerminateOutsideRegistry();
    // Until the thread has set m_begun, or has ended without.
    void WaitUntilBegun();
    // Who drops the thread's registry record: the thread at its end, or the
    // owner (Release after terminating it, LetGo); whoever claims it first.
    enum RecordClaim
    {
        RECORD_HELD,
        RECORD_DROPPED_BY_THREAD,
        RECORD_DROPPED_BY_OWNER,
    };
    // True when the claim is the caller's.
    bool ClaimRecord(RecordClaim claimant);
    bool IsOwnThread() const;
    // Release on the worker's own thread: forgets the thread, unregisters it
    // and exits it. Returns only when the handle cannot be closed (false).
    bool ExitOwnThread();

    HANDLE m_thread;
    // Cleared by the thread when it ends; Wait uses it.
    std::atomic<HANDLE> m_waitHandle;
    DWORD m_threadId;
    std::atomic<bool> m_running;
    // Set by the thread once SThreadEntry has registered it; until then it
    // is neither terminated nor let go.
    std::atomic<bool> m_begun;
    std::atomic<bool> m_stopRequested;
    // The thread's count of registry locks held or waited for
    // (SRegistryEnter); set by the thread before m_begun, read only while
    // the thread is suspended in its work.
    const std::atomic<int>* m_registryDepth;
    // RECORD_HELD until the record's dropping is claimed (ClaimRecord).
    std::atomic<int> m_recordClaim;
};

// The thread procedure of every SThread (the parameter is the object):
// registers the thread, seeds the run-time's random generator for it, runs
// Run and OnEnd, clears the object's running state and unregisters the
// thread (unless it was let go). Returns 0.
DWORD WINAPI SThreadEntry(LPVOID parameter);
