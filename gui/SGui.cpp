/*
 * Implements the toolkit's top-level window: creating the Win32 window and its renderer,
 * registering it in the handle maps that SGuiWindowProc routes messages through, control lookup
 * and forgetting, sizes and coordinates that account for the drawn frame, mouse capture, the one
 * process-wide focused control, and repaint scheduling. Create resets the object, makes the
 * window, attaches the renderer and registers it before sending GUI_EVENT_CREATE; Reset and the
 * destructor undo these steps. Deletion waits while any message is being handled, counted by
 * m_dispatchDepth. g_focusCtrl is shared by all windows under g_guiLock, and g_guiMap is guarded
 * by g_guiMapLock.
 */
#include "gui/SGui.h"

#include <objbase.h>
#include <servprov.h>

#include <algorithm>

#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiPage.h"
#include "gui/SInit.h"
#include "gui/SMonitor.h"
#include "platform/SFont.h"
#include "platform/SWndApp.h"

// Maps each registered window handle to its object; a handle missing here gets only
// DefWindowProcA.
SMap<HWND, SGui*> g_guiMap;
// Register and Unregister take this lock before g_threadMapLock, keeping one lock order.
CRITICAL_SECTION g_guiMapLock;
SLock g_guiLock;
// The single focused control across all toolkit windows, or null; read and written under
// g_guiLock.
SGuiBase* g_focusCtrl = nullptr;
bool g_drawFocusMark = false;

namespace
{
// The notification-area record of the toolkit (the full NOTIFYICONDATAA of
// Windows Vista and later).
static_assert(sizeof(NOTIFYICONDATAA) == 528, "tray record of 528 bytes");
// The uID of the notification-area icon, set in Create.
constexpr UINT TRAY_ICON_ID = 10;
// The caret blink timer; control timers start at CTRL_TIMER_BASE, so the two ranges do not meet.
constexpr UINT CARET_TIMER = 1;
constexpr UINT CTRL_TIMER_BASE = 100;
// How many taken identifiers GetFreeCtrlId steps past before giving up with ID_NONE.
constexpr int MAX_ID_COLLISIONS = 65535;

// The shell's virtual-desktop service; declared here because the SDK
// headers of older systems lack it.
const CLSID CLSID_IMMERSIVE_SHELL = {0xC2F03A33, 0x21F5, 0x47FA, {0xB4, 0xBB, 0x15, 0x63, 0x62, 0xA2, 0xF2, 0x39}};
const IID IID_VIRTUAL_DESKTOP_MANAGER = {0xA5CD92FF, 0x29BE, 0x454C, {0x8D, 0x04, 0xD8, 0x28, 0x79, 0xFB, 0x3F, 0x1B}};

// The method order fixes the vtable slots that are called, so the entries must not be reordered.
struct IVirtualDesktopManagerLocal : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE IsWindowOnCurrentVirtualDesktop(HWND window, BOOL* onCurrent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWindowDesktopId(HWND window, GUID* desktopId) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveWindowToDesktop(HWND window, REFGUID desktopId) = 0;
};

// Removes each entry whose value is ctrl; keys are gathered first so the map is not changed while
// it is iterated.
template <class K, class M>
void RemoveEntriesOf(M& map, const SGuiBase* ctrl)
{
    SArray<K> keys;
    for (const auto& entry : map)
    {
        if (entry.second == ctrl)
            keys.Add(entry.first);
    }
    for (const K& key : keys)
        map.Remove(key);
}
}  // namespace

// ---------------------------------------------------------------------------
// Construction, creation and reset

