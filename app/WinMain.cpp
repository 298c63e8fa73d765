// The client program's entry point: one running instance, the framework,
// the program icon on every window, then either a publisher's mode or the
// main window and its message loop.
#include <winsock2.h>
#include <windows.h>

#include "app/PApp.h"
#include "app/PModes.h"
#include "app/res/AppResources.h"
#include "core/SJsonObj.h"
#include "core/SMem.h"
#include "core/SString.h"
#include "editors/SEditorControls.h"
#include "gui/SGui.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/SInit.h"
#include "platform/SWndApp.h"

namespace
{

// The caption of every box of the program.
constexpr const char* APP_CAPTION = "Tavrik Kandrel";

// Gives both window classes the program icon: the hidden application
// window's class directly, the toolkit's through a window made only for it.
void SetClassIcons(HINSTANCE instance)
{
    HICON small = LoadIconA(instance, MAKEINTRESOURCEA(APP_ICON));
    HICON large = LoadIconA(instance, MAKEINTRESOURCEA(APP_ICON));
    if (g_appWnd && g_appWnd->GetHandle())
    {
        SetClassLongPtrA(g_appWnd->GetHandle(), GCLP_HICONSM, reinterpret_cast<LONG_PTR>(small));
        SetClassLongPtrA(g_appWnd->GetHandle(), GCLP_HICON, reinterpret_cast<LONG_PTR>(large));
    }
    HWND window = CreateWindowExA(0, GUI_CLASS_NAME, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (window)
    {
        SetClassLongPtrA(window, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(small));
        SetClassLongPtrA(window, GCLP_HICON, reinterpret_cast<LONG_PTR>(large));
        DestroyWindow(window);
    }
}

// The mode that the first argument names (byte for byte, letter case
// included), or null: any other first argument opens the client.
bool (*FindMode())()
{
    const SString argument = SString::FromArg(0);
    if (argument.CompareBytes("-makeApp") == 0)
        return MakeApp;
    if (argument.CompareBytes("-makeSetup") == 0)
        return MakeSetup;
    if (argument.CompareBytes("-makeZip") == 0)
        return MakeZip;
    if (argument.CompareBytes("-upload") == 0)
        return Upload;
    return nullptr;
}

// Builds the main window from the program's layout, shows it and runs the
// message loop until the window is destroyed.
void RunMainWindow(HINSTANCE instance)
{
    PApp app;
    // Both links before the layout: its event starts the workers, and a
    // second start may ask for the window as soon as it exists.
    g_app = &app;
    if (g_appWnd)
        g_appWnd->m_application = &app;

    SMem stream;
    SJsonObj layout;
    bool created = false;
    if (SLoadResource(instance, "BINARY", APP_LAYOUT, &stream))
    {
        stream.Seek(0);
        const SString text = stream.ReadString();
        if (layout.Parse(text))
            created = app.CreateFromLayout(&layout, nullptr, false);
    }
    if (created)
    {
        // Restoring the saved placement may have shown the window already.
        if (!app.m_visible)
        {
            app.m_visible = true;
            ShowWindow(app.m_hwnd, IsZoomed(app.m_hwnd) ? SW_MAXIMIZE : SW_SHOWNOACTIVATE);
            SetForegroundWindow(app.m_hwnd);
        }
        MSG message;
        // -1 (an invalid call) ends the loop as WM_QUIT does.
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // The thumbnails may have been loaded even when the window was not made.
    app.data.DeleteThumbnails();
    // No activation reaches the object from here on; g_app stays for the
    // start-up worker, which the object's destructor stops.
    if (g_appWnd)
        g_appWnd->m_application = nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    if (SActivateRunningInstance())
        return 0;
    SInit(instance, SINIT_NETWORK, "KANDREL", nullptr, 12.0f);
    SRegisterEditorControls();
    SetClassIcons(instance);

    if (bool (*mode)() = FindMode())
    {
        if (!mode())
            SMessageBox(nullptr, APP_CAPTION, "Error");
    }
    else
    {
        RunMainWindow(instance);
        g_app = nullptr;
    }

    // The services that SInit started: only the network here.
    if (g_netStarted)
        WSACleanup();
    SExit();
    return 0;
}
