// Cell values, searches, property rows and the selection of the list model.
#include "gui/list/SListModel.h"

#include <cstring>

namespace
{
// Keeps the cells, searches, sort comparisons, property rows and selection of the list model. The
// setters go through ForEachCell, which creates any missing cell before writing to it, so a setter
// can target one row and column or every row or column through ID_ALL. Searches look at the direct
// children first and then go down into each child in turn. The selection is the focus id, kept in
// m_focusId, plus a sorted array of the other selected ids in m_selection. The focus id is never
// stored in that array, and GetSelection merges the two. Every change to the selection reaches the
// host through SendSelect.
constexpr uint32_t GROUP_BACK_COLOR = 0x505050;

// Folds only 'A' to 'Z', so bytes outside plain ASCII are always compared exactly, even when
// matchCase is false.
unsigned char LowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The text occurs in the cell text at some position.
bool ContainsText(const SString& cellText, const char* text, int textLength, bool matchCase)
{
    // When the text is longer than the cell, last is negative, the loop never runs and the result
    // is false. For cell "abcd" and text "cd", last is 2, so the starts tried are 0, 1 and 2.
    const int last = cellText.GetLength() - textLength;
    const char* cell = cellText.GetText();
    for (int start = 0; start <= last; start++)
    {
        int i = 0;
        for (; i < textLength; i++)
        {
            const unsigned char a = static_cast<unsigned char>(cell[start + i]);
            const unsigned char b = static_cast<unsigned char>(text[i]);
            if (matchCase ? a != b : LowerAscii(a) != LowerAscii(b))
                break;
        }
        // i equals textLength only when the inner loop ran to the end without a mismatch.
        if (i == textLength)
            return true;
    }
    return false;
}
}  // namespace

// --- Cell values ------------------------------------------------------------------------

template <class F>
void SListModel::ForEachCell(ID row, ID column, F apply)
{
    // An unknown row or column leaves its list empty, so nothing is applied. ID_ALL takes every
    // entry of m_items and every column.
    SArray<SGuiListItem*> rows;
    if (row == ID_ALL)
    {
        for (const auto& entry : m_items)
            rows.Add(entry.second);
    }
    else if (SGuiListItem* one = GetItem(row))
    {
        rows.Add(one);
    }
    SArray<SGuiListCol*> columns;
    if (column == ID_ALL)
        columns.Copy(m_columns);
    else if (SGuiListCol* one = GetColumn(column))
        columns.Add(one);
    for (SGuiListItem* each : rows)
    {
        for (SGuiListCol* col : columns)
            apply(each->GetOrCreateSubItem(col));
    }
}

void SListModel::SetSubItemText(ID row, const char* text, ID column)
{
    ForEachCell(row, column, [text](SGuiListSub* cell) { cell->text = text; });
}

void SListModel::SetSubItemFlags(ID row, uint64_t flags, ID column)
{
    ForEachCell(row, column, [flags](SGuiListSub* cell) { cell->flags = flags; });
}

void SListModel::SetSubItemProperty(ID row, ID column)
{
    // ORs the property flag into the existing flags, whereas SetSubItemFlags replaces all of them.
    ForEachCell(row, column, [](SGuiListSub* cell) { cell->flags |= LIST_SUB_PROPERTY; });
}

void SListModel::SetSubItemEnabled(ID row, bool enabled, ID column)
{
    ForEachCell(row, column, [enabled](SGuiListSub* cell) { cell->enabled = enabled; });
}

void SListModel::SetSubItemBackColor(ID row, uint32_t color, ID column)
{
    ForEachCell(row, column, [color](SGuiListSub* cell) { cell->backColor = color; });
}

void SListModel::SetSubItemTextColor(ID row, uint32_t color, ID column)
{
    ForEachCell(row, column, [color](SGuiListSub* cell) { cell->textColor = color; });
}

void SListModel::SetSubItemKey(ID row, const char* key, ID column)
{
    ForEachCell(row, column, [key](SGuiListSub* cell) { cell->key = key; });
}

void SListModel::SetSubItemInt(ID row, int value, ID column)
{
    ForEachCell(row, column, [value](SGuiListSub* cell) { cell->value = value; });
}

void SListModel::SetSubItemDefault(ID row, const char* text, ID column)
{
    ForEachCell(row, column, [text](SGuiListSub* cell) { cell->defaultText = text; });
}

void SListModel::SetSubItemPtr(ID row, void* data, ID column)
{
    ForEachCell(row, column, [data](SGuiListSub* cell) { cell->data = data; });
}

