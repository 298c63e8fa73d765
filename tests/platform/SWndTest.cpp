/*
 * Tests SWnd's transfer protocol and SWndApp's mouse capture and activation handling. A transfer
 * is opened with a byte count and returns a slot handle, takes 32-bit words written most
 * significant byte first, and on close hands the buffer to the window as GUI_MSG_TRANSFER_DONE,
 * which RecordingWnd copies out for checking. Further tests cover the window registries, text and
 * screen mapping, and how SWndApp forwards mouse input during a capture to a probe window. Every
 * message is sent synchronously, so its results are in place when the call returns.
 */
#include "platform/SWnd.h"

#include <gtest/gtest.h>

#include <windowsx.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/SThread.h"
#include "platform/SWndApp.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{
// A hidden window that keeps a copy of every delivered transfer.
class RecordingWnd : public SWnd
{
public:
    // A copy of one delivery, taken inside WndProc so the test can check it after the buffer
    // pointer in lParam is gone.
    struct Delivery
    {
        WPARAM target;
        uint32_t count;
        uint64_t value;
        // Bytes 12 to 15 of the header, which every delivery is expected to leave zero.
        uint32_t zero;
        std::vector<unsigned char> data;  // the whole data area
    };

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == GUI_MSG_TRANSFER_DONE)
        {
            const unsigned char* buffer = reinterpret_cast<const unsigned char*>(lParam);
            Delivery delivery;
            delivery.target = wParam;
            std::memcpy(&delivery.count, buffer + TRANSFER_COUNT_OFFSET, 4);
            std::memcpy(&delivery.value, buffer + TRANSFER_VALUE_OFFSET, 8);
            std::memcpy(&delivery.zero, buffer + 12, 4);
            // With count 8 the buffer is 28 bytes and the data area 12. With count 0xFFFFFFFF the
            // data area is 0x100000000 bytes, so the guard below leaves data empty, and the
            // huge-count test checks only count and value.
            const size_t dataSize = STransferBufferSize(delivery.count) - TRANSFER_HEADER_SIZE;
            // Hostile sizes are checked through the header only.
            if (dataSize <= 4096)
                delivery.data.assign(buffer + TRANSFER_HEADER_SIZE, buffer + TRANSFER_HEADER_SIZE + dataSize);
            deliveries.push_back(delivery);
        }
        // Every message, the delivery included, still goes on to SWnd::WndProc; the recording only
        // watches.
        return SWnd::WndProc(message, wParam, lParam);
    }

    std::vector<Delivery> deliveries;
};

// Each test gets a new RecordingWnd, so its first transfer is always handle 1 and its deliveries
// list starts empty.
class WndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPlatformForTests();
        ASSERT_TRUE(window.Create("kandrel transfer test", nullptr));
    }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return SendMessageA(window.GetHandle(), message, wParam, lParam);
    }

    RecordingWnd window;
};

TEST(TransferBufferSize, IsHeaderPlusWholeWordsPlusOneWordWithoutWrapping)
{
    // One byte fills no whole word, so the size is one word of room (4) plus the 16 bytes left
    // over, giving 20. Four bytes is one whole word plus one, giving 24.
    EXPECT_EQ(STransferBufferSize(1), 20u);
    EXPECT_EQ(STransferBufferSize(4), 24u);
    EXPECT_EQ(STransferBufferSize(8), 28u);
    // In 32 bits this is 16 bytes: the first write would land past the end.
    EXPECT_EQ(STransferBufferSize(0xFFFFFFFFu), 0x100000010ull);
}

// count is the open's lParam, words are written in order, and data is the whole expected data
// area, with unwritten room shown as zeros.
struct TransferCase
{
    uint32_t count;
    std::vector<uint32_t> words;
    std::vector<unsigned char> data;  // expected data area
};

class TransferTable : public WndTest, public testing::WithParamInterface<TransferCase>
{
};

TEST_P(TransferTable, DeliversHeaderAndWordsMostSignificantByteFirst)
{
    const TransferCase& row = GetParam();
    // Both the target and the close value have high bits set, so any cut to 32 bits shows up in
    // the delivered header.
    const LRESULT handle = Send(GUI_MSG_TRANSFER_OPEN, 0x1122334455667788ull, static_cast<LPARAM>(row.count));
    ASSERT_EQ(handle, 1);
    for (uint32_t word : row.words)
        Send(GUI_MSG_TRANSFER_WRITE, handle, word);
    Send(GUI_MSG_TRANSFER_CLOSE, handle, static_cast<LPARAM>(0x8000000000000001ull));
    ASSERT_EQ(window.deliveries.size(), 1u);
    const RecordingWnd::Delivery& delivery = window.deliveries[0];
    EXPECT_EQ(delivery.target, 0x1122334455667788ull);
    EXPECT_EQ(delivery.count, row.count);
    EXPECT_EQ(delivery.value, 0x8000000000000001ull);
    EXPECT_EQ(delivery.zero, 0u);
    EXPECT_EQ(delivery.data, row.data);
}

