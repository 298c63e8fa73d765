#include "app/PApp.h"

#include <vector>

#include "app/AppCodes.h"
#include "app/PAddress.h"
#include "app/PCatalogueRules.h"
#include "app/PThreadUpdate.h"
#include "app/PToolbar.h"
#include "app/res/AppResources.h"
#include "core/SJsonObj.h"
#include "core/SMem.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/dialogs/SGuiBusy.h"
#include "gui/SGuiFactory.h"
#include "gui/controls/SGuiThumbnail.h"
#include "gui/controls/SGuiTip.h"
#include "gui/SInit.h"
#include "platform/SImage.h"

// Index: window events - toolbar and grid - catalogue - product actions.

PApp* g_app = nullptr;

namespace {

const char* const APP_CAPTION = "Tavrik Kandrel";

// Control identifiers of the layout.
enum
{
    ID_TOOL_DETAILS = 32,
    ID_TOOL_UNINSTALL = 33,
    ID_TOOL_DOWNLOAD = 35,
    ID_TOOL_LOCATION = 36,
    ID_TOOL_PLAY = 38,
    ID_TOOL_INSTALL = 40,
    ID_TOOL_HIDE = 45,
    ID_APPS = 46,
};

// Grid identifiers up to this one mean "no current tile".
constexpr ID LAST_NO_ITEM_ID = 30;

// How long an activation waits for the start-up worker to stop.
constexpr DWORD INIT_WORKER_STOP_MS = 5000;
// How long the exit waits for it.
constexpr DWORD EXIT_WORKER_STOP_MS = 2000;
// While a run that did not stop in time is still going, this timer looks for
// its end every so often to start the next run.
constexpr UINT_PTR INIT_RESTART_TIMER = 2;
constexpr UINT INIT_RESTART_POLL_MS = 100;

constexpr int KEY_ENTER = 13;

}  // namespace

PApp::PApp()
    : TOOL_PLAY(nullptr), TOOL_DETAILS(nullptr), TOOL_INSTALL(nullptr), TOOL_UNINSTALL(nullptr),
      TOOL_LOCATION(nullptr), TOOL_HIDE(nullptr), TOOL_DOWNLOAD(nullptr), APPS(nullptr), clientCurrent(false),
      initWorker(new PThreadInit), hiddenFrameDrawn(false)
{
    data.pathExists = PPathExists;
    data.runParallel = PRunParallel;
    // The grid's tiles show the thumbnails themselves, not copies: they go
    // before the pictures do.
    data.beforeDeletingThumbnails = [this] {
        data.itemProducts.RemoveAll();
        if (APPS)
            APPS->RemoveItem(ID_ALL);
    };
}

PApp::~PApp()
{
    // The worker reads its own copies only. Deleting a run that is still
    // going would wait for it without limit (it is never cut short), so one
    // that outlasts the wait is let go instead of deleted.
    if (!initWorker->StopAndWait(EXIT_WORKER_STOP_MS))
        initWorker.release()->LetGo();
}

// --- Window events -----------------------------------------------------------

int64_t PApp::OnEvent(int code, int64_t a, int64_t, void*)
{
    switch (code) {
    case GUI_EVENT_LAYOUT:
        OnLayout();
        break;
    case GUI_EVENT_CLOSE:
        SavePlacement("Orlessan", "Kandrel", "DlgApp");
        break;
    case GUI_EVENT_DESTROY:
        // The controls go with the window.
        TOOL_PLAY = TOOL_DETAILS = TOOL_INSTALL = TOOL_UNINSTALL = nullptr;
        TOOL_LOCATION = TOOL_HIDE = TOOL_DOWNLOAD = nullptr;
        APPS = nullptr;
        PostQuitMessage(0);
        break;
    case GUI_EVENT_WORKER:
        OnWorker(static_cast<int>(a));
        break;
    case GUI_EVENT_TIMER:
        if (a == INIT_RESTART_TIMER && !initWorker->IsRunning())
            StartInitWorker();
        break;
    case GUI_EVENT_ACTIVATE:
        OnActivate();
        break;
    default:
        break;
    }
    return 0;
}

