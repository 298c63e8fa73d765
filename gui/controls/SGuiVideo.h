#pragma once

#include <windows.h>

#include <cstdint>

#include "core/SFile.h"
#include "core/SLock.h"
#include "core/SPath.h"
#include "core/SThread.h"
#include "gui/SGuiBase.h"
#include "gui/controls/SGuiVideoMath.h"
#include "platform/SAudio.h"
#include "platform/SImage.h"

struct AVCodecContext;
struct ID2D1DeviceContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;
class SGui;
class SSurface;

// The video control (type code VID): a decoder thread of its own reads the
// video stream of a media file with FFmpeg, decodes the frames that are due,
// converts each shown frame with swscale to the size the picture takes in
// the control, and hands it to the GUI thread, which draws it letterboxed on
// black. The frames are timed by the embedded SAudio, which plays the file's
// sound track; when there is no sound track, no sound device, or the sound
// has stopped, a wall clock goes on from the sound's last position.
//
// Life: closed -> Open -> open (stopped) -> Play -> playing <-> paused ->
// stopped by Stop, at the end of the media or by a read error (quietly) ->
// Close or the destructor. Every stop empties the picture; the end of the
// media keeps the last frame until the next stop.
//
// At the end of the media the control's window gets a private message (the
// control's serial number and its play count); on the GUI thread the window
// then calls OnEnd and sends CTRL_NOTIFY_VIDEO_END (4037) when the control
// still exists and was not started again meanwhile. A control in no window
// calls OnEnd on the decoder thread.
//
// Open, Play, Stop, Close and the destructor belong to the GUI thread; the
// setters may be called from any thread. A derived control whose OnEnd may
// run on the decoder thread (no window) calls Close in its own destructor.
class SGuiVideo : public SGuiBase
{
public:
    SGuiVideo();
    // Close.
    ~SGuiVideo() override;

    SString GetTypeName() override;
    // The base's set-up, then closed and stopped with an empty fit.
    bool Create(uint64_t style) override;
    // The shown frame in the fit rectangle, black over the rest of the inner
    // rectangle (all of it without a frame). The frame's surface is kept from paint to paint and only
    // its pixels are copied again; it is made anew for a frame of another
    // size or another device context (a lost device, another renderer).
    void Draw(SGpu* gpu, REC2* inner) override;
    // True: Draw leaves no pixel of the inner rectangle uncovered.
    bool IsOpaque() const override;
    // Drops the frame's surface before the window's renderer goes.
    void FreeResources() override;
    // A layout fits the picture again; every event then goes to the base.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
    // The media has played to its end (empty here).
    virtual void OnEnd();
    // Never called; kept for derived controls.
    virtual void SpareHook();

    // Opens a media file (a path in the active code page) with its first
    // video stream, and its sound track, when it has one, for the embedded
    // audio through a second reader; the control is then stopped at the start
    // and fitted. Closes what was open first. False, closed and black, when
    // the file does not open, has no video stream, no frame rate, or its
    // decoder is missing or refuses.
    bool Open(const char* path);
    // Stop, then frees everything Open made.
    void Close();
    // Plays from the start (stopping a playback under way first). False when
    // closed or the decoder thread cannot start; not from the decoder thread.
    bool Play();
    // Ends the decoder thread and waits for it whenever it runs; then
    // stopped, with the picture emptied. Nothing when closed.
    void Stop();
    // Holds the picture and the sound, or lets them go on.
    void SetPaused(bool paused);
    // At the end the media starts again from its start instead of ending.
    void SetLoop(bool loop);
    // 0..100 percent of the sound's volume.
    void SetVolume(int percent);
    // Threads of the video decoder (1 by default); taken by the next Open.
    void SetDecoderThreads(int count);

    // Fits the picture into the inner rectangle and asks the decoder thread
    // for frames of that size.
    void UpdateRect();

