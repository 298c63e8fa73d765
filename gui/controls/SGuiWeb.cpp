/*
 * Hosts the system web browser ActiveX control in a toolkit child window laid over the control's
 * cell. CreateBrowser loads the ActiveX host library, creates the browser, hooks an _SEvents sink
 * to its event connection point, makes a system-painted host window and attaches the browser to
 * it. ReleaseBrowser undoes these steps. Navigate, PlaceHost and OnEvent serve the live browser,
 * while Draw and the left-click handler serve the fallback when there is no browser. A teardown
 * asked for during a browser call is handed to the sink through Park, so nothing is freed while
 * the browser's own code is still running.
 */
#include "gui/controls/SGuiWeb.h"

#include <shellapi.h>

#include <cmath>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/controls/SGuiWebUrl.h"
#include "gui/SInit.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"
#include "platform/SGpuApp.h"

namespace
{
// The WebBrowser class {8856F961-340A-11D0-A96B-00C04FD705A2}.
const CLSID WEB_BROWSER_CLASS = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
// IWebBrowser2 {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}.
const IID WEB_BROWSER_2 = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
// IConnectionPointContainer {B196B284-BAB4-101A-B69C-00AA00341D07}.
const IID POINT_CONTAINER = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// DWebBrowserEvents2 {34A715A0-6587-11D0-924A-0020AFC7AC4D}.
const IID WEB_BROWSER_EVENTS = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

constexpr uint32_t WEB_BACK_COLOR = 0xF8F8F8;
constexpr uint32_t WEB_NOTICE_COLOR = 0x606060;
const char* const WEB_NOTICE = "This page cannot be shown here.";
const char* const WEB_OPEN = "Open in the web browser";
}  // namespace

const char* SGuiWeb::s_hostLibrary = "atl.dll";

SGuiWeb::SGuiWeb()
    : m_attach(nullptr), m_host(nullptr), m_browser(nullptr), m_connectionPoint(nullptr), m_events(nullptr),
      m_cookie(0), m_container(nullptr)
{
    m_typeCode = CTRL_TYPE_WEB;
}

SGuiWeb::~SGuiWeb()
{
    ReleaseBrowser();
}

SString SGuiWeb::GetTypeName()
{
    return SString("Web");
}

bool SGuiWeb::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    // The result is ignored: a failed build leaves the control in its fallback drawing rather than
    // failing Create.
    CreateBrowser();
    return true;
}