void SListModel::SetSubItemCheck(ID row, int check, ID column)
{
    ForEachCell(row, column, [check](SGuiListSub* cell) { cell->check = check; });
}

void SListModel::SetSubItemValues(ID row, const SStringArray& values, ID column)
{
    ForEachCell(row, column, [&values](SGuiListSub* cell) { cell->choices.Assign(values); });
}

SString SListModel::GetSubItemText(ID row, ID column) const
{
    const SGuiListItem* item = GetItem(row);
    const SGuiListSub* cell = item ? item->GetSubItem(column) : nullptr;
    // A missing row or cell gives an empty string, and unlike the setters nothing is created.
    return cell ? cell->text : SString();
}

// --- Searches ------------------------------------------------------------------------------

ID SListModel::FindByText(const SGuiListItem* parent, const char* text, int textLength, ID column, bool recursive,
                          bool matchCase) const
{
    // A match among the direct children wins over any deeper match. After that the search goes
    // depth-first, child by child, in display order.
    for (const SGuiListItem* child : parent->children)
    {
        const SGuiListSub* cell = child->GetSubItem(column);
        // A cell shorter than the text cannot hold it.
        if (cell && cell->text.GetLength() >= textLength && ContainsText(cell->text, text, textLength, matchCase))
            return child->id;
    }
    if (!recursive)
        return ID_NONE;
    for (const SGuiListItem* child : parent->children)
    {
        const ID found = FindByText(child, text, textLength, column, true, matchCase);
        if (found != ID_NONE)
            return found;
    }
    return ID_NONE;
}

ID SListModel::FindItemByText(const char* text, ID column, ID parent, bool recursive, bool matchCase) const
{
    const SGuiListItem* from = GetItem(parent);
    // Null or empty text, or an unknown parent, finds nothing.
    if (!text || !*text || !from)
        return ID_NONE;
    // The list option forces a case-blind match whatever the caller asked for.
    if (GetOptions() & LIST_OPTION_INSENSITIVE)
        matchCase = false;
    return FindByText(from, text, static_cast<int>(std::strlen(text)), column, recursive, matchCase);
}

// Always recursive, with the same order as FindByText: the children first, then each subtree.
template <class Match>
ID SListModel::FindBy(const SGuiListItem* parent, ID column, Match match) const
{
    for (const SGuiListItem* child : parent->children)
    {
        const SGuiListSub* cell = child->GetSubItem(column);
        if (cell && match(cell))
            return child->id;
    }
    for (const SGuiListItem* child : parent->children)
    {
        const ID found = FindBy(child, column, match);
        if (found != ID_NONE)
            return found;
    }
    return ID_NONE;
}

ID SListModel::FindItemByPtr(const void* data, ID column, ID parent) const
{
    const SGuiListItem* from = GetItem(parent);
    if (!from)
        return ID_NONE;
    return FindBy(from, column, [data](const SGuiListSub* cell) { return cell->data == data; });
}

ID SListModel::FindItemByInt(int value, ID column, ID parent) const
{
    const SGuiListItem* from = GetItem(parent);
    if (!from)
        return ID_NONE;
    return FindBy(from, column, [value](const SGuiListSub* cell) { return cell->value == value; });
}

ID SListModel::SelectItemByText(const char* text, ID column)
{
    const bool noCase = (GetOptions() & LIST_OPTION_INSENSITIVE) != 0;
    // Only the top-level rows are searched, and a match needs the whole text to collate equal, not
    // just contain it. The match is selected with reveal, not as a user action, and with
    // notification.
    for (const SGuiListItem* child : m_root->children)
    {
        const SGuiListSub* cell = child->GetSubItem(column);
        if (cell && SCollateCompare(cell->text, text, noCase) == 0)
        {
            const ID id = child->id;
            SelectItem(id, true, false, true);
            return id;
        }
    }
    return ID_NONE;
}

// --- Sorting --------------------------------------------------------------------------------

int SListModel::CompareRows(const SGuiListItem* row, const SGuiListItem* other, ID column, int kind)
{
    const SGuiListSub* a = row ? row->GetSubItem(column) : nullptr;
    const SGuiListSub* b = other ? other->GetSubItem(column) : nullptr;
    // Kind 1 compares text, kind 2 the key and kind 3 the integer value. Any other kind reports
    // the rows as equal.
    if (kind < 1 || kind > 3)
        return 0;
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    switch (kind)
    {
    case 1:
        return SCollateCompare(a->text, b->text, false);
    case 2:
        return SCollateCompare(a->key, b->key, false);
    default:
        return a->value < b->value ? -1 : (a->value > b->value ? 1 : 0);
    }
}

