// Sound through a real DirectSound device: run with Wine's null output
// (KANDREL_AUDIO=null scripts/wine-env.sh ...). Wine's play cursor runs
// about 3.7 times faster than real time in steps of about 10 ms, so these
// tests count positions, bytes and events, never wall time.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "media-fixtures.h"
#include "platform/SAudio.h"
#include "platform/SMediaServices.h"
#include "platform/SWave.h"
#include "platform/SWndApp.h"
#include "tests/platform/MediaTestHelpers.h"

namespace
{

class SoundDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPlatformForTests();
        const std::string name = "@KANDRELSOUND" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(app.Create(name.c_str(), nullptr));
        g_appWnd = &app;
        ASSERT_TRUE(SStartAudioService(app.GetHandle())) << "no sound device: run with KANDREL_AUDIO=null";
    }
    void TearDown() override
    {
        SStopAudioService();
        g_appWnd = nullptr;
    }

    SWndApp app;
};

class RecordingAudio : public SAudio
{
public:
    ~RecordingAudio() override { Close(); }
    void OnEnd() override { ends++; }
    std::atomic<int> ends{0};
};

// The tone's sound after conversion to 44100 Hz stereo, and what one packet
// of the WAV reader (4096 bytes of 16-bit mono) becomes.
constexpr int TONE_BYTES = MEDIA_TONE_SAMPLES * (44100 / MEDIA_SAMPLE_RATE) * 4;
constexpr int PACKET_BYTES = 4096 / 2 * (44100 / MEDIA_SAMPLE_RATE) * 4;
// The resampler may give a few samples more than the exact ratio.
constexpr int RESAMPLER_SLACK_BYTES = 1024;

TEST_F(SoundDeviceTest, AudioPlaysToItsEnd)
{
    RecordingAudio audio;
    ASSERT_TRUE(audio.Open(MediaFile("tone.wav").c_str()));
    ASSERT_TRUE(audio.Play());
    int highest = 0;
    ASSERT_TRUE(WaitUntil([&] {
        highest = std::max(highest, audio.GetTime());
        return audio.ends > 0;
    }));
    EXPECT_GT(highest, 250);
    EXPECT_LE(highest, 300);
    EXPECT_EQ(audio.ends, 1);
    EXPECT_TRUE(audio.IsStopped());
}

// Each pass of a loop starts at position 0 with the file read from its start
// into the ring ahead of the play cursor: a pass that kept the end-of-file
// mark would queue one packet at a time, and one written behind the play
// cursor would wait for a whole turn of the ring.
TEST_F(SoundDeviceTest, AudioLoopQueuesEachPassFromItsStart)
{
    static_assert(PACKET_BYTES < TONE_BYTES, "the tone spans several packets");
    RecordingAudio audio;
    ASSERT_TRUE(audio.Open(MediaFile("tone.wav").c_str()));
    audio.SetLoop(true);
    ASSERT_TRUE(audio.Play());
    int restarts = 0;
    int previous = 0;
    int passHighest = 0;
    int passQueued = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int now = audio.GetTime();
            if (now < previous)
            {
                if (restarts > 0)
                {
                    EXPECT_GT(passHighest, 250) << "pass " << restarts;
                }
                restarts++;
                passHighest = 0;
                passQueued = 0;
            }
            // Shortly after a restart: with the whole file queued, more than
            // a packet is still ahead of the play cursor until about 200 ms.
            if (restarts > 0 && now < 150)
                passQueued = std::max(passQueued, audio.GetQueuedBytes());
            if (restarts > 0 && now > 250 && passHighest <= 250)
            {
                EXPECT_GT(passQueued, PACKET_BYTES) << "pass " << restarts;
                EXPECT_LE(passQueued, TONE_BYTES + RESAMPLER_SLACK_BYTES) << "pass " << restarts;
            }
            passHighest = std::max(passHighest, now);
            previous = now;
            return restarts >= 3 && passHighest > 250;
        },
        10000, true));
    audio.Stop();
    EXPECT_EQ(audio.ends, 0);
}

TEST_F(SoundDeviceTest, AudioPauseHoldsThePosition)
{
    RecordingAudio audio;
    ASSERT_TRUE(audio.Open(MediaFile("clip-raw.avi").c_str()));
    ASSERT_TRUE(audio.Play());
    ASSERT_TRUE(WaitUntil([&] { return audio.GetTime() > 100; }));
    // The position holds from the moment the pause is set.
    audio.SetPaused(true);
    const int held = audio.GetTime();
    Sleep(200);
    EXPECT_EQ(audio.GetTime(), held);
    audio.SetPaused(false);
    EXPECT_TRUE(WaitUntil([&] { return audio.GetTime() > held; }));
    EXPECT_TRUE(WaitUntil([&] { return audio.ends > 0; }));
}

