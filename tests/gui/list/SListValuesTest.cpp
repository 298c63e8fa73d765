/*
 * Tests SListModel's value handling through SpiedModel, which exposes the model, its options, an
 * Add helper that returns the new row's ID, and a spy that records notifications. The checks cover
 * text, pointer and integer searches, and property rows with byte ranges. They also cover integer
 * parsing, range hints, cell flags and copies, selection with focus and notifications, and row
 * comparison for sorting. Each test builds its own model, and the parameterised suites keep their
 * input and expected values in tables beside the checks.
 */
#include "gui/list/SListModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gui/list/ListModelSpy.h"

namespace
{
// Copies the model's selection into a vector so it can be compared with a literal; the unique_ptr
// deletes the array that GetSelection returns once it has been copied.
std::vector<ID> Selection(const SListModel& model)
{
    std::unique_ptr<SArray<ID>> ids(model.GetSelection());
    return std::vector<ID>(ids->begin(), ids->end());
}

// A null text pointer becomes an empty string, so a hint with no text compares equal to L"".
std::wstring Text(const SUniString& text)
{
    return std::wstring(text.GetText() ? text.GetText() : L"");
}
}  // namespace

// --- Searches -----------------------------------------------------------------------------

TEST(ListValuesSearch, FindItemByText)
{
    // Tree: "Hello" with child "deep match", "Later" with child "shallow match", then a top-level
    // row whose text is empty.
    SpiedModel m;
    const ID hello = m.Add("Hello");
    const ID deep = m.Add("deep match", hello);
    const ID later = m.Add("Later");
    const ID shallow = m.Add("shallow match", later);
    m.Add("");
    // Longer than every cell: nothing, and nothing read past a cell.
    EXPECT_EQ(m.model.FindItemByText("a text longer than every cell", ID_FIRST, ID_ROOT, true, true), ID_NONE);
    // Part of a text is enough, since "ell" is found inside "Hello"; with the fourth argument
    // false, only the top-level rows are searched.
    EXPECT_EQ(m.model.FindItemByText("ell", ID_FIRST, ID_ROOT, false, true), hello);
    // An empty search text finds nothing, even though one row's text is empty.
    EXPECT_EQ(m.model.FindItemByText("", ID_FIRST, ID_ROOT, true, true), ID_NONE);
    // A parent ID that names no row (99) gives ID_NONE.
    EXPECT_EQ(m.model.FindItemByText("ell", ID_FIRST, 99, true, true), ID_NONE);
    // Only nested rows contain "match", so nothing is found without descending.
    EXPECT_EQ(m.model.FindItemByText("match", ID_FIRST, ID_ROOT, false, true), ID_NONE);
    // Each level before the subtrees; the subtrees in order.
    EXPECT_EQ(m.model.FindItemByText("match", ID_FIRST, ID_ROOT, true, true), deep);
    // Starting at `later` limits the search to its subtree, so "shallow match" is found even
    // though "deep match" comes first in the whole tree.
    EXPECT_EQ(m.model.FindItemByText("match", ID_FIRST, later, true, true), shallow);
    // The last argument makes the search case-sensitive: "HELLO" misses with it true and finds
    // "Hello" with it false.
    EXPECT_EQ(m.model.FindItemByText("HELLO", ID_FIRST, ID_ROOT, false, true), ID_NONE);
    EXPECT_EQ(m.model.FindItemByText("HELLO", ID_FIRST, ID_ROOT, false, false), hello);
    // The list's option overrides a case-sensitive request.
    m.options = LIST_OPTION_INSENSITIVE;
    EXPECT_EQ(m.model.FindItemByText("HELLO", ID_FIRST, ID_ROOT, false, true), hello);
    // A column the rows have no cell in.
    m.model.InsertColumn(nullptr, ID_LAST);
    EXPECT_EQ(m.model.FindItemByText("ell", ID_SECOND, ID_ROOT, true, true), ID_NONE);
}