void PApp::OnLayout()
{
    TOOL_PLAY = FindCtrl(ID_TOOL_PLAY);
    TOOL_DETAILS = FindCtrl(ID_TOOL_DETAILS);
    TOOL_INSTALL = FindCtrl(ID_TOOL_INSTALL);
    TOOL_UNINSTALL = FindCtrl(ID_TOOL_UNINSTALL);
    TOOL_LOCATION = FindCtrl(ID_TOOL_LOCATION);
    TOOL_HIDE = FindCtrl(ID_TOOL_HIDE);
    TOOL_DOWNLOAD = FindCtrl(ID_TOOL_DOWNLOAD);
    // The grid of the layout is a thumbnail control; anything else under
    // its identifier is not used as one.
    SGuiBase* apps = FindCtrl(ID_APPS);
    APPS = apps && apps->m_typeCode == CTRL_TYPE_THU ? static_cast<SGuiThumbnail*>(apps) : nullptr;

    const struct
    {
        SGuiBase* button;
        int image;
    } icons[] = {
        {TOOL_PLAY, APP_PNG_PLAY},         {TOOL_DETAILS, APP_PNG_DETAILS}, {TOOL_INSTALL, APP_PNG_INSTALL},
        {TOOL_UNINSTALL, APP_PNG_UNINSTALL}, {TOOL_LOCATION, APP_PNG_LOCATION}, {TOOL_HIDE, APP_PNG_HIDE},
        {TOOL_DOWNLOAD, APP_PNG_DOWNLOAD},
    };
    for (const auto& icon : icons) {
        if (icon.button)
            icon.button->SetIcon(icon.image);
    }
    EnableCtrl(TOOL_DOWNLOAD, false);

    SMem png;
    if (SLoadResource(g_hInstance, "PNG", APP_PNG_WINDOW, &png)) {
        png.Seek(0);
        SetIconFromStream(&png);
    }

    Init();
    LoadPlacement("Orlessan", "Kandrel", "DlgApp", false, false);
}

void PApp::OnWorker(int code)
{
    switch (code) {
    case APP_WORKER_CATALOGUE:
        LoadCatalogue();
        break;
    case APP_WORKER_CLIENT_UPDATE:
        SetTip(TOOL_DOWNLOAD, "Update available...");
        EnableCtrl(TOOL_DOWNLOAD, true);
        Invalidate();
        break;
    case APP_WORKER_CLIENT_CURRENT:
        clientCurrent = true;
        break;
    default:
        break;
    }
}

void PApp::OnActivate()
{
    ShowIfHidden();
    if (m_hwnd)
        SetForegroundWindow(m_hwnd);
    data.DeleteThumbnails();
    Init();
}

void PApp::ShowIfHidden()
{
    if (m_visible || !m_hwnd)
        return;
    m_visible = true;
    ShowWindow(m_hwnd, IsZoomed(m_hwnd) ? SW_MAXIMIZE : SW_SHOWNOACTIVATE);
    SetForegroundWindow(m_hwnd);
}

void PApp::HideWindow()
{
    if (!m_visible || !m_hwnd)
        return;
    m_visible = false;
    ShowWindow(m_hwnd, SW_HIDE);
}

// --- Toolbar and grid ----------------------------------------------------------

