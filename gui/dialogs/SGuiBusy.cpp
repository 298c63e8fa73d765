#include "gui/dialogs/SGuiBusy.h"

#include "core/SJsonObj.h"
#include "core/SString.h"
#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"

namespace
{
// The caption's bullet is one byte of the ANSI code page (0x95 in code page
// 1252); Create replaces the caption anyway.
const char BUSY_LAYOUT[] =
    "{\"version\":1,\"width\":400,\"height\":100,\"style\":3,\"caption\":\"Quorlyn \x95 Busy\",\"root\":{\"type\":1,"
    "\"color\":4278190080,\"ctrls\":[{\"type\":5527636,\"id\":32,\"name\":\"MSG\",\"align\":17,\"caption\":\"Please "
    "wait...\",\"margin\":2}]}}";

constexpr UINT POLL_TIMER = 10;
constexpr UINT POLL_INTERVAL_MS = 100;
constexpr int BUSY_MIN_SIZE = 100;

enum
{
    WORKER_DOWNLOADING = 1,
    WORKER_INSTALLING = 2,
};
}  // namespace

SGuiBusy::SGuiBusy() : m_thread(nullptr), m_message(nullptr)
{
}

bool SGuiBusy::Create(const char* caption, SGui* owner, SThread* thread)
{
    m_thread = thread;
    SJsonObj layout;
    if (!layout.Parse(BUSY_LAYOUT) || !CreateFromLayout(&layout, owner ? owner->m_hwnd : nullptr, false))
        return false;
    SetWindowTextA(m_hwnd, caption ? caption : "");
    m_caption = caption ? caption : "";
    return true;
}

int64_t SGuiBusy::OnEvent(int code, int64_t a, int64_t b, void*)
{
    switch (code)
    {
    case GUI_EVENT_LAYOUT:
        m_message = FindCtrlByName("MSG");
        m_minWidth = BUSY_MIN_SIZE;
        m_minHeight = BUSY_MIN_SIZE;
        return 0;
    case GUI_EVENT_DESTROY:
        m_message = nullptr;
        return 0;
    case GUI_EVENT_CLOSE:
        return -1;
    case GUI_EVENT_SHOW:
        if (m_thread)
        {
            m_thread->Start();
            SetTimer(m_hwnd, POLL_TIMER, POLL_INTERVAL_MS, nullptr);
        }
        return 0;
    case GUI_EVENT_TIMER:
        // The worker counts as running from Start on, so one that has not
        // begun yet is not taken for one that ended.
        if (m_thread && !m_thread->IsRunning())
            EndModal(0);
        return 0;
    case GUI_EVENT_WORKER:
    {
        SString text;
        if (a == WORKER_DOWNLOADING)
            text.Format("Downloading... %lld%%", static_cast<long long>(b));
        else if (a == WORKER_INSTALLING)
            text = "Installing...";
        else
            return 0;
        if (m_message)
            m_message->SetCaption(text);
        Invalidate();
        return 0;
    }
    case GUI_EVENT_MODAL_END:
        if (m_hwnd)
            KillTimer(m_hwnd, POLL_TIMER);
        // A loop ended early (a quit, the caller's EndModal) leaves the
        // worker running: it is asked to stop and waited for. One that does
        // not end within the wait (stuck in a blocking call) is terminated,
        // the threads' last resort, rather than freezing the program.
        if (m_thread)
            m_thread->Stop(SThread::STOP_WAIT);
        m_thread = nullptr;
        return 0;
    default:
        return 0;
    }
}
