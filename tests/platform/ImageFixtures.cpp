/*
 * Builds encoded image files in memory from a known RGBA picture, so decoder tests can compare the
 * decoded pixels exactly. MakePattern produces the source Picture. MakeBmp and MakeTga write
 * headers and pixels byte by byte through the little-endian Put16/Put32 and the blue-green-red
 * PutPixel helpers. MakePng instead fills a lodepng state and lets lodepng encode. ReadFixture
 * loads prebuilt files, and FixPngChunkCrc recomputes a chunk's CRC after a test has edited a
 * PNG's bytes.
 */
#include "ImageFixtures.h"

#include <lodepng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fixtures
{

namespace
{

// Writes the low 16 bits little-endian and drops any higher bits, so 0x1234 becomes the bytes 34
// 12.
void Put16(Bytes* out, unsigned value)
{
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

// Writes the low half first, so 54 becomes 36 00 00 00, the little-endian order BMP and TGA
// headers use.
void Put32(Bytes* out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Pixels go out in blue, green, red order. Alpha is appended only when bytesPerPixel is 4; any
// other value writes three bytes.
void PutPixel(Bytes* out, const uint8_t* rgba, int bytesPerPixel)
{
    out->push_back(rgba[2]);
    out->push_back(rgba[1]);
    out->push_back(rgba[0]);
    if (bytesPerPixel == 4)
        out->push_back(rgba[3]);
}

// Compares only the bytes PutPixel would write, so for 3-byte pixels two colours differing only in
// alpha count as equal.
bool SamePixel(const uint8_t* a, const uint8_t* b, int bytesPerPixel)
{
    return std::memcmp(a, b, bytesPerPixel == 4 ? 4 : 3) == 0;
}

}  // namespace

Picture MakePattern(int width, int height, bool alpha)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width; x++)
        {
            uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Channels wrap modulo 256 through the casts. At x=2, y=1 red is 20+80+3=103, green
            // 200-30+2=172 and blue 14+11=25. With width 4 and alpha on, alpha is 255-17*6=153.
            p[0] = static_cast<uint8_t>(20 + 40 * x + 3 * y);
            p[1] = static_cast<uint8_t>(200 - 30 * y + x);
            p[2] = static_cast<uint8_t>(7 * x * y + 11);
            p[3] = alpha ? static_cast<uint8_t>(255 - 17 * (x + y * width)) : 255;
        }
    }
    return picture;
}

Bytes MakeBmp(const Picture& picture, int bits, bool topDown)
{
    const int bytesPerPixel = bits / 8;
    const int rowBytes = picture.width * bytesPerPixel;
    // Rounds each row up to a multiple of 4 bytes: width 5 at 24 bits gives 15 row bytes and a
    // stride of 16.
    const int stride = (rowBytes + 3) & ~3;
    // The 14-byte file header plus the 40-byte info header, with no palette between them, so
    // pixels start at byte 54.
    const uint32_t pixelOffset = 14 + 40;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    // File size field: header bytes plus every padded row.
    Put32(&out, pixelOffset + static_cast<uint32_t>(stride * picture.height));
    Put32(&out, 0);
    Put32(&out, pixelOffset);
    Put32(&out, 40);
    Put32(&out, static_cast<uint32_t>(picture.width));
    // The height is negated as an int before the cast, so a top-down file stores the
    // two's-complement negative height.
    Put32(&out, static_cast<uint32_t>(topDown ? -picture.height : picture.height));
    Put16(&out, 1);
    Put16(&out, static_cast<unsigned>(bits));
    Put32(&out, 0);  // BI_RGB
    Put32(&out, static_cast<uint32_t>(stride * picture.height));
    // Horizontal and vertical resolution in pixels per metre, followed by zero used and important
    // colour counts.
    Put32(&out, 2835);
    Put32(&out, 2835);
    Put32(&out, 0);
    Put32(&out, 0);
    for (int n = 0; n < picture.height; n++)
    {
        // Bottom-up files store the last picture row first.
        const int y = topDown ? n : picture.height - 1 - n;
        for (int x = 0; x < picture.width; x++)
            PutPixel(&out, picture.At(x, y), bytesPerPixel);
        // Padding bytes are 0xEE rather than zero, and a decoder must skip them to reproduce the
        // picture.
        for (int pad = rowBytes; pad < stride; pad++)
            out.push_back(0xEE);
    }
    return out;
}

