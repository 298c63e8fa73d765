// The modal loop of toolkit windows: blocking the parent windows, running
// the thread's messages until EndModal, and handing input and focus back.
#include "gui/SGui.h"

#include "core/SStringParser.h"
#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"

namespace
{
// Guards against a parent chain that loops back on itself.
constexpr int MAX_PARENT_DEPTH = 64;

// The window still registered under its handle, so it has not been destroyed
// while the loop ran.
bool IsStillRegistered(HWND hwnd, const SGui* window)
{
    SGui* found = nullptr;
    SRegistryEnter(&g_guiMapLock);
    const bool registered = hwnd && g_guiMap.Get(hwnd, &found) && found == window;
    SRegistryLeave(&g_guiMapLock);
    return registered;
}

// The control of the given serial number inside the window, or null when it
// is gone (its window rebuilt its controls, or closed).
SGuiBase* FindCtrlBySerial(SGui* window, int serial)
{
    SArray<SGuiBase*> ctrls;
    window->m_root.CollectCtrls(&ctrls);
    for (SGuiBase* ctrl : ctrls)
    {
        if (ctrl->m_serial == serial)
            return ctrl;
    }
    return nullptr;
}
}  // namespace

SArray<SGui*> SGui::DisableParents()
{
    SArray<SGui*> disabled;
    SRegistryEnter(&g_guiMapLock);
    SArray<SGui*> chain;
    for (SGui* parent = GetParentGui(); parent && chain.GetCount() < MAX_PARENT_DEPTH; parent = parent->GetParentGui())
        chain.Add(parent);
    // Collected first: disabling runs the windows' own handlers, which must
    // not disturb the walk through the map.
    for (const auto& entry : g_guiMap)
    {
        SGui* window = entry.second;
        if (window == this || !window->m_hwnd || !window->m_inputEnabled || !window->m_visible ||
            (window->m_style & GUI_STYLE_CHILD))
            continue;
        for (SGui* parent : chain)
        {
            if (parent == window)
            {
                disabled.Add(window);
                break;
            }
        }
    }
    for (SGui* window : disabled)
        window->SetDisabled(true);
    SRegistryLeave(&g_guiMapLock);
    return disabled;
}

int64_t SGui::DoModal(ID focusId, const char* placementKey, SModalCallback callback)
{
    // A window that was never made (or whose creation failed) has no loop to
    // end: looping would never return, and 0 would read as an OK.
    if (!m_hwnd)
        return BOX_RESULT_CANCEL;

    // "company:application:name"; any other number of parts stores nothing.
    SStringParser placement(placementKey);
    const bool withPlacement = placementKey && *placementKey && placement.Parse(":") == 3;
    const char* company = withPlacement ? placement.m_tokens[0]->GetText() : nullptr;
    const char* application = withPlacement ? placement.m_tokens[1]->GetText() : nullptr;
    const char* placementName = withPlacement ? placement.m_tokens[2]->GetText() : nullptr;

    // The focused control is remembered by its window and serial number: the
    // dialog may destroy that window or rebuild its controls meanwhile.
    SGuiBase* focused = GetFocusCtrl();
    SGui* focusWindow = focused ? focused->GetWindow() : nullptr;
    HWND focusHwnd = focusWindow ? focusWindow->m_hwnd : nullptr;
    const int focusSerial = focused ? focused->m_serial : 0;

    SArray<SGui*> disabled = DisableParents();
    SArray<HWND> disabledHandles;
    for (SGui* window : disabled)
        disabledHandles.Add(window->m_hwnd);
    m_modalResult = 0;
    m_modal = true;

    if (OnEvent(GUI_EVENT_SHOW, 0, 0, nullptr) == 0)
    {
        if (withPlacement)
            LoadPlacement(company, application, placementName, true, true);
        if (callback)
            callback(this, 0, 0);
        if (m_hwnd && !m_visible)
        {
            m_visible = true;
            ShowWindow(m_hwnd, IsZoomed(m_hwnd) ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE);
            SetForegroundWindow(m_hwnd);
        }
        OnEvent(GUI_EVENT_SHOWN, 0, 0, nullptr);
        if (focusId != 0)
        {
            SGuiBase* ctrl = FindCtrl(focusId);
            SGui* window = ctrl ? ctrl->GetWindow() : nullptr;
            if (window)
                window->SetFocusCtrl(ctrl, true);
        }
        Invalidate();

        // Destroying the window resets it, which clears the modal flag too.
        MSG message;
        while (m_modal)
        {
            const BOOL got = GetMessageA(&message, nullptr, 0, 0);
            if (got == 0)
            {
                // The quit request belongs to the outer loop as well.
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (got == -1)
                break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }

        if (m_hwnd && m_visible)
        {
            m_visible = false;
            ShowWindow(m_hwnd, SW_HIDE);
        }
        if (withPlacement)
            SavePlacement(company, application, placementName);
    }

    m_modal = false;
    OnEvent(GUI_EVENT_MODAL_END, m_modalResult, 0, nullptr);

    SArray<SGui*> enabled;
    SRegistryEnter(&g_guiMapLock);
    for (int i = 0; i < disabled.GetCount(); i++)
    {
        if (IsStillRegistered(disabledHandles[i], disabled[i]))
        {
            disabled[i]->SetDisabled(false);
            enabled.Add(disabled[i]);
        }
    }
    SRegistryLeave(&g_guiMapLock);
    // Drawn enabled now, before the caller goes on: a caller that works on
    // (or waits) after the dialog would leave them dimmed meanwhile. And the
    // caller usually destroys the dialog next: under Wine, Direct3D keeps a
    // pointer to the swap chain it drew to last, which must not be the
    // dialog's when that one is released (Wine reads it again later, freed).
    for (SGui* window : enabled)
        window->Redraw();

    if (focused && IsStillRegistered(focusHwnd, focusWindow))
    {
        SGuiBase* ctrl = FindCtrlBySerial(focusWindow, focusSerial);
        if (ctrl)
            focusWindow->SetFocusCtrl(ctrl, true);
    }
    return m_modalResult;
}

bool SGui::EndModal(int64_t result)
{
    if (!m_modal)
        return false;
    if (OnEvent(GUI_EVENT_END_MODAL, result, 0, nullptr) == -1)
        return false;
    m_modalResult = result;
    m_modal = false;
    // GetMessageA sleeps until something arrives.
    PostMessageA(m_hwnd, WM_NULL, 0, 0);
    return true;
}
