// Scaling of SImage: a separable two-pass filter scaler with a tent kernel.
#include "platform/SImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include <emmintrin.h>

#include "platform/SImageFilter.h"
#ifdef _WIN32
#include "platform/SMediaServices.h"
#endif

namespace
{

// The passes compute four channel values at a time with SSE2, which every
// x86-64 processor has (both builds target x86-64).

// Four bytes (one pixel) as four floats.
inline __m128 PixelToFloats(const uint8_t* p)
{
    int32_t word;
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(word);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// trunc(sum + 0.5) of four sums, saturated to 0..255, as four bytes.
inline void StoreRounded(uint8_t* out, __m128 sums)
{
    const __m128i values = _mm_cvttps_epi32(_mm_add_ps(sums, _mm_set1_ps(0.5f)));
    const __m128i words = _mm_packs_epi32(values, values);
    const int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &word, 4);
}

// The other side of a picture scaled to one given side, trunc(given x
// otherSide / side) in float arithmetic; 0 (refused later) when the result
// is out of the range of picture sides.
int KeepAspect(int given, int side, int otherSide)
{
    const float value = static_cast<float>(given) * static_cast<float>(otherSide) / static_cast<float>(side);
    if (!(value > -1.0f && value < static_cast<float>(SImage::MAX_SIDE) + 1.0f))
        return 0;
    return static_cast<int>(value);
}

}  // namespace

float SImageFilterBilinear::GetWeight(float x) const
{
    return std::max(0.0f, m_support - std::fabs(x));
}

bool SImage::BuildFilterWeights(const SImageFilter& filter, int outputSize, int sourceSize, SImageFilterWeights* table)
{
    if (!table || outputSize < 1 || sourceSize < 1)
        return false;
    const float scale = static_cast<float>(outputSize) / static_cast<float>(sourceSize);
    float support = filter.GetSupport();
    float factor = 1.0f;
    // Shrinking widens the kernel to cover every source sample that falls
    // inside an output sample.
    if (scale < 1.0f)
    {
        support /= scale;
        factor = scale;
    }
    const int stride = 2 * static_cast<int>(std::ceil(support)) + 1;
    try
    {
        table->weights.assign(static_cast<size_t>(outputSize) * static_cast<size_t>(stride), 0.0f);
        table->first.assign(static_cast<size_t>(outputSize), 0);
        table->last.assign(static_cast<size_t>(outputSize), 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    table->outputs = outputSize;
    table->stride = stride;

    for (int i = 0; i < outputSize; i++)
    {
        const float centre = static_cast<float>(i) / scale + 0.5f / scale;
        const int first = std::max(0, static_cast<int>(centre - support + 0.5f));
        int last = std::min({sourceSize, static_cast<int>(centre + support + 0.5f), first + stride});
        float* weights = &table->weights[static_cast<size_t>(i) * static_cast<size_t>(stride)];
        float sum = 0.0f;
        for (int j = first; j < last; j++)
        {
            const float weight = filter.GetWeight((static_cast<float>(j) + 0.5f - centre) * factor) * factor;
            weights[j - first] = weight;
            sum += weight;
        }
        if (sum > 0.0f && sum != 1.0f)
        {
            for (int j = first; j < last; j++)
                weights[j - first] /= sum;
        }
        while (last > first && weights[last - 1 - first] == 0.0f)
            last--;
        table->first[i] = first;
        table->last[i] = last;
    }
    return true;
}

void SImage::ResampleRows(const SImageFilterWeights& table, const uint8_t* source, int srcW, int rows, float* scratch,
                          uint8_t* destination)
{
    // Each source row is widened to floats once, so a source pixel read by
    // several output pixels is converted only once.
    __m128* row = reinterpret_cast<__m128*>(scratch);
    const size_t inRow = static_cast<size_t>(srcW) * 4;
    const size_t outRow = static_cast<size_t>(table.outputs) * 4;
    for (int y = 0; y < rows; y++)
    {
        const uint8_t* in = source + static_cast<size_t>(y) * inRow;
        for (int x = 0; x < srcW; x++)
            row[x] = PixelToFloats(in + static_cast<size_t>(x) * 4);
        uint8_t* out = destination + static_cast<size_t>(y) * outRow;
        for (int i = 0; i < table.outputs; i++, out += 4)
        {
            const float* weights = &table.weights[static_cast<size_t>(i) * static_cast<size_t>(table.stride)];
            const __m128* window = row + table.first[i];
            const int taps = table.last[i] - table.first[i];
            __m128 sum = _mm_setzero_ps();
            for (int k = 0; k < taps; k++)
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(weights[k]), window[k]));
            StoreRounded(out, sum);
        }
    }
}

