/*
 * Tests a web control made from JSON in a shown window: where its host window sits, the
 * notifications it passes on for navigation, progress and completion, and how its COM event sink
 * answers well-formed and malformed Invoke calls and outlives the control. WebOwner records every
 * web notification and chooses the navigation answer, and tests pump messages so browser events
 * can arrive. A second fixture names a missing host library, so the control falls back to a drawn
 * notice and hands clicked web addresses to Wine's browser launcher, which a registry value points
 * at a recording script.
 */
#include "gui/controls/SGuiWeb.h"

#include <gtest/gtest.h>

#include <exdispid.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/SJsonObj.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "platform/SGpu.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/platform/GpuTestPixels.h"

namespace
{
// One recorded notification: its code, both arguments and, for navigation only, the address read
// from a.
struct WebSeen
{
    int code;
    int64_t a;
    int64_t b;
    std::string url;
};

// A window that records the web notifications of its controls, answers the
// navigation notification as told and may delete the control from it.
class WebOwner : public ProbeGui
{
public:
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override
    {
        // Only codes from CTRL_NOTIFY_WEB_NAVIGATE to CTRL_NOTIFY_WEB_QUIT are recorded; any other
        // code goes to the probe's own handling.
        if (code < CTRL_NOTIFY_WEB_NAVIGATE || code > CTRL_NOTIFY_WEB_QUIT)
            return ProbeGui::OnCtrlEvent(ctrl, code, a, b, data);
        WebSeen seen = {code, a, b, ""};
        // For navigation, a holds a pointer to the address text; it is copied so that the record
        // keeps no pointer into the control. A zero a leaves the address empty.
        if (code == CTRL_NOTIFY_WEB_NAVIGATE && a)
            seen.url = reinterpret_cast<const char*>(a);
        events.push_back(seen);
        // Only navigation has an answer; every other web notification returns 0 after being
        // recorded.
        if (code != CTRL_NOTIFY_WEB_NAVIGATE)
            return 0;
        // The control is taken out of its cell's list before it is deleted, so the cell keeps no
        // pointer to freed memory; this runs inside the control's own notification.
        if (deleteOnNavigate && ctrl && ctrl->m_cell)
        {
            ctrl->m_cell->m_ctrls.RemoveValue(ctrl);
            delete ctrl;
        }
        // The control reads this answer: 1 makes the sink cancel the navigation, and 0 lets it go
        // on.
        return navigateAnswer;
    }
    int Count(int code) const
    {
        int count = 0;
        for (const WebSeen& seen : events)
            count += seen.code == code ? 1 : 0;
        return count;
    }

    std::vector<WebSeen> events;
    int64_t navigateAnswer = 0;
    bool deleteOnNavigate = false;
};

// A web control built by the factory in a cell below a probe, in a shown
// window with border and caption.
class GuiWebTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const REC2 place = {60, 60, 320, 240};
        // Border and caption push the client area down by more than across, which the placement
        // test checks through m_clientOriginY and m_clientOriginX.
        ASSERT_TRUE(window.Create("web", GUI_STYLE_BORDER | GUI_STYLE_CAPTION, &place, nullptr, 4, false));
        AddProbe(&window);
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        ASSERT_NE(cell, nullptr);
        // Builds {"type":N,"id":40}, where N is CTRL_TYPE_WEB; the id lets later tests find the
        // control with FindCtrl(40) and see that it is gone.
        const std::string text = "{\"type\":" + std::to_string(CTRL_TYPE_WEB) + ",\"id\":40}";
        std::unique_ptr<SJsonObj> object = ParseObject(text.c_str());
        // The dynamic_cast yields null if the factory made no web control, and the next assertion
        // catches that.
        web = dynamic_cast<SGuiWeb*>(SGui::CreateCtrlFromJson(object.get(), cell, -1, &window, false));
        ASSERT_NE(web, nullptr);
        window.m_root.m_sizes[0] = 100;
        window.m_visible = true;
        ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
        PumpGuiMessages();
        window.UpdateLayout(nullptr, nullptr);
    }
    // Clears g_seen so that records from one test do not reach the next.
    void TearDown() override { g_seen.clear(); }

    // Dispatches messages until the notification came, for 10 s at most.
    bool PumpUntilSeen(int code)
    {
        // Each round pumps messages and then sleeps 10 ms; the loop stops as soon as one
        // notification with the code has been counted.
        for (int i = 0; i < 1000 && window.Count(code) == 0; i++)
        {
            PumpGuiMessages();
            Sleep(10);
        }
        return window.Count(code) > 0;
    }
    // Follows the same order as the owner: out of the cell first, then deleted, then the pointer
    // cleared so that no later step uses it.
    void DeleteWeb()
    {
        web->m_cell->m_ctrls.RemoveValue(web);
        delete web;
        web = nullptr;
    }

    WebOwner window;
    SGuiWeb* web = nullptr;
};

