#pragma once

#include <cstdint>

#include "core/SArray.h"
#include "core/SMap.h"
#include "core/SString.h"
#include "core/SStringArray.h"
#include "core/SUniString.h"
#include "core/Types.h"

// The list, tree and property-list model without its window: columns, the
// tree of rows under an invisible root, the cells, identifiers and
// selectors, the tree operations, the displayed-row arithmetic, the column
// widths, the selection, the searches, property rows and value ranges, and
// the hit records that drawing leaves. SGuiList adds the window: the scroll
// range, painting and input.
//
// Rows and columns are addressed by ID. Values from ID_USER up are
// identifiers handed out by the model's two counters (never reused until
// RemoveAllItems or RemoveAllColumns resets them); ID_FIRST, ID_SECOND,
// ID_THIRD and ID_LAST select by position (children of the root, or
// columns); ID_ROOT is the root row, or as a column the first column;
// ID_ALL makes the operations that accept it act on every row (never the
// root) or column. A selector that names nothing makes an operation a silent
// no-op that answers ID_NONE, null or false.

class SListModel;

// --- Option word of the list (LIST_OPTION_*) -------------------------------------
enum : uint64_t
{
    LIST_OPTION_COLHEADER = 0x1,
    LIST_OPTION_ROWHEADER = 0x2,
    LIST_OPTION_SINGLECOLHEADER = 0x4,
    LIST_OPTION_HIGHLIGHT = 0x8,
    LIST_OPTION_EXPANDICON = 0x10,
    LIST_OPTION_NOROOTICON = 0x20,
    LIST_OPTION_EXPANDDISABLE = 0x40,
    LIST_OPTION_NOINDENT = 0x80,
    LIST_OPTION_NOSEL = 0x100,
    LIST_OPTION_NOFOCUS = 0x200,
    LIST_OPTION_DRAG = 0x400,
    LIST_OPTION_MULTISEL = 0x800,
    LIST_OPTION_DELETABLE = 0x1000,
    LIST_OPTION_INSENSITIVE = 0x2000,
    LIST_OPTION_NOROWLINES = 0x4000,
    LIST_OPTION_TREELINES = 0x8000,
    LIST_OPTION_EDITABLE = 0x10000,
    LIST_OPTION_NOCOLLINES = 0x20000,
    LIST_OPTION_TAG = 0x40000,
    LIST_OPTION_NOWHEEL = 0x80000,
};

// --- Column flags ------------------------------------------------------------------
enum : uint64_t
{
    LIST_COL_BOLD = 0x1,     // bold header text
    LIST_COL_ONEICON = 0x4,  // the cells' icons share one slot, kept when a cell has none
    LIST_COL_CHECK = 0x8,    // a check box in every cell of the column
};

// --- Row flags ---------------------------------------------------------------------
enum : uint64_t
{
    LIST_ITEM_BOLD = 0x1,       // bold row-header text
    LIST_ITEM_SPAN = 0x2,       // the first cell spans every column
    LIST_ITEM_SEPARATOR = 0x4,  // a separator line below the row
    LIST_ITEM_NOSELECT = 0x8,   // the user cannot select the row
};

// --- Cell flags and value types ------------------------------------------------------
enum : uint64_t
{
    LIST_SUB_BOLD = 0x1,
    LIST_SUB_ICONBUTTONS = 0x2,  // icons highlight under the pointer
    LIST_SUB_NOINDENT = 0x4,
    LIST_SUB_EDITABLE = 0x8,
    LIST_SUB_BOOL = 0x10,        // "True" or "False"
    LIST_SUB_COLOR = 0x20,       // rrggbb
    LIST_SUB_FLOAT = 0x40,
    LIST_SUB_CUSTOM = 0x80,
    LIST_SUB_INT = 0x100,
    LIST_SUB_LIST = 0x200,       // one of the cell's choices
    LIST_SUB_TEXT = 0x400,
    LIST_SUB_PROPERTY = 0x800,   // a reset button at the right end
    LIST_SUB_PASSWORD = 0x1000,  // drawn as bullets while editable
    LIST_SUB_COLORA = 0x2000,    // rrggbbaa
};

// --- Hit kinds ------------------------------------------------------------------------
enum
{
    LIST_HIT_ROW = 0,
    LIST_HIT_CELL = 1,
    LIST_HIT_CHECK = 2,
    LIST_HIT_ICON = 3,
    LIST_HIT_EXPAND = 4,
    LIST_HIT_VALUE = 5,
    LIST_HIT_RESET = 6,
};

