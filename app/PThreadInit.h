#pragma once

#include <windows.h>

#include "core/SJsonObj.h"
#include "core/SString.h"
#include "core/SThread.h"

// The start-up worker: fetches the catalogue, stores it when it differs from
// the copy the window loaded, fetches the thumbnail archive when the
// catalogue's digest of it differs from the local file's, and compares the
// catalogue's client version with this client's. Reports to the window with
// APP_WORKER_CATALOGUE (at most once), then exactly one of
// APP_WORKER_CLIENT_CURRENT and APP_WORKER_CLIENT_UPDATE; nothing at all when
// the catalogue was not fetched, is not a catalogue, or the run was asked to
// stop.
//
// The owner fills the members on the GUI thread while no run is going, then
// starts it. A stop request is honoured before every step and by the download
// observer; files are replaced atomically, so a stopped run never leaves
// db.jsn or db.zip half-written.
class PThreadInit : public SThread
{
public:
    PThreadInit();
    // Asks a run that is still going to stop and waits for it to end, however
    // long that takes: the run uses the members, and a busy thread is never
    // terminated. An owner that cannot wait lets a running object go instead
    // of deleting it.
    ~PThreadInit() override;

    bool Run() override;

    // Asks a running run to stop and waits up to the given time; true when no
    // run is going afterwards.
    bool StopAndWait(DWORD milliseconds);

    // The catalogue the window loaded (a copy).
    SJsonObj catalogue;
    SString dbJsnPath;
    SString dbZipPath;
    // Finished addresses of the catalogue and of the thumbnail archive.
    SString catalogueUrl;
    SString thumbnailsUrl;
    // The window the codes go to.
    HWND target;
};
