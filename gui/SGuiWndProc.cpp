// The window procedure of every toolkit window: Windows messages become
// window events, control input events and owner notifications.
//
// Sections:
//   [Dispatch]  the message table
//   [Close]     close requests and window moves
//   [Keys]      keys to the focused control, the edit shortcuts
//   [Timers]    caret blink, window timers, control timers
//   [Mouse]     hover, buttons, wheel, leaving, captured input
//   [Focus]     loss of the Win32 focus
//   [Drop]      dropped files
//   [Queries]   control rectangle query, deferred repaint

#include "gui/SGui.h"

#include <windowsx.h>

#include "core/SDisk.h"
#include "core/SStringArray.h"
#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"
#include "gui/controls/SGuiVideo.h"
#include "platform/SCursor.h"
#include "platform/SModifierKeys.h"
#include "platform/SWndApp.h"

namespace
{
// Blinks the caret of m_caretCtrl; see OnTimer.
constexpr UINT_PTR CARET_TIMER = 1;
// Ids below it belong to the application; from it up, id - base is a
// control's serial number.
constexpr UINT_PTR CTRL_TIMER_BASE = 100;
// GUI_MSG_ACTIVATE requests to a toolkit window.
constexpr WPARAM ACTIVATE_RECT_QUERY = 1;
// Asks the window to run ShowRequested.
constexpr WPARAM ACTIVATE_SHOW = 2;
// Down, up, click and double click: the offsets of the button event codes.
enum
{
    // Offsets into each button's four control event codes and indexes into MOUSE_ACTION_BITS.
    ACTION_DOWN = 0,
    ACTION_UP = 1,
    ACTION_CLICK = 2,
    ACTION_DBLCLK = 3,
};
// Indexed by the ACTION_ values to build the MOUSE_NOTIFY code together with the button bit.
constexpr int MOUSE_ACTION_BITS[] = {MOUSE_DOWN, MOUSE_UP, MOUSE_CLICK, MOUSE_DBLCLK};
// Room for a path of MAX_PATH characters and its terminator.
constexpr UINT DROP_PATH_BUFFER = 261;

// A key with its exact modifier set, the capability bit the focused control must have, and the
// SGuiBase operation to run.
struct Shortcut
{
    int modifiers;
    WPARAM key;
    uint32_t capability;
    void (SGuiBase::*operation)();
};

// Searched in order, and the first entry whose key and modifiers match ends the search. Ctrl+S and
// Ctrl+Shift+S therefore never collide.
const Shortcut SHORTCUTS[] = {
    {0, VK_ESCAPE, CTRL_CAN_DESELECT, &SGuiBase::Deselect},
    {0, VK_DELETE, CTRL_CAN_DELETE, &SGuiBase::Delete},
    {MODIFIER_CTRL, 'Z', CTRL_CAN_UNDO, &SGuiBase::Undo},
    {MODIFIER_CTRL, 'X', CTRL_CAN_CUT, &SGuiBase::Cut},
    {MODIFIER_CTRL, 'C', CTRL_CAN_COPY, &SGuiBase::Copy},
    {MODIFIER_CTRL, 'V', CTRL_CAN_PASTE, &SGuiBase::Paste},
    {MODIFIER_CTRL, 'A', CTRL_CAN_SELECTALL, &SGuiBase::SelectAll},
    {MODIFIER_CTRL, 'F', CTRL_CAN_FIND, &SGuiBase::Find},
    {MODIFIER_CTRL, 'H', CTRL_CAN_REPLACE, &SGuiBase::Replace},
    {MODIFIER_CTRL, 'G', CTRL_CAN_GOTO, &SGuiBase::Goto},
    {MODIFIER_CTRL, 'N', CTRL_CAN_NEW, &SGuiBase::New},
    {MODIFIER_CTRL, 'O', CTRL_CAN_OPEN, &SGuiBase::Open},
    {MODIFIER_CTRL, 'S', CTRL_CAN_SAVE, &SGuiBase::Save},
    {MODIFIER_CTRL | MODIFIER_SHIFT, 'S', CTRL_CAN_SAVEAS, &SGuiBase::SaveAs},
};

// Takes a snapshot of g_focusCtrl under g_guiLock; the lock is released before the control is
// used.
SGuiBase* ReadFocusCtrl()
{
    g_guiLock.Lock();
    SGuiBase* ctrl = g_focusCtrl;
    g_guiLock.Unlock();
    return ctrl;
}

// The point in the control's coordinates (its cell's top-left corner).
VEC2 ToCtrlPoint(const SGuiBase* ctrl, VEC2 layoutPoint)
{
    return VEC2{layoutPoint.x - ctrl->m_cell->m_rect.x, layoutPoint.y - ctrl->m_cell->m_rect.y};
}

// The point is taken relative to the cell's origin and checked only against the width and height
// of m_localRect.
bool InsideCell(const SGuiBase* ctrl, VEC2 point)
{
    const REC2& local = ctrl->m_cell->m_localRect;
    return point.x >= 0 && point.x < local.w && point.y >= 0 && point.y < local.h;
}
}  // namespace