// --- Drag modes -------------------------------------------------------------------------
enum
{
    LIST_DRAG_NONE = 0,
    LIST_DRAG_ITEM = 1,
    LIST_DRAG_VALUE = 2,
};

// The notifications the model sends (the toolkit's CTRL_NOTIFY_LIST_ codes).
enum
{
    LIST_NOTIFY_SELECT = 4005,
    LIST_NOTIFY_MOVE = 4009,
    LIST_NOTIFY_DELETE = 4011,
};

// Minimum and maximum of a range that has none.
constexpr int32_t LIST_RANGE_NO_MIN = -2147483647;
constexpr int32_t LIST_RANGE_NO_MAX = 2147483647;

// The leading decimal number of a text: blanks (space, TAB), an optional
// sign, digits; saturated to the 32-bit range; 0 when there is none.
int32_t SListParseInt(const char* text);

// A column, owned by the model.
struct SGuiListCol
{
    ID id = ID_NONE;
    uint64_t flags = 0;
    // -1 takes a share of the free width.
    int width = -1;
    uint32_t color = 0xFF000000;
    SString title;
    uint32_t align = 17;
};

// Value range of a property row, owned by the row. An INT cell reads the
// four values as signed integers.
class SGuiListRangeInt
{
public:
    virtual ~SGuiListRangeInt();
    // The range as text beside an editable value: empty without either
    // bound, "<= max" or ">= min" with one, "min, max" with both.
    virtual SUniString GetHint();

    int32_t min = LIST_RANGE_NO_MIN;
    int32_t max = LIST_RANGE_NO_MAX;
    int32_t defaultValue = 0;
    int32_t step = 1;
};

struct SGuiListItem;

// A cell: at most one per row and column, owned by its row.
struct SGuiListSub
{
    SGuiListItem* item = nullptr;
    SGuiListCol* column = nullptr;
    uint64_t flags = 0;
    uint32_t backColor = 0xFF000000;
    uint32_t textColor = 0xFF000000;
    // A 1-pixel line at the cell's left edge; 0xFF000000 draws none.
    uint32_t lineColor = 0xFF000000;
    SString text;
    bool enabled = true;
    uint32_t align = 0;
    // In a LIST_COL_CHECK column: 1 on, 0 and -1 off.
    int check = -1;
    // Image numbers of the control's image list; -1 leaves an empty slot.
    SArray<int> icons;
    SArray<int> iconBars;
    SArray<unsigned long> iconBarColors;
    SArray<int> iconBarWidths;
    SStringArray iconTips;
    SString key;
    int value = 0;
    SString defaultText;
    // Never dereferenced by the list.
    void* data = nullptr;
    SStringArray choices;

    // A copy of the tip of icon n; empty outside the tips.
    SString GetIconTip(int n) const;
    // LIST_SUB_EDITABLE together with one of the value type bits.
    bool IsEditableType() const;
    // Every field of the source but the row.
    void CopyFrom(const SGuiListSub& source);
};

// A row, and the root. Deleting a row deletes its children, cells and range
// without notifications.
struct SGuiListItem
{
    SGuiListItem() = default;
    SGuiListItem(const SGuiListItem&) = delete;
    SGuiListItem& operator=(const SGuiListItem&) = delete;
    ~SGuiListItem();

    SListModel* list = nullptr;
    SGuiListItem* parent = nullptr;
    ID id = ID_NONE;
    // Rows with it off are not drawn, not counted and not selectable by the
    // user; no list operation clears it.
    bool shown = true;
    bool expanded = false;
    SMap<ID, SGuiListSub*> cells;
    SArray<SGuiListItem*> children;
    uint64_t flags = 0;
    uint32_t headerColor = 0xFF000000;
    SString headerText;
    uint32_t headerAlign = 17;
    SGuiListRangeInt* range = nullptr;

    // The cell of a column selector (as the model resolves columns;
    // identifiers from ID_USER looked up directly), or null.
    SGuiListSub* GetSubItem(ID column) const;
    // The column's cell, created empty when missing; null for no column.
    SGuiListSub* GetOrCreateSubItem(SGuiListCol* column);
    // A copy of the source entered under the source's column.
    SGuiListSub* AddSubItemCopy(const SGuiListSub* source);
    void DeleteSubItems();
    // The next row in display order (descending into children when the row
    // has some and, with expandedOnly, is expanded), or null at the end.
    SGuiListItem* GetNextVisible(bool expandedOnly) const;
    int GetChildIndex(const SGuiListItem* child) const;
};

