/*
 * Passes the install worker's download progress and its end to the busy dialog, posting only
 * changed percentages; the base class handles stopping.
 */
#include "app/PNetwork.h"

#include "app/AppCodes.h"
#include "app/PProgress.h"
#include "app/PWorkerReport.h"

PNetwork::PNetwork(const SThread* worker, HWND target) : SStoppableNetwork(worker), m_target(target), m_lastPercent(-1)
{
}

PNetwork::~PNetwork()
{
}

int PNetwork::OnProgress(int64_t totalSize, int64_t received, int length, const void* piece, SStream* destination)
{
    int percent = PDownloadPercent(totalSize, received);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        PPostWorkerCode(m_target, INSTALL_PROGRESS_DOWNLOAD, percent);
    }
    return SStoppableNetwork::OnProgress(totalSize, received, length, piece, destination);
}

void PNetwork::OnDone(int code)
{
    // The base finishes first; the install-phase code is posted whatever the download's code was.
    SStoppableNetwork::OnDone(code);
    PPostWorkerCode(m_target, INSTALL_PROGRESS_INSTALL, 0);
}
