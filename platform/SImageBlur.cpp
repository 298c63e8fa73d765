/*
 * Blurs an RGBA image in place with a stack blur, using buffers sized once by Allocate for one
 * width, height and radius. Blur first runs over the rows into four per-channel int planes, then
 * over the planes' columns back into the image's bytes. Both passes keep running sums over a ring
 * of 2r + 1 entries, so each step costs the same whatever the radius. A lookup table turns each
 * weighted sum into the mean. Allocate must succeed before Blur does anything.
 */
#include "platform/SImageBlur.h"

#include <algorithm>
#include <new>

#include "platform/SImage.h"

SImageBlur::SImageBlur()
    : m_width(0), m_height(0), m_radius(0), m_stack(nullptr), m_planes{nullptr, nullptr, nullptr, nullptr}, m_edges(nullptr),
      m_divide(nullptr)
{
}

SImageBlur::~SImageBlur()
{
    Free();
}

void SImageBlur::Free()
{
    delete[] m_stack;
    m_stack = nullptr;
    for (int*& plane : m_planes)
    {
        delete[] plane;
        plane = nullptr;
    }
    delete[] m_edges;
    m_edges = nullptr;
    delete[] m_divide;
    m_divide = nullptr;
}

bool SImageBlur::Allocate(int width, int height, int radius)
{
    // Freeing and zeroing first means a failed call keeps no buffers and leaves the getters at 0.
    Free();
    m_width = 0;
    m_height = 0;
    m_radius = 0;
    if (radius < 1 || radius > MAX_RADIUS || !SImage::IsSizeAllowed(width, height))
        return false;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The weights add up to (r + 1)^2, so a sum of 8-bit values stays below 256 (r + 1)^2 and
    // always indexes inside the table.
    const size_t divideEntries = 256 * static_cast<size_t>(radius + 1) * static_cast<size_t>(radius + 1);
    m_stack = new (std::nothrow) int[static_cast<size_t>(2 * radius + 1) * 4];
    for (int*& plane : m_planes)
        plane = new (std::nothrow) int[pixels];
    // The row pass and the column pass share this buffer, so it must fit the longer side.
    m_edges = new (std::nothrow) int[static_cast<size_t>(std::max(width, height))];
    m_divide = new (std::nothrow) int[divideEntries];
    if (!m_stack || !m_planes[0] || !m_planes[1] || !m_planes[2] || !m_planes[3] || !m_edges || !m_divide)
    {
        Free();
        return false;
    }
    const int divSum = (radius + 1) * (radius + 1);
    // With r = 1 the weights are 1, 2, 1 and divSum is 4: values 10, 20, 30 sum to 80, and entry
    // 80 holds 20.
    for (size_t i = 0; i < divideEntries; i++)
        m_divide[i] = static_cast<int>(i) / divSum;
    m_width = width;
    m_height = height;
    m_radius = radius;
    return true;
}