// A cell holds a pointer and an integer side by side: a1 gets both, and each search still finds
// it.
TEST(ListValuesSearch, FindByPointerAndIntegerSearchEveryLevel)
{
    SpiedModel m;
    int marker = 0;
    const ID a = m.Add("a");
    const ID a1 = m.Add("a1", a);
    const ID b = m.Add("b");
    m.model.SetSubItemPtr(a1, &marker, ID_FIRST);
    m.model.SetSubItemInt(a1, 7, ID_FIRST);
    m.model.SetSubItemInt(b, 7, ID_FIRST);
    EXPECT_EQ(m.model.FindItemByPtr(&marker, ID_FIRST, ID_ROOT), a1);
    // Both b and a1 hold 7, but b is on the top level, so it is found before the search descends
    // into a.
    EXPECT_EQ(m.model.FindItemByInt(7, ID_FIRST, ID_ROOT), b);
    // Starting at a confines the search to a's children, so a1 is found.
    EXPECT_EQ(m.model.FindItemByInt(7, ID_FIRST, a), a1);
    EXPECT_EQ(m.model.FindItemByInt(8, ID_FIRST, ID_ROOT), ID_NONE);
    EXPECT_EQ(m.model.FindItemByPtr(&marker, ID_FIRST, 99), ID_NONE);
}

// SelectItemByText needs the whole text to match, looks only at top-level rows and is
// case-sensitive unless the list option says otherwise.
TEST(ListValuesSearch, SelectItemByTextComparesWholeTopLevelTexts)
{
    SpiedModel m;
    const ID a = m.Add("Apple");
    m.Add("Apple pie", a);
    const ID b = m.Add("Banana");
    // "Apple pie" exists only as a child row, so it is not found.
    EXPECT_EQ(m.model.SelectItemByText("Apple pie", ID_FIRST), ID_NONE);
    EXPECT_EQ(m.model.SelectItemByText("banana", ID_FIRST), ID_NONE);
    // Failed lookups select nothing and send no notification.
    EXPECT_TRUE(m.spy.seen_.empty());
    EXPECT_EQ(m.model.SelectItemByText("Banana", ID_FIRST), b);
    EXPECT_EQ(m.model.GetFocusId(), b);
    // A successful match sends exactly one select notification.
    ASSERT_EQ(m.spy.Codes(LIST_NOTIFY_SELECT).size(), 1u);
    EXPECT_EQ(m.spy.Codes(LIST_NOTIFY_SELECT)[0].a, 0);
    m.options = LIST_OPTION_INSENSITIVE;
    // With the option, "APPLE" matches "Apple" but still not "Apple pie", because the whole text
    // must match.
    EXPECT_EQ(m.model.SelectItemByText("APPLE", ID_FIRST), a);
}

// --- Property rows -------------------------------------------------------------------------

TEST(ListValuesProperty, IntPropertyGoesUnderTheLastGroup)
{
    SpiedModel m;
    // While the list has no rows and only one column, AddIntProperty returns 0.
    EXPECT_EQ(m.model.AddIntProperty("Red", ID_NONE), 0u);
    // Property rows keep their value in the second column.
    m.model.InsertColumn(nullptr, ID_LAST);
    // With flags 0 the call makes a group row, which lands at the top level even though 77 names
    // no row here.
    const ID color = m.model.AddProperty(0, "Color", nullptr, nullptr, 77);
    ASSERT_NE(color, ID_NONE);
    const SGuiListItem* group = m.model.GetItem(color);
    EXPECT_EQ(group->parent, m.model.GetRoot());
    EXPECT_EQ(group->flags, 0xAu);
    EXPECT_TRUE(group->expanded);
    EXPECT_EQ(group->GetSubItem(ID_FIRST)->backColor, 0x505050u);

    // With ID_NONE as parent, the new property goes under the most recently added group.
    const ID red = m.model.AddIntProperty("Red", ID_NONE);
    const SGuiListItem* row = m.model.GetItem(red);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent, group);
    EXPECT_TRUE(row->expanded);
    // Adding a row under the group marks the group's first cell with LIST_SUB_PROPERTY.
    EXPECT_TRUE(group->GetSubItem(ID_FIRST)->flags & LIST_SUB_PROPERTY);
    const SGuiListSub* value = row->GetSubItem(ID_SECOND);
    // The value cell starts with "0" as both its text and its default, and the property name
    // becomes its key.
    EXPECT_EQ(value->text, "0");
    EXPECT_EQ(value->defaultText, "0");
    EXPECT_EQ(value->key, "Red");
    EXPECT_EQ(value->flags, 0x908u);
    EXPECT_EQ(row->GetSubItem(ID_FIRST)->value, 0);
    EXPECT_EQ(row->GetSubItem(ID_FIRST)->text, "Red");

    // Under a value row, the parent's last cell gets the reset button.
    const ID sub = m.model.AddProperty(LIST_SUB_TEXT, "Sub", "v", "d", red);
    EXPECT_EQ(m.model.GetItem(sub)->parent, row);
    EXPECT_TRUE(row->GetSubItem(ID_LAST)->flags & LIST_SUB_PROPERTY);
    // A value row whose parent ID names no row is refused with 0.
    EXPECT_EQ(m.model.AddProperty(LIST_SUB_TEXT, "None", "v", "d", 99), 0u);
}