// One drawn cell of the last frame, in control coordinates.
struct SGuiListHit
{
    SGuiListItem* item = nullptr;
    SGuiListSub* cell = nullptr;
    REC2 rowRect = {0, 0, 0, 0};
    REC2 cellRect = {0, 0, 0, 0};
    REC2 checkRect = {0, 0, 0, 0};
    SArray<REC2> iconRects;
    REC2 expandRect = {0, 0, 0, 0};
    REC2 valueRect = {0, 0, 0, 0};
    REC2 resetRect = {0, 0, 0, 0};

    SGuiListHit* Clone() const;
};

// What lies under a point: an owned copy of the hit record (or null), its
// LIST_HIT_ kind and the icon number (-1 for other kinds).
struct LISTCTRL_HITINFO
{
    LISTCTRL_HITINFO() = default;
    LISTCTRL_HITINFO(const LISTCTRL_HITINFO&) = delete;
    LISTCTRL_HITINFO& operator=(const LISTCTRL_HITINFO&) = delete;
    ~LISTCTRL_HITINFO() { delete hit; }
    void Clear();

    SGuiListHit* hit = nullptr;
    int kind = 0;
    int index = -1;
};

// Data of the list's selection, move and drag notifications; zero where a
// notification does not fill it.
struct LISTCTRL_NOTIFY
{
    int64_t arg[8];
};

// What the model reads of its control.
struct LIST_VIEW
{
    bool hasCell;
    // The control's rectangle in its cell.
    int cellWidth;
    int cellHeight;
    int scrollBarWidth;
    bool hScrollShown;
    bool vScrollShown;
    // Vertical scroll position, in rows.
    int scrollY;
    uint64_t options;
    // Line height of the control's normal font, in pixels.
    float fontLineHeight;
};

// The control side of a model: its view, its scroll range and its owner.
class SListHost
{
public:
    virtual ~SListHost() = default;
    virtual LIST_VIEW GetListView() const = 0;
    // Content size: width in pixels, height in rows.
    virtual void SetListContentSize(int width, int rows) = 0;
    // Writes the vertical scroll position as it is.
    virtual void SetListScrollY(int rows) = 0;
    // Sends a notification to the owner; its answer.
    virtual int64_t ListNotify(int code, int64_t a, int64_t b, void* data) = 0;
};

class SListModel
{
public:
    SListModel();
    SListModel(const SListModel&) = delete;
    SListModel& operator=(const SListModel&) = delete;
    // Empties the selection without a notification, then every row and
    // column; the host is no longer told.
    virtual ~SListModel();

    void SetHost(SListHost* host) { m_host = host; }
    // Both counters at ID_USER, no rows, one default column.
    void Reset();

    // --- Columns --------------------------------------------------------------
    // A new column (copying the template's flags, width, colour, title and
    // alignment) at the position; its identifier.
    ID InsertColumn(const SGuiListCol* templ, ID position);
    SGuiListCol* GetColumn(ID id) const;
    int GetColumnCount() const { return m_columns.GetCount(); }
    // ID_ALL: every column.
    void SetColumnText(const char* text, ID column);
    // Every cell of every row and every column; the hit records and the
    // hover go as well, since they point at cells.
    void RemoveAllColumns();
    // A new array of the column widths for the available width (the caller
    // deletes it), or null without columns. Flexible columns share what the
    // fixed ones and the column lines leave, the first taking the remainder;
    // the share may be zero or negative.
    SArray<int>* UpdateColumnWidths(int available) const;