// The arguments of a BeforeNavigate2 call, last first as COM passes them.
struct NavigateCall
{
    // Seven arguments, as BeforeNavigate2 takes: index 6 is the first (a dispatch, left null),
    // index 5 is the address as a reference to url, and index 0 is the cancel flag pointing at
    // cancel. The rest stay empty.
    NavigateCall(const wchar_t* address)
    {
        VariantInit(&url);
        url.vt = VT_BSTR;
        url.bstrVal = SysAllocString(address);
        for (VARIANTARG& arg : args)
            VariantInit(&arg);
        args[6].vt = VT_DISPATCH;
        args[5].vt = VT_VARIANT | VT_BYREF;
        args[5].pvarVal = &url;
        args[0].vt = VT_BOOL | VT_BYREF;
        args[0].pboolVal = &cancel;
        params.rgvarg = args;
        params.cArgs = 7;
    }
    // Only url owns memory (its BSTR). The args point into this object, so it has to stay where it
    // was built.
    ~NavigateCall() { VariantClear(&url); }

    VARIANT url;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANTARG args[7];
    DISPPARAMS params = {};
};

// Invokes the member as a method with no result, exception info or argument-error slot, the way
// the browser fires an event.
HRESULT Call(IDispatch* sink, DISPID dispid, DISPPARAMS* params)
{
    return sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
}
}  // namespace

TEST_F(GuiWebTest, TheHostWindowCoversTheCellInsideTheFrame)
{
    // Wine has the browser control but no web engine: pages are not shown,
    // navigation ends in an error (below).
    ASSERT_TRUE(web->HasBrowser());
    ASSERT_NE(web->m_host, nullptr);
    EXPECT_EQ(web->GetTypeName(), SString("Web"));
    const REC2 cell = web->m_cell->m_rect;
    VEC2 corner = {cell.x, cell.y};
    window.MapToScreen(&corner);
    RECT placed = {};
    ASSERT_TRUE(GetWindowRect(web->m_host->m_hwnd, &placed));
    EXPECT_GT(window.m_clientOriginY, window.m_clientOriginX);
    // The host window's screen rectangle must equal the cell's rectangle mapped to the screen:
    // same corner, same width and height.
    EXPECT_EQ(placed.left, corner.x);
    EXPECT_EQ(placed.top, corner.y);
    EXPECT_EQ(placed.right - placed.left, cell.w);
    EXPECT_EQ(placed.bottom - placed.top, cell.h);
}

TEST_F(GuiWebTest, NavigatingReportsTheAddressAndTheEnd)
{
    ASSERT_TRUE(web->HasBrowser());
    EXPECT_TRUE(web->Navigate("about:blank"));
    // Navigation reports back asynchronously, so the test pumps messages until the completion
    // arrives.
    ASSERT_TRUE(PumpUntilSeen(CTRL_NOTIFY_WEB_COMPLETE));
    ASSERT_GE(window.events.size(), 2u);
    EXPECT_EQ(window.events[0].code, CTRL_NOTIFY_WEB_NAVIGATE);
    EXPECT_EQ(window.events[0].url, "about:blank");
    // Without a web engine Wine reports the navigation as failed.
    const WebSeen& last = window.events.back();
    EXPECT_EQ(last.code, CTRL_NOTIFY_WEB_COMPLETE);
    EXPECT_EQ(last.a, 1);
}

