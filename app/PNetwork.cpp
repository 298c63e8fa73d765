#include "app/PNetwork.h"

#include "app/AppCodes.h"
#include "app/PProgress.h"
#include "app/PWorkerReport.h"

PNetwork::PNetwork(const SThread* worker, HWND target) : SStoppableNetwork(worker), m_target(target)
{
}

PNetwork::~PNetwork()
{
}

int PNetwork::OnProgress(int64_t totalSize, int64_t received, int length, const void* piece, SStream* destination)
{
    PPostWorkerCode(m_target, INSTALL_PROGRESS_DOWNLOAD, PDownloadPercent(totalSize, received));
    return SStoppableNetwork::OnProgress(totalSize, received, length, piece, destination);
}

void PNetwork::OnDone(int code)
{
    SStoppableNetwork::OnDone(code);
    PPostWorkerCode(m_target, INSTALL_PROGRESS_INSTALL, 0);
}
