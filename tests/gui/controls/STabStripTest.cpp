/*
 * Checks how the tab strip lays out tabs in a 300 × 24 row, where its back, forward and close
 * buttons go, how scrolling moves the first shown tab, and how identifiers and points map to tab
 * indexes. Each layout test calls UpdateButtons before UpdateLayout, because the tab run stops at
 * the back rectangle's left edge. Tab widths come from the fixed Measure below: a 40-pixel caption
 * plus 8 of padding gives 48, with a 1-pixel gap between tabs.
 */
#include "gui/controls/STabStrip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Captions measure 40 pixels; the "*" of a modified tab 6 more.
int Measure(const char* text)
{
    const size_t length = std::strlen(text);
    // Only a trailing star counts, so "Tab 2*" measures 46 and an empty caption 40.
    return length > 0 && text[length - 1] == '*' ? 46 : 40;
}

void Fill(STabStrip& strip, int count)
{
    // Layout widths then come from Measure alone.
    strip.m_measure = Measure;
    for (int i = 1; i <= count; i++)
        strip.AddTab(("Tab " + std::to_string(i)).c_str(), ID_LAST);
}

int LastShownEnd(const STabStrip& strip)
{
    // Needs at least one shown tab; with m_shownCount 0 the index would be -1.
    const REC2& last = strip.m_rects[strip.m_shownCount - 1];
    return last.x + last.w;
}

const REC2 INNER = {0, 0, 300, 24};
}  // namespace

TEST(TabStripLayout, TabsFitBeforeTheRightEdgeWithoutOptions)
{
    STabStrip strip;
    Fill(strip, 10);
    // With no options the back rectangle sits at the right edge, 300, so tabs may run up to it.
    strip.UpdateButtons(INNER, 0);
    strip.UpdateLayout(INNER, false);
    EXPECT_EQ(strip.m_backRect.x, 300);
    // Tabs start at 0, 49, ..., 245, and the sixth ends at 293; a seventh would end at 342, past
    // 300.
    EXPECT_EQ(strip.m_shownCount, 6);
    EXPECT_EQ(strip.m_rects[0].w, 48);
    EXPECT_EQ(strip.m_rects[1].x, 49);
    EXPECT_EQ(LastShownEnd(strip), 293);
    // Tabs that do not fit keep zero width.
    EXPECT_EQ(strip.m_rects[6].w, 0);
    EXPECT_EQ(strip.m_rects[9].w, 0);
}

TEST(TabStripLayout, ScrollAndCloseButtonsLimitTheTabsToTheBackArrow)
{
    STabStrip strip;
    Fill(strip, 10);
    strip.UpdateButtons(INNER, TAB_OPTION_SCROLL | TAB_OPTION_CLOSE);
    strip.UpdateLayout(INNER, false);
    // Buttons stack leftward from the right, 12 apart: close at 284, forward at 272, back at 260.
    EXPECT_EQ(strip.m_closeRect.x, 284);
    EXPECT_EQ(strip.m_forwardRect.x, 272);
    EXPECT_EQ(strip.m_backRect.x, 260);
    EXPECT_EQ(strip.m_closeRect.y, 6);
    // Five tabs end at 244; a sixth would end at 293, past the back arrow at 260.
    EXPECT_EQ(strip.m_shownCount, 5);
    EXPECT_EQ(LastShownEnd(strip), 244);
    EXPECT_EQ(strip.m_rects[5].w, 0);
}

TEST(TabStripLayout, ButtonPlacesWithOneOption)
{
    STabStrip strip;
    strip.UpdateButtons(INNER, TAB_OPTION_CLOSE);
    EXPECT_EQ(strip.m_closeRect.x, 284);
    // Without arrows they take the close button's place, 12 wide.
    EXPECT_EQ(strip.m_backRect.x, 284);
    EXPECT_EQ(strip.m_forwardRect.w, 12);
    strip.UpdateButtons(INNER, TAB_OPTION_SCROLL);
    // Without the close option its rectangle shrinks to nothing at 296, and both arrows move 12 to
    // the right.
    EXPECT_EQ(strip.m_closeRect.x, 296);
    EXPECT_EQ(strip.m_closeRect.w, 0);
    EXPECT_EQ(strip.m_forwardRect.x, 284);
    EXPECT_EQ(strip.m_backRect.x, 272);
}

