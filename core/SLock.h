#pragma once

#include <windows.h>

// The framework's lock: a critical section, or a deferral to a parent lock.
// A root lock (no parent) owns its section from construction to destruction.
// A lock made with a parent owns nothing: Lock and Unlock follow the parent
// chain and act on the root's section, so several objects can share one
// critical section without knowing which of them holds it.
//
// Critical sections are re-entrant: one thread may call Lock repeatedly, and
// every Lock is paired with one Unlock on the same thread. The owner destroys
// a lock when no thread holds or waits for it; a root must outlive every lock
// that defers to it.
class SLock
{
public:
    SLock();
    // A null parent makes a root lock, as SLock() does.
    explicit SLock(SLock* parent);
    ~SLock();
    SLock(const SLock&) = delete;
    SLock& operator=(const SLock&) = delete;

    // Enter and leave the root's section; nothing when the root's section is
    // not initialised (it has been destroyed).
    void Lock();
    void Unlock();

private:
    SLock* GetRoot();

    CRITICAL_SECTION m_section;
    SLock* m_parent;
    bool m_initialised;
};
