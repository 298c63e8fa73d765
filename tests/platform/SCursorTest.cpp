/*
 * Tests the platform cursor table, the built-in cursor shapes and the modifier-key query. Start-up
 * fills g_cursors with CURSOR_COUNT cursors, where types below CURSOR_CUSTOM14 share system
 * cursors and the rest are built from 32 x 32 one-bit AND and XOR planes. SGetBuiltinCursorShape
 * returns those planes. PixelAt decodes them, so each shape can be checked for an outline, a fill,
 * a transparent surround and a hot spot that matches its Win32 cursor. The modifier tests inject
 * keys through HeldKeys and poll SGetModifierKeys until the state settles.
 */
#include "platform/SCursor.h"

#include <gtest/gtest.h>

#include "platform/SModifierKeys.h"
#include "tests/platform/HeldKeys.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{
TEST(Cursor, StartUpMakesAllTwentyOneInTypeOrder)
{
    StartPlatformForTests();
    ASSERT_EQ(g_cursors.GetCount(), CURSOR_COUNT);
    EXPECT_EQ(g_cursors[CURSOR_ARROW]->GetHandle(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(g_cursors[CURSOR_IBEAM]->GetHandle(), LoadCursorA(nullptr, IDC_IBEAM));
    EXPECT_EQ(g_cursors[CURSOR_WAIT]->GetHandle(), LoadCursorA(nullptr, IDC_WAIT));
    for (int type = 0; type < CURSOR_COUNT; type++)
    {
        EXPECT_NE(g_cursors[type]->GetHandle(), nullptr) << type;
        // The shared flag divides the table exactly at CURSOR_CUSTOM14: every type before it is
        // shared, and every type from it onward is not.
        EXPECT_EQ(g_cursors[type]->IsShared(), type < CURSOR_CUSTOM14) << type;
    }
}

class CursorOutOfRange : public testing::TestWithParam<int>
{
};

TEST_P(CursorOutOfRange, GivesTheArrow)
{
    SCursor cursor;
    EXPECT_TRUE(cursor.Create(GetParam()));
    EXPECT_EQ(cursor.GetHandle(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_TRUE(cursor.IsShared());
}

// Create still succeeds for each of these types and falls back to the shared system arrow.
INSTANTIATE_TEST_SUITE_P(Table, CursorOutOfRange, testing::Values(0, 21, -1, 1000));

struct BuiltinCase
{
    int type;
    int hotX;
    int hotY;
    bool hotSpotOnShape;  // the tip of a pointer or pen
};

class BuiltinCursor : public testing::TestWithParam<BuiltinCase>
{
};

// 0 transparent, 1 black, 2 white, 3 inverted.
int PixelAt(const unsigned char* andPlane, const unsigned char* xorPlane, int x, int y)
{
    // A row of 32 pixels takes 4 bytes, and the leftmost pixel is the high bit. For example, x =
    // 9, y = 2 gives byte 9 and mask 0x40.
    const int index = y * 4 + x / 8;
    const int bit = 0x80 >> (x % 8);
    const bool andBit = (andPlane[index] & bit) != 0;
    const bool xorBit = (xorPlane[index] & bit) != 0;
    // This follows the Win32 monochrome cursor rule. AND set with XOR clear keeps the screen
    // (transparent), and AND set with XOR set inverts it. AND clear paints black or white, as
    // chosen by XOR.
    return andBit ? (xorBit ? 3 : 0) : (xorBit ? 2 : 1);
}

TEST_P(BuiltinCursor, HasItsHotSpotAndAnOutlinedShapeOnATransparentGround)
{
    const BuiltinCase& row = GetParam();
    int hotX = -1;
    int hotY = -1;
    // 32 rows of 4 bytes each.
    unsigned char andPlane[128];
    unsigned char xorPlane[128];
    ASSERT_TRUE(SGetBuiltinCursorShape(row.type, &hotX, &hotY, andPlane, xorPlane));
    EXPECT_EQ(hotX, row.hotX);
    EXPECT_EQ(hotY, row.hotY);
    int counts[4] = {};
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            counts[PixelAt(andPlane, xorPlane, x, y)]++;
    EXPECT_GT(counts[1], 20) << "black outline";
    EXPECT_GT(counts[2], 10) << "white fill";
    EXPECT_GT(counts[0], 32 * 32 / 2) << "transparent surround";
    EXPECT_EQ(counts[3] > 0, row.type == CURSOR_CUSTOM17) << "only the block pen inverts";
    EXPECT_EQ(PixelAt(andPlane, xorPlane, 0, 31), 0);
    EXPECT_EQ(PixelAt(andPlane, xorPlane, 31, 0), 0);
    // CUSTOM20 is the only row whose hot spot need not fall on a drawn pixel.
    if (row.hotSpotOnShape)
    {
        EXPECT_NE(PixelAt(andPlane, xorPlane, hotX, hotY), 0);
    }

    // The Win32 cursor carries the same hot spot.
    SCursor cursor;
    ASSERT_TRUE(cursor.Create(row.type));
    ASSERT_NE(cursor.GetHandle(), nullptr);
    EXPECT_FALSE(cursor.IsShared());
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor.GetHandle(), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(static_cast<int>(info.xHotspot), row.hotX);
    EXPECT_EQ(static_cast<int>(info.yHotspot), row.hotY);
    // GetIconInfo hands back bitmaps that the caller must delete.
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltinCursor,
                         testing::Values(BuiltinCase{CURSOR_CUSTOM14, 7, 0, true}, BuiltinCase{CURSOR_CUSTOM15, 7, 0, true},
                                         BuiltinCase{CURSOR_CUSTOM16, 9, 22, true},
                                         BuiltinCase{CURSOR_CUSTOM17, 9, 22, true},
                                         BuiltinCase{CURSOR_CUSTOM18, 15, 15, true},
                                         BuiltinCase{CURSOR_CUSTOM19, 11, 22, true},
                                         BuiltinCase{CURSOR_CUSTOM20, 13, 14, false}));

TEST(Cursor, RecreatingReplacesTheCursor)
{
    SCursor cursor;
    cursor.Create(CURSOR_CUSTOM16);
    HCURSOR pencil = cursor.GetHandle();
    cursor.Create(CURSOR_HAND);
    EXPECT_EQ(cursor.GetHandle(), LoadCursorA(nullptr, IDC_HAND));
    EXPECT_TRUE(cursor.IsShared());
    // The built-in one was destroyed with the replacement.
    ICONINFO info = {};
    // GetIconInfo fails on a handle that has already been destroyed.
    EXPECT_FALSE(GetIconInfo(pencil, &info));
}

// --- Modifier keys -------------------------------------------------------------

// The injected keys reach the asynchronous state through the input queue.
int ModifiersSettlingOn(int expected)
{
    int keys = SGetModifierKeys();
    // Polls for up to 200 x 5 ms, about one second, and returns the last reading even if it never
    // matches.
    for (int i = 0; i < 200 && keys != expected; i++)
    {
        Sleep(5);
        keys = SGetModifierKeys();
    }
    return keys;
}

struct ModifierCase
{
    std::vector<WORD> held;
    int mask;
};

class ModifierKeys : public testing::TestWithParam<ModifierCase>
{
};

TEST_P(ModifierKeys, ReportsShiftCtrlAndAltWithAltGrAsAlt)
{
    const ModifierCase& row = GetParam();
    int keys = 0;
    {
        HeldKeys held(row.held);
        ASSERT_TRUE(held.Held());
        keys = ModifiersSettlingOn(row.mask);
    }
    EXPECT_EQ(keys, row.mask);
    // HeldKeys releases the keys when it leaves scope, so the state must return to none.
    EXPECT_EQ(ModifiersSettlingOn(0), 0);
}

// Ctrl with Alt reads as Alt alone, as AltGr would. So Shift, Ctrl and Alt together give Shift |
// Alt, without Ctrl.
INSTANTIATE_TEST_SUITE_P(Table, ModifierKeys,
                         testing::Values(ModifierCase{{}, 0}, ModifierCase{{VK_SHIFT}, MODIFIER_SHIFT},
                                         ModifierCase{{VK_CONTROL}, MODIFIER_CTRL},
                                         ModifierCase{{VK_MENU}, MODIFIER_ALT},
                                         ModifierCase{{VK_CONTROL, VK_MENU}, MODIFIER_ALT},
                                         ModifierCase{{VK_SHIFT, VK_CONTROL}, MODIFIER_SHIFT | MODIFIER_CTRL},
                                         ModifierCase{{VK_SHIFT, VK_CONTROL, VK_MENU}, MODIFIER_SHIFT | MODIFIER_ALT}));
}  // namespace
