/*
 * Exercises the thumbnail grid's layout, hit testing, hover tracking, item list and selection
 * through its public calls. The layout numbers rest on a 4-pixel space, so a column is the tile
 * width + 4 and a row is the tile height + the label height + 4. BeginFrame lists the visible
 * places and also records each drawn tile's hit rectangle, so hover tests draw a frame before they
 * call UpdateHover. Selection calls append THUMBNAIL_CHANGE records to the caller's array. The
 * tests empty that array between steps and compare the records field by field with ExpectChanges.
 */
#include "gui/controls/SThumbnailGrid.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{

typedef SArray<THUMBNAIL_CHANGE> Changes;

// The view's inner rectangle is width × height at the origin, scrolled down by scrollY, with
// single-row layout off.
THUMBNAIL_VIEW View(int width, int height, uint64_t options, int scrollY = 0)
{
    return {{0, 0, width, height}, 0, scrollY, options, false};
}

void ExpectRect(const REC2& expected, const REC2& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.w, actual.w);
    EXPECT_EQ(expected.h, actual.h);
}

void ExpectChanges(std::initializer_list<THUMBNAIL_CHANGE> expected, const Changes& actual)
{
    // ASSERT leaves the helper on a count mismatch, so the loop never indexes past the end of
    // actual.
    ASSERT_EQ(static_cast<int>(expected.size()), actual.GetCount());
    int i = 0;
    for (const THUMBNAIL_CHANGE& e : expected)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(e.kind, actual[i].kind);
        EXPECT_EQ(e.item, actual[i].item);
        EXPECT_EQ(e.state, actual[i].state);
        EXPECT_EQ(e.a, actual[i].a);
        EXPECT_EQ(e.b, actual[i].b);
        i++;
    }
}

THUMBNAIL_CHANGE Current(ID item, int state)
{
    // A current-item record carries 1 in its a field for every item, even ID_NONE with state 0.
    return {THUMBNAIL_CHANGE_CURRENT, item, state, 1, 0};
}

THUMBNAIL_CHANGE Select(ID item, int state, int64_t a)
{
    // The tests pass 1 as a for presses and select-all, and 0 for removals and unselect-all.
    return {THUMBNAIL_CHANGE_SELECT, item, state, a, 0};
}

// The catalogue's grid: tiles 225 x 300 with 50-pixel labels, 4 apart, in a
// view 700 wide, so three tiles to a row (column width 229, row height 354).
class SThumbnailGridLayout : public ::testing::Test
{
protected:
    SThumbnailGridLayout()
    {
        grid.SetSpace(4);
        grid.SetTileSize(225, 300);
        grid.SetLabelHeight(50);
    }

    // Adds tiles (a letter H adds a section header); returns their identifiers.
    std::vector<ID> Fill(const char* kinds)
    {
        std::vector<ID> ids;
        for (const char* k = kinds; *k; k++)
            ids.push_back((*k == 'H' ? grid.AddSection("Section", ID_LAST) : grid.AddItem("Tile", ID_LAST))->id);
        return ids;
    }

    // The rectangle each listed item gets in a frame.
    REC2 PlaceOf(const THUMBNAIL_VIEW& view, ID id)
    {
        SArray<THUMBNAIL_PLACE> places;
        // Each call draws a whole frame, which also refreshes hit rectangles and hover marks.
        grid.BeginFrame(view, &places);
        for (const THUMBNAIL_PLACE& place : places)
        {
            if (place.item == id)
                return place.rect;
        }
        // An item that gets no place in the frame fails the test instead of giving a rectangle.
        ADD_FAILURE() << "item " << id << " not drawn";
        return {0, 0, 0, 0};
    }

    SThumbnailGrid grid;
    // At 2000 high, every row tested here falls inside the frame.
    THUMBNAIL_VIEW view = View(700, 2000, THUMBNAIL_OPTION_LABEL);
};

// --- Layout -------------------------------------------------------------------

TEST_F(SThumbnailGridLayout, ThreeColumnsThenANewRow)
{
    const std::vector<ID> ids = Fill("TTTT");
    // Tiles sit at x 4 + 229 × column and y 4 + 354 × row, so the fourth tile wraps to y 358.
    EXPECT_EQ(3, grid.GetColumns(view));
    ExpectRect({4, 4, 225, 300}, PlaceOf(view, ids[0]));
    ExpectRect({233, 4, 225, 300}, PlaceOf(view, ids[1]));
    ExpectRect({462, 4, 225, 300}, PlaceOf(view, ids[2]));
    ExpectRect({4, 358, 225, 300}, PlaceOf(view, ids[3]));
}

