#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

struct IDirectSoundBuffer;

// A sound effect held whole in a DirectSound buffer, with a loop section, a
// timed fade-out and a volume on the logarithmic scale of SVolumeScale. The
// application window advances every listed wave on each of its timer ticks
// (SWndApp::AddWave); the owner decides when a wave leaves the list, and a
// wave that is destroyed leaves it by itself.
//
// Everything runs on the GUI thread (the application window's timer). An
// owner may take a wave off the list from its hooks, but must not delete the
// wave from inside them.
class SWave
{
public:
    SWave();
    // Takes the wave off the application window's list and releases the
    // buffer.
    virtual ~SWave();
    // Called on every timer step while the wave plays.
    virtual void OnUpdate();
    // Called when the wave ends: at the end of the loop section without
    // loop, when a fade has run out, and on every step while it is stopped.
    virtual void OnEnd();

    // Makes a buffer on the framework's sound device holding the PCM data
    // (bytes of them, in the given format). The loop section becomes the
    // whole sound, without loop; the volume 1. False without a device, for
    // a format that is not PCM or data shorter than one frame, or when the
    // device refuses the buffer.
    bool Create(const WAVEFORMATEX& format, const void* data, uint32_t bytes);
    // Plays from the start: once, or looping the whole buffer when loop is
    // set (the timer step brings it back to loopStart at loopEnd). False
    // without a buffer or when the buffer refuses.
    bool Play();
    // One timer step: the loop section, the fade, the hooks.
    void Update();
    // Stops the wave and rewinds it to 0; a fade in progress ends and the
    // set volume returns.
    void Stop();

    // The volume 0..1; sent to the buffer at once unless a fade runs.
    void SetVolume(float volume);
    // With loop set the wave plays loopStart..loopEnd (frames) again and
    // again; without it, it ends at loopEnd. A loopEnd at or beyond the end
    // of the data plays to the end of the data.
    void SetLoop(bool loop, uint32_t loopStart, uint32_t loopEnd);
    // Fades the wave out over lengthMs milliseconds from now, then stops it.
    void FadeOut(uint32_t lengthMs);

    bool IsPlaying() const { return m_playing; }
    bool IsFading() const { return m_fadeStart != 0; }
    // The play position in frames; 0 without a buffer or when it cannot be
    // read.
    uint32_t GetFrame() const;
    uint32_t GetFrameCount() const;
    // The last volume sent to the buffer: linear, and in hundredths of a
    // decibel.
    float GetAppliedLinear() const { return m_appliedLinear; }
    int GetAppliedVolume() const { return m_appliedVolume; }

private:
    // Sends the volume scale of a linear volume, when it differs from the
    // last value sent.
    void ApplyVolume(float linear);
    void Release();

    WAVEFORMATEX m_format;
    uint32_t m_bufferBytes;
    IDirectSoundBuffer* m_buffer;
    bool m_loop;
    bool m_playing;
    int m_appliedVolume;
    float m_appliedLinear;
    uint32_t m_loopStart;
    uint32_t m_loopEnd;
    // timeGetTime at the start of the fade; 0 while no fade runs.
    uint32_t m_fadeStart;
    uint32_t m_fadeLength;
    float m_volume;
};