void SImage::ResampleColumns(const SImageFilterWeights& table, int output, const uint8_t* const* window, int width,
                             uint8_t* destination)
{
    const float* weights = &table.weights[static_cast<size_t>(output) * static_cast<size_t>(table.stride)];
    const int taps = table.last[output] - table.first[output];
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t wholeBlocks = rowBytes / 16 * 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(0.5f);
    // Sixteen bytes of the row at a time, the window's rows added in turn;
    // then the pixels after the last whole block one by one.
    size_t at = 0;
    for (; at < wholeBlocks; at += 16)
    {
        __m128 sums[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (int k = 0; k < taps; k++)
        {
            const __m128 weight = _mm_set1_ps(weights[k]);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window[k] + at));
            const __m128i low = _mm_unpacklo_epi8(bytes, zero);
            const __m128i high = _mm_unpackhi_epi8(bytes, zero);
            sums[0] = _mm_add_ps(sums[0], _mm_mul_ps(weight, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero))));
            sums[1] = _mm_add_ps(sums[1], _mm_mul_ps(weight, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero))));
            sums[2] = _mm_add_ps(sums[2], _mm_mul_ps(weight, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero))));
            sums[3] = _mm_add_ps(sums[3], _mm_mul_ps(weight, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero))));
        }
        const __m128i low = _mm_packs_epi32(_mm_cvttps_epi32(_mm_add_ps(sums[0], half)), _mm_cvttps_epi32(_mm_add_ps(sums[1], half)));
        const __m128i high = _mm_packs_epi32(_mm_cvttps_epi32(_mm_add_ps(sums[2], half)), _mm_cvttps_epi32(_mm_add_ps(sums[3], half)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + at), _mm_packus_epi16(low, high));
    }
    for (; at < rowBytes; at += 4)
    {
        __m128 sum = _mm_setzero_ps();
        for (int k = 0; k < taps; k++)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(weights[k]), PixelToFloats(window[k] + at)));
        StoreRounded(destination + at, sum);
    }
}

uint8_t* SImage::ResampleBuffer(const uint8_t* pixels, int srcW, int srcH, int dstW, int dstH)
{
    if (!pixels || !IsSizeAllowed(srcW, srcH) || !IsSizeAllowed(dstW, dstH))
        return nullptr;
    if (srcW == dstW && srcH == dstH)
        return nullptr;
    uint8_t* result = AllocPixels(static_cast<size_t>(dstW) * static_cast<size_t>(dstH) * 4);
    if (!result)
        return nullptr;
    if (!ResampleInto(pixels, srcW, srcH, dstW, dstH, result))
    {
        FreePixels(result);
        return nullptr;
    }
    return result;
}