// --- Property rows ----------------------------------------------------------------------------

ID SListModel::AddProperty(uint64_t type, const char* name, const char* value, const char* defaultText, ID parent)
{
    ID id = ID_NONE;
    // Type 0 makes a group row at the top level that spans the columns, cannot be selected and is
    // given the group back color.
    if (type == 0)
    {
        id = InsertItem(name, ID_ROOT, ID_LAST, ID_ROOT);
        SGuiListItem* row = FindRow(id);
        if (!row)
            return ID_NONE;
        row->flags = LIST_ITEM_SPAN | LIST_ITEM_NOSELECT;
        SetSubItemBackColor(id, GROUP_BACK_COLOR, ID_ROOT);
    }
    else
    {
        if (parent < ID_ROOT)
            parent = m_root->children.IsEmpty() ? ID_ROOT : m_root->children[m_root->children.GetCount() - 1]->id;
        SGuiListCol* valueColumn = GetColumn(ID_SECOND);
        if (!valueColumn)
            return ID_NONE;
        if (parent != ID_ROOT)
        {
            // The parent shows a reset button for its values.
            if (const SGuiListItem* owner = GetItem(parent))
                SetSubItemProperty(parent, (owner->flags & LIST_ITEM_SPAN) ? ID_ROOT : ID_LAST);
        }
        id = InsertItem(name, parent, ID_LAST, ID_ROOT);
        SGuiListItem* row = FindRow(id);
        if (!row)
            return ID_NONE;
        // The value lives in the second column: its text, its default, the row name as key, and
        // the given type marked as a property.
        SGuiListSub* cell = row->GetOrCreateSubItem(valueColumn);
        cell->text = value;
        cell->defaultText = defaultText;
        cell->key = name;
        cell->flags = type | LIST_SUB_PROPERTY;
        if (SGuiListSub* first = row->GetOrCreateSubItem(GetColumn(ID_ROOT)))
            first->value = 0;
    }
    // The new row is expanded at once.
    ExpandItem(id, true, false, false, true);
    return id;
}

ID SListModel::AddIntProperty(const char* name, ID parent)
{
    // An editable integer property whose value and default both start as "0".
    return AddProperty(LIST_SUB_INT | LIST_SUB_EDITABLE, name, "0", "0", parent);
}

void SListModel::SetByteRange(ID row)
{
    SGuiListItem* item = GetItem(row);
    SGuiListSub* cell = item ? item->GetSubItem(ID_SECOND) : nullptr;
    if (!cell)
        return;
    // Any earlier range of the row is deleted and replaced. The default value comes from the
    // cell's default text.
    SGuiListRangeInt* range = new SGuiListRangeInt;
    range->min = 0;
    range->max = 255;
    range->defaultValue = SListParseInt(cell->defaultText);
    range->step = 1;
    delete item->range;
    item->range = range;
    const int32_t value = SListParseInt(cell->text);
    // The unsigned cast makes negative values huge, so one test rejects values both below 0 and
    // above 255. For example -1 becomes 4294967295 and 300 stays 300, so both are replaced by the
    // default, while 42 is kept.
    cell->text.Format("%d", static_cast<uint32_t>(value) < 256 ? value : range->defaultValue);
}

// --- Selection -----------------------------------------------------------------------------------

bool SListModel::IsRowSelected(const SGuiListItem* row) const
{
    // The root is never selected, and a null row counts as not selected.
    if (!row || row == m_root)
        return false;
    return row->id == m_focusId || m_selection.FindSorted(row->id) >= 0;
}

void SListModel::SendSelect(int64_t a, ID row, int selected, int kind)
{
    // The host receives the row, whether it is now selected, and the kind: 0 for a single
    // selection and 1 for a change that adds or removes one row.
    LISTCTRL_NOTIFY data = {};
    data.arg[0] = row;
    data.arg[1] = selected;
    data.arg[2] = kind;
    NotifyHost(LIST_NOTIFY_SELECT, a, 0, &data);
}