// ---------------------------------------------------------------------------
// [Dispatch]

LRESULT SGui::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reset clears the handle during WM_DESTROY; the default handling still
    // needs it.
    HWND hwnd = m_hwnd;
    switch (message)
    {
    case WM_CREATE:
        OnFrameCreate();
        break;
    case WM_DESTROY:
        // m_closing is set before the destroy event so that handlers, and OnTimer, can see that
        // the window is going away.
        m_closing = true;
        OnEvent(GUI_EVENT_DESTROY, 0, 0, nullptr);
        // Reset runs before Unregister, and the saved hwnd stays usable for DefWindowProcA below.
        Reset();
        Unregister();
        break;
    case WM_MOVE:
        OnWindowMove();
        break;
    case WM_SIZE:
        OnFrameSize(wParam);
        break;
    case WM_SETFOCUS:
        // A nonzero answer from the window's focus event consumes the message.
        if (m_inputEnabled && OnEvent(GUI_EVENT_FOCUS, 1, 0, nullptr) != 0)
            return 0;
        break;
    case WM_KILLFOCUS:
        if (m_inputEnabled && OnFocusLoss(reinterpret_cast<HWND>(wParam)))
            return 0;
        break;
    case WM_PAINT:
        // With m_systemPainted the default handling paints; otherwise Redraw paints and
        // ValidateRect stops WM_PAINT from repeating.
        if (m_systemPainted)
            break;
        Redraw();
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_CLOSE:
        if (OnCloseRequest())
            return 1;
        break;
    case WM_ERASEBKGND:
        // Answering 1 skips the system's erase; Paint fills the whole client area itself.
        return 1;
    case WM_SETCURSOR:
        if (!m_inputEnabled)
            break;
        // A hidden cursor is set to none on every WM_SETCURSOR. Without m_cursor the default
        // handling picks the cursor.
        if (!m_cursorShown)
        {
            SetCursor(nullptr);
            return 0;
        }
        if (m_cursor)
        {
            SetCursor(m_cursor);
            return 1;
        }
        break;
    case WM_GETMINMAXINFO:
        OnMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_WINDOWPOSCHANGING:
        OnPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_DISPLAYCHANGE:
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case WM_NCCALCSIZE:
        // The window has no system frame: the default leaves it all client.
        UpdateClientOrigin();
        break;
    case WM_NCHITTEST:
        // While input is off the window reports no hit, so the system does not move, size or close
        // it from the frame.
        if (!m_inputEnabled)
            return HTNOWHERE;
        return FrameHitTest(lParam);
    case WM_NCPAINT:
        // The frame is drawn by PaintFrame in the client area, so the system draws none.
        return 0;
    case WM_NCMOUSEMOVE:
        if (m_inputEnabled)
            OnNcMouseMove();
        break;
    case WM_NCLBUTTONDOWN:
        if (m_inputEnabled && OnNcButtonDown(wParam))
            return 0;
        break;
    case WM_NCLBUTTONUP:
        if (m_inputEnabled && OnNcButtonUp(wParam, lParam))
            return 0;
        break;
    case WM_NCLBUTTONDBLCLK:
        if (m_inputEnabled && OnNcDoubleClick(wParam))
            return 0;
        break;
    case WM_NCMOUSELEAVE:
        if (m_inputEnabled)
            m_captionPressed = false;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        if (m_inputEnabled && OnKey(message, wParam, lParam))
            return 0;
        break;
    case WM_TIMER:
        if (m_hwnd && !m_closing)
            OnTimer(wParam);
        break;
    case WM_MOUSEMOVE:
        if (m_inputEnabled)
            OnMouseMove(wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    {
        if (!m_inputEnabled)
            break;
        int button = MOUSE_LEFT;
        // The message values of the left, right and middle groups rise in that order, which lets
        // two comparisons pick the button.
        if (message >= WM_MBUTTONDOWN)
            button = MOUSE_MIDDLE;
        else if (message >= WM_RBUTTONDOWN)
            button = MOUSE_RIGHT;
        // Down, up and double click follow each other in every button's
        // three messages.
        const UINT first = button == MOUSE_LEFT ? WM_LBUTTONDOWN
                                                : (button == MOUSE_RIGHT ? WM_RBUTTONDOWN : WM_MBUTTONDOWN);
        // Offsets 0, 1 and 2 from the group's down message become down, up and double click; a
        // click never arrives as a message. For example, WM_RBUTTONDBLCLK minus WM_RBUTTONDOWN is
        // 2, which gives ACTION_DBLCLK.
        const int actions[] = {ACTION_DOWN, ACTION_UP, ACTION_DBLCLK};
        if (OnButton(button, actions[message - first], lParam))
            return 0;
        break;
    }
    case WM_MOUSEWHEEL:
        if (m_inputEnabled)
            OnWheel(wParam);
        break;
    case WM_SIZING:
        OnEvent(GUI_EVENT_SIZING, 0, 0, nullptr);
        break;
    case WM_DROPFILES:
        if (m_inputEnabled)
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
        break;
    case WM_MOUSELEAVE:
        if (m_inputEnabled)
            OnMouseLeave();
        break;
    case GUI_MSG_ACTIVATE:
        // wParam selects the request; a rectangle query without a control under the point goes on
        // to the default handling.
        if (wParam == ACTIVATE_RECT_QUERY)
        {
            LRESULT answer = 0;
            if (OnCtrlRectQuery(lParam, &answer))
                return answer;
        }
        else if (wParam == ACTIVATE_SHOW)
        {
            ShowRequested();
        }
        break;
    case GUI_MSG_CAPTURE_MOVE:
    case GUI_MSG_CAPTURE_UP:
    case GUI_MSG_CAPTURE_LOST:
        if (m_inputEnabled)
            OnCapture(message, wParam, lParam);
        break;
    case GUI_MSG_TRAY:
        OnTrayMessage(lParam);
        // Tray messages are answered with 1 and never reach the default handling.
        return 1;
    case GUI_MSG_WORKER:
        OnEvent(GUI_EVENT_WORKER, static_cast<int64_t>(wParam), static_cast<int64_t>(lParam), nullptr);
        break;
    case GUI_MSG_REPAINT:
        OnRepaintMessage();
        break;
    case GUI_MSG_VIDEO_END:
        // The handlers may delete this window: nothing after them touches it.
        SGuiVideo::DeliverEnd(this, wParam, lParam);
        return 0;
    default:
        break;
    }
    // Every case that breaks also gets the default handling, using the handle saved before Reset
    // could clear it.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// [Close]

bool SGui::OnCloseRequest()
{
    // A window disabled by a modal loop cannot be closed, not even by Alt+F4.
    if (!m_hwnd || !m_inputEnabled)
        return true;
    // The window's close event vetoes with -1. Returning true makes WndProc answer 1 without the
    // default handling, so the window is not destroyed.
    if (OnEvent(GUI_EVENT_CLOSE, 0, 0, nullptr) == -1)
        return true;
    m_closing = true;
    return false;
}

// Every control of every leaf cell gets CTRL_EVENT_MOVE before the window's own move event.
void SGui::OnWindowMove()
{
    for (SGuiCell* cell : m_leafCells)
    {
        for (SGuiBase* ctrl : cell->m_ctrls)
            ctrl->OnEvent(CTRL_EVENT_MOVE, 0, 0, nullptr);
    }
    OnEvent(GUI_EVENT_MOVE, 0, 0, nullptr);
}

// ---------------------------------------------------------------------------
// [Keys]

void SGui::RunShortcut(SGuiBase* ctrl, WPARAM key)
{
    // The modifier set must equal the entry's exactly. A matching key without the capability bit
    // runs nothing and also stops the search.
    const int modifiers = SGetModifierKeys();
    for (const Shortcut& shortcut : SHORTCUTS)
    {
        if (shortcut.key == key && shortcut.modifiers == modifiers)
        {
            if (ctrl->m_capabilities & shortcut.capability)
                (ctrl->*shortcut.operation)();
            return;
        }
    }
}

// A key goes first to the focused control, then to its owner (key-down only), then to the window;
// the first nonzero answer consumes it. Key-up and character messages skip the owner.
bool SGui::OnKey(UINT message, WPARAM key, LPARAM lParam)
{
    SGuiBase* focus = ReadFocusCtrl();
    const int64_t a = static_cast<int64_t>(key);
    const int64_t b = static_cast<int64_t>(lParam);
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
    {
        // Shortcuts run only for WM_KEYDOWN, so Alt combinations arriving as WM_SYSKEYDOWN never
        // trigger them, and only for controls with a nonzero capability word.
        if (message == WM_KEYDOWN && focus && focus->m_capabilities)
        {
            RunShortcut(focus, key);
            // The command may have moved the focus or removed the control.
            focus = ReadFocusCtrl();
        }
        if (focus)
        {
            if (focus->OnEvent(CTRL_EVENT_KEYDOWN, a, b, nullptr) != 0)
                return true;
            if (focus->NotifyOwner(GUI_NOTIFY_KEY, a, b, nullptr) != 0)
                return true;
        }
        return OnEvent(GUI_EVENT_KEYDOWN, a, b, nullptr) != 0;
    }
    const bool character = message == WM_CHAR;
    if (focus && focus->OnEvent(character ? CTRL_EVENT_CHAR : CTRL_EVENT_KEYUP, a, b, nullptr) != 0)
        return true;
    return OnEvent(character ? GUI_EVENT_CHAR : GUI_EVENT_KEYUP, a, b, nullptr) != 0;
}

// ---------------------------------------------------------------------------
// [Timers]

void SGui::OnTimer(UINT_PTR id)
{
    // Each tick flips the caret phase between 0 and 1 and repaints the whole window.
    if (id == CARET_TIMER)
    {
        if (!m_caretCtrl)
            return;
        m_caretCtrl->m_caretPhase = m_caretCtrl->m_caretPhase ? 0 : 1;
        Invalidate();
        return;
    }
    if (id < CTRL_TIMER_BASE)
    {
        // Ids below the base go to the window with the id as the first argument.
        OnEvent(GUI_EVENT_TIMER, static_cast<int64_t>(id), 0, nullptr);
        return;
    }
    // Controls added after the layout was built have timers too: the serial
    // number is looked up among the controls the window holds now.
    SArray<SGuiBase*> ctrls;
    m_root.CollectCtrls(&ctrls);
    for (SGuiBase* ctrl : ctrls)
    {
        // A control with serial 7 owns timer id 107; an id that matches no current control is
        // dropped.
        if (static_cast<UINT_PTR>(ctrl->m_serial) + CTRL_TIMER_BASE == id)
        {
            ctrl->OnEvent(CTRL_EVENT_TIMER, 0, 0, nullptr);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// [Mouse]

VEC2 SGui::LayoutPointOf(LPARAM lParam) const
{
    // Client coordinates minus the client origin, because the drawn frame sits inside the client
    // area.
    return VEC2{GET_X_LPARAM(lParam) - m_clientOriginX, GET_Y_LPARAM(lParam) - m_clientOriginY};
}

// The control losing the hover is told the new one, and the new one is told the old one; either
// may be null.
void SGui::SetHoverCtrl(SGuiBase* ctrl)
{
    SGuiBase* old = m_hoverCtrl;
    if (ctrl == old)
        return;
    if (old)
        old->OnEvent(CTRL_EVENT_LEAVE, reinterpret_cast<int64_t>(ctrl), 0, nullptr);
    m_hoverCtrl = ctrl;
    if (ctrl)
        ctrl->OnEvent(CTRL_EVENT_ENTER, reinterpret_cast<int64_t>(old), 0, nullptr);
}

void SGui::OnMouseMove(WPARAM keys, LPARAM lParam)
{
    // Captured movement arrives as GUI_MSG_CAPTURE_MOVE.
    if (g_appWnd && g_appWnd->m_captureWnd)
        return;
    const VEC2 point = LayoutPointOf(lParam);
    SetHoverCtrl(FindCtrlAt(point.x, point.y));

    SGuiCell* split = nullptr;
    int index = 0;
    if (FindSizerAt(point.x, point.y, &split, &index))
    {
        const int type = split->m_kind == GUI_CELL_COLS ? CURSOR_SIZEWE : CURSOR_SIZENS;
        // A sizer cursor whose index is past the end of g_cursors falls back to null, which
        // SetMouseCursor gets as for no sizer.
        SetMouseCursor(type < g_cursors.GetCount() ? g_cursors[type]->GetHandle() : nullptr);
    }
    else
    {
        SetMouseCursor(nullptr);
    }

    SGuiBase* hover = m_hoverCtrl;
    if (hover && hover->m_enabled && hover->m_cell)
    {
        VEC2 local = ToCtrlPoint(hover, point);
        const int64_t held = static_cast<int64_t>(keys);
        // Inside the inner rectangle the control gets a plain move, inside the cell but outside it
        // the non-client move, and outside the cell nothing.
        if (hover->ContainsPoint(local.x, local.y))
            hover->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&local), held, nullptr);
        else if (InsideCell(hover, local))
            hover->OnEvent(CTRL_EVENT_NC_MOVE_MOUSE, reinterpret_cast<int64_t>(&local), held, nullptr);
    }

    if (!m_hwnd)
        return;
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_QUERY;
    TrackMouseEvent(&track);
    // When a leave request for this window's client area is already active, asking again is
    // skipped; otherwise TrackMouseEvent is asked to send WM_MOUSELEAVE.
    if ((track.dwFlags & TME_LEAVE) && !(track.dwFlags & TME_NONCLIENT) && track.hwndTrack == m_hwnd)
        return;
    track = {};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hwnd;
    TrackMouseEvent(&track);
}

bool SGui::OnButton(int button, int action, LPARAM lParam)
{
    const VEC2 point = LayoutPointOf(lParam);
    POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(m_hwnd, &screen);
    SGuiBase* target = FindCtrlAt(point.x, point.y);
    SGuiBase** pressed = button == MOUSE_LEFT ? &m_pressedLeft
                                              : (button == MOUSE_RIGHT ? &m_pressedRight : &m_pressedMiddle);

    // A click needs the up to land on the control that is both hovered and was pressed by this
    // button. Pressing on A and releasing on B clears the press and moves the hover to B, so no
    // click follows.
    const bool click = action == ACTION_UP && target && target == m_hoverCtrl && target == *pressed;
    if (!click && target != m_hoverCtrl)
    {
        *pressed = nullptr;
        SetHoverCtrl(target);
    }

    // A left press on a sizer starts a drag: the split, the sizer index and the point are kept and
    // the mouse is captured for the window itself.
    if (button == MOUSE_LEFT && action == ACTION_DOWN)
    {
        SGuiCell* split = nullptr;
        int index = 0;
        if (FindSizerAt(point.x, point.y, &split, &index))
        {
            m_sizerCell = split;
            m_sizerIndex = index;
            m_sizerLastX = point.x;
            m_sizerLastY = point.y;
            CaptureMouse(nullptr);
            return true;
        }
    }

    SGuiBase* hover = m_hoverCtrl;
    if (!hover || !hover->m_enabled || !hover->m_cell)
        return false;
    VEC2 local = ToCtrlPoint(hover, point);
    const bool inner = hover->ContainsPoint(local.x, local.y);
    if (!inner && !InsideCell(hover, local))
        return false;
    if (action == ACTION_DOWN)
        *pressed = hover;

    // Left, middle and right take offsets 0, 4 and 8 in a block of four codes per button. A right
    // up inside the control is CTRL_EVENT_LDOWN + 8 + ACTION_UP.
    const int buttonIndex = button == MOUSE_LEFT ? 0 : (button == MOUSE_MIDDLE ? 1 : 2);
    const int base = (inner ? CTRL_EVENT_LDOWN : CTRL_EVENT_NC_LDOWN) + 4 * buttonIndex;
    // The control's event, then (inside the inner rectangle) the owner's
    // notification; the first nonzero answer ends the chain. A control that
    // a handler removed leaves the hover empty and ends it too.
    auto deliver = [&](int step) -> bool {
        if (m_hoverCtrl != hover)
            return true;
        if (hover->OnEvent(base + step, reinterpret_cast<int64_t>(&local), 0, nullptr) != 0)
            return true;
        if (!inner)
            return false;
        SGuiBase* owner = m_hoverCtrl;
        if (!owner)
            return true;
        MOUSE_NOTIFY notify = {button | MOUSE_ACTION_BITS[step], local.x, local.y, static_cast<int>(screen.x),
                               static_cast<int>(screen.y)};
        return owner->NotifyOwner(GUI_NOTIFY_MOUSE, reinterpret_cast<int64_t>(&notify), 0, nullptr) != 0;
    };
    // An up is delivered as an up and, when it completes a click, also as a click, unless the up
    // was consumed.
    if (action != ACTION_UP)
        return deliver(action);
    if (deliver(ACTION_UP))
        return true;
    return click && deliver(ACTION_CLICK);
}

void SGui::OnWheel(WPARAM wParam)
{
    SGuiBase* hover = m_hoverCtrl;
    if (!hover || !hover->m_enabled)
        return;
    // The control and owner get only the direction, 1 for a negative delta, never the delta's
    // size.
    const int64_t towardsUser = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : 0;
    hover->OnEvent(CTRL_EVENT_WHEEL, towardsUser, 0, nullptr);
    // The owner is notified only when the control's handler left the hover unchanged.
    if (m_hoverCtrl == hover)
        hover->NotifyOwner(GUI_NOTIFY_WHEEL, towardsUser, 0, nullptr);
}

void SGui::OnMouseLeave()
{
    SGuiBase* hover = m_hoverCtrl;
    if (hover)
        hover->OnEvent(CTRL_EVENT_LEAVE, 0, 0, nullptr);
    m_hoverCtrl = nullptr;
}

void SGui::OnCapture(UINT message, WPARAM button, LPARAM lParam)
{
    // The control holding the application-wide capture takes the captured input; otherwise a sizer
    // drag of this window does.
    SGuiBase* ctrl = g_appWnd ? g_appWnd->m_captureCtrl : nullptr;
    if (ctrl && ctrl->m_cell)
    {
        // The point comes in this window's client coordinates.
        VEC2 local = ToCtrlPoint(ctrl, LayoutPointOf(lParam));
        int code = CTRL_EVENT_CAPTURE_MOVE;
        // With a scroll-bar part being dragged, a move drags it and both up and loss end the drag.
        if (ctrl->m_dragPart >= 0)
            code = message == GUI_MSG_CAPTURE_MOVE ? CTRL_EVENT_SCROLL_DRAG : CTRL_EVENT_SCROLL_END;
        else if (message == GUI_MSG_CAPTURE_UP)
            code = CTRL_EVENT_CAPTURE_UP;
        else if (message == GUI_MSG_CAPTURE_LOST)
            code = CTRL_EVENT_CAPTURE_LOST;
        ctrl->OnEvent(code, reinterpret_cast<int64_t>(&local), static_cast<int64_t>(button), nullptr);
        return;
    }
    if (!m_sizerCell)
        return;
    // Any message other than a move, up or loss, ends the sizer drag.
    if (message == GUI_MSG_CAPTURE_MOVE)
        DragSizer();
    else
        m_sizerCell = nullptr;
}

// ---------------------------------------------------------------------------
// [Focus]

bool SGui::OnFocusLoss(HWND receiver)
{
    SGui* window = nullptr;
    SRegistryEnter(&g_guiMapLock);
    // The window that receives the focus, looked up under the map's lock; it is null when the
    // receiver is not a toolkit window.
    g_guiMap.Get(receiver, &window);
    SRegistryLeave(&g_guiMapLock);
    FOCUS_CHANGE change = {window, nullptr};

    g_guiLock.Lock();
    // The focus is cleared before any handler runs, so the handlers already see no focused
    // control.
    SGuiBase* focus = g_focusCtrl;
    g_focusCtrl = nullptr;
    g_guiLock.Unlock();

    if (focus)
    {
        if (focus->OnEvent(CTRL_EVENT_FOCUS, 0, 0, &change) != 0)
            return true;
        if (focus->NotifyOwner(GUI_NOTIFY_FOCUS, 0, 0, &change) != 0)
            return true;
        // The focus bracket goes from the window that draws the control.
        SGui* owner = focus->GetWindow();
        (owner ? owner : this)->Invalidate();
    }
    return OnEvent(GUI_EVENT_FOCUS, 0, 0, &change) != 0;
}

// ---------------------------------------------------------------------------
// [Drop]

void SGui::OnDropFiles(HDROP drop)
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    VEC2 point = {cursor.x, cursor.y};
    MapFromScreen(&point);

    SStringArray paths;
    SDisk disk;
    // The index 0xFFFFFFFF asks DragQueryFileA for the number of dropped files.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; i++)
    {
        char buffer[DROP_PATH_BUFFER] = {};
        if (DragQueryFileA(drop, i, buffer, DROP_PATH_BUFFER) == 0)
            continue;
        SString path(buffer);
        const int length = path.GetLength();
        // Folders get a trailing backslash, so "C:\Data" becomes "C:\Data\"; the list is kept
        // sorted.
        if (disk.FolderExists(buffer) && buffer[length - 1] != '\\')
            path.Append("\\");
        paths.InsertSorted(path.GetText());
    }
    // The drop handle is released before any handler runs; only the copied paths are passed on.
    DragFinish(drop);
    if (paths.GetCount() == 0)
        return;

    bool handled = false;
    SGuiBase* target = FindCtrlAt(point.x, point.y);
    if (target && target->m_cell)
    {
        // Through screen coordinates, so that it holds for a control of any
        // window.
        SGui* owner = target->GetWindow();
        VEC2 local = {cursor.x, cursor.y};
        (owner && owner->m_hwnd ? owner : this)->MapFromScreen(&local);
        local = ToCtrlPoint(target, local);
        const int64_t a = reinterpret_cast<int64_t>(&paths);
        const int64_t b = reinterpret_cast<int64_t>(&local);
        // The control's event, then its owner's notification; the window's drop event gets the
        // paths and the layout point only when neither answers nonzero.
        handled = target->OnEvent(CTRL_EVENT_DROP, a, b, nullptr) != 0 ||
                  target->NotifyOwner(GUI_NOTIFY_DROP, a, b, nullptr) != 0;
    }
    if (!handled)
        OnEvent(GUI_EVENT_DROP, reinterpret_cast<int64_t>(&paths), reinterpret_cast<int64_t>(&point), nullptr);
    Invalidate();
}

// ---------------------------------------------------------------------------
// [Queries]

bool SGui::OnCtrlRectQuery(LPARAM lParam, LRESULT* answer)
{
    // Signed: monitors left of or above the primary one have negative
    // coordinates.
    VEC2 point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapFromScreen(&point);
    SGuiBase* ctrl = FindCtrlAt(point.x, point.y);
    if (!ctrl)
        return false;
    *answer = 0;
    SGui* owner = ctrl->GetWindow();
    if (!owner)
        return true;
    const SGuiCell* cell = ctrl->m_cell;
    // The cell's local rectangle is converted to screen coordinates through the client origin of
    // the window that draws the control.
    POINT corner = {cell->m_rect.x + cell->m_localRect.x + owner->m_clientOriginX,
                    cell->m_rect.y + cell->m_localRect.y + owner->m_clientOriginY};
    ClientToScreen(owner->m_hwnd, &corner);
    // Four 16-bit fields, low to high: x, y, width, height. A corner at (-100, 50) with size 200 x
    // 20 packs to 0x001400C80032FF9C.
    const uint64_t packed = (static_cast<uint64_t>(static_cast<uint16_t>(corner.x))) |
                            (static_cast<uint64_t>(static_cast<uint16_t>(corner.y)) << 16) |
                            (static_cast<uint64_t>(static_cast<uint16_t>(cell->m_localRect.w)) << 32) |
                            (static_cast<uint64_t>(static_cast<uint16_t>(cell->m_localRect.h)) << 48);
    *answer = static_cast<LRESULT>(packed);
    return true;
}

void SGui::OnRepaintMessage()
{
    // Held through the frame: a worker's Invalidate waits for it to end.
    m_windowLock.Lock();
    if (m_repaintPending)
    {
        // The flag is cleared before painting, so an Invalidate made during Paint asks for another
        // repaint. Nothing is painted while the window has no handle or is hidden.
        m_repaintPending = false;
        if (m_hwnd && m_visible)
            Paint();
    }
    m_windowLock.Unlock();
}
