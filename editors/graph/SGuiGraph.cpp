/*
 * Implements the Windows graph editor control. It owns one SGraphBoard document, draws it under a
 * zoom, and turns mouse, wheel, key, timer and menu events into edits of that board. A left press
 * either starts a mode at once (pan, band, section or box resize) or records a press point, which
 * OnMouseMove turns into a move or link drag once the pointer passes the drag threshold. While a
 * mode runs the control captures the mouse and a timer scrolls at the edges. OnLeftUp, a lost
 * capture or EndModeQuietly ends the mode, and ForgetModePointers drops the pointers it held into
 * the board.
 */
#include "editors/graph/SGuiGraph.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/SClipboard.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "editors/graph/SGraphSectionDialog.h"
#include "editors/graph/SGraphView.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphPlug.h"
#include "editors/graph/SGraphSection.h"
#include "editors/graph/SGraphUndo.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "platform/SCursor.h"
#include "platform/SGpu.h"
#include "platform/SModifierKeys.h"

namespace
{
// How far, in control pixels, the pointer may travel from the press point before a move or link
// drag begins.
constexpr int DRAG_THRESHOLD = 4;
// Milliseconds between edge-scroll ticks while a mode runs.
constexpr UINT MODE_TIMER_PERIOD = 10;
// Width of the header strip past a section's right edge that counts as its resize grip.
constexpr int HEADER_GRIP = 8;
// Smallest width and height, in board units, a box resize step may produce; a step below either is
// ignored on that axis.
constexpr int MIN_RESIZE_WIDTH = 50;
constexpr int MIN_RESIZE_HEIGHT = 30;

int ClampToInt(int64_t v)
{
    // Board arithmetic is done in 64 bits and brought back here, so adding a drag step to a
    // coordinate near INT_MAX saturates instead of wrapping.
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

bool IsOutputKind(int kind)
{
    // Right and bottom-out plugs are outputs; FinishLink uses this to order a link from output to
    // input.
    return kind == GRAPH_PLUG_RIGHT || kind == GRAPH_PLUG_BOTTOM_OUT;
}

// The section width after a change, within the section limits and on the grid.
int SectionWidth(int64_t width, int grid)
{
    return SGraphSection::LimitWidth(ClampToInt(width), grid);
}
}  // namespace

SGuiGraph::SGuiGraph()
{
    m_typeCode = CTRL_TYPE_GRP;
    m_descFont.Create("Courier New", 13.0f, 0);
}

SGuiGraph::~SGuiGraph()
{
    // Ending any mode and dropping the board here means no drag pointer outlives the boxes it
    // points at.
    ClearDocument();
}

SString SGuiGraph::GetTypeName()
{
    return "Graph";
}

bool SGuiGraph::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    m_backColor = 0x303030;
    SGui* window = GetWindow();
    // Each of the four popup menus belongs to the window and names this control as its parent, so
    // their commands reach OnNotify.
    for (SGuiMenu* menu : {&m_menuBack, &m_menuSectionPopup, &m_menuBoxPopup, &m_menuPlugPopup})
    {
        menu->m_ownerWnd = window ? window->m_hwnd : nullptr;
        menu->m_parentCtrl = this;
        menu->Create(0);
    }
    m_graphOptions = GRAPH_OPTION_EDIT | GRAPH_OPTION_UNDO;
    m_linkPasses = 2;
    m_signature = "XlitmvwZ";
    m_sectionPlacement = "";
    m_grid = 8;
    m_mode = DIAGRAM_MODE_NONE;
    // {-1, -1} marks that no press is pending; OnMouseMove tests for it before starting a drag.
    m_pressPoint = {-1, -1};
    m_hoveredSection = nullptr;
    m_hoveredBox = nullptr;
    m_hoveredPlug = nullptr;
    m_resizedBox = nullptr;
    m_draggedSection = nullptr;
    // No document exists until NewDocument or LoadJson makes one, so most handlers check m_board
    // first.
    m_board = nullptr;
    m_diagram.Create(0);
    m_colorFocus = 0xE0E0;
    m_colorSelected = 0x80FF;
    m_colorLink = 0xC0C0C0;
    m_colorArrow = 0x080808;
    return true;
}

// ---- Document ---------------------------------------------------------------------

SGraphBoard* SGuiGraph::CreateBoard()
{
    // Called by NewDocument and LoadJson each time a fresh board is needed.
    return new SGraphBoard(this);
}

SGraphBox* SGuiGraph::CreateBox(int type)
{
    // Only type 0 makes a box; any other type gives null, which callers must check.
    return type == 0 ? new SGraphBox() : nullptr;
}

void SGuiGraph::ForgetModePointers()
{
    // The move and resize lists and the dragged plug, box and section all point into the board.
    // Clearing them keeps a later event from touching freed boxes.
    m_moving.Free();
    m_rightOfEdge.Free();
    m_draggedPlug = nullptr;
    m_resizedBox = nullptr;
    m_draggedSection = nullptr;
}

// Ends a mode without its usual finish: no band selection, move record or link is made, but
// OnModeEnd still hears of a mode that was running.
void SGuiGraph::EndModeQuietly()
{
    KillTimer();
    const int mode = m_mode;
    m_mode = DIAGRAM_MODE_NONE;
    ForgetModePointers();
    if (mode != DIAGRAM_MODE_NONE)
        OnModeEnd(mode);
}

void SGuiGraph::ClearDocument()
{
    // A drag keeps pointers into the document: it ends with it.
    EndModeQuietly();
    m_pressPoint = {-1, -1};
    m_hoveredSection = nullptr;
    m_hoveredBox = nullptr;
    m_hoveredPlug = nullptr;
    m_menuBox = nullptr;
    m_menuSection = nullptr;
    m_menuPlug = nullptr;
    // A move record built at drag start but not yet handed to the undo stack is held here and
    // freed with the document.
    delete m_pendingMove;
    m_pendingMove = nullptr;
    // Undo records name this board's boxes by id and are dropped along with it.
    ClearUndo();
    m_zoom = 1.0f;
    delete m_board;
    m_board = nullptr;
}

bool SGuiGraph::NewDocument()
{
    ClearDocument();
    m_board = CreateBoard();
    // When the OnNewBoard hook refuses, the half-made document is torn down again, so m_board is
    // null on failure.
    if (OnNewBoard())
        return true;
    ClearDocument();
    return false;
}

bool SGuiGraph::LoadJson(SJsonObj* json, const VEC2* offset)
{
    SJsonItem* item = json ? json->Get("board") : nullptr;
    // JSON without a "board" object fails before the current document is touched.
    if (!item || item->kind != JSON_KIND_OBJECT)
        return false;
    SJsonObj* object = static_cast<SJsonObj*>(item);
    // A document still held goes with everything that points into it.
    if (m_board)
        ClearDocument();
    m_board = CreateBoard();
    // Only the board's own load runs here; links are resolved later through ResolveLinks and
    // FinishLoad. On failure the new, partly loaded board stays in m_board.
    return m_board->Load(object, offset);
}

bool SGuiGraph::ResolveLinks(int pass)
{
    return m_board && m_board->ResolveLinks(pass);
}

bool SGuiGraph::FinishLoad()
{
    return m_board && m_board->FinishLoad();
}

