/*
 * Tests PAPP_DATA, which joins the downloaded catalogue and the user's installed list into grid
 * sections, answers per-product queries, writes user.jsn, and loads catalogue, list and thumbnails
 * from files. The fixture swaps pathExists for a lookup in g_present, so "installed" depends only
 * on which folders a test declares with Present. Load parses both documents and indexes the
 * installed list by id. Thumbnail tests build stored zip archives in temporary files, and a custom
 * runner shows that decoding out of order still gives results in archive order.
 */
#include "app/PAppData.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/SMem.h"
#include "platform/SImage.h"
#include "tests/app/StoredZip.h"
#include "tests/core/TempFile.h"
#include "tests/platform/ImageFixtures.h"

namespace {

// The folders that "exist" for the model under test, as full paths.
std::set<std::string> g_present;

// Matches the exact string, so a path must agree in case and trailing backslash with what Present
// inserted.
bool FakeExists(const char* path)
{
    return g_present.count(path) > 0;
}

std::string Text(const SMem& mem)
{
    // Uses the buffer's size, not a terminator, so the written bytes are compared exactly.
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetSize());
}

class PAppDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // g_present is global and outlives each test, so it is emptied before the fake lookup is
        // installed.
        g_present.clear();
        data.pathExists = FakeExists;
        data.SetPaths("C:\\AppData\\");
    }

    // Builds paths exactly as GetProductFolder returns them, trailing backslash included, so
    // FakeExists can find them.
    void Present(const char* folder) { g_present.insert(std::string("C:\\AppData\\Tavrik\\") + folder + "\\"); }

    // ASSERT inside this void helper only returns from the helper, so a parse failure is reported
    // while the calling test still runs.
    void Load(const char* catalogue, const char* user)
    {
        ASSERT_TRUE(data.catalogue.Parse(catalogue));
        ASSERT_TRUE(data.installed.Parse(user));
        for (int i = 0; i < data.installed.items.GetCount(); ++i) {
            // Non-object elements of the installed list are skipped, as the grid row "non-object
            // elements skipped" expects.
            if (data.installed.items[i]->kind != JSON_KIND_OBJECT)
                continue;
            SJsonObj* entry = static_cast<SJsonObj*>(data.installed.items[i]);
            // The grid row "first user entry of an id wins" depends on this index keeping the
            // earlier of two entries with the same id.
            data.installedById.Add(SString(entry->ReadString("id")), entry);
        }
    }

    // Sections as "[caption]" followed by the tiles' labels, newlines shown
    // as '/', an updatable tile marked with '*'.
    std::string Grid()
    {
        std::string out;
        for (const PAPP_SECTION& section : data.BuildGrid()) {
            out += std::string("[") + section.caption + "]";
            for (const PAPP_TILE& tile : section.tiles) {
                std::string label = tile.label.GetText();
                for (char& c : label)
                    if (c == '\n')
                        c = '/';
                // Example: an updatable Maze whose label is "Maze\n" plus " (2.0 is available)"
                // appears as " *Maze/ (2.0 is available);".
                out += (tile.updateAvailable ? " *" : " ") + label + ";";
            }
        }
        return out;
    }

    // Casts without checking the kind, so it only suits indexes whose catalogue entry is an
    // object.
    SJsonObj* Product(int index) { return static_cast<SJsonObj*>(data.GetApps()->items[index]); }

    PAPP_DATA data;
};

TEST_F(PAppDataTest, PathsLieInTheUserFolder)
{
    EXPECT_STREQ("C:\\AppData\\Tavrik\\", data.userFolder);
    EXPECT_STREQ("C:\\AppData\\Tavrik\\db.jsn", data.dbJsnPath);
    EXPECT_STREQ("C:\\AppData\\Tavrik\\db.zip", data.dbZipPath);
    EXPECT_STREQ("C:\\AppData\\Tavrik\\user.jsn", data.userJsnPath);
    // An empty base gives a folder relative to the working directory.
    data.SetPaths("");
    EXPECT_STREQ("Tavrik\\", data.userFolder);
}

// One grid row: what is the failure message, present lists the folder names passed to Present, and
// grid is the expected Grid() string.
struct GridCase
{
    const char* what;
    const char* catalogue;
    const char* user;
    std::vector<const char*> present;
    const char* grid;
};