TEST_F(SThumbnailGridLayout, ColumnCount)
{
    Fill("HTT");
    // The cases agree with columns = (width − 4) / 229, rounded down and not below 0: 691 gives
    // 687 / 229 = 3, while 690 gives 686 / 229 = 2.
    const struct
    {
        int innerWidth;
        bool singleRow;
        int columns;
    } cases[] = {
        {700, false, 3},
        {691, false, 3},  // the third tile's gap ends exactly at the edge
        {690, false, 2},
        {100, false, 0},  // narrower than one column (a tile is still placed per row)
        {0, false, 0},
        {-50, false, 0},  // a negative width counts as 0
        {700, true, 3},   // one row: every item, headers included
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.innerWidth);
        THUMBNAIL_VIEW v = View(c.innerWidth, 2000, THUMBNAIL_OPTION_LABEL);
        // Single-row mode ignores the width and counts every item, so "HTT" gives 3.
        v.singleRow = c.singleRow;
        EXPECT_EQ(c.columns, grid.GetColumns(v));
    }
}

TEST_F(SThumbnailGridLayout, NarrowGridPlacesOneTilePerRow)
{
    const std::vector<ID> ids = Fill("TT");
    const THUMBNAIL_VIEW narrow = View(100, 2000, THUMBNAIL_OPTION_LABEL);
    // At width 100 there are no columns, yet each tile still takes a row of its own at x 4.
    ExpectRect({4, 4, 225, 300}, PlaceOf(narrow, ids[0]));
    ExpectRect({4, 358, 225, 300}, PlaceOf(narrow, ids[1]));
}

TEST_F(SThumbnailGridLayout, SectionHeadersStartBelowTheUnfinishedRow)
{
    grid.SetHeaderHeight(20);
    const std::vector<ID> ids = Fill("HTTTTTHTT");
    const int rh = 354;
    // The header spans the width less a space on each side (700 − 8 = 692), and the tiles below it
    // start at 4 + 20 + 4 = 28.
    ExpectRect({4, 4, 692, 20}, PlaceOf(view, ids[0]));
    ExpectRect({4, 28, 225, 300}, PlaceOf(view, ids[1]));
    // Tiles 4 and 5 wrap to a second row, with ids[5] in column 1.
    ExpectRect({233, 28 + rh, 225, 300}, PlaceOf(view, ids[5]));
    // The second header goes below the half-filled row, not beside it, and its tiles start one
    // header plus one space (24) lower.
    ExpectRect({4, 28 + 2 * rh, 692, 20}, PlaceOf(view, ids[6]));
    ExpectRect({4, 28 + 2 * rh + 24, 225, 300}, PlaceOf(view, ids[7]));
    ExpectRect({233, 28 + 2 * rh + 24, 225, 300}, PlaceOf(view, ids[8]));
}

TEST_F(SThumbnailGridLayout, SectionHeaderAfterAFullRowStartsWhereTheRowWrapped)
{
    grid.SetHeaderHeight(20);
    const std::vector<ID> ids = Fill("HTTTHT");
    // After exactly three tiles the next row has already begun at 28 + 354, so the header takes
    // that place and adds no empty row.
    ExpectRect({4, 28 + 354, 692, 20}, PlaceOf(view, ids[4]));
    ExpectRect({4, 28 + 354 + 24, 225, 300}, PlaceOf(view, ids[5]));
}

TEST_F(SThumbnailGridLayout, HeaderCaptionLiesInsideTheSpace)
{
    grid.AddSection("INSTALLED", ID_LAST);
    SArray<THUMBNAIL_PLACE> places;
    grid.BeginFrame(view, &places);
    ASSERT_EQ(1, places.GetCount());
    EXPECT_TRUE(places[0].header);
    // The caption is inset one more space on each side of the 692-wide band, giving x 8 and width
    // 684.
    ExpectRect({8, 4, 684, 20}, places[0].caption);
}

TEST_F(SThumbnailGridLayout, HeaderOfHeightZeroDrawsNoBand)
{
    grid.SetHeaderHeight(0);
    const std::vector<ID> ids = Fill("HT");
    SArray<THUMBNAIL_PLACE> places;
    grid.BeginFrame(view, &places);
    // A zero-height header gets no place of its own. The tile still sits a space below the
    // header's zero height: 4 + 0 + 4 = 8.
    ASSERT_EQ(1, places.GetCount());
    EXPECT_EQ(ids[1], places[0].item);
    EXPECT_EQ(8, places[0].rect.y);
}

TEST_F(SThumbnailGridLayout, ContentSize)
{
    // Outside single-row mode the width is always 687, the width of three columns, even with fewer
    // tiles. The height is 4 plus 354 per row, and a full last row adds one more, so both "TTT"
    // and "TTTT" give 4 + 2 × 354 = 712. Without labels a row is 304 high, so two tiles give 308.
    const struct
    {
        const char* items;
        uint64_t options;
        bool singleRow;
        int width;
        int height;
    } cases[] = {
        {"TTT", THUMBNAIL_OPTION_LABEL, false, 687, 712},  // a full last row adds a row height
        {"TT", THUMBNAIL_OPTION_LABEL, false, 687, 358},
        {"TTTT", THUMBNAIL_OPTION_LABEL, false, 687, 712},
        {"", THUMBNAIL_OPTION_LABEL, false, 687, 4},  // no items: the space alone
        {"TT", 0, false, 687, 308},                   // without labels the label height is not laid out
        {"TTTTT", THUMBNAIL_OPTION_LABEL, true, 5 * 229, 358},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.items);
        // Each case builds its own grid with the fixture's sizes, so items do not pile up across
        // cases.
        SThumbnailGrid fresh;
        fresh.SetSpace(4);
        fresh.SetTileSize(225, 300);
        fresh.SetLabelHeight(50);
        for (const char* k = c.items; *k; k++)
            fresh.AddItem("Tile", ID_LAST);
        THUMBNAIL_VIEW v = View(700, 500, c.options);
        v.singleRow = c.singleRow;
        const VEC2 size = fresh.GetContentSize(v);
        EXPECT_EQ(c.width, size.x);
        EXPECT_EQ(c.height, size.y);
    }
}

