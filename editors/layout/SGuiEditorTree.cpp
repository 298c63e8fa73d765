// The layout editor's cell tree with its drag and drop, and the context
// menu.

#include "core/SArray.h"
#include "editors/layout/SGuiEditor.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"

namespace
{
// The cell a tree row stands for, or null.
SGuiCell* CellOf(const SGuiListItem* row)
{
    // The row's first sub-item holds the cell pointer that FillTree stored; a row without it gives
    // null.
    if (!row)
        return nullptr;
    const SGuiListSub* first = row->GetSubItem(ID_FIRST);
    return first ? static_cast<SGuiCell*>(first->data) : nullptr;
}

bool IsCellBelow(const SGuiCell* cell, const SGuiCell* ancestor)
{
    // The walk starts at the parent, so a cell is never below itself, and a null cell is below
    // nothing.
    for (const SGuiCell* p = cell ? cell->m_parent : nullptr; p; p = p->m_parent)
        if (p == ancestor)
            return true;
    return false;
}

// One sub-cell's entries in its parent's lists.
struct SubCellEntries
{
    // The parent's page-focus entry for this sub-cell.
    SGuiBase* pageFocus;
    int size;
    bool sizer;
    // The three size entries travel with the cell so a move keeps its width, sizer and minimum.
    int minSize;
};

// Removes index from all parallel lists together and returns its entries; the cell keeps its
// m_parent until PutSubCell resets it.
SubCellEntries TakeSubCell(SGuiCell* parent, int index)
{
    const SubCellEntries entries = {parent->m_pageFocus[index], parent->m_sizes[index], parent->m_sizers[index],
                                    parent->m_minSizes[index]};
    parent->m_cells.RemoveAt(index);
    parent->m_pageFocus.RemoveAt(index);
    parent->m_sizes.RemoveAt(index);
    parent->m_sizers.RemoveAt(index);
    parent->m_minSizes.RemoveAt(index);
    // m_workSizes may hold fewer entries than m_cells, so it is trimmed only when index exists
    // there.
    if (index < parent->m_workSizes.GetCount())
        parent->m_workSizes.RemoveAt(index);
    return entries;
}

void PutSubCell(SGuiCell* parent, SGuiCell* cell, const SubCellEntries& entries, int index)
{
    // An out-of-range index, including -1, appends at the end.
    if (index < 0 || index > parent->m_cells.GetCount())
        index = parent->m_cells.GetCount();
    cell->m_parent = parent;
    parent->m_cells.InsertAt(cell, index);
    parent->m_pageFocus.InsertAt(entries.pageFocus, index);
    parent->m_sizes.InsertAt(entries.size, index);
    parent->m_sizers.InsertAt(entries.sizer, index);
    parent->m_minSizes.InsertAt(entries.minSize, index);
}
}  // namespace

// ---------------------------------------------------------------------------
// [Tree]

SString SGuiEditor::GetCtrlLabel(const char* typeName, const char* name)
{
    // Missing or empty names show "Untitled", e.g. a null name and type T gives "Untitled\tT".
    SString label = name && *name ? name : "Untitled";
    label.Append("\t");
    label.Append(typeName ? typeName : "");
    return label;
}

