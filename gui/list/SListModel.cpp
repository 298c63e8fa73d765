/*
 * Keeps the list's rows, cells and columns without any window. Rows are owned through their
 * parent's children array and indexed by identifier in m_items; each row keys its cells by column
 * identifier. Identifiers below ID_USER act as selectors (ID_ROOT, ID_FIRST..ID_LAST, ID_ALL) that
 * GetItem and GetColumn resolve against the current order. Changes that can alter the displayed
 * row count keep m_shownRows current (-1 means recount) and pass the content size to the host
 * through ApplyScroll. Because host notifications can delete rows, deletion looks rows up again by
 * identifier after each one.
 */
#include "gui/list/SListModel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>


// [SECTION] Records: ranges, cells, rows, hit records
// [SECTION] Model: construction and columns
// [SECTION] Rows: insertion, lookup, deletion
// [SECTION] Tree: expansion, moves, display order
// [SECTION] Scroll range and hit testing

namespace
{
// Half-open: a point on the right or bottom edge is outside.
bool Contains(const REC2& rect, VEC2 point)
{
    return point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y && point.y < rect.y + rect.h;
}

// Position in an array of `count` for the ID_FIRST .. ID_LAST selectors,
// -1 for any other value.
int SelectorIndex(ID id, int count)
{
    // With count 0, ID_LAST gives -1, which every caller treats as out of range.
    switch (id)
    {
    case ID_FIRST:
        return 0;
    case ID_SECOND:
        return 1;
    case ID_THIRD:
        return 2;
    case ID_LAST:
        return count - 1;
    default:
        return -1;
    }
}
}  // namespace

// [SECTION] Records: ranges, cells, rows, hit records ----------------------------------

