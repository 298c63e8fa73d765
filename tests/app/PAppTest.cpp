#include "app/PApp.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppCodes.h"
#include "app/PCatalogueRules.h"
#include "app/res/AppResources.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SMem.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"
#include "gui/controls/SGuiThumbnail.h"
#include "gui/SInit.h"
#include "platform/SImage.h"
#include "platform/SSurface.h"
#include "platform/SWndApp.h"
#include "tests/app/ServiceFixture.h"
#include "tests/app/StoredZip.h"

// The main window built as the program builds it, from the layout linked into
// this test program, with the framework started once per test process.
//
// The window keeps its files in the prefix's own per-user folder (the shell's
// application-data folder follows neither APPDATA nor USERPROFILE under
// Wine), so every test of the window holds a named mutex for its whole run
// and starts from an empty folder; test processes running side by side take
// turns.

namespace {

class FrameworkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char appId[SAPP_ID_SIZE];
        std::snprintf(appId, sizeof(appId), "KA%lX", GetCurrentProcessId());
        SInit(nullptr, 0, appId, "", 12.0f);
    }
    void TearDown() override { SExit(); }
};

const auto* const g_framework = ::testing::AddGlobalTestEnvironment(new FrameworkEnvironment);

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Pumps until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > milliseconds)
            return false;
        Pump();
        Sleep(20);
    }
    Pump();
    return true;
}

// --- Message boxes read from the box itself --------------------------------------

// A thread timer that fires inside the modal loops of the boxes the window
// shows: it finds the modal toolkit window that has a "TEXT" item, notes its
// caption, runs the test's action once inside the loop when one is given,
// and on a later tick ends the box with the next answer.
struct BoxWatch
{
    std::vector<std::string> texts;
    std::vector<int64_t> answers;
    std::function<void()> inside;
    bool insideRan = false;
    size_t answered = 0;
};

BoxWatch* g_watch = nullptr;

BOOL CALLBACK FindModalBox(HWND window, LPARAM found)
{
    SGui* gui = nullptr;
    EnterCriticalSection(&g_guiMapLock);
    g_guiMap.Get(window, &gui);
    LeaveCriticalSection(&g_guiMapLock);
    if (gui && gui->m_modal && gui->FindCtrlByName("TEXT")) {
        *reinterpret_cast<SGui**>(found) = gui;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_watch)
        return;
    SGui* box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindModalBox, reinterpret_cast<LPARAM>(&box));
    if (!box)
        return;
    if (g_watch->texts.size() == g_watch->answered) {
        // The text control keeps its lines with CR LF; the window gave LF.
        std::string text = box->FindCtrlByName("TEXT")->GetCaption().GetText();
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        g_watch->texts.push_back(text);
    }
    if (g_watch->inside && !g_watch->insideRan) {
        g_watch->insideRan = true;
        g_watch->inside();
        return;
    }
    int64_t answer = BOX_RESULT_OK;
    if (g_watch->answered < g_watch->answers.size())
        answer = g_watch->answers[g_watch->answered];
    g_watch->answered++;
    box->EndModal(answer);
}

// Watches the boxes while it lives.
class BoxWatcher
{
public:
    explicit BoxWatcher(std::vector<int64_t> answers = {}, std::function<void()> inside = nullptr)
    {
        m_watch.answers = std::move(answers);
        m_watch.inside = std::move(inside);
        g_watch = &m_watch;
        m_timer = SetTimer(nullptr, 0, 50, WatchTick);
    }
    ~BoxWatcher()
    {
        KillTimer(nullptr, m_timer);
        g_watch = nullptr;
    }
    const std::vector<std::string>& Texts() const { return m_watch.texts; }

private:
    BoxWatch m_watch;
    UINT_PTR m_timer;
};

// --- The window under test ------------------------------------------------------------

// The window with its worker reports recorded.
class RecordingApp : public PApp
{
public:
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override
    {
        if (code == GUI_EVENT_WORKER)
            workerCodes.push_back(int(a));
        return PApp::OnEvent(code, a, b, data);
    }
    std::vector<int> workerCodes;
};

// One product of a test catalogue.
struct Product
{
    std::string id;
    std::string name;
    std::string version;
    std::string year;
    std::string folder;
    std::string exe;
    std::string md5;
};

std::string CatalogueText(const std::vector<Product>& products, const char* zipMd5 = "")
{
    SJsonObj catalogue;
    catalogue.Parse("{}");
    catalogue.SetString("version", APP_CLIENT_VERSION);
    catalogue.SetString("zip", zipMd5);
    SJsonArray* apps = catalogue.SetArray("apps");
    for (const Product& product : products) {
        SJsonObj* entry = apps->AddObject();
        entry->SetString("id", product.id.c_str());
        entry->SetString("name", product.name.c_str());
        entry->SetString("version", product.version.c_str());
        if (!product.year.empty())
            entry->SetString("year", product.year.c_str());
        entry->SetString("folder", product.folder.c_str());
        entry->SetString("exe", product.exe.c_str());
        entry->SetString("md5", product.md5.c_str());
    }
    return catalogue.GetCompactText().GetText();
}

Product MakeProduct(int n, const char* version = "1.0")
{
    std::string digit = std::to_string(n);
    return Product{"PROD000" + digit, "Product " + digit, version, "", "Folder" + digit, "game.exe", ""};
}

