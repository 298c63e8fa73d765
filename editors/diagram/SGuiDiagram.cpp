/*
 * A windowed diagram control that provides the owner's platform services and turns mouse, key,
 * wheel, timer and menu events into edits of the board. OnEvent sends each event to a handler. A
 * left press stores m_pressPoint and starts pan or band mode at once; a later move past the drag
 * threshold starts move or link mode from the box under the press. Starting a mode takes the mouse
 * capture and starts the auto-scroll timer. A release, a middle-button release or the loss of
 * capture ends the mode. Board points are control points minus the board's scroll offsets, and
 * keys and menus run the owner's commands.
 */
#include "editors/diagram/SGuiDiagram.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "core/SClipboard.h"
#include "core/SJsonObj.h"
#include "editors/diagram/SDiagramUndo.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "platform/SCursor.h"
#include "platform/SFont.h"
#include "platform/SModifierKeys.h"

namespace
{
// A press must move more than 4 pixels on either axis before it becomes a drag.
constexpr int DRAG_THRESHOLD = 4;
// Each auto-scroll tick scrolls 8 pixels; the timer fires every 10 milliseconds.
constexpr int AUTO_SCROLL_STEP = 8;
constexpr UINT AUTO_SCROLL_PERIOD = 10;

// Rows marked editOnly are left out when the edit option is off. separatorAfter adds a separator
// only when the row itself was added.
struct MenuRow
{
    int command;
    const char* text;
    bool editOnly;
    bool separatorAfter;
};

// Five rows; ShowContextMenu uses the count 5 for this table.
const MenuRow BOX_MENU[] = {
    {DIAGRAM_CMD_BREAK_LINKS, "Break all links", false, true},
    {DIAGRAM_CMD_CUT, "Cut\tCtrl+X", true, false},
    {DIAGRAM_CMD_COPY, "Copy\tCtrl+C", true, false},
    {DIAGRAM_CMD_PASTE, "Paste\tCtrl+V", true, false},
    {DIAGRAM_CMD_DELETE, "Delete\tDel", false, false},
};
// Two rows; ShowContextMenu uses the count 2 for this table.
const MenuRow BACK_MENU[] = {
    {DIAGRAM_CMD_PASTE_HERE, "Paste\tCtrl+V", true, true},
    {DIAGRAM_CMD_NEW_BOX, "New box", true, false},
};

// The remainder of p modulo the grid, taking the sign of p.
int GridRemainder(int p, int grid)
{
    // The C++ % operator keeps the sign of p: when SDiagramGrid gives 10, 23 gives 3 and -13 gives
    // -3, so subtracting the remainder always rounds toward zero.
    return p % SDiagramGrid(grid);
}
}  // namespace

SGuiDiagram::SGuiDiagram()
{
    m_typeCode = CTRL_TYPE_DIA;
    // The signature stays empty until Init sets it.
    m_signature = "";
}

SGuiDiagram::~SGuiDiagram()
{
    // Ends any mode and frees the board and the undo records before the control goes.
    ClearDocument();
}

SString SGuiDiagram::GetTypeName()
{
    return "Diagram";
}

bool SGuiDiagram::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    m_backColor = 0x303030;
    Init();
    return true;
}

void SGuiDiagram::Init()
{
    SGui* window = GetWindow();
    // Both menus are tied to the window handle and to this control as their parent before they are
    // created.
    for (SGuiMenu* menu : {&m_menuBack, &m_menuBox})
    {
        menu->m_ownerWnd = window ? window->m_hwnd : nullptr;
        menu->m_parentCtrl = this;
        menu->Create(0);
    }
    m_options = DIAGRAM_OPTION_EDIT | DIAGRAM_OPTION_UNDO;
    m_linkPasses = DIAGRAM_LINK_PASSES;
    m_signature = DIAGRAM_CLIPBOARD_SIGNATURE;
    m_mode = DIAGRAM_MODE_NONE;
    m_hoveredBox = nullptr;
    m_gripHovered = false;
    // {-1, -1} means that no press is pending.
    m_pressPoint = {-1, -1};
    m_colorFocus = 0xFFFF;
    m_colorSelected = 0x80FF;
    m_colorLink = 0x575027;
}

