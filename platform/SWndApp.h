#pragma once

#include "core/SArray.h"
#include "platform/SWnd.h"

class SGui;
class SGuiBase;
class SWave;

// Mouse buttons, as bits: the capture messages carry one of them, and the
// toolkit's mouse notification combines them with its action bits.
enum
{
    MOUSE_LEFT = 0x1,
    MOUSE_MIDDLE = 0x2,
    MOUSE_RIGHT = 0x4,
};

// The process's hidden application window (g_appWnd). It holds the Win32
// mouse capture on behalf of the toolkit's visible windows, which never
// capture the mouse themselves, and forwards captured moves, the release of
// the capturing button and the loss of capture to the window that asked for
// it. It also turns an activation request of a second instance into an
// activation of the application's main window, and steps the listed sound
// effects on its timer.
class SWndApp : public SWnd
{
public:
    // The timer that steps the waves, and its period in milliseconds.
    static constexpr UINT_PTR WAVE_TIMER = 1;
    static constexpr UINT WAVE_TIMER_PERIOD = 10;

    SWndApp();
    // Forgets the waves (they belong to their owners).
    ~SWndApp() override;
    // Captured mouse input, capture loss, activation requests and the wave
    // timer; then every message goes on to SWnd::WndProc.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The wave list, used on the window's thread. Adding a listed wave does
    // nothing; the timer runs while the list is not empty. A wave may be
    // removed during a step (from its own hooks or another wave's).
    void AddWave(SWave* wave);
    void RemoveWave(SWave* wave);
    int GetWaveCount() const { return m_waves.GetCount(); }

    // The visible window that owns the capture, or null when no capture is
    // active. The toolkit sets the capture fields and then calls SetCapture
    // on this window.
    HWND m_captureWnd;
    // The control that asked for the capture, or null for the window itself.
    SGuiBase* m_captureCtrl;
    // The button that started the capture: MOUSE_LEFT, MOUSE_MIDDLE or
    // MOUSE_RIGHT.
    int m_captureButton;
    // The application's main window, told of activation requests; null until
    // the application sets it.
    SGui* m_application;

    // How an activation request reaches the main window. The toolkit sits
    // above this layer, so it installs the call (its window's activation
    // event) here; without it, or without an application window, a request
    // does nothing.
    typedef void (*ActivateHandler)(SGui* application);
    static ActivateHandler s_activateHandler;

private:
    // SWave::Update on every listed wave, in list order.
    void StepWaves();
    // Sends a capture message with a point given in this window's client
    // coordinates, converted to the capture window's.
    void SendCaptureMessage(HWND target, UINT message, POINT point) const;
    // Ends the capture on the release of the capture button.
    void OnButtonUp(int button, LPARAM lParam);

    SArray<SWave*> m_waves;
    // The index StepWaves is at, or -1 outside a step; a removal during the
    // step moves it so that no wave is skipped or stepped twice.
    int m_waveStep;
};

// The hidden application window; made and destroyed by the framework's
// start-up and shut-down.
extern SWndApp* g_appWnd;
