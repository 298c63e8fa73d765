#pragma once

#include <cstddef>
#include <cstdint>

#include "core/SString.h"

class SStream;
class SImageFilter;
struct SImageFilterWeights;

#ifdef _WIN32
// The handle type as <windows.h> declares it (STRICT), so this header stays
// free of the platform headers.
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
#endif

// The framework's CPU-side picture: 8-bit pixels in the order R, G, B, A,
// rows top to bottom, each directly after the one before (stride = width x 4).
// bits 24 means opaque (every alpha byte is 255); bits 32 means the alpha
// bytes carry real transparency. An empty image has no buffer and all sizes
// and bits zero.
//
// Encoded data may come from downloaded archives, so every decoder is given
// the size of its input and never reads past it, and every declared picture
// size is checked against the caps below in 64-bit arithmetic before anything
// is allocated: a picture beyond them is refused.
//
// Pixel buffers come from one allocator (AllocPixels / FreePixels, the C
// heap), the same one that lodepng and stb_image allocate their results
// with, so a decoder's buffer is adopted without a copy and every buffer is
// released the same way.
//
// Images are not copied implicitly: CopyFrom makes a deep copy.
class SImage
{
public:
    static constexpr int MAX_SIDE = 16384;
    static constexpr int64_t MAX_PIXELS = int64_t(1) << 28;

    SImage();
    SImage(const SImage&) = delete;
    SImage& operator=(const SImage&) = delete;
    virtual ~SImage();

    // --- Pixel buffers ------------------------------------------------------
    // The pixel allocator: null for a size of 0 or when memory runs out.
    static uint8_t* AllocPixels(size_t bytes);
    static void FreePixels(void* pixels);
    // True when a picture of this size is within the caps (both sides >= 1).
    static bool IsSizeAllowed(int64_t width, int64_t height);

    // --- Content ------------------------------------------------------------
    // Empties the image, then makes a zeroed width x height picture; bits 32
    // keeps alpha 0, any other value stores 24 with every alpha 255. False
    // (image empty) for a side below 1, beyond the caps, or without memory.
    bool Create(int width, int height, int bits);
    // Releases the buffer; all sizes and bits become 0. The name stays.
    void Free();
    // Takes over a buffer from AllocPixels holding width x height RGBA pixels.
    // False (the buffer freed, the image empty) for a size beyond the caps.
    bool Adopt(uint8_t* pixels, int width, int height, int bits);
    // Deep copy of the source's pixels, size and bits (not its name). A copy
    // of an empty image is empty. False, image empty, when memory runs out.
    bool CopyFrom(const SImage& source);

    // --- Decoding -----------------------------------------------------------
    // Decodes the stream's remaining bytes. A memory stream is decoded in
    // place from its position (which does not move); any other stream's
    // remaining bytes are read (its position moves to the end). A null stream
    // or nothing remaining: false, image unchanged.
    bool Load(SStream* stream);
    // BMP, PNG, JPEG or TGA data told by signature. Null data or fewer than 4
    // bytes: false, image unchanged; otherwise the image is emptied first, so
    // every later failure leaves it empty.
    bool Load(const uint8_t* data, size_t size);
    // Uncompressed 24- and 32-bit BMP.
    bool LoadBmp(const uint8_t* data, size_t size);
    // The picture size of encoded BMP, PNG or JPEG data at the stream's
    // position, without decoding pixels; the stream's position is unchanged
    // afterwards. Both outputs are 0 on failure (TGA included).
    static bool ReadSize(SStream* stream, int* width, int* height);

    // --- Conversions --------------------------------------------------------
    // A new BGRA buffer (free it with FreePixels): bits other than 32 give
    // alpha 255; with premultiply the colours of 32-bit pixels are scaled by
    // alpha / 255 (truncated). Null without pixels, beyond the caps or
    // without memory.
    static uint8_t* ConvertToBgra(const uint8_t* pixels, int width, int height, int bits, bool premultiply);
    // The same conversion into out, width x height x 4 bytes of the caller's;
    // false, out untouched, without pixels or beyond the caps.
    static bool ConvertToBgra(const uint8_t* pixels, int width, int height, int bits, bool premultiply, uint8_t* out);
#ifdef _WIN32
    // A new GDI bitmap of the image (premultiplied BGRA), owned by the
    // caller; null for an empty image or when GDI refuses.
    HBITMAP CreateHBitmap() const;
#endif