bool SGuiGraph::SaveJson(SJsonObj* json)
{
    if (!m_board || !json)
        return false;
    // The board is written under the same "board" key that LoadJson reads.
    return m_board->Save(json->SetObject("board"));
}

// ---- Services the document asks for -------------------------------------------------

VEC2 SGuiGraph::MeasureText(const char* text) const
{
    // GetFont is not const, hence the cast. A null or empty text measures as zero without asking
    // the font.
    SFont* font = const_cast<SGuiGraph*>(this)->GetFont(false);
    if (!font || !text || !*text)
        return {0, 0};
    return font->Measure(text);
}

REC2 SGuiGraph::MeasureWrapped(const char* text) const
{
    SFont* font = const_cast<SGuiGraph*>(this)->GetFont(false);
    if (!font || !text || !*text)
        return {0, 0, 0, 0};
    // Wrapped text is measured against a box 75 wide and 1000 tall.
    const REC2 box = {0, 0, 75, 1000};
    return font->MeasureInRect(text, &box, ALIGN_WRAP);
}

bool SGuiGraph::SetClipboardText(const char* text)
{
    return SSetClipboardText(text);
}

SString SGuiGraph::GetClipboardText()
{
    return SGetClipboardText();
}

void SGuiGraph::SetScrollPos(VEC2 position)
{
    m_scrollX = position.x;
    m_scrollY = position.y;
    // ClampScroll brings the new position back into the scroll range.
    ClampScroll();
}

REC2 SGuiGraph::GetCellRect() const
{
    if (!m_cell)
        return {0, 0, 0, 0};
    // The rectangle is in control coordinates, so its origin is 0,0.
    return {0, 0, m_cell->m_rect.w, m_cell->m_rect.h};
}

void SGuiGraph::Repaint()
{
    SGui* window = GetWindow();
    // Painting works by invalidating the whole window, and a hidden control asks for nothing.
    if (m_visible && window)
        window->Invalidate();
}

// ---- Edit slots ------------------------------------------------------------------------
// None of them runs during a drag: the drag holds pointers to the boxes they
// could free.

void SGuiGraph::Undo()
{
    if (!m_board || IsEditLocked())
        return;
    // Comparing the stack index before and after tells whether a step actually ran; the extent and
    // screen are refreshed only then.
    const int before = GetUndoStack().GetIndex();
    StepUndo();
    if (GetUndoStack().GetIndex() != before && m_board)
    {
        m_board->UpdateExtent();
        Repaint();
    }
}

void SGuiGraph::Redo()
{
    if (!m_board || IsEditLocked())
        return;
    const int before = GetUndoStack().GetIndex();
    // Uses the same index check as Undo.
    StepRedo();
    if (GetUndoStack().GetIndex() != before && m_board)
    {
        m_board->UpdateExtent();
        Repaint();
    }
}

void SGuiGraph::Cut()
{
    if (!m_board || IsEditLocked() || !(m_graphOptions & GRAPH_OPTION_EDIT))
        return;
    // Cut needs a focus box; without one only the extent and the screen are refreshed.
    if (m_board->focus)
        m_board->Cut();
    m_board->UpdateExtent();
    Repaint();
}

void SGuiGraph::Copy()
{
    if (!m_board || !(m_graphOptions & GRAPH_OPTION_EDIT))
        return;
    if (m_board->focus)
        m_board->Copy();
    Repaint();
}

void SGuiGraph::Paste()
{
    if (!m_board || IsEditLocked() || !(m_graphOptions & GRAPH_OPTION_EDIT))
        return;
    // No point is passed, unlike the menu's Paste-here command, which passes the board point where
    // the menu opened.
    m_board->Paste(nullptr, nullptr);
    m_board->UpdateExtent();
    Repaint();
}

void SGuiGraph::Delete()
{
    if (!m_board || IsEditLocked() || !CanDelete())
        return;
    m_board->DeleteSelected();
    Repaint();
}

void SGuiGraph::SelectAll()
{
    if (!m_board || IsEditLocked())
        return;
    // Every box of the board becomes selected, with no focus box given.
    m_board->SetSelection(m_board->boxes, nullptr, true);
    Repaint();
}

// ---- Hit test ----------------------------------------------------------------------------

VEC2 SGuiGraph::ToBoard(VEC2 point) const
{
    const VEC2 view = m_board ? m_board->GetViewOffset() : VEC2{0, 0};
    // Example: control x 150 at zoom 0.5 with view offset 40 gives 150 / 0.5 - 40 = 260.
    return {SGraphToBoard(point.x, m_zoom, view.x), SGraphToBoard(point.y, m_zoom, view.y)};
}

void SGuiGraph::HitTest(GRAPH_HIT* hit)
{
    if (!m_board)
        return;
    const REC2 rect = GetCellRect();
    // Points outside the control's cell hit nothing.
    if (hit->x < rect.x || hit->x >= rect.x + rect.w || hit->y < rect.y || hit->y >= rect.y + rect.h)
        return;
    // Tree mode skips the section headers, so only boxes are tested.
    if (!(m_graphOptions & GRAPH_OPTION_TREE))
    {
        // Headers are hit at their unscaled control positions.
        int64_t running = m_board->scrollX;
        for (int i = 0; i < m_board->sections.GetCount(); i++)
        {
            SGraphSection* section = m_board->sections[i];
            // Columns start at the board's horizontal scroll and each spans its width plus the
            // grip. With scrollX -20 and widths 256 and 128, the first header runs from -20 to 244
            // with its grip from 236, and the second starts at 244.
            const int64_t end = running + section->width + HEADER_GRIP;
            if (hit->x >= running && hit->x < end && hit->y >= rect.y && hit->y < rect.y + GRAPH_HEADER_HEIGHT)
            {
                hit->kind = GRAPH_HIT_SECTION;
                hit->section = section;
                hit->grip = hit->x >= running + section->width;
            }
            // Every section's OnHitTest runs whether or not its header was hit, and may claim the
            // point itself. The first section that leaves a hit kind set ends the search.
            section->OnHitTest(hit, ClampToInt(running), rect.y);
            if (hit->kind != GRAPH_HIT_NONE)
                return;
            running = end;
        }
    }
    // Boxes are tested from the end of the list backward and the first hit stops the loop, so
    // later boxes take precedence where boxes overlap.
    for (int i = m_board->boxes.GetCount() - 1; i >= 0 && hit->kind == GRAPH_HIT_NONE; i--)
        m_board->boxes[i]->HitTest(hit);
}

GRAPH_HIT SGuiGraph::HitAt(VEC2 point)
{
    GRAPH_HIT hit = {};
    const VEC2 board = ToBoard(point);
    // The hit carries both the control point, which the header test uses, and the board point.
    hit.board = m_board;
    hit.x = point.x;
    hit.y = point.y;
    hit.boardX = board.x;
    hit.boardY = board.y;
    HitTest(&hit);
    return hit;
}

bool SGuiGraph::HasBox(SGraphBox* box) const
{
    return m_board && box && m_board->boxes.Find(box) >= 0;
}

bool SGuiGraph::HasSection(SGraphSection* section) const
{
    return m_board && section && m_board->sections.Find(section) >= 0;
}