// With count 4 the data area holds two words, so words 3 and 4 are dropped. With count 7 it also
// holds two words, and with no writes all 8 bytes stay zero.
INSTANTIATE_TEST_SUITE_P(
    Table, TransferTable,
    testing::Values(
        // 1 byte: one word of room.
        TransferCase{1, {1}, {0, 0, 0, 1}},
        // 8 bytes: three words of room, two written, the rest zero.
        TransferCase{8, {0x11223344, 0xA0B0C0D0}, {0x11, 0x22, 0x33, 0x44, 0xA0, 0xB0, 0xC0, 0xD0, 0, 0, 0, 0}},
        // Writes past the data area are dropped.
        TransferCase{4, {1, 2, 3, 4}, {0, 0, 0, 1, 0, 0, 0, 2}},
        TransferCase{7, {}, {0, 0, 0, 0, 0, 0, 0, 0}}));

TEST_F(WndTest, EmptyTransferIsRefused)
{
    EXPECT_EQ(Send(GUI_MSG_TRANSFER_OPEN, 5, 0), 0);
    // Only the low 32 bits are the count.
    EXPECT_EQ(Send(GUI_MSG_TRANSFER_OPEN, 5, static_cast<LPARAM>(0x100000000ll)), 0);
    // A refused open takes no slot.
    EXPECT_EQ(window.GetTransferSlotCount(), 0);
}

