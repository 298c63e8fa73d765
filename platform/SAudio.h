#pragma once

#include <cstdint>

#include "core/SFile.h"
#include "core/SLock.h"
#include "core/SPath.h"
#include "core/SThread.h"
#include "platform/SSoundMath.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct IDirectSoundBuffer;
struct SwrContext;

// The audio track of a media file, streamed to the framework's sound device:
// a feeder thread reads packets with FFmpeg, decodes them, converts them to
// 16-bit stereo at 44100 Hz and feeds a DirectSound ring buffer, keeping the
// playing position in milliseconds (the video control's clock).
//
// Without a sound device (or when the device refuses the buffer) the feeder
// plays silently: it reads and decodes as usual, so loops and the end work,
// discards the samples and advances the position by wall time, pauses
// excluded, up to the length decoded.
//
// Life: closed -> Open -> open (stopped) -> Play -> playing <-> paused ->
// stopped again by Stop, at the natural end (OnEnd) or by a read or
// conversion error (quietly) -> Close or the destructor.
//
// Open, Play, Stop, Close and the destructor belong to the owner's thread;
// the setters and the readers may be called from any thread. A derived
// player that overrides OnEnd calls Close in its own destructor: the feeder
// may be inside OnEnd until then.
class SAudio
{
public:
    // The ring: about 4.35 s of sound, refilled while less than about 2.18 s
    // is queued ahead of the play cursor.
    static constexpr int RING_BYTES = 768000;
    static constexpr int REFILL_BYTES = 384000;
    static constexpr int OUTPUT_RATE = 44100;

    SAudio();
    // Close.
    virtual ~SAudio();
    // Never called by the framework; kept for derived players.
    virtual void OnUpdate();
    // Called on the feeder thread when the stream has played to its end
    // (without loop), after the flags already say stopped.
    virtual void OnEnd();
    // Never called; kept for derived players.
    virtual void OnReserved();

    // Opens the audio track of a media file (a path in the active code page)
    // and leaves the stream stopped at its start. Closes what was open
    // first. False, closed, when the file does not open, holds no audio
    // track, or its decoder is missing or refuses.
    bool Open(const char* path);
    // Stop, then frees everything Open made.
    void Close();
    // Starts playing from the start of the file (stopping a stream that
    // plays). False when closed or the feeder thread cannot start. Not from
    // inside OnEnd: the feeder cannot restart itself.
    bool Play();
    // Ends the feeder and waits for it whenever it runs (OnEnd included);
    // then stopped, position 0. Nothing when closed.
    void Stop();

    void SetPaused(bool paused);
    void SetLoop(bool loop);
    // 0..100 percent, sent to a playing buffer within a millisecond.
    void SetVolume(int percent);

    // The playing position in milliseconds; 0 when closed or stopped; never
    // beyond the duration.
    int GetTime();
    int GetDurationMs() const { return m_durationMs; }
    bool IsOpen() const { return m_format != nullptr; }
    bool IsStopped();
    bool IsPaused();
    // Bytes written to the ring that the play cursor has not reached yet.
    int GetQueuedBytes();

private:
    class _SThread : public SThread
    {
    public:
        explicit _SThread(SAudio* owner);
        ~_SThread() override;
        // The stream; returns false.
        bool Run() override;

        // Queued bytes, read under the owner's lock.
        int GetQueuedBytes() const;

    private:
        // Sets up, feeds until the end or a stop, and answers true for a
        // natural end.
        bool Stream();
        // Frees what Stream made.
        void Cleanup();
        bool CreateBuffer();
        // Copies converted sound into the ring at writeCursor, wrapping at
        // its end, and counts it as written (also without a buffer).
        void WriteRing(const uint8_t* data, int bytes);
        // Zeroes the ring ahead of the last byte written, without moving
        // writeCursor, so the looping buffer plays silence while the end is
        // detected instead of old sound.
        void WriteSilence();
        // Room in the ring before writing would reach the play cursor.
        int GetFreeBytes() const;
        // Converts the received frame (or, with a null frame, what the
        // resampler still holds) into the scratch buffer: bytes converted,
        // -1 on a conversion error.
        int Convert(const AVFrame* frame);
        // Reads the play cursor (or the wall clock), updates the position,
        // the volume and the pause. Under the owner's lock.
        void Poll();
        // Back to the start of the file for another pass.
        bool Restart();

        SAudio* m_owner;
        IDirectSoundBuffer* m_buffer;
        AVFrame* m_frame;
        AVPacket* m_packet;
        SwrContext* m_resampler;
        // Playback of the buffer has begun (the first sound was written).
        bool m_started;
        // The buffer is playing (not stopped by a pause).
        bool m_bufferRunning;
        int m_appliedVolume;
        uint8_t* m_scratch;
        int m_writeCursor;
        int m_playCursor;
        // Bytes written since the start of this pass, and the bytes played.
        int64_t m_written;
        SAudioClock m_clock;
        // Without a buffer: the milliseconds played, and the last timer value.
        int64_t m_silentMs;
        uint32_t m_lastTick;
    };
    friend class _SThread;

    // The input context's callbacks: the file through SFile, so paths in the
    // active code page open (FFmpeg's own file input expects UTF-8).
    bool IsOwnThread() const;

    bool m_loop;
    int m_volumePercent;
    // Hundredths of a decibel (SVolumeScale of the percentage).
    int m_volume;
    // The custom input context over m_file; FFmpeg owns its buffer.
    AVIOContext* m_input;
    AVFormatContext* m_format;
    AVCodecContext* m_codec;
    SFile m_file;
    SPath m_path;
    int m_streamIndex;
    int m_durationMs;
    int m_positionMs;
    bool m_stopRequest;
    bool m_stopped;
    bool m_playing;
    bool m_paused;
    // Guards every call into the format and codec contexts, the flags,
    // the position and the ring's counters. Declared before the thread so
    // that it outlives it.
    SLock m_lock;
    _SThread m_thread;
};
