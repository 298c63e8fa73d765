/*
 * Implements the layout cell tree that a window builds its controls into: creating and clearing
 * cells, splitting them into columns or rows, adding and removing pages, carrying the keyboard
 * focus between pages, gathering controls, and saving or restoring sizer-adjusted sizes as JSON.
 * Every insertion and removal updates the sub-cell list and its four parallel per-sub-cell arrays
 * together at one index. Controls and sub-cells are removed from their lists before deletion, so
 * any destructor that walks the window's tree sees only live objects.
 */
#include "gui/SGuiCell.h"

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"

namespace
{
// Sizes are pixels of a window or -1 (flexible).
constexpr int64_t MAX_STORED_SIZE = 32767;
}  // namespace

SGuiCell::SGuiCell(SGui* window, SGuiCell* parent, SGuiPage* page)
    : m_window(window), m_parent(parent), m_page(page), m_hostedCtrl(nullptr), m_kind(GUI_CELL_NONE),
      m_color(GUI_DEFAULT_COLOR), m_borderMask(GUI_CELL_ALL_SIDES), m_currentCtrl(0), m_currentPage(0),
      m_rect{0, 0, 0, 0}, m_localRect{0, 0, 0, 0}
{
    if (!m_page && parent)
        m_page = parent->m_page;
    // The lists are still empty here, so this only sets the kind, colour, border mask and current
    // indices to their defaults.
    Clear(true);
}

SGuiCell::~SGuiCell()
{
    Clear(true);
    // The pointer is cleared before the delete so that the control's destructor cannot reach
    // itself through this cell.
    SGuiBase* hosted = m_hostedCtrl;
    m_hostedCtrl = nullptr;
    delete hosted;
}

void SGuiCell::ReleaseCtrls(bool deleteCtrls)
{
    while (m_ctrls.GetCount() > 0)
    {
        // Taking from the end means no other entry shifts, and the control is already out of the
        // list when its destructor runs.
        const int last = m_ctrls.GetCount() - 1;
        SGuiBase* ctrl = m_ctrls[last];
        m_ctrls.RemoveAt(last);
        if (deleteCtrls)
            delete ctrl;
    }
}

void SGuiCell::DeleteSubCells()
{
    while (m_cells.GetCount() > 0)
    {
        const int last = m_cells.GetCount() - 1;
        SGuiCell* cell = m_cells[last];
        m_cells.RemoveAt(last);
        delete cell;
    }
}

SGuiCell* SGuiCell::Clear(bool deleteCtrls)
{
    // The page focus goes first: it names controls that are about to go.
    m_pageFocus.Free();
    ReleaseCtrls(deleteCtrls);
    m_ctrls.Free();
    m_currentCtrl = 0;
    m_currentPage = 0;
    m_kind = GUI_CELL_NONE;
    m_color = GUI_DEFAULT_COLOR;
    m_borderMask = GUI_CELL_ALL_SIDES;
    DeleteSubCells();
    m_cells.Free();
    m_sizes.Free();
    m_sizers.Free();
    m_minSizes.Free();
    m_workSizes.Free();
    m_rect = REC2{0, 0, 0, 0};
    m_localRect = REC2{0, 0, 0, 0};
    return this;
}

SGuiCell* SGuiCell::InsertSubCell(int position, int size, bool sizer, int minSize)
{
    // A null page makes the new cell inherit this cell's page in its constructor.
    SGuiCell* cell = new SGuiCell(m_window, this, nullptr);
    // InsertAt's returned index is used for the parallel arrays so they stay aligned; with two
    // sub-cells, position -1 gives index 2.
    const int index = m_cells.InsertAt(cell, position);
    m_pageFocus.InsertAt(nullptr, index);
    m_sizes.InsertAt(size, index);
    m_sizers.InsertAt(sizer, index);
    // A minimum size is kept only for a sizer; a non-sizer or a negative value stores 0.
    m_minSizes.InsertAt(sizer && minSize >= 0 ? minSize : 0, index);
    return cell;
}

