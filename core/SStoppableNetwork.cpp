/*
 * Ends downloads once the given thread's stop is requested, by answering progress reports with
 * abort.
 */
#include "core/SStoppableNetwork.h"

#include "core/SThread.h"

SStoppableNetwork::SStoppableNetwork(const SThread* thread) : m_thread(thread)
{
}

int SStoppableNetwork::OnProgress(int64_t, int64_t, int, const void*, SStream*)
{
    return m_thread->IsStopRequested() ? NETWORK_PROGRESS_ABORT : NETWORK_PROGRESS_WRITE;
}
