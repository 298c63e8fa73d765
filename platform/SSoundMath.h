#pragma once

#include <cstdint>

// Arithmetic shared by the sound players (SWave, SAudio), free of any sound
// interface so it runs in both builds.

// The volume a sound buffer takes, in hundredths of a decibel, for a linear
// volume: v clamped to [0.00001, 1], then trunc(1000 x log10(v)). 1 gives 0,
// the floor -5000.
int SVolumeScale(float volume);

// How far a fade has run, 0 at its start and 1 at its end (and beyond it):
// (now - fadeStart) / fadeLength, the difference taken in wrapping unsigned
// millisecond arithmetic so a timer that wraps mid-fade still counts forward.
// A fade of length 0 has run out at once (1).
float SFadeFactor(uint32_t now, uint32_t fadeStart, uint32_t fadeLength);

// The playing position of a stream fed into a ring of ringBytes bytes at
// 44100 Hz, 16-bit stereo (176.4 bytes a millisecond). Each poll hands in
// the ring's play cursor; the bytes it moved since the last poll (forward,
// across the ring's end) are added up exactly, so no fraction of a
// millisecond is lost however small the steps.
class SAudioClock
{
public:
    static constexpr int BYTES_PER_SECOND = 176400;

    explicit SAudioClock(int ringBytes);

    // Starts counting again from 0 at this play cursor.
    void Restart(int cursor);
    // Adds the bytes the play cursor moved since the last call (or Restart).
    void Move(int cursor);
    // Adds bytes played outside a ring (a stream without a sound device).
    void AddPlayed(int64_t bytes) { m_played += bytes; }

    int64_t GetPlayedBytes() const { return m_played; }
    int GetCursor() const { return m_cursor; }
    // The played bytes in milliseconds (bytes x 10 / 1764), capped at
    // durationMs.
    int GetPositionMs(int durationMs) const;

private:
    int m_ringBytes;
    int m_cursor;
    int64_t m_played;
};
