#include "platform/SDrawGeometry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct PlacementCase
{
    int mode;
    REC2 destination;
    int width;
    int height;
    REC2 expected;
};

const PlacementCase PLACEMENTS[] = {
    // A 10 x 10 source in {0, 0, 100, 50}.
    {IMAGE_MODE_TOP_LEFT, {0, 0, 100, 50}, 10, 10, {0, 0, 10, 10}},
    {IMAGE_MODE_TOP_CENTER, {0, 0, 100, 50}, 10, 10, {45, 0, 10, 10}},
    {IMAGE_MODE_TOP_RIGHT, {0, 0, 100, 50}, 10, 10, {90, 0, 10, 10}},
    {IMAGE_MODE_MIDDLE_LEFT, {0, 0, 100, 50}, 10, 10, {0, 20, 10, 10}},
    {IMAGE_MODE_MIDDLE_RIGHT, {0, 0, 100, 50}, 10, 10, {90, 20, 10, 10}},
    {IMAGE_MODE_BOTTOM_LEFT, {0, 0, 100, 50}, 10, 10, {0, 40, 10, 10}},
    {IMAGE_MODE_BOTTOM_CENTER, {0, 0, 100, 50}, 10, 10, {45, 40, 10, 10}},
    {IMAGE_MODE_BOTTOM_RIGHT, {0, 0, 100, 50}, 10, 10, {90, 40, 10, 10}},
    {IMAGE_MODE_CENTER, {0, 0, 100, 50}, 10, 10, {45, 20, 10, 10}},
    {IMAGE_MODE_STRETCH, {0, 0, 100, 50}, 10, 10, {0, 0, 100, 50}},
    {IMAGE_MODE_TILE, {0, 0, 100, 50}, 10, 10, {0, 0, 100, 50}},
    // Out-of-range modes stretch.
    {13, {0, 0, 100, 50}, 10, 10, {0, 0, 100, 50}},
    {-1, {3, 4, 20, 30}, 10, 10, {3, 4, 20, 30}},
    // Halves: W/2 rounds toward zero, w/2 is a shift (7 >> 1 = 3).
    {IMAGE_MODE_TOP_CENTER, {20, 0, 10, 10}, 7, 7, {22, 0, 7, 7}},
    {IMAGE_MODE_CENTER, {0, 0, 11, 11}, 7, 7, {2, 2, 7, 7}},
    // A source larger than the destination keeps its size and overhangs.
    {IMAGE_MODE_CENTER, {10, 10, 20, 20}, 40, 30, {0, 5, 40, 30}},
    {IMAGE_MODE_BOTTOM_RIGHT, {0, 0, 20, 20}, 40, 30, {-20, -10, 40, 30}},
    // Fit never enlarges; fit zoom fills the limiting side.
    {IMAGE_MODE_FIT, {0, 0, 100, 50}, 10, 10, {45, 20, 10, 10}},
    {IMAGE_MODE_FIT_ZOOM, {0, 0, 100, 50}, 10, 10, {25, 0, 50, 50}},
    {IMAGE_MODE_FIT, {0, 0, 100, 50}, 400, 100, {0, 13, 100, 25}},
    {IMAGE_MODE_FIT_ZOOM, {0, 0, 100, 50}, 400, 100, {0, 13, 100, 25}},
    // A negative source size still places (the caller refuses it before).
    {IMAGE_MODE_TOP_LEFT, {5, 5, 10, 10}, -4, 3, {5, 5, -4, 3}},
};

class ImagePlacement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(ImagePlacement, PlacesTheSourceByItsMode)
{
    const PlacementCase& c = GetParam();
    const REC2 placed = SPlaceImage(c.destination, c.width, c.height, c.mode);
    EXPECT_EQ(placed.x, c.expected.x);
    EXPECT_EQ(placed.y, c.expected.y);
    EXPECT_EQ(placed.w, c.expected.w);
    EXPECT_EQ(placed.h, c.expected.h);
}

std::string CaseName(const testing::TestParamInfo<PlacementCase>& info)
{
    const int mode = info.param.mode;
    return "Mode" + (mode < 0 ? std::string("Negative") : std::to_string(mode)) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ImagePlacement, testing::ValuesIn(PLACEMENTS), CaseName);

