/*
 * Turns a linear volume into hundredths of a decibel, measures how far a timed fade has run, and
 * turns a ring buffer's play-cursor steps into a count of played bytes and milliseconds.
 */
#include "platform/SSoundMath.h"

#include <algorithm>
#include <cmath>

int SVolumeScale(float volume)
{
    // Written so that NaN takes the floor too.
    const float v = volume >= 0.00001f ? std::min(volume, 1.0f) : 0.00001f;
    return static_cast<int>(1000.0 * std::log10(static_cast<double>(v)));
}

float SFadeFactor(uint32_t now, uint32_t fadeStart, uint32_t fadeLength)
{
    if (fadeLength == 0)
        return 1.0f;
    const uint32_t elapsed = now - fadeStart;
    return static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(fadeLength));
}

SAudioClock::SAudioClock(int ringBytes) : m_ringBytes(ringBytes), m_cursor(0), m_played(0)
{
}

void SAudioClock::Restart(int cursor)
{
    m_cursor = cursor;
    m_played = 0;
}

void SAudioClock::Move(int cursor)
{
    int moved = cursor - m_cursor;
    // The cursor has wrapped past the ring's end. For example, with a 1000-byte ring and a cursor
    // moving from 900 to 100, the step is -800 + 1000 = 200 bytes.
    if (moved < 0)
        moved += m_ringBytes;
    m_played += moved;
    m_cursor = cursor;
}

int SAudioClock::GetPositionMs(int durationMs) const
{
    // Exact integer arithmetic, 10 ms per 1764 bytes: 176400 bytes gives 1000 ms.
    const int64_t ms = m_played * 10 / (BYTES_PER_SECOND / 100);
    return static_cast<int>(std::min<int64_t>(ms, std::max(durationMs, 0)));
}
