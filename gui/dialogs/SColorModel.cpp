/*
 * Implements the colour picker's arithmetic without any window or shared state: each function
 * works only on its arguments and the image it is given. A colour is read as 0xAABBGGRR and turned
 * into hue, saturation and value. Strip rows are mapped to hues and back. The strip and the plane
 * are painted through SHSVToRGB, four bytes per pixel, and SColorPixelAt reads those pixels back.
 * A hex entry is checked by reading it and writing it back.
 */
#include "gui/dialogs/SColorModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/SColor.h"
#include "core/SString.h"
#include "platform/SImage.h"

namespace
{
constexpr int HUE_MAX = 359;

// Packs the hue, saturation and value as SHSVToRGB reads them.
uint32_t PackHSV(int hue, int saturation, int value)
{
    // Hue goes in bits 16 and up, saturation in bits 8..15 and value in bits 0..7; hue 120 at full
    // saturation and value packs to 0x78FFFF.
    return static_cast<uint32_t>(hue) << 16 | static_cast<uint32_t>(saturation) << 8 | static_cast<uint32_t>(value);
}

void PutPixel(uint8_t* pixel, uint32_t rgb)
{
    // The bytes are stored red, green, blue and then an opaque alpha, so SColorPixelAt reads a
    // painted pixel back as 0xFFBBGGRR.
    pixel[0] = static_cast<uint8_t>(rgb);
    pixel[1] = static_cast<uint8_t>(rgb >> 8);
    pixel[2] = static_cast<uint8_t>(rgb >> 16);
    pixel[3] = 0xFF;
}

bool HasSize(const SImage& image, int width, int height)
{
    return !image.IsEmpty() && image.GetWidth() == width && image.GetHeight() == height;
}
}  // namespace

COLOR_HSV SColorToHSV(uint32_t color)
{
    const int red = static_cast<int>(color & 0xFF);
    const int green = static_cast<int>((color >> 8) & 0xFF);
    const int blue = static_cast<int>((color >> 16) & 0xFF);
    const float r = red / 255.0f;
    const float g = green / 255.0f;
    const float b = blue / 255.0f;
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float delta = max - min;

    // The value comes from the integer bytes, so it is exact; saturation and hue stay 0 unless set
    // below.
    COLOR_HSV hsv = {0, 0, std::max(red, std::max(green, blue))};
    if (max != min)
    {
        float hue;
        if (r == max)
            hue = std::fmod((g - b) / delta, 6.0f) * 60.0f;
        else if (g == max)
            hue = ((b - r) / delta + 2.0f) * 60.0f;
        else
            hue = ((r - g) / delta + 4.0f) * 60.0f;
        hsv.hue = static_cast<int>(hue);
        // A red that leans towards blue gives a negative angle: r=1, g=0, b=0.5 gives fmod(-0.5,
        // 6) * 60 = -30, which wraps to 330.
        if (hsv.hue < 0)
            hsv.hue += 360;
        if (hsv.hue > HUE_MAX)
            hsv.hue = HUE_MAX;
    }
    // Only black has max 0 and keeps saturation 0; 0x404080 gives (128 - 64) / 128 * 255 = 127.5,
    // truncated to 127.
    if (max > 0.0f)
        hsv.saturation = static_cast<int>(delta / max * 255.0f);
    return hsv;
}

int SColorStripHue(int y)
{
    const int row = std::clamp(y, 0, COLOR_STRIP_HEIGHT - 1);
    // Row 0 gives 359, row 255 gives 0, and row 128 gives 359 - int(180.2) = 179.
    return HUE_MAX - static_cast<int>(static_cast<float>(row) / 255.0f * static_cast<float>(HUE_MAX));
}

int SColorStripArrowY(int hue)
{
    // Hue 179 gives 256 - int(127.1) = 129, one row below row 128, which picks that hue.
    return 256 - static_cast<int>(static_cast<float>(hue) / static_cast<float>(HUE_MAX) * 255.0f);
}

