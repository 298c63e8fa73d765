#pragma once

#include <windows.h>

#include <cstdint>

#include "core/SString.h"
// g_directSound and g_ffmpegStarted, which the services below set.
#include "platform/SMediaServices.h"

class SStream;

// Services that SInit starts (the init flags).
enum
{
    SINIT_NETWORK = 0x1,    // Winsock 2.2
    SINIT_AUDIO = 0x2,      // the DirectSound device
    SINIT_VIDEO = 0x4,      // the video decoders' services
    SINIT_HOSTED = 0x8,     // the host owns COM: neither initialised nor uninitialised
    SINIT_FOCUSMARK = 0x10, // windows mark the focused control
};

// The application identifier that a second start looks for.
constexpr const char* SAPP_ID = "KANDREL";
constexpr int SAPP_ID_SIZE = 16;

// --- Framework globals, valid between SInit and SExit ----------------------------
extern HINSTANCE g_hInstance;
extern uint32_t g_initFlags;
// Names the hidden application window: "@" followed by it.
extern char g_appId[SAPP_ID_SIZE];
// The custom default font name (empty: "Segoe UI") and its size.
extern SString g_fontName;
extern float g_fontSize;
// The application calls WSACleanup when it is set.
extern bool g_netStarted;
extern SString g_emptyString;
// Entry i is 1 shifted left by i.
extern uint64_t g_bitMask[64];
// The argument count, the program's path and folder; with SINIT_HOSTED the
// module's file name.
extern int g_argc;
extern SString g_exePath;
extern SString g_exeFolder;
extern SString g_modulePath;
// The search state of text editors that do not keep their own.
extern SString g_findText;
extern SString g_replaceText;
extern bool g_matchCase;

// How long a second start waits for the running instance's window.
constexpr DWORD SINSTANCE_WAIT_MS = 3000;
// Before anything else: when the application of the identifier already runs
// (its hidden window "@" + identifier, "@KANDREL", exists), asks it to come forward and answers true; the
// program then ends without SInit or SExit. The first start takes a named
// mutex of the user (SInstanceMutexName), held until SExit; a start that finds
// it held while the window does not exist yet polls for the window up to
// waitMs, then activates it and answers true. When the holder releases the
// name first, this start takes it and answers false; when the window never
// comes, it answers true.
bool SActivateRunningInstance(const char* appId = SAPP_ID, DWORD waitMs = SINSTANCE_WAIT_MS);
// The single-instance mutex of an application identifier, per user.
SString SInstanceMutexName(const char* appId);
// Creates the framework's global state and starts the services of the flags.
// Once per process, on the main thread. Always true: a service that cannot
// start leaves its global unset.
bool SInit(HINSTANCE instance, uint32_t flags, const char* appId, const char* fontName, float fontSize);
// Frees what SInit made. The application stops the services it reads from
// the globals (Winsock, DirectSound) first.
void SExit();
// Writes the module's resource of the type and integer identifier to the
// stream at its position. False, with nothing written, when the resource is
// missing or cannot be loaded.
bool SLoadResource(HMODULE module, const char* type, int id, SStream* stream);