int32_t SListParseInt(const char* text)
{
    // Reads optional blanks and a sign, then digits up to the first other character, saturating
    // instead of overflowing. "99999999999" gives 2147483647 and "-3000000000" gives -2147483648.
    // Null, or text without digits, gives 0.
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        text++;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Accumulated as a magnitude, stopping once it passes the range.
    int64_t magnitude = 0;
    // The negative limit is one larger because -2147483648 is a valid int32 while +2147483648 is
    // not.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; *text >= '0' && *text <= '9'; text++)
    {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > limit)
        {
            magnitude = limit;
            break;
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

SGuiListRangeInt::~SGuiListRangeInt() = default;

SUniString SGuiListRangeInt::GetHint()
{
    // LIST_RANGE_NO_MIN and LIST_RANGE_NO_MAX mark an open end. The hint is "≤ max", "≥ min" or
    // "min, max", and is empty when both ends are open.
    const bool noMin = min == LIST_RANGE_NO_MIN;
    const bool noMax = max == LIST_RANGE_NO_MAX;
    if (noMin && noMax)
        return SUniString();
    if (noMin)
        return SUniString().Concat(L"\u2264 ").Concat(SUniString(max));
    if (noMax)
        return SUniString().Concat(L"\u2265 ").Concat(SUniString(min));
    return SUniString(min).Concat(L", ").Concat(SUniString(max));
}

SString SGuiListSub::GetIconTip(int n) const
{
    // iconTips holds pointers: an out-of-range index or a null entry gives an empty string.
    if (n < 0 || n >= iconTips.GetCount() || !iconTips[n])
        return SString();
    return *iconTips[n];
}

bool SGuiListSub::IsEditableType() const
{
    // Both conditions are needed: LIST_SUB_EDITABLE without a type flag, or a type flag alone, is
    // not editable. Text and password cells count here too.
    constexpr uint64_t TYPES = LIST_SUB_BOOL | LIST_SUB_COLOR | LIST_SUB_FLOAT | LIST_SUB_CUSTOM | LIST_SUB_INT |
                               LIST_SUB_LIST | LIST_SUB_TEXT | LIST_SUB_PASSWORD | LIST_SUB_COLORA;
    return (flags & LIST_SUB_EDITABLE) && (flags & TYPES);
}

// Copies every value field but item, the owning row, which the caller sets (AddSubItemCopy sets it
// to the new owner).
void SGuiListSub::CopyFrom(const SGuiListSub& source)
{
    column = source.column;
    flags = source.flags;
    backColor = source.backColor;
    textColor = source.textColor;
    lineColor = source.lineColor;
    text = source.text;
    enabled = source.enabled;
    align = source.align;
    check = source.check;
    icons.Copy(source.icons);
    iconBars.Copy(source.iconBars);
    iconBarColors.Copy(source.iconBarColors);
    iconBarWidths.Copy(source.iconBarWidths);
    iconTips.Assign(source.iconTips);
    key = source.key;
    value = source.value;
    defaultText = source.defaultText;
    data = source.data;
    choices.Assign(source.choices);
}

SGuiListItem::~SGuiListItem()
{
    // Deleting the children runs their destructors in turn, so the whole subtree goes with the
    // row, before its cells and range.
    children.DeleteAll();
    DeleteSubItems();
    delete range;
    range = nullptr;
}

// Identifiers of ID_USER and up are column identifiers looked up directly. Selectors are first
// resolved to a column in the list's current order, so a row without a list has no cell for any
// selector.
SGuiListSub* SGuiListItem::GetSubItem(ID column) const
{
    SGuiListSub* cell = nullptr;
    if (column >= ID_USER)
    {
        cells.Get(column, &cell);
        return cell;
    }
    const SGuiListCol* resolved = list ? list->GetColumn(column) : nullptr;
    if (resolved)
        cells.Get(resolved->id, &cell);
    return cell;
}

SGuiListSub* SGuiListItem::GetOrCreateSubItem(SGuiListCol* column)
{
    if (!column)
        return nullptr;
    SGuiListSub* cell = nullptr;
    // An existing cell is returned unchanged; a blank one is made only for a column that has none.
    if (cells.Get(column->id, &cell))
        return cell;
    SGuiListSub empty;
    empty.column = column;
    return AddSubItemCopy(&empty);
}

SGuiListSub* SGuiListItem::AddSubItemCopy(const SGuiListSub* source)
{
    if (!source || !source->column)
        return nullptr;
    SGuiListSub* cell = new SGuiListSub;
    cell->CopyFrom(*source);
    cell->item = this;
    // Add fails when the column already has a cell in this row.
    if (!cells.Add(source->column->id, cell))
    {
        // The row had a cell there already: it stays.
        delete cell;
        cells.Get(source->column->id, &cell);
    }
    return cell;
}

void SGuiListItem::DeleteSubItems()
{
    cells.DeleteAll();
}

int SGuiListItem::GetChildIndex(const SGuiListItem* child) const
{
    for (int i = 0; i < children.GetCount(); i++)
    {
        if (children[i] == child)
            return i;
    }
    return -1;
}

// Next row in pre-order: the first child (only when expanded if expandedOnly is set), else the
// next sibling of this row or of its nearest ancestor that has one, else null at the end of the
// tree. The shown flag is not checked here.
SGuiListItem* SGuiListItem::GetNextVisible(bool expandedOnly) const
{
    if (!children.IsEmpty() && (!expandedOnly || expanded))
        return children[0];
    for (const SGuiListItem* row = this; row->parent; row = row->parent)
    {
        const int index = row->parent->GetChildIndex(row);
        if (index >= 0 && index + 1 < row->parent->children.GetCount())
            return row->parent->children[index + 1];
    }
    return nullptr;
}

// The copy points at the same row and cell as the record; only the rectangles and the icon
// rectangles are duplicated.
SGuiListHit* SGuiListHit::Clone() const
{
    SGuiListHit* copy = new SGuiListHit;
    copy->item = item;
    copy->cell = cell;
    copy->rowRect = rowRect;
    copy->cellRect = cellRect;
    copy->checkRect = checkRect;
    copy->iconRects.Copy(iconRects);
    copy->expandRect = expandRect;
    copy->valueRect = valueRect;
    copy->resetRect = resetRect;
    return copy;
}

void LISTCTRL_HITINFO::Clear()
{
    // The record owns its hit copy; kind 0 with index -1 means nothing is hit.
    delete hit;
    hit = nullptr;
    kind = 0;
    index = -1;
}

// [SECTION] Model: construction and columns -----------------------------------------------

SListModel::SListModel()
    : m_rowHeight(20), m_indent(12), m_iconSize(16), m_rowHeaderWidth(50), m_autoUpdate(true), m_nextColumnId(0),
      m_nextItemId(0), m_focusId(ID_NONE), m_hotId(ID_NONE), m_dragMode(LIST_DRAG_NONE), m_dragId(ID_NONE),
      m_dropId(ID_NONE), m_dropAsChild(false), m_dropAfter(false), m_valueDragCell(nullptr), m_valueDragStart{0, 0},
      m_editing(false), m_host(nullptr), m_root(new SGuiListItem), m_shownRows(-1)
{
    // The root is a hidden row that is never entered in m_items. GetItem finds it through ID_ROOT,
    // and it is always expanded so its children count as displayed.
    m_root->list = this;
    m_root->id = ID_ROOT;
    m_root->expanded = true;
}

SListModel::~SListModel()
{
    // The host is dropped first, so the selection changes and deletions during teardown notify
    // nobody: NotifyHost answers 0 without a host.
    m_host = nullptr;
    m_focusId = ID_NONE;
    m_selection.Free();
    ClearHits();
    RemoveAllItems();
    RemoveAllColumns();
    delete m_root;
    m_root = nullptr;
}

void SListModel::Reset()
{
    RemoveAllItems();
    RemoveAllColumns();
    // After a reset the list keeps one column with default layout.
    InsertColumn(nullptr, ID_LAST);
}

LIST_VIEW SListModel::GetView() const
{
    if (m_host)
        return m_host->GetListView();
    // Without a host the view is all zero, so GetVisibleRowCount answers 0.
    return LIST_VIEW{false, 0, 0, 0, false, false, 0, 0, 0.0f};
}

int64_t SListModel::NotifyHost(int code, int64_t a, int64_t b, void* data)
{
    return m_host ? m_host->ListNotify(code, a, b, data) : 0;
}

// A template supplies only flags, width, colour, title and alignment. ID_FIRST..ID_THIRD give an
// insertion index, ID_ROOT or a column identifier inserts after that column, and anything else
// keeps index -1, which appends.
ID SListModel::InsertColumn(const SGuiListCol* templ, ID position)
{
    SGuiListCol* column = new SGuiListCol;
    if (templ)
    {
        column->flags = templ->flags;
        column->width = templ->width;
        column->color = templ->color;
        column->title = templ->title;
        column->align = templ->align;
    }
    column->id = m_nextColumnId++;
    int index = -1;
    if (position == ID_FIRST || position == ID_SECOND || position == ID_THIRD)
    {
        index = SelectorIndex(position, m_columns.GetCount());
    }
    else if (position == ID_ROOT || position >= ID_USER)
    {
        const SGuiListCol* after = GetColumn(position);
        if (after)
            index = m_columns.Find(const_cast<SGuiListCol*>(after)) + 1;
    }
    m_columns.InsertAt(column, index);
    UpdateScroll();
    return column->id;
}

SGuiListCol* SListModel::GetColumn(ID id) const
{
    const int count = m_columns.GetCount();
    // Column identifiers need a linear search; ID_ROOT means the first column.
    if (id >= ID_USER)
    {
        for (SGuiListCol* column : m_columns)
        {
            if (column->id == id)
                return column;
        }
        return nullptr;
    }
    const int index = id == ID_ROOT ? 0 : SelectorIndex(id, count);
    return index >= 0 && index < count ? m_columns[index] : nullptr;
}

void SListModel::SetColumnText(const char* text, ID column)
{
    if (column == ID_ALL)
    {
        for (SGuiListCol* each : m_columns)
            each->title = text;
        return;
    }
    if (SGuiListCol* found = GetColumn(column))
        found->title = text;
}

void SListModel::RemoveAllColumns()
{
    // Cells point to their columns, so every row's cells go before the columns. Hits, hover and
    // the value-drag cell hold cell pointers and are dropped with them, and column identifiers
    // start again at ID_USER.
    for (auto& entry : m_items)
        entry.second->DeleteSubItems();
    ClearHits();
    m_hover.Clear();
    m_valueDragCell = nullptr;
    m_columns.DeleteAll();
    m_nextColumnId = ID_USER;
    UpdateScroll();
}

// Columns with width -1 share what is left after the fixed columns and the one-pixel lines between
// columns; the first flexible column also gets the remainder. With 199 available and widths 100,
// -1, -1: free = 199 - 100 - 2 = 97, giving 49 and 48. The caller owns the returned array.
SArray<int>* SListModel::UpdateColumnWidths(int available) const
{
    const int count = m_columns.GetCount();
    if (count == 0)
        return nullptr;
    if (GetOptions() & LIST_OPTION_ROWHEADER)
        available -= m_rowHeaderWidth + 1;
    int fixed = 0;
    int flexible = 0;
    for (const SGuiListCol* column : m_columns)
    {
        if (column->width == -1)
            flexible++;
        else
            fixed += column->width;
    }
    SArray<int>* widths = new SArray<int>;
    widths->SetSize(count, false);
    const int free = std::max(available, 0) - fixed - (count - 1);
    bool first = true;
    for (int i = 0; i < count; i++)
    {
        const int width = m_columns[i]->width;
        if (width != -1)
        {
            (*widths)[i] = width;
            continue;
        }
        (*widths)[i] = free / flexible + (first ? free % flexible : 0);
        first = false;
    }
    return widths;
}

// [SECTION] Rows: insertion, lookup, deletion ---------------------------------------------------

SGuiListItem* SListModel::FindRow(ID id) const
{
    // Sees only rows in m_items: neither the root nor selectors.
    SGuiListItem* row = nullptr;
    m_items.Get(id, &row);
    return row;
}

SGuiListItem* SListModel::GetItem(ID id) const
{
    if (id == ID_ROOT)
        return m_root;
    if (id >= ID_USER)
        return FindRow(id);
    // ID_FIRST..ID_LAST pick among the top-level rows in their current order.
    const int count = m_root->children.GetCount();
    const int index = SelectorIndex(id, count);
    return index >= 0 && index < count ? m_root->children[index] : nullptr;
}

// The identifiers in m_items's iteration order, copied so a caller can walk them while rows are
// deleted.
SArray<ID> SListModel::SnapshotIds() const
{
    SArray<ID> ids;
    ids.SetSize(m_items.GetCount(), false);
    int i = 0;
    for (const auto& entry : m_items)
        ids[i++] = entry.first;
    return ids;
}

ID SListModel::InsertItem(const char* text, ID parent, ID position, ID column)
{
    SGuiListCol* resolved = GetColumn(column);
    if (!resolved)
        return ID_NONE;
    // The temporary row holds the one cell to copy and deletes it when it goes out of scope.
    SGuiListItem temporary;
    temporary.list = this;
    SGuiListSub* cell = temporary.GetOrCreateSubItem(resolved);
    cell->text = text;
    return InsertItemCopy(&temporary, parent, position);
}

ID SListModel::InsertItemCopy(const SGuiListItem* source, ID parent, ID position)
{
    // The parent is resolved with GetItem, so ID_ROOT or a selector works; a missing parent
    // inserts nothing.
    SGuiListItem* owner = GetItem(parent);
    if (!owner || !source)
        return ID_NONE;
    SGuiListItem* row = new SGuiListItem;
    row->list = this;
    row->id = m_nextItemId++;
    row->parent = owner;
    row->shown = source->shown;
    row->expanded = source->expanded;
    row->flags = source->flags;
    row->headerColor = source->headerColor;
    row->headerText = source->headerText;
    row->headerAlign = source->headerAlign;

    // A sibling identifier inserts after that sibling, and one with another parent is ignored.
    // ID_LAST and other values keep -1, which appends.
    int index = -1;
    if (position == ID_FIRST || position == ID_SECOND || position == ID_THIRD)
    {
        index = SelectorIndex(position, owner->children.GetCount());
    }
    else if (position >= ID_USER)
    {
        const SGuiListItem* sibling = FindRow(position);
        if (sibling && sibling->parent == owner)
            index = owner->GetChildIndex(sibling) + 1;
    }
    owner->children.InsertAt(row, index);
    m_items.Add(row->id, row);
    for (const auto& entry : source->cells)
        row->AddSubItemCopy(entry.second);
    // The cached count grows only when the new row is itself displayed.
    UpdateScrollForRow(row, 1);
    return row->id;
}

// Deletes the row after deselecting it, notifying (when asked) and deleting its children, deepest
// first. The answer is true also when a handler already deleted the row; ID_ALL and ID_ROOT empty
// the top level instead.
bool SListModel::DeleteItem(ID id, bool notify)
{
    if (id == ID_ALL || id == ID_ROOT)
        return DeleteChildren(ID_ROOT, notify);
    SGuiListItem* row = GetItem(id);
    if (!row)
        return false;
    const ID rowId = row->id;
    // Every notification below may run a handler that deletes this row or
    // one of its ancestors: the row is looked up again after each.
    if (IsRowSelected(row))
    {
        SelectItem(ID_NONE, false, notify, true);
        if (!(row = FindRow(rowId)))
            return true;
    }
    if (notify)
    {
        NotifyHost(LIST_NOTIFY_DELETE, rowId, 0, nullptr);
        if (!(row = FindRow(rowId)))
            return true;
    }
    DeleteChildren(rowId, notify);
    if (!(row = FindRow(rowId)))
        return true;
    if (m_hover.hit && m_hover.hit->item == row)
        m_hover.Clear();
    if (m_valueDragCell && m_valueDragCell->item == row)
        m_valueDragCell = nullptr;
    ForgetRow(rowId);
    // Must be judged before unlinking: IsDisplayed walks the parent chain.
    const bool displayed = IsDisplayed(row);
    row->parent->children.RemoveValue(row);
    m_items.Remove(rowId);
    delete row;
    ClearHits();
    // Only the row itself is subtracted; each child subtracted itself when it was deleted.
    UpdateScrollForRow(nullptr, displayed ? -1 : 0);
    return true;
}

// True when the focus or any selected row lies somewhere under parent. Then the rows must go one
// by one, because deselecting them can notify.
bool SListModel::HasSelectionBelow(const SGuiListItem* parent) const
{
    auto below = [&](ID id) {
        const SGuiListItem* row = FindRow(id);
        for (const SGuiListItem* up = row ? row->parent : nullptr; up; up = up->parent)
        {
            if (up == parent)
                return true;
        }
        return false;
    };
    if (m_focusId != ID_NONE && below(m_focusId))
        return true;
    for (ID id : m_selection)
    {
        if (below(id))
            return true;
    }
    return false;
}

// Walks the subtree with a stack so depth costs no recursion. Each descendant leaves m_items and
// drops the hover, value-drag and identifier references; then deleting the top children deletes
// every subtree through the destructors. Nothing is notified.
void SListModel::DropSubtrees(SGuiListItem* parent)
{
    std::vector<SGuiListItem*> stack(parent->children.begin(), parent->children.end());
    while (!stack.empty())
    {
        SGuiListItem* row = stack.back();
        stack.pop_back();
        m_items.Remove(row->id);
        if (m_hover.hit && m_hover.hit->item == row)
            m_hover.Clear();
        if (m_valueDragCell && m_valueDragCell->item == row)
            m_valueDragCell = nullptr;
        ForgetRow(row->id);
        stack.insert(stack.end(), row->children.begin(), row->children.end());
    }
    parent->children.DeleteAll();
}

void SListModel::ForgetRow(ID id)
{
    // The row under the pointer and the drop target are looked up by
    // identifier; a deleted row is neither. A dragged row that vanished is
    // noticed by the drag itself.
    if (m_hotId == id)
        m_hotId = ID_NONE;
    if (m_dropId == id)
        m_dropId = ID_NONE;
}

bool SListModel::DeleteChildren(ID id, bool notify)
{
    SGuiListItem* parent = GetItem(id);
    if (!parent)
        return false;
    const ID parentId = parent->id;
    // When nothing will be sent, the order of the deletions cannot be seen:
    // the rows go at once instead of one by one from the front, which costs
    // a move of the remaining siblings each.
    if (!notify && !HasSelectionBelow(parent))
    {
        DropSubtrees(parent);
        ClearHits();
        // Many displayed rows may be gone, so the count is redone by UpdateScroll.
        m_shownRows = -1;
        UpdateScroll();
        return true;
    }
    while (!parent->children.IsEmpty())
    {
        // Always the current first child. The parent is looked up again because a handler may
        // delete it, and the root by m_root since FindRow does not know it.
        DeleteItem(parent->children[0]->id, notify);
        parent = parentId == ID_ROOT ? m_root : FindRow(parentId);
        if (!parent)
            break;
    }
    return true;
}

void SListModel::RemoveAllItems()
{
    // Deselects without notifying, then deletes every row without any notification.
    SelectItem(ID_NONE, true, false, true);
    ClearHits();
    m_root->children.DeleteAll();
    // The rows were deleted through the root's children; m_items only forgets them here.
    m_items.RemoveAll();
    m_focusId = ID_NONE;
    m_selection.SetCount(0);
    m_hover.Clear();
    m_hotId = ID_NONE;
    m_dragId = ID_NONE;
    m_dropId = ID_NONE;
    // Row identifiers start again at ID_USER.
    m_nextItemId = ID_USER;
    m_valueDragCell = nullptr;
    m_dragMode = LIST_DRAG_NONE;
    m_shownRows = 0;
    ApplyScroll(0);
}

// [SECTION] Tree: expansion, moves, display order -----------------------------------------------

bool SListModel::ExpandItem(ID id, bool expand, bool recursive, bool parents, bool update)
{
    // The root cannot be collapsed or expanded.
    if (id == ID_ROOT)
        return false;
    if (id == ID_ALL)
    {
        // Every row but the root, walked through the tree (the order does not
        // matter: nothing is sent).
        std::vector<SGuiListItem*> stack(m_root->children.begin(), m_root->children.end());
        while (!stack.empty())
        {
            SGuiListItem* row = stack.back();
            stack.pop_back();
            row->expanded = expand;
            stack.insert(stack.end(), row->children.begin(), row->children.end());
        }
        m_shownRows = -1;
        if (update)
            UpdateScroll();
        return true;
    }
    SGuiListItem* row = GetItem(id);
    if (!row)
        return false;
    // changed records whether anything changed, so an unchanged tree causes no recount or scroll
    // update.
    bool changed = row->expanded != expand;
    row->expanded = expand;
    if (recursive)
    {
        // Snapshot: the children array is not changed here, but copying keeps
        // the walk independent of it.
        for (int i = 0; i < row->children.GetCount(); i++)
            changed |= ExpandItem(row->children[i]->id, expand, true, false, false);
    }
    if (parents && row->parent)
        changed |= ExpandItem(row->parent->id, expand, false, true, false);
    if (!changed)
        return false;
    m_shownRows = -1;
    if (update)
        UpdateScroll();
    return true;
}

// Refuses a missing row or target, moving the root or a row onto itself, a sibling place beside
// the root, and a target inside the row's own subtree. As a child the row becomes the first or the
// last child; otherwise it goes before or after the target among the target's siblings.
ID SListModel::MoveItem(ID id, ID target, bool asChild, bool after)
{
    SGuiListItem* row = GetItem(id);
    SGuiListItem* to = GetItem(target);
    if (!row || !to || row == to || row == m_root)
        return ID_NONE;
    if (!asChild && to == m_root)
        return ID_NONE;
    // A target inside the row's own subtree would cut the subtree off the
    // tree.
    for (const SGuiListItem* up = to->parent; up; up = up->parent)
    {
        if (up == row)
            return ID_NONE;
    }
    row->parent->children.RemoveValue(row);
    if (asChild)
    {
        row->parent = to;
        to->children.InsertAt(row, after ? -1 : 0);
    }
    else
    {
        row->parent = to->parent;
        // The index is taken after the removal, so moves within one parent land right. With A, B,
        // C, moving A after C gives B, C with C at 1, so A is inserted at 2: B, C, A.
        const int index = to->parent->GetChildIndex(to);
        to->parent->children.InsertAt(row, after ? index + 1 : index);
    }
    // Only the cache is invalidated here; the scroll range is recounted on the next update.
    m_shownRows = -1;
    LISTCTRL_NOTIFY data = {};
    data.arg[0] = row->id;
    data.arg[1] = to->id;
    data.arg[2] = asChild ? 1 : 0;
    data.arg[3] = after ? 1 : 0;
    data.arg[5] = row->id;
    // Saved before the notification, whose handler may delete the row.
    const ID rowId = row->id;
    NotifyHost(LIST_NOTIFY_MOVE, 0, 0, &data);
    return rowId;
}

ID SListModel::GetPrevSibling(ID id) const
{
    const SGuiListItem* row = GetItem(id);
    if (!row || !row->parent)
        return ID_NONE;
    const int index = row->parent->GetChildIndex(row);
    return index > 0 ? row->parent->children[index - 1]->id : ID_NONE;
}

// Pre-order position counted from start, over rows whether or not they are shown, entering
// children only of expanded rows when expandedOnly is set. With A (child A1) and B: A 0, A1 1, B
// 2; with A collapsed and expandedOnly, B is 1. Not found gives the last index walked, and found
// is left untouched.
int SListModel::GetVisibleIndex(ID id, bool expandedOnly, const SGuiListItem* start, bool* found) const
{
    if (id == ID_ROOT)
        return -1;
    const SGuiListItem* target = GetItem(id);
    if (!start)
        start = m_root;
    // Depth-first over the children arrays; a stack of (row, next child).
    std::vector<std::pair<const SGuiListItem*, int>> stack;
    stack.emplace_back(start, 0);
    int index = -1;
    while (!stack.empty())
    {
        auto& top = stack.back();
        if (top.second >= top.first->children.GetCount())
        {
            stack.pop_back();
            continue;
        }
        const SGuiListItem* row = top.first->children[top.second++];
        index++;
        if (row == target)
        {
            if (found)
                *found = true;
            return index;
        }
        if (!row->children.IsEmpty() && (!expandedOnly || row->expanded))
            stack.emplace_back(row, 0);
    }
    return index;
}

// Scrolls as little as possible. A row above the top becomes the top. A row within the partly
// visible rows needs nothing. Otherwise the row becomes the last whole row: top 10, 5 whole rows
// and row 17 give top 13.
bool SListModel::EnsureVisible(ID id)
{
    const int index = GetVisibleIndex(id, true, nullptr, nullptr);
    const int old = GetView().scrollY;
    int top = old;
    if (index < top)
        top = index;
    else if (index - top < GetVisibleRowCount(false))
        return false;
    else
        top = index - GetVisibleRowCount(true) + 1;
    if (top == old)
        return false;
    if (m_host)
        m_host->SetListScrollY(top);
    return true;
}

// [SECTION] Scroll range and hit testing ----------------------------------------------------------

int SListModel::GetPitch() const
{
    // The tallest of the row height and the icon or font line plus 2, plus one pixel for the row
    // line. Defaults with a 15.2 font line: ceil 16, max(20, 18) = 20, pitch 21.
    const int fontHeight = static_cast<int>(std::ceil(GetView().fontLineHeight));
    const int line = std::max(m_iconSize, fontHeight);
    return std::max(m_rowHeight, line + 2) + 1;
}

int SListModel::GetVisibleRowCount(bool wholeOnly) const
{
    const LIST_VIEW view = GetView();
    const int pitch = GetPitch();
    int inner = 0;
    if (view.hasCell)
        inner = std::max(0, view.cellHeight - (view.hScrollShown ? view.scrollBarWidth : 0));
    if (pitch <= 0)
        return 0;
    // With 100 pixels and pitch 21: 4 whole rows, or 5 counting the partial one.
    return wholeOnly ? inner / pitch : (inner + pitch - 1) / pitch;
}

int SListModel::GetHeightForRows(int rows) const
{
    const LIST_VIEW view = GetView();
    return rows * GetPitch() + (view.hasCell && view.hScrollShown ? view.scrollBarWidth : 0);
}

// Displayed means shown with every ancestor below the root both expanded and shown.
bool SListModel::IsDisplayed(const SGuiListItem* row) const
{
    if (!row || !row->shown)
        return false;
    for (const SGuiListItem* up = row->parent; up && up != m_root; up = up->parent)
    {
        if (!up->expanded || !up->shown)
            return false;
    }
    return true;
}

int SListModel::CountDisplayedRows() const
{
    std::vector<std::pair<const SGuiListItem*, int>> stack;
    stack.emplace_back(m_root, 0);
    int count = 0;
    while (!stack.empty())
    {
        auto& top = stack.back();
        if (top.second >= top.first->children.GetCount())
        {
            stack.pop_back();
            continue;
        }
        const SGuiListItem* row = top.first->children[top.second++];
        // A hidden row is not counted and its subtree is skipped.
        if (!row->shown)
            continue;
        count++;
        if (row->expanded && !row->children.IsEmpty())
            stack.emplace_back(row, 0);
    }
    return count;
}

void SListModel::UpdateScroll()
{
    // With automatic updates off nothing is recomputed; UpdateScrollForRow then marks the count
    // for a later recount.
    if (!m_autoUpdate)
        return;
    m_shownRows = CountDisplayedRows();
    ApplyScroll(m_shownRows);
}

void SListModel::UpdateScrollForRow(const SGuiListItem* row, int delta)
{
    if (!m_autoUpdate)
    {
        m_shownRows = -1;
        return;
    }
    // A row that is added, or removed once its children are gone, changes
    // the displayed count by one when it is displayed itself.
    if (m_shownRows < 0)
        m_shownRows = CountDisplayedRows();
    else if (delta > 0 && IsDisplayed(row))
        m_shownRows += delta;
    else if (delta < 0)
        m_shownRows += delta;
    ApplyScroll(m_shownRows);
}

// With a flexible column the content width is the available width; otherwise it is the fixed
// widths plus the lines, so fixed widths 100 and 150 give 251. A column header adds one row to the
// content height.
void SListModel::ApplyScroll(int rows)
{
    if (!m_autoUpdate || !m_host)
        return;
    const LIST_VIEW view = GetView();
    int available = 0;
    if (view.hasCell)
    {
        available = view.cellWidth - (view.vScrollShown ? view.scrollBarWidth : 0);
        if (available < 0 || view.cellHeight - (view.hScrollShown ? view.scrollBarWidth : 0) < 0)
            available = 0;
    }
    // The sum of UpdateColumnWidths(available) and the column lines, without
    // building the array: the flexible columns share exactly the free width.
    const int count = m_columns.GetCount();
    int width = 0;
    if (count > 0)
    {
        if (view.options & LIST_OPTION_ROWHEADER)
            available -= m_rowHeaderWidth + 1;
        int fixed = 0;
        bool flexible = false;
        for (const SGuiListCol* column : m_columns)
        {
            if (column->width == -1)
                flexible = true;
            else
                fixed += column->width;
        }
        width = flexible ? std::max(available, 0) : fixed + count - 1;
    }
    if (view.options & LIST_OPTION_COLHEADER)
        rows++;
    m_host->SetListContentSize(width, rows);
}

void SListModel::ClearHits()
{
    m_hits.DeleteAll();
}

bool SListModel::HitTest(LISTCTRL_HITINFO& info, VEC2 point) const
{
    // A point inside several row records takes the last one whose cell contains it; without such a
    // cell, the first row record that contains it.
    const SGuiListHit* taken = nullptr;
    for (const SGuiListHit* hit : m_hits)
    {
        const REC2& row = hit->rowRect;
        // The row's bottom edge counts: the row line under it belongs to it.
        const bool inRow = point.x >= row.x && point.x < row.x + row.w && point.y >= row.y && point.y <= row.y + row.h;
        if (inRow && (!taken || Contains(hit->cellRect, point)))
            taken = hit;
    }
    int kind = 0;
    int index = -1;
    if (taken)
    {
        // Parts are tried in a fixed order: check box, expander, reset, value, icons, then the
        // whole cell. Kind stays 0 when the point is in the row but in none of these parts.
        if (Contains(taken->checkRect, point))
            kind = LIST_HIT_CHECK;
        else if (Contains(taken->expandRect, point))
            kind = LIST_HIT_EXPAND;
        else if (Contains(taken->resetRect, point))
            kind = LIST_HIT_RESET;
        else if (Contains(taken->valueRect, point))
            kind = LIST_HIT_VALUE;
        else
        {
            for (int i = 0; i < taken->iconRects.GetCount(); i++)
            {
                if (Contains(taken->iconRects[i], point))
                {
                    kind = LIST_HIT_ICON;
                    index = i;
                    break;
                }
            }
            if (kind == 0 && Contains(taken->cellRect, point))
                kind = LIST_HIT_CELL;
        }
    }
    const SGuiListItem* item = taken ? taken->item : nullptr;
    const SGuiListSub* cell = taken ? taken->cell : nullptr;
    const SGuiListItem* oldItem = info.hit ? info.hit->item : nullptr;
    const SGuiListSub* oldCell = info.hit ? info.hit->cell : nullptr;
    // Nothing changes, and false is answered, when the row, cell, kind and icon index are the same
    // as before; otherwise info takes a fresh clone of the record.
    if (item == oldItem && cell == oldCell && kind == info.kind && index == info.index)
        return false;
    delete info.hit;
    info.hit = taken ? taken->Clone() : nullptr;
    info.kind = kind;
    info.index = index;
    return true;
}