// A wave that records what its hooks see.
class RecordingWave : public SWave
{
public:
    void OnUpdate() override
    {
        frames.push_back(GetFrame());
        volumes.push_back(GetAppliedLinear());
    }
    void OnEnd() override
    {
        ends++;
        if (leaveListOnEnd)
            g_appWnd->RemoveWave(this);
    }
    std::vector<uint32_t> frames;
    std::vector<float> volumes;
    int ends = 0;
    bool leaveListOnEnd = false;
};

// One second of a 440 Hz tone, 16-bit mono at 22050 Hz.
bool CreateTone(SWave* wave)
{
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    std::vector<short> samples(22050);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = static_cast<short>(8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 22050));
    return wave->Create(format, samples.data(), static_cast<uint32_t>(samples.size() * 2));
}

TEST_F(SoundDeviceTest, WaveWithLoopJumpsBackToTheLoopStart)
{
    RecordingWave wave;
    ASSERT_TRUE(CreateTone(&wave));
    const uint32_t loopStart = 5512, loopEnd = 11025;
    wave.SetLoop(true, loopStart, loopEnd);
    ASSERT_TRUE(wave.Play());
    app.AddWave(&wave);
    int jumps = 0;
    ASSERT_TRUE(WaitUntil([&] {
        jumps = 0;
        for (size_t i = 1; i < wave.frames.size(); i++)
            jumps += wave.frames[i] < wave.frames[i - 1];
        return jumps >= 3;
    }));
    // After the first jump the play position stays in the loop section (a
    // timer step late at most: well before the end of the sound).
    size_t first = 1;
    while (wave.frames[first] >= wave.frames[first - 1])
        first++;
    for (size_t i = first; i < wave.frames.size(); i++)
    {
        EXPECT_GE(wave.frames[i], loopStart) << i;
        EXPECT_LT(wave.frames[i], wave.GetFrameCount()) << i;
    }
    EXPECT_EQ(wave.ends, 0);
    app.RemoveWave(&wave);
}

TEST_F(SoundDeviceTest, WaveWithoutLoopEndsAtTheLoopEndAndRewinds)
{
    RecordingWave wave;
    ASSERT_TRUE(CreateTone(&wave));
    wave.SetLoop(false, 0, 11025);
    ASSERT_TRUE(wave.Play());
    app.AddWave(&wave);
    ASSERT_TRUE(WaitUntil([&] { return wave.ends > 0; }));
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_EQ(wave.GetFrame(), 0u);
    app.RemoveWave(&wave);
}

TEST_F(SoundDeviceTest, FadedWaveStopsWithOnEndWhenTheFadeHasRunOut)
{
    RecordingWave wave;
    ASSERT_TRUE(CreateTone(&wave));
    wave.SetLoop(true, 0, wave.GetFrameCount());
    wave.SetVolume(0.8f);
    // A stopped wave hears OnEnd on every step until it leaves the list.
    wave.leaveListOnEnd = true;
    ASSERT_TRUE(wave.Play());
    wave.FadeOut(300);
    app.AddWave(&wave);
    ASSERT_TRUE(WaitUntil([&] { return wave.ends > 0; }));
    EXPECT_EQ(wave.ends, 1);
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_FALSE(wave.IsFading());
    // The volume fell during the fade and is the set one again after it.
    ASSERT_FALSE(wave.volumes.empty());
    EXPECT_TRUE(std::is_sorted(wave.volumes.rbegin(), wave.volumes.rend()));
    EXPECT_LT(wave.volumes.back(), 0.8f);
    EXPECT_FLOAT_EQ(wave.GetAppliedLinear(), 0.8f);
}

// The step walks the list by index: a wave that takes itself off during the
// step must not make the step skip the wave after it.
TEST_F(SoundDeviceTest, WaveLeavingTheListDuringAStepSkipsNoOther)
{
    RecordingWave leaving, staying;
    ASSERT_TRUE(CreateTone(&leaving));
    ASSERT_TRUE(CreateTone(&staying));
    leaving.leaveListOnEnd = true;
    staying.SetLoop(true, 0, staying.GetFrameCount());
    ASSERT_TRUE(staying.Play());
    // Not playing: its first step reports the end.
    app.AddWave(&leaving);
    app.AddWave(&staying);
    KillTimer(app.GetHandle(), SWndApp::WAVE_TIMER);
    SendMessageA(app.GetHandle(), WM_TIMER, SWndApp::WAVE_TIMER, 0);
    EXPECT_EQ(leaving.ends, 1);
    EXPECT_EQ(staying.frames.size(), 1u);
    EXPECT_EQ(app.GetWaveCount(), 1);
    SendMessageA(app.GetHandle(), WM_TIMER, SWndApp::WAVE_TIMER, 0);
    EXPECT_EQ(leaving.ends, 1);
    EXPECT_EQ(staying.frames.size(), 2u);
    app.RemoveWave(&staying);
}

}  // namespace
