#pragma once

#include <cstdint>

#include "core/Types.h"

// Arithmetic of the video control, free of FFmpeg and Windows so it runs in
// both builds: where the picture goes, which frame is due, and the clock that
// times the frames.

// Where a source of the given size is drawn in an area of the given size at
// (0, 0): the largest rectangle of the source's aspect ratio, centred. Sides
// below 0 count as 0; a source without width gives a rectangle without width.
REC2 SFitVideo(VEC2 sourceSize, int areaWidth, int areaHeight);

// The number of frames due at a clock time: trunc(framesPerSecond / 1000 x
// ms) in float arithmetic, as the frames are counted from 0.
int SVideoFramesDue(int framesPerSecond, int ms);

// The clock the video control times its frames by. While the embedded sound
// plays on a device, its position is the time; when there is no sound (none
// in the source, closed, stopped or ended) or no sound device, a wall clock
// goes on from the last value. A pause holds the time either way. The time
// never goes back within one run.
class SVideoClock
{
public:
    SVideoClock();

    // Back to 0, the wall clock counting from now (milliseconds of a timer
    // that may wrap).
    void Restart(uint32_t now);
    // The time at now: audioMs when audioPlaying, otherwise the time so far
    // plus the wall time since the last update; paused holds it.
    int Update(uint32_t now, bool paused, bool audioPlaying, int audioMs);
    int GetTime() const { return m_timeMs; }

private:
    int64_t m_timeMs64;
    int m_timeMs;
    uint32_t m_lastTick;
};