bool SColorFillStrip(SImage* image)
{
    if (!image || !image->Create(COLOR_STRIP_WIDTH, COLOR_STRIP_HEIGHT, 24))
        return false;
    uint8_t* pixels = image->GetPixels();
    for (int y = 0; y < COLOR_STRIP_HEIGHT; y++)
    {
        uint8_t* row = pixels + static_cast<size_t>(y) * image->GetStride();
        // Every coloured column of a row shares one hue, so it is converted once per row.
        const uint32_t hue = SHSVToRGB(PackHSV(SColorStripHue(y), 255, 255));
        for (int x = 0; x < COLOR_STRIP_WIDTH; x++)
        {
            // Columns 11 to 29 inclusive, 19 in all, show the hue; the rest get the grey back
            // colour.
            const bool coloured = x >= COLOR_STRIP_FIRST_COLUMN && x <= COLOR_STRIP_LAST_COLUMN;
            PutPixel(row + x * 4, coloured ? hue : COLOR_STRIP_BACK);
        }
    }
    return true;
}

bool SColorFillPlane(SImage* image, int hue)
{
    if (!image)
        return false;
    // An image that is already 256 x 256 is repainted in place rather than created again.
    if (!HasSize(*image, COLOR_PLANE_SIZE, COLOR_PLANE_SIZE) &&
        !image->Create(COLOR_PLANE_SIZE, COLOR_PLANE_SIZE, 24))
        return false;
    uint8_t* pixels = image->GetPixels();
    for (int y = 0; y < COLOR_PLANE_SIZE; y++)
    {
        uint8_t* row = pixels + static_cast<size_t>(y) * image->GetStride();
        for (int x = 0; x < COLOR_PLANE_SIZE; x++)
            PutPixel(row + x * 4, SHSVToRGB(PackHSV(hue, x, 255 - y)));
    }
    return true;
}

uint32_t SColorPixelAt(const SImage& image, int x, int y)
{
    if (image.IsEmpty())
        return 0;
    // Coordinates outside the image read the nearest edge pixel; x = -5 reads column 0.
    x = std::clamp(x, 0, image.GetWidth() - 1);
    y = std::clamp(y, 0, image.GetHeight() - 1);
    const uint8_t* pixel = image.GetPixels() + static_cast<size_t>(y) * image.GetStride() + x * 4;
    return static_cast<uint32_t>(pixel[0]) | static_cast<uint32_t>(pixel[1]) << 8 |
           static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[3]) << 24;
}

uint32_t SColorToKeep(uint32_t color, uint32_t kept, bool noAlpha, bool keepAlpha)
{
    // noAlpha wins over keepAlpha when both are set.
    if (noAlpha)
        return color & 0xFFFFFF;
    if (keepAlpha)
        return (color & 0xFFFFFF) | (kept & 0xFF000000);
    return color;
}

uint32_t SColorWithByte(uint32_t color, int n, int32_t value)
{
    if (n < 0 || n > 3)
        return color;
    const int shift = n * 8;
    // With color 0x11223344, n = 1 and value 0x1AB, only 0xAB is used, giving 0x1122AB44.
    return (color & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) & 0xFF) << shift;
}

bool SColorFromHexEntry(const char* text, bool withAlpha, uint32_t* color)
{
    const size_t digits = withAlpha ? 8 : 6;
    // The buffer holds up to eight digits plus the terminating zero, which the zero initialisation
    // provides.
    char entry[9] = {};
    const size_t given = text ? strnlen(text, digits) : 0;
    std::memcpy(entry, text ? text : "", given);
    // A short entry is padded on the right: "F8" without alpha becomes "F80000".
    std::memset(entry + given, '0', digits - given);
    const uint32_t read = withAlpha ? SHexToRGBA(entry) : SHexToRGB(entry);
    const SString written = withAlpha ? SString::FromRGBA(read) : SString::FromRGB(read);
    // Any digit that the read-and-write round trip does not reproduce, letter case aside, refuses
    // the whole entry.
    for (size_t i = 0; i < digits; i++)
    {
        if (std::tolower(static_cast<unsigned char>(entry[i])) !=
            std::tolower(static_cast<unsigned char>(written.GetText()[i])))
            return false;
    }
    // The output pointer is optional, so a caller can validate an entry without taking the colour.
    if (color)
        *color = read;
    return true;
}
