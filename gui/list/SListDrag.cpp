// The list model's part of the drags: the cell of a value drag and its
// number steps, and the target rules of a row drag. The control adds the
// capture, the cursors and the owner's drag notifications.
#include "gui/list/SListModel.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr int MASK_SHIFT = 1;
constexpr int MASK_CTRL = 2;

// The toolkit's CTRL_NOTIFY_LIST_EDIT_END.
constexpr int NOTIFY_EDIT_END = 4017;

// Horizontal distance the pointer must exceed before a value drag starts.
constexpr int VALUE_DRAG_SLOP = 6;

}  // namespace

// --- Value drag -----------------------------------------------------------------------------

SGuiListSub* SListModel::GetValueDragCell() const
{
    const SGuiListItem* row = m_valueDragRow != ID_NONE ? FindRow(m_valueDragRow) : nullptr;
    return row ? row->GetSubItem(m_valueDragColumn) : nullptr;
}

bool SListModel::ValueDragStarts(VEC2 point) const
{
    return m_dragMode == LIST_DRAG_NONE && GetValueDragCell() &&
           std::abs(point.x - m_valueDragStart.x) > VALUE_DRAG_SLOP;
}

void SListModel::EndValueDrag()
{
    m_valueDragRow = ID_NONE;
    m_valueDragColumn = ID_NONE;
    if (m_dragMode != LIST_DRAG_VALUE)
        return;
    m_dragMode = LIST_DRAG_NONE;
    if (m_host)
        m_host->ListValueDragEnded();
}

SString SListModel::SteppedNumber(const char* text, uint64_t flags, const SGuiListRangeInt* range, int steps)
{
    SString result;
    if (flags & LIST_SUB_INT)
    {
        // In 64 bits: a value near the 32-bit limits plus many steps of a
        // large step stays exact until it is clamped.
        const int64_t step = range ? range->step : 1;
        int64_t value = static_cast<int64_t>(SListParseInt(text)) + static_cast<int64_t>(steps) * step;
        if (range)
        {
            if (value < range->min)
                value = range->min;
            if (value > range->max)
                value = range->max;
        }
        value = value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : value);
        result.Format("%d", static_cast<int>(value));
        return result;
    }
    double value = static_cast<double>(SListParseFloat(text)) + static_cast<double>(steps) * (range ? range->step : 1);
    if (range)
    {
        if (value < static_cast<float>(range->min))
            value = static_cast<float>(range->min);
        if (value > static_cast<float>(range->max))
            value = static_cast<float>(range->max);
    }
    // Finite in 32 bits: an infinity would be written as text no number
    // reads back.
    value = value < -FLT_MAX ? -FLT_MAX : (value > FLT_MAX ? FLT_MAX : value);
    result.SetFloat(static_cast<float>(value));
    return result;
}

void SListModel::StepValueDrag(int steps)
{
    SGuiListSub* cell = GetValueDragCell();
    if (!cell)
        return;
    const SString old = cell->text;
    cell->text = SteppedNumber(old.GetText(), cell->flags, cell->item->range, steps);
    if (NotifyHost(NOTIFY_EDIT_END, reinterpret_cast<int64_t>(cell), 0, nullptr) == 0)
        return;
    // The owner's handler may have deleted or rebuilt rows: the cell is
    // looked up again, and a deleted one has ended the drag.
    if (SGuiListSub* again = GetValueDragCell())
        again->text = old;
}

// --- Row drag -------------------------------------------------------------------------------

void SListModel::SetDropTarget(int modifiers)
{
    m_dropId = m_hotId >= ID_ROOT ? m_hotId : ID_ROOT;
    m_dropAsChild = (modifiers & MASK_CTRL) != 0;
    m_dropAfter = (modifiers & MASK_SHIFT) != 0;
}

int SListModel::JudgeDrop(bool ownerAgrees)
{
    const bool self = m_dropId == m_dragId;
    if (ownerAgrees && !self && !IsBelow(m_dropId, m_dragId))
        return LIST_DROP_ALLOWED;
    m_hotId = ID_NONE;
    m_dropId = ID_NONE;
    return self ? LIST_DROP_SELF : LIST_DROP_REFUSED;
}

bool SListModel::CanDropOnRelease() const
{
    return FindRow(m_dragId) && m_dropId != m_dragId && m_dropId >= ID_ROOT;
}

bool SListModel::IsBelow(ID id, ID ancestor) const
{
    const SGuiListItem* row = FindRow(id);
    for (const SGuiListItem* up = row ? row->parent : nullptr; up; up = up->parent)
    {
        if (up->id == ancestor)
            return true;
    }
    return false;
}
