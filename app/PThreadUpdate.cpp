#include "app/PThreadUpdate.h"

#include "app/AppCodes.h"
#include "app/PCatalogueRules.h"
#include "app/PNetwork.h"
#include "app/PWorkerReport.h"
#include "core/SDisk.h"
#include "core/SFile.h"

PThreadUpdate::PThreadUpdate()
    : isUpdate(false), result(0), completed(false), reportWindow(nullptr), mainWindow(nullptr)
{
}

PThreadUpdate::~PThreadUpdate()
{
    // Run reads the members: the thread must end before they go.
    Stop(STOP_WAIT);
}

bool PThreadUpdate::Run()
{
    result = 0;
    completed = false;
    if (!PIsProductFolderPath(userFolder, destFolder)) {
        result = INSTALL_RESULT_INSTALL;
        return false;
    }
    SDisk disk;
    SString archive = disk.GetTempFile();
    result = archive.IsEmpty() ? INSTALL_RESULT_DOWNLOAD : DownloadAndInstall(archive);
    if (!archive.IsEmpty())
        disk.RemoveFile(archive, false);
    return false;
}

int PThreadUpdate::DownloadAndInstall(const SString& archive)
{
    bool downloaded;
    {
        SFile file;
        file.Open(archive, true, true, false);
        PNetwork network(this, reportWindow);
        downloaded = network.Download(file.IsOpen() ? &file : nullptr, productUrl) && file.Flush();
    }
    if (!downloaded || IsStopRequested())
        return INSTALL_RESULT_DOWNLOAD;

    SDisk disk;
    if (disk.GetFileMd5(archive) != productMd5)
        return isUpdate ? INSTALL_RESULT_UPDATE : INSTALL_RESULT_INSTALL;
    if (IsStopRequested())
        return INSTALL_RESULT_DOWNLOAD;

    disk.CreateFolder(destFolder);
    if (!disk.EmptyFolder(destFolder, isUpdate ? "sav" : nullptr))
        return INSTALL_RESULT_FOLDER;

    // An update never writes over a save, even one the archive ships.
    bool extracted = disk.ExtractZip(archive, destFolder, isUpdate ? "sav" : nullptr);
    if (!extracted) {
        // A failed install leaves nothing behind; a failed update keeps the
        // saves and what was extracted.
        if (!isUpdate)
            disk.DeleteFolder(destFolder, true, true, false);
        return INSTALL_RESULT_EXTRACT;
    }
    completed = true;
    PPostWorkerCode(mainWindow, APP_WORKER_CATALOGUE, 0);
    return 0;
}
