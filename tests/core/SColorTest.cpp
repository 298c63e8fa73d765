/*
 * Pins the SColor.h helpers to fixed expected values: hex text to and from packed colours, HSL and
 * HSV conversion, and the hue-to-channel step used by HSL. A packed colour keeps red in its low
 * byte, so 0x336699 prints as "996633". The RGBA form adds alpha as the top byte and as the last
 * two digits. Packed builds the HSL/HSV input as one 32-bit word, and the tables give the expected
 * colour for each triple.
 */
#include "core/SColor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

// Hue goes in bits 16 and up, saturation in bits 8 to 15, and the third value in the low byte. For
// example, Packed(200, 200, 100) is 0xC8C864. A hue of 0xFFFF still fits, which the over-range
// rows rely on.
uint32_t Packed(uint32_t hue, uint32_t saturation, uint32_t third)
{
    return (hue << 16) | (saturation << 8) | third;
}

TEST(SColorHex, ColourToHexGivesRedGreenBlueAlphaDigits)
{
    EXPECT_STREQ("996633", SString::FromRGB(0x336699).GetText());
    // The RGB form drops the top byte, so 0xFF336699 prints the same as 0x336699.
    EXPECT_STREQ("996633", SString::FromRGB(0xFF336699).GetText());
    EXPECT_STREQ("000000", SString::FromRGB(0).GetText());
    // For 0x80FF0000 the red byte is 00, green 00, blue FF and alpha 80, giving "0000ff80" with
    // lower-case digits.
    EXPECT_STREQ("0000ff80", SString::FromRGBA(0x80FF0000).GetText());
    EXPECT_STREQ("abcdef01", SString::FromRGBA(0x01EFCDAB).GetText());
}

TEST(SColorHex, HexToColourReadsExactLengthOnly)
{
    // Only six characters parse as RGB and only eight as RGBA. Any other length, empty text or
    // null gives 0, and digits may be upper or lower case.
    const struct
    {
        const char* text;
        uint32_t rgb;
        uint32_t rgba;
    } cases[] = {
        {"996633", 0x336699, 0},
        {"FFaa00", 0x00AAFF, 0},
        {"0000ff80", 0, 0x80FF0000},
        {"9966330", 0, 0},
        {"99663", 0, 0},
        {"", 0, 0},
        {nullptr, 0, 0},
        // A pair reads its leading hexadecimal digits, as "%x" would.
        {"zz66a!", 0x0A6600, 0},
    };
    // In the last row, "zz" reads as 0, "66" as 0x66 and "a!" as 0x0A. Red in the low byte then
    // gives 0x0A6600.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.rgb, SHexToRGB(c.text)) << (c.text ? c.text : "null");
        EXPECT_EQ(c.rgba, SHexToRGBA(c.text)) << (c.text ? c.text : "null");
    }
}

TEST(SColorHex, RoundTripsThroughText)
{
    // The RGB round trip holds only with alpha zero, since the RGB text drops the top byte.
    for (uint32_t color : {0x00000000u, 0x00FFFFFFu, 0x00123456u, 0x00A0B0C0u})
        EXPECT_EQ(color, SHexToRGB(SString::FromRGB(color)));
    for (uint32_t color : {0x00000000u, 0xFFFFFFFFu, 0x80123456u})
        EXPECT_EQ(color, SHexToRGBA(SString::FromRGBA(color)));
}

TEST(SColorHsl, ConvertsPackedHueSaturationLightness)
{
    // Hue is in degrees, and the other two values run from 0 to 255. Saturation 0 gives a grey
    // equal to the lightness (200 gives 0xC8C8C8), and lightness 0 gives black whatever the hue.
    const struct
    {
        uint32_t hue;
        uint32_t saturation;
        uint32_t lightness;
        uint32_t color;
    } cases[] = {
        {0, 0, 200, 0xC8C8C8},
        {123, 0, 0, 0x000000},
        {0, 0, 255, 0xFFFFFF},
        {200, 200, 100, 0xB27E15},
        {75, 90, 160, 0x7EC1B0},
        {290, 230, 210, 0xFAA9ED},
        // Hues above 359 count as 359.
        {359, 200, 100, 0x1815B2},
        {400, 200, 100, 0x1815B2},
        {0xFFFF, 200, 100, 0x1815B2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color, SHSLToRGB(Packed(c.hue, c.saturation, c.lightness)))
            << c.hue << "," << c.saturation << "," << c.lightness;
}

TEST(SColorHsl, HueToChannelCoversEachSegment)
{
    const struct
    {
        // The expected values use p 0.2 and q 0.8. The channel rises before t reaches 1/6, stays
        // at q until 1/2, falls until 2/3 (0.6 gives 0.44) and stays at p after that. A t outside
        // 0..1 is shifted by one first, so -0.9 acts as 0.1 and 1.3 as 0.3.
        float t;
        float channel;
    } cases[] = {
        {0.1f, 0.2f + 0.6f * 0.6f},  // rising edge: p + (q - p) * 6t
        {0.3f, 0.8f},                // plateau: q
        {0.6f, 0.2f + 0.6f * (2.0f / 3.0f - 0.6f) * 6.0f},
        {0.9f, 0.2f},                // p
        {-0.9f, 0.2f + 0.6f * 0.6f}, // wraps into 0..1
        {1.3f, 0.8f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.channel, SHueToChannel(0.2f, 0.8f, c.t), 1e-5f) << c.t;
}

TEST(SColorHsv, ConvertsPackedHueSaturationValue)
{
    // The sixty-degree hues land on pure primaries and secondaries. Saturation 0 gives a grey at
    // the value (128 gives 0x808080), and value 0 gives black. At hue 30 green is 255 times 0.5,
    // which is 127.5 and becomes 0x80. Hue 400 matches hue 359.
    const struct
    {
        uint32_t hue;
        uint32_t saturation;
        uint32_t value;
        uint32_t color;
    } cases[] = {
        {0, 255, 255, 0x0000FF},
        {60, 255, 255, 0x00FFFF},
        {120, 255, 255, 0x00FF00},
        {180, 255, 255, 0xFFFF00},
        {240, 255, 255, 0xFF0000},
        {300, 255, 255, 0xFF00FF},
        {0, 0, 128, 0x808080},
        {77, 200, 0, 0x000000},
        {0, 128, 200, 0x6464C8},
        {210, 77, 150, 0x967F69},
        // 127.5 rounds up.
        {30, 255, 255, 0x0080FF},
        {359, 255, 255, 0x0400FF},
        {400, 255, 255, 0x0400FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color, SHSVToRGB(Packed(c.hue, c.saturation, c.value)))
            << c.hue << "," << c.saturation << "," << c.value;
}

}  // namespace