// One byte-range case: the value cell's text and default before the call, the text expected
// afterwards, and the default the range must hold.
struct ByteRangeCase
{
    const char* text;
    const char* defaultText;
    const char* expected;
    int defaultValue;
};

class ListValuesByteRange : public testing::TestWithParam<ByteRangeCase>
{
};

TEST_P(ListValuesByteRange, ValueIsBroughtIntoTheRange)
{
    const ByteRangeCase c = GetParam();
    SpiedModel m;
    m.model.InsertColumn(nullptr, ID_LAST);
    const ID row = m.model.AddProperty(LIST_SUB_INT | LIST_SUB_EDITABLE, "v", c.text, c.defaultText, ID_ROOT);
    // A second call must leave the same range and text as a single call.
    m.model.SetByteRange(row);
    m.model.SetByteRange(row);
    const SGuiListItem* item = m.model.GetItem(row);
    ASSERT_NE(item->range, nullptr);
    EXPECT_EQ(item->range->min, 0);
    EXPECT_EQ(item->range->max, 255);
    EXPECT_EQ(item->range->step, 1);
    EXPECT_EQ(item->range->defaultValue, c.defaultValue);
    EXPECT_EQ(m.model.GetSubItemText(row, ID_SECOND), c.expected);
}

// Traces: 300 and -1 fall outside 0 to 255 and are replaced by the default 128, while 12 is kept.
// With "x" the default parses to 0 and the in-range 255 stays. The default "99999999999" saturates
// to 2147483647, and that value replaces 256 without being clamped. "abc" parses to 0, which is in
// range.
INSTANTIATE_TEST_SUITE_P(Table, ListValuesByteRange,
                         testing::Values(ByteRangeCase{"300", "128", "128", 128},
                                         ByteRangeCase{"-1", "128", "128", 128},
                                         ByteRangeCase{"99999999999", "7", "7", 7},
                                         ByteRangeCase{"12", "128", "12", 128},
                                         ByteRangeCase{"255", "x", "255", 0},
                                         ByteRangeCase{"256", "99999999999", "2147483647", 2147483647},
                                         ByteRangeCase{"abc", "5", "0", 5}));

// A row with no value cell gets no range, and an ID that names no row must be ignored without
// effect.
TEST(ListValuesProperty, ByteRangeNeedsAValueCell)
{
    SpiedModel m;
    const ID row = m.Add("row");
    m.model.SetByteRange(row);
    EXPECT_EQ(m.model.GetItem(row)->range, nullptr);
    m.model.SetByteRange(99);
}

// Text given to SListParseInt and the int32 value it must return.
struct ParseCase
{
    const char* text;
    int32_t value;
};

class ListValuesParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ListValuesParse, LeadingNumberSaturates)
{
    EXPECT_EQ(SListParseInt(GetParam().text), GetParam().value);
}

// Leading blanks are skipped, a sign is accepted and trailing text is ignored. Null, empty and
// non-numeric starts give 0, and so does a blank after the sign. Values past either int32 bound
// saturate at that bound.
INSTANTIATE_TEST_SUITE_P(Table, ListValuesParse,
                         testing::Values(ParseCase{"12", 12}, ParseCase{"  \t-34x", -34}, ParseCase{"+7", 7},
                                         ParseCase{"", 0}, ParseCase{nullptr, 0}, ParseCase{"x1", 0},
                                         ParseCase{"- 1", 0}, ParseCase{"2147483647", 2147483647},
                                         ParseCase{"99999999999", 2147483647},
                                         ParseCase{"-2147483648", INT32_MIN},
                                         ParseCase{"-99999999999999999999", INT32_MIN}));

