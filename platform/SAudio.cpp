/*
 * Plays the audio track of a media file on a feeder thread. Open reads the file through SFile,
 * picks the best audio stream and opens its decoder. Play rewinds and starts the thread, whose
 * Stream loop reads packets, decodes them and resamples them into a scratch buffer. It copies that
 * sound into a looping DirectSound ring, and Poll turns the play cursor, or the wall clock when
 * there is no buffer, into the position. The owner's m_lock serialises the format and codec
 * contexts, the flags, the position and the ring counters between the two threads. Stop signals
 * and joins the thread; Run clears the flags and calls OnEnd only after a natural end.
 */
#include "platform/SAudio.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include "platform/SMediaInput.h"
#include "platform/SMediaServices.h"

namespace
{

// The scratch buffer takes the output of one conversion: 96000 stereo
// samples of 4 bytes.
constexpr int SCRATCH_BYTES = 384000;
// This is the output capacity passed to swr_convert, which counts samples per channel, so one call
// can never write more than SCRATCH_BYTES.
constexpr int SCRATCH_SAMPLES = SCRATCH_BYTES / 4;
// Kept between the last byte written and the play cursor: DirectSound may
// already be reading just ahead of its play cursor.
constexpr int RING_GUARD_BYTES = 4096;

}  // namespace

// --- Opening and closing --------------------------------------------------------

SAudio::SAudio()
    : m_loop(false), m_volumePercent(100), m_volume(SVolumeScale(1.0f)), m_input(nullptr), m_format(nullptr),
      m_codec(nullptr), m_streamIndex(-1), m_durationMs(0), m_positionMs(0), m_stopRequest(false), m_stopped(true),
      m_playing(false), m_paused(false), m_thread(this)
{
}

// Close stops and joins the feeder before the contexts it uses are freed.
SAudio::~SAudio()
{
    Close();
}

void SAudio::OnUpdate()
{
}

// By default this does nothing. It runs on the feeder thread, where IsOwnThread makes Play return
// false and makes Stop skip its wait.
void SAudio::OnEnd()
{
}

void SAudio::OnReserved()
{
}

bool SAudio::Open(const char* path)
{
    // Closing first means every failure below leaves the object fully closed; Close is called
    // again after whatever stage failed.
    Close();
    if (!m_path.Set(path) || !m_file.Open(m_path.GetPath().GetText(), false, false, true))
    {
        Close();
        return false;
    }

    if (!SOpenMediaInput(&m_file, m_path.GetPath().GetText(), &m_input, &m_format))
    {
        Close();
        return false;
    }

    const AVCodec* decoder = nullptr;
    // find_stream_info fills in the codec parameters that the decoder is opened from. The
    // assignment inside the condition keeps the chosen stream index, and a negative index means
    // the file has no audio track.
    if (avformat_find_stream_info(m_format, nullptr) < 0 ||
        (m_streamIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0)) < 0 || !decoder)
    {
        Close();
        return false;
    }
    const AVStream* stream = m_format->streams[m_streamIndex];
    m_codec = avcodec_alloc_context3(decoder);
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 ||
        avcodec_open2(m_codec, decoder, nullptr) < 0)
    {
        Close();
        return false;
    }

    int64_t durationMs = 0;
    // The stream's own duration is preferred, rescaled from its time base. For example, 441000
    // ticks at 1/44100 give 10000 ms. Otherwise the container duration in AV_TIME_BASE units is
    // used, and 0 means unknown.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        durationMs = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        durationMs = av_rescale(m_format->duration, 1000, AV_TIME_BASE);
    // This is clamped because the position and duration are plain ints.
    m_durationMs = static_cast<int>(std::min<int64_t>(durationMs, INT32_MAX));
    m_positionMs = 0;
    m_stopped = true;
    return true;
}