bool SGuiWeb::CreateBrowser()
{
    // Starts from nothing, so a second call rebuilds instead of keeping the previous browser.
    ReleaseBrowser();
    SGui* window = GetWindow();
    // The host window needs a parent HWND; without one nothing is built.
    if (!window || !window->m_hwnd)
        return false;

    m_library.m_module = LoadLibraryA(s_hostLibrary);
    if (m_library.m_module)
        m_attach = reinterpret_cast<AttachFunction>(
            reinterpret_cast<void*>(GetProcAddress(m_library.m_module, "AtlAxAttachControl")));
    // Either the library did not load or it lacks the export; ReleaseBrowser unloads whatever did
    // load.
    if (!m_attach)
    {
        ReleaseBrowser();
        return false;
    }
    if (CoCreateInstance(WEB_BROWSER_CLASS, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, WEB_BROWSER_2,
                         reinterpret_cast<void**>(&m_browser)) != S_OK ||
        !m_browser)
    {
        // Cleared so ReleaseBrowser does not Quit or Release a pointer that the failed call never
        // handed over.
        m_browser = nullptr;
        ReleaseBrowser();
        return false;
    }
    IConnectionPointContainer* points = nullptr;
    if (m_browser->QueryInterface(POINT_CONTAINER, reinterpret_cast<void**>(&points)) != S_OK || !points)
    {
        ReleaseBrowser();
        return false;
    }
    if (points->FindConnectionPoint(WEB_BROWSER_EVENTS, &m_connectionPoint) != S_OK || !m_connectionPoint)
    {
        // Cleared for the same reason as the browser pointer above.
        m_connectionPoint = nullptr;
        points->Release();
        ReleaseBrowser();
        return false;
    }
    // The control's own reference; the connection point takes its own.
    m_events = new _SEvents(this);
    m_events->AddRef();
    m_cookie = 0;
    m_connectionPoint->Advise(static_cast<IDispatch*>(m_events), &m_cookie);
    // The container was needed only to find the connection point.
    points->Release();

    // The host window: a toolkit window that the system paints, so the
    // browser draws in it.
    SLock* windowLock = g_gpuApp ? &g_gpuApp->GetWindowLock() : nullptr;
    // Window creation holds the application's window lock when there is an application.
    if (windowLock)
        windowLock->Lock();
    m_host = new _SGui;
    m_host->Reset();
    m_host->m_systemPainted = true;
    HWND hwnd = CreateWindowExA(0, GUI_CLASS_NAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window->m_hwnd, nullptr,
                                g_hInstance, nullptr);
    if (hwnd)
    {
        m_host->m_hwnd = hwnd;
        m_host->m_threadId = GetWindowThreadProcessId(hwnd, nullptr);
        m_host->Register();
        // A nonzero answer to GUI_EVENT_CREATE rejects the window: it is hidden and destroyed, and
        // the IsWindow check below then fails the build.
        if (m_host->OnEvent(GUI_EVENT_CREATE, 0, 0, nullptr) != 0)
        {
            ShowWindow(hwnd, SW_HIDE);
            DestroyWindow(hwnd);
        }
    }
    if (windowLock)
        windowLock->Unlock();

    // The attach creates the container that hosts the browser in the window and hands it back with
    // one reference, kept in m_container.
    if (!m_host->m_hwnd || !IsWindow(m_host->m_hwnd) ||
        m_attach(m_browser, m_host->m_hwnd, &m_container) != S_OK)
    {
        ReleaseBrowser();
        return false;
    }
    // The host window was created at 0 x 0; this sizes it to the cell.
    PlaceHost();
    return true;
}

void SGuiWeb::ReleaseBrowser()
{
    // While the sink is inside an event or a Navigate call, freeing the browser now would pull it
    // out from under its own call.
    if (m_events && m_events->IsInvoking())
    {
        // Inside a call of the browser: the sink finishes the teardown once
        // that call returns.
        _SEvents* events = m_events;
        events->Park(m_browser, m_connectionPoint, m_cookie, m_container, m_host, m_library.m_module);
        // Every member is cleared so the destructor or a later CreateBrowser finds nothing left to
        // release; the parked pieces now belong to the sink.
        m_library.m_module = nullptr;
        m_browser = nullptr;
        m_connectionPoint = nullptr;
        m_container = nullptr;
        m_host = nullptr;
        m_events = nullptr;
        m_cookie = 0;
        m_attach = nullptr;
        // Drops only the control's reference; the running call holds its own (OnInvoke and
        // Navigate both AddRef), so the sink outlives this line.
        events->Release();
        return;
    }
    // Unadvise comes first so the connection point stops calling the sink before the browser
    // quits; then the sink is orphaned, followed by the browser, the container, the host window
    // and the library.
    if (m_connectionPoint)
    {
        m_connectionPoint->Unadvise(m_cookie);
        m_connectionPoint->Release();
        m_connectionPoint = nullptr;
    }
    m_cookie = 0;
    if (m_events)
    {
        _SEvents* events = m_events;
        m_events = nullptr;
        // With m_web cleared, an event that still reaches the sink finds no control in Dispatch
        // and sends nothing.
        events->m_web = nullptr;
        events->Release();
    }
    if (m_browser)
    {
        m_browser->Quit();
        m_browser->Release();
        m_browser = nullptr;
    }
    if (m_container)
    {
        m_container->Release();
        m_container = nullptr;
    }
    if (m_host)
    {
        delete m_host;
        m_host = nullptr;
    }
    m_attach = nullptr;
    // Last, as the container and the host may run code of that library until they are released.
    m_library.Unload();
}