bool SGuiGraph::HasPlug(SGraphPlug* plug) const
{
    // Checks a remembered plug pointer before use, after events that may have removed it from the
    // board.
    return plug && HasBox(plug->box) && (plug->box->upPlug == plug || plug->box->plugs.Find(plug) >= 0);
}

// ---- Drawing --------------------------------------------------------------------------------

void SGuiGraph::Draw(SGpu* gpu, REC2* inner)
{
    if (!m_board)
        return;
    gpu->FillRectangle(inner, m_backColor);
    // The board draws in board units under the GPU zoom. The band and the pending link are drawn
    // after the transform is popped, so their positions are scaled by hand below.
    if (m_zoom == 1.0f)
        m_board->Draw(gpu);
    else
    {
        gpu->PushZoom(m_zoom);
        m_board->Draw(gpu);
        gpu->PopTransform(1);
    }
    const VEC2 view = m_board->GetViewOffset();
    if (m_mode == DIAGRAM_MODE_BAND)
    {
        // The band is kept in board units and converted back to control units. Example: board x
        // 100 with view offset 20 at zoom 0.5 draws at (100 + 20) * 0.5 = 60.
        const int left = static_cast<int>((int64_t(m_bandStart.x) + view.x) * m_zoom);
        const int top = static_cast<int>((int64_t(m_bandStart.y) + view.y) * m_zoom);
        const int right = static_cast<int>((int64_t(m_bandEnd.x) + view.x) * m_zoom);
        const int bottom = static_cast<int>((int64_t(m_bandEnd.y) + view.y) * m_zoom);
        // Width and height are negative when the drag went up or left of the start point.
        const REC2 band = {left, top, right - left, bottom - top};
        gpu->DrawRoundRect(&band, m_colorFocus, 1.0f);
    }
    else if (m_mode == DIAGRAM_MODE_LINK && HasPlug(m_draggedPlug))
    {
        const VEC2 freeEnd = {SGraphPendingLinkEnd(m_lastBoard.x, m_zoom, view.x),
                              SGraphPendingLinkEnd(m_lastBoard.y, m_zoom, view.y)};
        m_draggedPlug->DrawLinks(gpu, &freeEnd, true, true);
    }
}

// ---- Modes -------------------------------------------------------------------------------------

VEC2 SGuiGraph::CursorPos() const
{
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    return {cursor.x, cursor.y};
}

VEC2 SGuiGraph::PointerInControl() const
{
    SGui* window = GetWindow();
    if (!window || !m_cell)
        return {0, 0};
    const VEC2 mouse = window->GetMousePos();
    // The window's mouse position is made relative to the control's cell; {0, 0} is returned when
    // there is no window or cell.
    return {mouse.x - m_cell->m_rect.x, mouse.y - m_cell->m_rect.y};
}

void SGuiGraph::StartTimer()
{
    if (SGui* window = GetWindow())
        ::SetTimer(window->m_hwnd, static_cast<UINT_PTR>(m_serial) + 100, MODE_TIMER_PERIOD, nullptr);
}

void SGuiGraph::KillTimer()
{
    if (SGui* window = GetWindow())
        ::KillTimer(window->m_hwnd, static_cast<UINT_PTR>(m_serial) + 100);
}

void SGuiGraph::BeginMode(int mode, int x, int y)
{
    if (!m_board)
        return;
    // The screen and board positions at the start become the baseline that each move event's delta
    // is taken from.
    m_lastScreen = CursorPos();
    m_lastBoard = ToBoard({x, y});
    m_mode = mode;
    OnModeBegin(mode);
    if (SGui* window = GetWindow())
        window->CaptureMouse(this);
    StartTimer();
}

void SGuiGraph::TakeFocus()
{
    SGui* window = GetWindow();
    if (window && !IsFocused())
        window->SetFocusCtrl(this, true);
}

void SGuiGraph::UpdateHover(VEC2 point)
{
    SGui* window = GetWindow();
    if (!m_board)
    {
        if (window)
            window->SetMouseCursor(nullptr);
        return;
    }
    m_hoveredSection = nullptr;
    m_hoveredBox = nullptr;
    m_hoveredPlug = nullptr;
    const GRAPH_HIT hit = HitAt(point);
    m_hoveredSection = hit.section;
    m_hoveredBox = hit.box;
    m_hoveredPlug = hit.plug;
    if (!window)
        return;
    int cursor = -1;
    // A link drag shows the hand cursor anywhere; otherwise only section and box grips change the
    // cursor.
    if (m_mode == DIAGRAM_MODE_LINK)
        cursor = CURSOR_HAND;
    else if (hit.kind == GRAPH_HIT_SECTION && hit.grip)
        cursor = CURSOR_SIZEWE;
    else if (hit.kind == GRAPH_HIT_BOX && hit.grip)
        cursor = CURSOR_SIZENWSE;
    // A cursor index the table lacks, or an empty slot in it, falls back to the default cursor.
    if (cursor >= 0 && cursor < g_cursors.GetCount() && g_cursors[cursor])
        window->SetMouseCursor(g_cursors[cursor]->GetHandle());
    else
        window->SetMouseCursor(nullptr);
}

void SGuiGraph::FocusBox(SGraphBox* box)
{
    SArray<SGraphBox*> list;
    // A box already in the selection keeps the whole selection and only takes the focus; any other
    // box becomes the only selected one.
    if (m_board->selection.Find(box) >= 0)
        list.Copy(m_board->selection);
    else
        list.Add(box);
    m_board->SetSelection(list, box, true);
}

void SGuiGraph::MoveBoxes(const SArray<SGraphBox*>& list, int dx, int dy)
{
    for (SGraphBox* box : list)
    {
        // Coordinates saturate at the int limits rather than wrapping.
        box->x = ClampToInt(int64_t(box->x) + dx);
        box->y = ClampToInt(int64_t(box->y) + dy);
        box->UpdateSize();
    }
}

// ---- Pointer ---------------------------------------------------------------------------------------

