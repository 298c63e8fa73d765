/*
 * Builds a window's tree of cells from a JSON layout, writes it back with the same keys, and
 * places every cell inside the window. LoadLayout and LoadCell read the tree; SaveLayout and
 * SaveCell write it. UpdateLayout sets the root rect and descends through LayoutCell and
 * LayoutSplit, which divide each split along its axis using SSplitSizes. A full pass then rebuilds
 * m_leafCells and m_splitCells, which FindCtrlAt, FindSizerAt and DragSizer read. CreateFromLayout
 * runs these in order: create, load, register controls, lay out, then fire the layout and ready
 * events.
 */
#include "gui/SGui.h"

#include <algorithm>

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/SGuiLayoutMath.h"
#include "gui/SGuiPage.h"
#include "platform/SGpuApp.h"

namespace
{
// Used when the file's width or height is below 1.
constexpr int DEFAULT_LAYOUT_WIDTH = 800;
constexpr int DEFAULT_LAYOUT_HEIGHT = 600;
// What the design canvas keeps around the designed window's client area.
constexpr int DESIGN_CANVAS_MARGIN_X = 8;
// Subtracted from m_designWidth and m_designHeight in a full design-mode pass, with the result
// held at 0 or more.
constexpr int DESIGN_CANVAS_MARGIN_Y = 26;

// Pairs a JSON flag with a border side bit: on reading, a set flag clears that bit from
// m_borderMask; on writing, a cleared bit writes the flag as true.
struct NoKey
{
    const char* name;
    uint32_t side;
};
// In the order the writer puts them.
constexpr NoKey NO_KEYS[] = {
    {"noLeft", GUI_CELL_LEFT},
    {"noTop", GUI_CELL_TOP},
    {"noRight", GUI_CELL_RIGHT},
    {"noBottom", GUI_CELL_BOTTOM},
};

bool IsSplit(const SGuiCell* cell)
{
    return cell->m_kind == GUI_CELL_COLS || cell->m_kind == GUI_CELL_ROWS;
}

// Null unless this is a control cell whose m_currentCtrl indexes m_ctrls, so a control cell with
// no controls also yields null.
SGuiBase* CurrentCtrl(const SGuiCell* cell)
{
    if (cell->m_kind != GUI_CELL_CTRL || cell->m_currentCtrl < 0 || cell->m_currentCtrl >= cell->m_ctrls.GetCount())
        return nullptr;
    return cell->m_ctrls[cell->m_currentCtrl];
}

// Half-open on the right and bottom, e.g. x=10, w=5 contains x from 10 to 14.
bool Contains(const REC2& rect, int x, int y)
{
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

// Depth-first search through m_cells, used to drop pointers to cells no longer under the root.
bool IsInTree(const SGuiCell* tree, const SGuiCell* cell)
{
    if (tree == cell)
        return true;
    for (const SGuiCell* sub : tree->m_cells)
    {
        if (IsInTree(sub, cell))
            return true;
    }
    return false;
}

// A captioned check box followed by an empty cell takes the gap after it
// too, so that its caption may run into the empty space.
bool WidensIntoNextCell(const SGuiCell* cell, int index)
{
    // The last sub-cell has no next cell and never widens.
    if (index + 1 >= cell->m_cells.GetCount() || cell->m_cells[index + 1]->m_kind != GUI_CELL_NONE)
        return false;
    SGuiBase* ctrl = CurrentCtrl(cell->m_cells[index]);
    return ctrl && ctrl->m_typeCode == CTRL_TYPE_BTN && (ctrl->m_style & BUTTON_STYLE_CHECKBOX) &&
           ctrl->HasCaption();
}

bool LayoutCell(SGui* window, SGuiCell* cell, SGuiCell* stop);

// Answers false only when the stop cell is reached below, which ends the whole pass.
bool LayoutSplit(SGui* window, SGuiCell* cell, SGuiCell* stop)
{
    const bool cols = cell->m_kind == GUI_CELL_COLS;
    const int count = cell->m_cells.GetCount();
    // Sub-cells added since the last full pass have no work sizes yet.
    if (cell->m_workSizes.GetCount() != count)
        cell->m_workSizes.Copy(cell->m_sizes);
    const int total = cols ? cell->m_rect.w : cell->m_rect.h;
    SArray<int> sizes;
    SArray<int> gaps;
    // used differs from total when fixed sizes, gaps and minimums overflow or underfill the
    // extent.
    const int used = SSplitSizes(total, cell->m_workSizes, cell->m_sizers, cell->m_minSizes, window->m_gap,
                                 window->m_sizerGap, &sizes, &gaps);
    const int designGap = window->m_designMode ? window->m_designGap : 0;

    // The root has no parent, so its mismatch is kept and not passed on.
    if (used != total && cell->m_parent)
    {
        // The ancestors that split the same way take the difference, and the
        // cells before this one are laid out again around its new size.
        const SGuiCell* child = cell;
        for (SGuiCell* parent = cell->m_parent; parent; child = parent, parent = parent->m_parent)
        {
            const int index = child->GetIndexInParent();
            // A non-matching ancestor is skipped, but the walk goes on to the ancestors above it.
            if (parent->m_kind != cell->m_kind || index < 0 || index >= parent->m_workSizes.GetCount())
                continue;
            const REC2& current = parent->m_cells[index]->m_rect;
            // E.g. the ancestor's sub-cell is 300 wide, used is 420 and total 400: its work size
            // becomes 320, plus designGap in design mode.
            parent->m_workSizes[index] = (cols ? current.w : current.h) + (used - total) + designGap;
        }
        // This pass from the root stops on reaching this cell, after its parent has given it a new
        // rect; the loop below then places the sub-cells from that rect with the sizes already
        // computed.
        window->UpdateLayout(&window->m_root, cell);
    }

    // running is the space still free; each step moves its start past one sub-cell and its gap.
    REC2 running = cell->m_rect;
    for (int i = 0; i < count; i++)
    {
        REC2 rect = running;
        const int step = sizes[i] + gaps[i];
        if (cols)
        {
            rect.w = sizes[i];
            // Only the width grows, not running, so the empty cell after it keeps its own position
            // and the caption overlaps it.
            if (!window->m_designMode && WidensIntoNextCell(cell, i))
                rect.w += gaps[i];
            running.x += step;
            // A positive step shrinks the free extent no further than zero.
            running.w -= step > 0 ? std::min(step, running.w) : step;
        }
        else
        {
            rect.h = sizes[i];
            running.y += step;
            running.h -= step > 0 ? std::min(step, running.h) : step;
        }
        // In design mode every sub-cell is inset by designGap on both sides across the axis, and
        // the first and last also at the outer ends. E.g. designGap 4, two columns of 100 in a
        // 200-high split: the first gets x+4, w 96, y+4, h 192.
        if (designGap)
        {
            int& across = cols ? rect.y : rect.x;
            int& acrossExtent = cols ? rect.h : rect.w;
            across += designGap;
            acrossExtent = std::max(0, acrossExtent - 2 * designGap);
            int& along = cols ? rect.x : rect.y;
            int& alongExtent = cols ? rect.w : rect.h;
            if (i == 0)
            {
                along += designGap;
                alongExtent = std::max(0, alongExtent - designGap);
            }
            if (i == count - 1)
                alongExtent = std::max(0, alongExtent - designGap);
        }
        cell->m_cells[i]->m_rect = rect;
    }
    // All siblings get their rects before any subtree is laid out, so a stop inside one child
    // still leaves later siblings placed.
    for (int i = 0; i < cell->m_cells.GetCount(); i++)
    {
        if (!LayoutCell(window, cell->m_cells[i], stop))
            return false;
    }
    return true;
}

bool LayoutCell(SGui* window, SGuiCell* cell, SGuiCell* stop)
{
    if (cell == stop)
        return false;
    // Only the shown page is laid out; hidden pages keep their old rects.
    if (cell->m_kind == GUI_CELL_PAGE)
    {
        // A page cell with no valid current page lays out nothing and lets the pass go on.
        if (cell->m_currentPage < 0 || cell->m_currentPage >= cell->m_cells.GetCount())
            return true;
        SGuiCell* page = cell->m_cells[cell->m_currentPage];
        page->m_rect = cell->m_rect;
        return LayoutCell(window, page, stop);
    }
    if (IsSplit(cell))
        return LayoutSplit(window, cell, stop);
    return true;
}

// Writes the keys LoadCell reads; only controls that have m_layout are written, each as a clone of
// it.
void SaveCell(const SGuiCell* cell, SJsonObj* out)
{
    out->SetInt("type", cell->m_kind);
    out->SetInt("color", static_cast<int64_t>(cell->m_color));
    for (const NoKey& key : NO_KEYS)
    {
        if (!(cell->m_borderMask & key.side))
            out->SetBool(key.name, true);
    }
    if (cell->m_kind == GUI_CELL_CTRL)
    {
        SJsonArray* ctrls = out->SetArray("ctrls");
        for (const SGuiBase* ctrl : cell->m_ctrls)
        {
            if (ctrl->m_layout)
                ctrls->items.Add(ctrl->m_layout->Clone());
        }
    }
    if (cell->m_cells.IsEmpty())
        return;
    SJsonArray* cells = out->SetArray("cells");
    for (int i = 0; i < cell->m_cells.GetCount(); i++)
    {
        SJsonObj* entry = cells->AddObject();
        // From m_sizes, not m_workSizes: adjustments made during layout for descendants are not
        // written.
        entry->SetInt("size", cell->m_sizes[i]);
        entry->SetBool("sizer", cell->m_sizers[i]);
        entry->SetInt("minSize", cell->m_minSizes[i]);
        SaveCell(cell->m_cells[i], entry->SetObject("cell"));
    }
}
}  // namespace

// ---------------------------------------------------------------------------
// Reader and writer

bool SGui::LoadLayout(SJsonObj* object, SGuiCell* cell, bool edit)
{
    // A null object empties the layout and fails.
    if (!object)
    {
        ClearLayout(true);
        return false;
    }
    SJsonObj* cellObject = object;
    // No cell means the whole window: window keys first, then the "root" object into m_root. With
    // a cell, only that cell's subtree is replaced.
    if (!cell)
    {
        ClearLayout(false);
        m_style = static_cast<uint64_t>(object->ReadInt("style"));
        const int64_t width = object->ReadInt("width");
        const int64_t height = object->ReadInt("height");
        // Each length is held to 0 .. 32767 by SLayoutLength.
        m_minWidth = SLayoutLength(object->ReadInt("minWidth"));
        m_minHeight = SLayoutLength(object->ReadInt("minHeight"));
        m_maxWidth = SLayoutLength(object->ReadInt("maxWidth"));
        m_maxHeight = SLayoutLength(object->ReadInt("maxHeight"));
        SetClientSize(width < 1 ? DEFAULT_LAYOUT_WIDTH : SLayoutLength(width),
                      height < 1 ? DEFAULT_LAYOUT_HEIGHT : SLayoutLength(height));
        // Runs after the new client size is set, so it centres the window at its new size.
        CenterOnParent();
        m_caption = object->ReadString("caption");
        if (m_hwnd)
            SetWindowTextA(m_hwnd, m_caption);
        cellObject = object->ReadObject("root");
        if (!cellObject)
        {
            ClearLayout(true);
            return false;
        }
        cell = &m_root;
    }
    else
    {
        cell->Clear(true);
        // Clearing the subtree drops cells that window lists may still point at.
        ForgetCellsOutsideTree();
    }
    // A failure anywhere empties the whole layout, even when only a subtree was being read.
    if (!LoadCell(cellObject, cell, edit))
    {
        ClearLayout(true);
        return false;
    }
    return true;
}

// Centres the window on its parent toolkit window, or on the work area without one; e.g. an area
// at x=0, w=1920 and a width of 800 place it at x=960-400=560. The size and z-order stay as they
// are.
void SGui::CenterOnParent()
{
    RECT own = {};
    if (!m_hwnd || !GetWindowRect(m_hwnd, &own))
        return;
    REC2 area = {};
    SGui* parent = GetParentGui();
    RECT parentRect = {};
    if (parent && parent->m_hwnd && GetWindowRect(parent->m_hwnd, &parentRect))
        area = REC2{parentRect.left, parentRect.top, parentRect.right - parentRect.left,
                    parentRect.bottom - parentRect.top};
    else
        area = GetWorkArea();
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    SetWindowPos(m_hwnd, nullptr, area.w / 2 + area.x - (width >> 1), area.h / 2 + area.y - (height >> 1), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// The leaf and split lists are emptied outright and are rebuilt by the next full UpdateLayout.
// Page cells are kept only while they are still page cells under the root.
void SGui::ForgetCellsOutsideTree()
{
    m_leafCells.Free();
    m_splitCells.Free();
    // Walked backwards so that RemoveAt does not skip the entry after a removed one.
    for (int i = m_pageCells.GetCount() - 1; i >= 0; i--)
    {
        if (m_pageCells[i]->m_kind != GUI_CELL_PAGE || !IsInTree(&m_root, m_pageCells[i]))
            m_pageCells.RemoveAt(i);
    }
    // A page whose cell was cleared went with its page cell.
    for (int i = m_pages.GetCount() - 1; i >= 0; i--)
    {
        bool listed = false;
        for (const SGuiCell* pageCell : m_pageCells)
            listed = listed || pageCell == m_pages[i]->m_cell;
        if (!listed)
            m_pages.RemoveAt(i);
    }
    if (m_designSelection && !IsInTree(&m_root, m_designSelection))
        m_designSelection = nullptr;
    if (m_sizerCell && !IsInTree(&m_root, m_sizerCell))
        m_sizerCell = nullptr;
}

// Reads one cell and its subtree recursively. It fails on a control cell with no "ctrls" array or
// on a sub-cell entry without a "cell" object; sub-cells added before a failure stay in the tree.
bool SGui::LoadCell(SJsonObj* object, SGuiCell* cell, bool edit)
{
    const int64_t kind = object->ReadInt("type");
    // An out-of-range type becomes an empty cell.
    cell->m_kind = kind >= GUI_CELL_NONE && kind <= GUI_CELL_PAGE ? static_cast<int>(kind) : GUI_CELL_NONE;
    cell->m_color = static_cast<uint32_t>(object->ReadInt("color"));
    // Every side starts with a border, and each set flag removes one.
    cell->m_borderMask = GUI_CELL_ALL_SIDES;
    for (const NoKey& key : NO_KEYS)
    {
        if (object->ReadFlag(key.name))
            cell->m_borderMask &= ~key.side;
    }
    if (cell->m_kind == GUI_CELL_CTRL)
    {
        SJsonArray* ctrls = object->ReadArray("ctrls");
        if (!ctrls)
            return false;
        for (int i = 0; i < ctrls->items.GetCount(); i++)
        {
            SJsonItem* item = ctrls->items[i];
            // An item that is not an object reaches CreateCtrlFromJson as null.
            SJsonObj* ctrlObject = item && item->kind == JSON_KIND_OBJECT ? static_cast<SJsonObj*>(item) : nullptr;
            SGuiBase* ctrl = CreateCtrlFromJson(ctrlObject, cell, -1, this, edit || m_designMode);
            if (ctrl && m_designMode)
                GiveUniqueId(ctrl);
        }
        // Nothing built: an empty cell, as a failed control leaves it. A
        // control that split its own cell (the layout editor) made it a
        // split cell, which stays.
        if (cell->m_kind == GUI_CELL_CTRL && cell->m_ctrls.IsEmpty())
        {
            cell->m_kind = GUI_CELL_NONE;
            cell->m_currentCtrl = 0;
        }
    }
    // Registered here, before its pages are made for the sub-cells below.
    if (cell->m_kind == GUI_CELL_PAGE)
        m_pageCells.Add(cell);
    SJsonArray* entries = object->ReadArray("cells");
    // No "cells" array: a leaf, read successfully.
    if (!entries)
        return true;
    for (int i = 0; i < entries->items.GetCount(); i++)
    {
        SJsonItem* item = entries->items[i];
        SJsonObj* entry = item && item->kind == JSON_KIND_OBJECT ? static_cast<SJsonObj*>(item) : nullptr;
        SJsonObj* subObject = entry ? entry->ReadObject("cell") : nullptr;
        if (!subObject)
            return false;
        SGuiPage* page = nullptr;
        if (cell->m_kind == GUI_CELL_PAGE)
        {
            // One page per sub-cell of a page cell; when CreatePage gives null, that sub-cell has
            // no page.
            page = CreatePage(cell, i);
            if (page)
            {
                page->m_window = this;
                page->m_cell = cell;
                m_pages.Add(page);
            }
        }
        // m_sizes, m_sizers, m_minSizes and m_pageFocus each grow by one entry per sub-cell, so
        // index i matches m_cells[i]. SLayoutSize keeps -1, which marks a flexible sub-cell.
        cell->m_sizes.Add(SLayoutSize(entry->ReadInt("size")));
        cell->m_sizers.Add(entry->ReadFlag("sizer"));
        cell->m_minSizes.Add(SLayoutLength(entry->ReadInt("minSize")));
        cell->m_pageFocus.Add(nullptr);
        SGuiCell* sub = new SGuiCell(this, cell, page);
        cell->m_cells.Add(sub);
        // The sub-cell is already in the tree, so a failed read leaves it there for the clearing
        // in LoadLayout.
        if (!LoadCell(subObject, sub, edit))
            return false;
    }
    return true;
}

// An id below ID_USER counts as taken and is always replaced; any other id is replaced only when
// another control in the tree has it. The new id is also written into the control's layout object,
// so saving keeps it.
void SGui::GiveUniqueId(SGuiBase* ctrl)
{
    bool taken = ctrl->m_id < ID_USER;
    if (!taken)
    {
        SArray<SGuiBase*> ctrls;
        m_root.CollectCtrls(&ctrls);
        for (const SGuiBase* other : ctrls)
        {
            if (other != ctrl && other->m_id == ctrl->m_id)
            {
                taken = true;
                break;
            }
        }
    }
    if (!taken)
        return;
    ctrl->m_id = GetFreeCtrlId();
    if (ctrl->m_layout && ctrl->m_layout->kind == JSON_KIND_OBJECT)
        static_cast<SJsonObj*>(ctrl->m_layout)->SetId(ctrl->m_id);
}

// out is reset to an empty object. With a cell given, only that subtree is written, without the
// window keys.
bool SGui::SaveLayout(SJsonObj* out, SGuiCell* cell) const
{
    if (!out)
        return false;
    out->Parse("{}");
    if (cell)
    {
        SaveCell(cell, out);
        return true;
    }
    const VEC2 size = GetClientSize();
    out->SetInt("version", 1);
    out->SetInt("width", size.x);
    out->SetInt("height", size.y);
    out->SetInt("minWidth", m_minWidth);
    out->SetInt("minHeight", m_minHeight);
    out->SetInt("maxWidth", m_maxWidth);
    out->SetInt("maxHeight", m_maxHeight);
    out->SetInt("style", static_cast<int64_t>(m_style));
    out->SetString("caption", m_caption);
    SaveCell(&m_root, out->SetObject("root"));
    return true;
}

// ---------------------------------------------------------------------------
// Building a window

bool SGui::CreateFromLayout(SJsonObj* object, HWND parent, bool edit)
{
    if (!object)
        return false;
    SLock* windowLock = g_gpuApp ? &g_gpuApp->GetWindowLock() : nullptr;
    if (windowLock)
        windowLock->Lock();
    // The style is read from the same key LoadLayout reads; LoadLayout runs only if Create
    // succeeds.
    const bool built = Create("", static_cast<uint64_t>(object->ReadInt("style")), nullptr, parent, 4, false) &&
                       LoadLayout(object, nullptr, edit);
    if (built)
    {
        SArray<SGuiBase*> ctrls;
        m_root.CollectCtrls(&ctrls);
        for (SGuiBase* ctrl : ctrls)
        {
            // The maps are filled only after a successful load, keyed by serial, id and name.
            m_serialMap.Add(ctrl->m_serial, ctrl);
            m_idMap.Add(ctrl->m_id, ctrl);
            m_nameMap.Add(ctrl->m_name, ctrl);
        }
        // A full pass before the layout event and the pages' OnCreate, so they see placed cells.
        UpdateLayout(nullptr, nullptr);
        OnEvent(GUI_EVENT_LAYOUT, 0, 0, nullptr);
        for (int i = 0; i < m_pages.GetCount(); i++)
            m_pages[i]->OnCreate();
        OnEvent(GUI_EVENT_READY, 0, 0, nullptr);
    }
    if (windowLock)
        windowLock->Unlock();
    return built;
}

// ---------------------------------------------------------------------------
// Layout engine

bool SGui::UpdateLayout(SGuiCell* cell, SGuiCell* stop)
{
    // Only a call with neither argument is a full pass, which resets sizes, sets the root rect,
    // rebuilds the cell lists and notifies controls. LayoutSplit's partial passes only place
    // cells.
    const bool full = !cell && !stop;
    if (!cell)
        cell = &m_root;
    if (full)
    {
        m_root.ResetSizes();
        if (m_designMode)
        {
            m_root.m_rect = REC2{0, 0, std::max(0, m_designWidth - DESIGN_CANVAS_MARGIN_X),
                                 std::max(0, m_designHeight - DESIGN_CANVAS_MARGIN_Y)};
        }
        else
        {
            const VEC2 size = GetClientSize();
            m_root.m_rect = REC2{0, 0, size.x, size.y};
        }
    }
    if (!LayoutCell(this, cell, stop))
        return false;
    if (!full)
        return true;
    m_leafCells.Free();
    m_splitCells.Free();
    // The root's local rect is its own size at the origin; CollectCells sets each descendant's.
    m_root.m_localRect = REC2{0, 0, m_root.m_rect.w, m_root.m_rect.h};
    CollectCells(&m_root);
    // Handlers may change the layout: the lists are read afresh each time.
    for (int i = 0; i < m_leafCells.GetCount(); i++)
    {
        // i is checked again here because a handler may shrink m_leafCells during the inner loop.
        for (int j = 0; i < m_leafCells.GetCount() && m_leafCells[i]->m_kind == GUI_CELL_CTRL &&
                        j < m_leafCells[i]->m_ctrls.GetCount();
             j++)
        {
            SGuiBase* ctrl = m_leafCells[i]->m_ctrls[j];
            ctrl->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
            // The owner is notified only when the control has a window.
            if (ctrl->GetWindow())
                ctrl->NotifyOwner(GUI_NOTIFY_LAYOUT, 0, 0, nullptr);
        }
    }
    return true;
}

// Split cells go to m_splitCells and recurse, parents before children; a page cell recurses into
// its current page only; every other cell, empty ones included, is a leaf. Controls on hidden
// pages are never collected.
void SGui::CollectCells(SGuiCell* cell)
{
    if (!cell)
        return;
    if (IsSplit(cell))
    {
        m_splitCells.Add(cell);
        for (SGuiCell* sub : cell->m_cells)
        {
            sub->m_localRect = REC2{0, 0, sub->m_rect.w, sub->m_rect.h};
            CollectCells(sub);
        }
        return;
    }
    if (cell->m_kind == GUI_CELL_PAGE)
    {
        if (cell->m_currentPage < 0 || cell->m_currentPage >= cell->m_cells.GetCount())
            return;
        SGuiCell* page = cell->m_cells[cell->m_currentPage];
        page->m_localRect = REC2{0, 0, page->m_rect.w, page->m_rect.h};
        CollectCells(page);
        return;
    }
    m_leafCells.Add(cell);
}

// The first leaf control cell containing the point decides: its current control, or null if it has
// none, without looking further.
SGuiBase* SGui::FindCtrlAt(int x, int y) const
{
    for (const SGuiCell* cell : m_leafCells)
    {
        if (cell->m_kind == GUI_CELL_CTRL && Contains(cell->m_rect, x, y))
            return CurrentCtrl(cell);
    }
    return nullptr;
}

// A hit lies in the gap after sub-cell i of a split, and only where m_sizers[i] is set. Either out
// pointer may be null.
bool SGui::FindSizerAt(int x, int y, SGuiCell** cell, int* index) const
{
    for (SGuiCell* split : m_splitCells)
    {
        if (!Contains(split->m_rect, x, y))
            continue;
        const bool cols = split->m_kind == GUI_CELL_COLS;
        const int along = cols ? x : y;
        for (int i = 0; i + 1 < split->m_cells.GetCount(); i++)
        {
            if (!split->m_sizers[i])
                continue;
            const REC2& before = split->m_cells[i]->m_rect;
            const REC2& after = split->m_cells[i + 1]->m_rect;
            const int end = cols ? before.x + before.w : before.y + before.h;
            const int start = cols ? after.x : after.y;
            // E.g. the first sub-cell ends at 200 and the next starts at 206: x from 200 to 205
            // hits.
            if (along >= end && along < start)
            {
                if (cell)
                    *cell = split;
                if (index)
                    *index = i;
                return true;
            }
        }
    }
    return false;
}

// Uses m_sizerCell and m_sizerIndex and the last accepted pointer position; each call moves the
// sizer by the pointer's travel since then.
void SGui::DragSizer()
{
    SGuiCell* cell = m_sizerCell;
    if (!cell || !IsSplit(cell))
        return;
    const VEC2 pointer = GetMousePos();
    const bool cols = cell->m_kind == GUI_CELL_COLS;
    const int delta = cols ? pointer.x - m_sizerLastX : pointer.y - m_sizerLastY;
    const int index = m_sizerIndex;
    if (delta == 0 || index < 0 || index >= cell->m_cells.GetCount() - 1)
        return;
    const REC2& first = cell->m_cells[index]->m_rect;
    const REC2& second = cell->m_cells[index + 1]->m_rect;
    // A rejected step keeps the old last position, so the next call measures from it again.
    if (!SDragSizes(cols ? first.w : first.h, cols ? second.w : second.h, delta, cell->m_minSizes[index],
                    cell->m_minSizes[index + 1], &cell->m_sizes[index], &cell->m_sizes[index + 1]))
        return;
    m_sizerLastX = pointer.x;
    m_sizerLastY = pointer.y;
    // A full pass, since the new sizes can move every cell below the split.
    UpdateLayout(nullptr, nullptr);
    Invalidate();
}