Bytes MakeTga(const Picture& picture, int type, int bytesPerPixel, bool topDown)
{
    Bytes out;
    const char id[] = "fixture";
    // ID length is 7: the length of "fixture" without its terminator. The ID bytes themselves
    // follow the 18-byte header.
    out.push_back(sizeof(id) - 1);
    out.push_back(0);  // no colour map
    out.push_back(static_cast<uint8_t>(type));
    // Five zero bytes for the colour map specification, then zero x and y origins.
    for (int i = 0; i < 5; i++)
        out.push_back(0);
    Put16(&out, 0);
    Put16(&out, 0);
    Put16(&out, static_cast<unsigned>(picture.width));
    Put16(&out, static_cast<unsigned>(picture.height));
    out.push_back(static_cast<uint8_t>(bytesPerPixel * 8));
    // Bit 0x20 marks a top-left origin, and the low bits give 8 attribute (alpha) bits for 4-byte
    // pixels.
    out.push_back(static_cast<uint8_t>((topDown ? 0x20 : 0) | (bytesPerPixel == 4 ? 8 : 0)));
    out.insert(out.end(), id, id + sizeof(id) - 1);

    // Pixels in stored order: bottom row first unless top-down.
    std::vector<const uint8_t*> stored;
    for (int n = 0; n < picture.height; n++)
    {
        const int y = topDown ? n : picture.height - 1 - n;
        for (int x = 0; x < picture.width; x++)
            stored.push_back(picture.At(x, y));
    }
    // Type 2 writes every pixel raw. Any other type falls through to run-length packets.
    if (type == 2)
    {
        for (const uint8_t* p : stored)
            PutPixel(&out, p, bytesPerPixel);
        return out;
    }
    size_t i = 0;
    while (i < stored.size())
    {
        size_t run = 1;
        // A run extends while pixels repeat, up to 128, because the packet header holds the count
        // minus one in 7 bits.
        while (i + run < stored.size() && run < 128 && SamePixel(stored[i], stored[i + run], bytesPerPixel))
            run++;
        if (run > 1)
        {
            // Run packet header: 0x80 with count minus one, so a run of 5 gives 0x84, followed by
            // the pixel once.
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            PutPixel(&out, stored[i], bytesPerPixel);
            i += run;
            continue;
        }
        size_t raw = 1;
        // A raw packet stops before a pixel that equals its successor, leaving that pair to a run
        // packet. For A B C C this gives a raw packet of A B (header 1), then a run header 0x81
        // with C.
        while (i + raw < stored.size() && raw < 128 &&
               !(i + raw + 1 < stored.size() && SamePixel(stored[i + raw], stored[i + raw + 1], bytesPerPixel)))
            raw++;
        out.push_back(static_cast<uint8_t>(raw - 1));
        for (size_t k = 0; k < raw; k++)
            PutPixel(&out, stored[i + k], bytesPerPixel);
        i += raw;
    }
    return out;
}

Bytes MakePng(const Picture& picture, int colourType, bool transparentKey)
{
    LodePNGState state;
    lodepng_state_init(&state);
    // With auto_convert off, lodepng writes exactly the requested colour type instead of choosing
    // its own.
    state.encoder.auto_convert = 0;
    // Raw input and PNG output use the same mode at 8 bits, so the encoder copies the samples
    // without converting them.
    state.info_raw.colortype = static_cast<LodePNGColorType>(colourType);
    state.info_raw.bitdepth = 8;
    state.info_png.color.colortype = static_cast<LodePNGColorType>(colourType);
    state.info_png.color.bitdepth = 8;

    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    Bytes raw;
    std::vector<uint32_t> palette;
    for (size_t i = 0; i < count; i++)
    {
        const uint8_t* p = &picture.rgba[i * 4];
        switch (colourType)
        {
        case LCT_GREY:
            raw.push_back(p[0]);
            break;
        case LCT_GREY_ALPHA:
            raw.push_back(p[0]);
            raw.push_back(p[3]);
            break;
        case LCT_RGB:
            raw.insert(raw.end(), p, p + 3);
            break;
        case LCT_RGBA:
            raw.insert(raw.end(), p, p + 4);
            break;
        case LCT_PALETTE:
        {
            uint32_t colour;
            // The four RGBA bytes packed as one integer serve as an exact-match key for the linear
            // palette search.
            std::memcpy(&colour, p, 4);
            auto found = std::find(palette.begin(), palette.end(), colour);
            if (found == palette.end())
            {
                palette.push_back(colour);
                // Both palettes receive the same entries in the same order, so an index in raw
                // names the same colour in the file.
                lodepng_palette_add(&state.info_raw, p[0], p[1], p[2], p[3]);
                lodepng_palette_add(&state.info_png.color, p[0], p[1], p[2], p[3]);
                found = palette.end() - 1;
            }
            raw.push_back(static_cast<uint8_t>(found - palette.begin()));
            break;
        }
        default:
            break;
        }
    }
    if (transparentKey)
    {
        // The key comes from the first pixel. For grey all three fields take the red byte, which
        // lodepng reads as the grey key.
        state.info_png.color.key_defined = 1;
        state.info_png.color.key_r = picture.rgba[0];
        state.info_png.color.key_g = colourType == LCT_GREY ? picture.rgba[0] : picture.rgba[1];
        state.info_png.color.key_b = colourType == LCT_GREY ? picture.rgba[0] : picture.rgba[2];
        // info_raw gets the same key so the raw and PNG modes still match.
        state.info_raw.key_defined = state.info_png.color.key_defined;
        state.info_raw.key_r = state.info_png.color.key_r;
        state.info_raw.key_g = state.info_png.color.key_g;
        state.info_raw.key_b = state.info_png.color.key_b;
    }
    unsigned char* encoded = nullptr;
    size_t size = 0;
    const unsigned error =
        lodepng_encode(&encoded, &size, raw.data(), static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), &state);
    // Cleanup releases the palettes the state allocated, and must come after encoding.
    lodepng_state_cleanup(&state);
    Bytes out;
    // On an encoder error the result is empty. Freeing is done either way, since std::free ignores
    // null.
    if (error == 0)
        out.assign(encoded, encoded + size);
    std::free(encoded);
    return out;
}

Bytes ReadFixture(const char* relativePath)
{
    const std::string path = std::string(KANDREL_FIXTURES_DIR) + "/" + relativePath;
    Bytes out;
    FILE* file = std::fopen(path.c_str(), "rb");
    // A missing or unopenable file yields empty Bytes.
    if (!file)
        return out;
    uint8_t buffer[4096];
    size_t got;
    // Reads in 4096-byte blocks until fread returns 0, at end of file or on a read error.
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        out.insert(out.end(), buffer, buffer + got);
    std::fclose(file);
    return out;
}

void FixPngChunkCrc(Bytes* png, size_t offset)
{
    // offset must point at the chunk's 4-byte length field, and that length must already be right.
    // lodepng computes the CRC over type and data and writes it after the data.
    lodepng_chunk_generate_crc(png->data() + offset);
}

}  // namespace fixtures