// ---- Services the document asks for -----------------------------------------

VEC2F SGuiDiagram::MeasureText(const SString& text)
{
    SFont* font = GetFont(false);
    if (!font || text.IsEmpty())
        return {0.0f, 0.0f};
    const REC2 layout = {0, 0, 200, 200};
    const REC2 measured = font->MeasureInRect(text.GetText(), &layout, ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_WRAP);
    return {static_cast<float>(measured.w), static_cast<float>(measured.h)};
}

bool SGuiDiagram::SetClipboardText(const char* text)
{
    return SSetClipboardText(text);
}

SString SGuiDiagram::GetClipboardText()
{
    return SGetClipboardText();
}

bool SGuiDiagram::GetLeftDragPoint(VEC2* boardPoint)
{
    SGui* window = GetWindow();
    if (!window || !m_cell || !m_board || !SIsLeftButtonDown())
        return false;
    const VEC2 mouse = window->GetMousePos();
    *boardPoint = {mouse.x - m_cell->m_rect.x - m_board->m_scrollX, mouse.y - m_cell->m_rect.y - m_board->m_scrollY};
    return true;
}

void SGuiDiagram::Repaint()
{
    SGui* window = GetWindow();
    if (m_visible && window)
        window->Invalidate();
}

// ---- Modes ----------------------------------------------------------------------

VEC2 SGuiDiagram::CursorPos() const
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    // Screen coordinates, so pan deltas keep working while the pointer is outside the control.
    return {cursor.x, cursor.y};
}

VEC2 SGuiDiagram::ToBoard(VEC2 point) const
{
    // Needs m_board to be non-null; every caller runs only while a board exists.
    return {point.x - m_board->m_scrollX, point.y - m_board->m_scrollY};
}

void SGuiDiagram::StartTimer()
{
    if (SGui* window = GetWindow())
        ::SetTimer(window->m_hwnd, static_cast<UINT_PTR>(m_serial) + 100, AUTO_SCROLL_PERIOD, nullptr);
}

void SGuiDiagram::KillTimer()
{
    if (SGui* window = GetWindow())
        ::KillTimer(window->m_hwnd, static_cast<UINT_PTR>(m_serial) + 100);
}

void SGuiDiagram::BeginMode(int mode, VEC2 point)
{
    // The anchor and cursor are stored before the mode is set, so the first move measures from the
    // press.
    m_lastCursor = CursorPos();
    m_anchor = ToBoard(point);
    m_mode = mode;
    OnModeBegin(mode);
    if (SGui* window = GetWindow())
        window->CaptureMouse(this);
    StartTimer();
}

// Unlike EndMode, this neither kills the timer nor clears the press point; each caller kills the
// timer itself first.
void SGuiDiagram::EndModeWith(int mode)
{
    m_mode = DIAGRAM_MODE_NONE;
    m_linkSource = nullptr;
    OnModeEnd(mode);
}

void SGuiDiagram::EndMode()
{
    KillTimer();
    const int mode = m_mode;
    m_mode = DIAGRAM_MODE_NONE;
    m_linkSource = nullptr;
    m_pressPoint = {-1, -1};
    OnModeEnd(mode);
}

void SGuiDiagram::TakeFocus()
{
    SGui* window = GetWindow();
    if (window && !IsFocused())
        window->SetFocusCtrl(this, true);
}

// ---- Hit test and hover -----------------------------------------------------------

void SGuiDiagram::HitTest(DIAGRAM_HIT* hit)
{
    const REC2 inner = GetInnerRect();
    // A point outside the inner rectangle leaves the hit unchanged, with result 0 and no box.
    if (hit->x < inner.x || hit->x >= inner.x + inner.w || hit->y < inner.y || hit->y >= inner.y + inner.h)
        return;
    if (!m_board)
        return;
    // Searched from the last box to the first, so the last box in the list that contains the point
    // wins.
    for (int i = m_board->m_boxes.GetCount() - 1; i >= 0; i--)
    {
        SDiagramBox* box = m_board->m_boxes[i];
        if (box->m_board != hit->board || !box->Contains(hit->boardX, hit->boardY))
            continue;
        hit->box = box;
        // Result 2 means the grip and 1 the body; the box's own OnHitTest may still change the
        // hit.
        hit->result = box->IsOnGrip(hit->boardX, hit->boardY) ? 2 : 1;
        box->OnHitTest(hit);
        return;
    }
}