SGui::SGui()
    : m_designMode(false), m_threadId(0), m_systemPainted(false), m_hwnd(nullptr), m_style(0), m_minWidth(0),
      m_minHeight(0), m_maxWidth(0), m_maxHeight(0), m_borderWidth(4), m_captionHeight(18), m_gap(1),
      m_sizerGap(5), m_designGap(2), m_captionFont(nullptr), m_closing(true), m_restored(true),
      m_closeEnabled(true), m_inputEnabled(true), m_disabled(false), m_visible(false), m_cursor(nullptr),
      m_cursorShown(true), m_icon(nullptr), m_trayData(), m_repaintPending(false), m_modified(false),
      m_clientOriginX(0), m_clientOriginY(0), m_modal(false), m_modalResult(0), m_root(this, nullptr, nullptr),
      m_hoverCtrl(nullptr), m_pressedLeft(nullptr), m_pressedMiddle(nullptr), m_pressedRight(nullptr),
      m_captionPressed(false), m_caretCtrl(nullptr), m_designWidth(0), m_designHeight(0),
      m_designSelection(nullptr), m_sizerCell(nullptr), m_sizerIndex(0), m_sizerLastX(0), m_sizerLastY(0),
      m_dispatchDepth(0), m_deletePending(false)
{
    m_trayData.cbSize = sizeof(NOTIFYICONDATAA);
    // Reset gives the same state as any later reset; with no window and style 0 it makes no tray
    // call.
    Reset();
}

SGui::~SGui()
{
    // Destroying the window below dispatches messages to this object again.
    m_deletePending = false;
    // DestroyWindow dispatches WM_DESTROY through SGuiWindowProc while this object is still
    // registered; m_deletePending was cleared above so that dispatch cannot delete the object a
    // second time.
    if (m_hwnd)
    {
        HWND hwnd = m_hwnd;
        if (m_visible)
            ShowWindow(hwnd, SW_HIDE);
        DestroyWindow(hwnd);
    }
    Reset();
    // The root cell outlives this body and the maps its control would be
    // forgotten in: its hosted control goes while the window is whole.
    SGuiBase* hosted = m_root.m_hostedCtrl;
    m_root.m_hostedCtrl = nullptr;
    delete hosted;
    // Unregistered last, so messages raised during DestroyWindow and Reset still reach this
    // object.
    Unregister();
    // A later activation request must not reach a window that is gone.
    if (g_appWnd && g_appWnd->m_application == this)
        g_appWnd->m_application = nullptr;
}

// Restores the window's settings and interaction state; m_hwnd, m_threadId and the tray record are
// left to Reset.
void SGui::ResetFields()
{
    m_designMode = false;
    m_systemPainted = false;
    m_style = 0;
    m_minWidth = 0;
    m_minHeight = 0;
    m_maxWidth = 0;
    m_maxHeight = 0;
    m_borderWidth = 4;
    m_captionHeight = 18;
    m_gap = 1;
    m_sizerGap = 5;
    m_captionFont = nullptr;
    m_closing = true;
    m_restored = true;
    m_closeEnabled = true;
    m_inputEnabled = true;
    m_disabled = false;
    m_visible = false;
    m_caption = "";
    m_cursor = nullptr;
    m_cursorShown = true;
    m_icon = nullptr;
    m_repaintPending = false;
    m_modified = false;
    m_clientOriginX = 0;
    m_clientOriginY = 0;
    m_modal = false;
    m_modalResult = 0;
    // The colours and caption are not in the constructor's list; they get their values only here,
    // through Reset.
    m_borderColor = 0x101010;
    m_captionColor = 0x101010;
    m_captionTextColor = 0xC0C0C0;
    m_frameButtonColor = 0xC0C0C0;
    m_cellColor = 0x3C3C3C;
    m_backgroundColor = 0x101010;
    m_sizerColor = 0x606060;
    m_focusColor = 0xA0A0A0;
    m_hoverCtrl = nullptr;
    m_pressedLeft = nullptr;
    m_pressedMiddle = nullptr;
    m_pressedRight = nullptr;
    m_captionPressed = false;
    m_caretCtrl = nullptr;
    m_designWidth = 0;
    m_designHeight = 0;
    m_designSelection = nullptr;
    m_sizerCell = nullptr;
    m_sizerIndex = 0;
    m_sizerLastX = 0;
    m_sizerLastY = 0;
}

void SGui::Reset()
{
    SArray<SGuiBase*> ctrls;
    // Resources are freed while the cells still hold the controls; ClearLayout then removes the
    // cells.
    m_root.CollectCtrls(&ctrls);
    for (SGuiBase* ctrl : ctrls)
        ctrl->FreeResources();
    ClearLayout(false);
    // The style tested is still the old one, because ResetFields runs last.
    if (m_style & GUI_STYLE_TRAY)
    {
        m_trayData.uFlags = 0;
        Shell_NotifyIconA(NIM_DELETE, &m_trayData);
    }
    if (m_trayData.hIcon)
        DestroyIcon(m_trayData.hIcon);
    ZeroMemory(&m_trayData, sizeof(m_trayData));
    m_trayData.cbSize = sizeof(NOTIFYICONDATAA);
    m_gpu.Release();
    m_threadId = 0;
    // Only the handle is dropped here; the destructor destroys a live window before calling Reset.
    m_hwnd = nullptr;
    ResetFields();
}