bool SImageBlur::Blur(SImage* image)
{
    if (!m_stack || !m_planes[0] || !m_planes[1] || !m_planes[2] || !m_planes[3] || !m_edges || !m_divide)
        return false;
    if (!image || image->IsEmpty() || m_radius < 1)
        return false;
    if (image->GetWidth() != m_width || image->GetHeight() != m_height)
        return false;

    const int w = m_width;
    const int h = m_height;
    const int r = m_radius;
    const int div = 2 * r + 1;

    uint8_t* pixels = image->GetPixels();
    int* stack = m_stack;

    // Horizontal pass: the image's rows into the four planes.
    for (int y = 0; y < h; y++)
    {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        int sum[4] = {0, 0, 0, 0};
        int inSum[4] = {0, 0, 0, 0};
        int outSum[4] = {0, 0, 0, 0};
        // The ring is filled for x = -r .. r with indexes clamped to the row. The left side and
        // the centre go to outSum, the right side to inSum. With r = 2, i = -2 reads pixel 0 with
        // weight 1.
        for (int i = -r; i <= r; i++)
        {
            const uint8_t* p = row + static_cast<size_t>(std::min(w - 1, std::max(i, 0))) * 4;
            int* entry = stack + (i + r) * 4;
            const int weight = r + 1 - (i < 0 ? -i : i);
            for (int c = 0; c < 4; c++)
            {
                entry[c] = p[c];
                sum[c] += p[c] * weight;
                if (i > 0)
                    inSum[c] += p[c];
                else
                    outSum[c] += p[c];
            }
        }
        // The centre pixel's entry is at slot r of the ring.
        int pointer = r;
        const size_t base = static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; x++)
        {
            for (int c = 0; c < 4; c++)
                m_planes[c][base + x] = m_divide[sum[c]];
            // This slot holds the window's oldest pixel. Taking outSum from sum lowers every
            // left-side weight by one.
            int* entry = stack + ((pointer - r + div) % div) * 4;
            for (int c = 0; c < 4; c++)
            {
                sum[c] -= outSum[c];
                outSum[c] -= entry[c];
            }
            // The entering index depends only on x, so it is computed on the first row and reused
            // for the others.
            if (y == 0)
                m_edges[x] = std::min(x + r + 1, w - 1);
            const uint8_t* p = row + static_cast<size_t>(m_edges[x]) * 4;
            for (int c = 0; c < 4; c++)
            {
                // The entering pixel overwrites the oldest one. Adding inSum raises every
                // right-side weight by one.
                entry[c] = p[c];
                inSum[c] += p[c];
                sum[c] += inSum[c];
            }
            // The next centre moves from the incoming sum to the outgoing sum, so both halves stay
            // correct for the next x.
            pointer = (pointer + 1) % div;
            entry = stack + pointer * 4;
            for (int c = 0; c < 4; c++)
            {
                outSum[c] += entry[c];
                inSum[c] -= entry[c];
            }
        }
    }

    // Vertical pass: the planes' columns back into the image.
    for (int x = 0; x < w; x++)
    {
        int sum[4] = {0, 0, 0, 0};
        int inSum[4] = {0, 0, 0, 0};
        int outSum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; i++)
        {
            const size_t index = static_cast<size_t>(std::min(h - 1, std::max(i, 0))) * static_cast<size_t>(w) + x;
            int* entry = stack + (i + r) * 4;
            const int weight = r + 1 - (i < 0 ? -i : i);
            for (int c = 0; c < 4; c++)
            {
                // The planes hold means of 8-bit values, so they stay within 0 .. 255 and the
                // divide table still covers this pass's sums.
                const int value = m_planes[c][index];
                entry[c] = value;
                sum[c] += value * weight;
                if (i > 0)
                    inSum[c] += value;
                else
                    outSum[c] += value;
            }
        }
        int pointer = r;
        for (int y = 0; y < h; y++)
        {
            uint8_t* out = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4;
            for (int c = 0; c < 4; c++)
                out[c] = static_cast<uint8_t>(m_divide[sum[c]]);
            int* entry = stack + ((pointer - r + div) % div) * 4;
            for (int c = 0; c < 4; c++)
            {
                sum[c] -= outSum[c];
                outSum[c] -= entry[c];
            }
            // The row pass is finished, so the same buffer can now hold row indexes, filled on the
            // first column.
            if (x == 0)
                m_edges[y] = std::min(y + r + 1, h - 1);
            const size_t index = static_cast<size_t>(m_edges[y]) * static_cast<size_t>(w) + x;
            for (int c = 0; c < 4; c++)
            {
                const int value = m_planes[c][index];
                entry[c] = value;
                inSum[c] += value;
                sum[c] += inSum[c];
            }
            pointer = (pointer + 1) % div;
            entry = stack + pointer * 4;
            for (int c = 0; c < 4; c++)
            {
                outSum[c] += entry[c];
                inSum[c] -= entry[c];
            }
        }
    }
    return true;
}