DIAGRAM_HIT SGuiDiagram::HitAt(VEC2 point)
{
    const VEC2 board = ToBoard(point);
    // Fields in order: board, control point, board point, result 0, no box.
    DIAGRAM_HIT hit = {m_board, point.x, point.y, board.x, board.y, 0, nullptr};
    HitTest(&hit);
    return hit;
}

void SGuiDiagram::UpdateHover(VEC2 point)
{
    SGui* window = GetWindow();
    if (!m_board)
    {
        if (window)
            window->SetMouseCursor(nullptr);
        return;
    }
    const bool wasGrip = m_gripHovered;
    m_hoveredBox = nullptr;
    m_gripHovered = false;
    // {-1, -1} means the pointer has left, which clears the hover.
    if (point.x != -1 || point.y != -1)
    {
        const DIAGRAM_HIT hit = HitAt(point);
        if (hit.result == 1 || hit.result == 2)
            m_hoveredBox = hit.box;
        m_gripHovered = hit.result == 2;
    }
    if (window)
    {
        // The hand cursor appears only in link mode and only when that cursor is loaded.
        if (m_mode == DIAGRAM_MODE_LINK && CURSOR_HAND < g_cursors.GetCount() && g_cursors[CURSOR_HAND])
            window->SetMouseCursor(g_cursors[CURSOR_HAND]->GetHandle());
        else
            window->SetMouseCursor(nullptr);
    }
    // Repaints only when the grip hover changed, not on every move.
    if (wasGrip != m_gripHovered)
        Repaint();
}

// ---- Pointer --------------------------------------------------------------------------

void SGuiDiagram::OnLeftDown(VEC2 point)
{
    // Focus is taken even while a mode runs, though the press then does nothing else.
    TakeFocus();
    if (m_mode != DIAGRAM_MODE_NONE)
        return;
    m_pressPoint = point;
    const DIAGRAM_HIT hit = HitAt(point);
    const int keys = SGetModifierKeys();
    const bool ctrl = (keys & MODIFIER_CTRL) != 0;
    // Alt, or Ctrl with Shift, starts a pan whatever lies under the pointer.
    if ((keys & MODIFIER_ALT) || (ctrl && (keys & MODIFIER_SHIFT)))
    {
        BeginMode(DIAGRAM_MODE_PAN, point);
        return;
    }
    SDiagramBoard* board = m_board;
    // A press on empty ground clears the selection unless Ctrl is held, and starts a band at once;
    // a press on a grip changes nothing here but can start a link once dragged.
    if (hit.result == 0)
    {
        if (!ctrl)
            board->ClearSelection(true);
        m_bandStart = m_bandEnd = ToBoard(point);
        BeginMode(DIAGRAM_MODE_BAND, point);
    }
    else if (hit.result == 1)
    {
        if (ctrl)
            board->ToggleSelect(hit.box);
        else if (!board->IsSelected(hit.box))
            board->Select(hit.box, true);
        else if (board->m_focus != hit.box)
        {
            // The record is made before the focus changes and committed after, so it holds both
            // the old and the new focus.
            SDiagramUndo_SelectBox* record = board->CreateSelectUndo(true);
            board->m_focus = hit.box;
            board->CommitSelectUndo(record);
            board->OnFocusChanged(hit.box);
        }
    }
    Repaint();
}

