// Sound effects without a sound device, and the application window's wave
// list; waves that play run in the sound-device pass.
#include "platform/SWave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SMediaServices.h"
#include "platform/SWndApp.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{

class WaveListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPlatformForTests();
        const std::string name = "@KANDRELWAVES" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(app.Create(name.c_str(), nullptr));
        g_appWnd = &app;
    }
    void TearDown() override { g_appWnd = nullptr; }

    // Whether the wave timer was running; it is stopped by asking.
    bool TimerWasRunning() { return KillTimer(app.GetHandle(), SWndApp::WAVE_TIMER) != 0; }

    SWndApp app;
};

TEST(Wave, WithoutADeviceNothingIsCreated)
{
    ASSERT_EQ(g_directSound, nullptr);
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    std::vector<short> samples(2205);
    SWave wave;
    EXPECT_FALSE(wave.Create(format, samples.data(), static_cast<uint32_t>(samples.size() * 2)));
    EXPECT_FALSE(wave.Play());
    wave.Update();
    wave.Stop();
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_EQ(wave.GetFrame(), 0u);
}

TEST_F(WaveListTest, TimerRunsWhileTheListIsNotEmpty)
{
    SWave first, second;
    EXPECT_FALSE(TimerWasRunning());
    app.AddWave(&first);
    app.AddWave(&first);
    EXPECT_EQ(app.GetWaveCount(), 1);
    app.AddWave(&second);
    app.RemoveWave(&first);
    EXPECT_EQ(app.GetWaveCount(), 1);
    EXPECT_TRUE(TimerWasRunning());
    app.AddWave(&first);
    app.RemoveWave(&first);
    app.RemoveWave(&second);
    EXPECT_EQ(app.GetWaveCount(), 0);
    EXPECT_FALSE(TimerWasRunning());
}

TEST_F(WaveListTest, DestroyedWaveLeavesTheList)
{
    SWave kept;
    app.AddWave(&kept);
    {
        SWave gone;
        app.AddWave(&gone);
        EXPECT_EQ(app.GetWaveCount(), 2);
    }
    EXPECT_EQ(app.GetWaveCount(), 1);
    // A step walks only the wave that is left.
    SendMessageA(app.GetHandle(), WM_TIMER, SWndApp::WAVE_TIMER, 0);
    app.RemoveWave(&kept);
}

}  // namespace