// The per-user folder, the window and its teardown. Holds the mutex that
// gives one test process at a time the prefix's per-user folder.
class AppHarness
{
public:
    AppHarness()
    {
        m_mutex = CreateMutexA(nullptr, FALSE, "KandrelTestUserFolder");
        WaitForSingleObject(m_mutex, INFINITE);
        m_folder = std::string(PAppDataBase().GetText()) + "Tavrik";
        DeleteTree(m_folder);
        CreateDirectoryA(m_folder.c_str(), nullptr);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Orlessan\\Kandrel");
        // No service at this port: the start-up worker fails at once and
        // posts nothing, unless a test names the test service.
        _putenv("KANDREL_SERVICE_HOST=localhost:1");
    }
    ~AppHarness()
    {
        DestroyApp();
        DeleteTree(m_folder);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Orlessan\\Kandrel");
        ReleaseMutex(m_mutex);
        CloseHandle(m_mutex);
    }

    std::string Path(const std::string& name) const { return m_folder + "\\" + name; }

    void WriteCatalogue(const std::vector<Product>& products, const char* zipMd5 = "")
    {
        ASSERT_TRUE(WriteWholeFile(Path("db.jsn"), CatalogueText(products, zipMd5)));
    }
    // user.jsn entries {"id", "version"}.
    void WriteUserList(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        SJsonArray list;
        list.Parse("[]");
        for (const auto& entry : entries) {
            SJsonObj* object = list.AddObject();
            object->SetString("id", entry.first.c_str());
            object->SetString("version", entry.second.c_str());
        }
        ASSERT_TRUE(WriteWholeFile(Path("user.jsn"), list.GetCompactText().GetText()));
    }
    void MakeFolder(const std::string& name) { CreateDirectoryA(Path(name).c_str(), nullptr); }

    // Builds the window from the program's layout as the program does.
    RecordingApp* CreateApp()
    {
        app.reset(new RecordingApp);
        g_app = app.get();
        g_appWnd->m_application = app.get();
        SMem stream;
        EXPECT_TRUE(SLoadResource(GetModuleHandleA(nullptr), "BINARY", APP_LAYOUT, &stream));
        stream.Seek(0);
        SJsonObj layout;
        EXPECT_TRUE(layout.Parse(stream.ReadString(-1)));
        EXPECT_TRUE(app->CreateFromLayout(&layout, nullptr, false));
        Pump();
        // Every test reads the grid and the buttons.
        if (!app->APPS || !app->TOOL_INSTALL || !app->TOOL_DOWNLOAD) {
            ADD_FAILURE() << "the layout's controls were not bound";
            std::abort();
        }
        return app.get();
    }

    void DestroyApp()
    {
        if (!app)
            return;
        if (app->m_hwnd)
            DestroyWindow(app->m_hwnd);
        Pump();
        app->data.DeleteThumbnails();
        app.reset();
        g_app = nullptr;
    }

    // Posts the activation request a second start of the program sends.
    void Activate()
    {
        PostMessageA(g_appWnd->GetHandle(), GUI_MSG_ACTIVATE, 3, 0);
        Pump();
    }

    void PostWorkerCode(int code)
    {
        PostMessageA(app->m_hwnd, GUI_MSG_WORKER, WPARAM(code), 0);
        Pump();
    }

    // Makes the tile of the product current, as a click does.
    void Select(const std::string& id)
    {
        SGuiThumbnail* grid = app->APPS;
        for (int i = 0; i < grid->GetCount(); ++i) {
            const SGuiThumbnail::_SItem* item = grid->GetItem(i);
            SJsonObj* product = nullptr;
            if (!item->header && app->data.itemProducts.Get(item->id, &product) &&
                std::string(PReadText(product, "id").GetText()) == id) {
                grid->SetCurrent(item->id, 1, true);
                return;
            }
        }
        ADD_FAILURE() << "no tile for " << id;
    }

    void Click(SGuiBase* button) { app->OnCtrlEvent(button, CTRL_NOTIFY_BUTTON_CLICK, 0, 0, nullptr); }

    // The grid's items: "# caption" for a header, the label for a tile, "*"
    // in front of a highlighted one.
    std::vector<std::string> GridItems() const
    {
        std::vector<std::string> items;
        SGuiThumbnail* grid = app->APPS;
        for (int i = 0; i < grid->GetCount(); ++i) {
            const SGuiThumbnail::_SItem* item = grid->GetItem(i);
            std::string text = item->caption.GetText();
            if (item->header)
                items.push_back("# " + text);
            else
                items.push_back((item->labelColour == APP_HIGHLIGHT_COLOR ? "*" : "") + text);
        }
        return items;
    }

    std::unique_ptr<RecordingApp> app;

private:
    HANDLE m_mutex;
    std::string m_folder;
};

class PAppTest : public ::testing::Test
{
protected:
    AppHarness m_harness;
};

TEST_F(PAppTest, LayoutGivesTheButtonsImagesAndTheWindowItsTrayIcon)
{
    PApp* app = m_harness.CreateApp();
    for (SGuiBase* button : {app->TOOL_PLAY, app->TOOL_DETAILS, app->TOOL_INSTALL, app->TOOL_UNINSTALL,
                             app->TOOL_LOCATION, app->TOOL_HIDE, app->TOOL_DOWNLOAD})
        EXPECT_NE(nullptr, button->m_icon) << button->m_name.GetText();
    EXPECT_FALSE(app->TOOL_DOWNLOAD->m_enabled);
    EXPECT_NE(nullptr, app->m_icon);
    EXPECT_NE(nullptr, app->m_trayData.hIcon);
    EXPECT_STREQ("Tavrik Kandrel", app->m_trayData.szTip);
    EXPECT_STREQ(m_harness.Path("").c_str(), app->data.userFolder);
}

// --- The grid ----------------------------------------------------------------------------