// Range bounds and the hint text expected for them.
struct HintCase
{
    int32_t min;
    int32_t max;
    const wchar_t* hint;
};

class ListValuesHint : public testing::TestWithParam<HintCase>
{
};

TEST_P(ListValuesHint, RangeHint)
{
    SGuiListRangeInt range;
    range.min = GetParam().min;
    range.max = GetParam().max;
    EXPECT_EQ(Text(range.GetHint()), std::wstring(GetParam().hint));
}

// Both bounds at ±2147483647 give no hint. Only an upper bound gives "≤ max", only a lower bound
// gives "≥ min", and both give "min, max". INT32_MIN still counts as a lower bound, so only
// -2147483647 means no lower limit.
INSTANTIATE_TEST_SUITE_P(Table, ListValuesHint,
                         testing::Values(HintCase{-2147483647, 2147483647, L""},
                                         HintCase{-2147483647, 10, L"\u2264 10"},
                                         HintCase{0, 2147483647, L"\u2265 0"}, HintCase{0, 255, L"0, 255"},
                                         HintCase{-5, -1, L"-5, -1"},
                                         HintCase{-2147483647 - 1, 2147483647, L"\u2265 -2147483648"}));

// IsEditableType is true only when LIST_SUB_EDITABLE is combined with one of the type bits listed;
// the flag alone, a type alone, or the flag with property and bold flags gives false.
TEST(ListValuesCell, EditableTypeAndIconTips)
{
    SGuiListSub cell;
    cell.flags = LIST_SUB_EDITABLE;
    EXPECT_FALSE(cell.IsEditableType());
    for (uint64_t type : {0x10u, 0x20u, 0x40u, 0x80u, 0x100u, 0x200u, 0x400u, 0x1000u, 0x2000u})
    {
        cell.flags = LIST_SUB_EDITABLE | type;
        EXPECT_TRUE(cell.IsEditableType()) << type;
        cell.flags = type;
        EXPECT_FALSE(cell.IsEditableType()) << type;
    }
    cell.flags = LIST_SUB_EDITABLE | LIST_SUB_PROPERTY | LIST_SUB_BOLD;
    EXPECT_FALSE(cell.IsEditableType());
    // GetIconTip returns an empty string for any index outside the tips array, on either side.
    cell.iconTips.Insert("tip", -1);
    EXPECT_EQ(cell.GetIconTip(0), "tip");
    EXPECT_EQ(cell.GetIconTip(1), "");
    EXPECT_EQ(cell.GetIconTip(-1), "");
}

// Every setter's value must survive InsertItemCopy.
TEST(ListValuesCell, SettersAndCopies)
{
    SpiedModel m;
    const ID row = m.Add("row");
    int marker = 0;
    SStringArray choices;
    choices.Insert("one", -1);
    choices.Insert("two", -1);
    m.model.SetSubItemFlags(row, LIST_SUB_LIST | LIST_SUB_EDITABLE, ID_FIRST);
    m.model.SetSubItemEnabled(row, false, ID_FIRST);
    m.model.SetSubItemTextColor(row, 0x606060, ID_FIRST);
    m.model.SetSubItemKey(row, "key", ID_FIRST);
    m.model.SetSubItemDefault(row, "one", ID_FIRST);
    m.model.SetSubItemCheck(row, 1, ID_FIRST);
    m.model.SetSubItemValues(row, choices, ID_FIRST);
    m.model.SetSubItemPtr(row, &marker, ID_FIRST);
    // A null text is stored as an empty string, as checked on the copy below.
    m.model.SetSubItemText(row, nullptr, ID_FIRST);
    const SGuiListItem* item = m.model.GetItem(row);
    // ID_FIRST puts the copy before every other top-level row.
    const ID copy = m.model.InsertItemCopy(item, ID_ROOT, ID_FIRST);
    const SGuiListSub* cell = m.model.GetItem(copy)->GetSubItem(ID_FIRST);
    EXPECT_EQ(m.model.GetRoot()->children[0]->id, copy);
    // The copy gets its own cell, whose item pointer leads back to the copied row rather than to
    // the source row.
    EXPECT_NE(cell, item->GetSubItem(ID_FIRST));
    EXPECT_EQ(cell->item, m.model.GetItem(copy));
    EXPECT_EQ(cell->flags, LIST_SUB_LIST | LIST_SUB_EDITABLE);
    EXPECT_FALSE(cell->enabled);
    EXPECT_EQ(cell->textColor, 0x606060u);
    EXPECT_EQ(cell->key, "key");
    EXPECT_EQ(cell->defaultText, "one");
    EXPECT_EQ(cell->check, 1);
    // The data pointer is carried over as the same address.
    EXPECT_EQ(cell->data, &marker);
    EXPECT_EQ(cell->text, "");
    ASSERT_EQ(cell->choices.GetCount(), 2);
    EXPECT_EQ(*cell->choices[1], "two");
}

