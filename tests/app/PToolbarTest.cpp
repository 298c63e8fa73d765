/*
 * Checks PDecideToolbar against a table of tile and product situations, comparing each enabled
 * flag and the install tooltip of the returned state with the row's expected state.
 */
#include "app/PToolbar.h"

#include <gtest/gtest.h>

namespace {

// One situation: a label, the four inputs passed to PDecideToolbar, and the state it must return.
struct ToolbarCase
{
    const char* what;
    bool hasCurrent;
    bool installed;
    bool upToDate;
    bool hasExe;
    PTOOLBAR_STATE expected;
};

TEST(PToolbarTest, ButtonsForTheCurrentTile)
{
    const ToolbarCase cases[] = {
        // With no tile the product's state is not asked for.
        {"no tile", false, true, true, true, {false, false, false, false, "Install app"}},
        {"available", true, false, false, false, {false, true, true, false, "Install app"}},
        {"installed, up to date", true, true, true, true, {true, true, false, true, "Update app"}},
        {"installed, outdated", true, true, false, true, {true, true, true, true, "Update app"}},
        // An entry without an executable has nothing to launch; the rest works.
        {"installed, no executable", true, true, false, false, {false, true, true, true, "Update app"}},
    };
    for (const ToolbarCase& row : cases) {
        // Names the row in any failure message, since all rows share one test.
        SCOPED_TRACE(row.what);
        PTOOLBAR_STATE state = PDecideToolbar(row.hasCurrent, row.installed, row.upToDate, row.hasExe);
        EXPECT_EQ(row.expected.play, state.play);
        EXPECT_EQ(row.expected.details, state.details);
        EXPECT_EQ(row.expected.install, state.install);
        EXPECT_EQ(row.expected.uninstall, state.uninstall);
        // Compared as C strings, so equal text at different addresses passes.
        EXPECT_STREQ(row.expected.installTip, state.installTip);
    }
}

}  // namespace