void SListModel::SelectItem(ID id, bool reveal, bool byUser, bool notify)
{
    SGuiListItem* row = GetItem(id);
    // Selecting the root, or an unknown id, means clearing the selection.
    if (row == m_root)
        row = nullptr;
    // A row that is already selected returns early, so any other selected rows stay as they are
    // and no notification is sent.
    if (row && IsRowSelected(row))
        return;
    // Clearing when nothing has focus does nothing and sends nothing.
    if (!row && m_focusId == ID_NONE)
        return;
    if (byUser && row &&
        ((GetOptions() & LIST_OPTION_NOSEL) || (row->flags & LIST_ITEM_NOSELECT) || !row->shown))
        return;
    // Everything else is dropped, and the row becomes the only selection through the focus.
    m_selection.SetCount(0);
    if (row)
    {
        m_focusId = row->id;
        if (reveal)
        {
            // The parent is expanded first. If ExpandItem reports a change, the scroll is updated
            // before EnsureVisible measures the row's position.
            if (row->parent && row->parent != m_root && ExpandItem(row->parent->id, true, false, true, false))
                UpdateScroll();
            EnsureVisible(m_focusId);
        }
    }
    else
    {
        m_focusId = ID_NONE;
    }
    if (notify)
        SendSelect(byUser ? 1 : 0, m_focusId, row ? 1 : 0, 0);
}

bool SListModel::SetFocusItem(ID id)
{
    const SGuiListItem* row = GetItem(id);
    // Swaps the focus with a row that is already selected. With focus 7 and selection {3, 9},
    // SetFocusItem(9) leaves selection {3, 7} and focus 9.
    if (!row || row->id == m_focusId || !IsRowSelected(row))
        return false;
    m_selection.RemoveValue(row->id);
    m_selection.InsertAt(m_focusId, m_selection.FindInsertPos(m_focusId));
    m_focusId = row->id;
    return true;
}

bool SListModel::AddToSelection(ID id)
{
    if (id == ID_ALL)
    {
        // Loops over a snapshot of the ids so that changes made during the per-row calls cannot
        // disturb the loop. The result is true even when no row was added.
        const SArray<ID> ids = SnapshotIds();
        for (ID each : ids)
            AddToSelection(each);
        return true;
    }
    SGuiListItem* row = GetItem(id);
    const uint64_t options = GetOptions();
    // Adding rows needs the multi-select option, a visible row and a row that allows selection.
    if (!row || row == m_root || (options & LIST_OPTION_NOSEL) || !(options & LIST_OPTION_MULTISEL) ||
        (row->flags & LIST_ITEM_NOSELECT) || !row->shown)
        return false;
    const ID rowId = row->id;
    if (m_focusId != ID_NONE)
    {
        if (IsRowSelected(row))
            return false;
        m_selection.InsertAt(rowId, m_selection.FindInsertPos(rowId));
    }
    else
    {
        // With no focus, the row becomes the focus through SelectItem without that call's own
        // notification. The add notification below is then sent instead.
        SelectItem(rowId, false, true, false);
    }
    SendSelect(1, rowId, 1, 1);
    return true;
}

bool SListModel::RemoveFromSelection(ID id)
{
    if (id == ID_ALL)
    {
        const SArray<ID> ids = SnapshotIds();
        for (ID each : ids)
            RemoveFromSelection(each);
        return true;
    }
    const SGuiListItem* row = GetItem(id);
    // IsRowSelected also rejects a null row, so unknown ids return false here.
    if (!IsRowSelected(row))
        return false;
    const ID rowId = row->id;
    if (rowId == m_focusId)
    {
        if (m_selection.IsEmpty())
        {
            m_focusId = ID_NONE;
        }
        else
        {
            // Removing the focus promotes the last id of the sorted array. With focus 5 and
            // selection {2, 8}, removing 5 leaves focus 8 and selection {2}.
            m_focusId = m_selection[m_selection.GetCount() - 1];
            m_selection.RemoveAt(m_selection.GetCount() - 1);
        }
    }
    else
    {
        m_selection.RemoveValue(rowId);
    }
    SendSelect(1, rowId, 0, 1);
    return true;
}

bool SListModel::IsSelected(ID id) const
{
    if (id == ID_ALL)
    {
        // True only when every item in m_items passes IsRowSelected. An empty map gives true.
        for (const auto& entry : m_items)
        {
            if (!IsRowSelected(entry.second))
                return false;
        }
        return true;
    }
    return IsRowSelected(GetItem(id));
}

SArray<ID>* SListModel::GetSelection() const
{
    // The caller owns the returned array and must delete it. The focus is inserted at its sorted
    // position, so the whole result stays sorted.
    SArray<ID>* result = new SArray<ID>;
    result->Copy(m_selection);
    if (m_focusId != ID_NONE)
        result->InsertAt(m_focusId, result->FindInsertPos(m_focusId));
    return result;
}
