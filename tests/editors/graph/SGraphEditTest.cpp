#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/SJsonObj.h"
#include "tests/editors/graph/GraphEditFixture.h"

namespace
{
using F = EditFixture;

std::string Clip(const GraphTestOwner& owner)
{
    return owner.clipboard.GetText();
}

// A box that loads everywhere but on one board.
class PickyBox : public SGraphBox
{
public:
    static SGraphBoard* refuseOn;
    bool Load(const SJsonObj* object, const VEC2* offset) override
    {
        return board != refuseOn && SGraphBox::Load(object, offset);
    }
};
SGraphBoard* PickyBox::refuseOn = nullptr;

class PickyOwner : public GraphTestOwner
{
public:
    SGraphBox* CreateBox(int type) override { return type == 0 ? new PickyBox() : nullptr; }
};
}  // namespace

// --- Clipboard -----------------------------------------------------------------

// Three boxes are copied, two linked to each other and one linked to a box
// outside; a second board takes them with new identifiers.
TEST(SGraphClipboard, CopyWritesTheSelectionAndPasteRenumbersIt)
{
    EditFixture from;
    SGraphBox* a = from.Box(0, 0);
    SGraphBox* b = from.Box(200, 0);
    SGraphBox* c = from.Box(0, 200);
    SGraphBox* outside = from.Box(400, 400);
    F::Child(a, b);
    F::Child(c, outside);
    from.board.SetSelection(F::List({a, b, c}), a, false);
    ASSERT_TRUE(from.board.Copy());
    const std::string text = Clip(from.owner);
    EXPECT_EQ(std::string::npos, text.find("srcs"));
    EXPECT_NE(std::string::npos, text.find("\"trgs\":[]"));
    EXPECT_EQ(0u, text.find("{\"signature\":\"XlitmvwZ\",\"boxes\":["));

    EditFixture to;
    SGraphBox* existing = to.Box(0, 0);
    const int first = to.board.nextId;
    const VEC2 point = {500, 600};
    ASSERT_TRUE(to.board.Paste(&point, text.c_str()));
    ASSERT_EQ(4, to.board.boxes.GetCount());
    for (int i = 0; i < 3; i++)
    {
        SGraphBox* box = to.board.boxes[i + 1];
        EXPECT_EQ(first + 4 * i, box->id);
        for (int p = 0; p < 3; p++)
            EXPECT_EQ(first + 4 * i + p + 1, box->plugs[p]->id);
    }
    SGraphBox* a2 = to.board.boxes[1];
    SGraphBox* b2 = to.board.boxes[2];
    SGraphBox* c2 = to.board.boxes[3];
    ASSERT_EQ(1, F::Right(a2)->targets.GetCount());
    EXPECT_EQ(F::Left(b2), F::Right(a2)->targets[0]);
    EXPECT_TRUE(F::Right(c2)->targets.IsEmpty());
    EXPECT_EQ(500, SGraphBoard::GetBounds(F::List({a2, b2, c2})).x);
    EXPECT_EQ(600, SGraphBoard::GetBounds(F::List({a2, b2, c2})).y);
    EXPECT_EQ(3, to.board.selection.GetCount());
    EXPECT_EQ(a2, to.board.focus);
    EXPECT_NE(existing, to.board.focus);
}

TEST(SGraphClipboard, PasteNextToAFocusedBoxLandsOneStepFurther)
{
    EditFixture f;
    SGraphBox* a = f.Box(40, 64);
    f.board.SetSelection(F::List({a}), a, false);
    ASSERT_TRUE(f.board.Copy());
    ASSERT_TRUE(f.board.Paste(nullptr, nullptr));
    ASSERT_EQ(2, f.board.boxes.GetCount());
    const REC2 was = a->outer;
    const REC2 now = f.board.boxes[1]->outer;
    EXPECT_EQ(was.x + 24, now.x);
    EXPECT_EQ(was.y + 24, now.y);
}

