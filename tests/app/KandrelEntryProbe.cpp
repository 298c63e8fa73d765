// The client's entry point (app/WinMain.cpp, linked in) run by a program
// that watches it from inside: a thread timer, which also fires inside the
// modal loop of a box, waits for the first toolkit box of the run and writes
// what it sees to the file named by KANDREL_PROBE_OUT, one "key=value" line
// each, then answers the box with OK:
//   caption, text    the box's caption and its "TEXT" item
//   owner            1 when the box has a parent or owner window
//   windows          the visible top-level windows of this process
//   icons            1 when both classes (the hidden application window's
//                    and the toolkit's) carry a large and a small icon
// The exit code is WinMain's.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/SInit.h"
#include "platform/SWndApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

namespace {

bool s_reported = false;

struct Windows {
    DWORD processId;
    int visible;
    SGuiBox* box;
};

BOOL CALLBACK LookAt(HWND window, LPARAM parameter)
{
    Windows* windows = reinterpret_cast<Windows*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId != windows->processId || !IsWindowVisible(window))
        return TRUE;
    windows->visible++;
    SGui* gui = nullptr;
    EnterCriticalSection(&g_guiMapLock);
    g_guiMap.Get(window, &gui);
    LeaveCriticalSection(&g_guiMapLock);
    if (SGuiBox* box = dynamic_cast<SGuiBox*>(gui))
        windows->box = box;
    return TRUE;
}

bool HasIcons(HWND window)
{
    return window && GetClassLongPtrA(window, GCLP_HICON) != 0 && GetClassLongPtrA(window, GCLP_HICONSM) != 0;
}

void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD)
{
    // Before the framework runs there is nothing to look at.
    if (s_reported || !g_hInstance || !g_appWnd)
        return;
    Windows windows = {GetCurrentProcessId(), 0, nullptr};
    EnumWindows(LookAt, reinterpret_cast<LPARAM>(&windows));
    SGuiBox* box = windows.box;
    if (!box)
        return;
    s_reported = true;
    const char* path = std::getenv("KANDREL_PROBE_OUT");
    if (FILE* out = path ? std::fopen(path, "wb") : nullptr) {
        const SString text = box->m_items[0] ? box->m_items[0]->GetCaption() : SString();
        const bool owned = GetParent(box->m_hwnd) != nullptr || GetWindow(box->m_hwnd, GW_OWNER) != nullptr;
        const bool icons = HasIcons(box->m_hwnd) && HasIcons(g_appWnd->GetHandle());
        std::fprintf(out, "caption=%s\ntext=%s\nowner=%d\nwindows=%d\nicons=%d\n", box->m_caption.GetText(),
                     text.GetText(), owned ? 1 : 0, windows.visible, icons ? 1 : 0);
        std::fclose(out);
    }
    box->EndModal(BOX_RESULT_OK);
}

}  // namespace

int main()
{
    SetTimer(nullptr, 0, 50, Watch);
    return WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT);
}
