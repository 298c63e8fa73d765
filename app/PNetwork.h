#pragma once

#include <windows.h>

#include "core/SStoppableNetwork.h"

// The install/update worker's download observer: reports the progress to the
// busy dialog (INSTALL_PROGRESS_DOWNLOAD with the percentage, at the first
// piece and whenever it changes; INSTALL_PROGRESS_INSTALL when the download
// ends, whatever its outcome) and aborts the download once its worker is asked
// to stop.
class PNetwork : public SStoppableNetwork
{
public:
    // target: the busy dialog's window, copied on the GUI thread.
    PNetwork(const SThread* worker, HWND target);
    ~PNetwork() override;

    int OnProgress(int64_t totalSize, int64_t received, int length, const void* piece, SStream* destination) override;
    void OnDone(int code) override;

private:
    HWND m_target;
    // The percentage last posted, -1 before the first piece. A post per 1 KB
    // piece would put tens of thousands of messages in the GUI thread's queue,
    // whose limit then drops the worker's later reports.
    int m_lastPercent;
};