TEST_F(WndTest, FreedSlotsAreReusedLowestFirst)
{
    // Handles are slot numbers counted from 1.
    const LRESULT first = Send(GUI_MSG_TRANSFER_OPEN, 1, 4);
    const LRESULT second = Send(GUI_MSG_TRANSFER_OPEN, 2, 4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    Send(GUI_MSG_TRANSFER_CLOSE, first, 0);
    // The freed slot 1 is handed out again, so the count stays at 2 and does not grow to 3.
    EXPECT_EQ(Send(GUI_MSG_TRANSFER_OPEN, 3, 4), 1);
    EXPECT_EQ(window.GetTransferSlotCount(), 2);
    // The second transfer is untouched by the reuse.
    Send(GUI_MSG_TRANSFER_WRITE, second, 0x01020304);
    Send(GUI_MSG_TRANSFER_CLOSE, second, 9);
    ASSERT_EQ(window.deliveries.size(), 2u);
    EXPECT_EQ(window.deliveries[1].target, 2u);
    // 0x01020304 is stored as 01 02 03 04, so the fourth data byte is 4.
    EXPECT_EQ(window.deliveries[1].data[3], 4);
}

TEST_F(WndTest, CloseDeliversBeforeReturningAndOnlyOnce)
{
    const LRESULT handle = Send(GUI_MSG_TRANSFER_OPEN, 7, 4);
    Send(GUI_MSG_TRANSFER_CLOSE, handle, 1);
    EXPECT_EQ(window.deliveries.size(), 1u);
    // Once a handle is closed, another close or write on it has no effect.
    Send(GUI_MSG_TRANSFER_CLOSE, handle, 2);
    Send(GUI_MSG_TRANSFER_WRITE, handle, 3);
    EXPECT_EQ(window.deliveries.size(), 1u);
}

TEST_F(WndTest, HandlesThatNameNoOpenTransferAreIgnored)
{
    const LRESULT handle = Send(GUI_MSG_TRANSFER_OPEN, 7, 4);
    // 0x100000001 has the open handle's value in its low 32 bits, so ignoring it shows that the
    // whole WPARAM is compared.
    const WPARAM bad[] = {0, 2, 1000, static_cast<WPARAM>(-1), 0x100000001ull};
    for (WPARAM other : bad)
    {
        Send(GUI_MSG_TRANSFER_WRITE, other, 0x55555555);
        Send(GUI_MSG_TRANSFER_CLOSE, other, 0);
    }
    EXPECT_TRUE(window.deliveries.empty());
    Send(GUI_MSG_TRANSFER_CLOSE, handle, 0);
    ASSERT_EQ(window.deliveries.size(), 1u);
    // Count 4 gives an 8-byte data area, still all zero because none of the bad writes landed.
    EXPECT_EQ(window.deliveries[0].data, std::vector<unsigned char>(8, 0));
}

TEST_F(WndTest, FloodOfWritesStaysInsideTheBuffer)
{
    // Each write past the data area would otherwise land 4 bytes further
    // into the heap.
    const LRESULT handle = Send(GUI_MSG_TRANSFER_OPEN, 0, 1);
    for (int i = 0; i < 20000; i++)
        Send(GUI_MSG_TRANSFER_WRITE, handle, 0xDEADBEEF);
    // Count 64 gives 16 whole words plus one, a 68-byte area. It must come back all zero, so
    // nothing from the flood reached a later buffer.
    const LRESULT other = Send(GUI_MSG_TRANSFER_OPEN, 0, 64);
    Send(GUI_MSG_TRANSFER_CLOSE, handle, 0);
    Send(GUI_MSG_TRANSFER_CLOSE, other, 0);
    ASSERT_EQ(window.deliveries.size(), 2u);
    EXPECT_EQ(window.deliveries[0].data, std::vector<unsigned char>({0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(window.deliveries[1].data, std::vector<unsigned char>(68, 0));
}

TEST_F(WndTest, HugeCountIsEitherRefusedOrFullyUsable)
{
    // Near 4 GB: refused when the memory cannot be had, otherwise a buffer of
    // the full size, whose first and following words land in the data area.
    const LRESULT handle = Send(GUI_MSG_TRANSFER_OPEN, 0, static_cast<LPARAM>(0xFFFFFFFFu));
    // A refused open must leave no slot behind.
    if (handle == 0)
    {
        EXPECT_EQ(window.GetTransferSlotCount(), 0);
        return;
    }
    Send(GUI_MSG_TRANSFER_WRITE, handle, 0x01020304);
    Send(GUI_MSG_TRANSFER_WRITE, handle, 0x05060708);
    Send(GUI_MSG_TRANSFER_CLOSE, handle, 42);
    ASSERT_EQ(window.deliveries.size(), 1u);
    EXPECT_EQ(window.deliveries[0].count, 0xFFFFFFFFu);
    EXPECT_EQ(window.deliveries[0].value, 42u);
}

// Deleting the object must destroy its window even while two transfers are still open.
TEST_F(WndTest, OpenTransfersAreFreedWithTheWindow)
{
    RecordingWnd* other = new RecordingWnd;
    ASSERT_TRUE(other->Create("kandrel transfer test 2", nullptr));
    HWND hwnd = other->GetHandle();
    SendMessageA(hwnd, GUI_MSG_TRANSFER_OPEN, 0, 100);
    SendMessageA(hwnd, GUI_MSG_TRANSFER_OPEN, 0, 200);
    delete other;
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WndTest, RegistriesFollowTheWindowsLife)
{
    HWND hwnd = window.GetHandle();
    EXPECT_EQ(window.GetThreadId(), GetCurrentThreadId());
    SWnd* found = nullptr;
    EXPECT_TRUE(g_wndMap.Get(hwnd, &found));
    EXPECT_EQ(found, &window);
    SThreadWindows* record = nullptr;
    ASSERT_TRUE(g_threadMap.Get(GetCurrentThreadId(), &record));
    EXPECT_TRUE(record->wndMap.Get(hwnd, &found));
    EXPECT_EQ(found, &window);

    // Create fails while the object already holds a window.
    EXPECT_FALSE(window.Create("again", nullptr));
    // Destroying the window from outside clears the object's handle and both registry entries.
    DestroyWindow(hwnd);
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_FALSE(g_wndMap.Contains(hwnd));
    EXPECT_FALSE(record->wndMap.Contains(hwnd));
}

TEST_F(WndTest, TextAndScreenMapping)
{
    EXPECT_TRUE(window.SetText("renamed"));
    char text[32] = {};
    GetWindowTextA(window.GetHandle(), text, sizeof(text));
    EXPECT_STREQ(text, "renamed");
    // Finding the window by SWND_CLASS_NAME and its new title shows it was registered under that
    // class.
    EXPECT_EQ(FindWindowA(SWND_CLASS_NAME, "renamed"), window.GetHandle());

    // The popup sits at (0, 0): screen and client coordinates agree.
    VEC2 point = {40, -7};
    EXPECT_TRUE(window.MapFromScreen(&point));
    EXPECT_EQ(point.x, 40);
    EXPECT_EQ(point.y, -7);
}

// --- Application window ------------------------------------------------------

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A visible window standing in for a toolkit window: it records the capture
// messages it receives.
struct CaptureMessage
{
    UINT message;
    WPARAM button;
    int x;
    int y;
};
// Global, because ProbeProc is a plain window procedure with no object to store into.
std::vector<CaptureMessage> g_probeMessages;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= GUI_MSG_CAPTURE_MOVE && message <= GUI_MSG_CAPTURE_LOST)
    {
        // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so negative client coordinates such as -105
        // arrive intact.
        g_probeMessages.push_back({message, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND CreateProbe(int x, int y)
{
    // The class is registered once per process, so later probes reuse it.
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ProbeProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KandrelCaptureProbe";
        RegisterClassA(&windowClass);
        registered = true;
    }
    // A 200 by 150 popup whose client origin is the screen point (x, y).
    return CreateWindowExA(0, "KandrelCaptureProbe", "probe", WS_POPUP | WS_VISIBLE, x, y, 200, 150, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

class AppWndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartPlatformForTests();
        // A name of this process's own: test processes run side by side.
        name = "@KANDRELTEST" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(app.Create(name.c_str(), nullptr));
        probe = CreateProbe(100, 100);
        ASSERT_NE(probe, nullptr);
        // Drops anything recorded while the probe was being created.
        g_probeMessages.clear();
    }
    void TearDown() override
    {
        // Releasing a leftover capture keeps it from reaching the next test.
        if (GetCapture())
            ReleaseCapture();
        DestroyWindow(probe);
    }

    // What SGui::CaptureMouse does for a control of the probe window.
    void Capture(int button)
    {
        app.m_captureWnd = probe;
        app.m_captureButton = button;
        SetCapture(app.GetHandle());
        g_probeMessages.clear();
    }

    void Mouse(UINT message, int x, int y)
    {
        // Each coordinate is cut to 16 bits. -5 becomes 0xFFFB, which GET_X_LPARAM reads back as
        // -5.
        SendMessageA(app.GetHandle(), message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }

    SWndApp app;
    std::string name;
    HWND probe = nullptr;
};

TEST_F(AppWndTest, MovesAndTheReleaseOfTheCaptureButtonAreForwarded)
{
    Capture(MOUSE_LEFT);
    Mouse(WM_MOUSEMOVE, 150, 130);
    Mouse(WM_MOUSEMOVE, -5, 90);
    Mouse(WM_RBUTTONUP, 155, 135);  // another button: nothing
    Mouse(WM_LBUTTONUP, 160, 140);
    // The expected messages are two moves, then a move and an up for the left release. The right
    // release adds nothing.
    ASSERT_EQ(g_probeMessages.size(), 4u);
    // Points are in probe client coordinates. (150, 130) minus the probe origin (100, 100) gives
    // (50, 30), and (-5, 90) gives (-105, -10).
    const CaptureMessage expected[] = {{GUI_MSG_CAPTURE_MOVE, MOUSE_LEFT, 50, 30},
                                       {GUI_MSG_CAPTURE_MOVE, MOUSE_LEFT, -105, -10},
                                       {GUI_MSG_CAPTURE_MOVE, MOUSE_LEFT, 60, 40},
                                       {GUI_MSG_CAPTURE_UP, MOUSE_LEFT, 60, 40}};
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(g_probeMessages[i].message, expected[i].message) << i;
        EXPECT_EQ(g_probeMessages[i].button, expected[i].button) << i;
        EXPECT_EQ(g_probeMessages[i].x, expected[i].x) << i;
        EXPECT_EQ(g_probeMessages[i].y, expected[i].y) << i;
    }
    // The capture ended without a "lost" from its own release.
    EXPECT_EQ(app.m_captureWnd, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // After the capture ends, moves are no longer forwarded.
    Mouse(WM_MOUSEMOVE, 150, 130);
    EXPECT_EQ(g_probeMessages.size(), 4u);
}

TEST_F(AppWndTest, RightButtonCaptureIgnoresTheLeftRelease)
{
    Capture(MOUSE_RIGHT);
    Mouse(WM_LBUTTONUP, 110, 110);
    Mouse(WM_MBUTTONUP, 110, 110);
    EXPECT_TRUE(g_probeMessages.empty());
    // Releasing other buttons keeps the capture.
    EXPECT_EQ(GetCapture(), app.GetHandle());
    Mouse(WM_RBUTTONUP, 120, 115);
    ASSERT_EQ(g_probeMessages.size(), 2u);
    EXPECT_EQ(g_probeMessages[0].message, static_cast<UINT>(GUI_MSG_CAPTURE_MOVE));
    EXPECT_EQ(g_probeMessages[1].message, static_cast<UINT>(GUI_MSG_CAPTURE_UP));
    EXPECT_EQ(g_probeMessages[1].button, static_cast<WPARAM>(MOUSE_RIGHT));
    // (120, 115) minus the probe origin gives (20, 15).
    EXPECT_EQ(g_probeMessages[1].x, 20);
    EXPECT_EQ(g_probeMessages[1].y, 15);
}

TEST_F(AppWndTest, CaptureTakenElsewhereIsReportedLostExactlyOnce)
{
    // Puts the cursor at (150, 130), which the lost report gives in probe coordinates.
    ASSERT_TRUE(SetCursorPos(150, 130));
    Capture(MOUSE_MIDDLE);
    HWND other = CreateProbe(400, 300);
    SetCapture(other);
    ReleaseCapture();
    // Capturing and releasing again must add no second lost, since m_captureWnd was cleared by the
    // first.
    SetCapture(app.GetHandle());
    ReleaseCapture();
    ASSERT_EQ(g_probeMessages.size(), 1u);
    EXPECT_EQ(g_probeMessages[0].message, static_cast<UINT>(GUI_MSG_CAPTURE_LOST));
    EXPECT_EQ(g_probeMessages[0].button, static_cast<WPARAM>(MOUSE_MIDDLE));
    // The cursor position in the probe's client coordinates.
    EXPECT_EQ(g_probeMessages[0].x, 50);
    EXPECT_EQ(g_probeMessages[0].y, 30);
    EXPECT_EQ(app.m_captureWnd, nullptr);
    DestroyWindow(other);
}

TEST_F(AppWndTest, ControlEndingItsDragEarlyGetsLostOnce)
{
    // A control that ends a drag itself releases the capture it finds on the
    // application window; the toolkit hears of it as a loss.
    Capture(MOUSE_LEFT);
    ASSERT_EQ(GetCapture(), app.GetHandle());
    ReleaseCapture();
    // A button-up after the capture was released sends nothing more to the probe.
    Mouse(WM_LBUTTONUP, 120, 110);
    ASSERT_EQ(g_probeMessages.size(), 1u);
    EXPECT_EQ(g_probeMessages[0].message, static_cast<UINT>(GUI_MSG_CAPTURE_LOST));
    EXPECT_EQ(g_probeMessages[0].button, static_cast<WPARAM>(MOUSE_LEFT));
    EXPECT_EQ(app.m_captureWnd, nullptr);
}

// Set by RecordActivation so the test can see whether SWndApp called the handler, and with which
// application.
SGui* g_activated = nullptr;
int g_activations = 0;

void RecordActivation(SGui* application)
{
    g_activated = application;
    g_activations++;
}

TEST_F(AppWndTest, ActivationRequestReachesTheApplicationWindowOnly)
{
    // The handler is a static member, so it is reset at the end to keep it out of other tests.
    SWndApp::s_activateHandler = RecordActivation;
    g_activations = 0;
    SendMessageA(app.GetHandle(), GUI_MSG_ACTIVATE, GUI_ACTIVATE_FORWARD, 0);
    EXPECT_EQ(g_activations, 0);  // no application window yet

    // Never dereferenced here: the handler only receives it.
    SGui* application = reinterpret_cast<SGui*>(static_cast<uintptr_t>(0x1000));
    app.m_application = application;
    // A wParam other than GUI_ACTIVATE_FORWARD does not call the handler, even with an application
    // set.
    SendMessageA(app.GetHandle(), GUI_MSG_ACTIVATE, 2, 0);
    EXPECT_EQ(g_activations, 0);
    // As a second instance asks: posted, found by class and name.
    ASSERT_TRUE(PostMessageA(FindWindowA(SWND_CLASS_NAME, name.c_str()), GUI_MSG_ACTIVATE, GUI_ACTIVATE_FORWARD, 0));
    MSG message;
    // The posted request is handled only when this loop dispatches it.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    EXPECT_EQ(g_activations, 1);
    EXPECT_EQ(g_activated, application);
    SWndApp::s_activateHandler = nullptr;
}
}  // namespace