// Each product gets exactly one tile and an empty section no header, whatever
// the number of products.
TEST_F(PAppTest, GridListsEveryProductOnceWithoutEmptySections)
{
    for (int count = 0; count <= 5; ++count) {
        for (bool installed : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (installed ? " installed" : " available"));
            AppHarness& h = m_harness;
            std::vector<Product> products;
            std::vector<std::pair<std::string, std::string>> entries;
            for (int n = 1; n <= count; ++n) {
                products.push_back(MakeProduct(n));
                entries.push_back({products.back().id, "1.0"});
                if (installed)
                    h.MakeFolder(products.back().folder);
                else
                    RemoveDirectoryA(h.Path(products.back().folder).c_str());
            }
            h.WriteCatalogue(products);
            h.WriteUserList(installed ? entries : std::vector<std::pair<std::string, std::string>>{});
            h.CreateApp();

            std::vector<std::string> expected;
            if (count > 0)
                expected.push_back(installed ? "# " APP_SECTION_INSTALLED : "# " APP_SECTION_AVAILABLE);
            for (const Product& product : products)
                expected.push_back(product.name + "\n1.0");
            EXPECT_EQ(expected, h.GridItems());
            EXPECT_LE(h.app->APPS->GetCurrent(), ID(30));
            EXPECT_EQ(size_t(count), size_t(h.app->data.itemProducts.GetCount()));

            // A refill gives the same grid and leaves no current tile.
            if (count > 0)
                h.Select(products[0].id);
            h.app->RefreshList();
            EXPECT_EQ(expected, h.GridItems());
            EXPECT_LE(h.app->APPS->GetCurrent(), ID(30));
            h.DestroyApp();
        }
    }
}

TEST_F(PAppTest, GridLabelsShowYearsAndAvailableUpdates)
{
    Product withYear = MakeProduct(1);
    withYear.year = "2023";
    Product outdated = MakeProduct(2, "1.2");
    Product noEntry = MakeProduct(3, "2.0");
    m_harness.WriteCatalogue({withYear, outdated, noEntry});
    m_harness.WriteUserList({{outdated.id, "1.1"}});
    m_harness.MakeFolder(outdated.folder);
    m_harness.MakeFolder(noEntry.folder);
    m_harness.CreateApp();

    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_INSTALLED, "*Product 2\n1.1 (1.2 is available)",
                                        "*Product 3\n (2.0 is available)", "# " APP_SECTION_AVAILABLE,
                                        "Product 1 \x95 2023\n1.0"}),
              m_harness.GridItems());
}

// --- The toolbar ---------------------------------------------------------------------------

struct ToolbarRow
{
    const char* select;  // product id, or "" for no tile
    bool play;
    bool details;
    bool install;
    bool uninstall;
    const char* installTip;
};

class PAppToolbarTest : public PAppTest, public ::testing::WithParamInterface<ToolbarRow>
{
};

TEST_P(PAppToolbarTest, ButtonsFollowTheCurrentTile)
{
    const ToolbarRow& row = GetParam();
    // 1 available, 2 installed and current, 3 installed with an update.
    m_harness.WriteCatalogue({MakeProduct(1), MakeProduct(2), MakeProduct(3, "2.0")});
    m_harness.WriteUserList({{"PROD0002", "1.0"}, {"PROD0003", "1.0"}});
    m_harness.MakeFolder("Folder2");
    m_harness.MakeFolder("Folder3");
    PApp* app = m_harness.CreateApp();
    // A tile chosen and left again, so no row starts from the layout's state.
    m_harness.Select("PROD0002");
    m_harness.Select("PROD0001");
    if (*row.select) {
        m_harness.Select(row.select);
    } else {
        app->RefreshList();
        app->UpdateToolbar();
    }

    EXPECT_EQ(row.play, app->TOOL_PLAY->m_enabled);
    EXPECT_EQ(row.details, app->TOOL_DETAILS->m_enabled);
    EXPECT_EQ(row.install, app->TOOL_INSTALL->m_enabled);
    EXPECT_EQ(row.uninstall, app->TOOL_UNINSTALL->m_enabled);
    EXPECT_STREQ(row.installTip, app->TOOL_INSTALL->m_tooltip);
    EXPECT_TRUE(app->TOOL_LOCATION->m_enabled);
    EXPECT_TRUE(app->TOOL_HIDE->m_enabled);
    EXPECT_FALSE(app->TOOL_DOWNLOAD->m_enabled);
    EXPECT_STREQ("Up to date", app->TOOL_DOWNLOAD->m_tooltip);
}

INSTANTIATE_TEST_SUITE_P(Tiles, PAppToolbarTest,
                         ::testing::Values(ToolbarRow{"", false, false, false, false, "Install app"},
                                           ToolbarRow{"PROD0001", false, true, true, false, "Install app"},
                                           ToolbarRow{"PROD0002", true, true, false, true, "Update app"},
                                           ToolbarRow{"PROD0003", true, true, true, true, "Update app"}));

// --- Worker reports and activation ------------------------------------------------------

TEST_F(PAppTest, NewerClientReportEnablesTheDownloadButtonForTheRun)
{
    PApp* app = m_harness.CreateApp();
    m_harness.PostWorkerCode(APP_WORKER_CLIENT_UPDATE);
    EXPECT_TRUE(app->TOOL_DOWNLOAD->m_enabled);
    EXPECT_STREQ("Update available...", app->TOOL_DOWNLOAD->m_tooltip);
    EXPECT_FALSE(app->clientCurrent);

    m_harness.Activate();
    EXPECT_TRUE(app->TOOL_DOWNLOAD->m_enabled);
    EXPECT_STREQ("Update available...", app->TOOL_DOWNLOAD->m_tooltip);
}

TEST_F(PAppTest, CurrentClientReportAllowsInstallsUntilTheNextActivation)
{
    PApp* app = m_harness.CreateApp();
    EXPECT_FALSE(app->clientCurrent);
    m_harness.PostWorkerCode(APP_WORKER_CLIENT_CURRENT);
    EXPECT_TRUE(app->clientCurrent);
    EXPECT_FALSE(app->TOOL_DOWNLOAD->m_enabled);
    m_harness.PostWorkerCode(7);
    EXPECT_TRUE(app->clientCurrent);

    m_harness.Activate();
    EXPECT_FALSE(app->clientCurrent);
}