TEST_F(SThumbnailGridLayout, FindItemAtHitsTilesAndLabelsOnly)
{
    grid.SetHeaderHeight(20);
    // The header runs from 4 to 24 and the first row of tiles from y 28, with labels down to 378;
    // the second row starts at 382 and holds only ids[4].
    const std::vector<ID> ids = Fill("HTTTT");
    const struct
    {
        uint64_t options;
        int scrollY;
        int x;
        int y;
        int index;  // into ids; -1: nothing
    } cases[] = {
        {THUMBNAIL_OPTION_LABEL, 0, 10, 40, 1},     // on the first tile
        {THUMBNAIL_OPTION_LABEL, 0, 240, 350, 2},   // on the second tile's label
        {THUMBNAIL_OPTION_LABEL, 0, 4, 28, 1},      // its top-left pixel
        {THUMBNAIL_OPTION_LABEL, 0, 229, 40, -1},   // just right of the first tile, in the gap
        {THUMBNAIL_OPTION_LABEL, 0, 230, 40, -1},   // in the gap before the second
        {THUMBNAIL_OPTION_LABEL, 0, 10, 380, -1},   // below the first label, in the gap
        {THUMBNAIL_OPTION_LABEL, 0, 690, 40, -1},   // right of the last column
        {THUMBNAIL_OPTION_LABEL, 0, 10, 10, -1},    // on the header band
        {THUMBNAIL_OPTION_LABEL, 0, 240, 390, -1},  // beside the last tile, on an empty place
        {0, 0, 240, 340, -1},                       // where a label would be, without labels
        {THUMBNAIL_OPTION_LABEL, 354, 10, 40, 4},   // scrolled one row down
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " scroll " << c.scrollY);
        // FindItemAt adds scrollY to y: at scroll 354, y 40 becomes 394 in the content, on ids[4]
        // in the second row.
        const THUMBNAIL_VIEW v = View(700, 800, c.options, c.scrollY);
        EXPECT_EQ(c.index < 0 ? ID_NONE : ids[c.index], grid.FindItemAt(v, c.x, c.y));
    }
}

TEST_F(SThumbnailGridLayout, FindItemAtIgnoresTilesAboveTheView)
{
    const std::vector<ID> ids = Fill("TTTT");
    // The first row lies wholly above the view; a point above it finds nothing.
    const THUMBNAIL_VIEW scrolled = View(700, 800, THUMBNAIL_OPTION_LABEL, 354);
    // At scroll 354, y −300 maps to content y 54 on the first tile, but that row lies outside the
    // view and is not hit. y 10 maps to 364, on ids[3], whose row starts at 358.
    EXPECT_EQ(ID_NONE, grid.FindItemAt(scrolled, 10, -300));
    EXPECT_EQ(ids[3], grid.FindItemAt(scrolled, 10, 10));
}

TEST_F(SThumbnailGridLayout, FrameListsOnlyVisibleRows)
{
    const std::vector<ID> ids = Fill("TTTTTTTTT");
    // 400 high, scrolled one row down: row 1 ends in the gap above the view
    // and is skipped; rows 2 and 3 show; nothing lies beyond.
    const THUMBNAIL_VIEW v = View(700, 400, THUMBNAIL_OPTION_LABEL, 358);
    SArray<THUMBNAIL_PLACE> places;
    grid.BeginFrame(v, &places);
    // Row 3 starts at content y 712, which is view y 354 and still inside the 400-high view, so
    // six tiles are listed.
    ASSERT_EQ(6, places.GetCount());
    EXPECT_EQ(ids[3], places[0].item);
    EXPECT_EQ(ids[8], places[5].item);
    // Places are in view coordinates: row 2's content y 358 minus the scroll of 358 is 0. The
    // label lies right under the 300-high tile.
    ExpectRect({4, 0, 225, 300}, places[0].rect);
    ExpectRect({4, 300, 225, 50}, places[0].caption);
}

// --- Hover and hit rectangles ----------------------------------------------------

class SThumbnailGridHover : public ::testing::Test
{
protected:
    // The 320-wide views below hold three columns, since (320 − 4) / 104 = 3.
    SThumbnailGridHover()
    {
        grid.SetSpace(4);
        grid.SetTileSize(100, 100);
        // Six tiles make two rows: ids[0] to ids[2], then ids[3] to ids[5].
        for (int i = 0; i < 6; i++)
            ids.push_back(grid.AddItem("Tile", ID_LAST)->id);
    }

