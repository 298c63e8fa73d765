/*
 * Checks the colour-model functions the picker is built on, each one called directly with its
 * arguments. They cover turning a packed colour into hue, saturation and value, mapping strip rows
 * to hues, filling the strip and plane images, clamped pixel reads, the alpha and byte rules for a
 * kept colour, and parsing hex text. The tables show how a colour is packed: red sits in the low
 * byte, then green and blue, with alpha in the top byte, so 0x0000FF is red.
 */
#include "gui/dialogs/SColorModel.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/SImage.h"

namespace
{
// One conversion row: the packed input and the expected hue in degrees, with saturation and value
// on a 0 .. 255 scale.
struct HsvCase
{
    uint32_t color;
    int hue;
    int saturation;
    int value;
};

class ColorToHsv : public testing::TestWithParam<HsvCase>
{
};
}  // namespace

TEST_P(ColorToHsv, GivesHueSaturationAndTheLargestByte)
{
    const HsvCase& row = GetParam();
    const COLOR_HSV hsv = SColorToHSV(row.color);
    EXPECT_EQ(hsv.hue, row.hue);
    EXPECT_EQ(hsv.saturation, row.saturation);
    EXPECT_EQ(hsv.value, row.value);
}

// Worked rows: for 0x0080FF red is 255, green 128 and blue 0, so the hue is 60 * 128 / 255 = 30.
// For 0x8000FF blue is 128 and green 0, which gives -30 and wraps to 330. For 0x3F3F7F the largest
// byte, 127, is the value, and saturation is (127 - 63) * 255 / 127, cut to 128.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorToHsv,
    testing::Values(HsvCase{0x0000FF, 0, 255, 255},      // red
                    HsvCase{0x404040, 0, 0, 64},         // grey
                    HsvCase{0x000000, 0, 0, 0},          // black: no division by zero
                    HsvCase{0x00FF00, 120, 255, 255},    // green
                    HsvCase{0xFF0000, 240, 255, 255},    // blue
                    HsvCase{0x00FFFF, 60, 255, 255},     // yellow: red wins the tie with green
                    HsvCase{0xFFFF00, 180, 255, 255},    // cyan: green wins the tie with blue
                    HsvCase{0xFF00FF, 300, 255, 255},    // magenta: below 0 wraps
                    HsvCase{0x8000FF, 330, 255, 255},    // a negative fraction of a sector wraps
                    HsvCase{0x80808080, 0, 0, 128},      // alpha is not a component
                    HsvCase{0x0080FF, 30, 255, 255},     // orange
                    HsvCase{0x3F3F7F, 0, 128, 127}));

TEST(ColorStrip, RowsPickHuesFromTopToBottomAndArrowsSitOneRowBelow)
{
    struct Case
    {
        int y;
        int hue;
    };
    // Row 0 is the top and takes hue 359, row 255 is the bottom and takes 0, and rows beyond
    // either end clamp to those hues.
    const Case cases[] = {{0, 359}, {255, 0}, {-20, 359}, {400, 0}, {128, 179}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(SColorStripHue(row.y), row.hue);
    }
    // The arrow row for the two end hues is one past the hue's own row, 1 for 359 and 256 for 0,
    // so it can lie below the last strip row.
    EXPECT_EQ(SColorStripArrowY(359), 1);
    EXPECT_EQ(SColorStripArrowY(0), 256);
    // Every row's hue puts the arrows on that row or the one below it.
    for (int y = 0; y < COLOR_STRIP_HEIGHT; y++)
    {
        const int arrow = SColorStripArrowY(SColorStripHue(y));
        EXPECT_GE(arrow, y) << y;
        EXPECT_LE(arrow, y + 2) << y;
    }
}

