/*
 * Holds the client's model: the paths under the user folder, the catalogue parsed from db.jsn, the
 * installed list from user.jsn indexed by id, and the thumbnails from db.zip in a plain map and a
 * badged map. Folder, exe, installed and up-to-date answers all pass through FindInstallable's
 * checks, then through the injected pathExists test. BuildGrid turns these answers and the
 * thumbnail maps into installed and available sections. SetPaths must run before anything loads.
 * The maps own their images, and DeleteThumbnails calls beforeDeletingThumbnails first so that
 * holders of borrowed pictures let go.
 */
#include "app/PAppData.h"

#include "app/PCatalogueRules.h"
#include "core/SFile.h"
#include "core/SMem.h"
#include "core/SZip.h"
#include "platform/SImage.h"

namespace {

// Parses the file into the container. A file that does not parse leaves the
// container empty ("empty" is "{}" or "[]"), never partly filled.
bool LoadJsonFile(const char* path, SJsonItem* node, const char* empty)
{
    SFile file;
    // A file that does not open returns false and leaves the container exactly as it was.
    if (!file.Open(path, false, false, true))
        return false;
    // A parse failure empties the container but still returns true, so true means the file opened,
    // not that it parsed.
    if (!node->ParseStream(&file))
        node->Parse(empty);
    return true;
}

// One archive entry as the thumbnail maps take it: the decoded picture and
// its badged copy, both null when the entry does not decode; unreadable when
// its data do not unpack (which leaves the whole archive unread).
struct DECODED_THUMBNAIL
{
    SImage* plain = nullptr;
    SImage* badged = nullptr;
    bool unreadable = false;
};

// A stored entry is checked and decoded where it lies in the archive; a
// deflated one is inflated first.
DECODED_THUMBNAIL DecodeThumbnail(const ZIP_DATA& data, const SImage* badge)
{
    DECODED_THUMBNAIL result;
    SMem inflated;
    // For a stored entry the bytes point into the archive buffer itself, so the archive must
    // outlive the decode.
    const uint8_t* bytes = data.bytes;
    size_t size = static_cast<size_t>(data.size);
    if (data.stored) {
        result.unreadable = SZipCheckStored(data) != ZIP_OK;
    } else {
        result.unreadable = SZipReadData(data, &inflated) != ZIP_OK;
        bytes = inflated.GetBuffer();
        size = static_cast<size_t>(inflated.GetSize());
    }
    if (result.unreadable)
        return result;
    SImage* plain = new SImage;
    // A picture that does not decode leaves both pointers null with unreadable false, so only this
    // entry is skipped.
    if (!plain->Load(bytes, size)) {
        delete plain;
        return result;
    }
    SImage* badged = new SImage;
    badged->CopyFrom(*plain);
    // The badge goes 4 pixels in from the bottom-right corner. A 64x64 picture with a 16x16 badge
    // gets it at (44, 44). The badged copy exists even when there is no badge.
    if (!badged->IsEmpty() && badge && !badge->IsEmpty())
        badged->Blend(badged->GetWidth() - badge->GetWidth() - 4, badged->GetHeight() - badge->GetHeight() - 4, badge,
                      0, 0, -1, -1);
    result.plain = plain;
    result.badged = badged;
    return result;
}

}  // namespace

PAPP_DATA::PAPP_DATA() : pathExists(nullptr), runParallel(nullptr)
{
}

PAPP_DATA::~PAPP_DATA()
{
    DeleteThumbnails();
}

void PAPP_DATA::SetPaths(const char* base)
{
    userFolder = SString(base) + "Tavrik\\";
    dbJsnPath = userFolder + "db.jsn";
    dbZipPath = userFolder + "db.zip";
    userJsnPath = userFolder + "user.jsn";
}

bool PAPP_DATA::LoadUserList()
{
    // The index is rebuilt from whatever installed holds afterwards, so a user.jsn that does not
    // open keeps the previous list indexed.
    installedById.RemoveAll();
    bool opened = LoadJsonFile(userJsnPath, &installed, "[]");
    for (int i = 0; i < installed.items.GetCount(); ++i) {
        SJsonItem* item = installed.items[i];
        if (item->kind != JSON_KIND_OBJECT)
            continue;
        SJsonObj* entry = static_cast<SJsonObj*>(item);
        // Non-object items are skipped. A repeated id is refused by Add, so the first entry keeps
        // it.
        installedById.Add(PReadText(entry, "id"), entry);
    }
    return opened;
}

bool PAPP_DATA::LoadCatalogue()
{
    // itemProducts points into the catalogue that the reparse replaces, so it is emptied first.
    itemProducts.RemoveAll();
    return LoadJsonFile(dbJsnPath, &catalogue, "{}");
}