bool SGuiWeb::Navigate(const char* url)
{
    if (!m_browser)
    {
        // Remembered for the fallback's click; a null address is stored as empty text, which
        // SWebUrlOpensInShell refuses.
        m_pendingUrl = url ? url : "";
        SGui* window = GetWindow();
        if (m_visible && window)
            window->Invalidate();
        return false;
    }
    const char* text = url ? url : "";
    // Passing -1 makes the length include the terminating zero, and the second call writes it too.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return false;
    wchar_t* wide = new wchar_t[length];
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, length);
    BSTR address = SysAllocString(wide);
    delete[] wide;
    if (!address)
        return false;
    // The browser raises its events inside the call, and the owner may
    // delete this control from one of them: from here on only locals.
    IWebBrowser2* browser = m_browser;
    _SEvents* events = m_events;
    // AddRef keeps the sink alive and Enter marks a call in progress, so a ReleaseBrowser from an
    // event parks instead of freeing; Leave then frees what was parked once Navigate's call is
    // over.
    if (events)
    {
        events->AddRef();
        events->Enter();
    }
    VARIANT empty;
    // All four optional arguments are passed as the same VT_EMPTY variant.
    VariantInit(&empty);
    const HRESULT result = browser->Navigate(address, &empty, &empty, &empty, &empty);
    SysFreeString(address);
    if (events)
    {
        events->Leave();
        events->Release();
    }
    return result == S_OK;
}

void SGuiWeb::PlaceHost()
{
    SGui* window = GetWindow();
    if (!m_host || !m_host->m_hwnd || !window || !m_cell)
        return;
    const REC2& cell = m_cell->m_rect;
    // Example: a cell at (10, 20) with a client origin of (4, 30) puts the host at (14, 50).
    MoveWindow(m_host->m_hwnd, cell.x + window->m_clientOriginX, cell.y + window->m_clientOriginY, cell.w, cell.h,
               TRUE);
}

void SGuiWeb::Draw(SGpu* gpu, REC2* rect)
{
    if (!gpu || !rect)
        return;
    gpu->FillRectangle(rect, WEB_BACK_COLOR);
    // With a browser the host window covers the cell, so only the background is drawn.
    if (m_browser)
        return;
    SFont* font = GetFont(false);
    gpu->m_font = font;
    // 16 pixels when the control has no font.
    const int line = font ? static_cast<int>(std::ceil(font->GetLineHeight())) : 16;
    const int middle = rect->y + rect->h / 2;
    const bool offer = !m_pendingUrl.IsEmpty();
    const REC2 notice = {rect->x, offer ? middle - line : middle - line / 2, rect->w, line};
    gpu->DrawString(WEB_NOTICE, &notice, WEB_NOTICE_COLOR, ALIGN_CENTER | ALIGN_MIDDLE);
    if (offer)
    {
        const REC2 open = {rect->x, middle, rect->w, line};
        gpu->DrawString(WEB_OPEN, &open, WEB_NOTICE_COLOR, ALIGN_CENTER | ALIGN_MIDDLE);
    }
}

int64_t SGuiWeb::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    switch (code)
    {
    case CTRL_EVENT_LAYOUT:
        PlaceHost();
        break;
    case CTRL_EVENT_MOVE:
        if (m_host && m_host->m_hwnd && m_cell)
        {
            // Two width changes in a row, the second to the cell's width, so the host sees a
            // change even when the cell width is the same.
            m_host->SetWidth(0);
            m_host->SetWidth(m_cell->m_rect.w);
        }
        break;
    case CTRL_EVENT_LCLICK:
        // Only without a browser, and only for http or https addresses; the shell would otherwise
        // open files or start programs.
        if (!m_browser && SWebUrlOpensInShell(m_pendingUrl.GetText()))
        {
            SGui* window = GetWindow();
            ShellExecuteA(window ? window->m_hwnd : nullptr, "open", m_pendingUrl.GetText(), nullptr, nullptr,
                          SW_SHOWNORMAL);
        }
        break;
    default:
        break;
    }
    // Every event, handled here or not, also reaches the base.
    return SGuiBase::OnEvent(code, a, b, data);
}