SGuiCell* SGuiCell::Split(int kind, int size, bool sizer, int minSize, int index)
{
    if (kind != GUI_CELL_COLS && kind != GUI_CELL_ROWS)
        return nullptr;
    if (m_kind == GUI_CELL_CTRL)
    {
        if (m_ctrls.IsEmpty())
            return nullptr;
        // The controls are copied out because Clear(false) empties the list without deleting them.
        SArray<SGuiBase*> moved;
        moved.Copy(m_ctrls);
        Clear(false);
        // After Clear the kind is GUI_CELL_NONE, so this call takes the empty-cell path and
        // appends the only sub-cell.
        SGuiCell* cell = Split(kind, size, sizer, minSize, -1);
        cell->m_kind = GUI_CELL_CTRL;
        cell->m_color = GUI_DEFAULT_COLOR;
        for (SGuiBase* ctrl : moved)
        {
            // Each control is given its new cell, which then supplies its coordinates, window and
            // page.
            ctrl->m_cell = cell;
            cell->m_ctrls.Add(ctrl);
        }
        cell->m_currentCtrl = 0;
        return cell;
    }
    if (m_kind == GUI_CELL_PAGE)
        return nullptr;
    // With a single sub-cell the direction may still change: a column cell holding one sub-cell
    // becomes a row cell.
    if ((m_kind == GUI_CELL_COLS || m_kind == GUI_CELL_ROWS) && m_cells.GetCount() > 1 && kind != m_kind)
        return nullptr;
    bool haveColor = false;
    uint32_t color = 0;
    if (m_kind == GUI_CELL_NONE)
    {
        haveColor = true;
        // The colour is saved first because Clear resets it to GUI_DEFAULT_COLOR.
        color = m_color;
        Clear(true);
    }
    // An out-of-range index appends: index 5 with two sub-cells gives -1.
    const int position = index >= 0 && index <= m_cells.GetCount() ? index : -1;
    m_kind = kind;
    SGuiCell* cell = InsertSubCell(position, size, sizer, minSize);
    if (haveColor && color != GUI_DEFAULT_COLOR)
        m_cells[0]->m_color = color;
    return cell;
}

SGuiCell* SGuiCell::AddPage()
{
    if (m_kind != GUI_CELL_NONE && m_kind != GUI_CELL_PAGE)
        return nullptr;
    m_kind = GUI_CELL_PAGE;
    return InsertSubCell(-1, -1, false, 0);
}

void SGuiCell::RemoveSubCell(int index)
{
    if (m_kind != GUI_CELL_COLS && m_kind != GUI_CELL_ROWS && m_kind != GUI_CELL_PAGE)
        return;
    if (index < 0 || index >= m_cells.GetCount())
        return;
    SGuiCell* cell = m_cells[index];
    m_cells.RemoveAt(index);
    m_pageFocus.RemoveAt(index);
    m_sizes.RemoveAt(index);
    m_sizers.RemoveAt(index);
    m_minSizes.RemoveAt(index);
    delete cell;
    // A split or page cell with no sub-cells would break the cell's rules, so it falls back to an
    // empty cell.
    if (m_cells.IsEmpty())
        Clear(true);
}

void SGuiCell::SetPage(int index)
{
    // A page cell without pages breaks the cell's invariants: refused.
    if (m_kind != GUI_CELL_PAGE || m_cells.IsEmpty())
        return;
    SGuiBase* focused = SGui::GetFocusCtrl();
    bool focusInside = false;
    // The current page may be out of range after RemoveSubCell; then there is nothing to remember.
    if (m_currentPage >= 0 && m_currentPage < m_cells.GetCount())
    {
        focusInside = focused && m_cells[m_currentPage]->ContainsCtrl(focused);
        m_pageFocus[m_currentPage] = focusInside ? focused : nullptr;
    }
    if (index < 0)
        index = 0;
    if (index >= m_cells.GetCount())
        index = m_cells.GetCount() - 1;
    m_currentPage = index;
    // Focus inside the old page, or nowhere: the new page's remembered control (possibly null)
    // takes it. Focus elsewhere in the window: target equals focused and nothing changes.
    SGuiBase* target = (focusInside || !focused) ? m_pageFocus[index] : focused;
    if (target != focused && m_window)
        m_window->SetFocusCtrl(target, true);
}

bool SGuiCell::ContainsCtrl(const SGuiBase* ctrl) const
{
    if (!ctrl)
        return false;
    switch (m_kind)
    {
    case GUI_CELL_CTRL:
        // Only the current control of a control cell counts; the others are hidden.
        return m_currentCtrl >= 0 && m_currentCtrl < m_ctrls.GetCount() && m_ctrls[m_currentCtrl] == ctrl;
    case GUI_CELL_PAGE:
        return m_currentPage >= 0 && m_currentPage < m_cells.GetCount() &&
               m_cells[m_currentPage]->ContainsCtrl(ctrl);
    case GUI_CELL_COLS:
    case GUI_CELL_ROWS:
        for (const SGuiCell* cell : m_cells)
        {
            if (cell->ContainsCtrl(ctrl))
                return true;
        }
        return false;
    default:
        return false;
    }
}

SGuiCell* SGuiCell::FindFirstLeaf()
{
    // A page or split cell with no sub-cells yields null.
    if (m_kind == GUI_CELL_NONE || m_kind == GUI_CELL_CTRL)
        return this;
    for (SGuiCell* cell : m_cells)
    {
        if (SGuiCell* leaf = cell->FindFirstLeaf())
            return leaf;
    }
    return nullptr;
}

void SGuiCell::CollectCtrls(SArray<SGuiBase*>* out) const
{
    if (m_hostedCtrl)
        out->Add(m_hostedCtrl);
    if (m_kind == GUI_CELL_CTRL)
    {
        for (SGuiBase* ctrl : m_ctrls)
            out->Add(ctrl);
        return;
    }
    for (const SGuiCell* cell : m_cells)
        cell->CollectCtrls(out);
}

int SGuiCell::GetIndexInParent() const
{
    if (!m_parent)
        return -1;
    for (int i = 0; i < m_parent->m_cells.GetCount(); i++)
    {
        if (m_parent->m_cells[i] == this)
            return i;
    }
    return -1;
}

void SGuiCell::ResetSizes()
{
    // The work sizes a layout pass computed are overwritten with the stored sizes at every level.
    m_workSizes.Copy(m_sizes);
    for (SGuiCell* cell : m_cells)
        cell->ResetSizes();
}

bool SGuiCell::SaveSizes(SJsonObj* object) const
{
    if (!object)
        return false;
    if (!m_sizes.IsEmpty())
    {
        SJsonArray* sizes = object->SetArray("s");
        // Emptied first so the array holds exactly this save's values.
        sizes->items.DeleteAll();
        for (int size : m_sizes)
            sizes->items.Add(new SJsonValue(static_cast<int64_t>(size)));
    }
    if (!m_cells.IsEmpty())
    {
        SJsonArray* cells = object->SetArray("c");
        cells->items.DeleteAll();
        for (const SGuiCell* cell : m_cells)
            cell->SaveSizes(cells->AddObject());
    }
    return true;
}

bool SGuiCell::LoadSizes(const SJsonObj* object)
{
    if (!object)
        return false;
    if (const SJsonArray* sizes = object->ReadArray("s"))
    {
        const int count = m_sizes.GetCount();
        if (sizes->items.GetCount() != count)
            return false;
        SArray<int> values;
        // Every value is checked into a temporary list before any size changes, so a bad record
        // leaves this level as it was.
        for (int i = 0; i < count; i++)
        {
            const SJsonItem* item = sizes->items[i];
            int64_t value = 0;
            // An item that is not an integer value reads as 0.
            if (item && item->kind == JSON_KIND_VALUE)
            {
                const SJsonValue* number = static_cast<const SJsonValue*>(item);
                if (number->type == JSON_TYPE_INT)
                    value = number->integer;
            }
            // A stored size no layout can have: the record is not ours.
            if (value < -1 || value > MAX_STORED_SIZE)
                return false;
            values.Add(static_cast<int>(value));
        }
        for (int i = 0; i < count; i++)
        {
            // With sizer flags {true, false, false}, indices 0 and 1 are replaced and index 2
            // keeps its current size.
            const bool besideSizer = m_sizers[i] || (i > 0 && m_sizers[i - 1]) || (i + 1 < count && m_sizers[i + 1]);
            if (besideSizer)
                m_sizes[i] = values[i];
        }
    }
    if (const SJsonArray* cells = object->ReadArray("c"))
    {
        if (cells->items.GetCount() != m_cells.GetCount())
            return false;
        for (int i = 0; i < m_cells.GetCount(); i++)
        {
            const SJsonItem* item = cells->items[i];
            // A mismatch deeper down leaves that subtree as it was.
            if (item && item->kind == JSON_KIND_OBJECT)
                m_cells[i]->LoadSizes(static_cast<const SJsonObj*>(item));
        }
    }
    return true;
}

void SGuiCell::ForgetPageFocus(const SGuiBase* ctrl)
{
    // Taken by reference so the entry is cleared in place.
    for (SGuiBase*& entry : m_pageFocus)
    {
        if (entry == ctrl)
            entry = nullptr;
    }
    for (SGuiCell* cell : m_cells)
        cell->ForgetPageFocus(ctrl);
}