// --- Selection -------------------------------------------------------------------------------

class ListValuesSelection : public testing::Test
{
protected:
    void SetUp() override
    {
        // Multiple selection is needed for AddToSelection to succeed in these tests.
        m.options = LIST_OPTION_MULTISEL;
        // Rows 32 to 51.
        for (int i = 0; i < 20; i++)
            m.Add("row");
    }
    SpiedModel m;
};

TEST_F(ListValuesSelection, RemovingTheFocusPromotesTheLargestSelected)
{
    // Selecting with the last argument false sends no notification, so only the later adds and
    // removals are recorded.
    m.model.SelectItem(35, false, false, false);
    EXPECT_TRUE(m.model.AddToSelection(50));
    EXPECT_TRUE(m.model.AddToSelection(40));
    // Adding a row that is already selected returns false.
    EXPECT_FALSE(m.model.AddToSelection(40));
    // GetSelection lists the focus together with the other selected rows in ascending order.
    EXPECT_EQ(Selection(m.model), (std::vector<ID>{35, 40, 50}));
    EXPECT_TRUE(m.model.RemoveFromSelection(35));
    // Removing the focus promotes the largest remaining selected row (50), and m_selection then
    // holds only the other rows, not the focus.
    EXPECT_EQ(m.model.GetFocusId(), 50u);
    EXPECT_EQ(m.model.m_selection.GetCount(), 1);
    EXPECT_EQ(m.model.m_selection[0], 40u);
    // Removing a row that is not selected returns false.
    EXPECT_FALSE(m.model.RemoveFromSelection(35));
    const auto seen = m.spy.Codes(LIST_NOTIFY_SELECT);
    ASSERT_EQ(seen.size(), 3u);
    // The third notification is the removal of 35; arg[1] is 0 here, where a selection carries 1.
    EXPECT_EQ(seen[2].a, 1);
    EXPECT_EQ(seen[2].data.arg[0], 35);
    EXPECT_EQ(seen[2].data.arg[1], 0);
    EXPECT_EQ(seen[2].data.arg[2], 1);
    EXPECT_TRUE(m.model.RemoveFromSelection(50));
    EXPECT_TRUE(m.model.RemoveFromSelection(40));
    // Once nothing is selected there is no focus.
    EXPECT_EQ(m.model.GetFocusId(), ID_NONE);
}

TEST_F(ListValuesSelection, GetSelectionInsertsTheFocusInOrder)
{
    m.model.SelectItem(40, false, false, false);
    m.model.AddToSelection(50);
    m.model.AddToSelection(33);
    EXPECT_EQ(Selection(m.model), (std::vector<ID>{33, 40, 50}));
    EXPECT_TRUE(m.model.IsSelected(33));
    EXPECT_TRUE(m.model.IsSelected(40));
    EXPECT_FALSE(m.model.IsSelected(41));
    // ID_ALL counts as selected only when every row is, and 17 rows here are not.
    EXPECT_FALSE(m.model.IsSelected(ID_ALL));
    // SetFocusItem refuses an unselected row and returns false when the row already has focus;
    // moving to 50 leaves the selected set unchanged.
    EXPECT_FALSE(m.model.SetFocusItem(41));
    EXPECT_FALSE(m.model.SetFocusItem(40));
    EXPECT_TRUE(m.model.SetFocusItem(50));
    EXPECT_EQ(m.model.GetFocusId(), 50u);
    EXPECT_EQ(Selection(m.model), (std::vector<ID>{33, 40, 50}));
}

