// PNG decoding through lodepng. lodepng allocates its output with the C heap,
// the pixel allocator of SImage, so the decoded buffer is adopted as it is.
#include "platform/SImage.h"

#include <lodepng.h>

namespace
{

// Frees the state's colour tables and metadata on every path.
class PngState
{
public:
    PngState() { lodepng_state_init(&state); }
    ~PngState() { lodepng_state_cleanup(&state); }
    PngState(const PngState&) = delete;
    PngState& operator=(const PngState&) = delete;

    LodePNGState state;
};

}  // namespace

bool SImage::ReadPngSize(const uint8_t* data, size_t size, int* width, int* height)
{
    PngState png;
    unsigned w = 0, h = 0;
    if (lodepng_inspect(&w, &h, &png.state, data, size) != 0 || !IsSizeAllowed(w, h))
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool SImage::LoadPng(const uint8_t* data, size_t size)
{
    PngState png;
    unsigned w = 0, h = 0;
    if (lodepng_inspect(&w, &h, &png.state, data, size) != 0 || !IsSizeAllowed(w, h))
        return false;
    int bits;
    switch (png.state.info_png.color.colortype)
    {
    case LCT_GREY:
    case LCT_RGB:
        bits = 24;
        break;
    case LCT_PALETTE:
    case LCT_GREY_ALPHA:
    case LCT_RGBA:
        bits = 32;
        break;
    default:
        return false;
    }

    // Deflate expands its input at most 1032-fold, so data far smaller than
    // the scan lines its header announces cannot hold them: refuse it before
    // lodepng reserves room for the whole picture.
    const uint64_t bitsPerPixel = lodepng_get_bpp(&png.state.info_png.color);
    const uint64_t scanLineBytes = static_cast<uint64_t>(h) * ((static_cast<uint64_t>(w) * bitsPerPixel + 7) / 8 + 1);
    if (scanLineBytes > static_cast<uint64_t>(size) * 1032 + 1024)
        return false;

    // The inflated scan lines of a picture within the caps are bounded: at
    // most 8 bytes a pixel plus a filter byte a row in each of the seven
    // interlace passes. Data that inflate past that are refused early
    // instead of growing a buffer without limit.
    const uint64_t rawLimit = (static_cast<uint64_t>(w) * 8 + 8) * static_cast<uint64_t>(h) + 64;
    png.state.decoder.zlibsettings.max_output_size = static_cast<size_t>(rawLimit);
    png.state.info_raw.colortype = LCT_RGBA;
    png.state.info_raw.bitdepth = 8;

    unsigned char* pixels = nullptr;
    if (lodepng_decode(&pixels, &w, &h, &png.state, data, size) != 0)
    {
        FreePixels(pixels);
        return false;
    }
    // A grey or RGB picture with a transparent key colour decodes with real
    // transparency: such pixels get alpha 0, so the picture is not opaque.
    if (bits == 24 && png.state.info_png.color.key_defined)
        bits = 32;
    return Adopt(pixels, static_cast<int>(w), static_cast<int>(h), bits);
}