// With reset true the caret timer and a focus held inside this window are also dropped; Reset
// passes false.
void SGui::ClearLayout(bool reset)
{
    // Both name cells that are about to go.
    m_designSelection = nullptr;
    m_sizerCell = nullptr;
    if (reset)
    {
        if (m_caretCtrl)
        {
            m_caretCtrl = nullptr;
            if (m_hwnd)
                KillTimer(m_hwnd, CARET_TIMER);
        }
        // Only a focus inside this window is dropped, without notifications.
        g_guiLock.Lock();
        // Tested under the lock, since another thread may change the focus at the same time.
        if (g_focusCtrl && g_focusCtrl->GetWindow() == this)
            g_focusCtrl = nullptr;
        g_guiLock.Unlock();
    }
    m_root.Clear(true);
    m_leafCells.Free();
    m_splitCells.Free();
    m_pageCells.Free();
    m_pages.Free();
    m_serialMap.RemoveAll();
    m_idMap.RemoveAll();
    m_nameMap.RemoveAll();
}

// Fails when a window already exists. The GPU application's window lock, when there is one, is
// held from before Reset until each return.
bool SGui::Create(const char* caption, uint64_t style, const REC2* rect, HWND parent, int borderWidth, bool design)
{
    if (m_hwnd)
        return false;
    SLock* windowLock = g_gpuApp ? &g_gpuApp->GetWindowLock() : nullptr;
    if (windowLock)
        windowLock->Lock();
    Reset();
    m_designMode = design;
    m_borderWidth = borderWidth;
    m_style = style;
    m_caption = caption ? caption : "";
    m_closing = false;

    DWORD exStyle = 0;
    // A child window ignores the tool and topmost flags; other windows are popups whose border and
    // caption come from GetFrameInsets.
    DWORD windowStyle = WS_CHILD;
    if (!(style & GUI_STYLE_CHILD))
    {
        windowStyle = WS_POPUP;
        if (style & GUI_STYLE_TOOL)
            exStyle |= WS_EX_TOOLWINDOW;
        if (style & GUI_STYLE_TOPMOST)
            exStyle |= WS_EX_TOPMOST;
    }
    // Created with size 0x0; SetClientSize below adds the frame insets once m_hwnd and the style
    // are set.
    HWND hwnd = CreateWindowExA(exStyle, GUI_CLASS_NAME, m_caption, windowStyle, rect ? rect->x : 0,
                                rect ? rect->y : 0, 0, 0, parent, nullptr, g_hInstance, nullptr);
    if (!hwnd)
    {
        if (windowLock)
            windowLock->Unlock();
        return false;
    }
    m_hwnd = hwnd;
    // The origin depends on m_style, set above, and on whether the window is zoomed.
    UpdateClientOrigin();
    // A renderer that cannot make its resources now stays attached and makes
    // them at a later frame or size change.
    if (design)
        m_gpu.CreateOffscreen(2, 2);
    else
        m_gpu.AttachToWindow(this, hwnd);
    m_threadId = GetWindowThreadProcessId(hwnd, nullptr);
    // Registered before GUI_EVENT_CREATE so that messages sent during the handler reach this
    // object.
    Register();
    m_captionFont = &g_fonts[0];
    SetClientSize(rect ? rect->w : 0, rect ? rect->h : 0);
    m_trayData.hWnd = hwnd;
    m_trayData.uID = TRAY_ICON_ID;
    m_trayData.uCallbackMessage = GUI_MSG_TRAY;

    // A nonzero answer cancels creation: the window is hidden and destroyed, and false is
    // returned.
    if (OnEvent(GUI_EVENT_CREATE, 0, 0, nullptr) != 0)
    {
        if (m_visible)
            ShowWindow(hwnd, SW_HIDE);
        DestroyWindow(hwnd);
        if (windowLock)
            windowLock->Unlock();
        return false;
    }
    if (windowLock)
        windowLock->Unlock();
    return true;
}