bool PAPP_DATA::WriteUserList(SMem* out) const
{
    return installed.Write(out, 1, 0);
}

SJsonArray* PAPP_DATA::GetApps()
{
    return catalogue.SetArray("apps");
}

bool PAPP_DATA::Exists(const char* path) const
{
    // Without an injected test every path counts as missing, so nothing reads as installed.
    return pathExists && pathExists(path);
}

std::vector<bool> PAPP_DATA::FindInstallable()
{
    SJsonArray* apps = GetApps();
    int count = apps->items.GetCount();
    // The indices match apps items one for one, and non-object items stay false.
    std::vector<bool> installable(count, false);
    SMap<SString, bool> ids;
    SMap<SString, bool> folders;
    for (int i = 0; i < count; ++i) {
        SJsonItem* item = apps->items[i];
        if (item->kind != JSON_KIND_OBJECT)
            continue;
        SJsonObj* product = static_cast<SJsonObj*>(item);
        SString id = PReadText(product, "id");
        SString folder = PReadText(product, "folder");
        // Map::Add refuses a key an earlier entry holds: that entry keeps it.
        bool firstId = ids.Add(id, true);
        // Folders are compared lowercased, so "Game" after "game" is refused. An earlier entry
        // that is itself invalid still claims its id and folder.
        bool firstFolder = folders.Add(folder.ToLower(), true);
        // An empty exe only means nothing to launch; any other must stay
        // inside the folder.
        SString exe = PReadText(product, "exe");
        installable[i] = firstId && firstFolder && PIsValidProductId(id) && PIsValidFolderName(folder) &&
                         (exe.IsEmpty() || PIsValidExePath(exe));
    }
    return installable;
}

bool PAPP_DATA::IsInstallable(const SJsonObj* product)
{
    if (!product)
        return false;
    // The whole catalogue is rechecked on every call. The product is matched by pointer, so only
    // an entry of the loaded catalogue can pass.
    std::vector<bool> installable = FindInstallable();
    SJsonArray* apps = GetApps();
    for (int i = 0; i < apps->items.GetCount(); ++i) {
        if (apps->items[i] == product)
            return installable[i];
    }
    return false;
}

SString PAPP_DATA::GetProductFolder(const SJsonObj* product, bool mustExist)
{
    if (!IsInstallable(product))
        return SString();
    // For folder "orb" the result is userFolder + "orb\".
    SString folder = userFolder + PReadText(product, "folder") + "\\";
    if (mustExist && !Exists(folder))
        return SString();
    return folder;
}

SString PAPP_DATA::GetProductExe(const SJsonObj* product)
{
    SString folder = GetProductFolder(product, false);
    SString exe = PReadText(product, "exe");
    // The exe is taken as relative to the product folder.
    if (folder.IsEmpty() || exe.IsEmpty())
        return SString();
    return folder + exe;
}

bool PAPP_DATA::IsInstalled(const SJsonObj* product)
{
    return !GetProductFolder(product, true).IsEmpty();
}

SJsonObj* PAPP_DATA::FindInstalled(const char* id) const
{
    SJsonObj* entry = nullptr;
    // A null id is looked up as the empty string.
    installedById.Get(id ? id : "", &entry);
    return entry;
}

bool PAPP_DATA::IsUpToDate(const SJsonObj* product)
{
    if (!IsInstalled(product))
        return false;
    SJsonObj* entry = FindInstalled(PReadText(product, "id"));
    // Versions match only as identical text; they are never ordered.
    return entry && PReadText(entry, "version") == PReadText(product, "version");
}

SJsonObj* PAPP_DATA::RecordVersion(const char* id, const char* version)
{
    SJsonObj* entry = FindInstalled(id);
    if (!entry) {
        // A new entry is appended to installed and indexed at once, so later lookups find it
        // before the next reload.
        entry = installed.AddObject();
        entry->SetString("id", id);
        installedById.Add(SString(id), entry);
    }
    entry->SetString("version", version);
    return entry;
}

bool PAPP_DATA::RecordUninstall(const char* id)
{
    SJsonObj* entry = FindInstalled(id);
    if (!entry)
        return false;
    // The entry stays with an empty version instead of being removed, so the index never holds a
    // removed pointer. False means there is nothing to save.
    entry->SetString("version", "");
    return true;
}