TEST(ColorStrip, HuesFillTheMiddleColumnsOnGrey)
{
    SImage strip;
    // The strip is 40 by 256 on a 0x3C grey margin. Columns 10 and 30 are still margin while 11
    // and 29 already carry the hue, so the hue band spans at least columns 11 .. 29.
    ASSERT_TRUE(SColorFillStrip(&strip));
    ASSERT_EQ(strip.GetWidth(), 40);
    ASSERT_EQ(strip.GetHeight(), 256);
    EXPECT_EQ(SColorPixelAt(strip, 0, 0), 0xFF3C3C3Cu);
    EXPECT_EQ(SColorPixelAt(strip, 10, 100), 0xFF3C3C3Cu);
    EXPECT_EQ(SColorPixelAt(strip, 30, 100), 0xFF3C3C3Cu);
    EXPECT_EQ(SColorPixelAt(strip, 39, 255), 0xFF3C3C3Cu);
    // Bottom red, a third of the way up blue, at the top nearly red again.
    EXPECT_EQ(SColorPixelAt(strip, 11, 255), 0xFF0000FFu);
    EXPECT_EQ(SColorPixelAt(strip, 29, 255), 0xFF0000FFu);
    // The top row is hue 359, just short of red: full red, no green and only a little blue.
    const uint32_t top = SColorPixelAt(strip, 20, 0);
    EXPECT_EQ(top & 0xFF, 0xFFu);
    EXPECT_EQ((top >> 8) & 0xFF, 0u);
    EXPECT_LT((top >> 16) & 0xFF, 8u);
    // Row 85 from the top carries a hue within 2 of 240, which is blue.
    const COLOR_HSV third = SColorToHSV(SColorPixelAt(strip, 20, 85));
    EXPECT_NEAR(third.hue, 240, 2);
}