// Adds one row per cell in depth-first order; a null cell means a full rebuild starting from the
// root.
void SGuiEditor::FillTree(SGuiCell* cell, ID parentRow)
{
    if (!m_tree)
        return;
    const bool top = cell == nullptr;
    if (top)
    {
        // The tree is emptied and hidden during a full rebuild, and shown and repainted at the
        // end.
        m_tree->RemoveAllItems();
        m_tree->m_shown = false;
        cell = &m_edited.m_root;
        parentRow = ID_ROOT;
    }
    SString label;
    bool expanded = false;
    switch (cell->m_kind)
    {
    case GUI_CELL_CTRL:
        // A control cell without a valid current control gets an empty label.
        if (cell->m_currentCtrl >= 0 && cell->m_currentCtrl < cell->m_ctrls.GetCount())
        {
            SGuiBase* ctrl = cell->m_ctrls[cell->m_currentCtrl];
            label = GetCtrlLabel(ctrl->GetTypeName(), ctrl->m_name);
        }
        break;
    case GUI_CELL_COLS: label = "Cols"; expanded = true; break;
    case GUI_CELL_ROWS: label = "Rows"; expanded = true; break;
    case GUI_CELL_PAGE: label = "Page"; expanded = true; break;
    default: label = "None"; break;
    }
    const ID row = m_tree->InsertItem(label, parentRow, ID_LAST, ID_FIRST);
    if (row != ID_NONE)
    {
        m_tree->ExpandItem(row, expanded, false, false, true);
        m_tree->SetSubItemPtr(row, cell, ID_FIRST);
        SGuiCell* parent = cell->m_parent;
        // Pages other than the current one show grey and collapsed.
        if (parent && parent->m_kind == GUI_CELL_PAGE && parent->m_currentPage != cell->GetIndexInParent())
        {
            m_tree->SetSubItemTextColor(row, 0x606060, ID_FIRST);
            m_tree->ExpandItem(row, false, false, false, true);
        }
        // Sub-cells are added only below a row that was inserted.
        for (SGuiCell* sub : cell->m_cells)
            FillTree(sub, row);
    }
    if (top)
    {
        m_tree->m_shown = true;
        RepaintHost();
    }
}

int64_t SGuiEditor::_STreeCtrl::OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data)
{
    SGuiEditor* editor = m_editor;
    if (!editor || sender != this)
        return 0;
    // Reacts only when a equals 1; other values are ignored.
    if (code == CTRL_NOTIFY_LIST_SELECT && a == 1)
    {
        editor->SelectCell(CellOf(GetItem(GetFocusId())));
    }
    else if (code == CTRL_NOTIFY_LIST_DBLCLK)
    {
        SGuiCell* cell = CellOf(GetItem(GetFocusId()));
        SGuiCell* parent = cell ? cell->m_parent : nullptr;
        // Double-clicking a page's child makes it the current page; rows are rebuilt because their
        // grey state changes.
        if (cell && cell->m_kind != GUI_CELL_PAGE && parent && parent->m_kind == GUI_CELL_PAGE)
        {
            parent->m_currentPage = cell->GetIndexInParent();
            editor->FillTree(nullptr, ID_ROOT);
            editor->m_edited.UpdateLayout(nullptr, nullptr);
            // Selection and property rows are set after the rebuild so they refer to the new tree.
            editor->m_edited.m_designSelection = cell;
            editor->FillProperties();
            editor->SelectTreeRow(cell);
            editor->RepaintHost();
        }
    }
    else if (code == CTRL_NOTIFY_LIST_CONTEXT && a)
    {
        editor->ShowContextMenuFromPart(m_cell, *reinterpret_cast<const VEC2*>(a));
    }
    return 0;
}

bool SGuiEditor::_STreeCtrl::OnCanDrop(SGuiListItem*, SGuiListItem* target, bool, bool, int64_t)
{
    // Anything may be dropped onto any row except the invisible root.
    return target && target->id != ID_ROOT;
}

bool SGuiEditor::_STreeCtrl::OnDrop(SGuiListItem* row, SGuiListItem* target, bool asChild, bool after, int64_t)
{
    SGuiEditor* editor = m_editor;
    SGuiCell* s = CellOf(row);
    SGuiCell* d = CellOf(target);
    // The root cell has no parent, so it can never be moved.
    if (!editor || !s || !d || !s->m_parent)
        return false;
    // A cell cannot go into itself or below itself.
    if (d == s || IsCellBelow(d, s))
        return false;
    SGuiCell* p = s->m_parent;
    SGuiCell* q = d->m_parent;
    const int k = s->GetIndexInParent();
    if (k < 0)
        return false;

    if (!asChild)
    {
        // Dropping beside the root is refused, since it has no parent to insert into.
        if (!q)
            return false;
        const SubCellEntries entries = TakeSubCell(p, k);
        // The target's index is read after removal, e.g. moving index 0 after index 2 in one
        // parent places it at index 2.
        const int index = d->GetIndexInParent() + (after ? 1 : 0);
        PutSubCell(q, s, entries, index);
    }
    else
    {
        if (d->m_kind == GUI_CELL_CTRL)
            return false;
        // An empty target is first split in the old parent's direction and its made sub-cell
        // removed, leaving an empty split to receive the cell.
        if (d->m_kind == GUI_CELL_NONE)
        {
            // A page has no direction to give an empty cell.
            if (p->m_kind != GUI_CELL_COLS && p->m_kind != GUI_CELL_ROWS)
                return false;
            d->Split(p->m_kind, -1, false, 0, -1);
            SGuiCell* made = d->m_cells.GetCount() > 0 ? d->m_cells[0] : nullptr;
            if (made)
            {
                TakeSubCell(d, 0);
                delete made;
            }
        }
        const SubCellEntries entries = TakeSubCell(p, k);
        // Dropping after appends to the end of the target's sub-cells; otherwise the cell becomes
        // the first.
        PutSubCell(d, s, entries, after ? -1 : 0);
    }
    // An emptied old parent is cleared, and a page parent resets its current page after losing a
    // sub-cell.
    if (p->m_cells.GetCount() == 0)
        p->Clear(true);
    else if (p->m_kind == GUI_CELL_PAGE)
        p->SetPage(p->m_currentPage);
    // The moved tree may have taken its page from its old parent.
    editor->m_edited.UpdateLayout(nullptr, nullptr);
    editor->RepaintHost();
    // Selection follows the focused tree row after the move.
    editor->SelectCell(CellOf(GetItem(GetFocusId())));
    return true;
}

