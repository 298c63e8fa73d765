#pragma once

// Small encoded pictures for the image tests: BMP and TGA are written byte by
// byte here and PNG through lodepng's encoder, so their expected pixels are
// known exactly; JPEG fixtures are tiny files in tests/fixtures/images/.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures
{

typedef std::vector<uint8_t> Bytes;

// A picture as the decoders should return it: RGBA, rows top to bottom.
struct Picture
{
    int width = 0;
    int height = 0;
    Bytes rgba;

    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Distinct colours per pixel, alpha varying too (opaque when alpha is false).
Picture MakePattern(int width, int height, bool alpha);

// BMP with a BITMAPINFOHEADER; negative height stores rows top to bottom.
// 24-bit rows are padded to 4 bytes; 32-bit rows carry alpha in the 4th byte.
Bytes MakeBmp(const Picture& picture, int bits, bool topDown);

// TGA true colour (type 2) or run-length (type 10) with 3 or 4 bytes a
// pixel; topDown sets descriptor bit 0x20. Runs of equal pixels become run
// packets, the rest raw packets; packets may cross rows.
Bytes MakeTga(const Picture& picture, int type, int bytesPerPixel, bool topDown);

// PNG of a colour type (0 grey, 2 RGB, 3 palette, 6 RGBA, 4 grey + alpha)
// holding the picture's pixels: grey takes the red byte, palette builds the
// palette from the distinct colours. transparentKey adds a tRNS key colour
// (grey or RGB) equal to the first pixel.
Bytes MakePng(const Picture& picture, int colourType, bool transparentKey = false);

// A file of tests/fixtures (empty when missing): images/solid-16x8.jpg is
// 16 x 8 pixels of (200, 60, 30); images/pattern-6x5.jpg is 6 x 5 pixels,
// images/progressive-6x5.jpg the same picture in progressive scans, and
// images/restarts-24x20.jpg a 24 x 20 picture with a restart marker after
// every 16 x 16 block group.
Bytes ReadFixture(const char* relativePath);

// Recomputes the CRC of the PNG chunk that starts at offset (its length).
void FixPngChunkCrc(Bytes* png, size_t offset);

}  // namespace fixtures
