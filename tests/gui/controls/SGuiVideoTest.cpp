// The video control without a sound device (Wine's default), where the
// sound plays silently and the wall clock times the frames; the clip with
// sound on a device runs in the sound-device pass.
#include "gui/controls/SGuiVideo.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "core/SJsonItem.h"
#include "gui/SGuiFactory.h"
#include "platform/SMediaServices.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/gui/controls/SGuiVideoTestSupport.h"

namespace
{
// --- Control and opening ------------------------------------------------------------

TEST(GuiVideo, FactoryBuildsAStoppedBlackControl)
{
    ASSERT_EQ(g_directSound, nullptr);
    const REC2 rect = {20, 20, 120, 90};
    SGui window;
    ASSERT_TRUE(window.Create("factory", 0, &rect, nullptr, 0, false));
    const std::string text = "{\"type\":" + std::to_string(CTRL_TYPE_VID) + "}";
    std::unique_ptr<SJsonObj> object = ParseObject(text.c_str());
    SGuiBase* ctrl = SGui::CreateCtrlFromJson(object.get(), &window.m_root, -1, &window, false);
    SGuiVideo* video = dynamic_cast<SGuiVideo*>(ctrl);
    ASSERT_NE(video, nullptr);
    EXPECT_STREQ(video->GetTypeName().GetText(), "Video");
    EXPECT_EQ(video->m_typeCode, 0x564944u);
    EXPECT_TRUE(video->IsStopped());
    EXPECT_FALSE(video->IsOpen());
    // Without media: nothing to play, stop or close, and a black picture.
    EXPECT_FALSE(video->Play());
    video->Stop();
    video->Close();
    window.m_visible = true;
    ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
    window.UpdateLayout(nullptr, nullptr);
    window.Paint();
    window.Paint();
    TargetPixels target;
    ASSERT_TRUE(ReadTargetPixels(window.m_gpu, &target));
    EXPECT_EQ(target.Red(60, 45) + target.Green(60, 45) + target.Blue(60, 45), 0);
}

struct OpenRow
{
    const char* file;
    bool opens;
    int framesPerSecond;
};

class GuiVideoOpen : public testing::TestWithParam<OpenRow>
{
};

TEST_P(GuiVideoOpen, OpensFilesWithAVideoStream)
{
    const OpenRow row = GetParam();
    VideoWindow window(200, 150);
    ASSERT_TRUE(window.created);
    EXPECT_EQ(window.video->Open(VideoMediaFile(row.file).c_str()), row.opens);
    EXPECT_EQ(window.video->IsOpen(), row.opens);
    EXPECT_EQ(window.video->GetFramesPerSecond(), row.framesPerSecond);
    EXPECT_TRUE(window.video->IsStopped());
    EXPECT_EQ(window.video->Play(), row.opens);
    window.video->Stop();
    // A file that does not open leaves the control black and closed.
    EXPECT_EQ(window.PixelAt(100, 75), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, GuiVideoOpen,
                         testing::Values(OpenRow{"clip-raw.avi", true, MEDIA_FPS},
                                         OpenRow{"clip-png.avi", true, MEDIA_FPS},
                                         OpenRow{"tone.wav", false, 0}, OpenRow{"media-fixtures.h", false, 0},
                                         OpenRow{"missing.avi", false, 0}));

// --- Playing to the end -------------------------------------------------------------------

class GuiVideoEnd : public testing::TestWithParam<const char*>
{
};

// With sound (played silently) and without: the frames show in order, the
// end comes once, on the GUI thread, after OnEnd, with the last frame still
// shown.
TEST_P(GuiVideoEnd, FramesShowInOrderThenTheEndReachesTheGuiThread)
{
    VideoWindow window(200, 150);
    ASSERT_TRUE(window.video->Open(VideoMediaFile(GetParam()).c_str()));
    uint32_t lastPixel = 0;
    window.onNotice = [&] {
        const VEC2 centre = window.Centre();
        lastPixel = window.PixelAt(centre.x, centre.y);
    };
    ASSERT_TRUE(window.video->Play());
    FrameOrder order(MEDIA_RAW_FRAMES);
    bool inOrder = true;
    int samples = 0;
    ASSERT_TRUE(PumpUntil([&] {
        const VEC2 centre = window.Centre();
        inOrder &= order.See(window.PixelAt(centre.x, centre.y));
        samples++;
        return window.notices > 0;
    }));
    // How many frames the samples catch depends on how fast the renderer
    // reads back on this machine, not on the control: every frame seen must
    // come in order, and the last one stays shown.
    std::string seen;
    for (int k : order.Seen())
        seen += std::to_string(k) + " ";
    EXPECT_TRUE(inOrder) << seen << samples << " samples";
    EXPECT_TRUE(NearColour(lastPixel, FrameColour(MEDIA_RAW_FRAMES - 1))) << std::hex << lastPixel;
    EXPECT_EQ(window.noticeThread, GetCurrentThreadId());
    EXPECT_EQ(window.endsBeforeNotice, 1);
    EXPECT_EQ(window.video->endThread, GetCurrentThreadId());
    EXPECT_TRUE(window.video->IsStopped());
    // No second notice arrives.
    Sleep(200);
    PumpVideoMessages();
    EXPECT_EQ(window.notices, 1);
    EXPECT_EQ(window.video->ends, 1);
}

INSTANTIATE_TEST_SUITE_P(Clips, GuiVideoEnd, testing::Values("clip-raw.avi", "clip-raw-silent.avi"));

TEST(GuiVideo, AControlInNoWindowEndsOnTheDecoderThread)
{
    RecordingVideo video;
    video.Create(0);
    ASSERT_TRUE(video.Open(VideoMediaFile("clip-raw-silent.avi").c_str()));
    ASSERT_TRUE(video.Play());
    ASSERT_TRUE(PumpUntil([&] { return video.ends > 0; }));
    EXPECT_NE(video.endThread, GetCurrentThreadId());
    video.Stop();
    EXPECT_EQ(video.ends, 1);
}

// --- Stopping ----------------------------------------------------------------------------------

// A paused video decodes nothing, so a stop checked only when a frame is due
// would wait for ever.
TEST(GuiVideo, StopOnAPausedVideoReturnsPromptly)
{
    VideoWindow window(200, 150);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-raw.avi").c_str()));
    ASSERT_TRUE(window.video->Play());
    const VEC2 centre = window.Centre();
    ASSERT_TRUE(PumpUntil([&] { return window.PixelAt(centre.x, centre.y) != 0; }));
    window.video->SetPaused(true);
    EXPECT_TRUE(window.video->IsPaused());
    PumpVideoMessages();
    const uint32_t held = window.PixelAt(centre.x, centre.y);
    // Three frame times: the picture holds.
    Sleep(300);
    PumpVideoMessages();
    EXPECT_EQ(window.PixelAt(centre.x, centre.y), held);
    const DWORD start = GetTickCount();
    window.video->Stop();
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_TRUE(window.video->IsStopped());
    EXPECT_FALSE(window.video->IsPaused());
    EXPECT_EQ(window.notices, 0);
}

TEST(GuiVideo, StopTwiceReturnsAtOnceAndLeavesBlack)
{
    VideoWindow window(200, 150);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-raw.avi").c_str()));
    ASSERT_TRUE(window.video->Play());
    const VEC2 centre = window.Centre();
    ASSERT_TRUE(PumpUntil([&] { return window.PixelAt(centre.x, centre.y) != 0; }));
    window.video->Stop();
    const DWORD start = GetTickCount();
    window.video->Stop();
    EXPECT_LT(GetTickCount() - start, 100u);
    EXPECT_EQ(window.PixelAt(centre.x, centre.y), 0u);
    EXPECT_EQ(window.video->GetShownSize().x, 0);
    // A stopped video raises no end.
    Sleep(100);
    PumpVideoMessages();
    EXPECT_EQ(window.notices, 0);
    EXPECT_EQ(window.video->ends, 0);
}

TEST(GuiVideo, AnEndHandlerThatPlaysAgainPlaysTheClipAgain)
{
    VideoWindow window(200, 150);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-raw-silent.avi").c_str()));
    bool replayed = false;
    window.onNotice = [&] {
        if (window.notices == 1)
            replayed = window.video->Play();
    };
    ASSERT_TRUE(window.video->Play());
    ASSERT_TRUE(PumpUntil([&] { return window.notices == 1; }));
    EXPECT_TRUE(replayed);
    EXPECT_FALSE(window.video->IsStopped());
    // The second run shows its frames from the first one again and ends too.
    FrameOrder order(MEDIA_RAW_FRAMES);
    ASSERT_TRUE(PumpUntil([&] {
        const VEC2 centre = window.Centre();
        order.See(window.PixelAt(centre.x, centre.y));
        return window.notices == 2;
    }));
    // A frame before the last shows again (the first run ended on the last).
    ASSERT_FALSE(order.Seen().empty());
    EXPECT_LT(order.Seen().front(), MEDIA_RAW_FRAMES - 1);
    EXPECT_EQ(window.video->ends, 2);
}

TEST(GuiVideo, AnEndHandlerThatDeletesTheWindowLeavesNoCrash)
{
    VideoWindow* window = new VideoWindow(200, 150);
    ASSERT_TRUE(window->video->Open(VideoMediaFile("clip-raw-silent.avi").c_str()));
    bool deleted = false;
    window->onNotice = [&] {
        delete window;
        deleted = true;
    };
    ASSERT_TRUE(window->video->Play());
    ASSERT_TRUE(PumpUntil([&] { return deleted; }));
    // The messages after the deletion find no window.
    Sleep(50);
    PumpVideoMessages();
}

// The identifiers of this process's threads.
std::set<DWORD> ProcessThreads()
{
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.insert(entry.th32ThreadID);
    }
    CloseHandle(snapshot);
    return ids;
}

bool ThreadRuns(DWORD id)
{
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
    if (!thread)
        return false;
    const bool runs = WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    CloseHandle(thread);
    return runs;
}

TEST(GuiVideo, DeletingTheWindowWhilePlayingEndsTheDecoder)
{
    VideoWindow* window = new VideoWindow(200, 150);
    ASSERT_TRUE(window->video->Open(VideoMediaFile("clip-raw.avi").c_str()));
    const VEC2 centre = window->Centre();
    // The renderer's own threads exist before the video plays.
    window->PixelAt(centre.x, centre.y);
    const std::set<DWORD> before = ProcessThreads();
    ASSERT_TRUE(window->video->Play());
    ASSERT_TRUE(PumpUntil([&] { return window->PixelAt(centre.x, centre.y) != 0; }));
    std::set<DWORD> started;
    for (DWORD id : ProcessThreads())
    {
        if (!before.count(id))
            started.insert(id);
    }
    // The decoder and the sound's feeder.
    EXPECT_GE(started.size(), 2u);
    // The decoder is told to stop rather than waited out; under a loaded
    // machine a prompt end still takes a while, so the bound only catches
    // a wait that hangs.
    const DWORD start = GetTickCount();
    delete window;
    EXPECT_LT(GetTickCount() - start, 5000u);
    for (DWORD id : started)
        EXPECT_FALSE(ThreadRuns(id)) << "thread " << id;
}

// --- Pictures -------------------------------------------------------------------------------

TEST(GuiVideoPicture, A640x480ClipFitsA1000x500Control)
{
    VideoWindow window(1000, 500);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-png.avi").c_str()));
    const REC2 fit = window.video->GetFitRect();
    EXPECT_EQ(fit.x, 167);
    EXPECT_EQ(fit.y, 0);
    EXPECT_EQ(fit.w, 666);
    EXPECT_EQ(fit.h, 500);
    window.video->SetLoop(true);
    ASSERT_TRUE(window.video->Play());
    ASSERT_TRUE(PumpUntil([&] { return window.PixelAt(500, 250) != 0; }));
    window.video->SetPaused(true);
    PumpVideoMessages();
    const uint32_t picture = window.PixelAt(500, 250);
    EXPECT_EQ(window.PixelAt(166, 250), 0u);
    EXPECT_EQ(window.PixelAt(167, 250), picture);
    EXPECT_EQ(window.PixelAt(832, 250), picture);
    EXPECT_EQ(window.PixelAt(833, 250), 0u);
    const VEC2 shown = window.video->GetShownSize();
    EXPECT_EQ(shown.x, 666);
    EXPECT_EQ(shown.y, 500);
}

// The window leaves its background out only where the control paints:
// around a control smaller than the client the background still shows.
TEST(GuiVideoPicture, TheWindowBackgroundShowsAroundTheControl)
{
    VideoWindow window(400, 300);
    window.m_backgroundColor = 0x603020;
    window.m_root.m_localRect = REC2{0, 0, 200, 150};
    window.video->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    const uint32_t background = 0x203060;
    const struct
    {
        int x, y;
        uint32_t colour;
    } points[] = {
        {100, 75, 0}, {0, 0, 0}, {199, 149, 0}, {200, 149, background}, {199, 150, background},
        {300, 75, background}, {100, 225, background}, {399, 299, background},
    };
    for (const auto& point : points)
        EXPECT_EQ(window.PixelAt(point.x, point.y), point.colour) << point.x << ", " << point.y;
}

// The picture's bitmap is kept from paint to paint; after the renderer
// loses its device the next paint makes it again on the new device.
TEST(GuiVideoPicture, ThePictureComesBackAfterADeviceLoss)
{
    VideoWindow window(320, 240);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-png.avi").c_str()));
    window.video->SetLoop(true);
    ASSERT_TRUE(window.video->Play());
    ASSERT_TRUE(PumpUntil([&] { return window.PixelAt(160, 120) != 0; }));
    window.video->SetPaused(true);
    PumpVideoMessages();
    const uint32_t picture = window.PixelAt(160, 120);
    ASSERT_NE(picture, 0u);

    window.m_gpu.SimulateDeviceLossAtNextEndDraw();
    window.PixelAt(160, 120);
    EXPECT_EQ(window.PixelAt(160, 120), picture);
    EXPECT_EQ(window.PixelAt(10, 120), picture);
}

// A control without area converts nothing: the picture stays until a real
// size comes back, then frames come at that size again.
TEST(GuiVideoPicture, ALayoutToNothingKeepsThePictureAndBackRestoresIt)
{
    VideoWindow window(400, 300);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-png.avi").c_str()));
    window.video->SetLoop(true);
    ASSERT_TRUE(window.video->Play());
    ASSERT_TRUE(PumpUntil([&] { return window.video->GetShownSize().x == 400; }));

    window.m_root.m_localRect = REC2{0, 0, 0, 0};
    window.video->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    EXPECT_EQ(window.video->GetFitRect().w, 0);
    // Three frame times at least.
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start > 350; });
    EXPECT_EQ(window.video->GetShownSize().x, 400);
    EXPECT_EQ(window.video->GetShownSize().y, 300);

    window.m_root.m_localRect = REC2{0, 0, 200, 150};
    window.video->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return window.video->GetShownSize().x == 200; }));
    EXPECT_EQ(window.video->GetShownSize().y, 150);
    EXPECT_NE(window.PixelAt(100, 75), 0u);
}