// ---------------------------------------------------------------------------
// [Context menu]

void SGuiEditor::PrepareContextMenu()
{
    SGuiCell* cell = m_edited.m_designSelection;
    // The control submenu is rebuilt each time, checking the cell's current control.
    m_selectCtrlMenu.RemoveAllItems();
    if (cell)
    {
        for (int i = 0; i < cell->m_ctrls.GetCount(); i++)
        {
            const SString& name = cell->m_ctrls[i]->m_name;
            m_selectCtrlMenu.AddItem(i, name.IsEmpty() ? "Untitled" : name.GetText(), i == cell->m_currentCtrl);
        }
    }
    m_selectPageMenu.RemoveAllItems();
    // Pages are listed by index and shown only for a page cell.
    if (cell && cell->m_kind == GUI_CELL_PAGE)
    {
        for (int i = 0; i < cell->m_cells.GetCount(); i++)
            m_selectPageMenu.AddItem(i, SString(i), i == cell->m_currentPage);
    }
    const bool selected = cell != nullptr;
    const bool hasCtrl = selected && cell->m_kind == GUI_CELL_CTRL && cell->m_currentCtrl >= 0 &&
                         cell->m_currentCtrl < cell->m_ctrls.GetCount();
    SGuiCell* parent = selected ? cell->m_parent : nullptr;
    // Splitting beside needs a parent and a cell that is not a page.
    const bool canSplitBeside = parent && cell->m_kind != GUI_CELL_PAGE;
    m_contextMenu.EnableItem(0, selected);
    m_contextMenu.EnableItem(1, hasCtrl);
    m_contextMenu.EnableItem(2, hasCtrl);
    // Items 3 and 4 also need the parent to hold at most one sub-cell or already run in the
    // matching direction.
    m_contextMenu.EnableItem(
        3, canSplitBeside && (parent->m_cells.GetCount() <= 1 || parent->m_kind == GUI_CELL_COLS));
    m_contextMenu.EnableItem(
        4, canSplitBeside && (parent->m_cells.GetCount() <= 1 || parent->m_kind == GUI_CELL_ROWS));
    m_contextMenu.EnableItem(5, selected);
    m_contextMenu.EnableItem(6, selected);
    m_contextMenu.EnableItem(7, selected);
    m_contextMenu.EnableItem(8, selected && cell->m_kind == GUI_CELL_PAGE);
    m_contextMenu.EnableItem(9, selected);
}

void SGuiEditor::ShowContextMenuFromPart(const SGuiCell* partCell, VEC2 point)
{
    SGui* host = Host();
    if (!host || !partCell)
        return;
    // The point arrives relative to the part's cell, so its rect origin is added before mapping to
    // the screen.
    point.x += partCell->m_rect.x;
    point.y += partCell->m_rect.y;
    host->MapToScreen(&point);
    ShowContextMenu(point.x, point.y);
}

void SGuiEditor::ShowContextMenu(int x, int y)
{
    // Enable states are computed first so the menu matches the current selection.
    PrepareContextMenu();
    m_contextMenu.ShowPopup(x, y, nullptr);
}
