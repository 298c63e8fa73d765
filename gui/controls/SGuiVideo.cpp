// The video control.
//
// Sections:
//   [Control]   construction, drawing, fitting, events
//   [Opening]   the input context, Open, Close
//   [Playback]  Play, Stop, the setters
//   [Decoder]   the decoder thread, one decoder step, output buffers, conversion
//   [End]       the end of the media on the GUI thread

#include "gui/controls/SGuiVideo.h"

#include <mmsystem.h>

#include <d2d1_1.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "platform/SDrawGeometry.h"
#include "platform/SGpu.h"
#include "platform/SMediaInput.h"
#include "platform/SMediaServices.h"
#include "platform/SSurface.h"

namespace
{
}  // namespace

// ---------------------------------------------------------------------------
// [Control]

SGuiVideo::SGuiVideo()
    : m_thread(this), m_stopRequest(false), m_loop(false), m_input(nullptr), m_format(nullptr), m_codec(nullptr),
      m_streamIndex(-1), m_framesPerSecond(0), m_decoderThreads(1), m_inputEnded(false), m_sourceSize{0, 0},
      m_fitRect{0, 0, 0, 0}, m_surface(nullptr), m_surfaceContext(nullptr), m_stopped(true), m_playing(false), m_paused(false), m_playCount(0)
{
    m_typeCode = CTRL_TYPE_VID;
}

SGuiVideo::~SGuiVideo()
{
    Close();
    ReleaseSurface();
}

SString SGuiVideo::GetTypeName()
{
    return "Video";
}

bool SGuiVideo::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    m_stopRequest = false;
    m_fitRect = REC2{0, 0, 0, 0};
    m_stopped = true;
    m_playing = false;
    m_paused = false;
    return true;
}

void SGuiVideo::OnEnd()
{
}

void SGuiVideo::SpareHook()
{
}

void SGuiVideo::Draw(SGpu* gpu, REC2* inner)
{
    ID2D1DeviceContext* context = gpu->GetDeviceContext();
    m_frameLock.Lock();
    bool drawn = false;
    if (m_shownFrame.IsEmpty() || !context)
    {
        ReleaseSurface();
    }
    else
    {
        // Borrowed, not copied: the frame stays locked while it is uploaded.
        if (m_surface && (m_surfaceContext != context || !m_surface->UpdatePixels()))
            ReleaseSurface();
        if (!m_surface)
        {
            m_surface = new (std::nothrow) SSurface(gpu, &m_shownFrame, false, false);
            if (m_surface && m_surface->GetBitmap())
            {
                m_surfaceContext = context;
                m_surfaceContext->AddRef();
            }
            else
            {
                ReleaseSurface();
            }
        }
        if (m_surface)
        {
            // The frame is opaque: black goes only where it leaves the inner
            // rectangle uncovered, so no pixel is filled twice.
            const REC2 destination = {inner->x + m_fitRect.x, inner->y + m_fitRect.y, m_shownFrame.GetWidth(),
                                      m_shownFrame.GetHeight()};
            REC2 bands[4];
            const int count = SRectBands(*inner, destination, bands);
            for (int i = 0; i < count; i++)
                gpu->FillRectangle(&bands[i], 0);
            gpu->DrawSurface(m_surface, &destination, IMAGE_MODE_STRETCH, nullptr, nullptr);
            drawn = true;
        }
    }
    m_frameLock.Unlock();
    if (!drawn)
        gpu->FillRectangle(inner, 0);
}

bool SGuiVideo::IsOpaque() const
{
    return true;
}

void SGuiVideo::FreeResources()
{
    ReleaseSurface();
    SGuiBase::FreeResources();
}

void SGuiVideo::ReleaseSurface()
{
    delete m_surface;
    m_surface = nullptr;
    if (m_surfaceContext)
    {
        m_surfaceContext->Release();
        m_surfaceContext = nullptr;
    }
}

int64_t SGuiVideo::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    if (code == CTRL_EVENT_LAYOUT)
        UpdateRect();
    return SGuiBase::OnEvent(code, a, b, data);
}

void SGuiVideo::UpdateRect()
{
    const REC2 inner = GetInnerRect();
    m_fitRect = SFitVideo(m_format ? m_sourceSize : VEC2{0, 0}, inner.w, inner.h);
    m_sizeLock.Lock();
    m_thread.m_requestWidth = m_fitRect.w;
    m_thread.m_requestHeight = m_fitRect.h;
    m_sizeLock.Unlock();
}

