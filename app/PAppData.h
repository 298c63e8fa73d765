#pragma once

#include <functional>
#include <vector>

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SMap.h"
#include "core/SString.h"
#include "core/Types.h"

class SImage;
class SMem;

// Captions of the grid's two sections, in display order.
#define APP_SECTION_INSTALLED "INSTALLED GAMES AND SOFTWARE"
#define APP_SECTION_AVAILABLE "AVAILABLE PRODUCTS"
// Label colour of a tile whose product has an update.
constexpr uint32_t APP_HIGHLIGHT_COLOR = 0x385441;

// One tile of the grid as the catalogue model decides it.
struct PAPP_TILE
{
    // The catalogue entry (owned by the catalogue).
    SJsonObj* product;
    // Name [+ " \x95 " + year] + "\n" + version line.
    SString label;
    // The plain or the badged thumbnail (owned by the thumbnail maps), or null.
    SImage* image;
    bool updateAvailable;
};

// One section of the grid; only sections that hold tiles are produced.
struct PAPP_SECTION
{
    const char* caption;
    std::vector<PAPP_TILE> tiles;
};

// Tells whether a file-system object exists at a path (which may end with a
// backslash). The Windows build's probe is PPathExists; tests give their own.
typedef bool (*PPathProbe)(const char* path);

// Calls job(i) once for every i in [0, count), in any order and on any
// threads, and alongside (when given) once on the calling thread meanwhile;
// returns when every call has returned. The Windows build's runner is
// PRunParallel; without one the caller runs alongside, then the jobs in order.
typedef void (*PParallelRunner)(int count, const std::function<void(int)>& job,
                                const std::function<void()>& alongside);

// The main window's catalogue model: the per-user paths, the parsed db.jsn and
// user.jsn, the thumbnails and the maps between them. Used on the GUI thread
// only; the workers get copies.
//
// The product queries take the catalogue entry they ask about (the window
// passes its selected product, or null for none). A product whose id, folder
// or non-empty exe is not safe to use as a path, or whose id or folder
// (ignoring case) an earlier entry already uses, is not installable: it has no
// product folder and no executable, is never listed as installed and cannot
// be installed. An empty exe leaves a product installable with nothing to
// launch.
struct PAPP_DATA
{
    SString userFolder;
    SString dbJsnPath;
    SString dbZipPath;
    SString userJsnPath;
    SJsonObj catalogue;
    // Product id -> plain and badged thumbnail; both maps own their images.
    SMap<SString, SImage*> thumbs;
    SMap<SString, SImage*> thumbsBadged;
    // Grid item identifier -> catalogue entry; filled by the window.
    SMap<ID, SJsonObj*> itemProducts;
    SJsonArray installed;
    // "id" -> first user.jsn entry of that id.
    SMap<SString, SJsonObj*> installedById;

    PPathProbe pathExists;
    // Decodes and badges the thumbnails; null: one after another.
    PParallelRunner runParallel;
    // Called just before the thumbnails are deleted, while they are whole:
    // whatever shows them without a copy of its own (the window's grid)
    // lets go of them there.
    std::function<void()> beforeDeletingThumbnails;

    PAPP_DATA();
    // Deletes the thumbnails.
    ~PAPP_DATA();
    PAPP_DATA(const PAPP_DATA&) = delete;
    PAPP_DATA& operator=(const PAPP_DATA&) = delete;

    // userFolder = base + "Tavrik\" (base is the application-data folder with
    // a final backslash, or empty), and the three file paths inside it.
    void SetPaths(const char* base);

    // Reads user.jsn into installed and rebuilds installedById. A file that
    // does not open keeps the list as it was (false); one that does not parse
    // as an array leaves the list empty, never partly read.
    bool LoadUserList();
    // Reads db.jsn into catalogue the same way (an object), and empties
    // itemProducts, whose entries pointed into the old catalogue.
    bool LoadCatalogue();
    // installed as user.jsn holds it: indent 1 (TAB, CR LF), no flags.
    bool WriteUserList(SMem* out) const;
    // Rewrites user.jsn whole through an atomic replace; false when the file
    // could not be replaced (the old one then stays whole).
    bool SaveUserList() const;

    // The catalogue's "apps" array, made empty in memory when it is missing or
    // not an array (the file is not changed).
    SJsonArray* GetApps();

    bool IsInstallable(const SJsonObj* product);
    // userFolder + folder + "\", or empty (no or not installable product; with
    // mustExist, also when nothing exists at that path).
    SString GetProductFolder(const SJsonObj* product, bool mustExist);
    // The product folder + exe, or empty (also for an empty exe); the file is
    // not looked up.
    SString GetProductExe(const SJsonObj* product);
    bool IsInstalled(const SJsonObj* product);
    // The user.jsn entry of the id, or null.
    SJsonObj* FindInstalled(const char* id) const;
    // Installed, with a user.jsn entry whose "version" equals the catalogue's
    // (byte for byte; two empty texts are equal).
    bool IsUpToDate(const SJsonObj* product);

    // A completed install or update: the id's entry (appended as {"id"} and
    // mapped when new) gets "version". Returns the entry.
    SJsonObj* RecordVersion(const char* id, const char* version);
    // An uninstall: the id's entry, when there is one, gets an empty
    // "version". False when the id has no entry (nothing to save).
    bool RecordUninstall(const char* id);

    // The grid's content: the installed section (installable products whose
    // folder exists), then the available section (every other object of
    // "apps"), each only when it holds a tile.
    std::vector<PAPP_SECTION> BuildGrid();

    // Replaces the thumbnails with those of db.zip: every entry that decodes
    // as an image, and a copy with the badge blended into its lower right
    // corner (4 pixels in) when a badge is given. The entries are decoded
    // and badged through runParallel and kept in archive order, so the first
    // entry of a key wins. A missing or broken archive leaves no thumbnails.
    // alongside, when given, runs once on the calling thread while the
    // entries decode. Returns how many products got one.
    int LoadThumbnails(const SImage* badge, const std::function<void()>& alongside = nullptr);
    // Adds a decoded thumbnail and its badged copy under the key of the
    // archive entry's name. When the key is taken, both images are deleted
    // and false returned. The maps own what they keep.
    bool AddThumbnail(const char* entryName, SImage* plain, SImage* badged);
    // Deletes every thumbnail and empties both maps, after
    // beforeDeletingThumbnails; safe to call again.
    void DeleteThumbnails();

private:
    bool Exists(const char* path) const;
    // installable[i] for every element i of "apps" (false for non-objects).
    std::vector<bool> FindInstallable();
};

// The Windows probe: GetFileAttributesA succeeds for the path.
bool PPathExists(const char* path);
// The Windows runner: a worker pool with a thread per processor that the
// process may run on.
void PRunParallel(int count, const std::function<void(int)>& job, const std::function<void()>& alongside);
// The application-data folder from the shell with a final backslash, or empty
// when the shell cannot give it.
SString PAppDataBase();