TEST_F(GuiWebTest, TheSinkCancelsWhenTheOwnerSaysSoAndRefusesMalformedCalls)
{
    ASSERT_TRUE(web->HasBrowser());
    // Calling Invoke directly on the sink plays the browser's part, so no page has to load.
    IDispatch* sink = web->m_events;
    ASSERT_NE(sink, nullptr);
    {
        // With answer 1 the sink has to write VARIANT_TRUE through the cancel reference.
        window.navigateAnswer = 1;
        NavigateCall call(L"https://localhost/a");
        EXPECT_EQ(Call(sink, DISPID_BEFORENAVIGATE2, &call.params), S_OK);
        EXPECT_EQ(call.cancel, VARIANT_TRUE);
        ASSERT_EQ(window.Count(CTRL_NOTIFY_WEB_NAVIGATE), 1);
        EXPECT_EQ(window.events.back().url, "https://localhost/a");
    }
    {
        window.navigateAnswer = 0;
        NavigateCall call(L"https://localhost/b");
        EXPECT_EQ(Call(sink, DISPID_BEFORENAVIGATE2, &call.params), S_OK);
        EXPECT_EQ(call.cancel, VARIANT_FALSE);
        // The second call is recorded too, and because the answer is 0 the cancel flag stays
        // false.
        EXPECT_EQ(window.Count(CTRL_NOTIFY_WEB_NAVIGATE), 2);
    }
    {
        // Too few arguments: only the first is there to read.
        NavigateCall call(L"https://localhost/c");
        // Only args[6] is visible, so the sink must not reach the address or the flag, yet it
        // still answers S_OK and records nothing.
        call.params.cArgs = 1;
        call.params.rgvarg = &call.args[6];
        EXPECT_EQ(Call(sink, DISPID_BEFORENAVIGATE2, &call.params), S_OK);
        // The address by value, the cancel flag not by reference.
        NavigateCall wrong(L"https://localhost/d");
        // args[5] becomes a by-value copy of url that shares its BSTR; only url's destructor frees
        // the string, because the args are never cleared.
        wrong.args[5] = wrong.url;
        EXPECT_EQ(Call(sink, DISPID_BEFORENAVIGATE2, &wrong.params), S_OK);
        NavigateCall flag(L"https://localhost/e");
        flag.args[0].vt = VT_BOOL;
        EXPECT_EQ(Call(sink, DISPID_BEFORENAVIGATE2, &flag.params), S_OK);
        // None of the three malformed calls reached the owner, so the count stays at two.
        EXPECT_EQ(window.Count(CTRL_NOTIFY_WEB_NAVIGATE), 2);
        // A null DISPPARAMS is refused outright.
        EXPECT_EQ(Call(sink, DISPID_BEFORENAVIGATE2, nullptr), E_INVALIDARG);
    }
    {
        // ProgressChange takes progress and then maximum; reversed here, args[1] is the progress
        // and args[0] the maximum. A progress of -1 is not passed on, 5 of 100 arrives as a=5 and
        // b=100, and a single argument is ignored.
        VARIANTARG args[2];
        args[1].vt = VT_I4;
        args[1].lVal = -1;
        args[0].vt = VT_I4;
        args[0].lVal = 100;
        DISPPARAMS params = {args, nullptr, 2, 0};
        EXPECT_EQ(Call(sink, DISPID_PROGRESSCHANGE, &params), S_OK);
        EXPECT_EQ(window.Count(CTRL_NOTIFY_WEB_PROGRESS), 0);
        args[1].lVal = 5;
        EXPECT_EQ(Call(sink, DISPID_PROGRESSCHANGE, &params), S_OK);
        ASSERT_EQ(window.Count(CTRL_NOTIFY_WEB_PROGRESS), 1);
        EXPECT_EQ(window.events.back().a, 5);
        EXPECT_EQ(window.events.back().b, 100);
        params.cArgs = 1;
        EXPECT_EQ(Call(sink, DISPID_PROGRESSCHANGE, &params), S_OK);
        EXPECT_EQ(window.Count(CTRL_NOTIFY_WEB_PROGRESS), 1);
    }
    // The sink answers for its own interfaces only.
    void* out = nullptr;
    // An interface the sink does not implement fails and leaves the out pointer null.
    EXPECT_EQ(sink->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(GuiWebTest, TheSinkOutlivesTheControlUntilItsLastRelease)
{
    ASSERT_TRUE(web->HasBrowser());
    SGuiWeb::_SEvents* sink = web->m_events;
    // The test's own reference keeps the sink alive after the control is deleted.
    sink->AddRef();
    DeleteWeb();
    // The browser, its connection point and the control let go of it.
    EXPECT_EQ(sink->m_web, nullptr);
    EXPECT_EQ(sink->GetRefCount(), 1u);
    NavigateCall call(L"https://localhost/late");
    // A late event still answers S_OK but records nothing.
    EXPECT_EQ(Call(sink, DISPID_BEFORENAVIGATE2, &call.params), S_OK);
    EXPECT_TRUE(window.events.empty());
    // This release drops the last reference and brings the count to zero.
    EXPECT_EQ(sink->Release(), 0u);
}

TEST_F(GuiWebTest, AnOwnerMayDeleteTheControlFromItsNavigationNotification)
{
    ASSERT_TRUE(web->HasBrowser());
    // An owner that lets go of the control stops the navigation too: under
    // Wine a binding left running keeps the process from ending.
    window.deleteOnNavigate = true;
    window.navigateAnswer = 1;
    // The owner deletes the control while it handles the notification, so the fixture's pointer is
    // cleared first.
    SGuiWeb* doomed = web;
    web = nullptr;
    doomed->Navigate("about:blank");
    // About one second of pumping lets any further events arrive; there should still be just one
    // navigation notice.
    for (int i = 0; i < 100; i++)
    {
        PumpGuiMessages();
        Sleep(10);
    }
    EXPECT_EQ(window.Count(CTRL_NOTIFY_WEB_NAVIGATE), 1);
    // The control is no longer found in the window, which shows that the owner's deletion went
    // through.
    EXPECT_EQ(window.FindCtrl(40), nullptr);
}

TEST_F(GuiWebTest, DestroyingTheWindowReleasesTheBrowserAndTheLibrary)
{
    ASSERT_TRUE(web->HasBrowser());
    SGuiWeb::_SEvents* sink = web->m_events;
    sink->AddRef();
    // The library handle has to be loaded while the browser exists.
    HMODULE held = web->m_library.m_module;
    ASSERT_NE(held, nullptr);
    // Destroying the window takes its controls with it, and with them the browser and the sink's
    // link.
    DestroyWindow(window.m_hwnd);
    PumpGuiMessages();
    EXPECT_EQ(window.FindCtrl(40), nullptr);
    EXPECT_EQ(sink->m_web, nullptr);
    // Unadvised and released by everyone else: this is the last reference.
    EXPECT_EQ(sink->GetRefCount(), 1u);
    EXPECT_EQ(sink->Release(), 0u);
    // The control went with the window, so the pointer is cleared.
    web = nullptr;
}

// --- Without a browser --------------------------------------------------------------

namespace
{
// Names a library that does not exist for the controls made meanwhile.
class NoHostLibrary
{
public:
    // Saves the current host library name and restores it on destruction; while this object lives,
    // new web controls find no host library.
    NoHostLibrary() : m_saved(SGuiWeb::s_hostLibrary) { SGuiWeb::s_hostLibrary = "kandrel-no-such-host.dll"; }
    ~NoHostLibrary() { SGuiWeb::s_hostLibrary = m_saved; }

private:
    const char* m_saved;
};

// Points Wine's browser launcher at the recording script for the test's
// duration; the script writes to the prefix's drive C.
class RecordingBrowser
{
public:
    RecordingBrowser()
    {
        // Removes any record left by an earlier run, so that only addresses from this test are
        // read.
        DeleteFileA(m_windowsPath.c_str());
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &m_key, nullptr);
        // One byte is held back so the text stays terminated even if the stored value fills the
        // buffer.
        char saved[1024] = {};
        DWORD size = sizeof(saved) - 1;
        // Whether a value existed decides between restoring it and deleting it in the destructor.
        m_hadValue = RegQueryValueExA(m_key, "Browsers", nullptr, nullptr, reinterpret_cast<BYTE*>(saved), &size) ==
                     ERROR_SUCCESS;
        m_saved = saved;
        const std::string script = KANDREL_FIXTURES_DIR "/gui/record-url.sh";
        // The size includes the terminating zero, as REG_SZ needs.
        RegSetValueExA(m_key, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(script.c_str()),
                       static_cast<DWORD>(script.size() + 1));
    }
    ~RecordingBrowser()
    {
        if (m_hadValue)
            RegSetValueExA(m_key, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_saved.c_str()),
                           static_cast<DWORD>(m_saved.size() + 1));
        else
            RegDeleteValueA(m_key, "Browsers");
        RegCloseKey(m_key);
        DeleteFileA(m_windowsPath.c_str());
    }
    // The addresses recorded so far, waiting up to the time given for one.
    std::vector<std::string> Recorded(int waitMs) const
    {
        std::vector<std::string> lines;
        // The whole file is read again every 50 ms until it has a line or waitMs has passed.
        // Because lines only grow when the read finds text, nothing is counted twice.
        for (int waited = 0; waited <= waitMs; waited += 50)
        {
            std::ifstream file(m_windowsPath);
            std::string line;
            while (std::getline(file, line))
                lines.push_back(line);
            if (!lines.empty())
                break;
            PumpGuiMessages();
            Sleep(50);
        }
        return lines;
    }

private:
    HKEY m_key = nullptr;
    bool m_hadValue = false;
    std::string m_saved;
    std::string m_windowsPath = "C:\\kandrel-url-record.txt";
};

class GuiWebFallback : public testing::Test
{
protected:
    void SetUp() override
    {
        const REC2 place = {60, 60, 320, 120};
        // Style 0 gives no border or caption, and the control has no id.
        ASSERT_TRUE(window.Create("web fallback", 0, &place, nullptr, 4, false));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        const std::string text = "{\"type\":" + std::to_string(CTRL_TYPE_WEB) + "}";
        std::unique_ptr<SJsonObj> object = ParseObject(text.c_str());
        web = dynamic_cast<SGuiWeb*>(SGui::CreateCtrlFromJson(object.get(), cell, -1, &window, false));
        window.m_visible = true;
        ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
        PumpGuiMessages();
        window.UpdateLayout(nullptr, nullptr);
    }
    void Click()
    {
        VEC2 point = {10, 10};
        // The click point (10, 10) is passed by address in the first argument.
        web->OnEvent(CTRL_EVENT_LCLICK, reinterpret_cast<int64_t>(&point), 0, nullptr);
    }
    // Pixels of the cell's middle row that are not the background.
    int TextPixels(const REC2& cell, int y)
    {
        window.Paint();
        window.Paint();
        TargetPixels target;
        EXPECT_TRUE(ReadTargetPixels(window.m_gpu, &target));
        int count = 0;
        for (int x = cell.x; x < cell.x + cell.w; x++)
            count += target.Red(x, y) < 0xC0 ? 1 : 0;
        return count;
    }

    NoHostLibrary noHost;
    WebOwner window;
    SGuiWeb* web = nullptr;
};
}  // namespace