VEC2 SGuiVideo::GetShownSize()
{
    m_frameLock.Lock();
    const VEC2 size = {m_shownFrame.GetWidth(), m_shownFrame.GetHeight()};
    m_frameLock.Unlock();
    return size;
}

bool SGuiVideo::IsStopped()
{
    m_decoderLock.Lock();
    const bool stopped = m_stopped;
    m_decoderLock.Unlock();
    return stopped;
}

bool SGuiVideo::IsPaused()
{
    m_decoderLock.Lock();
    const bool paused = m_paused;
    m_decoderLock.Unlock();
    return paused;
}

// ---------------------------------------------------------------------------
// [Opening]

bool SGuiVideo::Open(const char* path)
{
    Close();
    // The file goes through SFile, so paths in the active code page open
    // (FFmpeg's own file input expects UTF-8).
    if (!path || !m_path.Set(path) || !m_file.Open(m_path.GetPath().GetText(), false, false, true))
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
    if (avformat_find_stream_info(m_format, nullptr) < 0 ||
        (m_streamIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0 || !decoder)
    {
        Close();
        return false;
    }
    AVStream* stream = m_format->streams[m_streamIndex];
    m_codec = avcodec_alloc_context3(decoder);
    if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0)
    {
        Close();
        return false;
    }
    m_codec->thread_count = m_decoderThreads;
    if (avcodec_open2(m_codec, decoder, nullptr) < 0)
    {
        Close();
        return false;
    }
    // Whole frames per second, rounded; without a rate no frame would ever
    // be due.
    const AVRational rate = av_guess_frame_rate(m_format, stream, nullptr);
    m_framesPerSecond = rate.num > 0 && rate.den > 0 ? static_cast<int>(std::lround(av_q2d(rate))) : 0;
    if (m_framesPerSecond < 1 || m_codec->width < 1 || m_codec->height < 1)
    {
        Close();
        return false;
    }
    m_sourceSize = VEC2{m_codec->width, m_codec->height};
    m_inputEnded = false;
    // The sound has a reader of its own: each thread reads its own packets.
    // A file without sound leaves the audio closed.
    m_audio.Open(m_path.GetPath().GetText());
    UpdateRect();
    return true;
}

void SGuiVideo::Close()
{
    Stop();
    // What a measurement of the steps on the stopped control left.
    FreeDecoderState();
    avcodec_free_context(&m_codec);
    SCloseMediaInput(&m_input, &m_format);
    m_audio.Close();
    m_path = SPath();
    m_file.Close();
    m_streamIndex = -1;
    m_framesPerSecond = 0;
    m_sourceSize = VEC2{0, 0};
    m_stopRequest = false;
}

// ---------------------------------------------------------------------------
// [Playback]

bool SGuiVideo::IsDecoderThread() const
{
    return m_thread.GetThreadId() != 0 && m_thread.GetThreadId() == GetCurrentThreadId();
}

bool SGuiVideo::Play()
{
    if (!m_format || IsDecoderThread())
        return false;
    Stop();
    m_decoderLock.Lock();
    Rewind();
    m_stopped = false;
    m_playing = true;
    m_paused = false;
    m_playCount++;
    m_thread.m_frameCount = 0;
    m_decoderLock.Unlock();
    m_audio.SetPaused(false);
    m_sizeLock.Lock();
    m_thread.m_requestWidth = m_fitRect.w;
    m_thread.m_requestHeight = m_fitRect.h;
    m_sizeLock.Unlock();
    if (!m_thread.Start())
    {
        m_decoderLock.Lock();
        m_stopped = true;
        m_playing = false;
        m_decoderLock.Unlock();
        return false;
    }
    return true;
}

void SGuiVideo::Stop()
{
    if (!m_format)
        return;
    m_decoderLock.Lock();
    m_stopRequest = true;
    m_decoderLock.Unlock();
    // Waited for whenever the thread runs, whatever the flags say: after the
    // end it may still be on its way out. The decoder checks the request on
    // every pass, paused or not.
    if (!IsDecoderThread())
        m_thread.Wait(INFINITE);
    m_decoderLock.Lock();
    m_stopped = true;
    m_playing = false;
    m_paused = false;
    m_stopRequest = false;
    m_decoderLock.Unlock();
    m_frameLock.Lock();
    m_shownFrame.Free();
    m_frameLock.Unlock();
}

