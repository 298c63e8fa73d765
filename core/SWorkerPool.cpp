#include "core/SWorkerPool.h"

#include <windows.h>

#include <algorithm>

#include "core/SThread.h"

class SWorkerPool::_SWorker : public SThread
{
public:
    explicit _SWorker(SWorkerPool* pool) : m_pool(pool) {}
    // The pool ends every run's threads, so nothing is left to stop here.
    ~_SWorker() override { Stop(STOP_WAIT); }

    // Waits until the thread has ended and forgets it. Wait returns once the
    // thread lets go of its wait handle, just before it lowers its running
    // flag; Kill then only waits for and closes a thread whose work is
    // over, never terminating it.
    void Finish()
    {
        Wait(INFINITE);
        while (IsRunning())
            SwitchToThread();
        Kill();
    }

    bool Run() override
    {
        // A stop request ends the loop between two jobs; the indexes left go
        // to the pool's other threads.
        while (!IsStopRequested() && m_pool->RunNext()) {
        }
        return false;
    }

private:
    SWorkerPool* m_pool;
};

SWorkerPool::SWorkerPool(int threads) : m_job(nullptr), m_count(0), m_next(0)
{
    if (threads <= 0)
        threads = GetProcessorCount();
    for (int i = 1; i < threads; ++i)
        m_workers.push_back(std::make_unique<_SWorker>(this));
}

SWorkerPool::~SWorkerPool() = default;

int SWorkerPool::GetProcessorCount()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    int count = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        for (; process; process &= process - 1)
            ++count;
    }
    if (count == 0) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        count = static_cast<int>(info.dwNumberOfProcessors);
    }
    return count > 0 ? count : 1;
}

bool SWorkerPool::RunNext()
{
    const int index = m_next.fetch_add(1, std::memory_order_relaxed);
    if (index >= m_count)
        return false;
    (*m_job)(index);
    return true;
}

void SWorkerPool::Run(int count, const std::function<void(int)>& job, const std::function<void()>& alongside)
{
    if (count <= 0) {
        if (alongside)
            alongside();
        return;
    }
    // Set before any worker starts (thread creation orders the writes).
    m_job = &job;
    m_count = count;
    m_next.store(0, std::memory_order_relaxed);
    // A caller busy with other work leaves one more index to a worker.
    const size_t helpers = std::min(m_workers.size(), static_cast<size_t>(alongside ? count : count - 1));
    for (size_t i = 0; i < helpers; ++i)
        m_workers[i]->Start();
    if (alongside)
        alongside();
    while (RunNext()) {
    }
    // Every index is taken: the workers finish the ones they hold and end.
    for (size_t i = 0; i < helpers; ++i)
        m_workers[i]->Finish();
    m_job = nullptr;
    m_count = 0;
}
