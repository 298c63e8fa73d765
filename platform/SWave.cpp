/*
 * Plays PCM sound from one DirectSound buffer filled at Create; the loop section, the fade and the
 * volume are driven by Update on each timer tick. Create copies the data and resets the loop and
 * volume settings, and Play rewinds and starts the buffer. Update checks the loop end, reports the
 * end through OnEnd, advances a fade through SFadeFactor and ApplyVolume, and then calls OnUpdate.
 * m_fadeStart doubles as the fade flag, with 0 meaning no fade, and both Stop and Release clear
 * it.
 */
#include "platform/SWave.h"

#include <dsound.h>

#include <cstring>

#include "platform/SMediaServices.h"
#include "platform/SSoundMath.h"
#include "platform/SWndApp.h"

SWave::SWave()
    : m_format(), m_bufferBytes(0), m_buffer(nullptr), m_loop(false), m_playing(false), m_appliedVolume(0),
      m_appliedLinear(1.0f), m_loopStart(0), m_loopEnd(0), m_fadeStart(0), m_fadeLength(0), m_volume(1.0f)
{
}

SWave::~SWave()
{
    if (g_appWnd)
        g_appWnd->RemoveWave(this);
    Release();
}

void SWave::OnUpdate()
{
}

void SWave::OnEnd()
{
}

void SWave::Release()
{
    if (m_buffer)
    {
        m_buffer->Stop();
        m_buffer->Release();
        m_buffer = nullptr;
    }
    m_playing = false;
    m_fadeStart = 0;
}

bool SWave::Create(const WAVEFORMATEX& format, const void* data, uint32_t bytes)
{
    Release();
    if (!g_directSound || !data || format.wFormatTag != WAVE_FORMAT_PCM || format.nBlockAlign == 0 ||
        bytes < format.nBlockAlign)
        return false;
    // Whole frames only; DirectSound also wants at least DSBSIZE_MIN bytes.
    bytes -= bytes % format.nBlockAlign;
    if (bytes < DSBSIZE_MIN)
        return false;

    WAVEFORMATEX bufferFormat = format;
    // cbSize is zeroed because PCM carries no extra format bytes; this copy is also what m_format
    // keeps.
    bufferFormat.cbSize = 0;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &bufferFormat;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(g_directSound->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer)
        return false;

    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD size1 = 0, size2 = 0;
    if (FAILED(buffer->Lock(0, 0, &part1, &size1, &part2, &size2, DSBLOCK_ENTIREBUFFER)))
    {
        buffer->Release();
        return false;
    }
    // With DSBLOCK_ENTIREBUFFER, part1 spans the whole buffer; at most size1 bytes go in.
    std::memcpy(part1, data, size1 < bytes ? size1 : bytes);
    buffer->Unlock(part1, size1, part2, size2);

    m_buffer = buffer;
    m_format = bufferFormat;
    m_bufferBytes = bytes;
    m_loop = false;
    m_loopStart = 0;
    // The loop end is the frame count (88200 bytes in 4-byte frames gives 22050), so the position
    // check in Update stays off until SetLoop narrows it.
    m_loopEnd = bytes / format.nBlockAlign;
    m_volume = 1.0f;
    // A new buffer plays at full volume.
    m_appliedVolume = 0;
    m_appliedLinear = 1.0f;
    return true;
}

bool SWave::Play()
{
    if (!m_buffer)
        return false;
    // Stopping and rewinding first makes Play restart a sound that is already playing.
    m_buffer->Stop();
    m_buffer->SetCurrentPosition(0);
    if (FAILED(m_buffer->Play(0, 0, m_loop ? DSBPLAY_LOOPING : 0)))
        return false;
    m_playing = true;
    return true;
}

uint32_t SWave::GetFrameCount() const
{
    return m_format.nBlockAlign ? m_bufferBytes / m_format.nBlockAlign : 0;
}

uint32_t SWave::GetFrame() const
{
    DWORD play = 0, write = 0;
    if (!m_buffer || FAILED(m_buffer->GetCurrentPosition(&play, &write)))
        return 0;
    // Bytes to frames: a play cursor at 8000 with 4-byte frames is frame 2000.
    return play / m_format.nBlockAlign;
}

void SWave::Update()
{
    if (!m_buffer)
        return;
    DWORD status = 0;
    bool bufferPlaying = SUCCEEDED(m_buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);

    // Only a loop end inside the data is checked by position. At the full length, the buffer loops
    // by itself or stops, and the status check below reports the stop.
    if (m_loopEnd < GetFrameCount() && bufferPlaying && GetFrame() >= m_loopEnd)
    {
        if (m_loop)
        {
            m_buffer->SetCurrentPosition(m_loopStart * m_format.nBlockAlign);
        }
        else
        {
            OnEnd();
            Stop();
            // Stopped now: the next step reports the end again, not this one.
            return;
        }
    }

    // A stopped buffer reports the end on every tick, including one stopped by Stop.
    if (!bufferPlaying)
    {
        OnEnd();
        return;
    }
    if (m_fadeStart != 0)
    {
        // For example, start 1000, length 500 and now 1250 give 0.5, so a set volume of 0.8 plays
        // at 0.4.
        const float k = SFadeFactor(timeGetTime(), m_fadeStart, m_fadeLength);
        if (k >= 1.0f)
        {
            // Stop clears the fade and restores the set volume before OnEnd runs.
            Stop();
            OnEnd();
            return;
        }
        ApplyVolume((1.0f - k) * m_volume);
    }
    OnUpdate();
}

void SWave::Stop()
{
    if (!m_buffer)
        return;
    // Read before it is cleared, so only a wave that was fading gets its set volume back.
    const bool faded = m_fadeStart != 0;
    m_playing = false;
    m_fadeStart = 0;
    m_buffer->Stop();
    m_buffer->SetCurrentPosition(0);
    if (faded)
        ApplyVolume(m_volume);
}

void SWave::SetVolume(float volume)
{
    m_volume = volume;
    // During a fade, the new volume only scales the rest of the fade from the next tick on.
    if (m_fadeStart == 0)
        ApplyVolume(volume);
}

void SWave::SetLoop(bool loop, uint32_t loopStart, uint32_t loopEnd)
{
    m_loop = loop;
    m_loopStart = loopStart;
    m_loopEnd = loopEnd;
}

void SWave::FadeOut(uint32_t lengthMs)
{
    // 0 marks "no fade", so a fade that starts at timer value 0 starts a
    // millisecond later.
    const uint32_t now = timeGetTime();
    m_fadeStart = now ? now : 1;
    m_fadeLength = lengthMs;
}

void SWave::ApplyVolume(float linear)
{
    // m_appliedLinear follows every request. m_appliedVolume changes only when the buffer accepts
    // the value, so a refused value is sent again next time.
    const int hundredths = SVolumeScale(linear);
    m_appliedLinear = linear;
    // Nearby volumes can share a value (0.5 and 0.4995 both give -301), and then no call is made.
    if (!m_buffer || hundredths == m_appliedVolume)
        return;
    if (SUCCEEDED(m_buffer->SetVolume(hundredths)))
        m_appliedVolume = hundredths;
}