void SGuiGraph::OnLeftDown(VEC2 point)
{
    // Focus is taken first, so keys reach the control even when the press does nothing else.
    TakeFocus();
    if (!m_board || m_mode != DIAGRAM_MODE_NONE)
        return;
    m_pressPoint = point;
    const int keys = SGetModifierKeys();
    // Ctrl and Shift together, or Alt with any other keys, starts a pan instead of a hit test.
    if (keys == (MODIFIER_SHIFT | MODIFIER_CTRL) || (keys & MODIFIER_ALT))
    {
        BeginMode(DIAGRAM_MODE_PAN, point.x, point.y);
        return;
    }
    GRAPH_HIT hit = HitAt(point);
    // A header press away from the grip counts as empty space, so it starts a band.
    if (hit.kind == GRAPH_HIT_SECTION && !hit.grip)
        hit.kind = GRAPH_HIT_NONE;
    if (hit.kind == GRAPH_HIT_NONE)
    {
        // With Ctrl alone the old selection is kept, and the band adds to it on release.
        if (keys != MODIFIER_CTRL)
            m_board->ClearSelection(true);
        m_bandStart = m_bandEnd = ToBoard(point);
        BeginMode(DIAGRAM_MODE_BAND, point.x, point.y);
    }
    else if (hit.kind == GRAPH_HIT_SECTION)
    {
        m_draggedSection = hit.section;
        m_rightOfEdge.Free();
        for (SGraphBox* box : m_board->boxes)
        {
            // Boxes at or right of the press point follow the section edge as it moves.
            if (box->x >= hit.boardX)
                m_rightOfEdge.Add(box);
        }
        BeginMode(GRAPH_MODE_SECTION_RESIZE, point.x, point.y);
    }
    else if (hit.kind == GRAPH_HIT_BOX && hit.grip)
    {
        m_resizedBox = hit.box;
        BeginMode(GRAPH_MODE_BOX_RESIZE, point.x, point.y);
    }
    else if (hit.kind == GRAPH_HIT_BOX && keys == MODIFIER_CTRL)
        m_board->ToggleSelect(hit.box);
    else if (hit.kind == GRAPH_HIT_BOX)
    {
        // Focus moves only when the box is not already the selected focus box, so a press on it
        // does not reset a multiple selection.
        if (m_board->selection.Find(hit.box) < 0 || m_board->focus != hit.box)
            FocusBox(hit.box);
        if (hit.expand && HasBox(hit.box))
        {
            hit.box->SetExpanded(!hit.box->expanded, keys == MODIFIER_SHIFT, true, true, nullptr);
            // The extent is updated because expanding or collapsing changes the box's size.
            m_board->UpdateExtent();
        }
    }
    Repaint();
}

void SGuiGraph::OnMouseMove(VEC2 point, bool leftDown)
{
    if (!m_board)
        return;
    UpdateHover(point);
    const VEC2 s = CursorPos();
    const VEC2 b = ToBoard(point);
    const int g = m_board->grid;
    // Shift is read from the live key state. Held, it stops a move from widening the dragged
    // section and a section resize from carrying the boxes right of the edge.
    const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (m_mode)
    {
    case DIAGRAM_MODE_NONE:
    {
        // A move without the button means its release went elsewhere: the
        // press is over and starts no drag.
        if (!leftDown)
            m_pressPoint = {-1, -1};
        const bool pressed = m_pressPoint.x != -1 || m_pressPoint.y != -1;
        // A drag starts only once the pointer is more than DRAG_THRESHOLD pixels from the press on
        // some axis: 4 and 4 do not start one, while 5 on either axis does.
        if (!pressed || (std::abs(point.x - m_pressPoint.x) <= DRAG_THRESHOLD &&
                         std::abs(point.y - m_pressPoint.y) <= DRAG_THRESHOLD))
            break;
        // The hit is taken at the press point, not the current one, so the drag acts on what was
        // pressed.
        const GRAPH_HIT hit = HitAt(m_pressPoint);
        int mode = DIAGRAM_MODE_NONE;
        if (hit.kind == GRAPH_HIT_BOX)
        {
            SGraphBox* left = nullptr;
            SGraphBox* right = nullptr;
            // The leftmost and rightmost selected boxes decide whether the selection spans
            // sections. When they lie in different sections, the left box's section widens as the
            // boxes move.
            for (SGraphBox* box : m_board->selection)
            {
                if (!left || box->x < left->x)
                    left = box;
                if (!right || box->x > right->x)
                    right = box;
            }
            m_draggedSection = nullptr;
            if (left && right)
            {
                const int index = m_board->GetSectionAt(left->x);
                if (index >= 0 && index != m_board->GetSectionAt(right->x))
                    m_draggedSection = m_board->sections[index];
            }
            delete m_pendingMove;
            m_pendingMove = nullptr;
            m_moving.Free();
            m_board->CollectMovingBoxes(&m_moving);
            if (m_moving.IsEmpty())
                m_moving.Copy(m_board->selection);
            // The undo record is built before any box moves, so it captures the starting
            // positions; OnLeftUp adds the final ones.
            m_pendingMove = m_board->CreateMoveUndo(true, &m_moving);
            mode = DIAGRAM_MODE_MOVE;
        }
        else if (hit.kind == GRAPH_HIT_PLUG)
        {
            m_draggedPlug = hit.plug;
            mode = DIAGRAM_MODE_LINK;
        }
        if (mode == DIAGRAM_MODE_NONE)
            break;
        m_mode = mode;
        OnModeBegin(mode);
        if (SGui* window = GetWindow())
            window->CaptureMouse(this);
        StartTimer();
        // The delta baseline is where the threshold was passed, not the press point, so the first
        // few pixels of travel are not applied.
        m_lastBoard = b;
        m_lastScreen = s;
        Repaint();
        return;
    }
    case DIAGRAM_MODE_BAND:
        m_bandEnd = b;
        break;
    case DIAGRAM_MODE_MOVE:
    {
        const int dx = b.x - m_lastBoard.x;
        const int dy = b.y - m_lastBoard.y;
        // Only whole grid steps move the boxes, and the remainder stays in the baseline. Grid 8,
        // dx 13: rx is 5, the boxes move 8, and the baseline becomes b.x - 5, so those 5 count
        // toward the next step.
        const int rx = SGraphGridRemainder(dx, g);
        const int ry = SGraphGridRemainder(dy, g);
        MoveBoxes(m_moving, dx - rx, dy - ry);
        m_lastBoard = {b.x - rx, b.y - ry};
        m_lastScreen = {s.x - rx, s.y - ry};
        if (m_draggedSection && !shift)
            m_draggedSection->width = SectionWidth(int64_t(m_draggedSection->width) + dx - rx, g);
        Repaint();
        return;
    }
    case DIAGRAM_MODE_PAN:
        // Pan uses the screen delta divided by the zoom, because board coordinates shift with the
        // scroll the pan itself makes. A 50-pixel drag at zoom 0.5 scrolls 100 board units.
        m_board->scrollX = ClampToInt(int64_t(m_board->scrollX) + static_cast<int>((s.x - m_lastScreen.x) / m_zoom));
        m_board->ScrollBy(static_cast<int>((s.y - m_lastScreen.y) / m_zoom));
        break;
    case DIAGRAM_MODE_LINK:
        // A link drag only tracks the pointer; Draw shows the pending link from m_lastBoard, and
        // the link is made only on release.
        m_lastBoard = b;
        m_lastScreen = s;
        return;
    case GRAPH_MODE_SECTION_RESIZE:
    {
        const int dx = b.x - m_lastBoard.x;
        const int rx = SGraphGridRemainder(dx, g);
        const int step = dx - rx;
        // A step that would take the width below 128 is dropped whole and the baseline stays, so
        // the pointer must come back before the edge moves again.
        if (m_draggedSection && int64_t(m_draggedSection->width) + step >= 128)
        {
            m_lastBoard = {b.x - rx, b.y};
            m_lastScreen = {s.x - rx, s.y};
            m_draggedSection->width = SectionWidth(int64_t(m_draggedSection->width) + step, g);
            if (!shift)
                MoveBoxes(m_rightOfEdge, step, 0);
        }
        Repaint();
        return;
    }
    case GRAPH_MODE_BOX_RESIZE:
    {
        SGraphBox* box = m_resizedBox;
        if (!box)
            return;
        const int dx = b.x - m_lastBoard.x;
        const int dy = b.y - m_lastBoard.y;
        const int rx = SGraphGridRemainder(dx, g);
        const int ry = SGraphGridRemainder(dy, g);
        const int gs = std::max(g, 1);
        const int64_t w = int64_t(box->width) + dx - rx;
        const int64_t h = int64_t(box->height) + dy - ry;
        // Each axis is handled on its own: a step that would leave the width under 50 keeps the x
        // baseline, while the height may still change.
        if (w >= MIN_RESIZE_WIDTH)
        {
            m_lastBoard.x = b.x - rx;
            m_lastScreen.x = s.x - rx;
            if (box->resizable)
            {
                // The baseline moves even for a box that is not resizable. Example: grid 8, width
                // 100, dx 21 gives rx 5 and w 116, capped at GRAPH_MAX_USER_SIZE and floored to
                // 112.
                box->width = ClampToInt(std::min<int64_t>(w, GRAPH_MAX_USER_SIZE)) / gs * gs;
                // The other side is floored to the grid as well.
                box->height = box->height / gs * gs;
                box->UpdateSize();
            }
        }
        if (h >= MIN_RESIZE_HEIGHT)
        {
            m_lastBoard.y = b.y - ry;
            m_lastScreen.y = s.y - ry;
            if (box->resizable)
            {
                box->height = ClampToInt(std::min<int64_t>(h, GRAPH_MAX_USER_SIZE)) / gs * gs;
                box->width = box->width / gs * gs;
                box->UpdateSize();
            }
        }
        Repaint();
        return;
    }
    default:
        return;
    }
    // The cases that break out of the switch (no mode, band, pan) take the full current position
    // as the new baseline, since they keep no remainder.
    m_lastBoard = b;
    m_lastScreen = s;
    if (m_mode != DIAGRAM_MODE_NONE)
        Repaint();
}