bool SImage::ResampleInto(const uint8_t* pixels, int srcW, int srcH, int dstW, int dstH, uint8_t* result)
{
    const SImageFilterBilinear filter;
    SImageFilterWeights horizontal, vertical;
    if (srcW != dstW && !BuildFilterWeights(filter, dstW, srcW, &horizontal))
        return false;
    if (srcH != dstH && !BuildFilterWeights(filter, dstH, srcH, &vertical))
        return false;

    // The column pass runs at the smaller of the two widths: first when the
    // width grows, second when it shrinks; a pass whose size does not change
    // is skipped. The passes are interleaved row by row, so the intermediate
    // picture is never whole: at most one window of its rows exists at a
    // time. Everything is allocated before the first output byte is written.
    const bool columnsFirst = dstW > srcW;
    const int middleWidth = columnsFirst ? srcW : dstW;
    const size_t middleRowBytes = static_cast<size_t>(middleWidth) * 4;
    const int ringRows = srcH == dstH || srcW == dstW ? 0 : (columnsFirst ? 1 : std::min(srcH, vertical.stride));
    uint8_t* ring = nullptr;
    float* scratch = nullptr;
    const uint8_t** window = nullptr;
    if (ringRows > 0)
        ring = AllocPixels(static_cast<size_t>(ringRows) * middleRowBytes);
    if (srcW != dstW)
        scratch = static_cast<float*>(std::malloc(static_cast<size_t>(srcW) * sizeof(__m128)));
    if (srcH != dstH)
        window = static_cast<const uint8_t**>(std::malloc(static_cast<size_t>(vertical.stride) * sizeof(const uint8_t*)));
    const bool ready = (ringRows == 0 || ring) && (srcW == dstW || scratch) && (srcH == dstH || window);
    if (ready)
    {
        const size_t srcRowBytes = static_cast<size_t>(srcW) * 4;
        const size_t dstRowBytes = static_cast<size_t>(dstW) * 4;
        if (srcH == dstH)
        {
            ResampleRows(horizontal, pixels, srcW, srcH, scratch, result);
        }
        else if (srcW == dstW || columnsFirst)
        {
            // The column pass reads the source rows directly; with a
            // growing width each of its rows then goes through the row pass.
            for (int y = 0; y < dstH; y++)
            {
                for (int k = vertical.first[y]; k < vertical.last[y]; k++)
                    window[k - vertical.first[y]] = pixels + static_cast<size_t>(k) * srcRowBytes;
                uint8_t* out = result + static_cast<size_t>(y) * dstRowBytes;
                if (srcW == dstW)
                {
                    ResampleColumns(vertical, y, window, srcW, out);
                }
                else
                {
                    ResampleColumns(vertical, y, window, srcW, ring);
                    ResampleRows(horizontal, ring, srcW, 1, scratch, out);
                }
            }
        }
        else
        {
            // Rows of the horizontal pass are made as the windows reach
            // them and kept in a ring as long as a window can still use
            // them; windows only move downwards and are never longer than
            // the ring.
            int made = 0;
            for (int y = 0; y < dstH; y++)
            {
                for (; made < vertical.last[y]; made++)
                {
                    ResampleRows(horizontal, pixels + static_cast<size_t>(made) * srcRowBytes, srcW, 1, scratch,
                                 ring + static_cast<size_t>(made % ringRows) * middleRowBytes);
                }
                for (int k = vertical.first[y]; k < vertical.last[y]; k++)
                    window[k - vertical.first[y]] = ring + static_cast<size_t>(k % ringRows) * middleRowBytes;
                ResampleColumns(vertical, y, window, dstW, result + static_cast<size_t>(y) * dstRowBytes);
            }
        }
    }
    FreePixels(ring);
    std::free(scratch);
    std::free(window);
    return ready;
}

bool SImage::Resize(int w, int h, SImage* dest)
{
    if (IsEmpty())
        return false;
    SImage* target = dest ? dest : this;
    if (w == -1 && h == -1)
    {
        w = 0;
        h = 0;
    }
    else if (w == -1)
    {
        w = KeepAspect(h, m_height, m_width);
    }
    else if (h == -1)
    {
        h = KeepAspect(w, m_width, m_height);
    }
    if (!IsSizeAllowed(w, h))
    {
        target->Free();
        return false;
    }
    if (w == m_width && h == m_height)
        return target == this || target->CopyFrom(*this);

    const int bits = m_bits;
#ifdef _WIN32
    if (g_ffmpegStarted)
    {
        uint8_t* scaled = ScaleWithSwscale(m_pixels, m_width, m_height, w, h);
        if (!scaled)
            return false;
        if (target == this)
            FreePixels(m_pixels);
        else
            target->Free();
        target->SetPixels(scaled, w, h, bits);
        return true;
    }
#endif
    // A destination that already holds a buffer of the new byte size is
    // written in place: no allocation, and its buffer stays where it was.
    if (target != this && target->m_pixels && static_cast<int64_t>(target->m_byteSize) == int64_t(w) * h * 4)
    {
        if (!ResampleInto(m_pixels, m_width, m_height, w, h, target->m_pixels))
            return false;
        target->SetPixels(target->m_pixels, w, h, bits);
        return true;
    }
    uint8_t* pixels = ResampleBuffer(m_pixels, m_width, m_height, w, h);
    if (!pixels)
        return false;
    if (target == this)
        FreePixels(m_pixels);
    else
        target->Free();
    target->SetPixels(pixels, w, h, bits);
    return true;
}
