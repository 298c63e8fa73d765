/*
 * Tests the busy dialog, which shows a worker thread's progress while a modal loop runs. A test
 * subclass feeds worker messages, timer ticks, close requests and posted test steps into OnEvent.
 * It records the label text after each worker event and the answer to each close request.
 * BuildBusy creates the window, attaches a hand-placed "MSG" label and points the worker's report
 * window at the dialog. DoModal then runs until the worker ends or a quit arrives.
 */
#include "gui/dialogs/SGuiBusy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
constexpr UINT TEST_MSG_STEP = WM_APP + 500;

// A busy dialog with its label "MSG" placed by hand. It turns the worker's
// messages and its timer into events as the window procedure does, records
// the label after each worker event and runs posted test steps.
class TestBusy : public SGuiBusy
{
public:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        // DoModal blocks the test, so a posted step is the only way to run test code inside the
        // loop.
        case TEST_MSG_STEP:
            m_step();
            return 0;
        case GUI_MSG_WORKER:
            OnEvent(GUI_EVENT_WORKER, static_cast<int64_t>(wParam), static_cast<int64_t>(lParam), nullptr);
            // Read after OnEvent, so each entry is the text that message produced: code 1 with 42
            // gives "Downloading... 42%".
            m_labels.push_back(m_message->GetCaption().GetText());
            return 0;
        case WM_TIMER:
            OnEvent(GUI_EVENT_TIMER, static_cast<int64_t>(wParam), 0, nullptr);
            return 0;
        case WM_CLOSE:
            // The answer is kept instead of closing the window; -1 means the dialog refused the
            // close.
            m_closeAnswers.push_back(OnEvent(GUI_EVENT_CLOSE, 0, 0, nullptr));
            return 0;
        default:
            return SGuiBusy::WndProc(message, wParam, lParam);
        }
    }

    std::function<void()> m_step = [] {};
    std::vector<std::string> m_labels;
    std::vector<int64_t> m_closeAnswers;
};

void BuildBusy(TestBusy* busy, SThread* worker)
{
    const REC2 rect = {60, 60, 400, 100};
    ASSERT_TRUE(busy->SGui::Create("busy", GUI_STYLE_BORDER | GUI_STYLE_CAPTION, &rect, nullptr, 4, false));
    busy->m_thread = worker;
    ProbeCtrl* label = AddProbe(busy);
    label->m_name = "MSG";
    label->SetCaption("Please wait...");
    busy->m_nameMap.Add("MSG", label);
    // The layout runs after "MSG" is in the name map. The tests later read m_message, which
    // BuildBusy never sets itself.
    busy->OnEvent(GUI_EVENT_LAYOUT, 0, 0, nullptr);
    // The worker posts its reports to this window's handle.
    worker->m_reportWnd = busy;
}

// Reports a download at 42 %, then the install, then ends; optionally
// starts late, or runs until asked to stop.
class ReportingWorker : public SThread
{
public:
    ~ReportingWorker() override { Stop(INFINITE); }
    bool Run() override
    {
        // A 300 ms delay holds back both reports; the late-start test still expects two labels.
        Sleep(m_startDelay);
        PostMessageA(m_reportWnd->m_hwnd, GUI_MSG_WORKER, 1, 42);
        Sleep(50);
        PostMessageA(m_reportWnd->m_hwnd, GUI_MSG_WORKER, 2, 0);
        // With m_untilStopped set, the worker polls every 10 ms until the dialog asks it to stop.
        while (m_untilStopped && !IsStopRequested())
            Sleep(10);
        Sleep(50);
        m_reachedEnd = true;
        return false;
    }

    DWORD m_startDelay = 0;
    bool m_untilStopped = false;
    std::atomic<bool> m_reachedEnd{false};
};
}  // namespace

TEST(GuiBusy, ShowsTheWorkersProgressAndEndsWhenTheWorkerEnds)
{
    ReportingWorker worker;
    TestBusy busy;
    BuildBusy(&busy, &worker);
    // SendMessage delivers WM_CLOSE at once inside the loop, so the refusal is recorded while the
    // worker still runs.
    busy.m_step = [&] { SendMessageA(busy.m_hwnd, WM_CLOSE, 0, 0); };
    PostMessageA(busy.m_hwnd, TEST_MSG_STEP, 0, 0);
    EXPECT_EQ(busy.DoModal(0, nullptr, nullptr), 0);
    EXPECT_TRUE(worker.m_reachedEnd);
    EXPECT_FALSE(worker.IsRunning());
    const std::vector<std::string> expected = {"Downloading... 42%", "Installing..."};
    EXPECT_EQ(busy.m_labels, expected);
    // The close button was refused and the dialog went on.
    const std::vector<int64_t> refused = {-1};
    EXPECT_EQ(busy.m_closeAnswers, refused);
    // The handle is still set, so the refused close did not destroy the window.
    EXPECT_NE(busy.m_hwnd, nullptr);
    // The loop's end forgets the worker.
    EXPECT_EQ(busy.m_thread, nullptr);
}

