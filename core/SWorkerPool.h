#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// A small pool of SThread workers that runs one job over many indexes at
// once: the calling thread and the workers each take the next index nobody
// has taken yet until none is left, so every index runs exactly once and in
// no fixed order. Jobs keep to the data of their own index (slot i for
// index i) and never touch windows or the renderer, which belong to the GUI
// thread. One Run at a time per pool.
class SWorkerPool
{
public:
    // threads: how many threads run jobs, the caller's included; 0 takes one
    // per processor the process may run on. At least 1.
    explicit SWorkerPool(int threads = 0);
    // No thread runs between runs: each ends with the run it took part in.
    ~SWorkerPool();
    SWorkerPool(const SWorkerPool&) = delete;
    SWorkerPool& operator=(const SWorkerPool&) = delete;

    int GetThreadCount() const { return static_cast<int>(m_workers.size()) + 1; }
    // Calls job(i) once for every i in [0, count) and returns when every call
    // has returned. Workers start only while there are indexes for them; one
    // that cannot be started leaves its share to the others. alongside, when
    // given, runs once on the calling thread while the workers take the
    // first indexes (even when there are none); the caller then takes its
    // share of what is left.
    void Run(int count, const std::function<void(int)>& job, const std::function<void()>& alongside = nullptr);

    // The processors the process may run on (its affinity mask), at least 1.
    static int GetProcessorCount();

private:
    class _SWorker;
    friend class _SWorker;

    // Runs the next untaken index; false when none is left.
    bool RunNext();

    std::vector<std::unique_ptr<_SWorker>> m_workers;
    const std::function<void(int)>* m_job;
    int m_count;
    std::atomic<int> m_next;
};
