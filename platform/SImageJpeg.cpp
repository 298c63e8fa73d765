// JPEG decoding through stb_image, compiled here with the JPEG decoder only.
// stb_image allocates its result with the C heap, the pixel allocator of
// SImage, so the decoded buffer is adopted as it is. The release Debian ships
// trusts two things in its input that downloaded data may get wrong (the
// number of codes in a Huffman table, and that a scan's tables were
// defined), so the data's structure is walked and checked before stb_image
// sees them.
#include "platform/SImage.h"

#include <climits>
#include <cstdint>

#include <emmintrin.h>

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

namespace
{

// Index of the first 0xFF byte at or after 'from', or size when there is
// none. Scans are most of a file's bytes and hold few 0xFF bytes, so they are
// searched sixteen bytes at a time (SSE2, which every x86-64 processor has):
// the Windows C runtime's memchr under Wine took 8.5 us for a 24 KB
// thumbnail, 2% of its decoding.
size_t FindMarkerByte(const uint8_t* data, size_t size, size_t from)
{
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
    while (from + 16 <= size)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ones));
        if (found)
            return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
        from += 16;
    }
    while (from < size && data[from] != 0xFF)
        from++;
    return from;
}

// The byte at an index, 0 past the end, as stb_image reads its input.
inline unsigned ByteAt(const uint8_t* data, size_t size, size_t index)
{
    return index < size ? data[index] : 0;
}

// Reads the Huffman tables of the DHT segment whose marker is at 'at' the
// way stb_image reads them (past the segment's end and the data's end, as
// zeros, included) and adds each table it defines to 'defined' (bit
// class x 4 + destination). False for a table of more than 256 codes:
// stb_image writes a table's code sizes and symbols into arrays of 257 and
// 256 entries without checking the count (16 counts of up to 255 each).
bool ReadHuffmanTables(const uint8_t* data, size_t size, size_t at, unsigned* defined)
{
    long remaining = static_cast<long>(ByteAt(data, size, at + 2) << 8 | ByteAt(data, size, at + 3)) - 2;
    size_t p = at + 4;
    while (remaining > 0)
    {
        const unsigned kind = ByteAt(data, size, p++);
        if ((kind >> 4) > 1 || (kind & 15) > 3)
            return false;
        unsigned codes = 0;
        for (int i = 0; i < 16; i++)
            codes += ByteAt(data, size, p++);
        if (codes > 256)
            return false;
        *defined |= 1u << ((kind >> 4) * 4 + (kind & 15));
        p += codes;
        remaining -= 17 + static_cast<long>(codes);
    }
    return true;
}

// True when the tables that the scan whose SOS marker is at 'at' decodes
// with have all been defined. stb_image keeps its tables in memory it does
// not clear, so a scan naming a table that no DHT segment defined would
// decode through stray values. Sequential scans use each listed
// component's DC and AC tables; progressive scans use the DC tables in a
// first DC scan, the AC tables in an AC scan and none in a DC refinement.
bool ScanTablesDefined(const uint8_t* data, size_t size, size_t at, bool progressive, unsigned defined)
{
    const unsigned components = ByteAt(data, size, at + 4);
    const unsigned spectralStart = ByteAt(data, size, at + 5 + 2 * components);
    const unsigned approximationHigh = ByteAt(data, size, at + 7 + 2 * components) >> 4;
    const bool usesDc = !progressive || (spectralStart == 0 && approximationHigh == 0);
    const bool usesAc = !progressive || spectralStart != 0;
    for (unsigned i = 0; i < components; i++)
    {
        const unsigned tables = ByteAt(data, size, at + 6 + 2 * i);
        const unsigned dc = tables >> 4;
        const unsigned ac = tables & 15;
        if (dc > 3 || ac > 3)
            return false;
        if (usesDc && !(defined & (1u << dc)))
            return false;
        if (usesAc && !(defined & (1u << (4 + ac))))
            return false;
    }
    return true;
}

// Walks the marker segments and scans of JPEG data as stb_image does,
// checking each Huffman table (they may follow any scan) and the tables
// each scan uses. True when the segments lead through at least one scan to
// the end-of-image marker: data without a scan would decode as a blank
// picture, data cut short are refused by stb_image too.
bool IsSafeJpeg(const uint8_t* data, size_t size)
{
    size_t at = 2;  // after the start-of-image marker
    bool framed = false;
    bool progressive = false;
    bool scanned = false;
    unsigned defined = 0;
    while (at + 2 <= size)
    {
        if (data[at] != 0xFF)
        {
            // Padding between the segments before the frame is skipped.
            if (framed)
                return false;
            at++;
            continue;
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF)
        {
            at++;  // fill byte before a marker
            continue;
        }
        if (marker == 0xD9)
            return scanned;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            at += 2;  // markers without a segment
            continue;
        }
        if (marker == 0xC4 && !ReadHuffmanTables(data, size, at, &defined))
            return false;
        if (marker == 0xDA && !ScanTablesDefined(data, size, at, progressive, defined))
            return false;
        if (at + 4 > size)
            return false;
        const size_t length = static_cast<size_t>(data[at + 2]) << 8 | data[at + 3];
        if (length < 2)
            return false;
        at += 2 + length;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
        {
            framed = true;
            progressive = marker == 0xC2;
        }
        if (marker != 0xDA)
            continue;
        // Entropy-coded data run to the next 0xFF that is neither a stuffed
        // zero, a restart marker nor a fill byte.
        scanned = true;
        for (;;)
        {
            at = FindMarkerByte(data, size, at);
            if (at + 2 > size)
                return false;
            const uint8_t following = data[at + 1];
            if (following == 0x00 || (following >= 0xD0 && following <= 0xD7))
                at += 2;
            else if (following == 0xFF)
                at++;
            else
                break;
        }
    }
    return false;
}

}  // namespace

bool SImage::ReadJpegSize(const uint8_t* data, size_t size, int* width, int* height)
{
    // stb_image builds Huffman tables while it reads the header already, so
    // the data are checked before it sees them.
    int w = 0, h = 0, components = 0;
    if (size > INT_MAX || !IsSafeJpeg(data, size) ||
        !stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &components) || !IsSizeAllowed(w, h))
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
    // stb_image refuses data cut off before their end marker, but decodes
    // scans that reach the marker before their last block as if the rest
    // were blank, so a few hundred bytes could make it fill 2^28 pixels.
    // Complete data spend at least one bit on every 8 x 8 block of the
    // full-resolution component: data shorter than that for the frame its
    // header announces are refused before anything is allocated.
    const uint64_t blocks = ((static_cast<uint64_t>(w) + 7) / 8) * ((static_cast<uint64_t>(h) + 7) / 8);
    if (blocks > static_cast<uint64_t>(size) * 8)
        return false;
    uint8_t* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &components, 4);
    if (!pixels)
        return false;
    return Adopt(pixels, w, h, 24);
}