class PAppDataGridTest : public PAppDataTest, public ::testing::WithParamInterface<GridCase>
{
};

TEST_P(PAppDataGridTest, SectionsAndLabels)
{
    const GridCase& row = GetParam();
    for (const char* folder : row.present)
        Present(folder);
    Load(row.catalogue, row.user);
    EXPECT_EQ(row.grid, Grid()) << row.what;
}

// ORBIT has a year, which joins its name on the first label line; MAZE has none and keeps its
// executable in a subfolder.
#define ORBIT R"({"id":"ORBIT001","name":"Orbit","version":"1.2","year":"2023","folder":"Orbit","exe":"orbit.exe"})"
#define MAZE R"({"id":"MAZE0002","name":"Maze","version":"2.0","folder":"Maze","exe":"bin\\maze.exe"})"

// Example, row "folder present without user entry": the Maze folder exists, so it counts as
// installed with an empty version; since "" differs from "2.0", the tile is marked and shows the
// available version. In the number-version rows a numeric version reads as "", so an installed "9"
// needs an update and an installed "" is current.
INSTANTIATE_TEST_SUITE_P(
    Rows, PAppDataGridTest,
    ::testing::Values(
        GridCase{"nothing installed: no installed header", R"({"apps":[)" ORBIT "," MAZE "]}", "[]", {},
                 "[AVAILABLE PRODUCTS] Orbit \x95 2023/1.2; Maze/2.0;"},
        GridCase{"everything installed and current: no available header", R"({"apps":[)" ORBIT "," MAZE "]}",
                 R"([{"id":"ORBIT001","version":"1.2"},{"id":"MAZE0002","version":"2.0"}])", {"Orbit", "Maze"},
                 "[INSTALLED GAMES AND SOFTWARE] Orbit \x95 2023/1.2; Maze/2.0;"},
        GridCase{"empty catalogue: empty grid", R"({"apps":[]})", "[]", {}, ""},
        GridCase{"no apps member: empty grid", R"({"version":"1.1.1"})", "[]", {}, ""},
        GridCase{"folder present without user entry: update from nothing", R"({"apps":[)" MAZE "]}", "[]", {"Maze"},
                 "[INSTALLED GAMES AND SOFTWARE] *Maze/ (2.0 is available);"},
        GridCase{"outdated install", R"({"apps":[)" ORBIT "," MAZE "]}", R"([{"id":"ORBIT001","version":"1.0"}])",
                 {"Orbit"}, "[INSTALLED GAMES AND SOFTWARE] *Orbit \x95 2023/1.0 (1.2 is available);"
                            "[AVAILABLE PRODUCTS] Maze/2.0;"},
        GridCase{"number version reads empty and counts as current once installed",
                 R"({"apps":[{"id":"N1","name":"Num","version":1,"year":2023,"folder":"Num","exe":"n.exe"}]})",
                 R"([{"id":"N1","version":"9"}])", {"Num"}, "[INSTALLED GAMES AND SOFTWARE] *Num/9 ( is available);"},
        GridCase{"number version with an empty installed version is current",
                 R"({"apps":[{"id":"N1","name":"Num","version":1,"folder":"Num","exe":"n.exe"}]})",
                 R"([{"id":"N1","version":""}])", {"Num"}, "[INSTALLED GAMES AND SOFTWARE] Num/;"},
        GridCase{"first user entry of an id wins", R"({"apps":[)" MAZE "]}",
                 R"([{"id":"MAZE0002","version":"2.0"},{"id":"MAZE0002","version":"1.0"}])", {"Maze"},
                 "[INSTALLED GAMES AND SOFTWARE] Maze/2.0;"},
        GridCase{"non-object elements skipped", R"({"apps":[1,"x",)" MAZE ",null]})", R"([3,{"id":"MAZE0002"}])",
                 {}, "[AVAILABLE PRODUCTS] Maze/2.0;"},
        GridCase{"unsafe folder listed as available even when it exists",
                 R"({"apps":[{"id":"UP","name":"Up","version":"1","folder":"..","exe":"a.exe"}]})", "[]", {".."},
                 "[AVAILABLE PRODUCTS] Up/1;"},
        GridCase{"a second entry with the same folder in other case is not installable",
                 R"({"apps":[)" MAZE R"(,{"id":"MAZE0003","name":"Twin","version":"1","folder":"MAZE","exe":"t.exe"}]})",
                 "[]", {"Maze", "MAZE"}, "[INSTALLED GAMES AND SOFTWARE] *Maze/ (2.0 is available);"
                                         "[AVAILABLE PRODUCTS] Twin/1;"}));

