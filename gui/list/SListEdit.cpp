// The rules of in-place editing that need no window: the value type of a
// cell, what a commit makes of the entered text, where a choice list opens,
// and the resets of property values to their defaults.
#include <cfloat>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/list/SListModel.h"

namespace
{
constexpr uint32_t GROUP_BACK_COLOR = 0x505050;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The backColor of the row's first cell (lowest column identifier), or
// 0xFF000000 without cells.
uint32_t FirstCellColor(const SGuiListItem* row)
{
    for (const auto& entry : row->cells)
        return entry.second->backColor;
    return 0xFF000000;
}

std::vector<ID> ChildIds(const SGuiListItem* row)
{
    std::vector<ID> ids;
    for (const SGuiListItem* child : row->children)
        ids.push_back(child->id);
    return ids;
}
}  // namespace

// --- Committing an in-place edit -------------------------------------------------------

float SListParseFloat(const char* text)
{
    if (!text)
        return 0.0f;
    while (*text == ' ' || *text == '\t')
        text++;
    // The longest prefix of the form [sign] digits [. digits] [e [sign]
    // digits], with a digit somewhere in the mantissa; read by strtod only
    // once it is known to be plain decimal (no hexadecimal, inf or nan).
    const char* end = text;
    if (*end == '+' || *end == '-')
        end++;
    bool digits = false;
    while (IsDigit(*end))
    {
        end++;
        digits = true;
    }
    if (*end == '.')
    {
        end++;
        while (IsDigit(*end))
        {
            end++;
            digits = true;
        }
    }
    if (!digits)
        return 0.0f;
    if (*end == 'e' || *end == 'E')
    {
        const char* exponent = end + 1;
        if (*exponent == '+' || *exponent == '-')
            exponent++;
        if (IsDigit(*exponent))
        {
            while (IsDigit(*exponent))
                exponent++;
            end = exponent;
        }
    }
    const std::string number(text, end);
    const double value = std::strtod(number.c_str(), nullptr);
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

uint64_t SListEditType(uint64_t flags)
{
    if (!(flags & LIST_SUB_EDITABLE))
        return 0;
    for (uint64_t type : {LIST_SUB_BOOL, LIST_SUB_COLOR, LIST_SUB_COLORA, LIST_SUB_FLOAT, LIST_SUB_CUSTOM,
                          LIST_SUB_INT, LIST_SUB_LIST})
    {
        if (flags & type)
            return type;
    }
    return 0;
}

SString SListCommitInt(const char* entry, const SGuiListRangeInt* range)
{
    int32_t value = SListParseInt(entry);
    if (range && (value < range->min || value > range->max))
        value = range->defaultValue;
    SString text;
    text.Format("%d", value);
    return text;
}

SString SListCommitFloat(const char* entry, const SGuiListRangeInt* range)
{
    SString text;
    text.SetFloat(SListParseFloat(entry));
    if (range)
    {
        // The range is checked against the number as written.
        const float value = SListParseFloat(text.GetText());
        if (value < static_cast<float>(range->min) || value > static_cast<float>(range->max))
            text.SetFloat(static_cast<float>(range->defaultValue));
    }
    return text;
}

SString SListToggleBool(const char* text)
{
    const bool on = SCollateCompare(text ? text : "", "1", false) == 0 ||
                    SCollateCompare(text ? text : "", "True", true) == 0;
    return SString(on ? "False" : "True");
}

int SListChoiceTop(int cellTop, int cellHeight, int height, const REC2& workArea)
{
    const int below = cellTop + cellHeight;
    if (below + height <= workArea.y + workArea.h)
        return below;
    const int above = cellTop - height - 2;
    return above < workArea.y ? workArea.y : above;
}

// --- Resets ---------------------------------------------------------------------------------

bool SGuiListSub::ResetValue()
{
    if (SCollateCompare(text, defaultText, false) == 0)
        return false;
    SListModel* model = item ? item->list : nullptr;
    const ID rowId = item ? item->id : ID_NONE;
    const ID columnId = column ? column->id : ID_NONE;
    const SString old = text;
    text = defaultText;
    if (!model || model->NotifyEditEnd(this) == 0)
        return true;
    // The handler may have deleted this cell: it is looked up again.
    if (SGuiListSub* cell = model->FindCell(rowId, columnId))
        cell->text = old;
    return false;
}

bool SGuiListItem::ResetProperties(bool includeRow)
{
    return list && list->ResetRowProperties(id, includeRow);
}

SGuiListSub* SListModel::FindCell(ID row, ID column) const
{
    const SGuiListItem* item = GetItem(row);
    return item ? item->GetSubItem(column) : nullptr;
}

int64_t SListModel::NotifyEditEnd(SGuiListSub* cell)
{
    return NotifyHost(LIST_NOTIFY_EDIT_END, reinterpret_cast<int64_t>(cell), 0, nullptr);
}

bool SListModel::ResetRowProperties(ID row, bool includeRow)
{
    const SGuiListItem* item = GetItem(row);
    if (!item)
        return false;
    bool reset = false;
    if (includeRow)
    {
        SGuiListSub* value = item->GetSubItem(ID_SECOND);
        if (value && value->IsEditableType())
            reset = value->ResetValue();
        if (!(item = GetItem(row)))
            return reset;
    }
    // By identifier: the handlers may delete rows.
    for (ID child : ChildIds(item))
        reset |= ResetRowProperties(child, true);
    return reset;
}

void SListModel::ResetClicked(ID row, ID column)
{
    const SGuiListItem* item = GetItem(row);
    SGuiListSub* cell = item ? item->GetSubItem(column) : nullptr;
    if (!cell)
        return;
    if (cell->IsEditableType())
    {
        cell->ResetValue();
        return;
    }
    if (!item->children.IsEmpty())
    {
        ResetRowProperties(row, false);
        return;
    }
    // A group row without children: the rows after it, until one that has
    // neither children nor an editable value.
    const bool clickedIsGroup = FirstCellColor(item) == GROUP_BACK_COLOR;
    const SGuiListItem* next = item->GetNextVisible(false);
    while (next)
    {
        const ID nextId = next->id;
        SGuiListSub* value = next->GetSubItem(ID_SECOND);
        const bool editable = value && value->IsEditableType();
        if (!editable && next->children.IsEmpty())
        {
            if (clickedIsGroup || FirstCellColor(next) != GROUP_BACK_COLOR)
                break;
        }
        else
        {
            if (editable)
                value->ResetValue();
            ResetRowProperties(nextId, false);
        }
        next = GetItem(nextId);
        next = next ? next->GetNextVisible(false) : nullptr;
    }
}

void SListModel::ForgetEditor()
{
    m_editing = false;
    m_editRowId = ID_NONE;
    m_editColumnId = ID_NONE;
    if (m_host)
        m_host->CloseListEditor();
}