void SGuiGraph::FinishLink(VEC2 point)
{
    SGraphPlug* p = m_draggedPlug;
    if (!HasPlug(p))
        return;
    const GRAPH_HIT hit = HitAt(point);
    SGraphPlug* from = nullptr;
    SGraphPlug* to = nullptr;
    if (hit.kind == GRAPH_HIT_PLUG)
    {
        SGraphPlug* q = hit.plug;
        // A link needs one output and one input plug, and is refused when p already targets q. The
        // pair is then ordered from output to input.
        if (q == p || IsOutputKind(p->kind) == IsOutputKind(q->kind) || p->targets.Find(q) >= 0)
            return;
        from = IsOutputKind(p->kind) ? p : q;
        to = IsOutputKind(p->kind) ? q : p;
    }
    else if (hit.kind == GRAPH_HIT_BOX && hit.box->upPlug)
    {
        // A drop on a box with an up plug targets that plug, ordered by the dragged plug's kind
        // alone.
        SGraphPlug* u = hit.box->upPlug;
        if (u == p || p->targets.Find(u) >= 0)
            return;
        from = IsOutputKind(p->kind) ? p : u;
        to = IsOutputKind(p->kind) ? u : p;
    }
    else if (hit.kind == GRAPH_HIT_BOX)
    {
        // A box without an up plug is left to the board's CanLinkToBox and OnLinkToBox hooks.
        if (m_board->CanLinkToBox(p, hit.box))
            m_board->OnLinkToBox(p, hit.box);
        return;
    }
    // CanLink has the last word on any plug pair.
    if (from && m_board->CanLink(from, to))
        from->Link(to, true);
}

void SGuiGraph::OnLeftUp(VEC2 point)
{
    if (!m_board)
        return;
    // The press ends with the release whether or not a mode ran.
    m_pressPoint = {-1, -1};
    const int mode = m_mode;
    if (mode == DIAGRAM_MODE_NONE)
    {
        Repaint();
        return;
    }
    KillTimer();
    SGraphBoard* board = m_board;
    if (mode == DIAGRAM_MODE_BAND)
    {
        // The band is normalised, so a drag in any direction selects the boxes inside it.
        const int64_t left = std::min(m_bandStart.x, m_bandEnd.x);
        const int64_t top = std::min(m_bandStart.y, m_bandEnd.y);
        const int64_t right = std::max(m_bandStart.x, m_bandEnd.x);
        const int64_t bottom = std::max(m_bandStart.y, m_bandEnd.y);
        SArray<SGraphBox*> found;
        for (SGraphBox* box : board->boxes)
        {
            const REC2& r = box->outer;
            // A box is taken only when its outer rectangle lies wholly inside the band; lying
            // exactly on the band's edge still counts.
            if (r.x >= left && int64_t(r.x) + r.w <= right && r.y >= top && int64_t(r.y) + r.h <= bottom)
                found.Add(box);
        }
        if (!found.IsEmpty())
        {
            SArray<SGraphBox*> list;
            // Found boxes are added to the current selection, which a Ctrl press kept, and the
            // first found box gets the focus.
            list.Copy(board->selection);
            for (SGraphBox* box : found)
            {
                if (list.Find(box) < 0)
                    list.Add(box);
            }
            board->SetSelection(list, found[0], true);
        }
    }
    else if (mode == DIAGRAM_MODE_MOVE)
    {
        if (m_pendingMove)
        {
            SGraphUndo_MoveBox* record = m_pendingMove;
            m_pendingMove = nullptr;
            // New positions are read in the order of m_moving, the list the record was made from.
            for (SGraphBox* box : m_moving)
                record->newPositions.Add({box->x, box->y});
            // A record with no ids holds nothing to undo and is freed instead of being added.
            if (record->ids.IsEmpty())
                delete record;
            else
            {
                AddUndo(record);
                board->OnUndoRecord(record);
            }
        }
        SArray<SGraphBox*> moved;
        // The hooks are given a copy of the list, and each box is checked to be on the board
        // before its hook runs.
        moved.Copy(m_moving);
        for (SGraphBox* box : moved)
        {
            if (HasBox(box))
                board->OnBoxMoved(box);
        }
        // In tree mode the layout is rearranged from the focus box after a move.
        if (m_graphOptions & GRAPH_OPTION_TREE)
            board->AutoArrange(board->focus, true, true);
        board->UpdateExtent();
    }
    else if (mode == DIAGRAM_MODE_LINK)
        FinishLink(point);
    else if (mode == GRAPH_MODE_SECTION_RESIZE)
        board->OnSectionsChanged();
    else if (mode == GRAPH_MODE_BOX_RESIZE && HasBox(m_resizedBox))
        board->OnBoxResized(m_resizedBox);
    // ForgetModePointers runs before OnModeEnd, so the hook sees no drag pointers.
    m_mode = DIAGRAM_MODE_NONE;
    ForgetModePointers();
    OnModeEnd(mode);
    Repaint();
}

void SGuiGraph::OnDoubleClick(VEC2 point)
{
    if (!m_board)
        return;
    if (m_mode == DIAGRAM_MODE_NONE)
    {
        const GRAPH_HIT hit = HitAt(point);
        const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
        // On empty space a double-click selects by x (Shift picks the other direction). A grip
        // fits the section's width, a header opens its dialog, and a plug loses all its links.
        if (hit.kind == GRAPH_HIT_NONE)
            m_board->SelectFromX(hit.boardX, shift);
        else if (hit.kind == GRAPH_HIT_SECTION && hit.grip)
            FitSectionWidth(hit.section, hit.boardX);
        else if (hit.kind == GRAPH_HIT_SECTION)
            EditSection(hit.section);
        else if (hit.kind == GRAPH_HIT_PLUG)
            hit.plug->UnlinkAll(true);
    }
    Repaint();
}

