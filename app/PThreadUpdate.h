#pragma once

#include <windows.h>

#include "core/SString.h"
#include "core/SThread.h"

// The install/update worker: downloads a product's archive into a temporary
// file, checks its MD5 digest, empties the product folder (an update keeps
// the ".sav" files) and extracts the archive into it. The temporary file is
// deleted on every path.
//
// The owner fills the members on the GUI thread, with copies of what the
// worker needs, and reads result and completed once the thread has ended.
// A stop request ends the run before the product folder is touched (result
// INSTALL_RESULT_DOWNLOAD); once the folder is being changed the run finishes.
class PThreadUpdate : public SThread
{
public:
    PThreadUpdate();
    // Stops a run that is still going (SThread::Stop with STOP_WAIT).
    ~PThreadUpdate() override;

    bool Run() override;

    bool isUpdate;
    // The product folder: userFolder + one folder name + "\". Anything else is
    // refused (INSTALL_RESULT_INSTALL) before any download.
    SString destFolder;
    SString productId;
    SString productMd5;
    SString productVersion;
    // 0 or an INSTALL_RESULT_ code.
    int result;
    // True once the archive was extracted into destFolder.
    bool completed;

    SString userFolder;
    // Finished address of the product's archive.
    SString productUrl;
    // The busy dialog (progress codes) and the main window
    // (APP_WORKER_CATALOGUE after a completed install or update).
    HWND reportWindow;
    HWND mainWindow;

private:
    // Downloads, checks and installs; the temporary file is the caller's.
    int DownloadAndInstall(const SString& archive);
};
