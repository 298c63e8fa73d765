// JPEG decoding through stb_image, compiled here with the JPEG decoder only.
// stb_image allocates its result with the C heap, the pixel allocator of
// SImage, so the decoded buffer is adopted as it is.
#include "platform/SImage.h"

#include <climits>
#include <cstdint>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

static_assert(STBI_MAX_DIMENSIONS == SImage::MAX_SIDE, "stb_image's side limit follows the image caps");

bool SImage::ReadJpegSize(const uint8_t* data, size_t size, int* width, int* height)
{
    int w = 0, h = 0, components = 0;
    if (size > INT_MAX || !stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &components) ||
        !IsSizeAllowed(w, h))
        return false;
    *width = w;
    *height = h;
    return true;
}

bool SImage::LoadJpeg(const uint8_t* data, size_t size)
{
    // The header is measured first so that a picture beyond the caps is
    // refused before stb_image allocates for it.
    int w = 0, h = 0, components = 0;
    if (!ReadJpegSize(data, size, &w, &h))
        return false;
    // stb_image decodes data that end early as if the rest were blank, so a
    // few hundred bytes could make it fill 2^28 pixels. Complete data spend
    // at least one bit on every 8 x 8 block of the full-resolution
    // component: data shorter than that for the frame its header announces
    // are refused before anything is allocated.
    const uint64_t blocks = ((static_cast<uint64_t>(w) + 7) / 8) * ((static_cast<uint64_t>(h) + 7) / 8);
    if (blocks > static_cast<uint64_t>(size) * 8)
        return false;
    uint8_t* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &components, 4);
    if (!pixels)
        return false;
    return Adopt(pixels, w, h, 24);
}