// ---------------------------------------------------------------------------
// Virtual operations

void SGui::SetModified(bool modified)
{
    m_modified = modified;
}

int64_t SGui::OnEvent(int, int64_t, int64_t, void*)
{
    return 0;
}

int64_t SGui::OnCtrlEvent(SGuiBase*, int, int64_t, int64_t, void*)
{
    return 0;
}

SGuiBase* SGui::CreateCustomCtrl(uint32_t, ID, SJsonObj*)
{
    return nullptr;
}

SGuiPage* SGui::CreatePage(SGuiCell*, int)
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Window maps

void SGui::Register()
{
    // Same lock order as Unregister, so the two never wait on each other.
    SRegistryEnter(&g_guiMapLock);
    SRegistryEnter(&g_threadMapLock);
    g_guiMap.Add(m_hwnd, this);
    SThreadWindows* record = nullptr;
    // Only a thread that has a record gets the window in its own map as well.
    if (g_threadMap.Get(m_threadId, &record) && record)
        record->guiMap.Add(m_hwnd, this);
    SRegistryLeave(&g_threadMapLock);
    SRegistryLeave(&g_guiMapLock);
}

void SGui::Unregister()
{
    SRegistryEnter(&g_guiMapLock);
    SRegistryEnter(&g_threadMapLock);
    // Searched by value rather than by m_hwnd, because Reset may already have cleared the handle.
    for (auto entry = g_guiMap.begin(); entry != g_guiMap.end(); ++entry)
    {
        if (entry->second == this)
        {
            // Leaves the loop right after Remove, so the iterator is never advanced past an erased
            // entry.
            g_guiMap.Remove(entry->first);
            break;
        }
    }
    // The thread id is gone after a reset: every record is searched.
    for (auto& thread : g_threadMap)
    {
        SThreadWindows* record = thread.second;
        if (!record)
            continue;
        for (auto entry = record->guiMap.begin(); entry != record->guiMap.end(); ++entry)
        {
            if (entry->second == this)
            {
                record->guiMap.Remove(entry->first);
                break;
            }
        }
    }
    SRegistryLeave(&g_threadMapLock);
    SRegistryLeave(&g_guiMapLock);
}

// Messages for handles not yet registered, such as those CreateWindowExA sends, or already
// unregistered go to DefWindowProcA.
LRESULT CALLBACK SGuiWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!g_hInstance)
        return 0;
    SGui* window = nullptr;
    SRegistryEnter(&g_guiMapLock);
    // The lock covers only the lookup, not WndProc, so handlers may create or destroy windows.
    g_guiMap.Get(hwnd, &window);
    SRegistryLeave(&g_guiMapLock);
    if (!window)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Counts nested dispatches; a DeleteLater during any of them deletes the window only when the
    // outermost one returns.
    window->m_dispatchDepth++;
    const LRESULT answer = window->WndProc(message, wParam, lParam);
    if (--window->m_dispatchDepth == 0 && window->m_deletePending)
    {
        window->m_deletePending = false;
        delete window;
    }
    return answer;
}

// Deletes at once when no message is being handled; otherwise marks the window and hides it, and
// SGuiWindowProc deletes it later. A second call while one is pending does nothing.
void SGui::DeleteLater(SGui* window)
{
    if (!window || window->m_deletePending)
        return;
    if (window->m_dispatchDepth == 0)
    {
        delete window;
        return;
    }
    window->m_deletePending = true;
    if (window->m_hwnd && IsWindow(window->m_hwnd))
        ShowWindow(window->m_hwnd, SW_HIDE);
}

SGui* SGui::GetParentGui() const
{
    if (!m_hwnd)
        return nullptr;
    HWND parent = GetParent(m_hwnd);
    if (!parent)
        return nullptr;
    // Null when the parent handle is not a registered toolkit window.
    SGui* window = nullptr;
    SRegistryEnter(&g_guiMapLock);
    g_guiMap.Get(parent, &window);
    SRegistryLeave(&g_guiMapLock);
    return window;
}

// ---------------------------------------------------------------------------
// Controls

