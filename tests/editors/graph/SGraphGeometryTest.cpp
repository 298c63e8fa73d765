#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editors/graph/GraphTestOwner.h"

namespace
{
struct PlugRow
{
    int kind;
    const char* name;
};

void ExpectRect(const REC2& expected, const REC2& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.w, actual.w);
    EXPECT_EQ(expected.h, actual.h);
}

// A box answering OnMeasure with a fixed body size.
class MeasuredBox : public SGraphBox
{
public:
    bool OnMeasure(VEC2* size) override
    {
        *size = {200, 100};
        return true;
    }
};
}  // namespace

// Sizes from the texts and plugs (the owner's font is 10 by 14 per character,
// seven characters to a wrapped line).
TEST(SGraphGeometry, BoxSizeFromTextsAndPlugs)
{
    const struct
    {
        const char* label;
        const char* name;
        const char* value;
        std::vector<PlugRow> plugs;
        int x, y;
        REC2 outer;
        REC2 body;
        std::vector<VEC2> plugPlaces;  // body-relative, in plug order
    } rows[] = {
        {"empty", "", "", {}, 0, 0, {0, 0, 50, 46}, {0, 16, 50, 30}, {}},
        {"name 100 wide", "ABCDEFGHIJ", "", {}, 0, 0, {0, 0, 108, 46}, {0, 16, 108, 30}, {}},
        {"value 100 wide", "", "ABCDEFGHIJ", {}, 0, 0, {0, 0, 116, 46}, {0, 16, 116, 30}, {}},
        {"one left plug", "", "", {{GRAPH_PLUG_LEFT, ""}}, 40, 24, {40, 24, 60, 46}, {50, 40, 50, 30}, {{-10, 4}}},
        {"two named right plugs",
         "",
         "",
         {{GRAPH_PLUG_RIGHT, "abc"}, {GRAPH_PLUG_RIGHT, "def"}},
         0,
         0,
         {0, 0, 60, 56},
         {0, 16, 50, 40},
         {{50, 4}, {50, 22}}},
        {"one bottom plug", "", "", {{GRAPH_PLUG_BOTTOM_IN, ""}}, 0, 0, {0, 0, 50, 56}, {0, 16, 50, 30}, {{-1, 30}}},
        // Names of 12 and 5 characters wrap to 70 x 28 and 50 x 14: squares at
        // 4 + 35 - 5 and 78 + 25 - 5; width 4 + 74 + 54 = 132; height
        // 4 + 28 + 8.
        {"bottom names wrap",
         "",
         "",
         {{GRAPH_PLUG_BOTTOM_IN, "abcdefghijkl"}, {GRAPH_PLUG_BOTTOM_OUT, "vwxyz"}},
         0,
         0,
         {0, 0, 132, 66},
         {0, 16, 132, 40},
         {{34, 40}, {98, 40}}},
        // Left and right names of 6 and 4 characters: 8 + 64 + 44 = 116.
        {"names on both sides",
         "",
         "",
         {{GRAPH_PLUG_LEFT, "leftie"}, {GRAPH_PLUG_RIGHT, "rite"}, {GRAPH_PLUG_CENTER, "c"}},
         0,
         0,
         {0, 0, 136, 46},
         {10, 16, 116, 30},
         {{-10, 4}, {116, 4}, {0, 0}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        GraphTestOwner owner;
        SGraphBoard board(&owner);
        SGraphBox* box = AddBox(&board, row.x, row.y);
        box->name = row.name;
        box->value = row.value;
        for (const PlugRow& plug : row.plugs)
            AddPlug(box, plug.kind, plug.name);
        box->UpdateSize();
        ExpectRect(row.outer, box->outer);
        ExpectRect(row.body, box->body);
        for (size_t i = 0; i < row.plugPlaces.size(); i++)
        {
            EXPECT_EQ(row.plugPlaces[i].x, box->plugs[i]->rect.x) << "plug " << i;
            EXPECT_EQ(row.plugPlaces[i].y, box->plugs[i]->rect.y) << "plug " << i;
        }
    }
}

// The user size of a resizable box and a measuring box replace the body
// size; the margins stay and so do the plug places computed before.
TEST(SGraphGeometry, BodySizeReplacedKeepsMarginsAndPlugPlaces)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    SGraphBox* note = AddBox(&board, 0, 0);
    AddPlug(note, GRAPH_PLUG_RIGHT);
    note->resizable = true;
    note->width = 300;
    note->height = 120;
    note->UpdateSize();
    ExpectRect({0, 16, 300, 120}, note->body);
    ExpectRect({0, 0, 310, 136}, note->outer);
    EXPECT_EQ(50, note->plugs[0]->rect.x);

    MeasuredBox* measured = new MeasuredBox();
    measured->owner = &owner;
    measured->board = &board;
    board.boxes.Add(measured);
    AddPlug(measured, GRAPH_PLUG_BOTTOM_IN);
    ExpectRect({0, 16, 200, 100}, measured->body);
    ExpectRect({0, 0, 200, 126}, measured->outer);
    EXPECT_EQ(100, measured->plugs[0]->rect.y);

    // Without an owner nothing is computed.
    SGraphBox loose;
    loose.UpdateSize();
    ExpectRect({0, 0, 0, 0}, loose.outer);
}

TEST(SGraphGeometry, ColumnsAndTheirEdges)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    EXPECT_EQ(-1, board.GetSectionAt(0));
    board.InsertSection(nullptr);
    board.InsertSection(nullptr)->width = 128;

    const struct
    {
        int x;
        int column;
    } rows[] = {{-1, -1}, {0, 0}, {255, 0}, {256, 1}, {263, 1}, {391, 1}, {392, -1}};
    for (const auto& row : rows)
        EXPECT_EQ(row.column, board.GetSectionAt(row.x)) << "x " << row.x;

    // Deleting a column widens the next one by its width and gap; the last
    // one goes without changing any width.
    SGraphBoard widths(&owner);
    SGraphSection* first = widths.InsertSection(nullptr);
    SGraphSection* second = widths.InsertSection(nullptr);
    second->width = 200;
    widths.DeleteSection(first);
    ASSERT_EQ(1, widths.sections.GetCount());
    EXPECT_EQ(464, second->width);
    SGraphSection* third = widths.InsertSection(nullptr);
    widths.DeleteSection(third);
    EXPECT_EQ(464, second->width);
    widths.DeleteSection(nullptr);
    EXPECT_EQ(1, widths.sections.GetCount());

    // The widened column stays within the limit, rounded to the grid.
    SGraphSection* wide = widths.InsertSection(nullptr);
    wide->width = 65528;
    SGraphSection* next = widths.InsertSection(wide);
    next->width = 65000;
    widths.DeleteSection(wide);
    EXPECT_EQ(65528, next->width);
    owner.grid = 100;
    SGraphBoard coarse(&owner);
    SGraphSection* gone = coarse.InsertSection(nullptr);
    SGraphSection* kept = coarse.InsertSection(nullptr);
    kept->width = 300;
    coarse.DeleteSection(gone);
    EXPECT_EQ(600, kept->width);
}