TEST_F(PAppTest, CatalogueReportReloadsTheGrid)
{
    PApp* app = m_harness.CreateApp();
    EXPECT_EQ(0, app->APPS->GetCount());
    m_harness.WriteCatalogue({MakeProduct(1)});
    m_harness.PostWorkerCode(APP_WORKER_CATALOGUE);
    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_AVAILABLE, "Product 1\n1.0"}), m_harness.GridItems());
}

// Activation shows a hidden window, reloads both files and the thumbnails;
// the thumbnails are deleted once each time and once more at the end, with
// the maps emptied in between.
TEST_F(PAppTest, ActivationsReloadTheThumbnailsWithoutDeletingThemTwice)
{
    SMem png;
    ASSERT_TRUE(SLoadResource(GetModuleHandleA(nullptr), "PNG", APP_PNG_PLAY, &png));
    std::string image(reinterpret_cast<const char*>(png.GetBuffer()), size_t(png.GetSize()));
    std::string archive = StoredZip({{"PROD0001.png", image}, {"PROD0002.png", image}, {"PROD0001-copy.png", image}});
    ASSERT_TRUE(WriteWholeFile(m_harness.Path("db.zip"), archive));
    m_harness.WriteCatalogue({MakeProduct(1), MakeProduct(2)});
    PApp* app = m_harness.CreateApp();
    EXPECT_EQ(2, app->data.thumbs.GetCount());
    EXPECT_EQ(2, app->data.thumbsBadged.GetCount());
    ASSERT_NE(nullptr, app->APPS->GetItem(1));
    EXPECT_NE(nullptr, app->APPS->GetItem(1)->surface);

    EXPECT_FALSE(app->m_visible);
    m_harness.Activate();
    EXPECT_TRUE(app->m_visible);
    EXPECT_TRUE(IsWindowVisible(app->m_hwnd));
    m_harness.WriteCatalogue({MakeProduct(2)});
    m_harness.Activate();
    EXPECT_EQ(2, app->data.thumbs.GetCount());
    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_AVAILABLE, "Product 2\n1.0"}), m_harness.GridItems());

    app->data.DeleteThumbnails();
    EXPECT_EQ(0, app->data.thumbs.GetCount());
    EXPECT_EQ(0, app->data.thumbsBadged.GetCount());
    m_harness.DestroyApp();
}

// An RGB PNG of width x height whose neighbouring pixels differ.
std::string PatternPng(int width, int height)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7 + i / 3);
    unsigned char* encoded = nullptr;
    size_t size = 0;
    std::string png;
    if (lodepng_encode24(&encoded, &size, rgb.data(), unsigned(width), unsigned(height)) == 0)
        png.assign(reinterpret_cast<const char*>(encoded), size);
    free(encoded);
    return png;
}

bool SamePixels(const SImage& a, const SImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetBits() == b.GetBits() &&
           a.GetByteSize() == b.GetByteSize() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), size_t(a.GetByteSize())) == 0;
}

// The window decodes and badges the thumbnails on its worker pool and its
// grid shows them without copies. A model loaded one entry after another,
// as the window once did, gives the same tiles: order, captions, highlights
// and pictures, badges included; the tiles drawn so far show those pictures,
// fitted into the tile as a copying grid fitted them.
TEST_F(PAppTest, PooledLoadShowsTheTilesOfASerialOne)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int n = 1; n <= 9; ++n) {
        // Tile-sized pictures, wider ones that are scaled down, small ones.
        const int width = n % 3 == 0 ? 450 : n % 3 == 1 ? 225 : 40 + n;
        const int height = n % 3 == 2 ? 30 + n : 300;
        if (n != 5)
            entries.push_back({"PROD000" + std::to_string(n) + ".png", PatternPng(width, height)});
    }
    // A later entry of a key is dropped; a broken one leaves its key to the next.
    entries.push_back({"PROD0001-copy.png", PatternPng(60, 60)});
    entries.insert(entries.begin(), {"PROD0005.png", "not an image"});
    entries.push_back({"PROD0005b.png", PatternPng(225, 300)});
    ASSERT_TRUE(WriteWholeFile(m_harness.Path("db.zip"), StoredZip(entries)));
    std::vector<Product> products;
    for (int n = 1; n <= 9; ++n)
        products.push_back(MakeProduct(n, "2.0"));
    m_harness.WriteCatalogue(products);
    // Installed: 1 up to date, 2 behind, 3 without an entry (both badged).
    for (int n = 1; n <= 3; ++n)
        m_harness.MakeFolder("Folder" + std::to_string(n));
    m_harness.WriteUserList({{"PROD0001", "2.0"}, {"PROD0002", "1.0"}});
    PApp* app = m_harness.CreateApp();

    PAPP_DATA serial;
    serial.pathExists = PPathExists;
    serial.SetPaths(PAppDataBase());
    serial.LoadUserList();
    serial.LoadCatalogue();
    SImage badge;
    SMem png;
    ASSERT_TRUE(SLoadResource(GetModuleHandleA(nullptr), "PNG", APP_PNG_BADGE, &png));
    png.Seek(0);
    ASSERT_TRUE(badge.Load(&png));
    EXPECT_EQ(9, serial.LoadThumbnails(&badge));

    SGuiThumbnail* grid = app->APPS;
    int index = 0;
    int drawn = 0;
    for (const PAPP_SECTION& section : serial.BuildGrid()) {
        ASSERT_LT(index, grid->GetCount());
        EXPECT_TRUE(grid->GetItem(index)->header);
        EXPECT_STREQ(section.caption, grid->GetItem(index)->caption.GetText());
        ++index;
        for (const PAPP_TILE& tile : section.tiles) {
            ASSERT_LT(index, grid->GetCount());
            const SGuiThumbnail::_SItem* item = grid->GetItem(index++);
            SCOPED_TRACE(item->caption.GetText());
            EXPECT_FALSE(item->header);
            EXPECT_STREQ(tile.label.GetText(), item->caption.GetText());
            EXPECT_EQ(tile.updateAvailable, item->labelColour == APP_HIGHLIGHT_COLOR);
            ASSERT_EQ(tile.image != nullptr, item->image != nullptr);
            if (!tile.image)
                continue;
            EXPECT_TRUE(SamePixels(*tile.image, *item->image));
            if (!item->surface)
                continue;
            ++drawn;
            SImage fitted;
            ASSERT_TRUE(tile.image->Resize(item->imageRect.w, item->imageRect.h, &fitted));
            EXPECT_TRUE(SamePixels(fitted, *item->surface->GetImage()));
            // A picture shown unscaled is the model's own, not a copy.
            if (fitted.GetWidth() == tile.image->GetWidth() && fitted.GetHeight() == tile.image->GetHeight()) {
                EXPECT_EQ(item->image, item->surface->GetImage());
            }
        }
    }
    EXPECT_EQ(grid->GetCount(), index);
    EXPECT_GT(drawn, 0) << "the tiles in view have their surfaces";
}