// Close is safe on a closed object: Stop returns early without a format context, and
// avcodec_free_context ignores null.
void SAudio::Close()
{
    Stop();
    avcodec_free_context(&m_codec);
    SCloseMediaInput(&m_input, &m_format);
    m_path = SPath();
    m_file.Close();
    m_streamIndex = -1;
    m_durationMs = 0;
    m_positionMs = 0;
    m_stopRequest = false;
}

// --- Control ------------------------------------------------------------------

bool SAudio::IsOwnThread() const
{
    // A zero id counts as no running thread, so a player that was never started is never its own
    // thread.
    return m_thread.GetThreadId() != 0 && m_thread.GetThreadId() == GetCurrentThreadId();
}

bool SAudio::Play()
{
    // A call from the feeder thread is refused, because the Stop below could not join the thread
    // that is calling it.
    if (!m_format || IsOwnThread())
        return false;
    Stop();
    m_lock.Lock();
    // The seek and the flush happen under the lock because the contexts are shared with the
    // feeder. The flags are set before Start so that GetTime and IsStopped see a playing stream at
    // once.
    av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_codec);
    m_stopped = false;
    m_playing = true;
    m_positionMs = 0;
    m_lock.Unlock();
    // If the thread does not start, the flags go back to stopped so no reader sees a stream that
    // never runs.
    if (!m_thread.Start())
    {
        m_lock.Lock();
        m_stopped = true;
        m_playing = false;
        m_lock.Unlock();
        return false;
    }
    return true;
}

void SAudio::Stop()
{
    if (!m_format)
        return;
    m_lock.Lock();
    // Stream checks this flag on every pass of its loop, alongside the thread's own stop request.
    m_stopRequest = true;
    m_lock.Unlock();
    // Waited for whenever the thread runs, also after the stream has ended
    // by itself: its OnEnd may still be running.
    if (!IsOwnThread())
    {
        m_thread.RequestStop();
        m_thread.Wait(INFINITE);
    }
    // These resets run after the join, so the exiting feeder cannot overwrite them.
    m_lock.Lock();
    m_stopped = true;
    m_playing = false;
    m_paused = false;
    m_stopRequest = false;
    m_positionMs = 0;
    m_lock.Unlock();
}

void SAudio::SetPaused(bool paused)
{
    m_lock.Lock();
    m_paused = paused;
    m_lock.Unlock();
}

void SAudio::SetLoop(bool loop)
{
    m_lock.Lock();
    m_loop = loop;
    m_lock.Unlock();
}

void SAudio::SetVolume(int percent)
{
    // For example, 150 becomes 100 and -5 becomes 0. Poll pushes the new decibel value to the
    // buffer on its next pass.
    percent = std::clamp(percent, 0, 100);
    m_lock.Lock();
    m_volumePercent = percent;
    m_volume = SVolumeScale(static_cast<float>(percent) / 100.0f);
    m_lock.Unlock();
}

int SAudio::GetTime()
{
    m_lock.Lock();
    // A stopped stream reports 0 even if the feeder left an older position behind.
    const int time = (m_format && !m_stopped) ? m_positionMs : 0;
    m_lock.Unlock();
    return time;
}

bool SAudio::IsStopped()
{
    m_lock.Lock();
    const bool stopped = m_stopped;
    m_lock.Unlock();
    return stopped;
}

bool SAudio::IsPaused()
{
    m_lock.Lock();
    const bool paused = m_paused;
    m_lock.Unlock();
    return paused;
}

int SAudio::GetQueuedBytes()
{
    m_lock.Lock();
    // The lock is needed because WriteRing and Poll update the counters behind this value under
    // the same lock.
    const int queued = m_thread.GetQueuedBytes();
    m_lock.Unlock();
    return queued;
}

// --- Feeder thread --------------------------------------------------------------