// A new column moves the boxes at or right of its left edge by its width and
// gap; appending puts that edge at the new total width.
TEST(SGraphGeometry, InsertSectionMovesBoxesRightOfTheEdge)
{
    const struct
    {
        const char* label;
        int after;  // index of the section to insert after, -1 for none
        int boxX;
        int movedX;
    } rows[] = {
        {"append: left of the new total", -1, 527, 527},
        {"append: at the new total", -1, 528, 792},
        {"after the first: left of its edge", 0, 263, 263},
        {"after the first: at its edge", 0, 264, 528},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        GraphTestOwner owner;
        SGraphBoard board(&owner);
        board.InsertSection(nullptr);
        SGraphBox* box = AddBox(&board, row.boxX, 60);
        board.InsertSection(row.after >= 0 ? board.sections[row.after] : nullptr);
        EXPECT_EQ(row.movedX, box->x);
        EXPECT_EQ(row.movedX, box->outer.x);
    }
}

TEST(SGraphGeometry, ExtentSpansColumnsAndBoxes)
{
    GraphTestOwner owner;
    SGraphBoard board(&owner);
    SGraphBox* box = AddBox(&board, 40, 30);
    ExpectRect({40, 30, 50, 46}, board.GetExtent());
    board.InsertSection(nullptr);
    ExpectRect({0, 30, 264, 46}, board.GetExtent());
    box->x = -20;
    box->UpdateSize();
    ExpectRect({-20, 30, 284, 46}, board.GetExtent());
    SArray<SGraphBox*> none;
    ExpectRect({0, 0, 0, 0}, SGraphBoard::GetBounds(none));
}

// Document mode keeps the boxes below the top margin (48 with sections, 8
// without), snapped to the grid, and gives the owner the content height.
TEST(SGraphGeometry, DocumentModeExtent)
{
    const struct
    {
        const char* label;
        bool withSection;
        int boxX, boxY;
        VEC2 moved;
        int contentHeight;
    } rows[] = {
        {"no sections", false, 13, 2, {8, 8}, 54},
        {"sections", true, 13, 2, {8, 48}, 94},
        {"already below", true, 13, 60, {13, 60}, 106},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        GraphTestOwner owner;
        owner.options |= GRAPH_OPTION_DOCUMENT;
        owner.contentSize = {777, 0};
        SGraphBoard board(&owner);
        if (row.withSection)
            board.InsertSection(nullptr);
        SGraphBox* box = AddBox(&board, row.boxX, row.boxY);
        board.UpdateExtent();
        EXPECT_EQ(row.moved.x, box->x);
        EXPECT_EQ(row.moved.y, box->y);
        EXPECT_EQ(row.moved.y, box->outer.y);
        EXPECT_EQ(777, owner.contentSize.x);
        EXPECT_EQ(row.contentHeight, owner.contentSize.y);
    }

    // Outside document mode nothing moves.
    GraphTestOwner plain;
    SGraphBoard board(&plain);
    SGraphBox* box = AddBox(&board, 3, -50);
    board.UpdateExtent();
    EXPECT_EQ(-50, box->y);
    EXPECT_EQ(0, plain.contentSize.y);
}