    // One row (104 pixels) of three tiles shows at a time.
    THUMBNAIL_VIEW Frame(int scrollY)
    {
        // At 100 high only one row lies inside the view. The highlight option is what makes
        // BeginFrame record hit rectangles.
        const THUMBNAIL_VIEW v = View(320, 100, THUMBNAIL_OPTION_HIGHLIGHT, scrollY);
        SArray<THUMBNAIL_PLACE> places;
        // The places are thrown away; the call is made for the hit rectangles it leaves on the
        // items.
        grid.BeginFrame(v, &places);
        return v;
    }

    SThumbnailGrid grid;
    std::vector<ID> ids;
};

TEST_F(SThumbnailGridHover, TilesNotDrawnInTheFrameCatchNoPointer)
{
    // Drawn at scroll 104, the second row lies where the first lies at 0.
    Frame(104);
    // Hit rectangles are in view coordinates, so ids[3] drawn at scroll 104 gets the first row's
    // rectangle.
    ExpectRect({4, 4, 100, 100}, grid.FindItem(ids[3])->hitRect);
    const THUMBNAIL_VIEW v = Frame(0);
    // The next frame skips ids[3] and resets its rectangle to zero. The stale rectangle therefore
    // cannot catch the pointer, and ids[0] gets the hover.
    ExpectRect({0, 0, 0, 0}, grid.FindItem(ids[3])->hitRect);
    const VEC2 point = {10, 10};
    grid.UpdateHover(v, &point);
    EXPECT_EQ(ids[0], grid.GetHover());
}

TEST_F(SThumbnailGridHover, HitRectangleFollowsTheDrawnTile)
{
    Changes changes;
    // The true argument lets the change be recorded, and ids[1] becomes current.
    grid.SetCurrent(ids[1], 1, true, &changes);
    THUMBNAIL_VIEW v = View(320, 300, THUMBNAIL_OPTION_HIGHLIGHT | THUMBNAIL_OPTION_LABEL);
    SArray<THUMBNAIL_PLACE> places;
    grid.BeginFrame(v, &places);
    // The hit rectangle covers the tile and its label, 120 high in all.
    ExpectRect({4, 4, 100, 120}, grid.FindItem(ids[0])->hitRect);
    // A selected tile's outline lies one pixel inside; its label stays whole.
    ExpectRect({108, 5, 100, 119}, grid.FindItem(ids[1])->hitRect);
    // Without the highlight option no rectangle is recorded.
    v.options = THUMBNAIL_OPTION_LABEL;
    grid.BeginFrame(v, &places);
    // Rectangles left by the previous frame are cleared as well.
    ExpectRect({0, 0, 0, 0}, grid.FindItem(ids[0])->hitRect);
}

TEST_F(SThumbnailGridHover, HoverShowsAndHidesTheTooltip)
{
    grid.FindItem(ids[1])->tooltip = "Second";
    const THUMBNAIL_VIEW v = Frame(0);
    const VEC2 onFirst = {10, 10};
    const VEC2 onSecond = {110, 50};
    const VEC2 inGap = {106, 50};

    // A tile without tooltip text still changes the hover but asks for no tip.
    THUMBNAIL_HOVER h = grid.UpdateHover(v, &onFirst);
    EXPECT_TRUE(h.changed);
    EXPECT_EQ(ID_NONE, h.tipItem);  // no tooltip text
    EXPECT_FALSE(h.hideTip);

    h = grid.UpdateHover(v, &onSecond);
    EXPECT_TRUE(h.changed);
    EXPECT_EQ(ids[1], h.tipItem);
    // The tip point is the tile's left edge, one pixel below its bottom: 4 + 100 + 1 = 105.
    EXPECT_EQ(108, h.tipPoint.x);
    EXPECT_EQ(105, h.tipPoint.y);

    // Hovering the same tile again is no change, so the tip is not requested twice.
    h = grid.UpdateHover(v, &onSecond);
    EXPECT_FALSE(h.changed);
    EXPECT_EQ(ID_NONE, h.tipItem);

    // x 106 lies in the gap from 104 to 108, so the hover clears and the tip already shown must be
    // hidden.
    h = grid.UpdateHover(v, &inGap);
    EXPECT_TRUE(h.changed);
    EXPECT_TRUE(h.hideTip);
    EXPECT_EQ(ID_NONE, grid.GetHover());

    grid.UpdateHover(v, &onSecond);
    h = grid.UpdateHover(v, nullptr);  // the pointer left
    // A null point clears the hover just as a gap does.
    EXPECT_TRUE(h.changed);
    EXPECT_TRUE(h.hideTip);
}

TEST_F(SThumbnailGridHover, HoverNeedsTheHighlightOption)
{
    Frame(0);
    const THUMBNAIL_VIEW plain = View(320, 100, 0);
    const VEC2 point = {10, 10};
    // Without the highlight option UpdateHover neither tracks the tile nor reports anything.
    const THUMBNAIL_HOVER h = grid.UpdateHover(plain, &point);
    EXPECT_FALSE(h.changed);
    EXPECT_FALSE(h.hideTip);
    EXPECT_EQ(ID_NONE, grid.GetHover());
}