// The section is found again after the dialog: anything may happen to the
// document while its modal loop runs.
void SGuiGraph::EditSection(SGraphSection* section)
{
    const int index = m_board->sections.Find(section);
    SGraphBoard* board = m_board;
    // The dialog reads its inputs after its loop too: it gets copies.
    const SString givenName = section->name;
    const SString givenText = section->description;
    SJsonObj given;
    given.CopyFrom(&section->diagram);
    SString name;
    SString text;
    SJsonObj diagram;
    // Nothing is written when the dialog reports no change or could not be built.
    if (!SEditSection(&name, &text, &diagram, GetWindow(), givenName.GetText(), givenText.GetText(), &given,
                      m_sectionPlacement.GetText()))
        return;
    // A different board, a shorter section list or another section at that index means the edits
    // are dropped.
    if (m_board != board || !m_board || index < 0 || index >= m_board->sections.GetCount() ||
        m_board->sections[index] != section)
        return;
    section->name = name;
    section->description = text;
    section->diagram.CopyFrom(&diagram);
    m_board->OnSectionsChanged();
}

void SGuiGraph::FitSectionWidth(SGraphSection* section, int x)
{
    // The press x is floored to a multiple of 8, so x 203 gives edge 200. Boxes at or right of the
    // edge will move with the new width.
    const int edge = x / 8 * 8;
    SArray<SGraphBox*> right;
    SArray<SGraphBox*> left;
    for (SGraphBox* box : m_board->boxes)
        (box->x >= edge ? right : left).Add(box);
    int64_t minLeft = 0;
    int64_t maxRight = 0;
    for (int i = 0; i < left.GetCount(); i++)
    {
        const REC2& r = left[i]->outer;
        minLeft = i == 0 ? r.x : std::min<int64_t>(minLeft, r.x);
        maxRight = i == 0 ? int64_t(r.x) + r.w : std::max<int64_t>(maxRight, int64_t(r.x) + r.w);
    }
    // room is how far the section may shrink: the edge, less the left boxes' span, less their
    // leftmost x, less 8. For left boxes spanning 40 to 140 and edge 200, room is 200 - 100 - 40 -
    // 8 = 52. With no left boxes it is edge - 8.
    const int64_t room = edge - std::max<int64_t>(maxRight - minLeft, 0) - minLeft - 8;
    int64_t content = 0;
    // The fit width comes from the diagram's box bounds plus 8, put on the grid. A description
    // asks for at least 448, and a section with neither gets 128.
    if (section->HasDiagramBoxes())
    {
        // The member diagram control loads the section's document only to measure its boxes. A
        // failed load leaves content at 0, and the limit then turns 0 + 8 into 128.
        if (m_diagram.LoadDocument(&section->diagram) && m_diagram.m_board && !m_diagram.m_board->m_boxes.IsEmpty())
        {
            const REC2 bounds = SDiagramBoard::GetBounds(m_diagram.m_board->m_boxes);
            content = std::max(bounds.w, 0);
        }
        content = SectionWidth(content + 8, m_board->grid);
    }
    int64_t width = !section->description.IsEmpty() && content < 448 ? 448 : (content ? content : 128);
    if (width == section->width)
        return;
    // A shrink larger than room is cut back to room: width 400 with room 52 and a fit of 128
    // becomes 348.
    if (section->width - width > room)
        width = section->width - room;
    const int fitted = SectionWidth(width, m_board->grid);
    // The change is taken after the limit and grid rounding, and boxes right of the edge move by
    // exactly that amount.
    const int change = fitted - section->width;
    section->width = fitted;
    MoveBoxes(right, change, 0);
    m_board->OnSectionsChanged();
    if (SGui* window = GetWindow())
        window->SetMouseCursor(nullptr);
}

void SGuiGraph::OnRightDown(VEC2 point)
{
    TakeFocus();
    if (!m_board || m_mode != DIAGRAM_MODE_NONE)
        return;
    const GRAPH_HIT hit = HitAt(point);
    // A right press on an unselected box focuses it alone; on a selected box the selection stays
    // for the menu.
    if (hit.kind == GRAPH_HIT_BOX && m_board->selection.Find(hit.box) < 0)
        FocusBox(hit.box);
    Repaint();
}

void SGuiGraph::OnTimer()
{
    // Only band, move and link drags scroll at the edges; pan and the resizes do not.
    if (!m_board || (m_mode != DIAGRAM_MODE_BAND && m_mode != DIAGRAM_MODE_MOVE && m_mode != DIAGRAM_MODE_LINK))
        return;
    const int step = m_mode == DIAGRAM_MODE_BAND ? 16 : 4;
    const VEC2 p = PointerInControl();
    const REC2 r = GetCellRect();
    int dx = 0;
    int dy = 0;
    // With the pointer at or past an edge the view scrolls toward it, by 16 units per tick for a
    // band and 4 otherwise. At the right edge a band gets dx -16, which moves the content left.
    if (p.x >= r.x + r.w - 1)
        dx = -step;
    else if (p.x <= r.x)
        dx = step;
    if (p.y >= r.y + r.h - 1)
        dy = -step;
    else if (p.y <= r.y)
        dy = step;
    // In document mode the view does not scroll up past the control's own scroll position: dy 4
    // with m_scrollY 2 becomes 0.
    if ((m_graphOptions & GRAPH_OPTION_DOCUMENT) && m_scrollY < dy)
        dy = 0;
    if (dx || dy)
    {
        m_board->scrollX = ClampToInt(int64_t(m_board->scrollX) + dx);
        m_board->ScrollBy(dy);
        if (m_mode == DIAGRAM_MODE_BAND)
            m_bandEnd = {m_bandEnd.x - dx, m_bandEnd.y - dy};
        else if (m_mode == DIAGRAM_MODE_MOVE)
        {
            MoveBoxes(m_moving, -dx, -dy);
            // The extent is updated only when scrolling toward the bottom edge.
            if (dy < 0)
                m_board->UpdateExtent();
        }
        // The baseline is reset to the pointer's new board position, since the scroll moved the
        // board under it.
        m_lastBoard = ToBoard(p);
    }
    Repaint();
}

// ---- Keys, wheel and menus ----------------------------------------------------------------------

int SGuiGraph::PageWidth() const
{
    // A page is the inner width, or 0 when that width is empty or negative.
    const REC2 inner = SGuiBase::GetInnerRect();
    return inner.w > 0 ? inner.w : 0;
}