// Snapping truncates toward zero; a grid below 1 counts as 1.
TEST(SGraphGeometry, SnapToTheGrid)
{
    const struct
    {
        int grid;
        int v;
        int snapped;
    } rows[] = {{8, 13, 8}, {8, -13, -8}, {8, 16, 16}, {0, 13, 13}, {-3, -13, -13}};
    for (const auto& row : rows)
    {
        GraphTestOwner owner;
        owner.grid = row.grid;
        SGraphBoard board(&owner);
        EXPECT_EQ(row.snapped, board.Snap(row.v)) << "grid " << row.grid << " v " << row.v;
    }
}

TEST(SGraphGeometry, ScrollingClampsToTheContent)
{
    const struct
    {
        const char* label;
        bool byDelta;
        int amount;
        VEC2 start;
        VEC2 expected;
    } rows[] = {
        {"to a position", false, -300, {0, 0}, {0, 300}},
        {"to above the top", false, 100, {0, 50}, {0, 0}},
        {"to below the bottom", false, -5000, {0, 0}, {0, 600}},
        {"by a step down", true, -40, {0, 100}, {0, 140}},
        {"by a step up past the top", true, 500, {0, 100}, {0, 0}},
        {"horizontal limited again", true, 0, {900, 10}, {200, 10}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        GraphTestOwner owner;
        owner.options |= GRAPH_OPTION_DOCUMENT;
        SGraphBoard board(&owner);
        owner.contentSize = {1000, 1000};
        owner.viewSize = {800, 400};
        owner.scrollPos = row.start;
        if (row.byDelta)
            board.ScrollBy(row.amount);
        else
            board.ScrollTo(row.amount);
        EXPECT_EQ(row.expected.x, owner.scrollPos.x);
        EXPECT_EQ(row.expected.y, owner.scrollPos.y);
        EXPECT_EQ(-row.expected.y, board.GetViewOffset().y);
        EXPECT_EQ(0, board.scrollY);
    }

    // Content smaller than the view: the position is 0.
    GraphTestOwner small;
    small.options |= GRAPH_OPTION_DOCUMENT;
    SGraphBoard board(&small);
    small.contentSize = {100, 100};
    small.viewSize = {800, 400};
    board.ScrollTo(-50);
    EXPECT_EQ(0, small.scrollPos.y);

    // Outside document mode the board's own offset moves.
    GraphTestOwner plain;
    SGraphBoard free(&plain);
    free.ScrollTo(-30);
    free.ScrollBy(-12);
    EXPECT_EQ(-42, free.scrollY);
    EXPECT_EQ(-42, free.GetViewOffset().y);
}

// What drawing leaves out: boxes wholly outside the cell's board area, and
// links whose ends both lie beyond one side of the inner rectangle grown by
// 10 pixels.
TEST(SGraphGeometry, CullingAreas)
{
    GraphTestOwner owner;
    owner.cellRect = {0, 0, 400, 300};
    owner.innerRect = {0, 0, 380, 300};
    SGraphBoard board(&owner);
    board.scrollX = -100;
    board.scrollY = 20;
    const REC2 visible = board.GetVisibleArea();
    EXPECT_EQ(100, visible.x);
    EXPECT_EQ(-20, visible.y);
    EXPECT_EQ(400, visible.w);
    EXPECT_EQ(300, visible.h);

    const struct
    {
        int x, y;
        bool visible;
    } boxes[] = {{50, 0, true}, {49, 0, false}, {500, 0, true}, {501, 0, false}, {200, -66, true}, {200, 281, false}};
    for (const auto& row : boxes)
    {
        SGraphBox* box = AddBox(&board, row.x, row.y);
        EXPECT_EQ(row.visible, box->IsVisibleIn(visible)) << row.x << ", " << row.y;
    }

    const REC2 area = board.GetLinkCullArea();
    EXPECT_EQ(-10, area.x);
    EXPECT_EQ(400, area.w);
    const struct
    {
        VEC2 from, to;
        bool culled;
    } links[] = {
        {{-11, 50}, {-30, 200}, true},   // both more than 10 left of the view
        {{-11, 50}, {100, 200}, false},  // crossing into it
        {{-10, 50}, {-30, 200}, false},  // one end on the grown edge
        {{-50, -50}, {500, 500}, false}, // across it corner to corner
        {{50, 311}, {300, 400}, true},   // both below
    };
    for (const auto& row : links)
        EXPECT_EQ(row.culled, SGraphPlug::IsLinkCulled(row.from, row.to, area)) << row.from.x << ", " << row.from.y;

    // At half zoom the areas cover twice as much board; document mode grows
    // the link area without dividing it.
    owner.zoom = 0.5f;
    EXPECT_EQ(800, board.GetVisibleArea().w);
    EXPECT_EQ(-20, board.GetLinkCullArea().x);
    owner.options |= GRAPH_OPTION_DOCUMENT;
    owner.scrollPos = {0, 70};
    EXPECT_EQ(-10, board.GetLinkCullArea().x);
    EXPECT_EQ(-70, board.GetViewOffset().y);
}