TEST(GuiBusy, WorkerThatBeginsLateStillRunsToItsEnd)
{
    ReportingWorker worker;
    worker.m_startDelay = 300;
    TestBusy busy;
    BuildBusy(&busy, &worker);
    EXPECT_EQ(busy.DoModal(0, nullptr, nullptr), 0);
    EXPECT_TRUE(worker.m_reachedEnd);
    EXPECT_EQ(busy.m_labels.size(), 2u);
}

TEST(GuiBusy, LoopEndedByAQuitAsksTheWorkerToStopAndWaitsForIt)
{
    ReportingWorker worker;
    worker.m_untilStopped = true;
    TestBusy busy;
    BuildBusy(&busy, &worker);
    // The quit ends the loop while the worker is still waiting for a stop request.
    busy.m_step = [] { PostQuitMessage(0); };
    PostMessageA(busy.m_hwnd, TEST_MSG_STEP, 0, 0);
    busy.DoModal(0, nullptr, nullptr);
    // Ended on its own, after the request, not cut short.
    EXPECT_TRUE(worker.m_reachedEnd);
    EXPECT_FALSE(worker.IsRunning());
    MSG message;
    // The quit must still be queued after DoModal returns. Removing it keeps it from ending a
    // later test's loop.
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

namespace
{
// Stuck in one blocking call that outlasts the dialog's wait by far, never
// looking at the stop request.
class BlockedWorker : public SThread
{
public:
    BlockedWorker() : m_gate(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~BlockedWorker() override
    {
        Stop(INFINITE);
        CloseHandle(m_gate);
    }
    bool Run() override
    {
        // Nothing ever sets the event, so this waits four times STOP_WAIT, far past the dialog's
        // wait.
        WaitForSingleObject(m_gate, 4 * SThread::STOP_WAIT);
        m_reachedEnd = true;
        return false;
    }

    HANDLE m_gate;
    std::atomic<bool> m_reachedEnd{false};
};
}  // namespace

TEST(GuiBusy, LoopEndedByAQuitEndsAWorkerThatIgnoresTheRequestAfterTheWait)
{
    BlockedWorker worker;
    TestBusy busy;
    BuildBusy(&busy, &worker);
    busy.m_step = [] { PostQuitMessage(0); };
    PostMessageA(busy.m_hwnd, TEST_MSG_STEP, 0, 0);
    busy.DoModal(0, nullptr, nullptr);
    // Ended by the dialog, not waited for until its call returned.
    EXPECT_FALSE(worker.m_reachedEnd);
    EXPECT_FALSE(worker.IsRunning());
    // A zero thread id, together with m_reachedEnd false, shows the dialog ended the thread before
    // its wait returned.
    EXPECT_EQ(worker.GetThreadId(), 0u);
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(GuiBusy, OtherWorkerCodesLeaveTheLabel)
{
    TestBusy busy;
    ReportingWorker worker;
    BuildBusy(&busy, &worker);
    // Code 3 is neither download nor install, so the caption keeps its first text.
    busy.OnEvent(GUI_EVENT_WORKER, 3, 10, nullptr);
    EXPECT_STREQ(busy.m_message->GetCaption(), "Please wait...");
    // 5000000000 does not fit in 32 bits yet appears in full, so the percentage is formatted from
    // the whole 64-bit value.
    busy.OnEvent(GUI_EVENT_WORKER, 1, 5000000000ll, nullptr);
    EXPECT_STREQ(busy.m_message->GetCaption(), "Downloading... 5000000000%");
    // Label changes leave the minimum size at 100 by 100.
    EXPECT_EQ(busy.m_minWidth, 100);
    EXPECT_EQ(busy.m_minHeight, 100);
}

TEST(GuiBusy, BuildsFromItsLayoutWithTheCallersCaption)
{
    ReportingWorker worker;
    SGuiBusy busy;
    ASSERT_TRUE(busy.Create("Tavrik Kandrel", nullptr, &worker));
    EXPECT_STREQ(busy.m_caption, "Tavrik Kandrel");
    char text[64] = {};
    GetWindowTextA(busy.m_hwnd, text, sizeof(text));
    EXPECT_STREQ(text, "Tavrik Kandrel");
    // The size comes from the dialog's own layout and matches the 400 by 100 rectangle BuildBusy
    // uses.
    EXPECT_EQ(busy.GetClientSize().x, 400);
    EXPECT_EQ(busy.GetClientSize().y, 100);
    EXPECT_EQ(busy.m_minWidth, 100);
    ASSERT_NE(busy.m_message, nullptr);
    EXPECT_STREQ(busy.m_message->GetCaption(), "Please wait...");
    EXPECT_EQ(busy.m_thread, &worker);
    // Create attaches the worker but does not start it.
    EXPECT_FALSE(worker.IsRunning());
}
