// The list model's answer to the mouse buttons and the pointer: selection
// by press, the click actions of the parts of a row, and the hover.
#include "gui/list/SListModel.h"

#include <vector>

namespace
{
constexpr int MASK_SHIFT = 1;
constexpr int MASK_CTRL = 2;

// The notifications of the click actions (the toolkit's CTRL_NOTIFY_LIST_
// codes).
constexpr int NOTIFY_EXPAND = 4012;
constexpr int NOTIFY_CHECK = 4013;
constexpr int NOTIFY_ICON = 4014;
constexpr int NOTIFY_VALUE_CLICK = 4015;
}  // namespace

void SListModel::MouseButton(VEC2 point, int button, bool pressed, int modifiers)
{
    m_valueDragCell = nullptr;
    LISTCTRL_HITINFO info;
    HitTest(info, point);
    if (!info.hit)
    {
        SelectItem(ID_NONE, false, true, true);
        return;
    }
    const uint64_t options = GetOptions();
    const ID rowId = info.hit->item->id;
    // The hit's cell by its column: the handlers of the selection
    // notifications may delete rows and cells.
    const ID columnId = info.hit->cell && info.hit->cell->column ? info.hit->cell->column->id : ID_NONE;
    if (pressed && !(options & LIST_OPTION_NOSEL) && !(info.hit->item->flags & LIST_ITEM_NOSELECT))
    {
        const bool multi = (options & LIST_OPTION_MULTISEL) != 0;
        const bool shift = (modifiers & MASK_SHIFT) != 0;
        const bool ctrl = (modifiers & MASK_CTRL) != 0;
        if (multi && shift)
        {
            if (!ctrl && m_focusId != ID_NONE)
                AddRange(rowId);
        }
        else if (multi && ctrl)
        {
            if (IsSelected(rowId))
                RemoveFromSelection(rowId);
            else
                AddToSelection(rowId);
        }
        else
        {
            SelectItem(rowId, false, true, true);
        }
    }
    SGuiListItem* row = FindRow(rowId);
    SGuiListSub* cell = row && columnId != ID_NONE ? row->GetSubItem(columnId) : nullptr;
    if (!cell || !cell->enabled || pressed)
        return;
    switch (info.kind)
    {
    case LIST_HIT_VALUE:
        NotifyHost(NOTIFY_VALUE_CLICK, reinterpret_cast<int64_t>(cell), 0, nullptr);
        break;
    case LIST_HIT_EXPAND:
        if (options & LIST_OPTION_EXPANDDISABLE)
            break;
        row->expanded = !row->expanded;
        m_shownRows = -1;
        UpdateScroll();
        NotifyHost(NOTIFY_EXPAND, reinterpret_cast<int64_t>(row), 0, nullptr);
        break;
    case LIST_HIT_ICON:
        NotifyHost(NOTIFY_ICON, reinterpret_cast<int64_t>(cell), (static_cast<int64_t>(button) << 16) | info.index,
                   nullptr);
        break;
    case LIST_HIT_CHECK:
    {
        // The state that counts is the first column's, whichever box was
        // clicked.
        const SGuiListSub* first = row->GetSubItem(ID_ROOT);
        const int state = first && first->check == 1 ? 0 : 1;
        const bool several = m_focusId >= ID_USER && FindRow(m_focusId) && !m_selection.IsEmpty();
        if (several)
        {
            SArray<ID>* selection = GetSelection();
            for (ID id : *selection)
                SetSubItemCheck(id, state, ID_ROOT);
            delete selection;
        }
        else
        {
            SetSubItemCheck(rowId, state, ID_ROOT);
        }
        NotifyHost(NOTIFY_CHECK, reinterpret_cast<int64_t>(cell), 0, nullptr);
        break;
    }
    default:
        break;
    }
}

void SListModel::AddRange(ID clickedId)
{
    // The anchor: the selected row that comes first in display order,
    // counting collapsed rows too.
    SArray<ID>* selection = GetSelection();
    ID anchorId = ID_NONE;
    int anchorIndex = 0;
    for (ID id : *selection)
    {
        const int index = GetVisibleIndex(id, false, nullptr, nullptr);
        if (anchorId == ID_NONE || index < anchorIndex)
        {
            anchorId = id;
            anchorIndex = index;
        }
    }
    delete selection;
    const SGuiListItem* anchor = FindRow(anchorId);
    if (!anchor || !anchor->parent)
        return;
    const bool later = GetVisibleIndex(clickedId, false, nullptr, nullptr) > anchorIndex;
    // The siblings as identifiers: the handlers of the notifications may
    // change the tree.
    const SGuiListItem* parent = anchor->parent;
    std::vector<ID> siblings;
    for (const SGuiListItem* child : parent->children)
        siblings.push_back(child->id);
    const int count = static_cast<int>(siblings.size());
    const int start = parent->GetChildIndex(anchor);
    for (int i = start; i >= 0 && i < count; i += later ? 1 : -1)
    {
        const SGuiListItem* sibling = FindRow(siblings[i]);
        if (sibling && sibling->shown)
            AddToSelection(siblings[i]);
        if (siblings[i] == clickedId)
            break;
    }
}

bool SListModel::UpdateHover(VEC2 point)
{
    bool changed = HitTest(m_hover, point);
    if (GetOptions() & LIST_OPTION_HIGHLIGHT)
    {
        const SGuiListItem* row = m_hover.hit ? m_hover.hit->item : nullptr;
        const ID hot = row && !(row->flags & LIST_ITEM_NOSELECT) ? row->id : ID_NONE;
        if (hot != m_hotId)
        {
            m_hotId = hot;
            changed = true;
        }
    }
    return changed;
}