// Passing true to GetProductFolder also requires the folder to exist; here it does, so both calls
// agree.
TEST_F(PAppDataTest, QueriesOnAnInstalledProduct)
{
    Present("Maze");
    Load(R"({"apps":[)" MAZE "]}", R"([{"id":"MAZE0002","version":"2.0"}])");
    SJsonObj* maze = Product(0);
    EXPECT_STREQ("C:\\AppData\\Tavrik\\Maze\\", data.GetProductFolder(maze, false));
    EXPECT_STREQ("C:\\AppData\\Tavrik\\Maze\\", data.GetProductFolder(maze, true));
    // The executable path is the product folder joined with the catalogue's exe, subfolder
    // included.
    EXPECT_STREQ("C:\\AppData\\Tavrik\\Maze\\bin\\maze.exe", data.GetProductExe(maze));
    EXPECT_TRUE(data.IsInstalled(maze));
    EXPECT_TRUE(data.IsUpToDate(maze));
    // FindInstalled returns the very list element, not a copy.
    EXPECT_EQ(static_cast<SJsonItem*>(data.installed.items[0]), data.FindInstalled("MAZE0002"));
    EXPECT_EQ(nullptr, data.FindInstalled("OTHER"));
}

TEST_F(PAppDataTest, QueriesWithoutProductOrFolder)
{
    // Nothing is marked present, so only the folder check decides the results below.
    Load(R"({"apps":[)" MAZE "]}", R"([{"id":"MAZE0002","version":"2.0"}])");
    SJsonObj* maze = Product(0);
    EXPECT_STREQ("C:\\AppData\\Tavrik\\Maze\\", data.GetProductFolder(maze, false));
    EXPECT_STREQ("", data.GetProductFolder(maze, true));
    EXPECT_FALSE(data.IsInstalled(maze));
    EXPECT_FALSE(data.IsUpToDate(maze)) << "a user entry alone does not make it installed";
    // A null product gives an empty path and false rather than failing.
    EXPECT_STREQ("", data.GetProductFolder(nullptr, false));
    EXPECT_STREQ("", data.GetProductExe(nullptr));
    EXPECT_FALSE(data.IsInstalled(nullptr));
}

TEST_F(PAppDataTest, UninstalledEntryIsNotUpToDate)
{
    Present("Maze");
    // An empty installed version never matches the catalogue's, even though the folder exists.
    Load(R"({"apps":[)" MAZE "]}", R"([{"id":"MAZE0002","version":""}])");
    EXPECT_TRUE(data.IsInstalled(Product(0)));
    EXPECT_FALSE(data.IsUpToDate(Product(0)));
}

// Catalogue values that would reach outside the product's own folder leave
// the product without folder and executable; an empty exe leaves only the
// executable out.
TEST_F(PAppDataTest, UnsafeProductsHaveNoFolder)
{
    // By index: "." and ".." as folders, an exe that climbs out, an id with a space, a repeated
    // id, a folder differing only in case from an earlier one, an empty folder, an empty exe and a
    // missing exe.
    const char* catalogue = R"({"apps":[
        {"id":"A1","folder":".","exe":"a.exe"},
        {"id":"A2","folder":"..","exe":"a.exe"},
        {"id":"A3","folder":"Good","exe":"..\\..\\x.exe"},
        {"id":"a b","folder":"Other","exe":"a.exe"},
        {"id":"A5","folder":"Fine","exe":"a.exe"},
        {"id":"A5","folder":"Fine2","exe":"a.exe"},
        {"id":"A7","folder":"fine","exe":"a.exe"},
        {"id":"A8","folder":"","exe":"a.exe"},
        {"id":"A9","folder":"Nine","exe":""},
        {"id":"A10","folder":"Ten"}
    ]})";
    Load(catalogue, "[]");
    // Only the first of the two A5 entries stays installable; the second and the "fine" entry lose
    // out to the earlier "Fine". Entries 8 and 9 are installable but have no executable.
    const bool installable[] = {false, false, false, false, true, false, false, false, true, true};
    const bool hasExe[] = {false, false, false, false, true, false, false, false, false, false};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(installable[i], data.IsInstallable(Product(i))) << "entry " << i;
        EXPECT_EQ(installable[i], !data.GetProductFolder(Product(i), false).IsEmpty()) << "entry " << i;
        EXPECT_EQ(hasExe[i], !data.GetProductExe(Product(i)).IsEmpty()) << "entry " << i;
    }
}

