// The video control with a sound device: run with Wine's null output
// (KANDREL_AUDIO=null scripts/wine-env.sh ...). The sound's position times
// the frames; Wine's play cursor runs several times faster than real time,
// so these tests follow frames and events, never wall time.
#include "gui/controls/SGuiVideo.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "gui/SInit.h"
#include "platform/SMediaServices.h"
#include "tests/gui/controls/SGuiVideoTestSupport.h"

namespace
{
// The framework started once for the process, with its sound device.
class SoundEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        char appId[SAPP_ID_SIZE];
        std::snprintf(appId, sizeof(appId), "KV%lX", GetCurrentProcessId());
        SInit(nullptr, SINIT_AUDIO, appId, "", 12.0f);
    }
    void TearDown() override
    {
        SStopAudioService();
        SExit();
    }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new SoundEnvironment);

// The sound ends with the picture: once the sound has played its length the
// clock goes on by wall time, so the last frame is shown and the end comes,
// instead of the clock standing still at the sound's length.
TEST(GuiVideoSound, AClipWhoseSoundEndsWithItsPictureReachesItsEnd)
{
    ASSERT_NE(g_directSound, nullptr) << "no sound device: run with KANDREL_AUDIO=null";
    VideoWindow window(200, 150);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-raw.avi").c_str()));
    uint32_t atEnd = 0;
    window.onNotice = [&] {
        const VEC2 centre = window.Centre();
        atEnd = window.PixelAt(centre.x, centre.y);
    };
    ASSERT_TRUE(window.video->Play());
    FrameOrder order(MEDIA_RAW_FRAMES);
    bool inOrder = true;
    ASSERT_TRUE(PumpUntil([&] {
        const VEC2 centre = window.Centre();
        inOrder &= order.See(window.PixelAt(centre.x, centre.y));
        return window.notices > 0;
    }));
    EXPECT_TRUE(inOrder);
    ASSERT_FALSE(order.Seen().empty());
    EXPECT_TRUE(NearColour(atEnd, FrameColour(MEDIA_RAW_FRAMES - 1))) << std::hex << atEnd;
    EXPECT_EQ(window.endsBeforeNotice, 1);
    EXPECT_EQ(window.notices, 1);
}

// A paused video holds its picture while the sound is paused too.
TEST(GuiVideoSound, APauseHoldsThePicture)
{
    ASSERT_NE(g_directSound, nullptr) << "no sound device: run with KANDREL_AUDIO=null";
    VideoWindow window(200, 150);
    ASSERT_TRUE(window.video->Open(VideoMediaFile("clip-raw.avi").c_str()));
    ASSERT_TRUE(window.video->Play());
    const VEC2 centre = window.Centre();
    ASSERT_TRUE(PumpUntil([&] { return window.PixelAt(centre.x, centre.y) != 0; }));
    window.video->SetPaused(true);
    PumpVideoMessages();
    const uint32_t held = window.PixelAt(centre.x, centre.y);
    Sleep(300);
    PumpVideoMessages();
    EXPECT_EQ(window.PixelAt(centre.x, centre.y), held);
    window.video->SetPaused(false);
    ASSERT_TRUE(PumpUntil([&] { return window.notices > 0; }));
    EXPECT_EQ(window.video->ends, 1);
}
}  // namespace
