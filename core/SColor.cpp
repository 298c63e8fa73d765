/*
 * Converts packed colours between hexadecimal text and numbers, and HSL or HSV values to RGB. An
 * RGB value keeps red in the lowest byte, then green, then blue, with alpha above them for RGBA,
 * and the text lists the bytes in that same order. HSL and HSV values hold hue in bits 16 and up,
 * saturation in bits 8 to 15 and lightness or value in the lowest byte. Both colour-space
 * conversions end in PackRGB, but HSL truncates its channels while HSV rounds them.
 */
#include "core/SColor.h"

#include "core/SBytes.h"

#include <cmath>
#include <cstring>

namespace {

// Bytes go lowest first, two lower-case digits each, so 0x00332211 with 3 bytes gives "112233".
SString BytesToHex(uint32_t color, int byteCount)
{
    SString text;
    text.SetLength(byteCount * 2);
    char* out = text.GetBuffer();
    for (int i = 0; i < byteCount; i++)
    {
        const unsigned byte = (color >> (8 * i)) & 0xFF;
        out[2 * i] = HEX_DIGITS[byte >> 4];
        out[2 * i + 1] = HEX_DIGITS[byte & 0xF];
    }
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A pair read as "%x" would read it: its leading hexadecimal digits.
uint32_t HexPair(const char* pair)
{
    const int high = HexDigit(pair[0]);
    if (high < 0)
        return 0;
    const int low = HexDigit(pair[1]);
    // A non-hex second digit leaves the first digit alone, so "a?" gives 10, and a non-hex first
    // digit gives 0.
    return low < 0 ? high : high * 16 + low;
}

uint32_t HexToBytes(const char* text, size_t byteCount)
{
    // Only text of exactly two characters per byte is read; null or any other length gives 0,
    // which a caller cannot tell apart from an all-zero colour.
    if (!text || strlen(text) != byteCount * 2)
        return 0;
    uint32_t color = 0;
    for (size_t i = 0; i < byteCount; i++)
        color |= HexPair(text + 2 * i) << (8 * i);
    return color;
}

uint32_t Hue(uint32_t packed)
{
    const uint32_t hue = packed >> 16;
    return hue > 359 ? 359 : hue;
}

uint32_t ClampedChannel(float channel)
{
    const float scaled = channel * 255.0f;
    // The negated test also sends NaN to 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

// Halves go up: the floor below a fraction of 0.5, else the ceiling.
uint32_t RoundedChannel(float channel)
{
    const float scaled = channel * 255.0f;
    const float whole = std::floor(scaled);
    // 127.5 becomes 128, and 127.4 becomes 127.
    const float rounded = scaled - whole < 0.5f ? whole : std::ceil(scaled);
    if (!(rounded > 0.0f))
        return 0;
    return rounded >= 255.0f ? 255 : static_cast<uint32_t>(rounded);
}

uint32_t PackRGB(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | (green << 8) | (blue << 16);
}

}  // namespace

SString SString::FromRGB(uint32_t color)
{
    return BytesToHex(color, 3);
}

SString SString::FromRGBA(uint32_t color)
{
    return BytesToHex(color, 4);
}

uint32_t SHexToRGB(const char* text)
{
    return HexToBytes(text, 3);
}

uint32_t SHexToRGBA(const char* text)
{
    return HexToBytes(text, 4);
}

float SHueToChannel(float p, float q, float t)
{
    // t is wrapped into 0..1 by one step; the channel then rises from p to q over the first sixth,
    // stays at q until one half, and falls back to p by two thirds.
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    if (6.0f * t < 1.0f)
        return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f)
        return q;
    if (3.0f * t < 2.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

uint32_t SHSLToRGB(uint32_t hsl)
{
    const uint32_t lightness = hsl & 0xFF;
    const float s = ((hsl >> 8) & 0xFF) / 255.0f;
    const float l = lightness / 255.0f;
    if (std::fabs(s) < 1e-7f)
        return PackRGB(lightness, lightness, lightness);
    // With l 0.5, s 1 and hue 0: q is 1 and p is 0, so red lands on q and gives 255 while green
    // and blue give 0.
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    const float h = Hue(hsl) / 360.0f;
    return PackRGB(ClampedChannel(SHueToChannel(p, q, h + 1.0f / 3.0f)),
                   ClampedChannel(SHueToChannel(p, q, h)),
                   ClampedChannel(SHueToChannel(p, q, h - 1.0f / 3.0f)));
}

uint32_t SHSVToRGB(uint32_t hsv)
{
    const float h = Hue(hsv) / 60.0f;
    const float v = (hsv & 0xFF) / 255.0f;
    const float c = ((hsv >> 8) & 0xFF) / 255.0f * v;
    // With hue 90 and full saturation and value: h is 1.5, c is 1 and x is 0.5, so red rounds
    // 127.5 up to 128, green is 255 and blue is 0.
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    const float m = v - c;
    float red, green, blue;
    if (h < 1.0f)
        red = c, green = x, blue = 0.0f;
    else if (h < 2.0f)
        red = x, green = c, blue = 0.0f;
    else if (h < 3.0f)
        red = 0.0f, green = c, blue = x;
    else if (h < 4.0f)
        red = 0.0f, green = x, blue = c;
    else if (h < 5.0f)
        red = x, green = 0.0f, blue = c;
    else
        red = c, green = 0.0f, blue = x;
    return PackRGB(RoundedChannel(red + m), RoundedChannel(green + m), RoundedChannel(blue + m));
}
