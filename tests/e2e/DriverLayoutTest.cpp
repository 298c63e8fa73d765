#include "tests/e2e/DriverLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
std::string MainLayout()
{
    std::ifstream file(KANDREL_MAIN_LAYOUT, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct CtrlCase
{
    const char* name;
    int width;    // client area
    int height;
    REC2 rect;
};

// The client area of the 800 x 600 window inside its own frame (4-pixel
// border, 18-pixel caption) is 792 x 574; maximised on the 1280 x 800 screen
// it is the whole work area. The toolbar's fixed columns and the 1-pixel gaps
// leave the flexible column the rest, the grid takes the height between the
// toolbar and the status bar.
const CtrlCase CTRL_CASES[] = {
    {"TOOL_PLAY", 792, 574, {0, 0, 60, 60}},
    {"TOOL_DETAILS", 792, 574, {61, 0, 60, 60}},
    {"TOOL_LOCATION", 792, 574, {122, 0, 60, 60}},
    {"TOOL_INSTALL", 792, 574, {224, 0, 60, 60}},
    {"TOOL_UNINSTALL", 792, 574, {285, 0, 60, 60}},
    {"TOOL_HIDE", 792, 574, {671, 0, 60, 60}},
    {"TOOL_DOWNLOAD", 792, 574, {732, 0, 60, 60}},
    {"APPS", 792, 574, {0, 61, 792, 492}},
    {"STATUS", 792, 574, {0, 554, 792, 20}},
    {"TOOL_INSTALL", 1280, 782, {224, 0, 60, 60}},
    {"TOOL_DOWNLOAD", 1280, 782, {1220, 0, 60, 60}},
    {"APPS", 1280, 782, {0, 61, 1280, 700}},
};

class DriverLayoutCtrl : public testing::TestWithParam<CtrlCase>
{
};

TEST_P(DriverLayoutCtrl, PlacesTheClientsControlsAsTheToolkitLaysOutItsCells)
{
    const CtrlCase& c = GetParam();
    std::vector<DRIVER_CTRL> ctrls;
    ASSERT_TRUE(SDriverLayout(MainLayout().c_str(), c.width, c.height, 1, &ctrls));
    const DRIVER_CTRL* ctrl = SDriverFind(ctrls, c.name);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->rect.x, c.rect.x);
    EXPECT_EQ(ctrl->rect.y, c.rect.y);
    EXPECT_EQ(ctrl->rect.w, c.rect.w);
    EXPECT_EQ(ctrl->rect.h, c.rect.h);
}

INSTANTIATE_TEST_SUITE_P(Table, DriverLayoutCtrl, testing::ValuesIn(CTRL_CASES));

TEST(DriverLayout, FindsEveryControlOfTheLayoutWithItsIdentifier)
{
    std::vector<DRIVER_CTRL> ctrls;
    ASSERT_TRUE(SDriverLayout(MainLayout().c_str(), 792, 574, 1, &ctrls));
    ASSERT_EQ(ctrls.size(), 9u);
    EXPECT_EQ(SDriverFind(ctrls, "TOOL_INSTALL")->id, 40);
    EXPECT_EQ(SDriverFind(ctrls, "APPS")->id, 46);
    EXPECT_EQ(SDriverFind(ctrls, "NOTHING"), nullptr);
    EXPECT_FALSE(SDriverLayout("[1, 2]", 792, 574, 1, &ctrls));
    EXPECT_FALSE(SDriverLayout("{\"version\": 1}", 792, 574, 1, &ctrls));
}

TEST(DriverLayout, PlacesTilesBelowTheirSectionHeaders)
{
    DRIVER_GRID grid = {};
    ASSERT_TRUE(SDriverGridSettings(MainLayout().c_str(), "APPS", &grid));
    EXPECT_EQ(grid.space, 4);
    EXPECT_EQ(grid.tileWidth, 225);
    EXPECT_EQ(grid.tileHeight, 300);
    EXPECT_EQ(grid.labelHeight, 50);
    EXPECT_TRUE(grid.labels);

    // First start: one section of three tiles in one row under its header.
    std::vector<REC2> tiles = SDriverTiles(grid, 20, 792, {{3}});
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].x, 4);
    EXPECT_EQ(tiles[0].y, 28);
    EXPECT_EQ(tiles[2].x, 462);
    EXPECT_EQ(tiles[2].y, 28);

    // One installed product: the second section starts a row (tile, label
    // and space) lower; a fourth tile of a row wraps.
    tiles = SDriverTiles(grid, 20, 784, {{1}, {4}});
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_EQ(tiles[0].y, 28);
    EXPECT_EQ(tiles[1].x, 4);
    EXPECT_EQ(tiles[1].y, 28 + 354 + 24);
    EXPECT_EQ(tiles[4].x, 4);
    EXPECT_EQ(tiles[4].y, 28 + 354 + 24 + 354);
}

// Every pixel of the screens the tests use, and of a narrow and a very wide
// one, comes back as itself through the system's mapping of absolute mouse
// coordinates; the screen's far edge stays inside the 16-bit range.
TEST(DriverLayout, AbsoluteMouseCoordinatesMapBackToTheirPixel)
{
    for (int extent : {1, 7, 800, 1280, 1920, 65536})
    {
        for (int pixel = 0; pixel < extent; pixel++)
        {
            const int64_t normalised = SDriverAbsolute(pixel, extent);
            ASSERT_LE(normalised, 65535) << pixel << " of " << extent;
            ASSERT_EQ(normalised * extent / 65536, pixel) << pixel << " of " << extent;
        }
    }
}
}  // namespace