SAudio::_SThread::_SThread(SAudio* owner)
    : m_owner(owner), m_buffer(nullptr), m_frame(nullptr), m_packet(nullptr), m_resampler(nullptr), m_started(false),
      m_bufferRunning(false), m_appliedVolume(0), m_scratch(nullptr), m_writeCursor(0), m_playCursor(0),
      m_written(0), m_clock(RING_BYTES), m_silentMs(0), m_lastTick(0)
{
}

SAudio::_SThread::~_SThread()
{
    // Run uses this object's members: the thread must end before they go.
    Stop(STOP_WAIT);
}

int SAudio::_SThread::GetQueuedBytes() const
{
    // The played count can run past the written count while the looping buffer plays the silence
    // after the last sound, so the result is clamped at 0. For example, 500000 written and 120000
    // played gives 380000 queued.
    const int64_t queued = m_written - m_clock.GetPlayedBytes();
    return queued > 0 ? static_cast<int>(queued) : 0;
}

int SAudio::_SThread::GetFreeBytes() const
{
    // With 380000 queued, the free space is 768000 − 4096 − 380000 = 383904 bytes.
    return std::max(0, RING_BYTES - RING_GUARD_BYTES - GetQueuedBytes());
}

bool SAudio::_SThread::Run()
{
    // Cleanup runs before the flags say stopped, so a Play that follows a finished stream never
    // finds the old buffer still alive.
    const bool ended = Stream();
    Cleanup();
    SAudio* owner = m_owner;
    owner->m_lock.Lock();
    owner->m_stopRequest = false;
    owner->m_stopped = true;
    owner->m_playing = false;
    owner->m_paused = false;
    owner->m_lock.Unlock();
    // OnEnd runs only when the last sound has played without a loop. Stops and errors end the
    // stream quietly.
    if (ended)
        owner->OnEnd();
    return false;
}

void SAudio::_SThread::Cleanup()
{
    // Stream can return after any partial setup, and every free here tolerates a null that was
    // never allocated.
    if (m_buffer)
    {
        m_buffer->Stop();
        m_buffer->Release();
        m_buffer = nullptr;
    }
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    swr_free(&m_resampler);
    delete[] m_scratch;
    m_scratch = nullptr;
}

