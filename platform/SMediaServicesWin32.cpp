#include "platform/SMediaServices.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

IDirectSound8* g_directSound = nullptr;
bool g_ffmpegStarted = false;

bool SStartAudioService(HWND window)
{
    SStopAudioService();
    constexpr int TRIES = 10;
    constexpr DWORD RETRY_MS = 500;
    for (int attempt = 0; attempt < TRIES; attempt++)
    {
        IDirectSound8* device = nullptr;
        const HRESULT result = DirectSoundCreate8(nullptr, &device, nullptr);
        if (SUCCEEDED(result) && device)
        {
            device->SetCooperativeLevel(window, DSSCL_PRIORITY);
            g_directSound = device;
            return true;
        }
        // Only a device held by another program or a missing driver may come
        // back; anything else (Wine without a sound device answers
        // E_INVALIDARG) will not.
        if (result != DSERR_ALLOCATED && result != DSERR_NODRIVER)
            break;
        const DWORD start = timeGetTime();
        while (timeGetTime() - start < RETRY_MS)
            Sleep(10);
    }
    return false;
}

void SStopAudioService()
{
    if (g_directSound)
    {
        g_directSound->Release();
        g_directSound = nullptr;
    }
}

void SStartVideoService()
{
    // The framework writes no log: FFmpeg's messages would go to stderr.
    av_log_set_level(AV_LOG_QUIET);
    avformat_network_init();
    g_ffmpegStarted = true;
}

void SStopVideoService()
{
    if (!g_ffmpegStarted)
        return;
    avformat_network_deinit();
    g_ffmpegStarted = false;
}
