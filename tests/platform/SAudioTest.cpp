// The audio stream without a sound device (Wine's default: no device), where
// it plays silently; the device path runs in the sound-device pass.
#include "platform/SAudio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "media-fixtures.h"
#include "platform/SMediaServices.h"
#include "tests/platform/MediaTestHelpers.h"

namespace
{

class RecordingAudio : public SAudio
{
public:
    // Ends the feeder while this object's OnEnd still exists.
    ~RecordingAudio() override { Close(); }

    void OnEnd() override
    {
        endThread = GetCurrentThreadId();
        if (endSleepMs)
            Sleep(endSleepMs);
        if (stopInOnEnd)
            Stop();
        ends++;
    }

    std::atomic<int> ends{0};
    std::atomic<DWORD> endThread{0};
    DWORD endSleepMs = 0;
    bool stopInOnEnd = false;
};

class AudioTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPlatformForTests();
        ASSERT_EQ(g_directSound, nullptr);
    }
};

// Wine without a sound device refuses at once with E_INVALIDARG: a failure
// that retrying cannot mend, so the service does not wait 10 x 500 ms.
TEST(AudioService, WithoutADeviceGivesUpAtOnce)
{
    StartPlatformForTests();
    const DWORD start = GetTickCount();
    const bool started = SStartAudioService(nullptr);
    const DWORD elapsed = GetTickCount() - start;
    if (started)
    {
        SStopAudioService();
        GTEST_SKIP() << "this machine has a sound device";
    }
    EXPECT_EQ(g_directSound, nullptr);
    EXPECT_LT(elapsed, 2000u);
}

struct OpenRow
{
    const char* file;
    bool opens;
    int durationMs;
};

class AudioOpen : public testing::TestWithParam<OpenRow>
{
protected:
    void SetUp() override { StartPlatformForTests(); }
};

TEST_P(AudioOpen, OpensOnlyFilesWithAnAudioTrack)
{
    const OpenRow row = GetParam();
    SAudio audio;
    EXPECT_EQ(audio.Open(MediaFile(row.file).c_str()), row.opens);
    EXPECT_EQ(audio.IsOpen(), row.opens);
    EXPECT_EQ(audio.GetDurationMs(), row.durationMs);
    EXPECT_TRUE(audio.IsStopped());
    EXPECT_EQ(audio.GetTime(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioOpen,
                         testing::Values(OpenRow{"tone.wav", true, 300}, OpenRow{"clip-raw.avi", true, 1200},
                                         OpenRow{"clip-raw-silent.avi", false, 0}, OpenRow{"clip-png.avi", false, 0},
                                         OpenRow{"media-fixtures.h", false, 0}, OpenRow{"missing.wav", false, 0}));

TEST_F(AudioTest, OpensAPathInTheActiveCodePage)
{
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    // "töne.wav" in code page 1252: not valid UTF-8, which FFmpeg's own file
    // input would expect.
    const std::string path = std::string(folder) + "t\xF6ne" + std::to_string(GetCurrentProcessId()) + ".wav";
    ASSERT_TRUE(CopyFileA(MediaFile("tone.wav").c_str(), path.c_str(), FALSE));
    {
        SAudio audio;
        EXPECT_TRUE(audio.Open(path.c_str()));
        EXPECT_EQ(audio.GetDurationMs(), 300);
    }
    DeleteFileA(path.c_str());
}

TEST_F(AudioTest, ClosedStreamDoesNothing)
{
    SAudio audio;
    EXPECT_FALSE(audio.Play());
    audio.Stop();
    audio.SetPaused(true);
    audio.Close();
    EXPECT_EQ(audio.GetTime(), 0);
    EXPECT_TRUE(audio.IsStopped());
}

TEST_F(AudioTest, WithoutADevicePlaysSilentlyToItsEnd)
{
    RecordingAudio audio;
    ASSERT_TRUE(audio.Open(MediaFile("tone.wav").c_str()));
    ASSERT_TRUE(audio.Play());
    EXPECT_FALSE(audio.IsStopped());
    int highest = 0;
    int previous = 0;
    bool backwards = false;
    ASSERT_TRUE(WaitUntil([&] {
        const int now = audio.GetTime();
        backwards |= audio.ends == 0 && now < previous;
        previous = now;
        highest = std::max(highest, now);
        return audio.ends > 0;
    }));
    EXPECT_FALSE(backwards);
    EXPECT_GT(highest, 0);
    EXPECT_LE(highest, 300);
    EXPECT_EQ(audio.ends, 1);
    EXPECT_NE(audio.endThread, GetCurrentThreadId());
    EXPECT_TRUE(audio.IsStopped());
    EXPECT_EQ(audio.GetTime(), 0);
}

class AudioFormats : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { StartPlatformForTests(); }
};

// Every source format reaches the end through the resampler: a conversion
// error would end the stream quietly, without OnEnd. WAV headers give only a
// channel count, so the resampler's input layout is the usual one for it.
TEST_P(AudioFormats, PlaySilentlyToTheEnd)
{
    RecordingAudio audio;
    ASSERT_TRUE(audio.Open(MediaFile(GetParam()).c_str()));
    EXPECT_EQ(audio.GetDurationMs(), 300);
    ASSERT_TRUE(audio.Play());
    int highest = 0;
    ASSERT_TRUE(WaitUntil([&] {
        highest = std::max(highest, audio.GetTime());
        return audio.IsStopped();
    }));
    audio.Stop();
    EXPECT_EQ(audio.ends, 1);
    EXPECT_GT(highest, 0);
}

INSTANTIATE_TEST_SUITE_P(Wave, AudioFormats,
                         testing::Values("tone.wav", "tone-u8-stereo.wav"));

TEST_F(AudioTest, TrackOfAVideoPlaysToItsEnd)
{
    RecordingAudio audio;
    ASSERT_TRUE(audio.Open(MediaFile("clip-raw.avi").c_str()));
    ASSERT_TRUE(audio.Play());
    int highest = 0;
    ASSERT_TRUE(WaitUntil([&] {
        highest = std::max(highest, audio.GetTime());
        return audio.ends > 0;
    }));
    // Most of the 1.2 s at least (the silent clock may jump over the last
    // polls on a busy machine), not a stream that ended early.
    EXPECT_GT(highest, 600);
    EXPECT_LE(highest, 1200);
}

TEST_F(AudioTest, LoopStartsEachPassAtZero)
{
    RecordingAudio audio;
    ASSERT_TRUE(audio.Open(MediaFile("tone.wav").c_str()));
    audio.SetLoop(true);
    ASSERT_TRUE(audio.Play());
    int restarts = 0;
    int previous = 0;
    int highest = 0;
    // Without a device the position follows the feeder's polls of the wall
    // clock, so a feeder held up by a busy machine may jump over the end of
    // a pass: the length of the passes shows in the best of them. (A pass
    // that kept the end-of-file mark would stop after one packet, 93 ms.)
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int now = audio.GetTime();
            if (now < previous)
            {
                EXPECT_LT(now, 100) << "pass " << restarts;
                restarts++;
            }
            highest = std::max(highest, now);
            previous = now;
            return restarts >= 3;
        },
        10000, true));
    EXPECT_GT(highest, 250);
    EXPECT_LE(highest, 300);
    audio.Stop();
    EXPECT_TRUE(audio.IsStopped());
    EXPECT_EQ(audio.GetTime(), 0);
    EXPECT_EQ(audio.ends, 0);
}

