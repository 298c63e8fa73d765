#pragma once

#include "core/SNetwork.h"

class SThread;

// A download that a worker's stop request ends: every piece is answered
// NETWORK_PROGRESS_ABORT once the thread's stop is requested, so a worker
// blocked in Download returns within one piece of the request (a server that
// sends nothing holds it until WinINet's own time-outs). Observers that
// report progress derive from it, call its OnProgress first and pass an
// abort on.
class SStoppableNetwork : public SNetwork
{
public:
    // The thread whose stop request the downloads honour, normally the worker
    // whose Run owns this object; it must outlive the object.
    explicit SStoppableNetwork(const SThread* thread);

    int OnProgress(int64_t totalSize, int64_t received, int length, const void* piece, SStream* destination) override;

private:
    const SThread* m_thread;
};
