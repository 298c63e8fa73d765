#include "app/PThreadUpdate.h"

#include "app/AppCodes.h"
#include "app/PCatalogueRules.h"
#include "app/PNetwork.h"
#include "app/PWorkerReport.h"
#include "core/SDisk.h"
#include "core/SFile.h"
#include "core/SMem.h"
#include "core/SZip.h"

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

    bool extracted = isUpdate ? PExtractKeepingSaves(archive, destFolder) : disk.ExtractZip(archive, destFolder);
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

namespace {

bool IsSaveName(const char* name)
{
    const char* extension = nullptr;
    for (const char* p = name; *p; ++p) {
        if (*p == '.')
            extension = p + 1;
        else if (*p == '\\' || *p == '/')
            extension = nullptr;
    }
    return extension && SString(extension).ToLower() == "sav";
}

}  // namespace

bool PExtractKeepingSaves(const char* zipPath, const char* folder)
{
    SMem content;
    if (!content.LoadFile(zipPath))
        return false;
    ZIP_HANDLE* handle = nullptr;
    if (SZipStartsWithLocalHeader(content.GetBuffer(), content.GetSize()))
        handle = SZipOpenMemory(content.GetBuffer(), content.GetSize());
    if (!handle)
        return false;

    SDisk disk;
    int code = SZipSetBaseFolder(handle, folder);
    ZIP_ITEM item;
    if (code == ZIP_OK)
        code = SZipGetItem(handle, -1, &item);
    int count = code == ZIP_OK ? item.index : 0;
    for (int index = 0; code == ZIP_OK && index < count; ++index) {
        code = SZipGetItem(handle, index, &item);
        if (code != ZIP_OK)
            break;
        if (!item.isFolder && IsSaveName(item.name) && SZipIsNameInside(item.name) &&
            disk.FileExists(SString(handle->state.baseFolder) + item.name))
            continue;
        code = SZipExtractToFile(handle, index, item.name);
    }
    SZipClose(handle);
    return code == ZIP_OK;
}