void SGuiGraph::OnKeyDown(int key)
{
    if (!m_board)
        return;
    const bool document = (m_graphOptions & GRAPH_OPTION_DOCUMENT) != 0;
    SGraphBoard* board = m_board;
    switch (key)
    {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    {
        // Page Up, Page Down, Home and End act only in document mode.
        if (!document)
            return;
        // Home and End scroll to the bounds of all boxes with an 8-unit margin. With boxes from x
        // 100, width 900, and a page of 600, End sets scrollX to 600 - 900 - 100 - 8 = -408, and
        // Home to 8 - 100 = -92.
        const REC2 bounds = SGraphBoard::GetBounds(board->boxes);
        // Page Up raises scrollX by one page width, and Page Down lowers it by the same amount.
        if (key == VK_PRIOR)
            board->scrollX = ClampToInt(int64_t(board->scrollX) + PageWidth());
        else if (key == VK_NEXT)
            board->scrollX = ClampToInt(int64_t(board->scrollX) - PageWidth());
        else if (key == VK_END)
            board->scrollX = ClampToInt(int64_t(PageWidth()) - bounds.w - bounds.x - 8);
        else
            board->scrollX = ClampToInt(8 - int64_t(bounds.x));
        break;
    }
    case VK_LEFT:
        board->scrollX = ClampToInt(int64_t(board->scrollX) + 64);
        break;
    case VK_RIGHT:
        board->scrollX = ClampToInt(int64_t(board->scrollX) - 64);
        break;
    case VK_UP:
    case VK_DOWN:
    {
        const int sign = key == VK_UP ? -1 : 1;
        // In document mode Up and Down move the control's own scroll by its vertical step;
        // otherwise they move the board by 64.
        if (document)
            SetScrollPos({m_scrollX, ClampToInt(int64_t(m_scrollY) + sign * int64_t(m_scrollStepY))});
        else
            board->scrollY = ClampToInt(int64_t(board->scrollY) - sign * 64);
        break;
    }
    case VK_DELETE:
        Delete();
        return;
    default:
    {
        // Other keys act only with Ctrl alone, so Ctrl+Shift+Z, for example, does nothing.
        if (SGetModifierKeys() != MODIFIER_CTRL)
            return;
        switch (key)
        {
        case 'A':
            SelectAll();
            return;
        case 'C':
            Copy();
            return;
        case 'Q':
            if (IsEditLocked())
                return;
            // Ctrl+Q rearranges from the focus box and is the one Ctrl command that falls through
            // to the repaint below.
            board->AutoArrange(board->focus, true, false);
            board->UpdateExtent();
            break;
        case 'V':
            Paste();
            return;
        case 'X':
            Cut();
            return;
        case 'Y':
            Redo();
            return;
        case 'Z':
            Undo();
            return;
        default:
            return;
        }
        break;
    }
    }
    Repaint();
}

void SGuiGraph::OnWheel(bool towardUser)
{
    if (m_graphOptions & GRAPH_OPTION_DOCUMENT)
    {
        // In document mode the wheel scrolls sideways by 128 and never zooms.
        m_board->scrollX = ClampToInt(int64_t(m_board->scrollX) + (towardUser ? -128 : 128));
        Repaint();
        return;
    }
    const VEC2 p = PointerInControl();
    const float old = m_zoom;
    m_zoom = SGraphNextZoom(m_zoom, towardUser);
    // The scroll is adjusted so the board point under the pointer stays put. Pointer x 200 going
    // from zoom 1 to 0.9 adds 222 - 200 = 22 to scrollX.
    m_board->scrollX = ClampToInt(int64_t(m_board->scrollX) + static_cast<int>(p.x / m_zoom) - static_cast<int>(p.x / old));
    m_board->ScrollBy(static_cast<int>(p.y / m_zoom) - static_cast<int>(p.y / old));
    Repaint();
}

void SGuiGraph::ShowContextMenu(VEC2 point)
{
    if (!m_board)
        return;
    // The menu point is kept in board units for Paste-here and the select commands.
    m_menuPoint = ToBoard(point);
    const GRAPH_HIT hit = HitAt(point);
    // The hit targets are remembered so RunMenuCommand can act on them after the menu closes.
    m_menuBox = hit.box;
    m_menuSection = hit.section;
    m_menuPlug = hit.plug;
    const bool edit = (m_graphOptions & GRAPH_OPTION_EDIT) != 0;
    SGuiMenu* menu = nullptr;
    struct Row
    {
        int command;
        const char* text;
        bool shown;
        bool separatorAfter;
    };
    SArray<Row> rows;
    switch (hit.kind)
    {
    case GRAPH_HIT_SECTION:
        menu = &m_menuSectionPopup;
        rows.Add({GRAPH_CMD_ADD_SECTION, "Add section", true, false});
        rows.Add({GRAPH_CMD_PUSH_SECTION, "Push section", true, false});
        rows.Add({GRAPH_CMD_PULL_SECTION, "Pull section", true, false});
        rows.Add({GRAPH_CMD_DELETE_SECTION, "Delete section", true, false});
        break;
    case GRAPH_HIT_BOX:
        menu = &m_menuBoxPopup;
        rows.Add({GRAPH_CMD_BREAK_BOX_LINKS, "Break all links", true, true});
        rows.Add({GRAPH_CMD_CUT, "Cut\tCtrl+X", edit, false});
        rows.Add({GRAPH_CMD_COPY, "Copy\tCtrl+C", edit, false});
        rows.Add({GRAPH_CMD_PASTE, "Paste\tCtrl+V", edit, false});
        rows.Add({GRAPH_CMD_DELETE, "Delete\tDel", true, true});
        rows.Add({GRAPH_CMD_SELECT_NEXT, "Select next boxes\tDblClk", true, false});
        rows.Add({GRAPH_CMD_SELECT_PREV, "Select prev boxes\tShift+DblClk", true, false});
        break;
    case GRAPH_HIT_PLUG:
        menu = &m_menuPlugPopup;
        rows.Add({GRAPH_CMD_BREAK_PLUG_LINKS, "Break all links", true, false});
        break;
    default:
        menu = &m_menuBack;
        rows.Add({GRAPH_CMD_ADD_SECTION, "Add section", (m_graphOptions & GRAPH_OPTION_ADDSECTION) != 0, true});
        rows.Add({GRAPH_CMD_PASTE_HERE, "Paste\tCtrl+V", edit, true});
        rows.Add({GRAPH_CMD_SELECT_NEXT, "Select next boxes\tDblClk", true, false});
        rows.Add({GRAPH_CMD_SELECT_PREV, "Select prev boxes\tShift+DblClk", true, false});
        break;
    }
    menu->RemoveAllItems();
    for (const Row& row : rows)
    {
        if (!row.shown)
            continue;
        // A window in design mode gives its menus no rows.
        if (menu->AddItem(row.command, row.text, false) && row.separatorAfter)
            menu->AddSeparator();
    }
    // The OnShowMenu hook can veto the popup.
    if (!OnShowMenu(menu))
        return;
    const VEC2 cursor = CursorPos();
    // The popup opens 4 pixels up and left of the screen cursor.
    menu->ShowPopup(cursor.x - 4, cursor.y - 4, nullptr);
}