int64_t PApp::OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t, void*)
{
    switch (code) {
    case GUI_NOTIFY_KEY:
        if (a == KEY_ENTER) {
            if (IsInstalled())
                Launch();
            else
                ShowDetails();
        }
        break;
    case CTRL_NOTIFY_THUMBNAIL_ACTIVATE:
        if (IsInstalled())
            Launch();
        else
            ShowDetails();
        break;
    case CTRL_NOTIFY_THUMBNAIL_CURRENT:
        UpdateToolbar();
        break;
    case CTRL_NOTIFY_BUTTON_CLICK:
        switch (ctrl ? ctrl->m_id : ID_NONE) {
        case ID_TOOL_DETAILS:
            ShowDetails();
            break;
        case ID_TOOL_UNINSTALL:
            Uninstall();
            break;
        case ID_TOOL_DOWNLOAD:
            OpenNewestClient();
            break;
        case ID_TOOL_LOCATION:
            OpenFolder();
            break;
        case ID_TOOL_PLAY:
            Launch();
            break;
        case ID_TOOL_INSTALL: {
            int result = IsInstalled() ? Update() : Install();
            if (result != 0)
                ShowResult(result);
            break;
        }
        case ID_TOOL_HIDE:
            HideWindow();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

void PApp::SetTip(SGuiBase* button, const char* text)
{
    SHideTooltip();
    if (button)
        button->m_tooltip = text;
}

void PApp::EnableCtrl(SGuiBase* ctrl, bool enabled)
{
    if (ctrl)
        ctrl->Enable(enabled);
}

void PApp::UpdateToolbar()
{
    bool hasCurrent = APPS && APPS->GetCurrent() > LAST_NO_ITEM_ID;
    bool installed = hasCurrent && IsInstalled();
    bool upToDate = installed && IsUpToDate();
    bool hasExe = installed && !GetProductExe().IsEmpty();
    PTOOLBAR_STATE state = PDecideToolbar(hasCurrent, installed, upToDate, hasExe);
    EnableCtrl(TOOL_PLAY, state.play);
    EnableCtrl(TOOL_DETAILS, state.details);
    EnableCtrl(TOOL_INSTALL, state.install);
    SetTip(TOOL_INSTALL, state.installTip);
    EnableCtrl(TOOL_UNINSTALL, state.uninstall);
}

void PApp::RefreshList()
{
    data.itemProducts.RemoveAll();
    if (!APPS)
        return;
    APPS->RemoveItem(ID_ALL);
    std::vector<PAPP_SECTION> sections = data.BuildGrid();
    for (const PAPP_SECTION& section : sections) {
        APPS->AddSection(section.caption, ID_LAST);
        for (const PAPP_TILE& tile : section.tiles) {
            ID item = APPS->AddItem(tile.image, tile.label, ID_LAST, THUMBNAIL_IMAGE_BORROW);
            if (tile.updateAvailable)
                APPS->HighlightItem(item);
            data.itemProducts.Add(item, tile.product);
        }
    }
}

// --- Catalogue -------------------------------------------------------------------

void PApp::Init()
{
    data.SetPaths(PAppDataBase());
    disk.CreateFolder(data.userFolder);
    clientCurrent = false;
    // The files are read, and the worker's members refilled, only once a run
    // still going has ended. One that does not end in time (a download that
    // receives nothing cannot see the request) keeps its members and is left
    // to end; asked to stop, it reports nothing, so the next run starts as
    // soon as it has ended.
    bool workerIdle = initWorker->StopAndWait(INIT_WORKER_STOP_MS);
    LoadUserList();
    LoadCatalogue();
    if (workerIdle)
        StartInitWorker();
    else if (m_hwnd)
        SetTimer(m_hwnd, INIT_RESTART_TIMER, INIT_RESTART_POLL_MS, nullptr);
}

void PApp::StartInitWorker()
{
    if (m_hwnd)
        KillTimer(m_hwnd, INIT_RESTART_TIMER);
    initWorker->catalogue.CopyFrom(&data.catalogue);
    initWorker->dbJsnPath = data.dbJsnPath;
    initWorker->dbZipPath = data.dbZipPath;
    initWorker->catalogueUrl = PServiceAddress(SERVICE_CATALOGUE);
    initWorker->thumbnailsUrl = PServiceAddress(SERVICE_THUMBNAILS);
    initWorker->target = m_hwnd;
    initWorker->Start();
}

void PApp::LoadUserList()
{
    data.LoadUserList();
}

void PApp::SaveUserList()
{
    data.SaveUserList();
}

void PApp::LoadCatalogue()
{
    data.LoadCatalogue();
    SImage badge;
    SMem png;
    bool hasBadge = SLoadResource(g_hInstance, "PNG", APP_PNG_BADGE, &png);
    if (hasBadge) {
        png.Seek(0);
        hasBadge = badge.Load(&png);
    }
    // The hidden window draws its first frame while the workers decode: the
    // renderer's first present sets up its drawing (under Wine most of a cold
    // start's first paint), which then overlaps the decoding instead of
    // following it. The window is shown and painted whole afterwards.
    data.LoadThumbnails(hasBadge ? &badge : nullptr, [this] {
        if (!hiddenFrameDrawn && m_hwnd && !m_visible) {
            hiddenFrameDrawn = true;
            Paint();
        }
    });
    RefreshList();
    UpdateToolbar();
    Invalidate();
}

SJsonObj* PApp::GetSelectedProduct()
{
    if (!APPS)
        return nullptr;
    ID current = APPS->GetCurrent();
    if (current <= LAST_NO_ITEM_ID)
        return nullptr;
    SJsonObj* product = nullptr;
    data.itemProducts.Get(current, &product);
    return product;
}

SString PApp::GetProductFolder(bool mustExist)
{
    return data.GetProductFolder(GetSelectedProduct(), mustExist);
}

SString PApp::GetProductExe()
{
    return data.GetProductExe(GetSelectedProduct());
}

bool PApp::IsInstalled()
{
    return data.IsInstalled(GetSelectedProduct());
}

SJsonObj* PApp::FindInstalled(const char* id)
{
    return data.FindInstalled(id);
}

bool PApp::IsUpToDate()
{
    return data.IsUpToDate(GetSelectedProduct());
}

// --- Product actions ----------------------------------------------------------------

void PApp::ShowMessage(const char* text)
{
    SMessageBox(this, APP_CAPTION, text);
}

bool PApp::Launch()
{
    SString exe = GetProductExe();
    if (exe.IsEmpty())
        return false;
    // The product starts in its own folder, where it finds its data by
    // relative paths.
    SString folder = GetProductFolder(false);
    if (!disk.Execute(exe, nullptr, false, folder))
        return false;
    HideWindow();
    return true;
}

void PApp::ShowDetails()
{
    SString page = PServiceAddress(SERVICE_PAGE, PReadText(GetSelectedProduct(), "id"));
    if (!page.IsEmpty())
        disk.Execute(page, nullptr, false);
}

void PApp::OpenNewestClient()
{
    disk.Execute(PServiceAddress(SERVICE_CLIENT), nullptr, false);
}

void PApp::OpenFolder()
{
    SString folder = GetProductFolder(true);
    if (folder.IsEmpty())
        folder = data.userFolder;
    if (disk.FolderExists(folder))
        ShellExecuteA(nullptr, "open", folder, nullptr, nullptr, SW_SHOWNORMAL);
}

int PApp::Install()
{
    return InstallProduct(false);
}

int PApp::Update()
{
    return InstallProduct(true);
}

int PApp::InstallProduct(bool isUpdate)
{
    if (!clientCurrent) {
        ShowMessage(isUpdate ? "Before updating a product,\nplease update Tavrik Store"
                             : "Before installing a product,\nplease update Tavrik Kandrel");
        return 0;
    }
    SJsonObj* product = GetSelectedProduct();
    SString folder = GetProductFolder(false);
    if (!product || folder.IsEmpty())
        return INSTALL_RESULT_INSTALL;

    PThreadUpdate worker;
    worker.isUpdate = isUpdate;
    worker.destFolder = folder;
    worker.productId = PReadText(product, "id");
    worker.productMd5 = PReadText(product, "md5");
    worker.productVersion = PReadText(product, "version");
    worker.userFolder = data.userFolder;
    worker.productUrl = PServiceAddress(SERVICE_PRODUCT, worker.productId);
    worker.mainWindow = m_hwnd;

    {
        SGuiBusy busy;
        // Without its dialog the worker never runs: say the install failed.
        if (!busy.Create(APP_CAPTION, this, &worker))
            return isUpdate ? INSTALL_RESULT_UPDATE : INSTALL_RESULT_INSTALL;
        worker.m_reportWnd = &busy;
        worker.reportWindow = busy.m_hwnd;
        busy.DoModal(0, nullptr, nullptr);
        if (busy.m_hwnd)
            DestroyWindow(busy.m_hwnd);
        // The dialog dies with this scope; the worker outlives it.
        worker.m_reportWnd = nullptr;
        worker.reportWindow = nullptr;
    }

    if (worker.result == 0 && worker.completed) {
        data.RecordVersion(worker.productId, worker.productVersion);
        SaveUserList();
        RefreshList();
        UpdateToolbar();
        Invalidate();
    }
    return worker.result;
}

void PApp::ShowResult(int result)
{
    static const char* const texts[] = {
        "Cannot download the file",          "Cannot install the application",     "Cannot update the application",
        "Cannot delete the existing folder", "Cannot extract the downloaded file",
    };
    if (result >= INSTALL_RESULT_DOWNLOAD && result <= INSTALL_RESULT_EXTRACT)
        ShowMessage(texts[result - INSTALL_RESULT_DOWNLOAD]);
}

bool PApp::Uninstall()
{
    // The question's modal loop may reload the catalogue (a worker report, an
    // activation): only these copies are used after it.
    SJsonObj* product = GetSelectedProduct();
    SString folder = GetProductFolder(false);
    if (!product || folder.IsEmpty())
        return false;
    SString id = PReadText(product, "id");
    SString name = PReadText(product, "name");
    product = nullptr;

    int64_t answer = BOX_RESULT_CANCEL;
    {
        SGuiBox box;
        if (box.Create(BOX_TYPE_YESNO, APP_CAPTION, this)) {
            box.SetItemText(SString("Are you sure to uninstall the following app?\n\n") + name, 0);
            answer = box.DoModal(0, nullptr, nullptr);
        }
    }
    if (answer != BOX_RESULT_YES)
        return false;

    // Only a folder directly inside the user folder is ever deleted.
    if (!PIsProductFolderPath(data.userFolder, folder) || !disk.DeleteFolder(folder, true, true, true)) {
        ShowMessage("Cannot uninstall the application because files are currently in use");
        return false;
    }
    if (data.RecordUninstall(id))
        SaveUserList();
    RefreshList();
    UpdateToolbar();
    return true;
}