TEST(TabStripLayout, ScrollingMovesTheFirstShownTabWithinTheTabs)
{
    STabStrip strip;
    Fill(strip, 7);
    strip.UpdateButtons(INNER, TAB_OPTION_SCROLL);
    strip.UpdateLayout(INNER, false);
    // With the back arrow at 272, tabs 0 to 4 fit and tabs 5 and 6 do not.
    ASSERT_EQ(strip.m_shownCount, 5);
    EXPECT_FALSE(strip.ScrollBack());
    EXPECT_TRUE(strip.ScrollForward());
    strip.UpdateLayout(INNER, false);
    // Tab 0 is scrolled out: it gets zero width and tab 1 starts the run at x 0.
    EXPECT_EQ(strip.m_rects[0].w, 0);
    EXPECT_EQ(strip.m_rects[1].x, 0);
    EXPECT_TRUE(strip.ScrollForward());
    strip.UpdateLayout(INNER, false);
    // The last tab is shown: the forward arrow changes nothing.
    EXPECT_FALSE(strip.HasTabsAfter());
    EXPECT_FALSE(strip.ScrollForward());
    // Tabs 2 to 6 are five tabs, which fit, so firstShown stops at 2.
    EXPECT_EQ(strip.m_firstShown, 2);
    EXPECT_TRUE(strip.ScrollBack());
}

TEST(TabStripLayout, AModifiedTabIsWiderByTheStar)
{
    STabStrip strip;
    Fill(strip, 3);
    strip.GetItem(1)->modified = true;
    strip.UpdateButtons(INNER, 0);
    strip.UpdateLayout(INNER, false);
    EXPECT_STREQ(STabStrip::ShownText(*strip.GetItem(1)).GetText(), "Tab 2*");
    // 46 + 8 padding = 54, so tab 3 starts at 49 + 54 + 1.
    EXPECT_EQ(strip.m_rects[1].w, 54);
    EXPECT_EQ(strip.m_rects[2].x, 49 + 55);
    // An image adds 20 only when the control has an image list.
    strip.GetItem(0)->image = 0;
    strip.UpdateLayout(INNER, false);
    // With false as the second argument the image is ignored; with true the width grows from 48 to
    // 68.
    EXPECT_EQ(strip.m_rects[0].w, 48);
    strip.UpdateLayout(INNER, true);
    EXPECT_EQ(strip.m_rects[0].w, 68);
}

TEST(TabStripModel, SpecialIdentifiersSelectByPosition)
{
    STabStrip strip;
    EXPECT_EQ(strip.FindTab(ID_FIRST), nullptr);
    Fill(strip, 3);
    // ID_FIRST and ID_ROOT both give index 0 and ID_LAST gives the final tab; ID_SECOND is not
    // resolved.
    EXPECT_EQ(strip.FindIndex(ID_FIRST), 0);
    EXPECT_EQ(strip.FindIndex(ID_ROOT), 0);
    EXPECT_EQ(strip.FindIndex(ID_LAST), 2);
    EXPECT_EQ(strip.FindIndex(ID_USER + 1), 1);
    EXPECT_EQ(strip.FindIndex(ID_SECOND), -1);
    EXPECT_EQ(strip.FindIndex(ID_NONE), -1);
    EXPECT_EQ(strip.FindIndex(ID_USER + 7), -1);
}

TEST(TabStripModel, HitTestFromTheFirstShownTabWithExclusiveEdges)
{
    STabStrip strip;
    Fill(strip, 3);
    strip.UpdateButtons(INNER, 0);
    strip.UpdateLayout(INNER, false);
    EXPECT_EQ(strip.HitTab(strip.m_rects, VEC2{0, 0}), 0);
    // Edges are exclusive: x 48 is the gap after tab 0, and y 24 lies below the 24-high row.
    EXPECT_EQ(strip.HitTab(strip.m_rects, VEC2{48, 5}), -1);
    EXPECT_EQ(strip.HitTab(strip.m_rects, VEC2{49, 23}), 1);
    EXPECT_EQ(strip.HitTab(strip.m_rects, VEC2{49, 24}), -1);
    EXPECT_EQ(strip.GetRowBottom(), 24);
}