// The grid borrows the thumbnails: deleting them takes the tiles first.
TEST_F(PAppTest, DeletingTheThumbnailsEmptiesTheGridFirst)
{
    std::string picture = PatternPng(20, 20);
    ASSERT_TRUE(WriteWholeFile(m_harness.Path("db.zip"), StoredZip({{"PROD0001.png", picture}})));
    m_harness.WriteCatalogue({MakeProduct(1), MakeProduct(2)});
    PApp* app = m_harness.CreateApp();
    ASSERT_EQ(3, app->APPS->GetCount());
    app->data.DeleteThumbnails();
    EXPECT_EQ(0, app->APPS->GetCount());
    EXPECT_TRUE(app->data.itemProducts.IsEmpty());
    // A reload fills it again.
    m_harness.PostWorkerCode(APP_WORKER_CATALOGUE);
    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_AVAILABLE, "Product 1\n1.0", "Product 2\n1.0"}),
              m_harness.GridItems());
}

TEST_F(PAppTest, CloseSavesThePlacement)
{
    PApp* app = m_harness.CreateApp();
    SendMessageA(app->m_hwnd, WM_CLOSE, 0, 0);
    Pump();
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orlessan\\Kandrel", 0, KEY_READ, &key));
    DWORD size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "DlgApp", nullptr, nullptr, nullptr, &size));
    EXPECT_GT(size, 2u);
    RegCloseKey(key);
}

// --- Messages of the product actions ---------------------------------------------------------

TEST_F(PAppTest, InstallAndUpdateAreRefusedUntilTheClientIsCurrent)
{
    m_harness.WriteCatalogue({MakeProduct(1), MakeProduct(2, "2.0")});
    m_harness.WriteUserList({{"PROD0002", "1.0"}});
    m_harness.MakeFolder("Folder2");
    PApp* app = m_harness.CreateApp();
    {
        BoxWatcher watcher;
        m_harness.Select("PROD0001");
        m_harness.Click(app->TOOL_INSTALL);
        m_harness.Select("PROD0002");
        m_harness.Click(app->TOOL_INSTALL);
        // The refusal is the whole answer: no result message follows.
        EXPECT_EQ(0, app->Install());
        EXPECT_EQ(0, app->Update());
        const char* install = "Before installing a product,\nplease update Tavrik Kandrel";
        const char* update = "Before updating a product,\nplease update Tavrik Store";
        EXPECT_EQ((std::vector<std::string>{install, update, install, update}), watcher.Texts());
    }
    EXPECT_FALSE(PathExists(m_harness.Path("Folder1")));
}

TEST_F(PAppTest, ResultMessages)
{
    PApp* app = m_harness.CreateApp();
    BoxWatcher watcher;
    for (int result = -1; result <= 6; ++result)
        app->ShowResult(result);
    EXPECT_EQ((std::vector<std::string>{"Cannot download the file", "Cannot install the application",
                                        "Cannot update the application", "Cannot delete the existing folder",
                                        "Cannot extract the downloaded file"}),
              watcher.Texts());
}

// Without its busy dialog no worker runs, and the user still hears of it.
TEST_F(PAppTest, InstallWithoutBusyDialogFailsWithItsResult)
{
    m_harness.WriteCatalogue({MakeProduct(1), MakeProduct(2, "2.0")});
    m_harness.WriteUserList({{"PROD0002", "1.0"}});
    m_harness.MakeFolder("Folder2");
    PApp* app = m_harness.CreateApp();
    m_harness.PostWorkerCode(APP_WORKER_CLIENT_CURRENT);
    HWND window = app->m_hwnd;
    // A parent that is not a window makes the dialog's creation fail.
    HWND gone = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);

    m_harness.Select("PROD0001");
    app->m_hwnd = gone;
    int install = app->Install();
    app->m_hwnd = window;
    m_harness.Select("PROD0002");
    app->m_hwnd = gone;
    int update = app->Update();
    app->m_hwnd = window;

    EXPECT_EQ(INSTALL_RESULT_INSTALL, install);
    EXPECT_EQ(INSTALL_RESULT_UPDATE, update);
    EXPECT_FALSE(PathExists(m_harness.Path("Folder1")));
    EXPECT_TRUE(PathExists(m_harness.Path("Folder2")));
}

TEST_F(PAppTest, UninstallAsksWithTheNameAndNoKeepsEverything)
{
    m_harness.WriteCatalogue({MakeProduct(1)});
    m_harness.WriteUserList({{"PROD0001", "1.0"}});
    m_harness.MakeFolder("Folder1");
    PApp* app = m_harness.CreateApp();
    m_harness.Select("PROD0001");
    BoxWatcher watcher({BOX_RESULT_NO});
    EXPECT_FALSE(app->Uninstall());
    EXPECT_EQ((std::vector<std::string>{"Are you sure to uninstall the following app?\n\nProduct 1"}), watcher.Texts());
    EXPECT_TRUE(PathExists(m_harness.Path("Folder1")));
    EXPECT_GT(app->APPS->GetCurrent(), ID(30));
}

TEST_F(PAppTest, UninstallYesDeletesTheFolderAndClearsTheVersion)
{
    m_harness.WriteCatalogue({MakeProduct(1), MakeProduct(2)});
    m_harness.WriteUserList({{"PROD0001", "1.0"}, {"PROD0002", "1.0"}});
    m_harness.MakeFolder("Folder1");
    m_harness.MakeFolder("Folder2");
    ASSERT_TRUE(WriteWholeFile(m_harness.Path("Folder1\\data.bin"), "data"));
    PApp* app = m_harness.CreateApp();
    m_harness.Select("PROD0001");
    BoxWatcher watcher({BOX_RESULT_YES});
    EXPECT_TRUE(app->Uninstall());
    EXPECT_EQ(size_t(1), watcher.Texts().size());
    EXPECT_FALSE(PathExists(m_harness.Path("Folder1")));
    EXPECT_EQ("[\r\n\t{\r\n\t\t\"id\": \"PROD0001\",\r\n\t\t\"version\": \"\"\r\n\t},\r\n\t{\r\n\t\t\"id\": "
              "\"PROD0002\",\r\n\t\t\"version\": \"1.0\"\r\n\t}\r\n]",
              ReadWholeFile(m_harness.Path("user.jsn")));
    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_INSTALLED, "Product 2\n1.0", "# " APP_SECTION_AVAILABLE,
                                        "Product 1\n1.0"}),
              m_harness.GridItems());
    EXPECT_LE(app->APPS->GetCurrent(), ID(30));
    EXPECT_FALSE(app->TOOL_UNINSTALL->m_enabled);
}

TEST_F(PAppTest, UninstallOfAFolderInUseSaysSoAndKeepsTheList)
{
    m_harness.WriteCatalogue({MakeProduct(1)});
    m_harness.WriteUserList({{"PROD0001", "1.0"}});
    m_harness.MakeFolder("Folder1");
    std::string held = m_harness.Path("Folder1\\held.dat");
    ASSERT_TRUE(WriteWholeFile(held, "data"));
    std::string before = ReadWholeFile(m_harness.Path("user.jsn"));
    HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    PApp* app = m_harness.CreateApp();
    m_harness.Select("PROD0001");
    {
        BoxWatcher watcher({BOX_RESULT_YES, BOX_RESULT_OK});
        m_harness.Click(app->TOOL_UNINSTALL);
        EXPECT_EQ((std::vector<std::string>{"Are you sure to uninstall the following app?\n\nProduct 1",
                                            "Cannot uninstall the application because files are currently in use"}),
                  watcher.Texts());
    }
    CloseHandle(file);
    EXPECT_EQ(before, ReadWholeFile(m_harness.Path("user.jsn")));
    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_INSTALLED, "Product 1\n1.0"}), m_harness.GridItems());
}

// The question's modal loop reloads the catalogue (a worker report) before
// Yes: the product asked about is still the one uninstalled and recorded.
TEST_F(PAppTest, UninstallUsesTheProductAskedAboutAfterAReloadInsideTheQuestion)
{
    m_harness.WriteCatalogue({MakeProduct(1), MakeProduct(2)});
    m_harness.WriteUserList({{"PROD0001", "1.0"}, {"PROD0002", "1.0"}});
    m_harness.MakeFolder("Folder1");
    m_harness.MakeFolder("Folder2");
    RecordingApp* app = m_harness.CreateApp();
    m_harness.Select("PROD0002");
    AppHarness& h = m_harness;
    BoxWatcher watcher({BOX_RESULT_YES}, [&h]() {
        // Another catalogue, every entry a new object: 3, 1, then 2 renamed.
        Product renamed = MakeProduct(2);
        renamed.name = "Renamed";
        h.WriteCatalogue({MakeProduct(3), MakeProduct(1), renamed});
        PostMessageA(h.app->m_hwnd, GUI_MSG_WORKER, APP_WORKER_CATALOGUE, 0);
    });
    EXPECT_TRUE(app->Uninstall());
    EXPECT_EQ((std::vector<int>{APP_WORKER_CATALOGUE}), app->workerCodes);
    EXPECT_EQ((std::vector<std::string>{"Are you sure to uninstall the following app?\n\nProduct 2"}), watcher.Texts());
    EXPECT_TRUE(PathExists(m_harness.Path("Folder1")));
    EXPECT_FALSE(PathExists(m_harness.Path("Folder2")));
    EXPECT_STREQ("1.0", PReadText(app->FindInstalled("PROD0001"), "version"));
    EXPECT_STREQ("", PReadText(app->FindInstalled("PROD0002"), "version"));
    EXPECT_EQ(nullptr, app->FindInstalled("PROD0003"));
}

// --- Launch ----------------------------------------------------------------------------------------