// The third frame is larger than the stream's size: it is converted from
// its own size and shows its own colour, and the frames after it theirs.
// The clip loops, so a busy machine that samples slowly still meets it.
TEST(GuiVideoPicture, AFrameOfAnotherSizeShowsItsColour)
{
    VideoWindow window(320, 240);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-png-grow.avi").c_str()));
    window.video->SetLoop(true);
    ASSERT_TRUE(window.video->Play());
    ASSERT_TRUE(PumpUntil([&] { return NearColour(window.PixelAt(160, 120), FrameColour(2)); }));
    ASSERT_TRUE(PumpUntil([&] { return NearColour(window.PixelAt(160, 120), FrameColour(3)); }));
    EXPECT_EQ(window.video->GetShownSize().x, 320);
    EXPECT_EQ(window.notices, 0);
}

// Frames that a decoder holds back come out only once it is drained.
int FramesAfterTheDrain(const char* path, int threads)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path, nullptr, nullptr) < 0)
        return -1;
    const AVCodec* decoder = nullptr;
    int drained = -1;
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                           : -1;
    AVCodecContext* codec = stream >= 0 && decoder ? avcodec_alloc_context3(decoder) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (codec && packet && frame && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0)
    {
        codec->thread_count = threads;
        if (avcodec_open2(codec, decoder, nullptr) >= 0)
        {
            while (av_read_frame(format, packet) >= 0)
            {
                if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                {
                    while (avcodec_receive_frame(codec, frame) == 0)
                        av_frame_unref(frame);
                }
                av_packet_unref(packet);
            }
            avcodec_send_packet(codec, nullptr);
            drained = 0;
            while (avcodec_receive_frame(codec, frame) == 0)
            {
                drained++;
                av_frame_unref(frame);
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return drained;
}

TEST(GuiVideoPicture, TwoDecoderThreadsShowTheLastFrameBeforeTheEnd)
{
    const std::string path = VideoMediaFile("clip-png.avi");
    // Otherwise the drain would not be exercised.
    ASSERT_GT(FramesAfterTheDrain(path.c_str(), 2), 0);

    VideoWindow window(320, 240);
    window.video->SetDecoderThreads(2);
    ASSERT_TRUE(window.video->Open(path.c_str()));
    uint32_t atEnd = 0;
    window.onNotice = [&] { atEnd = window.PixelAt(160, 120); };
    ASSERT_TRUE(window.video->Play());
    ASSERT_TRUE(PumpUntil([&] { return window.notices > 0; }));
    EXPECT_TRUE(NearColour(atEnd, FrameColour(MEDIA_PNG_FRAMES - 1))) << std::hex << atEnd;
}
}  // namespace
