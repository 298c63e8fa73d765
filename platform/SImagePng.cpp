// PNG decoding through lodepng. lodepng allocates its output with the C heap,
// the pixel allocator of SImage, so the decoded buffer is adopted as it is.
#include "platform/SImage.h"

#include <lodepng.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>

namespace
{

// The image data's zlib stream inflated by zlib instead of lodepng's own
// inflater, which takes about a third longer; zlib checks the stream's
// Adler-32 as lodepng does. The buffer (C heap, which lodepng frees) starts
// at the size that custom_context points to and grows up to
// max_output_size; data that would inflate past it are refused.
unsigned InflateWithZlib(unsigned char** out, size_t* outSize, const unsigned char* in, size_t inSize,
                         const LodePNGDecompressSettings* settings)
{
    const size_t limit = settings->max_output_size ? settings->max_output_size : SIZE_MAX;
    size_t capacity = *static_cast<const size_t*>(settings->custom_context);
    capacity = capacity < 1 ? 1 : capacity > limit ? limit : capacity;
    if (inSize > UINT_MAX)
        return 1;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    z_stream stream = {};
    if (!buffer || inflateInit(&stream) != Z_OK)
    {
        std::free(buffer);
        return 1;
    }
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    size_t produced = 0;
    bool ended = false;
    bool tooLarge = false;
    for (;;)
    {
        const size_t room = capacity - produced;
        const uInt given = static_cast<uInt>(room < UINT_MAX ? room : UINT_MAX);
        stream.next_out = buffer + produced;
        stream.avail_out = given;
        const int status = inflate(&stream, Z_NO_FLUSH);
        produced += given - stream.avail_out;
        if (status == Z_STREAM_END)
        {
            ended = true;
            break;
        }
        // Only a full buffer lets the stream go on: anything else is an
        // error or data that end before the stream does.
        if ((status != Z_OK && status != Z_BUF_ERROR) || stream.avail_out != 0)
            break;
        if (produced < capacity)
            continue;
        if (capacity == limit)
        {
            tooLarge = true;
            break;
        }
        const size_t grown = capacity > limit / 2 ? limit : capacity * 2;
        unsigned char* larger = static_cast<unsigned char*>(std::realloc(buffer, grown));
        if (!larger)
            break;
        buffer = larger;
        capacity = grown;
    }
    inflateEnd(&stream);
    if (!ended)
    {
        std::free(buffer);
        // lodepng reports an output past the limit as such.
        *outSize = tooLarge ? limit + 1 : produced;
        return 1;
    }
    *out = buffer;
    *outSize = produced;
    return 0;
}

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
    // The scan lines of a picture without interlacing: the usual size.
    const size_t firstInflateSize = static_cast<size_t>(scanLineBytes);
    png.state.decoder.zlibsettings.custom_zlib = InflateWithZlib;
    png.state.decoder.zlibsettings.custom_context = &firstInflateSize;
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