void SGuiVideo::SetPaused(bool paused)
{
    m_decoderLock.Lock();
    m_paused = paused;
    m_audio.SetPaused(paused);
    m_decoderLock.Unlock();
}

void SGuiVideo::SetLoop(bool loop)
{
    m_decoderLock.Lock();
    m_loop = loop;
    m_decoderLock.Unlock();
}

void SGuiVideo::SetVolume(int percent)
{
    m_audio.SetVolume(percent);
}

void SGuiVideo::SetDecoderThreads(int count)
{
    m_decoderThreads = std::max(count, 1);
}

// ---------------------------------------------------------------------------
// [Decoder]

SGuiVideo::_SThread::_SThread(SGuiVideo* owner)
    : m_owner(owner), m_outPixels(0), m_outWidth(0), m_outHeight(0), m_rowPadding(0), m_decodeFrame(nullptr),
      m_received(nullptr), m_packet(nullptr), m_rgbFrame(nullptr), m_converter(nullptr), m_clockMs(0),
      m_frameCount(0), m_requestWidth(0), m_requestHeight(0)
{
}

SGuiVideo::_SThread::~_SThread()
{
    // Run uses the owner's members: the thread ends before they go.
    Stop(STOP_WAIT);
}

bool SGuiVideo::_SThread::Run()
{
    SGuiVideo* owner = m_owner;
    const bool ended = owner->Decode();
    owner->FreeDecoderState();
    if (owner->m_audio.IsOpen())
        owner->m_audio.Stop();
    owner->m_decoderLock.Lock();
    owner->m_stopRequest = false;
    owner->m_stopped = true;
    owner->m_playing = false;
    owner->m_paused = false;
    const int playCount = owner->m_playCount;
    owner->m_decoderLock.Unlock();
    if (!ended)
        return false;
    // The flags say stopped before anyone hears of the end, so a Stop from
    // the handlers returns at once. The window raises the end on its own
    // thread, and only for this run.
    SGui* window = owner->m_cell ? owner->m_cell->m_window : nullptr;
    if (window && window->m_hwnd &&
        PostMessageA(window->m_hwnd, GUI_MSG_VIDEO_END, static_cast<WPARAM>(owner->m_serial),
                     static_cast<LPARAM>(playCount)))
        return false;
    if (!window)
        owner->OnEnd();
    return false;
}

bool SGuiVideo::IsAudioClock(int* ms)
{
    *ms = 0;
    if (!g_directSound || !m_audio.IsOpen() || m_audio.IsStopped())
        return false;
    *ms = m_audio.GetTime();
    // The sound may have ended between the two reads: its time is then 0.
    return !m_audio.IsStopped();
}

bool SGuiVideo::Rewind()
{
    m_inputEnded = false;
    const bool sought = av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0;
    avcodec_flush_buffers(m_codec);
    return sought;
}

bool SGuiVideo::Decode()
{
    _SThread& thread = m_thread;
    if (!PrepareDecoderState())
        return false;
    if (m_audio.IsOpen())
        m_audio.Play();
    m_decoderLock.Lock();
    thread.m_clock.Restart(timeGetTime());
    thread.m_clockMs = 0;
    m_decoderLock.Unlock();
    int lastShown = -1;
    bool decoded = false;
    for (;;)
    {
        // Checked on every pass: a paused video, or one whose next frame is
        // not due yet, still stops at once.
        m_decoderLock.Lock();
        const bool stop = m_stopRequest;
        const bool paused = m_paused;
        m_decoderLock.Unlock();
        if (stop || thread.IsStopRequested())
            return false;

        int audioMs = 0;
        const bool audioClock = IsAudioClock(&audioMs);
        m_decoderLock.Lock();
        const int ms = thread.m_clock.Update(timeGetTime(), paused, audioClock, audioMs);
        thread.m_clockMs = ms;
        m_decoderLock.Unlock();

        const int target = SVideoFramesDue(m_framesPerSecond, ms);
        bool ended = false;
        while (!paused && target > thread.m_frameCount)
        {
            const int step = DecodeFrame();
            if (step == -1)
                return false;
            if (step == 1)
            {
                ended = true;
                break;
            }
            if (step == 0)
            {
                thread.m_frameCount++;
                decoded = true;
            }
            else if (step == 3)
            {
                Sleep(1);
                break;
            }
        }
        // Only the last frame decoded in a pass is converted and shown; a
        // frame decoded just before the end is shown before the end counts.
        if (decoded && thread.m_frameCount != lastShown)
        {
            lastShown = thread.m_frameCount;
            ConvertFrame();
            SGui* window = m_cell ? m_cell->m_window : nullptr;
            if (window && m_visible && m_shown)
                window->Invalidate();
        }
        if (ended)
        {
            m_decoderLock.Lock();
            const bool loop = m_loop && !m_stopRequest;
            const bool rewound = loop && Rewind();
            if (rewound)
            {
                thread.m_frameCount = 0;
                thread.m_clock.Restart(timeGetTime());
            }
            m_decoderLock.Unlock();
            if (!rewound)
                return true;
            lastShown = -1;
            decoded = false;
            if (m_audio.IsOpen())
                m_audio.Play();
        }
        Sleep(1);
    }
}