#ifdef KANDREL_TEST_PRODUCT
// The product starts in its own folder, so data it opens by a relative path
// is found there; a started product hides the window.
TEST_F(PAppTest, LaunchStartsTheProductInItsFolderAndHidesTheWindow)
{
    Product product = MakeProduct(1);
    product.exe = "bin\\game.exe";
    m_harness.WriteCatalogue({product});
    m_harness.MakeFolder("Folder1");
    CreateDirectoryA(m_harness.Path("Folder1\\bin").c_str(), nullptr);
    std::string source = std::string("Z:") + KANDREL_TEST_PRODUCT;
    for (char& c : source)
        if (c == '/')
            c = '\\';
    ASSERT_TRUE(CopyFileA(source.c_str(), m_harness.Path("Folder1\\bin\\game.exe").c_str(), FALSE));
    PApp* app = m_harness.CreateApp();
    m_harness.Activate();
    ASSERT_TRUE(app->m_visible);
    m_harness.Select("PROD0001");
    EXPECT_TRUE(app->Launch());
    EXPECT_FALSE(app->m_visible);
    std::string marker = m_harness.Path("Folder1\\launched.txt");
    EXPECT_TRUE(PumpUntil([&]() { return PathExists(marker); }, 20000));
    EXPECT_FALSE(PathExists(m_harness.Path("Folder1\\bin\\launched.txt")));
    // Give the product time to end before its folder goes.
    Sleep(500);
}
#endif

TEST_F(PAppTest, LaunchOfAMissingProductShowsNothingAndKeepsTheWindow)
{
    m_harness.WriteCatalogue({MakeProduct(1)});
    m_harness.MakeFolder("Folder1");
    PApp* app = m_harness.CreateApp();
    m_harness.Activate();
    m_harness.Select("PROD0001");
    BoxWatcher watcher;
    EXPECT_FALSE(app->Launch());
    EXPECT_TRUE(app->m_visible);
    EXPECT_TRUE(watcher.Texts().empty());
}

// --- Against the local download service --------------------------------------------------------------

class PAppServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        if (IsSkipped())
            return;
        m_harness.reset(new AppHarness);
        _putenv(("KANDREL_SERVICE_HOST=localhost:" + m_port).c_str());
    }
    void TearDown() override
    {
        // The catalogue's name is the service's own: no other test serves it
        // while this one holds the per-user folder.
        SetFault(CATALOGUE, nullptr);
        m_harness.reset();
        DeleteFileA((m_root + "\\download\\" + CATALOGUE).c_str());
        ServiceTest::TearDown();
    }

    static constexpr const char* CATALOGUE = "Rb7qLmW2";
    std::unique_ptr<AppHarness> m_harness;
};

TEST_F(PAppServiceTest, InstallRecordsTheProductAndMovesItsTile)
{
    std::string archive = StoredZip({{"game.exe", "not really"}, {"data\\level.dat", "level"}});
    std::string id = Name("P");
    Serve(id, archive);
    Product product{id, "Game", "1.5", "", "Game", "game.exe", Md5(archive)};
    Product broken{Name("Q"), "Broken", "1.0", "", "Broken", "game.exe", Md5("other")};
    Serve(broken.id, archive);
    m_harness->WriteCatalogue({product, broken});
    RecordingApp* app = m_harness->CreateApp();
    m_harness->PostWorkerCode(APP_WORKER_CLIENT_CURRENT);

    m_harness->Select(id);
    {
        BoxWatcher watcher;
        m_harness->Click(app->TOOL_INSTALL);
        EXPECT_TRUE(watcher.Texts().empty());
    }
    EXPECT_EQ("level", ReadWholeFile(m_harness->Path("Game\\data\\level.dat")));
    EXPECT_EQ("[\r\n\t{\r\n\t\t\"id\": \"" + id + "\",\r\n\t\t\"version\": \"1.5\"\r\n\t}\r\n]",
              ReadWholeFile(m_harness->Path("user.jsn")));
    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_INSTALLED, "Game\n1.5", "# " APP_SECTION_AVAILABLE,
                                        "Broken\n1.0"}),
              m_harness->GridItems());
    EXPECT_LE(app->APPS->GetCurrent(), ID(30));
    EXPECT_FALSE(app->TOOL_INSTALL->m_enabled);
    Pump();
    EXPECT_EQ((std::vector<int>{APP_WORKER_CLIENT_CURRENT, APP_WORKER_CATALOGUE}), app->workerCodes);

    // A digest that does not match: the message, and nothing on disk.
    m_harness->Select(broken.id);
    {
        BoxWatcher watcher;
        m_harness->Click(app->TOOL_INSTALL);
        EXPECT_EQ((std::vector<std::string>{"Cannot install the application"}), watcher.Texts());
    }
    EXPECT_FALSE(PathExists(m_harness->Path("Broken")));
}

// An activation while the start-up worker waits on a stalled catalogue: the
// run that does not stop in time is left alone and not started again beside
// it, and the files stay whole. Asked to stop, that run reports nothing once
// the service answers; the next run starts as soon as it has ended and
// reports, so installs are allowed again without another activation.
TEST_F(PAppServiceTest, ActivationDuringAStalledSynchronisation)
{
    std::string old = CatalogueText({MakeProduct(1)});
    ASSERT_TRUE(WriteWholeFile(m_harness->Path("db.jsn"), old));
    std::string served = CatalogueText({MakeProduct(1), MakeProduct(2)});
    Serve(CATALOGUE, served);
    SetFault(CATALOGUE, "stall");
    // Earlier tests of the session asked for the catalogue too.
    const int earlier = Requests(CATALOGUE);
    RecordingApp* app = m_harness->CreateApp();
    ASSERT_TRUE(PumpUntil([&]() { return Stalled(CATALOGUE); }, 30000));

    m_harness->Activate();
    EXPECT_TRUE(app->initWorker->IsRunning());
    EXPECT_FALSE(app->clientCurrent);
    // The service logs a request once it has answered it.
    EXPECT_EQ(earlier, Requests(CATALOGUE));
    EXPECT_EQ(old, ReadWholeFile(m_harness->Path("db.jsn")));
    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_AVAILABLE, "Product 1\n1.0"}), m_harness->GridItems());

    SetFault(CATALOGUE, nullptr);
    ASSERT_TRUE(PumpUntil([&]() { return app->clientCurrent; }, 30000));
    ASSERT_TRUE(PumpUntil([&]() { return !app->initWorker->IsRunning() && Requests(CATALOGUE) >= earlier + 2; }, 30000));
    Pump();
    EXPECT_EQ(earlier + 2, Requests(CATALOGUE));
    EXPECT_EQ((std::vector<int>{APP_WORKER_CATALOGUE, APP_WORKER_CLIENT_CURRENT}), app->workerCodes);
    EXPECT_EQ(served, ReadWholeFile(m_harness->Path("db.jsn")));
    EXPECT_EQ((std::vector<std::string>{"# " APP_SECTION_AVAILABLE, "Product 1\n1.0", "Product 2\n1.0"}),
              m_harness->GridItems());
}

