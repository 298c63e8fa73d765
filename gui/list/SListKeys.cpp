// The list model's answer to keys: the row above and below, type-ahead, and
// the keys that change the selection, the expansion or the rows.
#include "gui/list/SListModel.h"

#include "core/SString.h"

namespace
{
// Virtual key codes of the keys handled here.
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_DELETE = 46;
constexpr int KEY_A = 65;
constexpr int KEY_Z = 90;

// Modifier mask bits.
constexpr int MASK_SHIFT = 1;
constexpr int MASK_CTRL = 2;
}  // namespace

// Gives the row just above in display order: the previous sibling or, when that sibling is
// expanded and shown, its last descendant reached through expanded rows. For a first child it
// gives the parent, and for the first top-level row it gives ID_NONE. Selectors below ID_USER give
// ID_NONE.
ID SListModel::GetRowAbove(ID id) const
{
    const SGuiListItem* row = id >= ID_USER ? FindRow(id) : nullptr;
    if (!row || !row->parent)
        return ID_NONE;
    const SGuiListItem* parent = row->parent;
    const int index = parent->GetChildIndex(row);
    if (index <= 0)
        return parent == m_root ? ID_NONE : parent->id;
    const SGuiListItem* target = parent->children[index - 1];
    if (target->expanded && target->shown)
    {
        // Down through last children to a collapsed or childless row.
        while (!target->children.IsEmpty())
        {
            target = target->children[target->children.GetCount() - 1];
            if (!target->expanded)
                break;
        }
    }
    return target->id;
}

ID SListModel::GetRowBelow(ID id) const
{
    const SGuiListItem* row = id >= ID_USER ? FindRow(id) : nullptr;
    // GetNextVisible(true) enters only the children of expanded rows, so a collapsed row is
    // followed by its next sibling or by the next sibling of its nearest ancestor that has one.
    const SGuiListItem* next = row ? row->GetNextVisible(true) : nullptr;
    return next ? next->id : ID_NONE;
}

ID SListModel::FindRowByLetter(char letter) const
{
    const SGuiListItem* focus = m_focusId >= ID_USER ? FindRow(m_focusId) : nullptr;
    // Type-ahead searches only the focused row's siblings. Without a focus, or when the focus's
    // parent has an identifier below ID_USER, it searches the top-level rows.
    const SGuiListItem* parent = focus && focus->parent && focus->parent->id >= ID_USER ? focus->parent : m_root;
    // Two characters match when g_collateNoCase gives them the same rank; only the first byte of
    // the first column's text is compared, and empty texts never match.
    const unsigned char rank = g_collateNoCase[static_cast<unsigned char>(letter)];
    for (const SGuiListItem* child : parent->children)
    {
        const SGuiListSub* cell = child->GetSubItem(ID_ROOT);
        if (cell && cell->text.GetLength() > 0 &&
            g_collateNoCase[static_cast<unsigned char>(cell->text.GetText()[0])] == rank)
            return child->id;
    }
    return ID_NONE;
}

bool SListModel::HandleKey(int key, int modifiers)
{
    // Under LIST_OPTION_NOSEL no key is handled, and false tells the caller the key was not used.
    const uint64_t options = GetOptions();
    if (options & LIST_OPTION_NOSEL)
        return false;
    const bool ctrl = (modifiers & MASK_CTRL) != 0;
    const bool focused = m_focusId >= ID_USER && FindRow(m_focusId);
    switch (key)
    {
    case KEY_LEFT:
    case KEY_RIGHT:
        if ((options & LIST_OPTION_EXPANDDISABLE) || !focused)
            return false;
        // The scroll range follows inside ExpandItem when anything changed.
        ExpandItem(m_focusId, key == KEY_RIGHT, ctrl, false, true);
        return true;
    case KEY_UP:
    case KEY_DOWN:
    {
        if (!focused)
        {
            // Without a focused row, Up or Down selects the first top-level row (ID_FIRST).
            SelectItem(ID_FIRST, true, true, true);
            return true;
        }
        const ID target = key == KEY_UP ? GetRowAbove(m_focusId) : GetRowBelow(m_focusId);
        if (target == ID_NONE)
            return false;
        // Only Shift alone extends the selection. The focus moves only when the row was added, and
        // the view scrolls only when the focus moved.
        if (modifiers == MASK_SHIFT)
        {
            if (AddToSelection(target) && SetFocusItem(target))
                EnsureVisible(target);
        }
        else
        {
            SelectItem(target, true, true, true);
        }
        return true;
    }
    case KEY_DELETE:
    {
        if (!(options & LIST_OPTION_DELETABLE) || !focused)
            return false;
        // A row deleted with an earlier one (its ancestor) is simply gone.
        SArray<ID>* selection = GetSelection();
        for (ID id : *selection)
            DeleteItem(id, true);
        // GetSelection hands back a new array that the caller owns and deletes.
        delete selection;
        return true;
    }
    default:
        break;
    }
    if (key == KEY_A && modifiers == MASK_CTRL)
    {
        if (!(options & LIST_OPTION_MULTISEL) || m_items.GetCount() == 0)
            return false;
        if (focused)
        {
            // A focused row first clears the selection and the focus, so ID_ALL starts from an
            // empty selection.
            m_selection.SetCount(0);
            m_focusId = ID_NONE;
        }
        AddToSelection(ID_ALL);
        return true;
    }
    // Unmodified A..Z keys: their virtual key codes are the upper-case ASCII letters, so the key
    // code becomes the character to look for.
    if (key >= KEY_A && key <= KEY_Z && modifiers == 0)
    {
        const ID found = FindRowByLetter(static_cast<char>(key));
        if (found == ID_NONE)
            return false;
        SelectItem(found, true, true, true);
        return true;
    }
    return false;
}