SGuiBase* SGui::FindCtrl(ID id) const
{
    SGuiBase* ctrl = nullptr;
    m_idMap.Get(id, &ctrl);
    return ctrl;
}

SGuiBase* SGui::FindCtrlByName(const char* name) const
{
    SGuiBase* ctrl = nullptr;
    if (name)
        m_nameMap.Get(name, &ctrl);
    return ctrl;
}

// Returns the lowest identifier from ID_USER up that no control holds. With controls holding
// ID_USER+1 and then ID_USER, the scan meets ID_USER at index 1, tries ID_USER+1, restarts, meets
// it at index 0, tries ID_USER+2 and ends there.
ID SGui::GetFreeCtrlId() const
{
    SArray<SGuiBase*> ctrls;
    m_root.CollectCtrls(&ctrls);
    ID id = ID_USER;
    int collisions = 0;
    int i = 0;
    while (i < ctrls.GetCount())
    {
        if (ctrls[i]->m_id != id)
        {
            i++;
            continue;
        }
        if (++collisions >= MAX_ID_COLLISIONS)
            return ID_NONE;
        // A control met earlier in the scan may hold the next identifier.
        id++;
        i = 0;
    }
    return id;
}

// Clears the focus, mouse capture and owning window's references to a control that is going away,
// so later events do not reach it.
void SGui::ForgetCtrl(SGuiBase* ctrl)
{
    g_guiLock.Lock();
    if (g_focusCtrl == ctrl)
        g_focusCtrl = nullptr;
    g_guiLock.Unlock();
    if (g_appWnd && g_appWnd->m_captureCtrl == ctrl)
    {
        // Cleared before the release, so the loss is reported to nobody.
        g_appWnd->m_captureCtrl = nullptr;
        if (g_appWnd->m_captureWnd)
        {
            g_appWnd->m_captureWnd = nullptr;
            // Released only while the application window still holds the capture.
            if (GetCapture() == g_appWnd->GetHandle())
                ReleaseCapture();
        }
    }
    if (SGui* window = ctrl->GetWindow())
        window->ForgetOwnCtrl(ctrl);
}

// Drops the control from the hover, press and caret slots, the three lookup maps, its timer and
// the pages' focus records.
void SGui::ForgetOwnCtrl(SGuiBase* ctrl)
{
    if (m_hoverCtrl == ctrl)
        m_hoverCtrl = nullptr;
    if (m_pressedLeft == ctrl)
        m_pressedLeft = nullptr;
    if (m_pressedMiddle == ctrl)
        m_pressedMiddle = nullptr;
    if (m_pressedRight == ctrl)
        m_pressedRight = nullptr;
    if (m_caretCtrl == ctrl)
    {
        m_caretCtrl = nullptr;
        if (m_hwnd)
            KillTimer(m_hwnd, CARET_TIMER);
    }
    RemoveEntriesOf<int>(m_serialMap, ctrl);
    RemoveEntriesOf<ID>(m_idMap, ctrl);
    RemoveEntriesOf<SString>(m_nameMap, ctrl);
    // Control timers use CTRL_TIMER_BASE plus the serial, so serial 3 is timer 103; killing a
    // timer that is not running only returns failure.
    if (m_hwnd)
        KillTimer(m_hwnd, CTRL_TIMER_BASE + static_cast<UINT>(ctrl->m_serial));
    m_root.ForgetPageFocus(ctrl);
}

// ---------------------------------------------------------------------------
// Sizes and coordinates

void SGui::GetFrameInsets(int* side, int* top) const
{
    // The border applies only with GUI_STYLE_BORDER, and maximising drops it but keeps the
    // caption: border 4 and caption 18 give side 4 and top 22, or side 0 and top 18 when
    // maximised.
    const bool border = (m_style & GUI_STYLE_BORDER) != 0;
    const bool maximised = m_hwnd && IsZoomed(m_hwnd);
    const int b = border && !maximised ? m_borderWidth : 0;
    *side = b;
    *top = b + (border && (m_style & GUI_STYLE_CAPTION) ? m_captionHeight : 0);
}

void SGui::UpdateClientOrigin()
{
    GetFrameInsets(&m_clientOriginX, &m_clientOriginY);
}