bool SGuiVideo::PrepareDecoderState()
{
    _SThread& thread = m_thread;
    if (!thread.m_decodeFrame)
        thread.m_decodeFrame = av_frame_alloc();
    if (!thread.m_received)
        thread.m_received = av_frame_alloc();
    if (!thread.m_packet)
        thread.m_packet = av_packet_alloc();
    return thread.m_decodeFrame && thread.m_received && thread.m_packet;
}

int SGuiVideo::DecodeFrame()
{
    _SThread& thread = m_thread;
    m_decoderLock.Lock();
    int result = 2;
    if (m_stopRequest || !m_format || !PrepareDecoderState())
    {
        result = -1;
    }
    else if (m_paused)
    {
        result = 3;
    }
    else
    {
        // Frames the decoder holds come out before the next packet goes in;
        // after the last packet a null packet drains it until it reports the
        // end.
        const int received = avcodec_receive_frame(m_codec, thread.m_received);
        if (received == 0)
        {
            av_frame_unref(thread.m_decodeFrame);
            av_frame_move_ref(thread.m_decodeFrame, thread.m_received);
            result = 0;
        }
        else if (received == AVERROR_EOF || m_inputEnded)
        {
            // A decoder error after the last packet ends the draining too.
            result = 1;
        }
        else
        {
            const int read = av_read_frame(m_format, thread.m_packet);
            if (read == AVERROR_EOF)
            {
                avcodec_send_packet(m_codec, nullptr);
                m_inputEnded = true;
            }
            else if (read < 0)
            {
                result = -1;
            }
            else
            {
                // A packet that does not decode is skipped.
                if (thread.m_packet->stream_index == m_streamIndex)
                    avcodec_send_packet(m_codec, thread.m_packet);
                av_packet_unref(thread.m_packet);
            }
        }
    }
    m_decoderLock.Unlock();
    return result;
}

void SGuiVideo::AllocFrame(int width, int height)
{
    _SThread& thread = m_thread;
    av_frame_free(&thread.m_rgbFrame);
    thread.m_convertImage.Free();
    thread.m_outWidth = thread.m_outHeight = thread.m_outPixels = thread.m_rowPadding = 0;
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return;
    frame->format = AV_PIX_FMT_RGB24;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 4) < 0 || !thread.m_convertImage.Create(width, height, 24))
    {
        av_frame_free(&frame);
        thread.m_convertImage.Free();
        return;
    }
    thread.m_rgbFrame = frame;
    thread.m_outWidth = width;
    thread.m_outHeight = height;
    thread.m_outPixels = width * height;
    thread.m_rowPadding = frame->linesize[0] - 3 * width;
}