TEST_F(SThumbnailGridHover, FrameMarksTheHoveredTile)
{
    const THUMBNAIL_VIEW v = Frame(0);
    const VEC2 point = {110, 10};
    // The hover recorded here shows up in the next frame's places.
    grid.UpdateHover(v, &point);
    SArray<THUMBNAIL_PLACE> places;
    grid.BeginFrame(v, &places);
    ASSERT_EQ(3, places.GetCount());
    EXPECT_FALSE(places[0].hovered);
    EXPECT_TRUE(places[1].hovered);
}

// --- Items ---------------------------------------------------------------------

// Display order as item captions, e.g. "ABC".
SString Order(const SThumbnailGrid& grid)
{
    SString order;
    for (int i = 0; i < grid.GetCount(); i++)
        order.Append(grid.GetItem(i)->caption);
    return order;
}

TEST(SThumbnailGridItems, AddItemPosition)
{
    // Items A, B, C exist; B's identifier is "existing"; the removed one was
    // between B and C.
    const ID existing = ID_USER + 1;
    // X, added third, gets ID_USER + 2 and is removed before N is added.
    const ID removed = ID_USER + 2;
    const struct
    {
        ID before;
        const char* order;
    } cases[] = {
        {ID_FIRST, "NABC"},
        {ID_SECOND, "ANBC"},
        {ID_THIRD, "ABNC"},
        {ID_LAST, "ABCN"},
        {ID_NONE, "ABCN"},
        {existing, "ANBC"},
        {removed, "ABCN"},
        {ID_ALL, "ABCN"},
    };
    // ID_FIRST, ID_SECOND and ID_THIRD insert at positions 0, 1 and 2, and an existing identifier
    // inserts in front of its item. ID_LAST, ID_NONE, a removed identifier and ID_ALL all append.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before);
        SThumbnailGrid grid;
        grid.AddItem("A", ID_LAST);
        grid.AddItem("B", ID_LAST);
        grid.AddItem("X", ID_LAST);
        grid.AddItem("C", ID_LAST);
        ASSERT_TRUE(grid.RemoveItem(removed, nullptr));
        const SThumbnailGrid::_SItem* item = grid.AddItem("N", c.before);
        EXPECT_STREQ(c.order, Order(grid));
        EXPECT_EQ(ID_USER + 4, item->id);  // identifiers are never reused
        EXPECT_EQ(item, grid.FindItem(item->id));
    }
}

TEST(SThumbnailGridItems, PositionalIdentifiers)
{
    SThumbnailGrid grid;
    const ID a = grid.AddItem("A", ID_LAST)->id;
    const ID b = grid.AddSection("B", ID_LAST)->id;
    // With two items ID_THIRD finds nothing and ID_LAST is index 1. ID_ALL and ID_ROOT name no
    // item here, and the identifier after the last one issued is unknown.
    const struct
    {
        ID id;
        int index;
    } cases[] = {
        {ID_NONE, -1}, {ID_FIRST, 0}, {ID_SECOND, 1}, {ID_THIRD, -1}, {ID_LAST, 1},
        {ID_ALL, -1},  {ID_ROOT, -1}, {a, 0},          {b, 1},         {b + 1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.index, grid.GetItemIndex(c.id));
        // FindItem agrees with GetItemIndex in every case and gives nullptr where the index is -1.
        EXPECT_EQ(c.index < 0 ? nullptr : grid.GetItem(c.index), grid.FindItem(c.id));
    }
    SThumbnailGrid empty;
    // On an empty grid even ID_LAST and ID_FIRST resolve to nothing.
    EXPECT_EQ(-1, empty.GetItemIndex(ID_LAST));
    EXPECT_EQ(nullptr, empty.FindItem(ID_LAST));
    EXPECT_EQ(nullptr, empty.FindItem(ID_FIRST));
}

TEST(SThumbnailGridItems, RemoveItem)
{
    SThumbnailGrid grid;
    const ID a = grid.AddItem("A", ID_LAST)->id;
    grid.AddItem("B", ID_LAST);
    grid.AddItem("C", ID_LAST);
    // An unknown identifier removes nothing and returns false.
    EXPECT_FALSE(grid.RemoveItem(ID_USER + 10, nullptr));
    // ID_LAST removes C, the final item.
    EXPECT_TRUE(grid.RemoveItem(ID_LAST, nullptr));
    EXPECT_TRUE(grid.RemoveItem(a, nullptr));
    EXPECT_STREQ("B", Order(grid));
    EXPECT_EQ(nullptr, grid.FindItem(a));
    EXPECT_TRUE(grid.RemoveItem(ID_ALL, nullptr));
    EXPECT_EQ(0, grid.GetCount());
    EXPECT_EQ(nullptr, grid.FindItem(ID_USER + 1));
    // An empty list has no first item to remove.
    EXPECT_FALSE(grid.RemoveItem(ID_FIRST, nullptr));
}

