#include "core/SLock.h"

SLock::SLock() : SLock(nullptr)
{
}

SLock::SLock(SLock* parent) : m_parent(parent), m_initialised(false)
{
    // Without a parent to defer to, the lock is a root with a section of its own.
    if (!parent) {
        InitializeCriticalSection(&m_section);
        m_initialised = true;
    }
}

SLock::~SLock()
{
    if (!m_parent && m_initialised) {
        m_initialised = false;
        DeleteCriticalSection(&m_section);
    }
}

SLock* SLock::GetRoot()
{
    SLock* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

void SLock::Lock()
{
    SLock* root = GetRoot();
    if (root->m_initialised)
        EnterCriticalSection(&root->m_section);
}

void SLock::Unlock()
{
    SLock* root = GetRoot();
    if (root->m_initialised)
        LeaveCriticalSection(&root->m_section);
}