std::vector<PAPP_SECTION> PAPP_DATA::BuildGrid()
{
    std::vector<bool> installable = FindInstallable();
    SJsonArray* apps = GetApps();
    std::vector<PAPP_SECTION> sections;
    // The first pass collects installed products and the second the available ones; a section
    // without tiles is dropped.
    for (int section = 0; section < 2; ++section) {
        bool installedSection = section == 0;
        PAPP_SECTION current;
        current.caption = installedSection ? APP_SECTION_INSTALLED : APP_SECTION_AVAILABLE;
        for (int i = 0; i < apps->items.GetCount(); ++i) {
            SJsonItem* item = apps->items[i];
            if (item->kind != JSON_KIND_OBJECT)
                continue;
            SJsonObj* product = static_cast<SJsonObj*>(item);
            SString id = PReadText(product, "id");
            SString version = PReadText(product, "version");
            SString year = PReadText(product, "year");
            // The same test as IsInstalled, taken from the precomputed vector instead of
            // rechecking the catalogue per tile.
            bool present = installable[i] && Exists(userFolder + PReadText(product, "folder") + "\\");
            if (present != installedSection)
                continue;
            SString installedVersion = PReadText(FindInstalled(id), "version");
            // Only installed tiles can be flagged, and any textual difference between the versions
            // counts.
            bool updateAvailable = installedSection && version != installedVersion;

            PAPP_TILE tile;
            tile.product = product;
            tile.updateAvailable = updateAvailable;
            tile.image = nullptr;
            (updateAvailable ? thumbsBadged : thumbs).Get(id, &tile.image);
            tile.label = PReadText(product, "name");
            if (!year.IsEmpty())
                tile.label = tile.label + " \x95 " + year;
            tile.label = tile.label + "\n";
            // For name "Orb" with no year, installed 1.0 and catalogue 1.2, the label reads
            // "Orb\n1.0 (1.2 is available)".
            if (updateAvailable)
                tile.label = tile.label + installedVersion + " (" + version + " is available)";
            else
                tile.label = tile.label + version;
            current.tiles.push_back(tile);
        }
        if (!current.tiles.empty())
            sections.push_back(current);
    }
    return sections;
}

int PAPP_DATA::LoadThumbnails(const SImage* badge, const std::function<void()>& alongside)
{
    // Deletion runs first, so the grid drops its borrowed images before they are freed.
    DeleteThumbnails();
    SMem archive;
    std::vector<ZIP_FILE> entries;
    // A missing or unlistable archive still runs alongside, so its work is not skipped, and the
    // count returned is 0.
    if (!archive.LoadFile(dbZipPath) || !SZipListFiles(archive.GetBuffer(), archive.GetSize(), &entries)) {
        if (alongside)
            alongside();
        return 0;
    }
    // Each entry is unpacked, decoded and badged on whichever thread takes
    // it, into its own slot; the maps are filled afterwards in archive order.
    const int count = static_cast<int>(entries.size());
    // Each call writes only its own slot, so no locking is needed. decode captures by reference,
    // so runParallel must finish every call before it returns.
    std::vector<DECODED_THUMBNAIL> decoded(static_cast<size_t>(count));
    const std::function<void(int)> decode = [&](int i) { decoded[i] = DecodeThumbnail(entries[i].data, badge); };
    if (runParallel) {
        runParallel(count, decode, alongside);
    } else {
        // The serial path runs alongside before decoding rather than during it.
        if (alongside)
            alongside();
        for (int i = 0; i < count; ++i)
            decode(i);
    }
    // An archive that does not unpack whole gives no thumbnails.
    bool unpacked = true;
    // One unreadable entry discards every decoded picture, including the good ones.
    for (const DECODED_THUMBNAIL& entry : decoded)
        unpacked = unpacked && !entry.unreadable;
    for (int i = 0; i < count; ++i) {
        if (!unpacked) {
            delete decoded[i].plain;
            delete decoded[i].badged;
        } else if (decoded[i].plain) {
            AddThumbnail(entries[i].name, decoded[i].plain, decoded[i].badged);
        }
    }
    // This counts the thumbnails actually stored, not the archive entries.
    return thumbs.GetCount();
}

bool PAPP_DATA::AddThumbnail(const char* entryName, SImage* plain, SImage* badged)
{
    SString key = PThumbnailKey(entryName);
    // The function takes ownership in every case. For a repeated key the first images are kept and
    // the later ones are freed.
    if (thumbs.Contains(key) || thumbsBadged.Contains(key)) {
        delete plain;
        delete badged;
        return false;
    }
    thumbs.Add(key, plain);
    thumbsBadged.Add(key, badged);
    return true;
}

void PAPP_DATA::DeleteThumbnails()
{
    // Runs before freeing, and also from the destructor, so no holder keeps a freed picture.
    if (beforeDeletingThumbnails)
        beforeDeletingThumbnails();
    thumbs.DeleteAll();
    thumbsBadged.DeleteAll();
}