TEST(SThumbnailGridItems, RemovedSurfacesGoToTheRelease)
{
    // Four distinct char addresses serve as surface pointer values; the test only compares them.
    char surfaces[4];
    std::vector<SSurface*> released;
    {
        SThumbnailGrid grid;
        // The hook records every surface the grid hands back.
        grid.SetSurfaceRelease([&](SSurface* s) { released.push_back(s); });
        for (char& s : surfaces)
            grid.AddItem("Tile", ID_LAST)->surface = reinterpret_cast<SSurface*>(&s);
        grid.AddItem("No image", ID_LAST);
        grid.RemoveItem(ID_FIRST, nullptr);
        ASSERT_EQ(1u, released.size());
        EXPECT_EQ(reinterpret_cast<SSurface*>(&surfaces[0]), released[0]);
        // This releases surfaces[1], and the removal of all items releases 2 and 3. The imageless
        // item adds nothing, so four are released in all.
        grid.RemoveItem(ID_FIRST, nullptr);
        grid.RemoveItem(ID_ALL, nullptr);
        EXPECT_EQ(4u, released.size());
        // A surface added after the removals stays with the grid until the grid is destroyed.
        grid.AddItem("Tile", ID_LAST)->surface = reinterpret_cast<SSurface*>(&surfaces[0]);
    }
    // The destructor hands over what is left.
    ASSERT_EQ(5u, released.size());
    EXPECT_EQ(reinterpret_cast<SSurface*>(&surfaces[0]), released[4]);
}

TEST(SThumbnailGridItems, HighlightItem)
{
    SThumbnailGrid grid;
    grid.AddItem("A", ID_LAST);
    const ID b = grid.AddItem("B", ID_LAST)->id;
    grid.AddItem("C", ID_LAST);
    // Labels start in the default colour. Highlighting one item leaves the others as they are,
    // while ID_ALL highlights every item.
    EXPECT_EQ(THUMBNAIL_LABEL_DEFAULT, grid.GetItem(0)->labelColour);
    grid.HighlightItem(b);
    EXPECT_EQ(THUMBNAIL_LABEL_DEFAULT, grid.GetItem(0)->labelColour);
    EXPECT_EQ(THUMBNAIL_LABEL_HIGHLIGHT, grid.GetItem(1)->labelColour);
    grid.HighlightItem(ID_ALL);
    EXPECT_EQ(THUMBNAIL_LABEL_HIGHLIGHT, grid.GetItem(0)->labelColour);
    EXPECT_EQ(THUMBNAIL_LABEL_HIGHLIGHT, grid.GetItem(2)->labelColour);
}

TEST(SThumbnailGridItems, ImagesFitTheTileWithoutEnlarging)
{
    SThumbnailGrid grid;
    grid.SetTileSize(100, 100);
    // A smaller image keeps its size and is centred: x (100 − 50) / 2 = 25 and y (100 − 25) / 2 =
    // 37.5, expected as 38.
    ExpectRect({25, 38, 50, 25}, grid.FitImage({50, 25}));
    // A larger image is scaled by 1/4 to 100 × 50 and centred at y 25.
    ExpectRect({0, 25, 100, 50}, grid.FitImage({400, 200}));
    grid.SetTileSize(-10, 100);
    // A negative tile width leaves no room, so the fitted width is 0.
    EXPECT_EQ(0, grid.FitImage({400, 200}).w);
}

// --- Selection -----------------------------------------------------------------

// Two rows of 100 x 100 tiles, three to a row, 4 apart; the first tile of the
// second row follows a section header: A B C / header / D E.
class SThumbnailGridSelection : public ::testing::Test
{
protected:
    // In a 320-wide view A, B and C fill row 1 from y 4 to 104, the header band runs from 108 to
    // 128, and D and E start at 132.
    SThumbnailGridSelection()
    {
        grid.SetSpace(4);
        grid.SetTileSize(100, 100);
        grid.SetHeaderHeight(20);
        a = grid.AddItem("A", ID_LAST)->id;
        b = grid.AddItem("B", ID_LAST)->id;
        c = grid.AddItem("C", ID_LAST)->id;
        header = grid.AddSection("Header", ID_LAST)->id;
        d = grid.AddItem("D", ID_LAST)->id;
        e = grid.AddItem("E", ID_LAST)->id;
    }

    bool PressAt(int x, int y, uint64_t options = 0, int button = 1)
    {
        // Clears records from earlier steps, so each check sees only this press.
        changes.SetCount(0);
        return grid.Press(View(320, 400, options), {x, y}, button, &changes);
    }

    // Tile centres: row 1 at y 50, row 2 (after the header) at y 180.
    VEC2 Centre(ID id)
    {
        const int index = grid.GetItemIndex(id);
        // Index 3 is the header, so D and E at indexes 4 and 5 are columns 0 and 1 of row 2. x =
        // 54 + 104 × column falls inside a tile spanning 4 + 104 × column to 104 + 104 × column.
        return index < 3 ? VEC2{54 + 104 * index, 50} : VEC2{54 + 104 * (index - 4), 180};
    }

    bool PressOn(ID id, uint64_t options = 0)
    {
        const VEC2 p = Centre(id);
        return PressAt(p.x, p.y, options);
    }