TEST_F(ListValuesSelection, SelectItemNotifiesOnlyChanges)
{
    // Selecting 36 a second time and clearing twice each notify only once, because only changes
    // are reported.
    m.model.SelectItem(36, false, true, true);
    m.model.SelectItem(36, false, true, true);
    m.model.SelectItem(ID_NONE, false, false, true);
    m.model.SelectItem(ID_NONE, false, false, true);
    const auto seen = m.spy.Codes(LIST_NOTIFY_SELECT);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].a, 1);
    EXPECT_EQ(seen[0].data.arg[0], 36);
    EXPECT_EQ(seen[0].data.arg[1], 1);
    EXPECT_EQ(seen[0].data.arg[2], 0);
    // Clearing reports a as 0 and row ID 0.
    EXPECT_EQ(seen[1].a, 0);
    EXPECT_EQ(seen[1].data.arg[0], 0);
    EXPECT_EQ(seen[1].data.arg[1], 0);
    // The root is never selected.
    m.model.SelectItem(ID_ROOT, false, false, true);
    EXPECT_EQ(m.model.GetFocusId(), ID_NONE);
}

TEST_F(ListValuesSelection, UserSelectionRespectsTheRowAndTheList)
{
    // Row 33 refuses selection by flag, and row 34 is hidden.
    m.model.GetItem(33)->flags = LIST_ITEM_NOSELECT;
    m.model.GetItem(34)->shown = false;
    // With the third argument true, both rows reject the selection; with it false (below), row 33
    // is selected despite its flag.
    m.model.SelectItem(33, false, true, true);
    m.model.SelectItem(34, false, true, true);
    EXPECT_EQ(m.model.GetFocusId(), ID_NONE);
    EXPECT_FALSE(m.model.AddToSelection(33));
    m.model.SelectItem(33, false, false, true);
    EXPECT_EQ(m.model.GetFocusId(), 33u);
    // LIST_OPTION_NOSEL blocks user selection and AddToSelection even when multiple selection is
    // allowed.
    m.options = LIST_OPTION_NOSEL | LIST_OPTION_MULTISEL;
    m.model.SelectItem(35, false, true, true);
    EXPECT_EQ(m.model.GetFocusId(), 33u);
    EXPECT_FALSE(m.model.AddToSelection(35));
    m.options = 0;
    // Without LIST_OPTION_MULTISEL, AddToSelection fails, and it also fails while there is no
    // focus.
    EXPECT_FALSE(m.model.AddToSelection(35));
    m.model.SelectItem(ID_NONE, false, false, false);
    EXPECT_FALSE(m.model.AddToSelection(35));
    EXPECT_EQ(m.model.GetFocusId(), ID_NONE);
}

TEST_F(ListValuesSelection, SelectWithRevealOpensTheParentsAndScrolls)
{
    m.spy.view.cellHeight = 100;
    const ID parent = m.Add("parent", 40);
    const ID child = m.Add("child", parent);
    // The first argument true reveals the row: every collapsed ancestor is expanded and the view
    // scrolls to show it.
    m.model.SelectItem(child, true, false, false);
    EXPECT_TRUE(m.model.GetItem(40)->expanded);
    EXPECT_TRUE(m.model.GetItem(parent)->expanded);
    // Row 40 is index 8, its child 9, the grandchild 10: the last whole row.
    EXPECT_EQ(m.spy.view.scrollY, 7);
}

TEST_F(ListValuesSelection, WholeListWalksAndHandlersThatDeleteRows)
{
    // Selecting ID_ALL walks all 20 rows and sends one notification per row.
    EXPECT_TRUE(m.model.AddToSelection(ID_ALL));
    EXPECT_TRUE(m.model.IsSelected(ID_ALL));
    EXPECT_EQ(m.spy.Codes(LIST_NOTIFY_SELECT).size(), 20u);
    EXPECT_TRUE(m.model.RemoveFromSelection(ID_ALL));
    EXPECT_EQ(m.model.GetFocusId(), ID_NONE);

    // A handler that deletes the next rows and adds new ones while the walk
    // runs: rows that are gone are skipped, the new ones are not visited.
    m.spy.handler = [&](const ListModelSpy::Seen& seen) {
        if (seen.code != LIST_NOTIFY_SELECT || seen.data.arg[1] != 1)
            return;
        // Only selections carry arg[1] == 1, so deselections do not trigger the handler.
        m.model.DeleteItem(static_cast<ID>(seen.data.arg[0] + 1), false);
        m.Add("new");
    };
    m.spy.seen_.clear();
    EXPECT_TRUE(m.model.AddToSelection(ID_ALL));
    std::vector<int64_t> added;
    for (const auto& seen : m.spy.Codes(LIST_NOTIFY_SELECT))
        added.push_back(seen.data.arg[0]);
    // Trace: selecting 32 deletes 33 and adds a row; the walk then skips 33 and selects 34, which
    // deletes 35, and so on up to 50. That makes 32, 34, …, 50, ten rows, and the rows added
    // during the walk are never visited.
    EXPECT_EQ(added.size(), 10u);
    EXPECT_EQ(added.front(), 32);
    EXPECT_EQ(added.back(), 50);
}

