#include "platform/STgaImage.h"

#include <algorithm>
#include <cstring>

#include "platform/SImage.h"

namespace
{

constexpr size_t TGA_HEADER_SIZE = 18;
constexpr int TGA_TYPE_TRUE_COLOUR = 2;
constexpr int TGA_TYPE_RLE_TRUE_COLOUR = 10;
// Descriptor bit: the first stored row is the top one.
constexpr int TGA_TOP_LEFT_ORIGIN = 0x20;

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// One stored pixel (B, G, R and, with 4 bytes, A) as R, G, B, A.
inline void StorePixel(uint8_t* out, const uint8_t* in, int bytesPerPixel)
{
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = bytesPerPixel == 4 ? in[3] : 255;
}

}  // namespace

STgaImage::STgaImage() : pixels(nullptr), byteSize(0), width(0), height(0), bytesPerPixel(0)
{
}

STgaImage::~STgaImage()
{
    Free();
}

void STgaImage::Free()
{
    SImage::FreePixels(pixels);
    pixels = nullptr;
    byteSize = 0;
    width = 0;
    height = 0;
    bytesPerPixel = 0;
}

uint8_t* STgaImage::Release()
{
    uint8_t* result = pixels;
    pixels = nullptr;
    Free();
    return result;
}

bool STgaImage::IsTga(const uint8_t* data, size_t size)
{
    if (!data || size < TGA_HEADER_SIZE)
        return false;
    const int colourMapType = data[1];
    const int type = data[2];
    const int depth = data[16];
    const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colourMapType <= 1 && knownType && knownDepth && ReadU16(data + 12) != 0 && ReadU16(data + 14) != 0;
}

bool STgaImage::Decode(const uint8_t* data, size_t size)
{
    Free();
    if (!data || size < TGA_HEADER_SIZE)
        return false;
    const int type = data[2];
    const int depth = data[16] / 8;
    const int w = ReadU16(data + 12);
    const int h = ReadU16(data + 14);
    const int descriptor = data[17];
    if (type != TGA_TYPE_TRUE_COLOUR && type != TGA_TYPE_RLE_TRUE_COLOUR)
        return false;
    if (depth != 3 && depth != 4)
        return false;
    if (!SImage::IsSizeAllowed(w, h))
        return false;

    // Pixel data follow the image id and, when the header announces one, a
    // colour map (which true-colour data does not use but may still carry).
    size_t offset = TGA_HEADER_SIZE + data[0];
    if (data[1] == 1)
        offset += static_cast<size_t>(ReadU16(data + 5)) * ((data[7] + 7u) / 8u);
    if (offset > size)
        return false;

    // Data too short for the picture are refused before anything is
    // allocated: uncompressed pixels take depth bytes each, and a run packet
    // of 1 + depth bytes gives at most 128 pixels.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t available = size - offset;
    if (type == TGA_TYPE_TRUE_COLOUR ? available / static_cast<size_t>(depth) < count
                                     : available / static_cast<size_t>(1 + depth) < (count + 127) / 128)
        return false;
    uint8_t* buffer = SImage::AllocPixels(count * 4);
    if (!buffer)
        return false;
    const uint8_t* in = data + offset;
    bool complete = true;

    if (type == TGA_TYPE_TRUE_COLOUR)
    {
        uint8_t* out = buffer;
        for (size_t i = 0; i < count; i++, in += depth, out += 4)
            StorePixel(out, in, depth);
    }
    else
    {
        const uint8_t* end = in + available;
        size_t done = 0;
        while (done < count)
        {
            if (in == end)
            {
                complete = false;
                break;
            }
            const int packet = *in++;
            // A packet that would run past the picture is cut at its end.
            const size_t run = std::min(static_cast<size_t>((packet & 0x7F) + 1), count - done);
            uint8_t* out = buffer + done * 4;
            if (packet & 0x80)
            {
                if (static_cast<size_t>(end - in) < static_cast<size_t>(depth))
                {
                    complete = false;
                    break;
                }
                uint8_t value[4];
                StorePixel(value, in, depth);
                in += depth;
                for (size_t i = 0; i < run; i++, out += 4)
                    std::memcpy(out, value, 4);
            }
            else
            {
                if (static_cast<size_t>(end - in) / static_cast<size_t>(depth) < run)
                {
                    complete = false;
                    break;
                }
                for (size_t i = 0; i < run; i++, in += depth, out += 4)
                    StorePixel(out, in, depth);
            }
            done += run;
        }
    }
    if (!complete)
    {
        SImage::FreePixels(buffer);
        return false;
    }

    if (!(descriptor & TGA_TOP_LEFT_ORIGIN))
    {
        const size_t rowBytes = static_cast<size_t>(w) * 4;
        for (int top = 0, bottom = h - 1; top < bottom; top++, bottom--)
            std::swap_ranges(buffer + top * rowBytes, buffer + (top + 1) * rowBytes, buffer + bottom * rowBytes);
    }

    pixels = buffer;
    width = w;
    height = h;
    bytesPerPixel = depth;
    byteSize = static_cast<int>(count * 4);
    return true;
}
