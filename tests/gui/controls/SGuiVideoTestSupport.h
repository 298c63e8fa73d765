#pragma once

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/controls/SGuiVideo.h"
#include "media-fixtures.h"
#include "platform/SImage.h"
#include "tests/platform/GpuTestPixels.h"

// A media file made by tests/fixtures/make-media.py.
inline std::string VideoMediaFile(const char* name)
{
    return std::string(KANDREL_MEDIA_DIR) + "/" + name;
}

inline void PumpVideoMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Pumps this thread's messages until the condition holds or the limit (a
// watchdog, not a measure) runs out; answers whether it held.
template <class Condition>
bool PumpUntil(Condition condition, DWORD limitMs = 15000)
{
    const DWORD start = GetTickCount();
    while (!condition())
    {
        if (GetTickCount() - start > limitMs)
            return false;
        PumpVideoMessages();
        Sleep(2);
    }
    return true;
}

// A video control that records its end.
class RecordingVideo : public SGuiVideo
{
public:
    // OnEnd may run on the decoder thread (no window): it ends first.
    ~RecordingVideo() override { Close(); }
    void OnEnd() override
    {
        endThread = GetCurrentThreadId();
        ends++;
    }

    std::atomic<int> ends{0};
    std::atomic<DWORD> endThread{0};
};

// A shown window whose root cell holds one video control, laid out over the
// whole client (no frame), recording the end notices it gets.
class VideoWindow : public SGui
{
public:
    VideoWindow(int width, int height)
    {
        const REC2 rect = {20, 20, width, height};
        created = Create("video", 0, &rect, nullptr, 0, false);
        video = new RecordingVideo;
        video->Create(0);
        video->m_cell = &m_root;
        m_root.m_kind = GUI_CELL_CTRL;
        m_root.m_ctrls.Add(video);
        m_visible = true;
        ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        UpdateLayout(nullptr, nullptr);
        PumpVideoMessages();
        // The first frames of a renderer, and its first bitmap, are slow
        // (resources made, shaders compiled): drawn here, so sampling a
        // playing video keeps pace from its first frame.
        SImage image;
        if (image.Create(2, 2, 24) && m_gpu.BeginDraw())
        {
            m_gpu.DrawImage(&image);
            m_gpu.EndDraw();
        }
        PixelAt(0, 0);
    }

    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override
    {
        if (code == CTRL_NOTIFY_VIDEO_END && ctrl == video)
        {
            noticeThread = GetCurrentThreadId();
            endsBeforeNotice = video->ends;
            notices++;
            if (onNotice)
                onNotice();
            // The handler may have deleted this window.
            return 0;
        }
        return SGui::OnCtrlEvent(ctrl, code, a, b, data);
    }

    // The window's pixel (client coordinates) as 0x00RRGGBB after a fresh
    // frame; two frames, so whichever buffer is presented holds this one.
    uint32_t PixelAt(int x, int y)
    {
        Paint();
        Paint();
        TargetPixels target;
        if (!ReadTargetPixels(m_gpu, &target) || x >= target.width || y >= target.height)
            return 0xFFFFFFFF;
        return static_cast<uint32_t>(target.Red(x, y) << 16 | target.Green(x, y) << 8 | target.Blue(x, y));
    }

    // The centre of the picture.
    VEC2 Centre() const
    {
        const REC2 fit = video->GetFitRect();
        return VEC2{fit.x + fit.w / 2, fit.y + fit.h / 2};
    }

    bool created = false;
    RecordingVideo* video = nullptr;
    int notices = 0;
    int endsBeforeNotice = -1;
    DWORD noticeThread = 0;
    std::function<void()> onNotice;
};

// The colour of frame k as 0x00RRGGBB.
inline uint32_t FrameColour(int k)
{
    const unsigned char* c = MEDIA_COLOURS[k % (sizeof(MEDIA_COLOURS) / sizeof(MEDIA_COLOURS[0]))];
    return static_cast<uint32_t>(c[0] << 16 | c[1] << 8 | c[2]);
}

inline bool NearColour(uint32_t a, uint32_t b, int tolerance = 8)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// Follows the frames a picture shows, sample by sample: each colour seen
// must be that of a frame at or after the last one seen (black, before the
// first frame, is skipped). Collects the frame numbers in the order seen.
class FrameOrder
{
public:
    explicit FrameOrder(int frames) : m_frames(frames) {}

    // False when the colour belongs to no frame from the last one on.
    bool See(uint32_t colour)
    {
        if (NearColour(colour, 0))
            return true;
        const int from = m_seen.empty() ? 0 : m_seen.back();
        for (int k = from; k < m_frames; k++)
        {
            if (NearColour(colour, FrameColour(k)))
            {
                if (m_seen.empty() || m_seen.back() != k)
                    m_seen.push_back(k);
                return true;
            }
        }
        return false;
    }
    const std::vector<int>& Seen() const { return m_seen; }

private:
    int m_frames;
    std::vector<int> m_seen;
};
