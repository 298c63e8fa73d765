#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/dialogs/SGuiBox.h"

// Drives the stock colour picker from inside its modal loop: a thread timer,
// which that loop dispatches, runs the step once the "Color" box is shown; a
// loop still running after ten seconds is ended (answer -99), so that a test
// fails instead of hanging.
namespace color_box_driver
{
inline std::function<void(SGuiBox*)> g_step;
inline bool g_stepRan = false;
inline bool g_guardFired = false;
inline UINT_PTR g_guard = 0;

inline SGuiBox* ModalPicker()
{
    SGui* modal = nullptr;
    EnterCriticalSection(&g_guiMapLock);
    for (const auto& entry : g_guiMap)
    {
        if (entry.second->m_modal && entry.second->m_caption == "Color")
            modal = entry.second;
    }
    LeaveCriticalSection(&g_guiMapLock);
    return dynamic_cast<SGuiBox*>(modal);
}

inline void CALLBACK RunStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    SGuiBox* box = ModalPicker();
    if (!box || !IsWindowVisible(box->m_hwnd))
        return;
    KillTimer(nullptr, timer);
    g_stepRan = true;
    g_step(box);
}

inline void CALLBACK EndStuckLoop(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    g_guardFired = true;
    if (SGuiBox* box = ModalPicker())
        box->EndModal(-99);
}

// Arms the step for the next picker this thread opens.
inline void Arm(std::function<void(SGuiBox*)> step)
{
    g_step = std::move(step);
    g_stepRan = false;
    g_guardFired = false;
    SetTimer(nullptr, 0, 50, RunStep);
    g_guard = SetTimer(nullptr, 0, 10000, EndStuckLoop);
}

// After the picker returned: whether the step ran and the guard did not.
inline bool Disarm()
{
    KillTimer(nullptr, g_guard);
    return g_stepRan && !g_guardFired;
}
// A press at a point of a named picker control (the plane "GRID", the strip
// "HUE"), and a click of a named button.
inline void PressIn(SGuiBox* box, const char* name, int x, int y)
{
    VEC2 point = {x, y};
    box->FindCtrlByName(name)->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&point), 0, nullptr);
}

inline void ClickButton(SGuiBox* box, const char* name)
{
    box->OnCtrlEvent(box->FindCtrlByName(name), CTRL_NOTIFY_BUTTON_CLICK, 0, 0, nullptr);
}
}  // namespace color_box_driver
