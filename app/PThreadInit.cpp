#include "app/PThreadInit.h"

#include "app/AppCodes.h"
#include "app/PCatalogueRules.h"
#include "app/PWorkerReport.h"
#include "core/SAtomicFile.h"
#include "core/SDisk.h"
#include "core/SJsonArray.h"
#include "core/SJsonValue.h"
#include "core/SMd5.h"
#include "core/SMem.h"
#include "core/SStoppableNetwork.h"

PThreadInit::PThreadInit() : target(nullptr)
{
}

PThreadInit::~PThreadInit()
{
    // Run reads the members: the thread must end before they go.
    Stop(INFINITE);
}

bool PThreadInit::StopAndWait(DWORD milliseconds)
{
    if (!IsRunning())
        return true;
    RequestStop();
    Wait(milliseconds);
    return !IsRunning();
}

bool PThreadInit::Run()
{
    SStoppableNetwork network(this);
    SMem received;
    if (IsStopRequested() || !network.Download(&received, catalogueUrl))
        return false;

    // A page that is not a catalogue (a maintenance page, "{}") counts as not
    // fetched: stored, it would empty the grid and offer another client.
    SJsonObj downloaded;
    received.Seek(0);
    if (!downloaded.Parse(received.ReadString(-1)))
        return false;
    const SJsonItem* version = downloaded.Get("version");
    bool isCatalogue = version && version->kind == JSON_KIND_VALUE &&
                       static_cast<const SJsonValue*>(version)->type == JSON_TYPE_STRING &&
                       downloaded.ReadArray("apps");
    if (!isCatalogue || IsStopRequested())
        return false;

    // The same compact text (other spacing) is the same catalogue; another
    // member order is not.
    bool changed = SMd5String(downloaded.GetCompactText()) != catalogue.GetMd5();
    if (changed)
        SWriteFileAtomic(dbJsnPath, received.GetBuffer(), received.GetSize());

    // An archive is stored only when it is the one the catalogue names; with
    // no valid digest to check it against it is not fetched at all.
    SString expected = PReadText(&downloaded, "zip");
    bool archiveStored = false;
    SDisk disk;
    if (PIsMd5Text(expected) && expected != disk.GetFileMd5(dbZipPath)) {
        received.Resize(0, false);
        received.Seek(0);
        if (IsStopRequested())
            return false;
        if (network.Download(&received, thumbnailsUrl) && SMd5Mem(&received) == expected)
            archiveStored = SWriteFileAtomic(dbZipPath, received.GetBuffer(), received.GetSize());
    }
    if (IsStopRequested())
        return false;

    if (changed || archiveStored)
        PPostWorkerCode(target, APP_WORKER_CATALOGUE, 0);
    bool current = PReadText(&downloaded, "version") == APP_CLIENT_VERSION;
    PPostWorkerCode(target, current ? APP_WORKER_CLIENT_CURRENT : APP_WORKER_CLIENT_UPDATE, 0);
    return false;
}
