#pragma once

#include <cstdint>
#include <memory>

#include "app/PAppData.h"
#include "app/PThreadInit.h"
#include "core/SDisk.h"
#include "core/SString.h"
#include "gui/SGui.h"

class SGuiBase;
class SGuiThumbnail;
class SJsonObj;

// The client's main window: a toolbar over the catalogue's thumbnail grid.
// It loads the catalogue model, keeps the toolbar in step with the current
// tile, starts the start-up worker and takes its reports, and runs the
// product actions. Everything here runs on the GUI thread; the workers only
// post codes to the window handle they were given when they started.
class PApp : public SGui
{
public:
    PApp();
    // Asks the start-up worker to stop and waits for it up to 2 s; the
    // thumbnails were deleted by the owner. A run still going after that
    // keeps its object (see the member).
    ~PApp() override;

    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override;

    // Builds the paths and the user folder, reloads both files and starts the
    // start-up worker again. A run still going is asked to stop first and
    // waited for; one that does not end in time is left to end, no second run
    // is started beside it, and the new run starts once it has ended.
    void Init();
    void LoadUserList();
    void SaveUserList();
    // Reloads db.jsn and the thumbnails of db.zip, then refills the grid and
    // the toolbar.
    void LoadCatalogue();
    // Refills the grid from the loaded data; leaves no current tile.
    void RefreshList();
    void UpdateToolbar();

    // The catalogue entry of the current tile, or null.
    SJsonObj* GetSelectedProduct();
    SString GetProductFolder(bool mustExist);
    SString GetProductExe();
    bool IsInstalled();
    SJsonObj* FindInstalled(const char* id);
    bool IsUpToDate();

    // --- Product actions ----------------------------------------------------
    // Starts the product's executable in its own folder; hides the window
    // when it started.
    bool Launch();
    void ShowDetails();
    // 0, or an INSTALL_RESULT_ code for ShowResult.
    int Install();
    int Update();
    void ShowResult(int result);
    bool Uninstall();

    // --- Members, in order ------------------------------------------------------
    SDisk disk;
    // The toolbar buttons and the grid, owned by the layout; cleared when the
    // window is destroyed.
    SGuiBase* TOOL_PLAY;
    SGuiBase* TOOL_DETAILS;
    SGuiBase* TOOL_INSTALL;
    SGuiBase* TOOL_UNINSTALL;
    SGuiBase* TOOL_LOCATION;
    SGuiBase* TOOL_HIDE;
    SGuiBase* TOOL_DOWNLOAD;
    SGuiThumbnail* APPS;
    // The start-up worker confirmed this client's version: installs allowed.
    bool clientCurrent;
    PAPP_DATA data;
    // The start-up worker. At exit a run that does not end within the wait
    // (a download that receives nothing cannot see the stop request) is let
    // go with its object, which its thread still uses: it stores and posts
    // nothing more and ends with the process at the latest.
    std::unique_ptr<PThreadInit> initWorker;

private:
    // The window's first frame, drawn hidden while the first thumbnails
    // decode (see LoadCatalogue).
    bool hiddenFrameDrawn;

    void OnLayout();
    void OnWorker(int code);
    void OnActivate();
    // Fills the idle start-up worker's members from the loaded data and
    // starts it; ends a wait for a run that outlived Init.
    void StartInitWorker();
    // Install and Update: the same steps but for the flag and the refusal.
    int InstallProduct(bool isUpdate);
    // The message box of the product actions.
    void ShowMessage(const char* text);
    void OpenNewestClient();
    void OpenFolder();
    void HideWindow();
    // Shows the window as the program's start does, when it is hidden.
    void ShowIfHidden();
    // Sets a button's tooltip text, hiding a shown tooltip first.
    static void SetTip(SGuiBase* button, const char* text);
    static void EnableCtrl(SGuiBase* ctrl, bool enabled);
};

// The one main window, set by the program before the layout is built.
extern PApp* g_app;