    // --- Pixel operations ---------------------------------------------------
    // Draws the source rectangle (srcX, srcY, w, h) over this image at
    // (dstX, dstY), alpha-composited; w or h below 0 means the source's width
    // or height. The rectangle is clipped to both images on every side. False
    // for an empty image or a null source; nothing to blend is no failure.
    bool Blend(int dstX, int dstY, const SImage* source, int srcX, int srcY, int w, int h);
    // Scales to w x h into dest, or in place when dest is null (or this);
    // dest takes this image's bits, and a dest whose buffer already has the
    // new byte size is written in that buffer. -1 for one side keeps the
    // aspect ratio; both -1, or a resulting side below 1 or beyond the caps,
    // empties the target and gives false. An empty image gives false. While
    // the FFmpeg service runs (Windows) swscale scales; a size it refuses
    // gives false with nothing changed.
    bool Resize(int w, int h, SImage* dest);
    // Two-pass tent-filter scaling into a new buffer (free it with
    // FreePixels). Null for a null source, a target side below 1, a size
    // beyond the caps, an unchanged size, or without memory.
    static uint8_t* ResampleBuffer(const uint8_t* pixels, int srcW, int srcH, int dstW, int dstH);
#ifdef _WIN32
    // The same through swscale (bilinear), which Resize uses while the
    // FFmpeg service runs. Null when swscale refuses the sizes or memory
    // runs out.
    static uint8_t* ScaleWithSwscale(const uint8_t* pixels, int srcW, int srcH, int dstW, int dstH);
#endif

    // --- Fields ---------------------------------------------------------------
    bool IsEmpty() const { return m_pixels == nullptr; }
    uint8_t* GetPixels() { return m_pixels; }
    const uint8_t* GetPixels() const { return m_pixels; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_stride; }
    int GetByteSize() const { return m_byteSize; }
    int GetPixelCount() const { return m_pixelCount; }
    int GetBits() const { return m_bits; }

    SString m_name;

private:
    bool LoadPng(const uint8_t* data, size_t size);
    bool LoadJpeg(const uint8_t* data, size_t size);
    bool LoadTga(const uint8_t* data, size_t size);
    // The sizes of PNG or JPEG data (the BMP probe needs only the header);
    // false for JPEG data that are incomplete or that would lead the decoder
    // into memory outside its tables.
    static bool ReadPngSize(const uint8_t* data, size_t size, int* width, int* height);
    static bool ReadJpegSize(const uint8_t* data, size_t size, int* width, int* height);
    // Sets the buffer and the sizes that follow from width and height.
    void SetPixels(uint8_t* pixels, int width, int height, int bits);
    // The weights of every output sample of one pass of outputSize samples
    // from sourceSize samples. False when memory runs out.
    static bool BuildFilterWeights(const SImageFilter& filter, int outputSize, int sourceSize, SImageFilterWeights* table);
    // The scaler into a buffer of dstW x dstH pixels; false (nothing
    // written) when memory for its work buffers runs out.
    static bool ResampleInto(const uint8_t* pixels, int srcW, int srcH, int dstW, int dstH, uint8_t* result);
    // The pass along rows over rows consecutive rows of srcW pixels; scratch
    // holds srcW pixels as floats (16 bytes each).
    static void ResampleRows(const SImageFilterWeights& table, const uint8_t* source, int srcW, int rows, float* scratch,
                             uint8_t* destination);
    // One output row of the pass along columns, from the rows of its window
    // (window[k] is source row table.first[output] + k, width pixels each).
    static void ResampleColumns(const SImageFilterWeights& table, int output, const uint8_t* const* window, int width,
                                uint8_t* destination);

    uint8_t* m_pixels;
    int m_byteSize;
    int m_stride;
    int m_width;
    int m_height;
    int m_pixelCount;
    int m_bits;
};