// A product without executable is listed, installed, updated and uninstalled
// like any other; it only has nothing to launch.
TEST_F(PAppDataTest, InstalledProductWithoutExeKeepsItsFolder)
{
    Present("Docs");
    Load(R"({"apps":[{"id":"DOCS0001","name":"Docs","version":"2.0","folder":"Docs","exe":""}]})",
         R"([{"id":"DOCS0001","version":"1.0"}])");
    SJsonObj* docs = Product(0);
    EXPECT_EQ("[INSTALLED GAMES AND SOFTWARE] *Docs/1.0 (2.0 is available);", Grid());
    EXPECT_STREQ("C:\\AppData\\Tavrik\\Docs\\", data.GetProductFolder(docs, true));
    EXPECT_STREQ("", data.GetProductExe(docs));
    EXPECT_TRUE(data.IsInstalled(docs));
    EXPECT_FALSE(data.IsUpToDate(docs));
    // RecordVersion changes the in-memory list, so the product turns current without reloading.
    data.RecordVersion("DOCS0001", "2.0");
    EXPECT_TRUE(data.IsUpToDate(docs));
}

// user.jsn exactly as the client writes it: TAB indentation, CR LF line ends,
// no line end after the last bracket, members in the order id, version.
TEST_F(PAppDataTest, UserListBytes)
{
    ASSERT_TRUE(data.installed.Parse("[]"));
    data.RecordVersion("ORBIT001", "1.0");
    SMem first;
    ASSERT_TRUE(data.WriteUserList(&first));
    const std::string one = "[\r\n\t{\r\n\t\t\"id\": \"ORBIT001\",\r\n\t\t\"version\": \"1.0\"\r\n\t}\r\n]";
    // Counts the expected string itself: 3 + 4 + 21 + 20 + 4 + 1 bytes.
    EXPECT_EQ(53u, one.size());
    EXPECT_EQ(one, Text(first));

    // A new id is appended at the end, while an existing id is updated where it stands, which is
    // why ORBIT001 stays first.
    data.RecordVersion("MAZE0002", "2.0");
    data.RecordVersion("ORBIT001", "1.1");
    SMem second;
    ASSERT_TRUE(data.WriteUserList(&second));
    EXPECT_EQ("[\r\n\t{\r\n\t\t\"id\": \"ORBIT001\",\r\n\t\t\"version\": \"1.1\"\r\n\t},\r\n"
              "\t{\r\n\t\t\"id\": \"MAZE0002\",\r\n\t\t\"version\": \"2.0\"\r\n\t}\r\n]",
              Text(second));

    // Uninstalling blanks the version but keeps the entry; an unknown id returns false and adds
    // nothing.
    EXPECT_TRUE(data.RecordUninstall("ORBIT001"));
    EXPECT_FALSE(data.RecordUninstall("NEVER001"));
    SMem third;
    ASSERT_TRUE(data.WriteUserList(&third));
    EXPECT_EQ("[\r\n\t{\r\n\t\t\"id\": \"ORBIT001\",\r\n\t\t\"version\": \"\"\r\n\t},\r\n"
              "\t{\r\n\t\t\"id\": \"MAZE0002\",\r\n\t\t\"version\": \"2.0\"\r\n\t}\r\n]",
              Text(third));
}