TEST(ImageModeNames, AreTheNamesTheLayoutEditorShows)
{
    EXPECT_STREQ(IMAGE_MODE_NAMES[IMAGE_MODE_TOP_LEFT], "Top Left");
    EXPECT_STREQ(IMAGE_MODE_NAMES[IMAGE_MODE_CENTER], "Center");
    EXPECT_STREQ(IMAGE_MODE_NAMES[IMAGE_MODE_FIT_ZOOM], "Fit Zoom");
}

TEST(RoundHalfUp, FloorsBelowHalfAndCeilsFromHalf)
{
    const struct
    {
        float value;
        int expected;
    } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {2.5f, 3}, {-1.2388f, -1}, {-1.5f, -1}, {-1.6f, -2}, {96.17f, 96}};
    for (const auto& c : cases)
        EXPECT_EQ(SRoundHalfUp(c.value), c.expected) << c.value;
}

TEST(ArrowHead, PointsWhereTheAngleSays)
{
    const float pi = 3.14159265358979f;
    const struct
    {
        float angle;
        VEC2 first;
        VEC2 second;
    } cases[] = {
        // pi/2 points right: the corners sit 9 pixels to the left.
        {pi / 2, {-1, 96}, {-1, 104}},
        // 3pi/2 points left.
        {3 * pi / 2, {17, 104}, {17, 96}},
        // 0 points down: the corners sit above the tip.
        {0.0f, {12, 91}, {4, 91}},
    };
    for (const auto& c : cases)
    {
        VEC2 corners[3];
        SArrowHead(8, 100, c.angle, corners);
        EXPECT_EQ(corners[0].x, 8);
        EXPECT_EQ(corners[0].y, 100);
        EXPECT_EQ(corners[1].x, c.first.x) << c.angle;
        EXPECT_EQ(corners[1].y, c.first.y) << c.angle;
        EXPECT_EQ(corners[2].x, c.second.x) << c.angle;
        EXPECT_EQ(corners[2].y, c.second.y) << c.angle;
    }
}

TEST(ParagraphPlacement, SitsOnTheBottomOfTheBoxAndIsCentredAcrossIt)
{
    // 40 characters of width 6 in one column, 45 pixels high.
    const REC2 box = {10, 20, 300, 200};
    const PARAGRAPH_PLACEMENT placement = SPlaceParagraphs(box, nullptr, 40, 1, 45, 6.0f, 1);
    EXPECT_EQ(placement.columnWidth, 240);
    EXPECT_EQ(placement.columnGap, 18);
    EXPECT_EQ(placement.rect.y + placement.rect.h, box.y + box.h);
    EXPECT_EQ(placement.rect.h, 45);
    EXPECT_EQ(placement.rect.w, 300);
    EXPECT_EQ(placement.rect.x, 10 + (300 - 240) / 2);
}

TEST(ParagraphPlacement, RoundsColumnsUpAndHalvesTowardZero)
{
    // Two columns of 20 characters of 5.5 pixels: block ceil(43 x 5.5) = 237
    // wider than the box, so the centring offset is negative and rounds
    // toward zero: (200 - 237) / 2 = -18.
    const PARAGRAPH_PLACEMENT placement = SPlaceParagraphs({0, 0, 200, 100}, nullptr, 20, 2, 30, 5.5f, 2);
    EXPECT_EQ(placement.columnWidth, 110);
    EXPECT_EQ(placement.columnGap, 17);
    EXPECT_EQ(placement.rect.x, -18);
}

