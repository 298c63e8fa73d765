// Test-only stand-ins for the layout engine's lookups and pass, built only
// while the toolkit lacks its own. They follow the engine's rules for the
// simple layouts the tests make: one level of split cells with fixed or
// flexible sizes, no minimum sizes, no pages.

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiCell.h"
#include "tests/gui/GuiTestSetup.h"


namespace
{
// Half-open test: for x 0 and w 10, x 9 is inside and x 10 is outside, so neighbouring cells never
// both match a point.
bool Contains(const REC2& rect, int x, int y)
{
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

// Recursive and pre-order: each split cell is listed before the cells it contains, and every other
// cell is listed as a leaf. The caller must set cell->m_rect first; each sub-cell takes its
// rectangle from it along the split axis.
void LayOut(SGui* window, SGuiCell* cell)
{
    if (cell->m_kind != GUI_CELL_COLS && cell->m_kind != GUI_CELL_ROWS)
    {
        window->m_leafCells.Add(cell);
        return;
    }
    window->m_splitCells.Add(cell);
    const bool cols = cell->m_kind == GUI_CELL_COLS;
    const int count = cell->m_cells.GetCount();
    const int total = cols ? cell->m_rect.w : cell->m_rect.h;
    int used = 0;
    int flexible = 0;
    for (int i = 0; i < count; i++)
    {
        // Gaps lie only between neighbours. The gap after sub-cell i is the sizer gap when
        // m_sizers[i] is set, and the plain gap otherwise.
        if (i < count - 1)
            used += cell->m_sizers[i] ? window->m_sizerGap : window->m_gap;
        if (cell->m_sizes[i] == -1)
            flexible++;
        else
            used += cell->m_sizes[i];
    }
    // Width 300, sizes {100, -1, -1} and two plain gaps of 4: used is 108, and 192 / 2 gives 96
    // each with 0 left over. With 193, share is 96 and rest is 1.
    int share = flexible ? (total - used) / flexible : 0;
    int rest = flexible ? (total - used) % flexible : 0;
    int position = cols ? cell->m_rect.x : cell->m_rect.y;
    for (int i = 0; i < count; i++)
    {
        int size = cell->m_sizes[i];
        if (size == -1)
        {
            // Pixels left after the division all go to the first flexible sub-cell, 97 against 96
            // in that example.
            size = share + rest;
            rest = 0;
        }
        SGuiCell* sub = cell->m_cells[i];
        // Copying the parent rectangle first gives the sub-cell the parent's position and extent
        // across the split axis.
        sub->m_rect = cell->m_rect;
        if (cols)
        {
            sub->m_rect.x = position;
            sub->m_rect.w = size;
        }
        else
        {
            sub->m_rect.y = position;
            sub->m_rect.h = size;
        }
        sub->m_localRect = REC2{0, 0, sub->m_rect.w, sub->m_rect.h};
        // Steps past the same gap the first loop counted, with none after the last sub-cell, so
        // positions add up to the totals used above.
        position += size + (i < count - 1 ? (cell->m_sizers[i] ? window->m_sizerGap : window->m_gap) : 0);
        LayOut(window, sub);
    }
}
}  // namespace

// Walks leaves in layout order and answers for the first control cell that holds the point. If
// that cell's current index is out of range, it returns nullptr without looking further. The lists
// are empty until UpdateLayout has run.
SGuiBase* SGui::FindCtrlAt(int x, int y) const
{
    for (SGuiCell* cell : m_leafCells)
    {
        if (cell->m_kind == GUI_CELL_CTRL && Contains(cell->m_rect, x, y))
        {
            if (cell->m_currentCtrl >= 0 && cell->m_currentCtrl < cell->m_ctrls.GetCount())
                return cell->m_ctrls[cell->m_currentCtrl];
            return nullptr;
        }
    }
    return nullptr;
}

// A hit is only in the gap from the end of sub-cell i up to, but not including, the start of
// sub-cell i + 1, and only where m_sizers[i] is set. Outer split cells come first in m_splitCells,
// so they win over nested ones.
bool SGui::FindSizerAt(int x, int y, SGuiCell** found, int* index) const
{
    for (SGuiCell* cell : m_splitCells)
    {
        if (!Contains(cell->m_rect, x, y))
            continue;
        const bool cols = cell->m_kind == GUI_CELL_COLS;
        for (int i = 0; i + 1 < cell->m_cells.GetCount(); i++)
        {
            if (!cell->m_sizers[i])
                continue;
            const REC2& before = cell->m_cells[i]->m_rect;
            const REC2& after = cell->m_cells[i + 1]->m_rect;
            const int at = cols ? x : y;
            const int end = cols ? before.x + before.w : before.y + before.h;
            const int start = cols ? after.x : after.y;
            if (at >= end && at < start)
            {
                *found = cell;
                *index = i;
                return true;
            }
        }
    }
    return false;
}

void SGui::DragSizer()
{
    // The drag itself is the engine's; the tests check only its start and end.
}

bool SGui::UpdateLayout(SGuiCell* cell, SGuiCell* stop)
{
    // Only a whole-window layout is handled: any cell or stop argument returns false and changes
    // nothing.
    if (cell || stop)
        return false;
    const VEC2 client = GetClientSize();
    m_root.m_rect = REC2{0, 0, client.x, client.y};
    m_root.m_localRect = REC2{0, 0, client.x, client.y};
    // The lists are emptied first; otherwise a second layout would list every cell twice.
    m_leafCells.Free();
    m_splitCells.Free();
    LayOut(this, &m_root);
    return true;
}