// A user entry written with its members the other way round keeps its order;
// a new version replaces the text in place.
TEST_F(PAppDataTest, RecordVersionKeepsMemberOrder)
{
    // A catalogue without an apps member is enough here; only the installed list is edited.
    Load("{}", R"([{"version":"1","id":"X1","extra":true}])");
    data.RecordVersion("X1", "2");
    // The extra member and the version-first order survive the update.
    EXPECT_STREQ(R"([{"version":"2","id":"X1","extra":true}])", data.installed.GetCompactText());
}

TEST_F(PAppDataTest, LoadingFiles)
{
    TempFile user(".user"), catalogue(".db");
    data.userJsnPath = user.Path();
    data.dbJsnPath = catalogue.Path();

    // Missing files keep what was loaded.
    Load(R"({"apps":[)" MAZE "]}", R"([{"id":"MAZE0002","version":"2.0"}])");
    // A missing file returns false and leaves the data loaded before untouched.
    EXPECT_FALSE(data.LoadUserList());
    EXPECT_FALSE(data.LoadCatalogue());
    EXPECT_EQ(1, data.installed.items.GetCount());
    EXPECT_NE(nullptr, data.FindInstalled("MAZE0002"));
    EXPECT_EQ(1, data.GetApps()->items.GetCount());

    // Holds a repeated id and a non-object element; after loading, the index is rebuilt from this
    // file alone, so MAZE0002 is gone and "A" reads its first version.
    user.Write(R"([{"id":"A","version":"1"},{"id":"A","version":"2"},7])");
    catalogue.Write(R"({"version":"1.1.1","apps":[)" ORBIT "]}");
    EXPECT_TRUE(data.LoadUserList());
    EXPECT_TRUE(data.LoadCatalogue());
    EXPECT_EQ(nullptr, data.FindInstalled("MAZE0002"));
    ASSERT_NE(nullptr, data.FindInstalled("A"));
    EXPECT_STREQ("1", data.FindInstalled("A")->ReadString("version"));
    EXPECT_STREQ("ORBIT001", Product(0)->ReadString("id"));
}

// A file that opens but does not parse leaves an empty list or catalogue,
// never the part read before the error (which a later save would write back).
TEST_F(PAppDataTest, UnparsableFilesLeaveNothingHalfRead)
{
    TempFile user(".user"), catalogue(".db");
    data.userJsnPath = user.Path();
    data.dbJsnPath = catalogue.Path();
    user.Write(R"([{"id":"A","version":"1"},{"id":"B",)");
    catalogue.Write(R"({"version":"1.1.1","apps":[)" ORBIT ",{");
    // Both loads return true because the files opened, yet neither keeps the entries parsed before
    // the truncation.
    EXPECT_TRUE(data.LoadUserList());
    EXPECT_TRUE(data.LoadCatalogue());
    EXPECT_EQ(0, data.installed.items.GetCount());
    EXPECT_EQ(nullptr, data.FindInstalled("A"));
    EXPECT_EQ(0, data.catalogue.items.GetCount());
}

TEST_F(PAppDataTest, ReloadingTheCatalogueForgetsGridItems)
{
    TempFile catalogue(".db");
    data.dbJsnPath = catalogue.Path();
    catalogue.Write(R"({"apps":[)" MAZE "]}");
    ASSERT_TRUE(data.LoadCatalogue());
    // itemProducts maps a grid item number to a catalogue object; a reload replaces those objects,
    // so the map must be emptied.
    data.itemProducts.Add(40, Product(0));
    ASSERT_TRUE(data.LoadCatalogue());
    EXPECT_TRUE(data.itemProducts.IsEmpty());
}

