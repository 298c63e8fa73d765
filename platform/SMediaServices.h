#pragma once

struct IDirectSound8;
// The handle type as <windows.h> declares it (STRICT), so this header stays
// free of the platform headers.
struct HWND__;
typedef HWND__* HWND;

// The framework's sound and FFmpeg services. The framework's start-up calls
// the Start functions for the services its flags ask for; the program calls
// the Stop functions at exit, before the framework's shut-down and only once
// every SAudio, SWave and video control is gone (they use the device and
// FFmpeg until then).

// The DirectSound device, or null when the sound service is off or no device
// could be made. SWave and SAudio read it; a stream without it plays silently.
extern IDirectSound8* g_directSound;
// Set while the FFmpeg service runs; image scaling goes through swscale then.
extern bool g_ffmpegStarted;

// Creates the default DirectSound device into g_directSound, with priority
// cooperation on the given window (the hidden application window). A device
// that is busy or has no driver is tried again after 500 ms, up to 10 tries
// in all; any other failure ends the tries. False, g_directSound null, when
// no device could be made.
bool SStartAudioService(HWND window);
// Releases the device and clears g_directSound.
void SStopAudioService();

// Sets g_ffmpegStarted and starts FFmpeg's network layer.
void SStartVideoService();
// Stops FFmpeg's network layer when the service runs and clears the flag.
void SStopVideoService();
