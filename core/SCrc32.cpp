#include "core/SCrc32.h"

#include "core/SBytes.h"
#include "core/SFile.h"

// The carry-less multiply instructions of x86-64 processors fold the CRC
// several times faster than any table; processors without them take the
// table path.
#if defined(__GNUC__) && defined(__x86_64__)
#define CRC32_CARRYLESS 1
#include <immintrin.h>
#else
#define CRC32_CARRYLESS 0
#endif

namespace {

constexpr uint32_t CRC32_POLYNOMIAL = 0xEDB88320u;

// Slices for consuming 16 bytes per step: slice k maps a byte to its effect
// on the register after k further zero bytes, so the 16 lookups of a step
// are independent and combine with XOR. Slice 0 is the standard table.
constexpr int CRC32_SLICES = 16;
typedef std::array<std::array<uint32_t, 256>, CRC32_SLICES> Crc32Slices;

constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ CRC32_POLYNOMIAL : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr Crc32Slices MakeCrc32Slices()
{
    Crc32Slices slices{};
    slices[0] = MakeCrc32Table();
    for (int k = 1; k < CRC32_SLICES; ++k)
        for (int i = 0; i < 256; ++i)
            slices[k][i] = (slices[k - 1][i] >> 8) ^ slices[0][slices[k - 1][i] & 0xFF];
    return slices;
}

constexpr Crc32Slices CRC32_SLICE_TABLES = MakeCrc32Slices();

}  // namespace

const std::array<uint32_t, 256> g_crc32Table = MakeCrc32Table();

namespace {

// Table-driven register update, 16 bytes per step.
uint32_t UpdateSliced(uint32_t c, const unsigned char* p, size_t n)
{
    const Crc32Slices& t = CRC32_SLICE_TABLES;
    while (n >= 16) {
        uint32_t a = SLoadLittleEndian32(p) ^ c;
        uint32_t b = SLoadLittleEndian32(p + 4);
        uint32_t d = SLoadLittleEndian32(p + 8);
        uint32_t e = SLoadLittleEndian32(p + 12);
        c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
            t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
            t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^
            t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
        p += 16;
        n -= 16;
    }
    while (n--)
        c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
    return c;
}

#if CRC32_CARRYLESS
// Folding with carry-less multiplication: four 128-bit lanes are carried
// forward 64 bytes at a time by multiplying with x^(512+64) and x^512 mod P
// (bit-reflected), folded into one lane, reduced to 64 bits and brought down
// to 32 bits by Barrett reduction. The constants are powers of x modulo the
// CRC polynomial, bit-reflected and shifted as the reflected form requires.
// Takes n >= 64, a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold128(__m128i lane, __m128i next, __m128i constants)
{
    __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t UpdateCarryless(uint32_t c, const unsigned char* p, size_t n)
{
    const __m128i fold512 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i fold128 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i fold64 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);

    __m128i x1 = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_cvtsi32_si128(int(c)));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    p += 64;
    n -= 64;
    while (n >= 64) {
        __m128i y1 = _mm_clmulepi64_si128(x1, fold512, 0x00);
        __m128i y2 = _mm_clmulepi64_si128(x2, fold512, 0x00);
        __m128i y3 = _mm_clmulepi64_si128(x3, fold512, 0x00);
        __m128i y4 = _mm_clmulepi64_si128(x4, fold512, 0x00);
        x1 = _mm_clmulepi64_si128(x1, fold512, 0x11);
        x2 = _mm_clmulepi64_si128(x2, fold512, 0x11);
        x3 = _mm_clmulepi64_si128(x3, fold512, 0x11);
        x4 = _mm_clmulepi64_si128(x4, fold512, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, y1), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, y2), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, y3), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, y4), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
        p += 64;
        n -= 64;
    }
    // Four lanes into one, then the remaining 16-byte blocks.
    x1 = Fold128(x1, x2, fold128);
    x1 = Fold128(x1, x3, fold128);
    x1 = Fold128(x1, x4, fold128);
    for (; n >= 16; p += 16, n -= 16)
        x1 = Fold128(x1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), fold128);

    // 128 bits to 64.
    __m128i t = _mm_clmulepi64_si128(x1, fold128, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
    t = _mm_srli_si128(x1, 4);
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), fold64, 0x00);
    x1 = _mm_xor_si128(x1, t);
    // Barrett reduction to 32 bits.
    t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return uint32_t(_mm_extract_epi32(x1, 1));
}

bool HasCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

}  // namespace

uint32_t SCrc32Update(uint32_t crcRegister, const void* data, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
#if CRC32_CARRYLESS
    // Below a few blocks the table is as quick and needs no set-up.
    if (n >= 256 && HasCarrylessMultiply()) {
        size_t folded = n & ~size_t(15);
        crcRegister = UpdateCarryless(crcRegister, p, folded);
        p += folded;
        n -= folded;
    }
#endif
    return UpdateSliced(crcRegister, p, n);
}

bool SCrc32File(SFile* file, uint32_t* crc)
{
    if (!file || !crc || !file->IsOpen())
        return false;
    *crc = 0xFFFFFFFFu;
    if (!file->FeedContent([crc](const void* piece, int n) { *crc = SCrc32Update(*crc, piece, size_t(n)); }))
        return false;
    *crc = ~*crc;
    return true;
}