// A worker that stops in time is started again at once for the activation.
// The download's observer sees a piece per full read buffer, so the
// catalogue is made several buffers long and arrives a buffer at a time.
TEST_F(PAppServiceTest, ActivationDuringASlowSynchronisationStartsItAgain)
{
    std::string served = CatalogueText({MakeProduct(1)}) + std::string(1200000, ' ');
    Serve(CATALOGUE, served);
    SetFault(CATALOGUE, "rate:250000");
    RecordingApp* app = m_harness->CreateApp();
    PumpUntil([]() { return false; }, 2000);
    ASSERT_TRUE(app->initWorker->IsRunning());
    m_harness->Activate();
    // The first run ended without a report, so the codes below are the new
    // run's.
    EXPECT_TRUE(app->initWorker->IsRunning());
    EXPECT_TRUE(app->workerCodes.empty());
    SetFault(CATALOGUE, nullptr);
    ASSERT_TRUE(PumpUntil([&]() { return !app->initWorker->IsRunning(); }, 60000));
    Sleep(200);
    Pump();
    EXPECT_EQ((std::vector<int>{APP_WORKER_CATALOGUE, APP_WORKER_CLIENT_CURRENT}), app->workerCodes);
    EXPECT_EQ(served, ReadWholeFile(m_harness->Path("db.jsn")));
}

// At exit the start-up worker is asked to stop and waited for up to 2 s.
// The window is destroyed with a run under way; the thread is watched
// through a handle of its own, so the test never touches an object the exit
// may have deleted.
class PAppExitTest : public PAppServiceTest
{
protected:
    // Builds the window over an old catalogue with the service's catalogue
    // under the fault, destroys the window once its run is under way, then
    // the object, as the program's end does, and answers how long the
    // object's destruction took. m_thread is the run's thread.
    DWORD DestroyDuringTheRun(const char* fault)
    {
        EXPECT_TRUE(WriteWholeFile(m_harness->Path("db.jsn"), m_old));
        // At the slow rate the whole catalogue takes about 12 s.
        Serve(CATALOGUE, CatalogueText({MakeProduct(1), MakeProduct(2)}) + std::string(3000000, ' '));
        SetFault(CATALOGUE, fault);
        RecordingApp* app = m_harness->CreateApp();
        PumpUntil([]() { return false; }, 1500);
        DestroyWindow(app->m_hwnd);
        Pump();
        m_worker = app->initWorker.get();
        EXPECT_TRUE(m_worker->IsRunning());
        m_thread = OpenThread(SYNCHRONIZE, FALSE, m_worker->GetThreadId());
        EXPECT_NE(nullptr, m_thread);
        DWORD start = GetTickCount();
        m_harness->DestroyApp();
        return GetTickCount() - start;
    }
    void TearDown() override
    {
        if (m_thread)
            CloseHandle(m_thread);
        PAppServiceTest::TearDown();
    }

    const std::string m_old = CatalogueText({MakeProduct(1)});
    PThreadInit* m_worker = nullptr;
    HANDLE m_thread = nullptr;
};

// A download that receives nothing cannot see the request: the exit goes on
// after the wait without cutting the thread short, and the run, whose
// object it keeps, stores nothing once bytes flow again.
TEST_F(PAppExitTest, StalledRunIsLetGoAfterTheWait)
{
    DWORD taken = DestroyDuringTheRun("stall");
    EXPECT_GE(taken, 1900u) << "the run was not waited for";
    EXPECT_LT(taken, 3000u);
    ASSERT_EQ(DWORD(WAIT_TIMEOUT), WaitForSingleObject(m_thread, 0)) << "the run was ended by the exit";
    EXPECT_EQ(m_old, ReadWholeFile(m_harness->Path("db.jsn")));

    SetFault(CATALOGUE, nullptr);
    ASSERT_EQ(DWORD(WAIT_OBJECT_0), WaitForSingleObject(m_thread, 30000));
    EXPECT_FALSE(m_worker->IsRunning());
    EXPECT_EQ(m_old, ReadWholeFile(m_harness->Path("db.jsn")));
    // Let go by the window, the object is the test's now.
    delete m_worker;
}

// A run that receives bytes ends at the next piece: the exit waits for it,
// deletes it and goes on at once, and nothing was stored.
TEST_F(PAppExitTest, RunThatStopsInTimeEndsBeforeTheExitGoesOn)
{
    DWORD taken = DestroyDuringTheRun("rate:250000");
    EXPECT_LT(taken, 1900u);
    EXPECT_EQ(DWORD(WAIT_OBJECT_0), WaitForSingleObject(m_thread, 0));
    EXPECT_EQ(m_old, ReadWholeFile(m_harness->Path("db.jsn")));
}

}  // namespace