    bool IsOpen() const { return m_format != nullptr; }
    bool IsStopped();
    bool IsPaused();
    int GetFramesPerSecond() const { return m_framesPerSecond; }
    // Where the picture goes, relative to the inner rectangle.
    REC2 GetFitRect() const { return m_fitRect; }
    // The size of the picture the GUI thread draws (0 x 0 when none).
    VEC2 GetShownSize();

    // The steps of the decoder thread, for its own use and for measuring the
    // pipeline on a stopped control (never while the thread runs).
    // One step of the decoder under decoderLock: -1 stop, read error or no
    // memory; 0 a frame came out; 1 the end (the decoder drained); 2 read
    // on; 3 paused.
    int DecodeFrame();
    // New output buffers of width x height.
    void AllocFrame(int width, int height);
    // The last decoded frame into the shown frame, at the requested size.
    void ConvertFrame();

    // The window's side of the end: called by the window procedure for the
    // control's private message.
    static void DeliverEnd(SGui* window, WPARAM serial, LPARAM playCount);

private:
    // The decoder thread and the state only it uses (besides the requested
    // size, which the GUI thread sets under sizeLock).
    class _SThread : public SThread
    {
    public:
        explicit _SThread(SGuiVideo* owner);
        ~_SThread() override;
        // The decoding loop; returns false.
        bool Run() override;

        SGuiVideo* m_owner;
        // The converted size and the RGB row padding.
        int m_outPixels;
        int m_outWidth;
        int m_outHeight;
        int m_rowPadding;
        // The last frame decoded; the decoder's output lands in m_received
        // first, so a call that yields nothing leaves it as it was.
        AVFrame* m_decodeFrame;
        AVFrame* m_received;
        AVPacket* m_packet;
        AVFrame* m_rgbFrame;
        SwsContext* m_converter;
        SImage m_convertImage;
        int m_clockMs;
        int m_frameCount;
        // -1, -1 when no new size is pending.
        int m_requestWidth;
        int m_requestHeight;
        SVideoClock m_clock;
    };
    friend class _SThread;

    // The decoder thread's work; true when the media reached its end.
    bool Decode();
    // The decoder's frames and packet, made once per run; false without
    // memory.
    bool PrepareDecoderState();
    // Frees the decoder's FFmpeg objects and buffers.
    void FreeDecoderState();
    // Back to the start of the file: seek, decoder flushed. Under decoderLock.
    bool Rewind();
    bool IsDecoderThread() const;
    // The clock's sound input: whether the sound plays on a device, and its
    // time.
    bool IsAudioClock(int* ms);
    // The frame's surface and the device context it was made on; GUI
    // thread only.
    void ReleaseSurface();
    // The control of this serial number among the window's controls.
    static SGuiVideo* FindInWindow(SGui* window, int serial);


    // Guards stopRequest, paused, loop, the play count, every call into the
    // video's FFmpeg contexts and the thread's clock. Taken before sizeLock
    // and before frameLock; those two are never held together.
    SLock m_decoderLock;
    // Guards the shown frame.
    SLock m_frameLock;
    // Guards the requested output size.
    SLock m_sizeLock;
    _SThread m_thread;
    bool m_stopRequest;
    bool m_loop;
    AVIOContext* m_input;
    SFile m_file;
    SPath m_path;
    SAudio m_audio;
    AVFormatContext* m_format;
    AVCodecContext* m_codec;
    int m_streamIndex;
    int m_framesPerSecond;
    int m_decoderThreads;
    // The decoder has been given its last packet.
    bool m_inputEnded;
    // The stream's frame size at Open.
    VEC2 m_sourceSize;
    REC2 m_fitRect;
    SImage m_shownFrame;
    // Borrows m_shownFrame (drawn under frameLock). The context is
    // referenced, so a context made after a device loss never has its
    // address.
    SSurface* m_surface;
    ID2D1DeviceContext* m_surfaceContext;
    bool m_stopped;
    bool m_playing;
    bool m_paused;
    // Counts the starts, so an end message of an earlier run is ignored.
    int m_playCount;
};