// With no rows, ID_ALL counts as selected, but ID_NONE never does.
TEST(ListValuesSelectionAll, EmptyListCountsAsAllSelected)
{
    SpiedModel m;
    EXPECT_TRUE(m.model.IsSelected(ID_ALL));
    EXPECT_FALSE(m.model.IsSelected(ID_NONE));
}

// --- Sorting -----------------------------------------------------------------------------------

namespace
{
// Cells for two rows in the second column and the sign that CompareRows must return for the given
// kind.
struct CompareCase
{
    const char* text;  // null: the row has no cell in the column
    const char* key;
    int value;
    const char* otherText;
    const char* otherKey;
    int otherValue;
    int kind;
    int expected;
};

class ListValuesCompare : public testing::TestWithParam<CompareCase>
{
};
}  // namespace

// Each case is checked both ways, so swapping the rows must negate the result.
TEST_P(ListValuesCompare, CellsInOneColumn)
{
    const CompareCase& c = GetParam();
    SpiedModel m;
    m.model.InsertColumn(nullptr, ID_LAST);
    const ID first = m.Add("first");
    const ID second = m.Add("second");
    // Setting the text is what gives a row a cell in ID_SECOND; skipping it leaves the row without
    // one.
    if (c.text)
    {
        m.model.SetSubItemText(first, c.text, ID_SECOND);
        m.model.SetSubItemKey(first, c.key, ID_SECOND);
        m.model.SetSubItemInt(first, c.value, ID_SECOND);
    }
    if (c.otherText)
    {
        m.model.SetSubItemText(second, c.otherText, ID_SECOND);
        m.model.SetSubItemKey(second, c.otherKey, ID_SECOND);
        m.model.SetSubItemInt(second, c.otherValue, ID_SECOND);
    }
    const SGuiListItem* a = m.model.GetItem(first);
    const SGuiListItem* b = m.model.GetItem(second);
    EXPECT_EQ(SListModel::CompareRows(a, b, ID_SECOND, c.kind), c.expected);
    EXPECT_EQ(SListModel::CompareRows(b, a, ID_SECOND, c.kind), -c.expected);
}

// Kind 1 compares texts case-sensitively, with a prefix before any longer text. Kind 2 compares
// keys: "k2" after "k1" gives 1 even though "a" comes before "b". Kind 3 compares the integer
// values, so -5 before 3 and 7 equal to 7. Kinds 4 and 0 treat these rows as equal.
INSTANTIATE_TEST_SUITE_P(
    Table, ListValuesCompare,
    testing::Values(CompareCase{"apple", "", 0, "banana", "", 0, 1, -1},
                    // Case-sensitive: capitals before small letters.
                    CompareCase{"Zebra", "", 0, "apple", "", 0, 1, -1},
                    CompareCase{"app", "", 0, "apple", "", 0, 1, -1},
                    CompareCase{"same", "", 0, "same", "", 0, 1, 0},
                    CompareCase{"a", "k2", 0, "b", "k1", 0, 2, 1},
                    CompareCase{"a", "", -5, "b", "", 3, 3, -1},
                    CompareCase{"a", "", 7, "b", "", 7, 3, 0},
                    CompareCase{"a", "", 1, "b", "", 2, 4, 0},
                    CompareCase{"a", "", 1, "b", "", 2, 0, 0},
                    // A row without a cell sorts first; two without are equal.
                    CompareCase{nullptr, "", 0, "b", "", 0, 1, -1},
                    CompareCase{nullptr, "", 0, nullptr, "", 0, 3, 0}));