TEST_F(PAppDataTest, ThumbnailsByKey)
{
    Present("Maze");
    Load(R"({"apps":[)" MAZE "," ORBIT "]}", R"([{"id":"MAZE0002","version":"1.0"}])");
    SImage* plain = new SImage;
    SImage* badged = new SImage;
    // The key is the name's first eight characters: "MAZE0002.png" and "MAZE0002-old.png" share
    // MAZE0002, while "ORBIT" stays whole.
    EXPECT_TRUE(data.AddThumbnail("MAZE0002.png", plain, badged));
    // Taken key: both new images are deleted (the sanitizer sees a leak
    // otherwise), the first stay.
    EXPECT_FALSE(data.AddThumbnail("MAZE0002-old.png", new SImage, new SImage));
    EXPECT_TRUE(data.AddThumbnail("ORBIT", new SImage, new SImage));

    std::vector<PAPP_SECTION> grid = data.BuildGrid();
    ASSERT_EQ(2u, grid.size());
    // Maze is installed at 1.0 against 2.0 in the catalogue, so its tile in the first section uses
    // the badged image.
    EXPECT_EQ(badged, grid[0].tiles[0].image) << "an update shows the badged thumbnail";
    EXPECT_EQ(nullptr, grid[1].tiles[0].image) << "ORBIT is not the key of ORBIT001";

    data.DeleteThumbnails();
    EXPECT_TRUE(data.thumbs.IsEmpty());
    EXPECT_TRUE(data.thumbsBadged.IsEmpty());
    // A second call on empty maps must do no harm.
    data.DeleteThumbnails();
}

std::string Png(int width, int height, uint8_t red)
{
    // A solid picture whose red value identifies which archive entry became the thumbnail, with
    // alpha fully opaque.
    fixtures::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(size_t(width) * height * 4, 0);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = red;
        picture.rgba[i + 3] = 255;
    }
    fixtures::Bytes png = fixtures::MakePng(picture, 6);
    return std::string(png.begin(), png.end());
}

TEST_F(PAppDataTest, ThumbnailsFromTheArchive)
{
    TempFile archive(".zip");
    data.dbZipPath = archive.Path();
    // Names are chosen so two entries share the key ORBIT001 and "MAZE.png", exactly eight
    // characters long, is kept whole as its key.
    archive.Write(StoredZip({{"ORBIT001.png", Png(20, 10, 10)},
                             {"BROKEN01.png", "not an image"},
                             {"ORBIT001-second.png", Png(20, 10, 99)},
                             {"MAZE.png", Png(8, 8, 50)}}));
    SImage badge;
    // A 2×2 fully opaque green badge, so badged pixels can be told apart by their green byte.
    ASSERT_TRUE(badge.Create(2, 2, 32));
    for (int i = 0; i < 4; ++i) {
        uint8_t* pixel = badge.GetPixels() + i * 4;
        pixel[1] = 200;
        pixel[3] = 255;
    }
    // Two thumbnails: ORBIT001 from its first entry, and MAZE.png; the entry that does not decode
    // adds nothing.
    EXPECT_EQ(2, data.LoadThumbnails(&badge));
    SImage* plain = nullptr;
    SImage* badged = nullptr;
    ASSERT_TRUE(data.thumbs.Get("ORBIT001", &plain));
    ASSERT_TRUE(data.thumbsBadged.Get("ORBIT001", &badged));
    // 10 is the first entry's red value; the second entry's is 99.
    EXPECT_EQ(10, plain->GetPixels()[0]) << "the first entry of a key wins";
    EXPECT_TRUE(data.thumbs.Contains("MAZE.png"));
    EXPECT_FALSE(data.thumbs.Contains("BROKEN01"));
    // The badge covers (14, 4) to (15, 5): 20 - 2 - 4 and 10 - 2 - 4.
    auto green = [&](const SImage* image, int x, int y) { return image->GetPixels()[(y * 20 + x) * 4 + 1]; };
    EXPECT_EQ(200, green(badged, 14, 4));
    EXPECT_EQ(200, green(badged, 15, 5));
    EXPECT_EQ(0, green(badged, 13, 4));
    EXPECT_EQ(0, green(badged, 16, 5));
    EXPECT_EQ(0, green(plain, 14, 4));

    // Reloading replaces them; a broken archive leaves none.
    archive.Write("PK\x03\x04 broken");
    // The reload drops the earlier thumbnails before it fails, so none remain.
    EXPECT_EQ(0, data.LoadThumbnails(&badge));
    EXPECT_TRUE(data.thumbs.IsEmpty());
    EXPECT_TRUE(data.thumbsBadged.IsEmpty());
}

// A runner that runs the caller's work (recorded as -1), then the jobs last
// to first, as a pool may finish them.
std::vector<int> g_jobsRun;