bool SAudio::_SThread::CreateBuffer()
{
    if (!g_directSound)
        return false;
    WAVEFORMATEX format = {};
    // This is 16-bit stereo PCM, so each sample frame is 4 bytes, matching the ×4 in Convert.
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = OUTPUT_RATE;
    format.nAvgBytesPerSec = SAudioClock::BYTES_PER_SECOND;
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    // GETCURRENTPOSITION2 gives the accurate play cursor the clock relies on. GLOBALFOCUS keeps
    // the sound audible without window focus, and CTRLVOLUME allows SetVolume.
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = RING_BYTES;
    desc.lpwfxFormat = &format;
    if (FAILED(g_directSound->CreateSoundBuffer(&desc, &m_buffer, nullptr)) || !m_buffer)
    {
        m_buffer = nullptr;
        return false;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD size1 = 0, size2 = 0;
    // Zeroing the whole ring means that, once it loops, any part not yet written plays silence.
    if (SUCCEEDED(m_buffer->Lock(0, 0, &part1, &size1, &part2, &size2, DSBLOCK_ENTIREBUFFER)))
    {
        std::memset(part1, 0, size1);
        m_buffer->Unlock(part1, size1, part2, size2);
    }
    m_owner->m_lock.Lock();
    // The volume is copied under the lock because SetVolume may change it from another thread.
    m_appliedVolume = m_owner->m_volume;
    m_owner->m_lock.Unlock();
    m_buffer->SetVolume(m_appliedVolume);
    return true;
}

void SAudio::_SThread::WriteRing(const uint8_t* data, int bytes)
{
    if (m_buffer)
    {
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD size1 = 0, size2 = 0;
        // A write that crosses the end of the ring comes back as two parts, the second starting at
        // offset 0. Callers keep the byte count within GetFreeBytes.
        if (SUCCEEDED(m_buffer->Lock(static_cast<DWORD>(m_writeCursor), static_cast<DWORD>(bytes), &part1, &size1,
                                     &part2, &size2, 0)))
        {
            std::memcpy(part1, data, size1);
            if (part2)
                std::memcpy(part2, data + size1, size2);
            m_buffer->Unlock(part1, size1, part2, size2);
        }
    }
    m_owner->m_lock.Lock();
    // For example, cursor 760000 plus 16000 bytes wraps to 8000. The bytes are counted even
    // without a buffer, so silent playback still reaches its end.
    m_writeCursor = (m_writeCursor + bytes) % RING_BYTES;
    m_written += bytes;
    m_owner->m_lock.Unlock();
    // The first write starts the clock: Poll starts the buffer, and silent mode measures elapsed
    // time from here.
    if (!m_started)
    {
        m_started = true;
        m_lastTick = timeGetTime();
    }
}

void SAudio::_SThread::WriteSilence()
{
    if (!m_buffer)
        return;
    // Neither the write cursor nor m_written moves, so the end test still compares against the
    // last real byte.
    const int bytes = std::min(REFILL_BYTES, GetFreeBytes());
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD size1 = 0, size2 = 0;
    if (bytes > 0 && SUCCEEDED(m_buffer->Lock(static_cast<DWORD>(m_writeCursor), static_cast<DWORD>(bytes), &part1,
                                              &size1, &part2, &size2, 0)))
    {
        std::memset(part1, 0, size1);
        if (part2)
            std::memset(part2, 0, size2);
        m_buffer->Unlock(part1, size1, part2, size2);
    }
}

int SAudio::_SThread::Convert(const AVFrame* frame)
{
    uint8_t* planes[1] = {m_scratch};
    const int samples =
        frame ? swr_convert(m_resampler, planes, SCRATCH_SAMPLES, const_cast<const uint8_t**>(frame->extended_data),
                            frame->nb_samples)
              : swr_convert(m_resampler, planes, SCRATCH_SAMPLES, nullptr, 0);
    // swr_convert returns samples per channel, so 1024 stereo samples become 4096 bytes. A null
    // frame drains the samples the resampler still holds.
    return samples < 0 ? -1 : samples * 4;
}

void SAudio::_SThread::Poll()
{
    SAudio* owner = m_owner;
    // The flag is read without locking here because Poll is only called with the owner's lock
    // held.
    const bool paused = owner->m_paused;
    if (m_buffer)
    {
        // The position holds from the moment the pause is set; what the
        // cursor still moves before the buffer stops counts after it.
        DWORD play = 0, write = 0;
        if (!paused && SUCCEEDED(m_buffer->GetCurrentPosition(&play, &write)))
        {
            m_playCursor = static_cast<int>(play);
            m_clock.Move(m_playCursor);
        }
        // The volume is retried on every poll until SetVolume succeeds.
        if (owner->m_volume != m_appliedVolume && SUCCEEDED(m_buffer->SetVolume(owner->m_volume)))
            m_appliedVolume = owner->m_volume;
        // The buffer plays only once sound has been written and no pause is set. Play and Stop are
        // issued only when that state changes.
        const bool run = m_started && !paused;
        if (run != m_bufferRunning)
        {
            if (run)
                m_buffer->Play(0, 0, DSBPLAY_LOOPING);
            else
                m_buffer->Stop();
            m_bufferRunning = run;
        }
    }
    else if (m_started)
    {
        const uint32_t now = timeGetTime();
        if (!paused)
            m_silentMs += now - m_lastTick;
        m_lastTick = now;
        // Dividing by 100 and then by 10 converts milliseconds at BYTES_PER_SECOND into bytes, so
        // 250 ms gives a quarter of a second's bytes. The cap at m_written keeps the position from
        // running past the decoded sound.
        const int64_t target = std::min(m_written, m_silentMs * (SAudioClock::BYTES_PER_SECOND / 100) / 10);
        if (target > m_clock.GetPlayedBytes())
            m_clock.AddPlayed(target - m_clock.GetPlayedBytes());
    }
    owner->m_positionMs = m_clock.GetPositionMs(owner->m_durationMs);
}

bool SAudio::_SThread::Restart()
{
    SAudio* owner = m_owner;
    owner->m_lock.Lock();
    // A failed seek is remembered but does not skip the resets below, so the counters stay
    // consistent either way.
    const bool sought = av_seek_frame(owner->m_format, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0;
    // The decoder was drained at the end: it takes packets again only after
    // a flush.
    avcodec_flush_buffers(owner->m_codec);
    // The next pass is written where the buffer would play next, not behind
    // the play cursor where the last pass ended.
    DWORD play = 0, write = 0;
    if (m_buffer && SUCCEEDED(m_buffer->GetCurrentPosition(&play, &write)))
    {
        m_playCursor = static_cast<int>(play);
        m_writeCursor = static_cast<int>(write);
    }
    // The played count restarts from the current play cursor, matching the reset of m_written just
    // below.
    m_clock.Restart(m_playCursor);
    m_written = 0;
    m_silentMs = 0;
    owner->m_positionMs = 0;
    owner->m_lock.Unlock();
    // Initialising again empties the resampler, which was flushed at the end.
    return sought && swr_init(m_resampler) >= 0;
}

bool SAudio::_SThread::Stream()
{
    SAudio* owner = m_owner;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    m_scratch = new (std::nothrow) uint8_t[SCRATCH_BYTES];
    if (!m_frame || !m_packet || !m_scratch)
        return false;

    owner->m_lock.Lock();
    AVChannelLayout input = {};
    // The source format is copied under the lock because the codec context is shared with the
    // owner's thread.
    const bool layoutCopied = av_channel_layout_copy(&input, &owner->m_codec->ch_layout) >= 0;
    const AVSampleFormat sampleFormat = owner->m_codec->sample_fmt;
    const int sampleRate = owner->m_codec->sample_rate;
    owner->m_lock.Unlock();
    // A source that names only its channel count gets the usual layout for it.
    if (layoutCopied && input.order == AV_CHANNEL_ORDER_UNSPEC)
    {
        const int channels = input.nb_channels;
        av_channel_layout_uninit(&input);
        // For example, an unspecified 6-channel source gets FFmpeg's default 5.1 layout.
        av_channel_layout_default(&input, channels);
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    const bool resamplerMade = layoutCopied &&
                               swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_S16, OUTPUT_RATE, &input,
                                                   sampleFormat, sampleRate, 0, nullptr) >= 0 &&
                               swr_init(m_resampler) >= 0;
    // The copied layout is released here on both the success and the failure path.
    av_channel_layout_uninit(&input);
    if (!resamplerMade)
        return false;

    // Without a device or a buffer the stream plays silently.
    CreateBuffer();
    owner->m_lock.Lock();
    // These counters are reset under the lock because GetQueuedBytes reads them from other
    // threads.
    m_writeCursor = 0;
    m_playCursor = 0;
    m_written = 0;
    m_clock.Restart(0);
    owner->m_lock.Unlock();
    m_started = false;
    m_bufferRunning = false;
    m_silentMs = 0;

    // The stages of one pass through the file, in order: packets are read
    // and sent to the decoder; after the last one a null packet drains it;
    // the resampler is flushed; silence follows the last sound; the pass
    // ends once the play cursor has passed the last byte written.
    bool endOfFile = false;
    bool decoding = false;
    bool flushing = false;
    bool endOfSound = false;
    bool silenceWritten = false;
    int pendingOffset = 0;
    int pendingBytes = 0;
    // Each iteration does one step, chosen in this priority order: finish a pending write, receive
    // a frame, flush the resampler, read a packet, write the trailing silence, or idle. It then
    // polls and checks whether the pass has ended.
    for (;;)
    {
        owner->m_lock.Lock();
        const bool stopRequest = owner->m_stopRequest;
        owner->m_lock.Unlock();
        if (stopRequest || IsStopRequested())
            return false;

        bool worked = true;
        if (pendingBytes > 0)
        {
            // Draining can give more sound than fits: what does not fit
            // waits for the play cursor to make room.
            const int bytes = std::min(pendingBytes, GetFreeBytes());
            if (bytes > 0)
            {
                WriteRing(m_scratch + pendingOffset, bytes);
                pendingOffset += bytes;
                pendingBytes -= bytes;
            }
            else
            {
                worked = false;
            }
        }
        else if (decoding)
        {
            owner->m_lock.Lock();
            // The lock is held because the codec context is shared with Play's flush.
            const int received = avcodec_receive_frame(owner->m_codec, m_frame);
            owner->m_lock.Unlock();
            if (received == 0)
            {
                const int bytes = Convert(m_frame);
                av_frame_unref(m_frame);
                // A conversion error ends the stream without OnEnd.
                if (bytes < 0)
                    return false;
                pendingOffset = 0;
                pendingBytes = bytes;
            }
            else if (received == AVERROR_EOF)
            {
                decoding = false;
                flushing = true;
            }
            else
            {
                // AVERROR(EAGAIN): the decoder wants the next packet. Any
                // other error skips what the decoder held; after the last
                // packet that ends the draining.
                decoding = false;
                flushing = endOfFile;
            }
        }
        else if (flushing)
        {
            // Flushing repeats until the resampler gives nothing, because one call fills at most
            // the scratch buffer.
            const int bytes = Convert(nullptr);
            if (bytes < 0)
                return false;
            pendingOffset = 0;
            pendingBytes = bytes;
            if (bytes == 0)
            {
                flushing = false;
                endOfSound = true;
            }
        }
        else if (!endOfFile && GetQueuedBytes() < REFILL_BYTES)
        {
            owner->m_lock.Lock();
            const int read = av_read_frame(owner->m_format, m_packet);
            if (read == AVERROR_EOF)
            {
                // A null packet drains the frames the decoder holds back.
                avcodec_send_packet(owner->m_codec, nullptr);
                endOfFile = true;
                decoding = true;
            }
            else if (read >= 0)
            {
                // A packet that does not decode is skipped.
                if (m_packet->stream_index == owner->m_streamIndex &&
                    avcodec_send_packet(owner->m_codec, m_packet) >= 0)
                    decoding = true;
                // The packet is released whether or not it was sent, ready for the next
                // av_read_frame.
                av_packet_unref(m_packet);
            }
            owner->m_lock.Unlock();
            // A read error other than the end of file ends the stream quietly.
            if (read < 0 && read != AVERROR_EOF)
                return false;
        }
        else if (endOfSound && !silenceWritten)
        {
            WriteSilence();
            silenceWritten = true;
        }
        else
        {
            worked = false;
        }

        owner->m_lock.Lock();
        Poll();
        // The pass ends only after the silence is written and the play cursor has passed the last
        // real byte. In silent mode the played count is capped at m_written, so it reaches exactly
        // that.
        const bool passEnded = silenceWritten && m_clock.GetPlayedBytes() >= m_written;
        const bool loop = owner->m_loop;
        owner->m_lock.Unlock();
        if (passEnded)
        {
            if (!loop)
                return true;
            // A failed restart ends the stream without OnEnd.
            if (!Restart())
                return false;
            // m_started and the running buffer are kept, so the next pass continues without a gap
            // in playback.
            endOfFile = decoding = flushing = endOfSound = silenceWritten = false;
            pendingBytes = 0;
        }
        // The thread sleeps only when this iteration did nothing, so busy stages run back to back.
        if (!worked)
            Sleep(1);
    }
}
