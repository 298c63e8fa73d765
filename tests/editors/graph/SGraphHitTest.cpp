#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editors/graph/GraphTestOwner.h"

namespace
{
// A cleared record for a board point (the view not scrolled).
GRAPH_HIT Record(SGraphBoard* board, int x, int y)
{
    GRAPH_HIT hit = {};
    hit.board = board;
    hit.x = x;
    hit.y = y;
    hit.boardX = x;
    hit.boardY = y;
    return hit;
}

GRAPH_HIT HitAt(SGraphBoard* board, int x, int y)
{
    GRAPH_HIT hit = Record(board, x, y);
    // As the editor does: the last box first, until one answers.
    for (int i = board->boxes.GetCount() - 1; i >= 0 && hit.kind == GRAPH_HIT_NONE; i--)
        board->boxes[i]->HitTest(&hit);
    return hit;
}

// Counts the calls of its hook.
class CountingBox : public SGraphBox
{
public:
    int hookCalls = 0;
    void OnHitTest(GRAPH_HIT* hit) override { hookCalls++; }
};

// A board of boxes whose left plug is linked from the right plug of a parent
// given by index, so that any parent graph (cycles included) can be built.
struct TreeFixture
{
    GraphTestOwner owner;
    SGraphBoard board{&owner};
    std::vector<SGraphBox*> boxes;

    explicit TreeFixture(std::vector<int> parents)
    {
        owner.options |= GRAPH_OPTION_TREE;
        for (size_t i = 0; i < parents.size(); i++)
        {
            SGraphBox* box = AddBox(&board, static_cast<int>(i) * 100, 0);
            AddPlug(box, GRAPH_PLUG_LEFT);
            AddPlug(box, GRAPH_PLUG_RIGHT);
            boxes.push_back(box);
        }
        for (size_t i = 0; i < parents.size(); i++)
        {
            if (parents[i] >= 0)
            {
                EXPECT_TRUE(boxes[parents[i]]->plugs[1]->Link(boxes[i]->plugs[0], false));
            }
        }
    }
};
}  // namespace

// A plain box at (100, 100) with a left, a right and a bottom plug: body
// {110, 116, 50, 30}, outer {100, 100, 70, 56}.
TEST(SGraphHit, PointsOnABox)
{
    // flags: h header, b body, g grip, e expand marker.
    const struct
    {
        const char* label;
        bool tree;
        bool resizable;
        int x, y;
        int kind;
        int plug;  // index of the plug hit, -1 for none
        const char* flags;
    } rows[] = {
        {"outside the outer rectangle", false, false, 99, 120, GRAPH_HIT_NONE, -1, ""},
        {"3 left of the left plug", false, false, 100, 121, GRAPH_HIT_PLUG, 0, ""},
        {"5 right of the right plug", false, false, 169, 124, GRAPH_HIT_PLUG, 1, ""},
        {"on the bottom plug", false, false, 114, 150, GRAPH_HIT_PLUG, 2, ""},
        {"header band", false, false, 130, 105, GRAPH_HIT_BOX, -1, "h"},
        {"body", false, false, 130, 130, GRAPH_HIT_BOX, -1, "b"},
        {"right margin beside the body", false, false, 165, 140, GRAPH_HIT_NONE, -1, ""},
        {"below the body", false, false, 140, 150, GRAPH_HIT_NONE, -1, ""},
        {"expand marker outside tree mode", false, false, 150, 105, GRAPH_HIT_BOX, -1, "h"},
        {"expand marker in tree mode", true, false, 150, 105, GRAPH_HIT_BOX, -1, "he"},
        {"left of the marker in tree mode", true, false, 144, 105, GRAPH_HIT_BOX, -1, "h"},
        {"resizable: header", false, true, 130, 105, GRAPH_HIT_BOX, -1, "h"},
        {"resizable: body away from the grip", false, true, 130, 130, GRAPH_HIT_NONE, -1, ""},
        {"resizable: grip corner", false, true, 149, 135, GRAPH_HIT_BOX, -1, "g"},
        {"resizable: just outside the grip", false, true, 148, 135, GRAPH_HIT_NONE, -1, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        GraphTestOwner owner;
        if (row.tree)
            owner.options |= GRAPH_OPTION_TREE;
        SGraphBoard board(&owner);
        SGraphBox* box = AddBox(&board, 100, 100);
        AddPlug(box, GRAPH_PLUG_LEFT);
        AddPlug(box, GRAPH_PLUG_RIGHT);
        AddPlug(box, GRAPH_PLUG_BOTTOM_IN);
        box->resizable = row.resizable;
        box->width = 50;
        box->height = 30;
        box->UpdateSize();
        ASSERT_EQ(110, box->body.x);
        ASSERT_EQ(116, box->body.y);

        const GRAPH_HIT hit = HitAt(&board, row.x, row.y);
        EXPECT_EQ(row.kind, hit.kind);
        EXPECT_EQ(row.kind == GRAPH_HIT_NONE ? nullptr : box, hit.box);
        EXPECT_EQ(row.plug >= 0 ? box->plugs[row.plug] : nullptr, hit.plug);
        const std::string flags = row.flags;
        EXPECT_EQ(flags.find('h') != std::string::npos, hit.header);
        EXPECT_EQ(flags.find('b') != std::string::npos, hit.body);
        EXPECT_EQ(flags.find('g') != std::string::npos, hit.grip);
        EXPECT_EQ(flags.find('e') != std::string::npos, hit.expand);
    }
}

// The hook hears every test that reaches the box's rectangle, a record
// already filled included; a record of another board is left alone.
TEST(SGraphHit, HookAndForeignBoards)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    CountingBox* box = new CountingBox();
    box->owner = &owner;
    box->board = &board;
    board.boxes.Add(box);
    box->UpdateSize();

    GRAPH_HIT outside = Record(&board, 500, 500);
    box->HitTest(&outside);
    EXPECT_EQ(0, box->hookCalls);

    GRAPH_HIT filled = Record(&board, 500, 500);
    filled.kind = GRAPH_HIT_BOX;
    box->HitTest(&filled);
    EXPECT_EQ(1, box->hookCalls);

    SGraphBoard other(&owner);
    GRAPH_HIT foreign = Record(&other, 10, 20);
    box->HitTest(&foreign);
    EXPECT_EQ(GRAPH_HIT_NONE, foreign.kind);
    EXPECT_EQ(1, box->hookCalls);
}