void SGuiDiagram::OnMouseMove(VEC2 point, bool leftDown)
{
    UpdateHover(point);
    const VEC2 cursor = CursorPos();
    const VEC2 board = ToBoard(point);
    switch (m_mode)
    {
    case DIAGRAM_MODE_PAN:
        // Pans by the screen delta of the cursor; the sum is widened before clamping. For example,
        // a scroll of 100 with the cursor going from 500 to 520 gives 120.
        m_board->m_scrollX = SDiagramClampCoord(int64_t(m_board->m_scrollX) + cursor.x - m_lastCursor.x);
        m_board->m_scrollY = SDiagramClampCoord(int64_t(m_board->m_scrollY) + cursor.y - m_lastCursor.y);
        m_anchor = board;
        m_lastCursor = cursor;
        Repaint();
        return;
    case DIAGRAM_MODE_BAND:
        m_bandEnd = board;
        m_anchor = board;
        m_lastCursor = cursor;
        Repaint();
        return;
    case DIAGRAM_MODE_MOVE:
    {
        // Moves snap to the grid. With a grid of 10 and dx 23, rx is 3, so the boxes move 20 and
        // the anchor advances only 20; the 3 left over carries into the next move.
        const int dx = board.x - m_anchor.x;
        const int dy = board.y - m_anchor.y;
        const int rx = GridRemainder(dx, m_board->m_grid);
        const int ry = GridRemainder(dy, m_board->m_grid);
        m_board->MoveBoxes(m_board->m_selection, dx - rx, dy - ry);
        m_anchor = {board.x - rx, board.y - ry};
        m_lastCursor = {cursor.x - rx, cursor.y - ry};
        Repaint();
        return;
    }
    case DIAGRAM_MODE_LINK:
        // Link mode only follows the pointer; the link is made on release.
        m_anchor = board;
        m_lastCursor = cursor;
        return;
    default:
        break;
    }
    // A move without the button means its release went elsewhere: the
    // press is over and starts no drag.
    if (!leftDown)
        m_pressPoint = {-1, -1};
    const bool pressed = m_pressPoint.x != -1 || m_pressPoint.y != -1;
    if (pressed && (std::abs(point.x - m_pressPoint.x) > DRAG_THRESHOLD || std::abs(point.y - m_pressPoint.y) > DRAG_THRESHOLD))
    {
        // The hit is taken at the press point, not at the current point, so the drag acts on what
        // was pressed.
        const DIAGRAM_HIT hit = HitAt(m_pressPoint);
        int mode = DIAGRAM_MODE_NONE;
        if (hit.result == 1)
        {
            // The record is made before any box moves, so it captures the old positions.
            BeginMoveRecord();
            mode = DIAGRAM_MODE_MOVE;
        }
        else if (hit.result == 2)
        {
            m_linkSource = hit.box;
            mode = DIAGRAM_MODE_LINK;
        }
        // Any other hit result starts nothing, and the press stays pending.
        if (mode != DIAGRAM_MODE_NONE)
        {
            m_mode = mode;
            OnModeBegin(mode);
            if (SGui* window = GetWindow())
                window->CaptureMouse(this);
            StartTimer();
            // The anchor restarts at the current point, so the distance moved before the threshold
            // was passed does not move the boxes.
            m_anchor = board;
            m_lastCursor = cursor;
            Repaint();
            return;
        }
    }
    m_anchor = board;
    m_lastCursor = cursor;
}

void SGuiDiagram::OnLeftUp(VEC2 point)
{
    // The press is cleared on every release, whether or not a mode runs.
    m_pressPoint = {-1, -1};
    const int mode = m_mode;
    if (mode == DIAGRAM_MODE_NONE)
    {
        Repaint();
        return;
    }
    // The timer goes first because EndModeWith does not kill it.
    KillTimer();
    SDiagramBoard* board = m_board;
    if (mode == DIAGRAM_MODE_LINK)
    {
        const DIAGRAM_HIT hit = HitAt(point);
        SDiagramBox* source = m_linkSource;
        // A link is made only onto another box's body that is not already linked from the source
        // and that CanLink accepts.
        if (hit.result == 1 && source && hit.box != source && !board->FindLink(source, hit.box) &&
            board->CanLink(source, hit.box))
        {
            board->AddLink(source, hit.box);
            board->OnLink(source, hit.box);
        }
    }
    else if (mode == DIAGRAM_MODE_MOVE)
    {
        // The record is committed before the hooks run. The selection is copied and each box is
        // checked with HasBox, so the loop does not depend on the selection staying as it was.
        CommitMoveRecord();
        SArray<SDiagramBox*> moved;
        moved.Copy(board->m_selection);
        for (int i = 0; i < moved.GetCount(); i++)
        {
            if (board->HasBox(moved[i]))
                board->OnBoxMoved(moved[i]);
        }
    }
    else if (mode == DIAGRAM_MODE_BAND)
    {
        // The band is normalised and its ends are widened to 64 bits. A box is taken only when it
        // lies wholly inside: a band from (50, 50) to (10, 10) gives x and y of 10 and right and
        // bottom of 50.
        const int x = std::min(m_bandStart.x, m_bandEnd.x);
        const int y = std::min(m_bandStart.y, m_bandEnd.y);
        const int64_t right = int64_t(x) + std::abs(int64_t(m_bandEnd.x) - m_bandStart.x);
        const int64_t bottom = int64_t(y) + std::abs(int64_t(m_bandEnd.y) - m_bandStart.y);
        SArray<SDiagramBox*> inside;
        for (int i = 0; i < board->m_boxes.GetCount(); i++)
        {
            const REC2& r = board->m_boxes[i]->m_rect;
            if (x <= r.x && int64_t(r.x) + r.w <= right && y <= r.y && int64_t(r.y) + r.h <= bottom)
                inside.Add(board->m_boxes[i]);
        }
        board->AddToSelection(inside);
    }
    EndModeWith(mode);
    Repaint();
}