VEC2 SGui::GetClientSize() const
{
    RECT rect = {};
    if (!m_hwnd || !GetWindowRect(m_hwnd, &rect))
        return VEC2{0, 0};
    int side = 0;
    int top = 0;
    GetFrameInsets(&side, &top);
    // Clamped at 0, so a window smaller than its frame reports an empty client.
    return VEC2{std::max(0, static_cast<int>(rect.right - rect.left) - 2 * side),
                std::max(0, static_cast<int>(rect.bottom - rect.top) - top - side)};
}

void SGui::SetClientSize(int width, int height)
{
    if (!m_hwnd)
        return;
    int side = 0;
    int top = 0;
    GetFrameInsets(&side, &top);
    // With a 4-pixel border and an 18-pixel caption, a 300x200 client becomes a 308x226 window.
    SetWindowPos(m_hwnd, nullptr, 0, 0, width + 2 * side, height + top + side,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void SGui::SetWidth(int width)
{
    RECT rect = {};
    if (!m_hwnd || !GetWindowRect(m_hwnd, &rect))
        return;
    // Sets the outer width, frame included, unlike SetClientSize; SWP_FRAMECHANGED has Windows
    // send WM_NCCALCSIZE even when the width does not change.
    SetWindowPos(m_hwnd, nullptr, 0, 0, width, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

void SGui::MapToScreen(VEC2* point) const
{
    // Layout coordinates start at the client origin inside the drawn frame: (10,10) with insets 4
    // and 22 becomes (14,32) before ClientToScreen.
    POINT converted = {point->x + m_clientOriginX, point->y + m_clientOriginY};
    ClientToScreen(m_hwnd, &converted);
    point->x = converted.x;
    point->y = converted.y;
}

void SGui::MapFromScreen(VEC2* point) const
{
    POINT converted = {point->x, point->y};
    ScreenToClient(m_hwnd, &converted);
    point->x = converted.x - m_clientOriginX;
    point->y = converted.y - m_clientOriginY;
}

VEC2 SGui::GetMousePos() const
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    VEC2 point = {cursor.x, cursor.y};
    MapFromScreen(&point);
    return point;
}

REC2 SGui::GetWorkArea() const
{
    RECT rect = {};
    if (m_hwnd)
        GetWindowRect(m_hwnd, &rect);
    // With no window, the empty rectangle picks the monitor nearest the screen origin.
    return SGetWorkAreaOf(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
}

GUID SGui::GetDesktopId() const
{
    GUID desktop = {};
    if (!m_hwnd)
        return desktop;
    IServiceProvider* shell = nullptr;
    // The shell service runs in another process, hence CLSCTX_LOCAL_SERVER; the GUID stays zeroed
    // when any call fails, and each interface obtained is released.
    if (FAILED(CoCreateInstance(CLSID_IMMERSIVE_SHELL, nullptr, CLSCTX_LOCAL_SERVER, __uuidof(IServiceProvider),
                                reinterpret_cast<void**>(&shell))) ||
        !shell)
        return desktop;
    IVirtualDesktopManagerLocal* manager = nullptr;
    if (SUCCEEDED(shell->QueryService(IID_VIRTUAL_DESKTOP_MANAGER, IID_VIRTUAL_DESKTOP_MANAGER,
                                      reinterpret_cast<void**>(&manager))) &&
        manager)
    {
        GUID found = {};
        if (SUCCEEDED(manager->GetWindowDesktopId(m_hwnd, &found)))
            desktop = found;
        manager->Release();
    }
    shell->Release();
    return desktop;
}

// ---------------------------------------------------------------------------
// Mouse

void SGui::SetMouseCursor(HCURSOR cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    POINT position = {0, 0};
    if (!GetCursorPos(&position))
        return;
    if (!cursor)
    {
        // Moving the pointer where it is makes Windows ask for the cursor again.
        SetCursorPos(position.x, position.y);
        return;
    }
    RECT rect = {};
    // Applied only while the pointer is inside the window rectangle.
    if (m_hwnd && GetWindowRect(m_hwnd, &rect) && PtInRect(&rect, position))
        SetCursor(cursor);
}

// Captures only while a button is held, tested left, right, then middle. The capture goes to the
// application window with this window, the control and the button recorded; nothing changes when
// that window already holds the capture.
void SGui::CaptureMouse(SGuiBase* ctrl)
{
    if (!m_hwnd || !g_appWnd || !g_appWnd->GetHandle())
        return;
    if (GetCapture() == g_appWnd->GetHandle())
        return;
    int button = 0;
    if (GetAsyncKeyState(VK_LBUTTON) & 0x8000)
        button = MOUSE_LEFT;
    else if (GetAsyncKeyState(VK_RBUTTON) & 0x8000)
        button = MOUSE_RIGHT;
    else if (GetAsyncKeyState(VK_MBUTTON) & 0x8000)
        button = MOUSE_MIDDLE;
    if (!button)
        return;
    g_appWnd->m_captureWnd = m_hwnd;
    g_appWnd->m_captureCtrl = ctrl;
    g_appWnd->m_captureButton = button;
    SetCapture(g_appWnd->GetHandle());
}

// ---------------------------------------------------------------------------
// Focus

SGuiBase* SGui::GetFocusCtrl()
{
    g_guiLock.Lock();
    SGuiBase* ctrl = g_focusCtrl;
    g_guiLock.Unlock();
    return ctrl;
}

// Refuses the control that is already focused, and any control without a cell, not created or not
// shown.
void SGui::SetFocusCtrl(SGuiBase* ctrl, bool notify)
{
    g_guiLock.Lock();
    SGuiBase* old = g_focusCtrl;
    if (ctrl == old || (ctrl && (!ctrl->m_cell || !ctrl->m_created || !ctrl->m_shown)))
    {
        g_guiLock.Unlock();
        return;
    }
    if (ctrl && m_hwnd && GetFocus() != m_hwnd)
    {
        // The window losing the Win32 focus drops the focused control; that
        // must meet the old control, not the new one.
        g_guiLock.Unlock();
        SetFocus(m_hwnd);
        g_guiLock.Lock();
        // Read again after SetFocus, since the previously focused window losing the focus may have
        // changed g_focusCtrl.
        old = g_focusCtrl;
        if (ctrl == old)
        {
            g_guiLock.Unlock();
            return;
        }
    }
    g_focusCtrl = ctrl;
    g_guiLock.Unlock();

    // The old control hears first, with where the focus goes; its owner gets GUI_NOTIFY_FOCUS only
    // when that OnEvent answers 0.
    if (notify && old)
    {
        FOCUS_CHANGE change = {ctrl ? ctrl->GetWindow() : nullptr, ctrl};
        if (old->OnEvent(CTRL_EVENT_FOCUS, 0, 0, &change) == 0)
            old->NotifyOwner(GUI_NOTIFY_FOCUS, 0, 0, &change);
    }
    if (!ctrl)
    {
        // A null control also clears the Win32 focus.
        SetFocus(nullptr);
        return;
    }
    if (m_hwnd)
        SetFocus(m_hwnd);
    if (notify && ctrl->OnEvent(CTRL_EVENT_FOCUS, 1, 0, nullptr) == 0)
        ctrl->NotifyOwner(GUI_NOTIFY_FOCUS, 1, 0, nullptr);
}

// ---------------------------------------------------------------------------
// Repaint

void SGui::Invalidate()
{
    // Only a window that exists and is visible gets a repaint; m_windowLock keeps the test and the
    // post together.
    m_windowLock.Lock();
    if (m_hwnd && m_visible)
        PostRepaint();
    m_windowLock.Unlock();
}

void SGui::PostRepaint()
{
    // At most one GUI_MSG_REPAINT is queued; the flag blocks further posts until a paint clears
    // it, as Redraw does.
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    // A message that was never queued must not block every later repaint.
    if (!PostMessageA(m_hwnd, GUI_MSG_REPAINT, 0, 0))
        m_repaintPending = false;
}

void SGui::Redraw()
{
    m_windowLock.Lock();
    if (m_hwnd && m_visible)
    {
        // Paints directly only on the window's own thread; any other thread posts a message so
        // that the paint runs there.
        if (GetCurrentThreadId() == m_threadId)
        {
            Paint();
            m_repaintPending = false;
        }
        else
        {
            PostRepaint();
        }
    }
    m_windowLock.Unlock();
}