    // --- Rows -----------------------------------------------------------------
    // A row whose cell in the column holds the text; ID_NONE when the column
    // or the parent does not exist.
    ID InsertItem(const char* text, ID parent, ID position, ID column);
    // A row copying the source's row fields and cells (not its children or
    // range); ID_NONE without a source or parent.
    ID InsertItemCopy(const SGuiListItem* source, ID parent, ID position);
    SGuiListItem* GetItem(ID id) const;
    SGuiListItem* GetRoot() const { return m_root; }
    int GetItemCount() const { return m_items.GetCount(); }
    // ID_ROOT and ID_ALL: every row. A selected row clears the selection
    // first (notifying); with notify CTRL_NOTIFY_LIST_DELETE goes out for
    // the row before its children are deleted. Handlers may delete rows: the
    // row is looked up again after each notification.
    bool DeleteItem(ID id, bool notify);
    bool DeleteChildren(ID id, bool notify);
    void RemoveAllItems();
    bool ExpandItem(ID id, bool expand, bool recursive, bool parents, bool update);
    // Moves a row as a child (first, or last with after) or as a sibling
    // (before, or after the target). Nothing moves onto itself, a missing
    // row, into the row's own subtree, or beside the root.
    ID MoveItem(ID id, ID target, bool asChild, bool after);
    ID GetPrevSibling(ID id) const;
    // The row's index in display order below start (null: the root), or the
    // index of the last row counted when it is not found (found untouched).
    int GetVisibleIndex(ID id, bool expandedOnly, const SGuiListItem* start, bool* found) const;
    // Scrolls so that the row is visible; true when the position changed.
    bool EnsureVisible(ID id);
    // Rows fitting the inner height: whole ones, or partly fitting ones too.
    int GetVisibleRowCount(bool wholeOnly) const;
    int GetHeightForRows(int rows) const;
    // Row height including its 1-pixel row line.
    int GetPitch() const;
    // The content size: column widths and displayed rows, counted afresh.
    // Nothing while m_autoUpdate is off. Inserting and deleting rows keep the
    // count without walking the tree, so an owner that sets a row's shown or
    // expanded field directly calls this afterwards.
    void UpdateScroll();
    // The hit record under the point; true when info changed.
    bool HitTest(LISTCTRL_HITINFO& info, VEC2 point) const;
    // Drops the hit records of the last frame.
    void ClearHits();
    // Takes a record that drawing made.
    void AddHit(SGuiListHit* hit) { m_hits.Add(hit); }
    const SArray<SGuiListHit*>& GetHits() const { return m_hits; }

    // --- Cell values ------------------------------------------------------------
    // Each setter fetches the cell of every addressed row (ID_ALL: every row)
    // and column (ID_ALL: every column) with GetOrCreateSubItem.
    void SetSubItemText(ID row, const char* text, ID column);
    void SetSubItemFlags(ID row, uint64_t flags, ID column);
    void SetSubItemProperty(ID row, ID column);
    void SetSubItemEnabled(ID row, bool enabled, ID column);
    void SetSubItemBackColor(ID row, uint32_t color, ID column);
    void SetSubItemTextColor(ID row, uint32_t color, ID column);
    void SetSubItemKey(ID row, const char* key, ID column);
    void SetSubItemInt(ID row, int value, ID column);
    void SetSubItemDefault(ID row, const char* text, ID column);
    void SetSubItemPtr(ID row, void* data, ID column);
    void SetSubItemCheck(ID row, int check, ID column);
    void SetSubItemValues(ID row, const SStringArray& values, ID column);
    SString GetSubItemText(ID row, ID column) const;

    // --- Searches ---------------------------------------------------------------
    // The first row below the parent whose cell contains the text; every
    // level is searched before the subtrees of its rows.
    ID FindItemByText(const char* text, ID column, ID parent, bool recursive, bool matchCase) const;
    ID FindItemByPtr(const void* data, ID column, ID parent) const;
    ID FindItemByInt(int value, ID column, ID parent) const;
    // Selects the first child of the root whose cell text equals the text.
    ID SelectItemByText(const char* text, ID column);

    // --- Property rows ------------------------------------------------------------
    // Type 0: a group row at the end of the top level; else a value row under
    // the parent (below ID_ROOT: the last top-level row). The row's
    // identifier, 0 when none was added.
    ID AddProperty(uint64_t type, const char* name, const char* value, const char* defaultText, ID parent);
    ID AddIntProperty(const char* name, ID parent);
    // The row's range becomes 0 to 255 and its value is brought into it.
    void SetByteRange(ID row);

    // --- Selection -----------------------------------------------------------------
    void SelectItem(ID id, bool reveal, bool byUser, bool notify);
    bool SetFocusItem(ID id);
    bool AddToSelection(ID id);
    bool RemoveFromSelection(ID id);
    bool IsSelected(ID id) const;
    // A new array of every selected row, ascending; the caller deletes it.
    SArray<ID>* GetSelection() const;
    ID GetFocusId() const { return m_focusId; }
    bool IsRowSelected(const SGuiListItem* row) const;

    // --- Sorting -------------------------------------------------------------------------
    // -1, 0 or 1 as the row's cell in the column sorts before, with or after
    // the other's: kind 1 by text, 2 by key (both case-sensitive collation,
    // a prefix first), 3 by value; other kinds 0. A row without a cell there
    // (or no row) sorts first; two without are equal.
    static int CompareRows(const SGuiListItem* row, const SGuiListItem* other, ID column, int kind);

