// The layout editor's property grid: the rows of the window, the selected
// cell and its control, and how an edited value is applied.

#include <algorithm>
#include <cstring>

#include "core/SJsonItem.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"
#include "editors/layout/SGuiEditor.h"
#include "editors/layout/SLayoutEditorText.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/WindowStyles.h"
#include "platform/SDrawGeometry.h"

namespace
{
// Value-column flags for each editable row kind; each carries LIST_SUB_EDITABLE, whereas the Type
// row and the sub-cell Control rows are added with flags 0 and so get no editable value.
constexpr uint64_t TYPE_BOOL = LIST_SUB_EDITABLE | LIST_SUB_BOOL;
constexpr uint64_t TYPE_INT = LIST_SUB_EDITABLE | LIST_SUB_INT;
constexpr uint64_t TYPE_CHOICE = LIST_SUB_EDITABLE | LIST_SUB_LIST;
constexpr uint64_t TYPE_TEXT = LIST_SUB_EDITABLE | LIST_SUB_TEXT;

// One style or option row of a control type. A row of several bits shows
// "True" only when all are set, and its edit sets or clears them together.
struct BitRow
{
    // Text shown in the row's name column.
    const char* label;
    // Row identifier stored in the value column; FindBitRow matches an edit to this row by it.
    int id;
    // Bits the row reads and writes; for FLOAT's 0x1400 the row shows "True" only when 0x1000 and
    // 0x400 are both set, and an edit from 0x400 alone sets both, giving 0x1400.
    uint64_t bits;
    // Picks the JSON word the bits live in: "option" when true, "style" when false.
    bool option;
};

// Identifiers across all these tables are distinct, so the order in which FindBitRow searches them
// never changes which row an edit reaches.
const BitRow TAB_OPTIONS[] = {{"CLOSE", 1060, 0x1, true}, {"DRAG", 1061, 0x2, true}, {"SCROLL", 1062, 0x4, true}};
const BitRow BTN_STYLES[] = {{"CHECKBOX", 1032, 0x2, false}, {"CHECKBUTTON", 1031, 0x1, false}};
const BitRow BTN_OPTIONS[] = {{"BOLD", 1033, 0x1, true}};
const BitRow LST_OPTIONS[] = {
    {"COLHEADER", 1035, 0x1, true},     {"DELETABLE", 1036, 0x1000, true},    {"DRAG", 1037, 0x400, true},
    {"EDITABLE", 1038, 0x10000, true},  {"EXPANDDISABLE", 1040, 0x40, true},  {"EXPANDICON", 1039, 0x10, true},
    {"HIGHLIGHT", 1041, 0x8, true},     {"INSENSITIVE", 1042, 0x2000, true},  {"MULTISEL", 1043, 0x800, true},
    {"NOCOLLINES", 1044, 0x20000, true}, {"NOINDENT", 1046, 0x80, true},      {"NOFOCUS", 1045, 0x200, true},
    {"NOROOTICON", 1047, 0x20, true},   {"NOROWLINES", 1048, 0x4000, true},   {"NOSEL", 1049, 0x100, true},
    {"NOWHEEL", 1050, 0x80000, true},   {"ROWHEADER", 1051, 0x2, true},       {"SINGLECOLHEADER", 1052, 0x4, true},
    {"TAG", 1053, 0x40000, true},       {"TREELINES", 1054, 0x8000, true}};
const BitRow SLD_STYLES[] = {
    {"SMOOTH", 1057, 0x4, false}, {"STATIC", 1056, 0x1, false}, {"VERTICAL", 1055, 0x2, false}};
const BitRow THU_OPTIONS[] = {
    {"LABEL", 1081, 0x1, true}, {"NOSEL", 1082, 0x2, true}, {"MULTISEL", 1083, 0x4, true}, {"HIGHLIGHT", 1084, 0x8, true}};
const BitRow TXT_STYLES[] = {{"EDIT", 1063, 0x1, false}, {"STATUS", 1064, 0x2, false}, {"GROUP", 1065, 0x4, false}};
const BitRow TXT_OPTIONS[] = {
    {"BOLD", 1066, 0x1, true},          {"BRTAG", 1067, 0x20, true},           {"COMMENTCOLOR", 1068, 0x80, true},
    {"DRAW", 1030, CTRL_OPTION_DRAW, true}, {"FLOAT", 1069, 0x1400, true},     {"INDENT", 1070, 0x10, true},
    {"INTEGER", 1071, 0xC00, true},     {"LINENUMBER", 1072, 0x40, true},      {"READONLY", 1073, 0x2, true},
    {"SINGLELINE", 1074, 0x4, true},    {"STATIC", 1075, 0x2000, true},        {"STRINGCOLOR", 1076, 0x100, true},
    {"UPPERCOLOR", 1077, 0x200, true},  {"WRAPPING", 1078, 0x8, true}};

// Linear search of one table; N is deduced from the array, so a table can grow without a count to
// keep in step.
template <size_t N>
const BitRow* FindIn(const BitRow (&rows)[N], int id)
{
    for (const BitRow& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Tries each table in turn and returns the first match, or null when the identifier is not a bit
// row; ApplyCtrlRow then leaves the JSON unchanged.
const BitRow* FindBitRow(int id)
{
    const BitRow* row = FindIn(TAB_OPTIONS, id);
    if (!row)
        row = FindIn(BTN_STYLES, id);
    if (!row)
        row = FindIn(BTN_OPTIONS, id);
    if (!row)
        row = FindIn(LST_OPTIONS, id);
    if (!row)
        row = FindIn(SLD_STYLES, id);
    if (!row)
        row = FindIn(THU_OPTIONS, id);
    if (!row)
        row = FindIn(TXT_STYLES, id);
    if (!row)
        row = FindIn(TXT_OPTIONS, id);
    return row;
}

// The integer keys of the value rows.
const struct
{
    // Row identifier, as FillCtrlProperties passes it to intRow.
    int id;
    // JSON key that ApplyCtrlRow writes the parsed integer to.
    const char* key;
} INT_KEYS[] = {{1058, "maxValue"}, {1059, "value"},  {1079, "margin"},     {1085, "space"},
                {1086, "width"},    {1087, "height"}, {1088, "labelHeight"}};

// The window's dependent style rows: the bits that must be set to show
// "True", and the row's own bit.
const struct
{
    // Window row identifier, matching the order of the dependent labels in FillProperties.
    int id;
    // All bits that must be set for the row to show "True"; for MINIMIZE, 0x7 means 0x1, 0x2 and
    // 0x4 together.
    uint64_t mask;
    // The row's own bit, the only one cleared when a fully set row is edited.
    uint64_t bit;
} DEPENDENT_STYLES[] = {{1014, 0x3, 0x2}, {1015, 0x7, 0x4}, {1016, 0xB, 0x8}, {1017, 0x13, 0x10}, {1018, 0x21, 0x20}};

// Accepts "1" or text equal to "True" under SCollateCompare; anything else, including an empty
// string, counts as false.
bool IsTrueText(const char* text)
{
    return strcmp(text, "1") == 0 || SCollateCompare(text, "True", true) == 0;
}

// The layout copy of the cell's current control, or null.
SJsonObj* CurrentJson(SGuiCell* cell)
{
    // Null unless the cell holds controls and m_currentCtrl indexes one of them.
    if (!cell || cell->m_kind != GUI_CELL_CTRL || cell->m_currentCtrl < 0 ||
        cell->m_currentCtrl >= cell->m_ctrls.GetCount())
        return nullptr;
    SJsonItem* layout = cell->m_ctrls[cell->m_currentCtrl]->m_layout;
    // A missing layout or one that is not a JSON object also gives null, so callers never treat
    // another kind as SJsonObj.
    return layout && layout->kind == JSON_KIND_OBJECT ? static_cast<SJsonObj*>(layout) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------
// [Rows]

ID SGuiEditor::AddGroupRow(const char* label)
{
    // With no property list nothing is added, and callers get ID_NONE.
    if (!m_properties)
        return ID_NONE;
    const ID row = m_properties->InsertItem(label, ID_ROOT, ID_LAST, ID_FIRST);
    // Value rows added after this nest under this group until the next group row.
    m_currentGroup = row;
    // The group row spans all columns and cannot be selected, so only value rows can be edited.
    if (SGuiListItem* item = m_properties->GetItem(row))
        item->flags = LIST_ITEM_SPAN | LIST_ITEM_NOSELECT;
    // Darker background on the first column to set the group apart from its values.
    m_properties->SetSubItemBackColor(row, 0x505050, ID_FIRST);
    m_properties->ExpandItem(row, true, false, false, true);
    return row;
}

// Adds one row under the current group; without a group it returns ID_NONE, so a group row must
// always come first.
ID SGuiEditor::AddValueRow(const char* label, int id, uint64_t flags, const char* value)
{
    if (!m_properties || m_currentGroup == ID_NONE)
        return ID_NONE;
    const ID row = m_properties->InsertItem(label, m_currentGroup, ID_LAST, ID_FIRST);
    if (row == ID_NONE)
        return ID_NONE;
    // The flags decide whether and how the value can be edited.
    m_properties->SetSubItemFlags(row, flags, m_valueColumn);
    // The row identifier is kept as the value column's integer, which ApplyQueuedProperties reads
    // back to route the edit.
    m_properties->SetSubItemInt(row, id, m_valueColumn);
    m_properties->SetSubItemText(row, value, m_valueColumn);
    return row;
}

void SGuiEditor::AddBoolRow(const char* label, int id, bool value)
{
    AddValueRow(label, id, TYPE_BOOL, value ? "True" : "False");
}

void SGuiEditor::AddIntRow(const char* label, int id, int64_t value)
{
    // The value is narrowed to int before formatting, so only int-range values are shown as given.
    SString text;
    text.Format("%d", static_cast<int>(value));
    AddValueRow(label, id, TYPE_INT, text);
}

void SGuiEditor::AddTextRow(const char* label, int id, const char* value)
{
    AddValueRow(label, id, TYPE_TEXT, value);
}

void SGuiEditor::AddChoiceRow(const char* label, int id, const SStringArray& choices, const char* value)
{
    // Choices are set only when the row was inserted, because m_properties may be null here.
    const ID row = AddValueRow(label, id, TYPE_CHOICE, value);
    if (row != ID_NONE)
        m_properties->SetSubItemValues(row, choices, m_valueColumn);
}

void SGuiEditor::AddCaptionRow(SJsonObj* json)
{
    // 1024 is the identifier ApplyCtrlRow maps back to the "caption" key.
    AddTextRow("Caption", 1024, json->ReadString("caption"));
}

void SGuiEditor::AddTipRow(SJsonObj* json)
{
    AddTextRow("Tip", 1025, json->ReadString("tip"));
}

void SGuiEditor::AddAlignRows(SJsonObj* json)
{
    // One "align" word holds both axes; each choice row shows only its own axis.
    const int64_t align = json->ReadInt("align");
    SStringArray horizontal;
    horizontal.Insert("Left", -1);
    horizontal.Insert("Center", -1);
    horizontal.Insert("Right", -1);
    // Center is tested before Right, so a word with both bits shows "Center"; with neither bit it
    // shows "Left".
    AddChoiceRow("Horz Align", 1026, horizontal,
                 (align & ALIGN_CENTER) ? "Center" : ((align & ALIGN_RIGHT) ? "Right" : "Left"));
    SStringArray vertical;
    vertical.Insert("Top", -1);
    vertical.Insert("Middle", -1);
    vertical.Insert("Bottom", -1);
    // The same order applies vertically: Middle, then Bottom, otherwise Top.
    AddChoiceRow("Vert Align", 1027, vertical,
                 (align & ALIGN_MIDDLE) ? "Middle" : ((align & ALIGN_BOTTOM) ? "Bottom" : "Top"));
}

void SGuiEditor::AddScrollRows(SJsonObj* json)
{
    AddBoolRow("Horz Scroll", 1028, json->ReadFlag("hscroll"));
    AddBoolRow("Vert Scroll", 1029, json->ReadFlag("vscroll"));
}

// The size, minimum and sizer rows of sub-cell index of the split cell;
// ofParent gives the selected cell's own rows (negative identifiers).
void SGuiEditor::AddSizeRows(SGuiCell* parent, int index, bool ofParent)
{
    // Each sub-cell owns three identifiers: size 3i, sizer 3i+1, minimum 3i+2; the selected cell's
    // own rows use their negatives minus one, e.g. index 2 gives -7, -8, -9.
    const bool cols = parent->m_kind == GUI_CELL_COLS;
    const int base = 3 * index;
    AddIntRow(cols ? "Width" : "Height", ofParent ? -(base + 1) : base, parent->m_sizes[index]);
    AddIntRow(cols ? "Min Width" : "Min Height", ofParent ? -(base + 3) : base + 2, parent->m_minSizes[index]);
    // Only a sizer between two sub-cells gets a row, so with three sub-cells just indexes 0 and 1
    // show one.
    if (index < parent->m_cells.GetCount() - 1)
        AddBoolRow("Sizer", ofParent ? -(base + 2) : base + 1, parent->m_sizers[index]);
}

void SGuiEditor::FillProperties()
{
    if (!m_properties)
        return;
    // The list is hidden while it is emptied and refilled, and shown again at the end.
    m_properties->m_shown = false;
    m_properties->RemoveAllItems();
    // Reset so that no new row attaches to a group that was just removed.
    m_currentGroup = ID_NONE;
    // Row identifiers start again: a waiting edit would name another row.
    m_pendingRows.Free();
    m_pendingTexts.Free();

    // With no selected cell the rows describe the edited window itself.
    SGuiCell* cell = m_edited.m_designSelection;
    if (!cell)
    {
        const uint64_t style = m_edited.m_style;
        AddGroupRow("Size");
        AddIntRow("Width", 1006, m_designWidth);
        AddIntRow("Height", 1007, m_designHeight);
        AddIntRow("Min Width", 1008, m_edited.m_minWidth);
        AddIntRow("Min Height", 1009, m_edited.m_minHeight);
        AddIntRow("Max Width", 1010, m_edited.m_maxWidth);
        AddIntRow("Max Height", 1011, m_edited.m_maxHeight);
        AddGroupRow("Styles");
        AddBoolRow("BORDER", 1013, (style & GUI_STYLE_BORDER) != 0);
        const char* dependent[] = {"CAPTION", "MINIMIZE", "MAXIMIZE", "CLOSE", "RESIZE"};
        // Each of the five labels pairs with the DEPENDENT_STYLES entry at the same index.
        for (int i = 0; i < 5; i++)
            AddBoolRow(dependent[i], DEPENDENT_STYLES[i].id,
                       (style & DEPENDENT_STYLES[i].mask) == DEPENDENT_STYLES[i].mask);
        AddBoolRow("TOOL", 1019, (style & GUI_STYLE_TOOL) != 0);
        AddBoolRow("TOPMOST", 1020, (style & GUI_STYLE_TOPMOST) != 0);
        AddBoolRow("TRAY", 1021, (style & GUI_STYLE_TRAY) != 0);
        AddGroupRow("General");
        AddTextRow("Caption", 1012, m_edited.m_caption);
    }
    else
    {
        // The root cell has no parent, so it gets no Cell group.
        if (SGuiCell* parent = cell->m_parent)
        {
            AddGroupRow("Cell");
            const int index = cell->GetIndexInParent();
            // Sub-cells of a page get no size rows, and neither does a cell missing from its
            // parent's list.
            if (parent->m_kind != GUI_CELL_PAGE && index >= 0)
                AddSizeRows(parent, index, true);
            AddTextRow("Color", 1001, SEditorColorText(cell->m_color));
            AddBoolRow("Left Border", 1002, (cell->m_borderMask & GUI_CELL_LEFT) != 0);
            AddBoolRow("Top Border", 1003, (cell->m_borderMask & GUI_CELL_TOP) != 0);
            AddBoolRow("Right Border", 1004, (cell->m_borderMask & GUI_CELL_RIGHT) != 0);
            AddBoolRow("Bottom Border", 1005, (cell->m_borderMask & GUI_CELL_BOTTOM) != 0);
        }
        // A cell showing a valid control gets the Control group; otherwise a split cell lists its
        // sub-cells.
        if (SJsonObj* json = CurrentJson(cell))
        {
            SGuiBase* ctrl = cell->m_ctrls[cell->m_currentCtrl];
            AddGroupRow("Control");
            // Flags 0: the type is shown but cannot be edited.
            AddValueRow("Type", 1022, 0, ctrl->GetTypeName());
            AddTextRow("Name", 1023, json->ReadString("name"));
            FillCtrlProperties(json);
        }
        else if (cell->m_kind == GUI_CELL_COLS || cell->m_kind == GUI_CELL_ROWS)
        {
            // One group per sub-cell, listing its controls and then its size rows with
            // non-negative identifiers.
            for (int i = 0; i < cell->m_cells.GetCount(); i++)
            {
                SString label;
                label.Format("Sub-Cell %d", i + 1);
                AddGroupRow(label);
                for (SGuiBase* ctrl : cell->m_cells[i]->m_ctrls)
                    AddValueRow("Control", -1, 0, ctrl->GetTypeName());
                AddSizeRows(cell, i, false);
            }
        }
    }
    m_properties->m_shown = true;
}

void SGuiEditor::FillCtrlProperties(SJsonObj* json)
{
    // Without a "type" value no control rows are added beyond Type and Name.
    if (!json)
        return;
    const SJsonItem* typeItem = json->Get("type");
    if (!typeItem || typeItem->kind != JSON_KIND_VALUE)
        return;
    // Both words are read once, and every bit row below tests against these copies.
    const uint64_t style = static_cast<uint64_t>(json->ReadInt("style"));
    const uint64_t option = static_cast<uint64_t>(json->ReadInt("option"));
    const uint32_t type = static_cast<uint32_t>(json->ReadInt("type"));

    // Adds one group of boolean rows; each row shows true only when all of its bits are set in its
    // word.
    auto bits = [&](const char* group, const BitRow* rows, size_t count) {
        AddGroupRow(group);
        for (size_t i = 0; i < count; i++)
        {
            const uint64_t word = rows[i].option ? option : style;
            AddBoolRow(rows[i].label, rows[i].id, (word & rows[i].bits) == rows[i].bits);
        }
    };
    // Falls back to mode 0 when "imageMode" is absent, is not a plain value, or lies outside 0 to
    // IMAGE_MODE_COUNT - 1.
    auto imageMode = [&](int id) {
        AddGroupRow("Values");
        const SJsonItem* item = json->Get("imageMode");
        const int64_t mode = json->ReadInt("imageMode");
        const bool valid = item && item->kind == JSON_KIND_VALUE && mode >= 0 && mode < IMAGE_MODE_COUNT;
        AddChoiceRow("Image Mode", id, m_imageModes, *m_imageModes[valid ? static_cast<int>(mode) : 0]);
    };
    auto intRow = [&](const char* label, int id, const char* key) { AddIntRow(label, id, json->ReadInt(key)); };
// Expands to a table and its element count for the bits lambda; it is undefined after the switch.
#define ROWS(table) table, sizeof(table) / sizeof(table[0])
    // Rows appear in call order, so for example the slider shows Tip before its styles; unknown
    // types add nothing more.
    switch (type)
    {
    case CTRL_TYPE_TAB:
        bits("Options", ROWS(TAB_OPTIONS));
        break;
    case CTRL_TYPE_BTN:
        bits("Styles", ROWS(BTN_STYLES));
        bits("Options", ROWS(BTN_OPTIONS));
        AddGroupRow("General");
        AddCaptionRow(json);
        AddTipRow(json);
        AddAlignRows(json);
        imageMode(1034);
        break;
    case CTRL_TYPE_LST:
        bits("Options", ROWS(LST_OPTIONS));
        AddGroupRow("General");
        AddScrollRows(json);
        break;
    case CTRL_TYPE_SLD:
        AddGroupRow("General");
        AddTipRow(json);
        bits("Styles", ROWS(SLD_STYLES));
        AddGroupRow("Values");
        intRow("Max Value", 1058, "maxValue");
        intRow("Value", 1059, "value");
        break;
    case CTRL_TYPE_THU:
        bits("Options", ROWS(THU_OPTIONS));
        AddGroupRow("General");
        AddScrollRows(json);
        AddGroupRow("Values");
        intRow("Space", 1085, "space");
        intRow("Width", 1086, "width");
        intRow("Height", 1087, "height");
        intRow("Label Height", 1088, "labelHeight");
        break;
    case CTRL_TYPE_TXT:
        bits("Styles", ROWS(TXT_STYLES));
        bits("Options", ROWS(TXT_OPTIONS));
        AddGroupRow("General");
        AddCaptionRow(json);
        AddTipRow(json);
        AddAlignRows(json);
        AddScrollRows(json);
        intRow("Margin", 1079, "margin");
        imageMode(1080);
        break;
    case CTRL_TYPE_USR:
        AddGroupRow("General");
        AddScrollRows(json);
        break;
    default:
        break;
    }
#undef ROWS
}

// ---------------------------------------------------------------------------
// [Edits]

void SGuiEditor::QueuePropertyChange(SGuiListSub* cell)
{
    // An edit without a list item has no row identifier to queue under.
    if (!cell || !cell->item)
        return;
    // A second edit of the same row before the queue is applied replaces the first text, so each
    // row is queued at most once.
    const int queued = m_pendingRows.Find(cell->item->id);
    if (queued >= 0)
    {
        *m_pendingTexts[queued] = cell->text;
    }
    else
    {
        m_pendingRows.Add(cell->item->id);
        m_pendingTexts.Insert(cell->text, -1);
    }
    // A one-millisecond timer on the host window, keyed by m_serial plus 100, is set only when the
    // host has a window.
    if (SGui* host = Host(); host && host->m_hwnd)
        SetTimer(host->m_hwnd, static_cast<UINT_PTR>(m_serial) + 100, 1, nullptr);
}

void SGuiEditor::ApplyQueuedProperties()
{
    // Edits are collected into local copies, so rows rebuilt by FillProperties during an apply do
    // not disturb the loop.
    if (!m_properties)
        return;
    // Every edit is checked before the first one is applied: applying
    // rebuilds the rows, whose identifiers then start again.
    SArray<int> rowIds;
    SStringArray texts;
    for (int i = 0; i < m_pendingRows.GetCount(); i++)
    {
        const SGuiListSub* cell = m_properties->FindCell(m_pendingRows[i], m_valueColumn);
        // An edit is dropped if its row has gone or the row's text no longer matches what was
        // queued.
        if (!cell || cell->text.CompareBytes(*m_pendingTexts[i]) != 0)
            continue;
        // cell->value is the identifier AddValueRow stored, not the list item's own id.
        rowIds.Add(cell->value);
        texts.Insert(cell->text, -1);
    }
    // The queues are emptied before applying; FillProperties would also empty them once a rebuild
    // happens.
    m_pendingRows.Free();
    m_pendingTexts.Free();
    for (int i = 0; i < rowIds.GetCount(); i++)
        OnPropertyChanged(rowIds[i], *texts[i]);
}

// Returns true when the identifier is a window row; the integer is parsed once, even for the
// caption row.
bool SGuiEditor::ApplyWindowRow(int rowId, const SString& text)
{
    const int number = SListParseInt(text);
    switch (rowId)
    {
    case 1006: m_designWidth = number; return true;
    case 1007: m_designHeight = number; return true;
    case 1008: m_edited.m_minWidth = number; return true;
    case 1009: m_edited.m_minHeight = number; return true;
    case 1010: m_edited.m_maxWidth = number; return true;
    case 1011: m_edited.m_maxHeight = number; return true;
    case 1012:
        // The caption is replaced only when it differs, and the live window's title follows when
        // the window exists.
        if (SCollateCompare(m_edited.m_caption, text, false) != 0)
        {
            m_edited.m_caption = text;
            if (m_edited.m_hwnd)
                SetWindowTextA(m_edited.m_hwnd, text);
        }
        return true;
    // These rows flip their bit without reading the text, so each accepted edit toggles them.
    case 1013: m_edited.m_style ^= GUI_STYLE_BORDER; return true;
    case 1019: m_edited.m_style ^= GUI_STYLE_TOOL; return true;
    case 1020: m_edited.m_style ^= GUI_STYLE_TOPMOST; return true;
    case 1021: m_edited.m_style ^= GUI_STYLE_TRAY; return true;
    default: break;
    }
    for (const auto& row : DEPENDENT_STYLES)
    {
        if (row.id != rowId)
            continue;
        // A fully set row clears only its own bit; otherwise the whole mask is set, e.g. MINIMIZE
        // from 0x1 gives 0x7.
        if ((m_edited.m_style & row.mask) == row.mask)
            m_edited.m_style &= ~row.bit;
        else
            m_edited.m_style |= row.mask;
        // Rows are rebuilt because other dependent rows share bits; setting MINIMIZE's 0x7 also
        // turns CAPTION's 0x3 true.
        FillProperties();
        RepaintHost();
        return true;
    }
    return false;
}

void SGuiEditor::ApplyCtrlRow(SGuiCell* cell, SJsonObj* json, int rowId, const SString& text)
{
    // Read before the switch; only the bit-row branch at the end uses them.
    const uint64_t style = static_cast<uint64_t>(json->ReadInt("style"));
    const uint64_t option = static_cast<uint64_t>(json->ReadInt("option"));
    switch (rowId)
    {
    case 1023:
        json->SetString("name", text);
        // The focused tree row's label is rewritten only when the edited control is the cell's
        // first.
        if (cell->m_currentCtrl == 0 && m_tree)
            m_tree->SetSubItemText(m_tree->GetFocusId(),
                                   GetCtrlLabel(cell->m_ctrls[0]->GetTypeName(), text), ID_FIRST);
        return;
    case 1024: json->SetString("caption", text); return;
    case 1025: json->SetString("tip", text); return;
    case 1026:
    {
        // Any text other than Center or Right maps to 0; only the low two bits are replaced, e.g.
        // 0x21 with Right becomes 0x22.
        const int64_t bit = text.Compare("CENTER", true) == 0 ? 1 : (text.Compare("RIGHT", true) == 0 ? 2 : 0);
        json->SetInt("align", (json->ReadInt("align") & ~int64_t(0x3)) | bit);
        return;
    }
    case 1027:
    {
        const int64_t bit =
            text.Compare("MIDDLE", true) == 0 ? 0x10 : (text.Compare("BOTTOM", true) == 0 ? 0x20 : 0);
        // The vertical choice replaces only 0x30, leaving the horizontal bits as they were.
        json->SetInt("align", (json->ReadInt("align") & ~int64_t(0x30)) | bit);
        return;
    }
    case 1028: json->SetBool("hscroll", IsTrueText(text)); return;
    case 1029: json->SetBool("vscroll", IsTrueText(text)); return;
    case 1034:
    case 1080:
        // Stores the index of the entry whose bytes match the text exactly; with no match
        // "imageMode" is left unchanged.
        for (int i = 0; i < m_imageModes.GetCount(); i++)
        {
            if (m_imageModes[i]->CompareBytes(text) == 0)
            {
                json->SetInt("imageMode", i);
                return;
            }
        }
        return;
    default: break;
    }
    // Integer rows parse the text and overwrite the key named in INT_KEYS.
    for (const auto& entry : INT_KEYS)
    {
        if (entry.id == rowId)
        {
            json->SetInt(entry.key, SListParseInt(text));
            return;
        }
    }
    if (const BitRow* row = FindBitRow(rowId))
    {
        const uint64_t word = row->option ? option : style;
        // Toggles as a unit: all bits set clears them all, otherwise all are set, e.g. 0x400 with
        // 0x1400 gives 0x1400.
        const uint64_t changed = (word & row->bits) == row->bits ? word & ~row->bits : word | row->bits;
        json->SetInt(row->option ? "option" : "style", static_cast<int64_t>(changed));
    }
}

// Routes an edit by identifier: window rows, then size rows below 1000, color, borders, and
// finally the current control's rows.
void SGuiEditor::OnPropertyChanged(int rowId, const SString& text)
{
    // Window rows only appear with no selection, and the early return below follows for them.
    if (rowId >= 1006 && rowId <= 1021)
        ApplyWindowRow(rowId, text);
    SGuiCell* cell = m_edited.m_designSelection;
    if (!cell)
        return;
    if (rowId < 1000)
    {
        // Negative identifiers belong to the selected cell's own entry in its parent, e.g. -9
        // gives n 8, sub-cell 2, remainder 2, the minimum.
        SGuiCell* target = rowId < 0 ? cell->m_parent : cell;
        const int n = rowId < 0 ? -rowId - 1 : rowId;
        const int i = n / 3;
        // Guards against an index beyond the target's sub-cells and against a cell without a
        // parent.
        if (target && i < target->m_cells.GetCount())
        {
            if (n % 3 == 0)
                target->m_sizes[i] = SListParseInt(text);
            else if (n % 3 == 1)
                target->m_sizers[i] = IsTrueText(text);
            else
                target->m_minSizes[i] = std::clamp(SListParseInt(text), 0, 65535);
        }
    }
    else if (rowId == 1001)
        cell->m_color = SEditorParseColor(text);
    else if (rowId >= 1002 && rowId <= 1005)
    {
        // Table index equals rowId minus 1002, matching the Left, Top, Right, Bottom row order.
        const uint32_t bits[] = {GUI_CELL_LEFT, GUI_CELL_TOP, GUI_CELL_RIGHT, GUI_CELL_BOTTOM};
        const uint32_t bit = bits[rowId - 1002];
        cell->m_borderMask = IsTrueText(text) ? (cell->m_borderMask | bit) : (cell->m_borderMask & ~bit);
    }
    else if (SJsonObj* json = CurrentJson(cell))
    {
        ApplyCtrlRow(cell, json, rowId, text);
        // The control is built again from its changed JSON in its place.
        if (SJsonObj* current = CurrentJson(cell))
        {
            // The control is recreated from a clone of its JSON at the same index, and the clone
            // is deleted once the call returns.
            SJsonObj* copy = current->Clone();
            SGuiBase* rebuilt = SGui::CreateCtrlFromJson(copy, cell, cell->m_currentCtrl, nullptr, true);
            delete copy;
            // Layout is updated before reselecting, so the rebuilt control has its place when the
            // cell is shown again.
            m_edited.UpdateLayout(nullptr, nullptr);
            // A failed rebuild removed the control: the rows follow the cell
            // as it is now, so that no row acts on another control.
            if (!rebuilt)
                FillTree(nullptr, ID_ROOT);
            SelectCell(cell);
        }
    }
    // Every edit with a selection ends with a layout of the edited window and of the host, then a
    // repaint.
    m_edited.UpdateLayout(nullptr, nullptr);
    if (SGui* host = Host())
        host->UpdateLayout(nullptr, nullptr);
    RepaintHost();
}

int64_t SGuiEditor::_SPropertyCtrl::OnNotify(SGuiBase* sender, int code, int64_t a, int64_t, void*)
{
    SGuiEditor* editor = m_editor;
    // Only notifications from this list itself are handled.
    if (!editor || sender != this)
        return 0;
    // Parameter a carries the edited sub-item; a zero value is ignored.
    if (code == CTRL_NOTIFY_LIST_EDIT_END && a)
    {
        // Applied after the notification: the host may still veto it, and
        // rebuilding the rows now would pull the cell from under the list.
        editor->QueuePropertyChange(reinterpret_cast<SGuiListSub*>(a));
    }
    else if (code == CTRL_NOTIFY_LIST_CONTEXT && a)
    {
        // Parameter a points to the click position, which ShowContextMenuFromPart makes relative
        // to the host.
        editor->ShowContextMenuFromPart(m_cell, *reinterpret_cast<const VEC2*>(a));
    }
    return 0;
}
