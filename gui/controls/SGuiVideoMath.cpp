/*
 * Pure arithmetic for video playback: where the picture fits, how many frames are due, and a clock
 * that follows the audio position or wall time.
 */
#include "gui/controls/SGuiVideoMath.h"

#include <algorithm>
#include <climits>

REC2 SFitVideo(VEC2 sourceSize, int areaWidth, int areaHeight)
{
    REC2 rect = {0, 0, std::max(areaWidth, 0), std::max(areaHeight, 0)};
    // Negative sides are clamped before Fit, so Fit never sees a negative size.
    rect.Fit(VEC2{std::max(sourceSize.x, 0), std::max(sourceSize.y, 0)}, true);
    return rect;
}

int SVideoFramesDue(int framesPerSecond, int ms)
{
    // Example: 25 fps at 1500 ms gives 0.025 x 1500 = 37.5, truncated to 37.
    return static_cast<int>(static_cast<float>(framesPerSecond) / 1000.0f * static_cast<float>(ms));
}

SVideoClock::SVideoClock() : m_timeMs64(0), m_timeMs(0), m_lastTick(0)
{
}

void SVideoClock::Restart(uint32_t now)
{
    m_timeMs64 = 0;
    m_timeMs = 0;
    m_lastTick = now;
}

int SVideoClock::Update(uint32_t now, bool paused, bool audioPlaying, int audioMs)
{
    // Unsigned difference: a timer that wraps still counts forward.
    const uint32_t elapsed = now - m_lastTick;
    m_lastTick = now;
    // The tick is stored before the pause check, so time spent paused is not added once play
    // resumes.
    if (!paused)
    {
        if (audioPlaying)
            m_timeMs64 = std::max<int64_t>(m_timeMs64, audioMs);
        else
            m_timeMs64 += elapsed;
    }
    // The 64-bit time is capped at INT_MAX for the int answer.
    m_timeMs = static_cast<int>(std::min<int64_t>(m_timeMs64, INT_MAX));
    return m_timeMs;
}