bool SGuiGraph::RunMenuCommand(int command)
{
    // Every menu command is refused while edits are locked, including the selection ones.
    if (!m_board || IsEditLocked())
        return false;
    SGraphBoard* board = m_board;
    // The menu's targets may have gone while it was open.
    SGraphSection* section = HasSection(m_menuSection) ? m_menuSection : nullptr;
    SGraphPlug* plug = HasPlug(m_menuPlug) ? m_menuPlug : nullptr;
    switch (command)
    {
    case GRAPH_CMD_PASTE_HERE:
        if (m_graphOptions & GRAPH_OPTION_EDIT)
        {
            board->Paste(&m_menuPoint, nullptr);
            board->UpdateExtent();
        }
        break;
    case GRAPH_CMD_SELECT_PREV:
    case GRAPH_CMD_SELECT_NEXT:
        board->SelectFromX(m_menuPoint.x, command == GRAPH_CMD_SELECT_PREV);
        break;
    case GRAPH_CMD_ADD_SECTION:
        // Add section does nothing when its target section has gone. With no section hit, it
        // passes null to InsertSection.
        if (m_menuSection && !section)
            return true;
        board->InsertSection(section);
        break;
    case GRAPH_CMD_DELETE_SECTION:
        if (!section)
            return true;
        board->DeleteSection(section);
        break;
    case GRAPH_CMD_PULL_SECTION:
    case GRAPH_CMD_PUSH_SECTION:
    {
        const int i = section ? board->sections.Find(section) : -1;
        const int j = command == GRAPH_CMD_PULL_SECTION ? i - 1 : i + 1;
        if (i < 0 || j < 0 || j >= board->sections.GetCount())
            break;
        SGraphSection* other = board->sections[j];
        // Push and pull swap the two sections in the list and swap their limited widths as well.
        // Each index keeps its width, so the column edges stay put and only the titles and
        // diagrams trade places.
        const int width = SectionWidth(section->width, board->grid);
        section->width = SectionWidth(other->width, board->grid);
        other->width = width;
        board->sections[i] = other;
        board->sections[j] = section;
        board->OnSectionsChanged();
        break;
    }
    case GRAPH_CMD_BREAK_BOX_LINKS:
    {
        SArray<SGraphBox*> selected;
        selected.Copy(board->selection);
        for (SGraphBox* box : selected)
        {
            if (HasBox(box))
                box->UnlinkAll();
        }
        break;
    }
    case GRAPH_CMD_CUT:
        Cut();
        // These return at once because the slots they call repaint on their own.
        return true;
    case GRAPH_CMD_COPY:
        Copy();
        return true;
    case GRAPH_CMD_PASTE:
        Paste();
        return true;
    case GRAPH_CMD_DELETE:
        Delete();
        return true;
    case GRAPH_CMD_BREAK_PLUG_LINKS:
        if (plug)
            plug->UnlinkAll(true);
        break;
    default:
        // An unknown command returns false, without a repaint.
        return false;
    }
    Repaint();
    return true;
}

int64_t SGuiGraph::OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data)
{
    if (code != CTRL_NOTIFY_MENU_COMMAND)
        return 0;
    const int command = static_cast<int>(a);
    // The command runs before the hook, which gets the menu passed in b.
    RunMenuCommand(command);
    // The hook may delete this control: nothing of it is touched after.
    OnMenuCommand(reinterpret_cast<SGuiMenu*>(b), command);
    return 0;
}

// ---- Events --------------------------------------------------------------------------------------------

int64_t SGuiGraph::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    // For pointer events, a carries the address of a VEC2. For key and wheel events it carries the
    // key or the direction instead, and point is not used.
    const VEC2* point = reinterpret_cast<const VEC2*>(a);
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
    // A release seen under capture ends the mode the same way as a plain release.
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
        // A middle press pans from wherever it lands, without a hit test.
        if (m_board && m_mode == DIAGRAM_MODE_NONE && point)
        {
            m_pressPoint = *point;
            BeginMode(DIAGRAM_MODE_PAN, point->x, point->y);
        }
        break;
    case CTRL_EVENT_MUP:
        if (!m_board)
            break;
        m_pressPoint = {-1, -1};
        // A middle release ends the pan without the finish a left release performs.
        EndModeQuietly();
        Repaint();
        break;
    case CTRL_EVENT_RDOWN:
        if (point)
            OnRightDown(*point);
        break;
    case CTRL_EVENT_RUP:
        if (point)
            ShowContextMenu(*point);
        break;
    case CTRL_EVENT_MOVE_MOUSE:
    case CTRL_EVENT_CAPTURE_MOVE:
        // Captured moves belong to a running mode; they start none.
        if (point)
            OnMouseMove(*point, code == CTRL_EVENT_MOVE_MOUSE && (b & MK_LBUTTON) != 0);
        break;
    case CTRL_EVENT_LEAVE:
        // A point outside the control clears the hover fields.
        UpdateHover({-1, -1});
        Repaint();
        break;
    case CTRL_EVENT_CAPTURE_LOST:
    {
        // A lost capture ends the mode the way EndModeQuietly does, and also drops the press and
        // refreshes hover.
        KillTimer();
        const int mode = m_mode;
        m_mode = DIAGRAM_MODE_NONE;
        ForgetModePointers();
        // No release follows: the press is over too.
        m_pressPoint = {-1, -1};
        UpdateHover(point ? *point : PointerInControl());
        OnModeEnd(mode);
        Repaint();
        break;
    }
    case CTRL_EVENT_WHEEL:
        // a == 1 means the wheel turned toward the user.
        if (m_board)
            OnWheel(a == 1);
        else if (SGui* window = GetWindow())
            window->SetMouseCursor(nullptr);
        break;
    case CTRL_EVENT_LAYOUT:
        // Layout keeps the view width and takes the new inner height.
        SetViewSize(m_viewWidth, GetInnerHeight());
        break;
    case CTRL_EVENT_TIMER:
        OnTimer();
        break;
    default:
        break;
    }
    // Every event is passed on to the base control after it is handled here.
    return SGuiBase::OnEvent(code, a, b, data);
}

// ---- Factory ----------------------------------------------------------------------------------------------

SGuiBase* SConstructGraph()
{
    return new SGuiGraph;
}

void SApplyGraphKeys(SGuiBase* ctrl, const SJsonObj*, const SString&, bool edit, bool)
{
    // A hook may have built something else for the code.
    auto* graph = dynamic_cast<SGuiGraph*>(ctrl);
    if (!graph)
        return;
    graph->m_scrollStepX = std::max(graph->m_scrollStepX, 0);
    graph->m_scrollStepY = 1;
    graph->m_vScroll = true;
    // A failed new document, or a control not in edit mode, ends here; only edit mode gets a first
    // box.
    if (!graph->NewDocument() || !edit)
        return;
    SGraphBoard* board = graph->m_board;
    SGraphBox* box = graph->CreateBox(0);
    if (!box)
        return;
    box->owner = graph;
    box->board = board;
    // The box takes the board's next id, and nextId advances so later boxes do not reuse it.
    box->id = board->nextId++;
    box->name = "Box";
    const int g = std::max(board->grid, 1);
    box->UpdateSize();
    // 10 is floored to the grid: grid 8 gives x and y of 8, and grid 1 gives 10.
    box->x = 10 - 10 % g;
    box->y = 10 - 10 % g;
    box->UpdateSize();
    board->boxes.Add(box);
    SArray<SGraphBox*> list;
    list.Add(box);
    board->SetSelection(list, box, true);
    board->ClearSelection(false);
}