TEST_F(GuiWebFallback, ALightRectangleWithANotice)
{
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->HasBrowser());
    EXPECT_EQ(web->m_host, nullptr);
    EXPECT_EQ(web->m_library.m_module, nullptr);
    const REC2 cell = web->m_cell->m_rect;
    window.Paint();
    window.Paint();
    TargetPixels target;
    ASSERT_TRUE(ReadTargetPixels(window.m_gpu, &target));
    // The corners of the cell show the light background, 0xF8, in both red and blue.
    EXPECT_EQ(target.Red(cell.x + 3, cell.y + 3), 0xF8);
    EXPECT_EQ(target.Blue(cell.x + cell.w - 3, cell.y + cell.h - 3), 0xF8);
    const int middle = cell.y + cell.h / 2;
    // One line across the middle; the offer below it only with an address.
    int notice = 0;
    for (int y = middle - 6; y <= middle + 6; y++)
        notice += TextPixels(cell, y);
    EXPECT_GT(notice, 0);
    // Before an address is given there is nothing 12 pixels below the middle.
    EXPECT_EQ(TextPixels(cell, middle + 12), 0);
    // Without a browser, Navigate answers false, but the address given then shows an offer line
    // below the notice.
    EXPECT_FALSE(web->Navigate("https://localhost/x"));
    int offer = 0;
    for (int y = middle + 2; y <= middle + 14; y++)
        offer += TextPixels(cell, y);
    EXPECT_GT(offer, 0);
    // With no browser, no web notifications are sent.
    EXPECT_TRUE(window.events.empty());
}

TEST_F(GuiWebFallback, AClickOpensOnlyWebAddressesThroughTheShell)
{
    ASSERT_NE(web, nullptr);
    RecordingBrowser browser;
    // Without an address a click does nothing.
    Click();
    // A file address is refused by the shell check, so the click after it opens nothing.
    EXPECT_FALSE(web->Navigate("file:///c:/x.exe"));
    Click();
    // A 1.5 s wait shows that neither click reached the launcher.
    EXPECT_TRUE(browser.Recorded(1500).empty());
    EXPECT_FALSE(web->Navigate("https://localhost/x"));
    Click();
    // The launcher may start slowly, so the wait is longer; exactly one address, the https one,
    // must be recorded.
    const std::vector<std::string> opened = browser.Recorded(15000);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://localhost/x");
}