// Every refused paste leaves the document as it was and makes no record.
TEST(SGraphClipboard, RefusedPasteChangesNothing)
{
    const std::string box = R"({"type":0,"id":3,"x":0,"y":0})";
    const struct
    {
        const char* label;
        std::string text;
        std::function<void(EditFixture&)> setup;
    } rows[] = {
        {"another editor's text", R"({"signature":"other","boxes":[)" + box + "]}", nullptr},
        {"signature not a string", R"({"signature":5,"boxes":[)" + box + "]}", nullptr},
        {"white space first", R"( {"signature":"XlitmvwZ","boxes":[)" + box + "]}", nullptr},
        {"no boxes array", R"({"signature":"XlitmvwZ","boxes":{}})", nullptr},
        {"two boxes of one identifier", R"({"signature":"XlitmvwZ","boxes":[)" + box + "," + box + "]}", nullptr},
        {"an unknown box type", R"({"signature":"XlitmvwZ","boxes":[{"type":7,"id":3}]})", nullptr},
        {"every box refused", R"({"signature":"XlitmvwZ","boxes":[)" + box + "]}",
         [](EditFixture& f) { f.board.refusePaste = true; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        EditFixture f;
        SGraphBox* a = f.Box(0, 0);
        SGraphBox* b = f.Box(100, 0);
        F::Child(a, b);
        f.board.SetSelection(F::List({b}), b, false);
        if (row.setup)
            row.setup(f);
        const std::string before = Canonical(f.board);
        EXPECT_FALSE(f.board.Paste(nullptr, row.text.c_str()));
        EXPECT_EQ(before, Canonical(f.board));
        EXPECT_EQ(-1, f.owner.GetUndoStack().GetIndex());
    }
}

// A box that loads on the scratch board but not on the document: nothing of
// the paste stays, byte for byte.
TEST(SGraphClipboard, PasteFailingOnTheBoardTakesBackWhatItLoaded)
{
    PickyOwner owner;
    EditBoard board(&owner);
    owner.board = &board;
    PickyBox::refuseOn = nullptr;
    SGraphBox* a = AddBox(&board, 0, 0);
    board.SetSelection(F::List({a}), a, false);
    ASSERT_TRUE(board.Copy());
    SJsonObj json;
    ASSERT_TRUE(board.Save(&json));
    std::string before = json.GetCompactText().GetText();
    before.erase(0, before.find(','));

    PickyBox::refuseOn = &board;
    EXPECT_FALSE(board.Paste(nullptr, nullptr));
    SJsonObj after;
    ASSERT_TRUE(board.Save(&after));
    std::string text = after.GetCompactText().GetText();
    text.erase(0, text.find(','));  // the identifier counter may have moved on
    EXPECT_EQ(before, text);
    EXPECT_EQ(-1, owner.GetUndoStack().GetIndex());
    PickyBox::refuseOn = nullptr;
}

TEST(SGraphClipboard, CutDeletesOnlyWhatReachedTheClipboard)
{
    {
        SCOPED_TRACE("empty selection");
        EditFixture f;
        f.Box(0, 0);
        EXPECT_TRUE(f.board.Cut());
        EXPECT_EQ(R"({"signature":"XlitmvwZ","boxes":[]})", Clip(f.owner));
        EXPECT_EQ(1, f.board.boxes.GetCount());
    }
    {
        SCOPED_TRACE("refusing clipboard");
        EditFixture f;
        SGraphBox* a = f.Box(0, 0);
        f.board.SetSelection(F::List({a}), a, false);
        f.owner.clipboardRefuses = true;
        EXPECT_FALSE(f.board.Copy());
        EXPECT_FALSE(f.board.Cut());
        EXPECT_EQ(1, f.board.boxes.GetCount());
        EXPECT_EQ(a, f.board.focus);
    }
    {
        SCOPED_TRACE("cut then paste");
        EditFixture f;
        SGraphBox* a = f.Box(0, 0);
        f.board.SetSelection(F::List({a}), a, false);
        EXPECT_TRUE(f.board.Cut());
        EXPECT_TRUE(f.board.boxes.IsEmpty());
        EXPECT_EQ(nullptr, f.board.focus);
        EXPECT_TRUE(f.board.Paste(nullptr, nullptr));
        EXPECT_EQ(1, f.board.boxes.GetCount());
    }
}

// --- Selection -------------------------------------------------------------------

TEST(SGraphSelection, ToggleAndSelectFromX)
{
    EditFixture f;
    SGraphBox* a = f.Box(0, 0);
    SGraphBox* b = f.Box(100, 0);
    SGraphBox* c = f.Box(200, 0);
    f.board.SetSelection(F::List({a, b}), b, false);
    f.board.ToggleSelect(b);
    EXPECT_EQ(a, f.board.focus);
    EXPECT_EQ(-1, f.owner.GetUndoStack().GetIndex());
    f.board.ToggleSelect(b);
    EXPECT_EQ(b, f.board.focus);
    EXPECT_EQ(0, f.owner.GetUndoStack().GetIndex());

    f.board.focusCalls = 0;
    f.board.SelectFromX(1000, false);
    EXPECT_EQ(0, f.board.focusCalls);
    f.board.SelectFromX(100, false);
    EXPECT_EQ(b, f.board.focus);
    SArray<int> ids;
    f.board.GetSelectedIds(&ids);
    ASSERT_EQ(3, ids.GetCount());
    EXPECT_EQ(c->id, ids[2]);
    ASSERT_TRUE(f.owner.StepUndo());
    EXPECT_EQ(2, f.board.selection.GetCount());
}

// --- Tree layout -------------------------------------------------------------------

TEST(SGraphArrange, ChildrenStackInAColumnRightOfTheRoot)
{
    EditFixture f;
    f.owner.options |= GRAPH_OPTION_TREE;
    SGraphBox* root = AddBox(&f.board, 100, 96);
    SGraphPlug* out = AddPlug(root, GRAPH_PLUG_RIGHT);
    SGraphBox* kids[2];
    for (SGraphBox*& kid : kids)
    {
        kid = AddBox(&f.board, 700, 700);
        out->Link(AddPlug(kid, GRAPH_PLUG_LEFT), false);
        ASSERT_EQ(46, kid->outer.h);
    }
    ASSERT_EQ(60, root->outer.w);
    ASSERT_TRUE(f.board.AutoArrange(nullptr, true, false));
    EXPECT_EQ(216, kids[0]->x);  // 100 + 60 + 60, snapped to 8
    EXPECT_EQ(96, kids[0]->y);
    EXPECT_EQ(216, kids[1]->x);
    EXPECT_EQ(152, kids[1]->y);
    EXPECT_EQ(100, root->x);
    EXPECT_EQ(0, f.owner.GetUndoStack().GetIndex());

    root->expanded = false;
    kids[1]->y = 500;
    EXPECT_TRUE(f.board.AutoArrange(root, true, false));
    EXPECT_EQ(500, kids[1]->y);
    EXPECT_EQ(0, f.owner.GetUndoStack().GetIndex());
}

// Parent links that form a cycle end every walk; with every box a child,
// there is no root to start from.
TEST(SGraphArrange, CyclesEnd)
{
    for (int size : {2, 3})
    {
        SCOPED_TRACE(size);
        EditFixture f;
        f.owner.options |= GRAPH_OPTION_TREE;
        std::vector<SGraphBox*> ring;
        for (int i = 0; i < size; i++)
            ring.push_back(f.Box(i * 100, 0));
        for (int i = 0; i + 1 < size; i++)
            F::Child(ring[i], ring[i + 1]);
        // The recorded link that closes the ring arranges the tree.
        ASSERT_TRUE(F::Right(ring[size - 1])->Link(F::Left(ring[0]), true));
        EXPECT_FALSE(f.board.AutoArrange(nullptr, false, false));
        EXPECT_TRUE(f.board.AutoArrange(ring[0], true, false));
        ring[0]->SetExpanded(false, true, true, true, nullptr);
        for (SGraphBox* box : ring)
            EXPECT_FALSE(box->expanded);
        int y = 0;
        ring[1]->expanded = true;
        EXPECT_TRUE(ring[1]->ArrangeChildren(&y, nullptr));
    }
}

// In document mode the owner's content size belongs to the document it shows:
// the scratch board a paste loads into leaves it alone.
TEST(SGraphClipboard, PasteKeepsTheOwnersContentSize)
{
    EditFixture f;
    f.owner.options |= GRAPH_OPTION_DOCUMENT;
    f.Box(0, 100);
    f.board.UpdateExtent();
    const VEC2 content = f.owner.contentSize;
    ASSERT_GT(content.y, 0);
    EXPECT_FALSE(f.board.Paste(nullptr, R"({"signature":"XlitmvwZ","boxes":[{"type":9}]})"));
    EXPECT_EQ(content.y, f.owner.contentSize.y);
}

// Without a point or a focused box the copied coordinates are added to the
// board point at the centre of the visible area; a zoom not yet set counts as
// the smallest one.
TEST(SGraphClipboard, PasteWithoutFocusGoesToTheCentreOfTheView)
{
    const struct
    {
        float zoom;
        VEC2 expected;
    } rows[] = {
        {1.0f, {5 + 200 - 16, 7 + 150}},
        {0.5f, {5 + 400 - 16, 7 + 300}},
        {0.0f, {5 + 2000 - 16, 7 + 1500}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.zoom);
        EditFixture f;
        f.owner.innerRect = {0, 0, 400, 300};
        f.owner.zoom = row.zoom;
        f.board.scrollX = 16;
        const char* text = R"({"signature":"XlitmvwZ","boxes":[{"type":0,"id":1,"x":5,"y":7}]})";
        ASSERT_TRUE(f.board.Paste(nullptr, text));
        ASSERT_EQ(1, f.board.boxes.GetCount());
        EXPECT_EQ(row.expected.x, f.board.boxes[0]->x);
        EXPECT_EQ(row.expected.y, f.board.boxes[0]->y);
    }
}

// A deleted box leaves the selection and the focus at once, whoever deletes
// it, so nothing keeps pointing at it.
TEST(SGraphDelete, DeletedBoxLeavesSelectionAndFocus)
{
    EditFixture f;
    SGraphBox* a = f.Box(0, 0);
    SGraphBox* b = f.Box(100, 0);
    F::Child(a, b);
    f.board.SetSelection(F::List({a, b}), b, false);
    EXPECT_FALSE(f.board.DeleteBox(nullptr, true));
    f.board.refuseDeleteId = b->id;
    EXPECT_FALSE(f.board.DeleteBox(b, true));
    f.board.refuseDeleteId = 0;
    ASSERT_TRUE(f.board.DeleteBox(b, true));
    EXPECT_EQ(nullptr, f.board.focus);
    ASSERT_EQ(1, f.board.selection.GetCount());
    EXPECT_EQ(a, f.board.selection[0]);
    EXPECT_TRUE(F::Right(a)->targets.IsEmpty());
    EXPECT_EQ(-1, f.owner.GetUndoStack().GetIndex());
}

// Deleting many boxes at once: each allowed box is told of in the list's
// order; while a hook runs, every box the board lists is alive (the earlier
// ones without links); the survivors keep their order, their links among
// themselves and their place in the selection.
TEST(SGraphDelete, DeleteBoxesKeepsTheBoardSoundForEveryHook)
{
    EditFixture f;
    SGraphBox* a = f.Box(0, 0);
    SGraphBox* b = f.Box(100, 0);
    SGraphBox* c = f.Box(200, 0);
    SGraphBox* d = f.Box(300, 0);
    SGraphBox* e = f.Box(400, 0);
    F::Child(a, b);
    F::Child(b, c);
    F::Child(c, d);
    F::Child(a, e);
    F::Centre(d)->Link(F::Centre(b), false);
    f.board.SetSelection(F::List({e, d, c, b, a}), c, false);
    f.board.refuseDeleteId = c->id;
    std::vector<int> told;
    f.board.onDeleteBox = [&](SGraphBox* box) {
        told.push_back(box->id);
        // Every link the listed boxes hold ends at a listed box; a box told
        // of earlier holds none.
        for (SGraphBox* listed : f.board.boxes)
        {
            const bool toldBefore = listed != box && std::find(told.begin(), told.end(), listed->id) != told.end();
            for (SGraphPlug* plug : listed->plugs)
            {
                EXPECT_FALSE(toldBefore && !(plug->targets.IsEmpty() && plug->sources.IsEmpty()));
                for (SGraphPlug* end : plug->targets)
                    EXPECT_GE(f.board.boxes.Find(end->box), 0);
            }
        }
    };
    SGraphBox outsider;
    const int ids[3] = {d->id, b->id, c->id};
    EXPECT_EQ(2, f.board.DeleteBoxes(F::List({d, &outsider, b, d, c})));
    EXPECT_EQ((std::vector<int>{ids[0], ids[1]}), told);
    ASSERT_EQ(3, f.board.boxes.GetCount());
    EXPECT_EQ(a, f.board.boxes[0]);
    EXPECT_EQ(ids[2], f.board.boxes[1]->id);
    EXPECT_EQ(e, f.board.boxes[2]);
    ASSERT_EQ(3, f.board.selection.GetCount());
    EXPECT_EQ(e, f.board.selection[0]);
    EXPECT_EQ(c, f.board.selection[1]);
    EXPECT_EQ(a, f.board.selection[2]);
    EXPECT_EQ(c, f.board.focus);
    // The refused box lost its links to the deleted ones only.
    EXPECT_TRUE(F::Left(c)->sources.IsEmpty());
    EXPECT_TRUE(F::Right(c)->targets.IsEmpty());
    ASSERT_EQ(1, F::Right(a)->targets.GetCount());
    EXPECT_EQ(F::Left(e), F::Right(a)->targets[0]);
    EXPECT_EQ(1, F::Left(e)->sources.GetCount());
}

// A hook may take boxes off the board itself, the ones still to come in the
// list included, or clear the board: the deletion skips what is gone and
// never reads a deleted box (run under the address sanitizer).
TEST(SGraphDelete, HooksThatDeleteBoxesThemselves)
{
    struct Row
    {
        const char* what;
        bool clear;
        int deleted;
        int left;
    };
    const Row rows[] = {
        {"the hook deletes the next box of the list", false, 2, 1},
        {"the hook clears the board", true, 0, 0},
    };
    for (const Row& row : rows)
    {
        EditFixture f;
        SGraphBox* a = f.Box(0, 0);
        SGraphBox* b = f.Box(100, 0);
        SGraphBox* c = f.Box(200, 0);
        SGraphBox* d = f.Box(300, 0);
        F::Child(a, b);
        F::Child(b, c);
        F::Child(c, d);
        bool first = true;
        f.board.onDeleteBox = [&](SGraphBox*) {
            if (!first)
                return;
            first = false;
            if (row.clear)
                f.board.Clear();
            else
                f.board.DeleteBox(b, false);
        };
        EXPECT_EQ(row.deleted, f.board.DeleteBoxes(F::List({a, b, c}))) << row.what;
        ASSERT_EQ(row.left, f.board.boxes.GetCount()) << row.what;
        if (row.left == 1)
        {
            EXPECT_EQ(d, f.board.boxes[0]) << row.what;
            EXPECT_TRUE(F::Left(d)->sources.IsEmpty()) << row.what;
        }
    }
}