TEST(ParagraphPlacement, MovesBetweenTheLimitsWhenItStartsLeftOfThem)
{
    // Three columns of 10 characters of width 10 (block 360 wide) in a box
    // 300 wide: x = -30, left of the limits at 0. Two columns hold lines:
    // S = 100 + 30 + 100 = 230; R = min(-30 + 300, 0 + 250) = 250;
    // x = 250 / 2 - 230 / 2 = 10.
    const REC2 limits = {0, 0, 250, 500};
    const PARAGRAPH_PLACEMENT placement = SPlaceParagraphs({0, 0, 300, 100}, &limits, 10, 3, 40, 10.0f, 2);
    EXPECT_EQ(placement.rect.x, 10);
    EXPECT_EQ(placement.rect.w, 230);

    // A block that would come within 2 pixels of the right limit is pushed
    // left of it: R = 220, x = 110 - 115 = -5, -5 + 230 > 218, so
    // x = 220 - 230 - 2.
    const REC2 narrow = {0, 0, 220, 500};
    const PARAGRAPH_PLACEMENT pushed = SPlaceParagraphs({0, 0, 300, 100}, &narrow, 10, 3, 40, 10.0f, 2);
    EXPECT_EQ(pushed.rect.x, -12);

    // Limits the block already lies within change nothing.
    const REC2 wide = {-100, 0, 600, 500};
    const PARAGRAPH_PLACEMENT inside = SPlaceParagraphs({0, 0, 300, 100}, &wide, 10, 3, 40, 10.0f, 2);
    EXPECT_EQ(inside.rect.x, -30);
    EXPECT_EQ(inside.rect.w, 300);
}
}  // namespace

namespace
{
struct BandCase
{
    const char* name;
    REC2 outer;
    REC2 hole;
    int count;
    REC2 bands[4];
};

const BandCase BAND_CASES[] = {
    {"Letterbox", {0, 0, 100, 50}, {20, 0, 60, 50}, 2, {{0, 0, 20, 50}, {80, 0, 20, 50}}},
    {"Pillarbox", {10, 10, 40, 40}, {10, 20, 40, 20}, 2, {{10, 10, 40, 10}, {10, 40, 40, 10}}},
    {"Inside", {0, 0, 10, 10}, {2, 3, 4, 5},
     4, {{0, 0, 10, 3}, {0, 8, 10, 2}, {0, 3, 2, 5}, {6, 3, 4, 5}}},
    {"Covering", {0, 0, 10, 10}, {-5, -5, 30, 30}, 0, {}},
    {"Exact", {3, 4, 10, 10}, {3, 4, 10, 10}, 0, {}},
    {"Overhanging", {0, 0, 10, 10}, {5, -5, 20, 8}, 2, {{0, 3, 10, 7}, {0, 0, 5, 3}}},
    {"Outside", {0, 0, 10, 10}, {10, 0, 5, 5}, 1, {{0, 0, 10, 10}}},
    {"EmptyHole", {0, 0, 10, 10}, {4, 4, 0, 3}, 1, {{0, 0, 10, 10}}},
    {"NegativeHole", {0, 0, 10, 10}, {4, 4, -3, 3}, 1, {{0, 0, 10, 10}}},
    {"EmptyOuter", {0, 0, 0, 10}, {0, 0, 5, 5}, 0, {}},
};

class RectBands : public testing::TestWithParam<BandCase>
{
};

bool SameRect(const REC2& a, const REC2& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Inside(const REC2& r, int x, int y)
{
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}
}  // namespace

TEST_P(RectBands, CoverWhatTheHoleLeavesExactlyOnce)
{
    const BandCase& c = GetParam();
    REC2 bands[4] = {};
    const int count = SRectBands(c.outer, c.hole, bands);
    ASSERT_EQ(count, c.count);
    for (int i = 0; i < count; i++)
        EXPECT_TRUE(SameRect(bands[i], c.bands[i])) << "band " << i;
    // Every pixel of outer lies in exactly one of the bands and the hole,
    // and no band reaches outside outer.
    for (int y = c.outer.y - 6; y < c.outer.y + c.outer.h + 6; y++)
    {
        for (int x = c.outer.x - 6; x < c.outer.x + c.outer.w + 6; x++)
        {
            int covers = Inside(c.outer, x, y) && Inside(c.hole, x, y) ? 1 : 0;
            for (int i = 0; i < count; i++)
                covers += Inside(bands[i], x, y) ? 1 : 0;
            EXPECT_EQ(covers, Inside(c.outer, x, y) ? 1 : 0) << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, RectBands, testing::ValuesIn(BAND_CASES),
                         [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });
