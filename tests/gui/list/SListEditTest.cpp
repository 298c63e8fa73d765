/*
 * Tests the edit rules of the list: how a committed entry becomes cell text, how a boolean cell
 * toggles, which editor a cell's flags choose, and where a choice list opens. It then tests how
 * property values reset and when an open editor closes. The rule tests call the free functions
 * directly. The reset tests build value rows with AddProperty on a SpiedModel, then call
 * ResetValue or ResetClicked and count EDIT_END notifications. The spy's answer can veto a reset,
 * and its handler can change the model while a notification is running. The editor tests set the
 * edit fields by hand, delete something, and check the editorsClosed count.
 */
#include "gui/list/SListModel.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "tests/gui/list/ListModelSpy.h"

namespace
{
constexpr int EDIT_END = LIST_NOTIFY_EDIT_END;
// Flags for the editable INT value cells that Value creates.
constexpr uint64_t EDIT_INT = LIST_SUB_INT | LIST_SUB_EDITABLE;

// Builds expected float text through SetFloat, so the tests follow SString's float format instead
// of spelling it out.
std::string FloatText(float value)
{
    SString text;
    text.SetFloat(value);
    return text.GetText();
}

// Sets only min, max and the default, which are the fields the commit rules read here.
SGuiListRangeInt Range(int32_t min, int32_t max, int32_t defaultValue)
{
    SGuiListRangeInt range;
    range.min = min;
    range.max = max;
    range.defaultValue = defaultValue;
    return range;
}
}  // namespace

// --- What a commit makes of the entry ------------------------------------------------

struct RuleCase
{
    const char* entry;
    bool ranged;  // 0 .. 255, default 128
    bool isFloat;
    std::string expected;
};

class ListEditCommit : public testing::TestWithParam<RuleCase>
{
};

TEST_P(ListEditCommit, EntryBecomesTheCellText)
{
    const RuleCase& c = GetParam();
    const SGuiListRangeInt range = Range(0, 255, 128);
    const SGuiListRangeInt* r = c.ranged ? &range : nullptr;
    // A null range means no range check, so unranged entries only saturate.
    const SString text = c.isFloat ? SListCommitFloat(c.entry, r) : SListCommitInt(c.entry, r);
    EXPECT_EQ(std::string(text.GetText()), c.expected) << '"' << c.entry << '"';
}

// Examples: "300" lies outside 0 .. 255 and takes the default 128, not 255. "99999999999" first
// saturates to 2147483647; with a range that is then out of range and gives 128. "3e" reads as 3.
// Text with no number reads as 0, which lies inside the range and stays 0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ListEditCommit,
    testing::Values(
        // Out of range takes the default, not the nearer bound.
        RuleCase{"300", true, false, "128"}, RuleCase{"-1", true, false, "128"},
        RuleCase{"12", true, false, "12"}, RuleCase{"255", true, false, "255"},
        // A number of any length saturates before the range check instead of wrapping into it.
        RuleCase{"99999999999", true, false, "128"}, RuleCase{"4294967308", true, false, "128"},
        RuleCase{"99999999999", false, false, "2147483647"}, RuleCase{"-99999999999", false, false, "-2147483648"},
        // The leading number; none gives 0.
        RuleCase{"", false, false, "0"}, RuleCase{"  42abc", false, false, "42"},
        RuleCase{"abc", true, false, "0"},
        RuleCase{"", false, true, FloatText(0.0f)}, RuleCase{"1.5x", false, true, FloatText(1.5f)},
        RuleCase{"-2.5e1", false, true, FloatText(-25.0f)}, RuleCase{"3e", false, true, FloatText(3.0f)},
        RuleCase{"300.5", true, true, FloatText(128.0f)}, RuleCase{"12.25", true, true, FloatText(12.25f)},
        // Beyond the float range: the largest float, never "inf"; hexadecimal and nan are no numbers here.
        RuleCase{"1e999", false, true, FloatText(FLT_MAX)}, RuleCase{"-1e999", false, true, FloatText(-FLT_MAX)},
        RuleCase{"1e999", true, true, FloatText(128.0f)}, RuleCase{"0x10", false, true, FloatText(0.0f)},
        RuleCase{"nan", false, true, FloatText(0.0f)}, RuleCase{"inf", false, true, FloatText(0.0f)}));

// "true" in any case and "1" count as true and flip to "False"; anything else, including empty
// text and "10", flips to "True".
TEST(ListEditRules, BooleanToggle)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"true", "False"}, {"TRUE", "False"}, {"1", "False"}, {"False", "True"}, {"yes", "True"}, {"", "True"},
        {"10", "True"}};
    for (const auto& c : cases)
        EXPECT_STREQ(SListToggleBool(c.first).GetText(), c.second) << c.first;
}

// By the table, BOOL wins over INT, COLORA over FLOAT and CUSTOM over INT, while PASSWORD alone
// gives no special editor (0).
TEST(ListEditRules, EditTypeIsTheFirstEditableTypeInOrder)
{
    struct Case
    {
        uint64_t flags;
        uint64_t type;
    };
    const Case cases[] = {
        {LIST_SUB_EDITABLE | LIST_SUB_BOOL | LIST_SUB_INT, LIST_SUB_BOOL},
        {LIST_SUB_EDITABLE | LIST_SUB_COLORA | LIST_SUB_FLOAT, LIST_SUB_COLORA},
        {LIST_SUB_EDITABLE | LIST_SUB_CUSTOM | LIST_SUB_INT, LIST_SUB_CUSTOM},
        {LIST_SUB_EDITABLE | LIST_SUB_LIST, LIST_SUB_LIST},
        {LIST_SUB_EDITABLE | LIST_SUB_PASSWORD, 0},
        // Without LIST_SUB_EDITABLE every cell gets the plain text editor.
        {LIST_SUB_INT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SListEditType(c.flags), c.type) << std::hex << c.flags;
}

TEST(ListEditRules, ChoiceListOpensBelowOrAboveInsideTheWorkArea)
{
    // Given as x, y, width, height: the area spans 100 .. 600 vertically.
    const REC2 work = {0, 100, 800, 500};  // 100 .. 600
    // 200 + 20 = 220, and 220 + 100 = 320 fits, so the list opens below.
    EXPECT_EQ(SListChoiceTop(200, 20, 100, work), 220);
    EXPECT_EQ(SListChoiceTop(480, 20, 100, work), 500);  // bottom exactly at the edge
    // Below would end at 500 + 20 + 100 = 620, past 600, so the list opens above at 500 - 100 - 2
    // = 398.
    EXPECT_EQ(SListChoiceTop(500, 20, 100, work), 398);  // above: 100 + 2 higher
    // Too tall for either side: the top stays on the work area.
    EXPECT_EQ(SListChoiceTop(150, 20, 460, work), 100);
}

// --- Resets ------------------------------------------------------------------------------

class ListReset : public testing::Test
{
protected:
    // Appends a column so each row has the ID_SECOND value cell that Text and FindCell use.
    void SetUp() override { m.model.InsertColumn(nullptr, ID_LAST); }

    // A value row "name" = value, default "0", under the parent.
    ID Value(const char* name, const char* value, ID parent)
    {
        // Arguments are flags, name, value, default and parent; every value row here has the
        // default "0".
        return m.model.AddProperty(EDIT_INT, name, value, "0", parent);
    }
    SString Text(ID row) const { return m.model.GetSubItemText(row, ID_SECOND); }
    // Counts EDIT_END notifications, one for each reset that was reported to the owner.
    size_t Sent() const { return m.spy.Codes(EDIT_END).size(); }

    SpiedModel m;
};

// A value already equal to its default is not reset: ResetValue returns false and sends no
// notification.
TEST_F(ListReset, ValueAtItsDefaultSendsNothing)
{
    const ID row = Value("a", "0", ID_ROOT);
    EXPECT_FALSE(m.model.FindCell(row, ID_SECOND)->ResetValue());
    EXPECT_EQ(Sent(), 0u);
}

// The notification already carries the new text "0" in the cell, but the owner's veto (answer 1)
// puts back "7" and ResetValue returns false. Without an answer the reset holds and ResetValue
// returns true.
TEST_F(ListReset, ResetIsReportedWithTheNewTextAndCanBeVetoed)
{
    const ID row = Value("a", "7", ID_ROOT);
    SGuiListSub* cell = m.model.FindCell(row, ID_SECOND);
    std::string seenText;
    m.spy.handler = [&](const ListModelSpy::Seen& seen) {
        seenText = reinterpret_cast<SGuiListSub*>(seen.a)->text.GetText();
    };
    m.spy.answer = [](const ListModelSpy::Seen&) { return 1; };
    EXPECT_FALSE(cell->ResetValue());
    EXPECT_EQ(seenText, "0");
    EXPECT_STREQ(Text(row).GetText(), "7");

    m.spy.answer = nullptr;
    EXPECT_TRUE(cell->ResetValue());
    EXPECT_STREQ(Text(row).GetText(), "0");
}

// The owner clears every row during the notification and also vetoes; the reset must still return
// false. In the group walk, the first reset removes the remaining rows, so only one notification
// is sent and the walk stops there.
TEST_F(ListReset, OwnerThatRebuildsTheRowsWhileVetoingIsSafe)
{
    const ID group = m.model.AddProperty(0, "G", "", "", ID_ROOT);
    const ID a = Value("a", "5", group);
    Value("b", "6", group);
    m.spy.handler = [&](const ListModelSpy::Seen&) { m.model.RemoveAllItems(); };
    m.spy.answer = [](const ListModelSpy::Seen&) { return 1; };
    EXPECT_FALSE(m.model.FindCell(a, ID_SECOND)->ResetValue());
    // Forgets the first half's notifications, so Sent counts only the group walk.
    m.spy.seen_.clear();
    // The group's walk finds its rows gone after the first reset.
    m.spy.handler = nullptr;
    const ID g2 = m.model.AddProperty(0, "G", "", "", ID_ROOT);
    Value("a", "5", g2);
    Value("b", "6", g2);
    m.spy.handler = [&](const ListModelSpy::Seen&) { m.model.RemoveAllItems(); };
    m.model.ResetClicked(g2, ID_ROOT);
    EXPECT_EQ(Sent(), 1u);
    EXPECT_EQ(m.model.GetItemCount(), 0);
}

// Resetting g1 touches only a and b, and sends one notification for each changed row; c under g2
// keeps "7".
TEST_F(ListReset, GroupResetTouchesOnlyItsOwnRows)
{
    const ID g1 = m.model.AddProperty(0, "G1", "", "", ID_ROOT);
    const ID a = Value("a", "5", g1);
    const ID b = Value("b", "6", g1);
    const ID g2 = m.model.AddProperty(0, "G2", "", "", ID_ROOT);
    const ID c = Value("c", "7", g2);
    // The group row has the reset button that AddProperty gave it.
    ASSERT_TRUE(m.model.FindCell(g1, ID_ROOT)->flags & LIST_SUB_PROPERTY);
    m.model.ResetClicked(g1, ID_ROOT);
    EXPECT_STREQ(Text(a).GetText(), "0");
    EXPECT_STREQ(Text(b).GetText(), "0");
    EXPECT_STREQ(Text(c).GetText(), "7");
    EXPECT_EQ(Sent(), 2u);
    (void)g2;
}

TEST_F(ListReset, ChildlessRowResetsTheRowsAfterIt)
{
    // Top-level value rows follow the group rows instead of sitting under
    // them. From a group row the walk ends at the next group row.
    const ID g1 = m.model.AddProperty(0, "G1", "", "", ID_ROOT);
    const ID a = Value("a", "5", ID_ROOT);
    m.model.AddProperty(0, "G2", "", "", ID_ROOT);
    const ID b = Value("b", "6", ID_ROOT);
    m.model.ResetClicked(g1, ID_ROOT);
    EXPECT_STREQ(Text(a).GetText(), "0");
    EXPECT_STREQ(Text(b).GetText(), "6");

    // From a row that is not a group row, group rows are passed over and a
    // plain row ends the walk.
    m.model.RemoveAllItems();
    // An inserted row given the property flag, not an AddProperty group row.
    const ID header = m.model.InsertItem("header", ID_ROOT, ID_LAST, ID_ROOT);
    m.model.SetSubItemProperty(header, ID_ROOT);
    const ID a2 = Value("a", "5", ID_ROOT);
    m.model.AddProperty(0, "G", "", "", ID_ROOT);
    const ID b2 = Value("b", "6", ID_ROOT);
    m.model.InsertItem("plain", ID_ROOT, ID_LAST, ID_ROOT);
    const ID c2 = Value("c", "7", ID_ROOT);
    // The walk resets a2, passes over group G, resets b2 and stops at "plain", so c2 keeps "7".
    m.model.ResetClicked(header, ID_ROOT);
    EXPECT_STREQ(Text(a2).GetText(), "0");
    EXPECT_STREQ(Text(b2).GetText(), "0");
    EXPECT_STREQ(Text(c2).GetText(), "7");
}

// The hand-built hit puts the reset button at x 180 .. 200 on row 0 .. 20, so the point 185, 5
// lies on it.
TEST_F(ListReset, ResetButtonClickReachesTheReset)
{
    const ID row = Value("a", "9", ID_ROOT);
    SGuiListItem* item = m.model.GetItem(row);
    SGuiListHit* hit = new SGuiListHit;
    hit->item = item;
    hit->cell = item->GetSubItem(ID_SECOND);
    hit->rowRect = REC2{0, 0, 200, 20};
    hit->cellRect = REC2{100, 0, 100, 21};
    hit->resetRect = REC2{180, 0, 20, 20};
    m.model.AddHit(hit);
    // The press selects only; the click resets.
    m.model.MouseButton(VEC2{185, 5}, 0, true, 0);
    EXPECT_STREQ(Text(row).GetText(), "9");
    m.model.MouseButton(VEC2{185, 5}, 0, false, 0);
    EXPECT_STREQ(Text(row).GetText(), "0");
}

// --- The editor goes with its row -------------------------------------------------------------

TEST_F(ListReset, DeletingTheEditedRowClosesTheEditor)
{
    struct Case
    {
        const char* what;
        // Only case 2 removes something unrelated to the edited row and column.
        int deleted;  // 0 the edited row, 1 its parent, 2 another row, 3 every row, 4 every column
    };
    for (const Case c : {Case{"row", 0}, Case{"parent", 1}, Case{"other", 2}, Case{"all rows", 3},
                         Case{"all columns", 4}})
    {
        // The fixture model is reused, so each case starts from empty rows and measures
        // editorsClosed as a difference from before.
        m.model.RemoveAllItems();
        const ID parent = m.model.InsertItem("p", ID_ROOT, ID_LAST, ID_ROOT);
        const ID edited = Value("a", "1", parent);
        const ID other = Value("b", "2", ID_ROOT);
        // Sets the editor state by hand on the edited row's value column, as an open editor would.
        m.model.m_editing = true;
        m.model.m_editRowId = edited;
        m.model.m_editColumnId = m.model.GetColumn(ID_SECOND)->id;
        const int before = m.spy.editorsClosed;
        switch (c.deleted)
        {
        case 0: m.model.DeleteItem(edited, true); break;
        case 1: m.model.DeleteItem(parent, false); break;
        case 2: m.model.DeleteItem(other, true); break;
        case 3: m.model.RemoveAllItems(); break;
        default: m.model.RemoveAllColumns(); break;
        }
        // Every deletion except the unrelated row closes the editor once and clears the edited
        // row.
        const bool closes = c.deleted != 2;
        EXPECT_EQ(m.spy.editorsClosed - before, closes ? 1 : 0) << c.what;
        EXPECT_EQ(m.model.m_editing, !closes) << c.what;
        EXPECT_EQ(m.model.m_editRowId, closes ? ID_NONE : edited) << c.what;
    }
}