void SGuiDiagram::OnDoubleClick(VEC2 point)
{
    if (m_mode == DIAGRAM_MODE_NONE)
    {
        const DIAGRAM_HIT hit = HitAt(point);
        // On empty ground, SelectFromX gets the board x and whether Shift is held; a body opens
        // the text editor; a grip does nothing.
        if (hit.result == 0)
            m_board->SelectFromX(ToBoard(point).x, (SGetModifierKeys() & MODIFIER_SHIFT) != 0);
        else if (hit.result == 1)
            EditValue(hit.box);
    }
    Repaint();
}

// The box is found again by its identifier after the dialog: anything may
// happen to the document while the modal loop runs.
void SGuiDiagram::EditValue(SDiagramBox* box)
{
    SGui* window = GetWindow();
    // Only the identifier is kept across the modal dialog.
    const int id = box->m_id;
    SDiagramBoard* board = m_board;
    SGuiBox dialog;
    if (!dialog.Create(BOX_TYPE_INPUTMULTI, "Text", window))
        return;
    dialog.SetItemText(box->m_value, 0);
    // Focus goes to the first item when there is one, otherwise 0.
    const ID focus = dialog.m_items[0] ? dialog.m_items[0]->m_id : 0;
    if (dialog.DoModal(focus, nullptr, nullptr) != BOX_RESULT_OK)
        return;
    // Nothing is written when the board was replaced or removed during the dialog.
    if (m_board != board || !m_board)
        return;
    SDiagramBox* edited = m_board->FindBox(id);
    if (!edited)
        return;
    edited->m_value = dialog.GetItemText(0);
    edited->UpdateSize();
    Repaint();
}

void SGuiDiagram::OnTimer()
{
    // Only band, move and link modes auto-scroll; pan does not.
    if (m_mode != DIAGRAM_MODE_BAND && m_mode != DIAGRAM_MODE_MOVE && m_mode != DIAGRAM_MODE_LINK)
        return;
    SGui* window = GetWindow();
    if (!window || !m_cell)
        return;
    const VEC2 mouse = window->GetMousePos();
    const VEC2 point = {mouse.x - m_cell->m_rect.x, mouse.y - m_cell->m_rect.y};
    const REC2 inner = GetInnerRect();
    int dx = 0, dy = 0;
    // Board point is control point minus scroll, so a pointer left of the view raises the scroll
    // by 8. The band end and the selection then move by -8 so they stay under the pointer.
    if (point.x < inner.x)
        dx = AUTO_SCROLL_STEP;
    else if (point.x > inner.x + inner.w)
        dx = -AUTO_SCROLL_STEP;
    if (point.y < inner.y)
        dy = AUTO_SCROLL_STEP;
    else if (point.y > inner.y + inner.h)
        dy = -AUTO_SCROLL_STEP;
    if (dx || dy)
    {
        m_board->m_scrollX = SDiagramClampCoord(int64_t(m_board->m_scrollX) + dx);
        m_board->m_scrollY = SDiagramClampCoord(int64_t(m_board->m_scrollY) + dy);
        if (m_mode == DIAGRAM_MODE_BAND)
            m_bandEnd = {m_bandEnd.x - dx, m_bandEnd.y - dy};
        else if (m_mode == DIAGRAM_MODE_MOVE)
            m_board->MoveBoxes(m_board->m_selection, -dx, -dy);
        m_anchor = ToBoard(point);
    }
    Repaint();
}