TEST(ColorPlane, SaturationGrowsRightwardsAndValueUpwards)
{
    SImage plane;
    // In the hue-0 plane saturation rises with x from 0 to 255 and value falls with y from 255 at
    // the top to 0 at the bottom. So the top-left is white, the bottom row black and the top-right
    // the pure hue; at (255, 127) the value is 255 - 127 = 128, giving red 0x80.
    ASSERT_TRUE(SColorFillPlane(&plane, 0));
    ASSERT_EQ(plane.GetWidth(), 256);
    ASSERT_EQ(plane.GetHeight(), 256);
    EXPECT_EQ(SColorPixelAt(plane, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SColorPixelAt(plane, 0, 255), 0xFF000000u);
    EXPECT_EQ(SColorPixelAt(plane, 255, 255), 0xFF000000u);
    EXPECT_EQ(SColorPixelAt(plane, 255, 0), 0xFF0000FFu);
    // Half value, full saturation.
    EXPECT_EQ(SColorPixelAt(plane, 255, 127), 0xFF000080u);

    // A new hue rewrites the same buffer.
    const uint8_t* buffer = plane.GetPixels();
    // Refilling with hue 120 must write into the same pixel buffer, which the pointer comparison
    // checks.
    ASSERT_TRUE(SColorFillPlane(&plane, 120));
    EXPECT_EQ(plane.GetPixels(), buffer);
    EXPECT_EQ(SColorPixelAt(plane, 255, 0), 0xFF00FF00u);
    EXPECT_EQ(SColorPixelAt(plane, 0, 0), 0xFFFFFFFFu);
    // Every pixel reads back as the saturation and value of its place.
    for (int x = 0; x < 256; x += 51)
    {
        for (int y = 0; y < 200; y += 40)
        {
            // x runs 0, 51 .. 255 and y runs 0, 40 .. 160. Value must be exactly 255 - y, while
            // saturation may differ from x by up to 2 after the round trip through packed bytes.
            const COLOR_HSV hsv = SColorToHSV(SColorPixelAt(plane, x, y));
            EXPECT_EQ(hsv.value, 255 - y) << x << "," << y;
            EXPECT_NEAR(hsv.saturation, x, 2) << x << "," << y;
        }
    }
}

TEST(ColorPlane, ReadsOutsideTheImageTakeTheEdgePixel)
{
    SImage plane;
    ASSERT_TRUE(SColorFillPlane(&plane, 0));
    // Coordinates outside the image clamp on each axis separately, so (900, -1) reads (255, 0),
    // and an image with no pixels reads 0.
    EXPECT_EQ(SColorPixelAt(plane, -40, -40), SColorPixelAt(plane, 0, 0));
    EXPECT_EQ(SColorPixelAt(plane, 900, -1), SColorPixelAt(plane, 255, 0));
    EXPECT_EQ(SColorPixelAt(plane, 300, 300), SColorPixelAt(plane, 255, 255));
    SImage empty;
    EXPECT_EQ(SColorPixelAt(empty, 0, 0), 0u);
}

TEST(ColorKept, AlphaFollowsTheFlags)
{
    // By these rows, a true third argument drops alpha whatever the fourth says. Otherwise a true
    // fourth argument takes the second colour's alpha and a false one keeps the first colour's
    // own.
    EXPECT_EQ(SColorToKeep(0x80112233, 0x40000000, true, true), 0x112233u);
    EXPECT_EQ(SColorToKeep(0x80112233, 0x40000000, true, false), 0x112233u);
    EXPECT_EQ(SColorToKeep(0xFF112233, 0x80445566, false, true), 0x80112233u);
    EXPECT_EQ(SColorToKeep(0xFF112233, 0x80445566, false, false), 0xFF112233u);
}

TEST(ColorKept, ARowReplacesOneByteWithTheLowBitsOfItsValue)
{
    // Index 0 is red and 3 is alpha. Only the low 8 bits of the value are written (0x1AB writes
    // 0xAB), and index 4 leaves the colour as it was.
    EXPECT_EQ(SColorWithByte(0x80112233, 0, 255), 0x801122FFu);
    EXPECT_EQ(SColorWithByte(0x80112233, 1, 0), 0x80110033u);
    EXPECT_EQ(SColorWithByte(0x80112233, 2, 0x1AB), 0x80AB2233u);
    EXPECT_EQ(SColorWithByte(0x00112233, 3, 128), 0x80112233u);
    EXPECT_EQ(SColorWithByte(0x00112233, 4, 128), 0x00112233u);
}

namespace
{
// One hex entry row: the text, whether alpha is read, whether the text is accepted, and the colour
// expected when it is.
struct HexCase
{
    const char* text;
    bool withAlpha;
    bool accepted;
    uint32_t color;
};

class ColorHexEntry : public testing::TestWithParam<HexCase>
{
};
}  // namespace

TEST_P(ColorHexEntry, IsCutPaddedAndAcceptedOnlyWithHexDigits)
{
    const HexCase& row = GetParam();
    // The output is preset so that a refused text can be seen to leave it untouched.
    uint32_t color = 0x12345678;
    EXPECT_EQ(SColorFromHexEntry(row.text, row.withAlpha, &color), row.accepted);
    EXPECT_EQ(color, row.accepted ? row.color : 0x12345678u);
}

// Without alpha the text is cut to six characters before it is checked, so a trailing "zz" passes
// there but is refused with alpha. Short text is padded with zeros on the right, and the hex pairs
// fill red, green, blue and alpha from the low byte up; empty and null text give 0.
INSTANTIATE_TEST_SUITE_P(Table, ColorHexEntry,
                         testing::Values(HexCase{"FF", false, true, 0x0000FF},
                                         HexCase{"ff8000", false, true, 0x0080FF},
                                         HexCase{"aBcDeF", false, true, 0xEFCDAB},
                                         HexCase{"ff00001234", false, true, 0x0000FF},  // cut to six
                                         HexCase{"", false, true, 0},
                                         HexCase{nullptr, false, true, 0},
                                         HexCase{"zz", false, false, 0},
                                         HexCase{"fz0000", false, false, 0},
                                         HexCase{"00000g", false, false, 0},
                                         HexCase{"12345678", true, true, 0x78563412},
                                         HexCase{"FF", true, true, 0x000000FF},  // padded: alpha 0
                                         HexCase{"ff0000zz", true, false, 0},
                                         HexCase{"ff0000zz", false, true, 0x0000FF}));