// Collapsing a parent hides its descendants from hit tests and its own
// right plugs; the collapsed box itself stays hittable.
TEST(SGraphHit, CollapsedParentsHideTheirTrees)
{
    TreeFixture tree({-1, 0, 1});
    SGraphBox* root = tree.boxes[0];
    root->expanded = false;
    EXPECT_FALSE(root->IsHidden());
    EXPECT_TRUE(tree.boxes[1]->IsHidden());
    EXPECT_TRUE(tree.boxes[2]->IsHidden());

    const VEC2 childBody = {tree.boxes[2]->body.x + 5, tree.boxes[2]->body.y + 5};
    EXPECT_EQ(GRAPH_HIT_NONE, HitAt(&tree.board, childBody.x, childBody.y).kind);
    const REC2& right = root->plugs[1]->rect;
    const GRAPH_HIT onRightPlug = HitAt(&tree.board, root->body.x + right.x + 5, root->body.y + right.y + 5);
    EXPECT_NE(GRAPH_HIT_PLUG, onRightPlug.kind);

    // Outside tree mode the same links hide nothing.
    tree.owner.options &= ~GRAPH_OPTION_TREE;
    EXPECT_EQ(GRAPH_HIT_BOX, HitAt(&tree.board, childBody.x, childBody.y).kind);

    tree.owner.options |= GRAPH_OPTION_TREE;
    root->expanded = true;
    EXPECT_EQ(GRAPH_HIT_BOX, HitAt(&tree.board, childBody.x, childBody.y).kind);
}

// Parent links that form a cycle: every walk ends, and a box's own state
// never hides it.
TEST(SGraphHit, ParentCyclesEnd)
{
    const struct
    {
        const char* label;
        std::vector<int> parents;
        int collapsed;              // index of the collapsed box, -1 for none
        std::vector<bool> hidden;   // per box
    } rows[] = {
        {"two boxes, all expanded", {1, 0}, -1, {false, false}},
        {"two boxes, A collapsed", {1, 0}, 0, {false, true}},
        {"three boxes, all expanded", {2, 0, 1}, -1, {false, false, false}},
        {"three boxes, B collapsed", {2, 0, 1}, 1, {true, false, true}},
        {"a tail into a cycle", {1, 2, 1}, 1, {true, false, true}},
        {"a box its own parent", {0}, 0, {false}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        TreeFixture tree(row.parents);
        if (row.collapsed >= 0)
            tree.boxes[row.collapsed]->expanded = false;
        for (size_t i = 0; i < tree.boxes.size(); i++)
        {
            SGraphBox* box = tree.boxes[i];
            EXPECT_EQ(row.hidden[i], box->IsHidden()) << "box " << i;
            const GRAPH_HIT hit = HitAt(&tree.board, box->body.x + 20, box->body.y + 10);
            EXPECT_EQ(row.hidden[i] ? GRAPH_HIT_NONE : GRAPH_HIT_BOX, hit.kind) << "box " << i;
        }
        const REC2 extent = tree.board.GetExtent();
        EXPECT_EQ(static_cast<int>(row.parents.size()) * 100 - 30, extent.w);
    }
}