// ---- Keys and menus ---------------------------------------------------------------------

void SGuiDiagram::OnKeyDown(int key)
{
    const bool ctrl = (SGetModifierKeys() & MODIFIER_CTRL) != 0;
    switch (key)
    {
    // Arrow keys scroll 64 pixels horizontally and 32 vertically; Left and Up raise the scroll.
    case VK_LEFT:
        m_board->m_scrollX = SDiagramClampCoord(int64_t(m_board->m_scrollX) + 64);
        break;
    case VK_RIGHT:
        m_board->m_scrollX = SDiagramClampCoord(int64_t(m_board->m_scrollX) - 64);
        break;
    case VK_UP:
        m_board->m_scrollY = SDiagramClampCoord(int64_t(m_board->m_scrollY) + 32);
        break;
    case VK_DOWN:
        m_board->m_scrollY = SDiagramClampCoord(int64_t(m_board->m_scrollY) - 32);
        break;
    case VK_DELETE:
        // Delete runs only when something is selected.
        if (!m_board->m_selection.IsEmpty())
            RunMenuCommand(DIAGRAM_CMD_DELETE);
        break;
    case 'Z':
    case 'Y':
        if (!ctrl)
            return;
        // Undo and redo run only with no mode and repaint only when a step ran; without Ctrl the
        // key does nothing.
        if (m_mode == DIAGRAM_MODE_NONE && (key == 'Z' ? StepUndo() : StepRedo()))
            Repaint();
        return;
    case 'X':
    case 'C':
    case 'V':
    case 'A':
        if (!ctrl)
            return;
        if (key == 'X')
            RunMenuCommand(DIAGRAM_CMD_CUT);
        else if (key == 'C')
            RunMenuCommand(DIAGRAM_CMD_COPY);
        else if (key == 'V')
            RunMenuCommand(DIAGRAM_CMD_PASTE);
        else
            SelectAllBoxes();
        break;
    default:
        return;
    }
    // Reached after a scroll, Delete or a Ctrl key command; keys handled above return before it.
    Repaint();
}

void SGuiDiagram::ShowContextMenu(VEC2 point)
{
    // The board point is stored first, so Paste here uses the point where the menu opened.
    m_menuPoint = ToBoard(point);
    const DIAGRAM_HIT hit = HitAt(point);
    // A body gets the box menu; a grip or empty ground gets the background menu.
    SGuiMenu* menu = hit.result == 1 ? &m_menuBox : &m_menuBack;
    const MenuRow* rows = hit.result == 1 ? BOX_MENU : BACK_MENU;
    const int count = hit.result == 1 ? 5 : 2;
    const bool edit = (m_options & DIAGRAM_OPTION_EDIT) != 0;
    menu->RemoveAllItems();
    for (int i = 0; i < count; i++)
    {
        if (rows[i].editOnly && !edit)
            continue;
        // A window in design mode gives its menus no rows.
        if (menu->AddItem(rows[i].command, rows[i].text, false) && rows[i].separatorAfter)
            menu->AddSeparator();
    }
    // OnShowMenu may cancel the menu.
    if (!OnShowMenu(menu))
        return;
    const VEC2 cursor = CursorPos();
    // Opened 4 pixels up and to the left of the cursor.
    menu->ShowPopup(cursor.x - 4, cursor.y - 4, nullptr);
}

int64_t SGuiDiagram::OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data)
{
    if (code != CTRL_NOTIFY_MENU_COMMAND)
        return 0;
    // Any sender other than the box menu is treated as the background menu.
    SGuiMenu* menu = sender == &m_menuBox ? &m_menuBox : &m_menuBack;
    const int command = static_cast<int>(a);
    if (RunMenuCommand(command))
        Repaint();
    // The hook may delete this control: nothing of it is touched after.
    OnMenuCommand(menu, command);
    return 0;
}

