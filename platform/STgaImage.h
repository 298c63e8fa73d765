#pragma once

#include <cstddef>
#include <cstdint>

// Decoder of uncompressed (type 2) and run-length (type 10) true-colour TGA
// data with 3 or 4 bytes per pixel into RGBA pixels, rows top to bottom.
// The data may be untrusted: the decoder never reads past the size it is
// given and refuses sizes beyond SImage's caps.
class STgaImage
{
public:
    STgaImage();
    STgaImage(const STgaImage&) = delete;
    STgaImage& operator=(const STgaImage&) = delete;
    ~STgaImage();

    // TGA data carries no signature at its start: data is taken for TGA when
    // its 18-byte header holds a known colour-map kind, image type and pixel
    // depth, and a non-zero size.
    static bool IsTga(const uint8_t* data, size_t size);

    // Frees any previous result, then decodes. False (nothing kept) for
    // another image type or depth, a zero size, a size beyond the caps, or
    // data that ends before the picture does.
    bool Decode(const uint8_t* data, size_t size);
    // Frees the buffer and zeroes the sizes.
    void Free();
    // Hands the buffer (from SImage::AllocPixels) to the caller.
    uint8_t* Release();

    uint8_t* pixels;
    int byteSize;
    int width;
    int height;
    int bytesPerPixel;
};