    SThumbnailGrid grid;
    Changes changes;
    ID a, b, c, header, d, e;
};

TEST_F(SThumbnailGridSelection, PressesSetTheCurrentItem)
{
    // A press reports the new current item with state 1.
    EXPECT_TRUE(PressOn(b));
    ExpectChanges({Current(b, 1)}, changes);
    EXPECT_EQ(b, grid.GetCurrent());

    PressOn(b);  // the current item again
    ExpectChanges({}, changes);

    PressAt(106, 50);  // between tiles: the current item is cleared
    ExpectChanges({Current(ID_NONE, 0)}, changes);
    EXPECT_EQ(ID_NONE, grid.GetCurrent());

    EXPECT_TRUE(PressAt(106, 50));  // and again: nothing more to clear
    ExpectChanges({}, changes);

    PressAt(10, 112);  // on the header band: also between tiles
    ExpectChanges({}, changes);
}

TEST_F(SThumbnailGridSelection, DoubleClickReportsTheCurrentItemFirst)
{
    PressOn(d);
    grid.DoubleClick(&changes);
    // DoubleClick leaves the press's record in the array and appends an activate record with item
    // ID_NONE.
    ExpectChanges({Current(d, 1), {THUMBNAIL_CHANGE_ACTIVATE, ID_NONE, 0, 0, 0}}, changes);
}

TEST_F(SThumbnailGridSelection, MultipleSelectionToggles)
{
    // With multiple selection the first press makes a current, reported as a select record.
    PressOn(a, THUMBNAIL_OPTION_MULTISEL);
    ExpectChanges({Select(a, 1, 1)}, changes);
    PressOn(b, THUMBNAIL_OPTION_MULTISEL);
    ExpectChanges({Select(b, 1, 1)}, changes);
    // Later presses add to the selection list, which does not hold the current item.
    EXPECT_EQ(a, grid.GetCurrent());
    ASSERT_EQ(1, grid.GetSelection().GetCount());
    EXPECT_EQ(b, grid.GetSelection()[0]);

    // Pressing the current item again unselects it; the selected b becomes current and the list is
    // left empty.
    PressOn(a, THUMBNAIL_OPTION_MULTISEL);
    ExpectChanges({Select(a, 0, 1)}, changes);
    EXPECT_EQ(b, grid.GetCurrent());
    EXPECT_EQ(0, grid.GetSelection().GetCount());
    // IsSelected counts the current item as selected.
    EXPECT_FALSE(grid.IsSelected(a));
    EXPECT_TRUE(grid.IsSelected(b));

    // A press between tiles clears current item and selection alike.
    PressOn(e, THUMBNAIL_OPTION_MULTISEL);
    PressAt(106, 50, THUMBNAIL_OPTION_MULTISEL);
    ExpectChanges({Current(ID_NONE, 0)}, changes);
    EXPECT_FALSE(grid.IsSelected(b));
    EXPECT_FALSE(grid.IsSelected(e));
}

TEST_F(SThumbnailGridSelection, NoSelectionReportsClicks)
{
    PressOn(b);
    // With NOSEL a press reports a click whose a and b hold the item and the button, and the
    // current item stays b.
    EXPECT_TRUE(PressOn(c, THUMBNAIL_OPTION_NOSEL));
    ExpectChanges({{THUMBNAIL_CHANGE_CLICK, c, 0, c, 1}}, changes);
    EXPECT_TRUE(PressAt(Centre(d).x, Centre(d).y, THUMBNAIL_OPTION_NOSEL, 4));
    ExpectChanges({{THUMBNAIL_CHANGE_CLICK, d, 0, d, 4}}, changes);
    // Under NOSEL a press between tiles returns false and reports nothing.
    EXPECT_FALSE(PressAt(106, 50, THUMBNAIL_OPTION_NOSEL));
    ExpectChanges({}, changes);
    EXPECT_EQ(b, grid.GetCurrent());
}

TEST_F(SThumbnailGridSelection, ArrowKeys)
{
    // MoveCurrent steps one place in display order. The header counts as a place, so stepping onto
    // it clears the current item and notifies. Stepping past either end, or with nothing current,
    // does nothing.
    const struct
    {
        ID start;
        int direction;
        ID current;  // afterwards
        bool notifies;
    } cases[] = {
        {a, -1, a, false},            // Left on the first item
        {e, 1, e, false},             // Right on the last
        {a, 1, b, true},
        {c, 1, ID_NONE, true},        // Right onto the header
        {d, -1, ID_NONE, true},       // Left onto the header
        {ID_NONE, 1, ID_NONE, false}, // nothing current
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.start << " " << k.direction);
        // SetCurrent with false sets the start without recording anything, here with no array at
        // all.
        grid.SetCurrent(k.start, 1, false, nullptr);
        changes.SetCount(0);
        grid.MoveCurrent(k.direction, &changes);
        EXPECT_EQ(k.current, grid.GetCurrent());
        if (k.notifies)
            ExpectChanges({Current(k.current, k.current == ID_NONE ? 0 : 1)}, changes);
        else
            ExpectChanges({}, changes);
    }
}