    // --- Keyboard ------------------------------------------------------------------------
    // The row the Up key goes to from the row: its previous sibling, or, when
    // that sibling is expanded and shown, the row reached through last
    // children down to a collapsed or childless one; for a first child its
    // parent. ID_NONE when that would be the root or the row is missing.
    ID GetRowAbove(ID id) const;
    // The row the Down key goes to: the first child of an expanded row with
    // children, else the next sibling of the row or of its nearest ancestor
    // that has one; ID_NONE at the end.
    ID GetRowBelow(ID id) const;
    // Type-ahead: the first child of the focus row's parent (of the root when
    // no real row has the focus) whose first-column text starts with the
    // letter, ignoring case; ID_NONE when there is none.
    ID FindRowByLetter(char letter) const;
    // The keys that act on the model alone: Up, Down, Left, Right, Delete,
    // Ctrl+A and type-ahead, with the modifier mask of the moment (1 Shift,
    // 2 Ctrl without Alt, 4 Alt). True when the key was acted on (the caller
    // repaints).
    bool HandleKey(int key, int modifiers);

    // --- Mouse -----------------------------------------------------------------------------
    // One button event at a point in control coordinates: button 0 left, 1
    // right; pressed for the button going down, else a click. A press
    // selects (a range with Shift, a toggle with Ctrl, with multiple
    // selection); a press outside every row clears the selection. A click
    // on a value area, expand icon, cell icon or check box of an enabled
    // cell acts on it and tells the owner. The modifier mask as for
    // HandleKey.
    void MouseButton(VEC2 point, int button, bool pressed, int modifiers);
    // The pointer moved to the point ((-1, -1) when it left): the hover
    // record and, with LIST_OPTION_HIGHLIGHT, the hot row follow. True when
    // either changed.
    bool UpdateHover(VEC2 point);

    // --- Fields ----------------------------------------------------------------------
    int m_rowHeight;
    int m_indent;
    int m_iconSize;
    int m_rowHeaderWidth;
    // UpdateScroll does nothing while false (bulk fills).
    bool m_autoUpdate;
    ID m_nextColumnId;
    ID m_nextItemId;
    SArray<SGuiListCol*> m_columns;
    ID m_focusId;
    // The other selected rows, ascending.
    SArray<ID> m_selection;
    ID m_hotId;
    LISTCTRL_HITINFO m_hover;
    int m_dragMode;
    ID m_dragId;
    ID m_dropId;
    bool m_dropAsChild;
    bool m_dropAfter;
    SGuiListSub* m_valueDragCell;
    VEC2 m_valueDragStart;
    bool m_editing;

protected:
    LIST_VIEW GetView() const;
    uint64_t GetOptions() const { return GetView().options; }
    int64_t NotifyHost(int code, int64_t a, int64_t b, void* data);

private:
    // A row by identifier (no selectors).
    SGuiListItem* FindRow(ID id) const;
    // Every row's identifier, ascending: the ID_ALL walks go over such a
    // copy, so handlers that add or delete rows cannot upset them.
    SArray<ID> SnapshotIds() const;
    template <class F>
    void ForEachCell(ID row, ID column, F apply);
    // The row is displayed: shown, and every ancestor below the root
    // expanded and shown.
    bool IsDisplayed(const SGuiListItem* row) const;
    int CountDisplayedRows() const;
    // A selected row lies below the row.
    bool HasSelectionBelow(const SGuiListItem* parent) const;
    // Deletes every row below the parent without notifications, taking them
    // out of the identifier map, the hover and the value drag.
    void DropSubtrees(SGuiListItem* parent);
    // A row is being deleted: the hot row and the drop target no longer name it.
    void ForgetRow(ID id);
    // The content size from a known row count.
    void ApplyScroll(int rows);
    // After a row was added or removed: keeps the displayed-row count
    // without walking the tree when it is known.
    void UpdateScrollForRow(const SGuiListItem* row, int delta);
    ID FindByText(const SGuiListItem* parent, const char* text, int textLength, ID column, bool recursive,
                  bool matchCase) const;
    template <class Match>
    ID FindBy(const SGuiListItem* parent, ID column, Match match) const;
    void SendSelect(int64_t a, ID row, int selected, int kind);
    // Shift-click: the anchor's siblings from the anchor towards the row,
    // up to and including it, added to the selection.
    void AddRange(ID clickedId);

    SListHost* m_host;
    SGuiListItem* m_root;
    SMap<ID, SGuiListItem*> m_items;
    SArray<SGuiListHit*> m_hits;
    // Displayed rows as of the last count, or -1 when unknown.
    int m_shownRows;
};
