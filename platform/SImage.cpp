/*
 * Turns encoded pictures into the RGBA buffers SImage holds, and converts and composites those
 * buffers. Loading runs from a stream through RemainingBytes into Load(data), which picks a
 * decoder by signature; the BMP decoder and ReadSize both go through ReadBmpHeader, and the BMP
 * and TGA decoders end by handing their buffer to SetPixels or Adopt. Buffers made here come from
 * AllocPixels and go back through FreePixels, and picture sizes pass IsSizeAllowed before memory
 * is taken. The image is emptied before new content is made, so a failed load leaves it empty.
 */
#include "platform/SImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/SMem.h"
#include "core/SStream.h"
#include "platform/STgaImage.h"

namespace
{

// Little-endian fields; the caller must have checked that the bytes exist. Example: bytes 0x36
// 0x00 give 54.
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

int32_t ReadS32(const uint8_t* p)
{
    // The same bytes read as signed, so a negative BMP height survives: FF FF FF FF gives -1.
    return static_cast<int32_t>(ReadU32(p));
}

// BITMAPFILEHEADER (14 bytes) followed by at least a BITMAPINFOHEADER (40);
// the older 12-byte core header stores its sizes elsewhere and is refused.
constexpr size_t BMP_HEADERS_SIZE = 14 + 40;

bool IsPng(const uint8_t* data, size_t size)
{
    return size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
}

bool IsJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool IsBmp(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// The BMP header fields the decoder and the size probe use; false for a
// header that is short, of another kind, of another bit count or whose size
// is beyond the caps.
struct BmpHeader
{
    uint32_t pixelOffset;
    int width;
    int height;  // absolute value
    bool topDown;
    int bitCount;
};

// Field offsets: pixel offset 10, info header size 14, width 18, height 22, bit count 28.
bool ReadBmpHeader(const uint8_t* data, size_t size, BmpHeader* header)
{
    if (!IsBmp(data, size) || size < BMP_HEADERS_SIZE)
        return false;
    if (ReadU32(data + 14) < 40)
        return false;
    header->pixelOffset = ReadU32(data + 10);
    const int64_t width = ReadS32(data + 18);
    const int64_t height = ReadS32(data + 22);
    header->bitCount = ReadU16(data + 28);
    if (header->bitCount != 24 && header->bitCount != 32)
        return false;
    header->topDown = height < 0;
    // Widened to 64 bits before the sign is removed, so a height of INT32_MIN becomes 2147483648
    // and is refused by the cap instead of overflowing; a negative width fails the cap as well.
    const int64_t rows = height < 0 ? -height : height;
    if (!SImage::IsSizeAllowed(width, rows))
        return false;
    header->width = static_cast<int>(width);
    header->height = static_cast<int>(rows);
    return true;
}

// The bytes from a stream's position to its end: a memory stream's own
// buffer in place (its position does not move), or a copy read from any
// other stream (its position moves to the end).
class RemainingBytes
{
public:
    // An empty stream leaves data null and size 0, which Load(data) refuses. For other streams a
    // short Read leaves the size at what was actually read, and a failed one at 0.
    explicit RemainingBytes(SStream* stream)
    {
        const int remaining = stream->GetRemaining();
        if (remaining <= 0)
            return;
        if (stream->m_isMemory)
        {
            const unsigned char* buffer = static_cast<SMem*>(stream)->GetBuffer();
            if (buffer)
            {
                m_data = buffer + stream->Tell();
                m_size = static_cast<size_t>(remaining);
            }
            return;
        }
        m_copy = SImage::AllocPixels(static_cast<size_t>(remaining));
        if (!m_copy)
            return;
        const int got = stream->Read(m_copy, remaining);
        m_data = m_copy;
        m_size = got > 0 ? static_cast<size_t>(got) : 0;
    }
    // Only the copy is freed; a memory stream's buffer is not owned, and either way GetData is
    // valid only while this object lives.
    ~RemainingBytes() { SImage::FreePixels(m_copy); }
    RemainingBytes(const RemainingBytes&) = delete;
    RemainingBytes& operator=(const RemainingBytes&) = delete;

    const uint8_t* GetData() const { return m_data; }
    size_t GetSize() const { return m_size; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    uint8_t* m_copy = nullptr;
};

// The size probe reads at most this much for BMP and PNG headers.
constexpr int PROBE_SIZE = 1024;

}  // namespace

SImage::SImage() : m_pixels(nullptr), m_byteSize(0), m_stride(0), m_width(0), m_height(0), m_pixelCount(0), m_bits(0)
{
}

SImage::~SImage()
{
    Free();
}

// Plain malloc, paired with free in FreePixels; a null result is the failure signal for every
// caller here.
uint8_t* SImage::AllocPixels(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    return static_cast<uint8_t*>(std::malloc(bytes));
}

void SImage::FreePixels(void* pixels)
{
    std::free(pixels);
}

bool SImage::IsSizeAllowed(int64_t width, int64_t height)
{
    // Computed in 64 bits so the product cannot overflow. At the limits 16384 x 16384 = 2^28
    // pixels exactly, so that size is allowed, and its 2^30 bytes still fit the int fields
    // SetPixels fills.
    return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

void SImage::SetPixels(uint8_t* pixels, int width, int height, int bits)
{
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    // The stride is width x 4 for every bits value, since 24-bit images also store an alpha byte.
    m_stride = width * 4;
    m_pixelCount = width * height;
    m_byteSize = m_stride * height;
    m_bits = bits;
}

void SImage::Free()
{
    FreePixels(m_pixels);
    m_pixels = nullptr;
    m_byteSize = 0;
    m_stride = 0;
    m_width = 0;
    m_height = 0;
    m_pixelCount = 0;
    m_bits = 0;
}

bool SImage::Create(int width, int height, int bits)
{
    Free();
    if (!IsSizeAllowed(width, height))
        return false;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    uint8_t* pixels = AllocPixels(bytes);
    if (!pixels)
        return false;
    std::memset(pixels, 0, bytes);
    if (bits != 32)
    {
        bits = 24;
        // Byte 3 of each pixel is its alpha, so every fourth byte from index 3 becomes 255.
        for (size_t i = 3; i < bytes; i += 4)
            pixels[i] = 255;
    }
    SetPixels(pixels, width, height, bits);
    return true;
}

bool SImage::Adopt(uint8_t* pixels, int width, int height, int bits)
{
    Free();
    if (!pixels || !IsSizeAllowed(width, height))
    {
        // The buffer is freed on refusal as well, so ownership always passes to this call.
        FreePixels(pixels);
        return false;
    }
    SetPixels(pixels, width, height, bits);
    return true;
}

bool SImage::CopyFrom(const SImage& source)
{
    // Self-copy returns early because Free below would otherwise release the source's pixels
    // before they are copied.
    if (&source == this)
        return true;
    Free();
    if (source.IsEmpty())
        return true;
    uint8_t* pixels = AllocPixels(static_cast<size_t>(source.m_byteSize));
    if (!pixels)
        return false;
    std::memcpy(pixels, source.m_pixels, static_cast<size_t>(source.m_byteSize));
    SetPixels(pixels, source.m_width, source.m_height, source.m_bits);
    return true;
}

bool SImage::Load(SStream* stream)
{
    if (!stream)
        return false;
    RemainingBytes bytes(stream);
    return Load(bytes.GetData(), bytes.GetSize());
}

bool SImage::ReadSize(SStream* stream, int* width, int* height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (!stream || !width || !height)
        return false;
    // Up to PROBE_SIZE bytes are read into a zeroed buffer and the position is put back; size is
    // the count actually read, so the checks never look past what the stream had.
    const int start = stream->Tell();
    uint8_t header[PROBE_SIZE] = {};
    const int got = std::max(stream->Read(header, PROBE_SIZE), 0);
    stream->Seek(start);
    const size_t size = static_cast<size_t>(got);

    BmpHeader bmp;
    if (ReadBmpHeader(header, size, &bmp))
    {
        *width = bmp.width;
        *height = bmp.height;
        return true;
    }
    if (IsPng(header, size))
        return ReadPngSize(header, size, width, height);
    if (IsJpeg(header, size))
    {
        // The frame header may follow large metadata blocks: measure the
        // whole remaining data, then leave the position where it was.
        bool found;
        {
            // The block frees any copied bytes before the Seek, which undoes the move to the end
            // that reading a non-memory stream makes.
            RemainingBytes bytes(stream);
            found = ReadJpegSize(bytes.GetData(), bytes.GetSize(), width, height);
        }
        stream->Seek(start);
        return found;
    }
    return false;
}

bool SImage::Load(const uint8_t* data, size_t size)
{
    if (!data || size < 4)
        return false;
    // Emptied only after the size check, so null or tiny input leaves the current picture in
    // place.
    Free();
    if (IsBmp(data, size))
        return LoadBmp(data, size);
    if (IsPng(data, size))
        return LoadPng(data, size);
    if (IsJpeg(data, size))
        return LoadJpeg(data, size);
    if (STgaImage::IsTga(data, size))
        return LoadTga(data, size);
    return false;
}

bool SImage::LoadBmp(const uint8_t* data, size_t size)
{
    if (!data || size < 1)
        return false;
    Free();
    BmpHeader header;
    if (!ReadBmpHeader(data, size, &header))
        return false;

    // Source rows are padded to a multiple of 4 bytes; the last row's padding
    // may be missing from the file.
    const size_t bytesPerPixel = static_cast<size_t>(header.bitCount / 8);
    const size_t rowBytes = static_cast<size_t>(header.width) * bytesPerPixel;
    // Example: width 3 at 24 bits gives rowBytes 9 and rowStride 12.
    const size_t rowStride = (rowBytes + 3) & ~static_cast<size_t>(3);
    const size_t rows = static_cast<size_t>(header.height);
    if (header.pixelOffset > size)
        return false;
    const size_t available = size - header.pixelOffset;
    // The last row needs rowBytes and each earlier row a full stride; dividing instead of
    // multiplying avoids overflow. With width 3, 24 bits and 2 rows, at least 12 + 9 = 21 bytes
    // must follow the offset. rows is at least 1, so rows - 1 does not wrap.
    if (available < rowBytes || (available - rowBytes) / rowStride < rows - 1)
        return false;

    uint8_t* pixels = AllocPixels(static_cast<size_t>(header.width) * rows * 4);
    if (!pixels)
        return false;
    const uint8_t* source = data + header.pixelOffset;
    for (size_t n = 0; n < rows; n++)
    {
        // Bottom-up files store the last picture row first, so file row n goes to picture row rows
        // - 1 - n unless the height was negative.
        const size_t row = header.topDown ? n : rows - 1 - n;
        const uint8_t* in = source + n * rowStride;
        uint8_t* out = pixels + row * static_cast<size_t>(header.width) * 4;
        if (bytesPerPixel == 3)
        {
            for (int x = 0; x < header.width; x++, in += 3, out += 4)
            {
                // BMP stores blue, green, red; the bytes are swapped into R, G, B, and 24-bit
                // pixels get alpha 255.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        }
        else
        {
            for (int x = 0; x < header.width; x++, in += 4, out += 4)
            {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = in[3];
            }
        }
    }
    SetPixels(pixels, header.width, header.height, header.bitCount);
    return true;
}

bool SImage::LoadTga(const uint8_t* data, size_t size)
{
    STgaImage tga;
    if (!tga.Decode(data, size))
        return false;
    // The fields are copied before the call because the evaluation order of Adopt's arguments is
    // unspecified, so none is read after Release; Adopt frees the buffer if it refuses the size.
    const int bits = tga.bytesPerPixel * 8;
    const int width = tga.width;
    const int height = tga.height;
    return Adopt(tga.Release(), width, height, bits);
}

uint8_t* SImage::ConvertToBgra(const uint8_t* pixels, int width, int height, int bits, bool premultiply)
{
    if (!pixels || !IsSizeAllowed(width, height))
        return nullptr;
    uint8_t* out = AllocPixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (out)
        ConvertToBgra(pixels, width, height, bits, premultiply, out);
    return out;
}

bool SImage::ConvertToBgra(const uint8_t* pixels, int width, int height, int bits, bool premultiply, uint8_t* out)
{
    if (!pixels || !out || !IsSizeAllowed(width, height))
        return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const uint8_t* in = pixels;
    uint8_t* o = out;
    if (bits != 32 || !premultiply)
    {
        // Red and blue change places a whole pixel at a time (bytes R, G, B,
        // A read as a little-endian word); without alpha bits it becomes 255.
        const uint32_t alpha = bits != 32 ? 0xFF000000u : 0u;
        for (size_t i = 0; i < count; i++, in += 4, o += 4)
        {
            uint32_t pixel;
            std::memcpy(&pixel, in, 4);
            // Example: bytes 11 22 33 44 read as 0x44332211 become 0x44112233, stored as 33 22 11
            // 44, that is B, G, R, A; with bits 24 the top byte is forced to FF.
            pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16) | alpha;
            std::memcpy(o, &pixel, 4);
        }
    }
    else
    {
        for (size_t i = 0; i < count; i++, in += 4, o += 4)
        {
            const unsigned alpha = in[3];
            // Truncating integer scale: red 200 at alpha 128 gives 200 x 128 / 255 = 100. Channels
            // are written in B, G, R order.
            o[0] = static_cast<uint8_t>(in[2] * alpha / 255);
            o[1] = static_cast<uint8_t>(in[1] * alpha / 255);
            o[2] = static_cast<uint8_t>(in[0] * alpha / 255);
            o[3] = static_cast<uint8_t>(alpha);
        }
    }
    return true;
}

bool SImage::Blend(int dstX, int dstY, const SImage* source, int srcX, int srcY, int w, int h)
{
    if (IsEmpty() || !source)
        return false;
    if (source->IsEmpty())
        return true;
    // The rectangle is held in 64 bits so the offset arithmetic below cannot overflow int.
    int64_t width = w < 0 ? source->m_width : w;
    int64_t height = h < 0 ? source->m_height : h;
    int64_t sx = srcX, sy = srcY, dx = dstX, dy = dstY;

    // Clip each side of the rectangle against both images: a negative
    // offset on either side moves both starts and shortens the rectangle.
    if (sx < 0)
    {
        // Example: srcX -5, dstX 10, w 20 becomes sx 0, dx 15, width 15.
        dx -= sx;
        width += sx;
        sx = 0;
    }
    if (dx < 0)
    {
        sx -= dx;
        width += dx;
        dx = 0;
    }
    if (sy < 0)
    {
        dy -= sy;
        height += sy;
        sy = 0;
    }
    if (dy < 0)
    {
        sy -= dy;
        height += dy;
        dy = 0;
    }
    // Each side is then cut to what is left of both images from the new starts; a rectangle
    // entirely outside gives a size of 0 or less and is no failure.
    width = std::min({width, m_width - dx, source->m_width - sx});
    height = std::min({height, m_height - dy, source->m_height - sy});
    if (width <= 0 || height <= 0)
        return true;

    const bool targetAlpha = m_bits == 32;
    for (int64_t y = 0; y < height; y++)
    {
        const uint8_t* in = source->m_pixels + ((sy + y) * source->m_width + sx) * 4;
        uint8_t* out = m_pixels + ((dy + y) * m_width + dx) * 4;
        for (int64_t x = 0; x < width; x++, in += 4, out += 4)
        {
            const int a = in[3];
            // Fully transparent source pixels leave the target alone; fully opaque ones replace
            // it, alpha included.
            if (a == 0)
                continue;
            if (a == 255)
            {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
                continue;
            }
            const float v = a / 255.0f;
            if (targetAlpha)
            {
                const float t = out[3] / 255.0f;
                // Source-over on straight alpha: coverage is v + t(1 - v) and the colours are
                // divided by it to stay unpremultiplied. Example: v 0.5 over t 0.5 gives coverage
                // 0.75 and alpha 191; colour 200 over 100 gives (25 + 100) / 0.75 = 166.
                const float coverage = (1.0f - v) * t + v;
                const int alpha = std::clamp(static_cast<int>(coverage * 255.0f), 0, 255);
                out[3] = static_cast<uint8_t>(alpha);
                // When truncation leaves alpha at 0 the colours are cleared rather than computed.
                if (alpha == 0)
                {
                    out[0] = out[1] = out[2] = 0;
                    continue;
                }
                for (int c = 0; c < 3; c++)
                {
                    const int value = static_cast<int>((out[c] * t * (1.0f - v) + in[c] * v) / coverage);
                    out[c] = static_cast<uint8_t>(std::clamp(value, 0, 255));
                }
            }
            else
            {
                for (int c = 0; c < 3; c++)
                {
                    // An opaque target keeps its alpha and takes a plain mix: 200 over 100 at v
                    // 0.5 gives 150.
                    const int value = static_cast<int>(in[c] * v + out[c] * (1.0f - v));
                    out[c] = static_cast<uint8_t>(std::clamp(value, 0, 255));
                }
            }
        }
    }
    return true;
}