TEST_F(SThumbnailGridSelection, ArrowsDoNothingAfterLandingOnAHeader)
{
    grid.SetCurrent(d, 1, false, nullptr);
    grid.MoveCurrent(-1, &changes);
    changes.SetCount(0);
    // Once the header has cleared the current item, neither direction moves anything.
    grid.MoveCurrent(1, &changes);
    grid.MoveCurrent(-1, &changes);
    ExpectChanges({}, changes);
    EXPECT_EQ(ID_NONE, grid.GetCurrent());
}

TEST_F(SThumbnailGridSelection, RemoveAllIsSilent)
{
    grid.SelectItem(a, &changes);
    grid.SelectItem(d, &changes);
    changes.SetCount(0);
    // Removing everything clears the current item and the selection without adding records.
    EXPECT_TRUE(grid.RemoveItem(ID_ALL, &changes));
    ExpectChanges({}, changes);
    EXPECT_EQ(ID_NONE, grid.GetCurrent());
    EXPECT_EQ(0, grid.GetSelection().GetCount());
}

TEST_F(SThumbnailGridSelection, RemovingASelectedItemUnselectsIt)
{
    grid.SelectItem(b, &changes);
    grid.SelectItem(e, &changes);
    // b, selected first, becomes current; e and a go to the selection list.
    grid.SelectItem(a, &changes);
    changes.SetCount(0);
    grid.RemoveItem(c, &changes);  // not selected
    ExpectChanges({}, changes);
    grid.RemoveItem(b, &changes);  // current: the last of the sorted selection follows
    ExpectChanges({Select(b, 0, 0)}, changes);
    EXPECT_EQ(e, grid.GetCurrent());
    ASSERT_EQ(1, grid.GetSelection().GetCount());
    EXPECT_EQ(a, grid.GetSelection()[0]);
}

TEST_F(SThumbnailGridSelection, SelectAndUnselectRules)
{
    // Headers and unknown identifiers cannot be selected, and unselecting an item that is not
    // selected fails; none of these add records.
    EXPECT_FALSE(grid.SelectItem(header, &changes));
    EXPECT_FALSE(grid.SelectItem(ID_USER + 100, &changes));
    EXPECT_FALSE(grid.UnselectItem(a, 1, &changes));  // not selected
    EXPECT_FALSE(grid.ToggleItem(header, &changes));
    ExpectChanges({}, changes);

    EXPECT_TRUE(grid.SelectItem(e, &changes));
    EXPECT_TRUE(grid.SelectItem(c, &changes));
    EXPECT_TRUE(grid.SelectItem(a, &changes));
    // Selecting an already selected item returns false.
    EXPECT_FALSE(grid.SelectItem(c, &changes));
    EXPECT_EQ(e, grid.GetCurrent());
    ASSERT_EQ(2, grid.GetSelection().GetCount());
    // The list stays sorted, a before c, though c was selected first; e, selected first, stays
    // current and out of the list.
    EXPECT_EQ(a, grid.GetSelection()[0]);
    EXPECT_EQ(c, grid.GetSelection()[1]);

    // A selected item cannot be made current; another one replaces the selection.
    changes.SetCount(0);
    grid.SetCurrent(c, 1, true, &changes);
    ExpectChanges({}, changes);
    grid.SetCurrent(b, 1, true, &changes);
    ExpectChanges({Current(b, 1)}, changes);
    EXPECT_EQ(0, grid.GetSelection().GetCount());
}

TEST_F(SThumbnailGridSelection, SelectAllAndUnselectAllNotifyPerTile)
{
    EXPECT_TRUE(grid.SelectItem(ID_ALL, &changes));
    // Every tile is reported with state 1 and a 1; the header is skipped.
    ExpectChanges({Select(a, 1, 1), Select(b, 1, 1), Select(c, 1, 1), Select(d, 1, 1), Select(e, 1, 1)}, changes);
    changes.SetCount(0);
    EXPECT_TRUE(grid.UnselectItem(ID_ALL, 0, &changes));
    // Unselect-all reports each tile with state 0 and a 0, and leaves nothing current.
    ExpectChanges({Select(a, 0, 0), Select(b, 0, 0), Select(c, 0, 0), Select(d, 0, 0), Select(e, 0, 0)}, changes);
    EXPECT_EQ(ID_NONE, grid.GetCurrent());
}

TEST_F(SThumbnailGridSelection, HeaderNeverBecomesCurrent)
{
    // With nothing current, a header target changes nothing.
    grid.SetCurrent(header, 1, true, &changes);
    ExpectChanges({}, changes);
    // With false the change to a is not recorded, even though an array is passed.
    grid.SetCurrent(a, 1, false, &changes);
    ExpectChanges({}, changes);
    EXPECT_EQ(a, grid.GetCurrent());
    grid.SetCurrent(header, 1, true, &changes);
    // A header target clears the existing current item, which is reported as ID_NONE.
    ExpectChanges({Current(ID_NONE, 0)}, changes);
}

}  // namespace