void SGuiVideo::ConvertFrame()
{
    _SThread& thread = m_thread;
    m_decoderLock.Lock();
    m_sizeLock.Lock();
    const int requestWidth = thread.m_requestWidth;
    const int requestHeight = thread.m_requestHeight;
    // A size below 1 (no inner area) converts nothing: the picture shown and
    // the request stay until a layout gives a real size.
    const bool tooSmall = requestWidth != -1 && (requestWidth < 1 || requestHeight < 1);
    if (requestWidth != -1 && !tooSmall)
        thread.m_requestWidth = thread.m_requestHeight = -1;
    m_sizeLock.Unlock();
    if (tooSmall)
    {
        m_decoderLock.Unlock();
        return;
    }
    if (requestWidth != -1)
        AllocFrame(requestWidth, requestHeight);

    const AVFrame* source = thread.m_decodeFrame;
    if (!source)
    {
        m_decoderLock.Unlock();
        return;
    }
    if (thread.m_rgbFrame && source->width > 0 && source->height > 0)
    {
        // Built from this frame's own size and format: a frame that differs
        // from the stream's first one must not be read with another's size.
        thread.m_converter = sws_getCachedContext(
            thread.m_converter, source->width, source->height, static_cast<AVPixelFormat>(source->format),
            thread.m_outWidth, thread.m_outHeight, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    }
    if (thread.m_rgbFrame && thread.m_converter && source->width > 0)
    {
        AVFrame* rgb = thread.m_rgbFrame;
        sws_scale(thread.m_converter, source->data, source->linesize, 0, source->height, rgb->data, rgb->linesize);
        // Bits 24: every alpha is opaque.
        const uint8_t* in = rgb->data[0];
        uint8_t* out = thread.m_convertImage.GetPixels();
        for (int y = 0; y < thread.m_outHeight; y++)
        {
            for (int x = 0; x < thread.m_outWidth; x++)
            {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
                in += 3;
                out += 4;
            }
            in += thread.m_rowPadding;
        }
        m_frameLock.Lock();
        if (m_shownFrame.GetWidth() == thread.m_outWidth && m_shownFrame.GetHeight() == thread.m_outHeight)
            std::memcpy(m_shownFrame.GetPixels(), thread.m_convertImage.GetPixels(),
                        static_cast<size_t>(thread.m_convertImage.GetByteSize()));
        else
            m_shownFrame.CopyFrom(thread.m_convertImage);
        m_frameLock.Unlock();
    }
    m_decoderLock.Unlock();
}

void SGuiVideo::FreeDecoderState()
{
    _SThread& thread = m_thread;
    m_decoderLock.Lock();
    thread.m_convertImage.Free();
    av_frame_free(&thread.m_rgbFrame);
    av_frame_free(&thread.m_decodeFrame);
    av_frame_free(&thread.m_received);
    av_packet_free(&thread.m_packet);
    sws_freeContext(thread.m_converter);
    thread.m_converter = nullptr;
    thread.m_outWidth = thread.m_outHeight = thread.m_outPixels = thread.m_rowPadding = 0;
    m_decoderLock.Unlock();
}

// ---------------------------------------------------------------------------
// [End]

SGuiVideo* SGuiVideo::FindInWindow(SGui* window, int serial)
{
    SArray<SGuiBase*> ctrls;
    window->m_root.CollectCtrls(&ctrls);
    for (SGuiBase* ctrl : ctrls)
    {
        if (ctrl->m_serial == serial)
            return dynamic_cast<SGuiVideo*>(ctrl);
    }
    return nullptr;
}

void SGuiVideo::DeliverEnd(SGui* window, WPARAM serial, LPARAM playCount)
{
    const int ctrlSerial = static_cast<int>(serial);
    SGuiVideo* video = FindInWindow(window, ctrlSerial);
    // Gone, started again, or stopped and started again since the end.
    if (!video || video->m_playCount != static_cast<int>(playCount) || !video->IsStopped())
        return;
    const HWND hwnd = window->m_hwnd;
    video->OnEnd();
    video = FindInWindow(window, ctrlSerial);
    if (!video || video->m_playCount != static_cast<int>(playCount))
        return;
    video->NotifyOwner(CTRL_NOTIFY_VIDEO_END, 0, 0, nullptr);
    // The owner's handler may have deleted the window or the control, or
    // started the video again: the parent's notification goes only to what
    // still exists.
    SGui* still = nullptr;
    SRegistryEnter(&g_guiMapLock);
    g_guiMap.Get(hwnd, &still);
    SRegistryLeave(&g_guiMapLock);
    if (still != window || !(video = FindInWindow(window, ctrlSerial)))
        return;
    (video->m_parentCtrl ? video->m_parentCtrl : video)
        ->OnNotify(video, CTRL_NOTIFY_VIDEO_END, 0, 0, nullptr);
}