// ---- Events -------------------------------------------------------------------------------

int64_t SGuiDiagram::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    // For pointer events a holds the address of the point; it is read only for those codes.
    const VEC2* point = reinterpret_cast<const VEC2*>(a);
    // Without a board, a press only takes focus and the base class handles the event.
    if (!m_board)
    {
        if (code == CTRL_EVENT_LDOWN || code == CTRL_EVENT_MDOWN || code == CTRL_EVENT_RDOWN)
            TakeFocus();
        return SGuiBase::OnEvent(code, a, b, data);
    }
    switch (code)
    {
    case CTRL_EVENT_KEYDOWN:
        OnKeyDown(static_cast<int>(a));
        break;
    case CTRL_EVENT_LDOWN:
        if (point)
            OnLeftDown(*point);
        break;
    case CTRL_EVENT_LUP:
    case CTRL_EVENT_CAPTURE_UP:
        if (point)
            OnLeftUp(*point);
        break;
    case CTRL_EVENT_LDBLCLK:
        if (point)
            OnDoubleClick(*point);
        break;
    case CTRL_EVENT_MDOWN:
        TakeFocus();
        if (m_mode == DIAGRAM_MODE_NONE && point)
        {
            m_pressPoint = *point;
            // The press point is set so that ending the mode clears a real press.
            BeginMode(DIAGRAM_MODE_PAN, *point);
        }
        break;
    case CTRL_EVENT_MUP:
        m_pressPoint = {-1, -1};
        if (m_mode != DIAGRAM_MODE_NONE)
        {
            KillTimer();
            EndModeWith(m_mode);
        }
        Repaint();
        break;
    case CTRL_EVENT_RDOWN:
        TakeFocus();
        if (m_mode == DIAGRAM_MODE_NONE && point)
        {
            const DIAGRAM_HIT hit = HitAt(*point);
            if (hit.result == 1 && !m_board->IsSelected(hit.box))
                m_board->Select(hit.box, true);
            Repaint();
        }
        break;
    case CTRL_EVENT_RUP:
        if (point && m_mode == DIAGRAM_MODE_NONE)
            ShowContextMenu(*point);
        break;
    case CTRL_EVENT_MOVE_MOUSE:
    case CTRL_EVENT_CAPTURE_MOVE:
        // Captured moves belong to a running mode; they start none.
        if (point)
            OnMouseMove(*point, code == CTRL_EVENT_MOVE_MOUSE && (b & MK_LBUTTON) != 0);
        break;
    case CTRL_EVENT_LEAVE:
        UpdateHover({-1, -1});
        Repaint();
        break;
    case CTRL_EVENT_CAPTURE_LOST:
    {
        KillTimer();
        const int mode = m_mode;
        m_mode = DIAGRAM_MODE_NONE;
        m_linkSource = nullptr;
        // No release follows: the press is over too.
        m_pressPoint = {-1, -1};
        // The hover is updated before the hook, using the event's point when there is one.
        UpdateHover(point ? *point : VEC2{-1, -1});
        OnModeEnd(mode);
        Repaint();
        break;
    }
    case CTRL_EVENT_WHEEL:
        // The wheel scrolls horizontally, by -128 when a is 1 and by 128 otherwise.
        m_board->m_scrollX = SDiagramClampCoord(int64_t(m_board->m_scrollX) + (a == 1 ? -128 : 128));
        Repaint();
        break;
    case CTRL_EVENT_TIMER:
        OnTimer();
        break;
    default:
        break;
    }
    // The base class sees every event after the control has handled it.
    return SGuiBase::OnEvent(code, a, b, data);
}

// ---- Factory ------------------------------------------------------------------------------

SGuiBase* SConstructDiagram()
{
    return new SGuiDiagram;
}

void SApplyDiagramKeys(SGuiBase* ctrl, const SJsonObj*, const SString&, bool, bool)
{
    // A hook may have built something else for the code.
    auto* diagram = dynamic_cast<SGuiDiagram*>(ctrl);
    // Only a diagram control gets a fresh empty board, with a repaint when that succeeds.
    if (diagram && diagram->NewDocument())
        diagram->Repaint();
}