// Matches PParallelRunner: the caller's work first, then every job index from the highest down,
// logging each.
void RunBackwards(int count, const std::function<void(int)>& job, const std::function<void()>& alongside)
{
    if (alongside) {
        g_jobsRun.push_back(-1);
        alongside();
    }
    for (int i = count - 1; i >= 0; --i) {
        g_jobsRun.push_back(i);
        job(i);
    }
}

TEST_F(PAppDataTest, ThumbnailsKeepTheArchiveOrderWhateverOrderTheyDecodeIn)
{
    TempFile archive(".zip");
    data.dbZipPath = archive.Path();
    archive.Write(StoredZip({{"ORBIT001.png", Png(20, 10, 10)},
                             {"MAZE0002.png", "not an image"},
                             {"ORBIT001-second.png", Png(20, 10, 99)},
                             {"MAZE0002-next.png", Png(8, 8, 50)}}));
    g_jobsRun.clear();
    data.runParallel = RunBackwards;
    EXPECT_EQ(2, data.LoadThumbnails(nullptr));
    // One job for each of the four archive entries, run in reverse.
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), g_jobsRun);
    g_jobsRun.clear();
    int alongsideCalls = 0;
    EXPECT_EQ(2, data.LoadThumbnails(nullptr, [&] { ++alongsideCalls; }));
    // The caller's work is handed to the runner rather than run by LoadThumbnails itself.
    EXPECT_EQ((std::vector<int>{-1, 3, 2, 1, 0}), g_jobsRun) << "the caller's work goes to the runner";
    EXPECT_EQ(1, alongsideCalls);
    SImage* plain = nullptr;
    ASSERT_TRUE(data.thumbs.Get("ORBIT001", &plain));
    EXPECT_EQ(10, plain->GetPixels()[0]) << "the first entry of a key wins";
    ASSERT_TRUE(data.thumbs.Get("MAZE0002", &plain));
    // MAZE0002.png does not decode, so the later MAZE0002-next.png, 8 pixels wide, takes the key.
    EXPECT_EQ(8, plain->GetWidth()) << "an entry that does not decode leaves its key to the next";
}

// Entries are read where they lie in the archive; one whose bytes do not
// match their CRC leaves the whole archive unread, as a failed unzip does.
TEST_F(PAppDataTest, AnEntryThatDoesNotUnpackLeavesNoThumbnails)
{
    TempFile archive(".zip");
    data.dbZipPath = archive.Path();
    std::string zip = StoredZip({{"ORBIT001.png", Png(20, 10, 10)}, {"MAZE0002.png", Png(8, 8, 50)}});
    // A byte of the second entry's picture, past its 30-byte local header
    // and name.
    const size_t second = zip.find("MAZE0002.png") + 12 + 20;
    // Flipping one picture byte makes that entry's CRC check fail.
    zip[second] = char(zip[second] ^ 0x55);
    archive.Write(zip);
    // Although the first entry is intact, nothing is loaded.
    EXPECT_EQ(0, data.LoadThumbnails(nullptr));
    EXPECT_TRUE(data.thumbs.IsEmpty());
    EXPECT_TRUE(data.thumbsBadged.IsEmpty());
}

// The caller's work (the main window draws its first frame there) runs once
// on every path: with or without a runner, with or without an archive.
TEST_F(PAppDataTest, TheCallersWorkRunsOnceWhateverTheArchive)
{
    TempFile archive(".zip");
    archive.Write(StoredZip({{"ORBIT001.png", Png(20, 10, 10)}}));
    const struct
    {
        PParallelRunner runner;
        bool archiveThere;
        int thumbnails;
    } cases[] = {{nullptr, true, 1}, {nullptr, false, 0}, {RunBackwards, true, 1}, {RunBackwards, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.runner ? "runner, " : "no runner, ")
                                        << (c.archiveThere ? "archive" : "no archive"));
        data.runParallel = c.runner;
        // Appending a suffix names a file that does not exist.
        data.dbZipPath = c.archiveThere ? SString(archive.Path()) : SString(archive.Path()) + ".missing";
        int alongsideCalls = 0;
        EXPECT_EQ(c.thumbnails, data.LoadThumbnails(nullptr, [&] { ++alongsideCalls; }));
        EXPECT_EQ(1, alongsideCalls);
    }
}

}  // namespace
