/*
 * Computes SHA-1 digests. Init sets the chaining state and zeroes the bit count. Update hands
 * input to the shared digest helpers, which compress each full 64-byte block with Transform. Final
 * pads the input, appends the bit length and writes the 20 big-endian digest bytes. SSha1Mem and
 * SSha1File run this sequence over a memory stream or a file through those helpers.
 */
#include "core/SSha1.h"

#include "core/DigestCommon.h"

#include <cstring>

namespace {

// Callers pass only 1, 5 and 30, so the right shift is never by 32.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t LoadBigEndian32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void StoreBigEndian32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

// The message schedule lives in a 16-word ring: word i (i >= 16) replaces
// word i - 16.
#define SHA1_W(i) (w[(i) & 15] = RotateLeft(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i) & 15], 1))

#define SHA1_CH(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA1_PARITY(b, c, d) ((b) ^ (c) ^ (d))
#define SHA1_MAJ(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))

// One step; instead of rotating the five variables, callers rotate the
// argument names.
#define SHA1_STEP(f, k, a, b, c, d, e, word)                   \
    e += RotateLeft(a, 5) + f(b, c, d) + (k) + (word);         \
    b = RotateLeft(b, 30)

// Five steps bring the rotated names back to a, b, c, d, e, so every group starts with the same
// argument order.
#define SHA1_FIVE(f, k, i, word)                                      \
    SHA1_STEP(f, k, a, b, c, d, e, word(i));                          \
    SHA1_STEP(f, k, e, a, b, c, d, word((i) + 1));                    \
    SHA1_STEP(f, k, d, e, a, b, c, word((i) + 2));                    \
    SHA1_STEP(f, k, c, d, e, a, b, word((i) + 3));                    \
    SHA1_STEP(f, k, b, c, d, e, a, word((i) + 4))

#define SHA1_INPUT(i) w[i]

}  // namespace

void SSha1::Init()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_state[4] = 0xC3D2E1F0u;
    m_count[0] = m_count[1] = 0;
}

void SSha1::Transform(const unsigned char* block)
{
    uint32_t w[16];
    for (int i = 0; i < 16; ++i)
        w[i] = LoadBigEndian32(block + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];

    // Steps 0 to 15 take the block's own words. Step 15 is written alone so that steps 16 to 19
    // can compute schedule words while the same function and constant still apply.
    SHA1_FIVE(SHA1_CH, 0x5A827999u, 0, SHA1_INPUT);
    SHA1_FIVE(SHA1_CH, 0x5A827999u, 5, SHA1_INPUT);
    SHA1_FIVE(SHA1_CH, 0x5A827999u, 10, SHA1_INPUT);
    SHA1_STEP(SHA1_CH, 0x5A827999u, a, b, c, d, e, w[15]);
    SHA1_STEP(SHA1_CH, 0x5A827999u, e, a, b, c, d, SHA1_W(16));
    SHA1_STEP(SHA1_CH, 0x5A827999u, d, e, a, b, c, SHA1_W(17));
    SHA1_STEP(SHA1_CH, 0x5A827999u, c, d, e, a, b, SHA1_W(18));
    SHA1_STEP(SHA1_CH, 0x5A827999u, b, c, d, e, a, SHA1_W(19));

    SHA1_FIVE(SHA1_PARITY, 0x6ED9EBA1u, 20, SHA1_W);
    SHA1_FIVE(SHA1_PARITY, 0x6ED9EBA1u, 25, SHA1_W);
    SHA1_FIVE(SHA1_PARITY, 0x6ED9EBA1u, 30, SHA1_W);
    SHA1_FIVE(SHA1_PARITY, 0x6ED9EBA1u, 35, SHA1_W);

    SHA1_FIVE(SHA1_MAJ, 0x8F1BBCDCu, 40, SHA1_W);
    SHA1_FIVE(SHA1_MAJ, 0x8F1BBCDCu, 45, SHA1_W);
    SHA1_FIVE(SHA1_MAJ, 0x8F1BBCDCu, 50, SHA1_W);
    SHA1_FIVE(SHA1_MAJ, 0x8F1BBCDCu, 55, SHA1_W);

    SHA1_FIVE(SHA1_PARITY, 0xCA62C1D6u, 60, SHA1_W);
    SHA1_FIVE(SHA1_PARITY, 0xCA62C1D6u, 65, SHA1_W);
    SHA1_FIVE(SHA1_PARITY, 0xCA62C1D6u, 70, SHA1_W);
    SHA1_FIVE(SHA1_PARITY, 0xCA62C1D6u, 75, SHA1_W);

    // The working variables are added back into the chaining state, so each block builds on the
    // blocks before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void SSha1::Update(const void* data, uint32_t n)
{
    digest::Update(*this, data, n);
}

void SSha1::Final()
{
    // The count is captured before padding because Update adds the padding bytes to it; the high
    // word goes first, in big-endian order.
    unsigned char bits[8];
    StoreBigEndian32(bits, m_count[1]);
    StoreBigEndian32(bits + 4, m_count[0]);
    // Only the first byte is set, which is the single one-bit that starts SHA-1 padding; the
    // remaining bytes are zero.
    static const unsigned char padding[64] = {0x80};
    Update(padding, digest::PaddingLength(m_count));
    Update(bits, 8);
    for (int i = 0; i < 5; ++i)
        StoreBigEndian32(m_digest + 4 * i, m_state[i]);
    // Only m_digest survives Final; the context must go through Init again before it hashes new
    // input.
    memset(m_state, 0, sizeof(m_state));
    memset(m_count, 0, sizeof(m_count));
    memset(m_buffer, 0, sizeof(m_buffer));
}

SString SSha1::GetText() const
{
    return digest::ToHex(m_digest, int(sizeof(m_digest)));
}

SString SSha1Mem(const SMem* mem)
{
    return digest::OfMem<SSha1>(mem);
}

SString SSha1File(SFile* file)
{
    return digest::OfFile<SSha1>(file);
}