TEST_F(AudioTest, PauseHoldsThePosition)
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
    EXPECT_TRUE(audio.IsPaused());
    audio.SetPaused(false);
    EXPECT_TRUE(WaitUntil([&] { return audio.GetTime() > held; }));
    EXPECT_TRUE(WaitUntil([&] { return audio.ends > 0; }));
}

TEST_F(AudioTest, StopRightAfterTheEndWaitsForOnEnd)
{
    RecordingAudio audio;
    audio.endSleepMs = 50;
    ASSERT_TRUE(audio.Open(MediaFile("tone.wav").c_str()));
    ASSERT_TRUE(audio.Play());
    // The flags say stopped before OnEnd runs.
    ASSERT_TRUE(WaitUntil([&] { return audio.IsStopped(); }));
    audio.Stop();
    EXPECT_EQ(audio.ends, 1);
}

TEST_F(AudioTest, OnEndMayStopItsOwnStream)
{
    RecordingAudio audio;
    audio.stopInOnEnd = true;
    ASSERT_TRUE(audio.Open(MediaFile("tone.wav").c_str()));
    ASSERT_TRUE(audio.Play());
    ASSERT_TRUE(WaitUntil([&] { return audio.ends > 0; }));
    audio.Stop();
    EXPECT_TRUE(audio.IsStopped());
}

TEST_F(AudioTest, StopMidStreamEndsWithoutOnEndAndPlayStartsOver)
{
    RecordingAudio audio;
    ASSERT_TRUE(audio.Open(MediaFile("clip-raw.avi").c_str()));
    ASSERT_TRUE(audio.Play());
    ASSERT_TRUE(WaitUntil([&] { return audio.GetTime() > 100; }));
    audio.Stop();
    EXPECT_TRUE(audio.IsStopped());
    EXPECT_EQ(audio.GetTime(), 0);
    EXPECT_EQ(audio.ends, 0);

    ASSERT_TRUE(audio.Play());
    int highest = 0;
    ASSERT_TRUE(WaitUntil([&] {
        highest = std::max(highest, audio.GetTime());
        return audio.ends > 0;
    }));
    // The second start played the file again from its start.
    EXPECT_GT(highest, 600);
}

TEST_F(AudioTest, DeletingAPlayingStreamEndsItsFeeder)
{
    RecordingAudio* audio = new RecordingAudio;
    ASSERT_TRUE(audio->Open(MediaFile("clip-raw.avi").c_str()));
    ASSERT_TRUE(audio->Play());
    ASSERT_TRUE(WaitUntil([&] { return audio->GetTime() > 0; }));
    delete audio;
}

}  // namespace
