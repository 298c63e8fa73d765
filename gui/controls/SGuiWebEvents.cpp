/*
 * Implements the COM event sinks behind the web control. SOcxEvents is a minimal reference-counted
 * IDispatch, and SGuiWeb::_SEvents turns DWebBrowserEvents2 calls into the control's
 * notifications. Each Invoke passes through OnInvoke, which holds a reference and raises a depth
 * counter around Dispatch, so the control or its owner may go away during a notification. When the
 * control is torn down during a call, it parks its COM objects and host window in the sink. Leave
 * releases them at depth zero, and the destructor unloads the parked library last.
 */
#include <exdispid.h>

#include "gui/GuiCodes.h"
#include "gui/controls/SGuiWeb.h"

namespace
{
// DWebBrowserEvents2 {34A715A0-6587-11D0-924A-0020AFC7AC4D}.
const IID WEB_BROWSER_EVENTS = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

// The 8-bit text (active code page) of a string that may be absent.
SString NarrowText(BSTR text)
{
    SString narrow;
    // Absent or empty text gives an empty string.
    if (!text || !*text)
        return narrow;
    // The BSTR's own length is converted, so the result carries no terminator and one is added by
    // hand.
    const int length = static_cast<int>(SysStringLen(text));
    const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return narrow;
    char* buffer = new char[static_cast<size_t>(size) + 1];
    WideCharToMultiByte(CP_ACP, 0, text, length, buffer, size, nullptr, nullptr);
    buffer[size] = '\0';
    narrow = buffer;
    delete[] buffer;
    return narrow;
}
}  // namespace

// --- SOcxEvents ----------------------------------------------------------------------

SOcxEvents::SOcxEvents() : m_refCount(0)
{
}

SOcxEvents::~SOcxEvents()
{
}

HRESULT STDMETHODCALLTYPE SOcxEvents::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The subclass's event interface is tried first; IUnknown and IDispatch both answer the same
    // IDispatch pointer, so identity checks through IUnknown agree.
    if (!IsEventIid(iid, out))
    {
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch))
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
    }
    // Every successful answer adds a reference, which the caller releases.
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE SOcxEvents::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_refCount));
}

ULONG STDMETHODCALLTYPE SOcxEvents::Release()
{
    if (m_refCount == 0)
        return 0;
    const LONG count = InterlockedDecrement(&m_refCount);
    // The count is a local, so returning it after delete touches no member.
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE SOcxEvents::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE SOcxEvents::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE SOcxEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE SOcxEvents::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                             EXCEPINFO*, UINT*)
{
    // Calls without a DISPPARAMS never reach OnInvoke.
    if (!params)
        return E_INVALIDARG;
    return OnInvoke(dispid, params);
}

bool SOcxEvents::IsEventIid(REFIID, void**)
{
    return false;
}

HRESULT SOcxEvents::OnInvoke(DISPID, DISPPARAMS*)
{
    return S_OK;
}

// --- SGuiWeb::_SEvents ------------------------------------------------------------

SGuiWeb::_SEvents::_SEvents(SGuiWeb* web)
    : m_web(web), m_depth(0), m_parkedBrowser(nullptr), m_parkedPoint(nullptr), m_parkedCookie(0),
      m_parkedContainer(nullptr), m_parkedHost(nullptr), m_parkedLibrary(nullptr)
{
}

SGuiWeb::_SEvents::~_SEvents()
{
    // The last reference can only go after the outermost call returned.
    ReleaseParked();
    // The library is freed only here, after ReleaseParked has freed everything that may run its
    // code.
    if (m_parkedLibrary)
        FreeLibrary(m_parkedLibrary);
}

bool SGuiWeb::_SEvents::IsEventIid(REFIID iid, void** out)
{
    if (!IsEqualIID(iid, WEB_BROWSER_EVENTS))
        return false;
    *out = static_cast<IDispatch*>(this);
    return true;
}

void SGuiWeb::_SEvents::Park(IWebBrowser2* browser, IConnectionPoint* point, DWORD cookie, IUnknown* container,
                             _SGui* host, HMODULE library)
{
    // The sink stops naming the control first, so any later event finds no control and sends
    // nothing.
    m_web = nullptr;
    m_parkedBrowser = browser;
    m_parkedPoint = point;
    m_parkedCookie = cookie;
    m_parkedContainer = container;
    m_parkedHost = host;
    m_parkedLibrary = library;
}

void SGuiWeb::_SEvents::ReleaseParked()
{
    // The steps of SGuiWeb::ReleaseBrowser, for what the control left here.
    if (m_parkedPoint)
    {
        // Each field is cleared before its object is released, so a nested ReleaseParked cannot
        // release the same object twice.
        IConnectionPoint* point = m_parkedPoint;
        m_parkedPoint = nullptr;
        point->Unadvise(m_parkedCookie);
        point->Release();
    }
    if (m_parkedBrowser)
    {
        IWebBrowser2* browser = m_parkedBrowser;
        m_parkedBrowser = nullptr;
        browser->Quit();
        browser->Release();
    }
    if (m_parkedContainer)
    {
        IUnknown* container = m_parkedContainer;
        m_parkedContainer = nullptr;
        container->Release();
    }
    if (m_parkedHost)
    {
        _SGui* host = m_parkedHost;
        m_parkedHost = nullptr;
        delete host;
    }
    // The library stays loaded until the sink goes: the browser may still
    // be inside its own call, holding its client site (the container, code
    // of that library).
}

void SGuiWeb::_SEvents::Leave()
{
    // The depth never drops below 0; at 0, anything parked is released, which does nothing when
    // nothing was parked.
    if (m_depth > 0)
        m_depth--;
    if (m_depth == 0)
        ReleaseParked();
}

HRESULT SGuiWeb::_SEvents::OnInvoke(DISPID dispid, DISPPARAMS* params)
{
    // The owner may let go of the control, and the control of the sink,
    // while the notification runs.
    AddRef();
    Enter();
    Dispatch(dispid, params);
    Leave();
    Release();
    return S_OK;
}

int64_t SGuiWeb::_SEvents::Send(int code, int64_t a, int64_t b)
{
    // SGuiBase::Notify in two steps: the owner may delete the control (the
    // control then lets go of the sink), and the control hears of its own
    // notification only while it is still there.
    SGuiWeb* web = m_web;
    const int64_t answer = web->NotifyOwner(code, a, b, nullptr);
    // m_web becomes null when the control parks or releases the sink, so comparing it with the
    // saved pointer tells whether the control still exists.
    if (m_web == web)
        (web->m_parentCtrl ? web->m_parentCtrl : web)->OnNotify(web, code, a, b, nullptr);
    return answer;
}

void SGuiWeb::_SEvents::Dispatch(DISPID dispid, DISPPARAMS* params)
{
    SGuiWeb* web = m_web;
    // No control, a control without a host window, or no parameters: nothing is sent.
    if (!web || !web->m_host || !params)
        return;
    const UINT count = params->cArgs;
    VARIANTARG* args = params->rgvarg;
    // A nonzero count with no array is malformed.
    if (count > 0 && !args)
        return;
    switch (dispid)
    {
    case DISPID_STATUSTEXTCHANGE:
        Send(CTRL_NOTIFY_WEB_STATUS, 0, 0);
        break;
    case DISPID_PROGRESSCHANGE:
    {
        // Arguments come last first: Progress is the last entry.
        if (count < 2 || args[count - 1].vt != VT_I4 || args[count - 2].vt != VT_I4)
            return;
        const LONG progress = args[count - 1].lVal;
        // A progress of -1 sends nothing.
        if (progress == -1)
            return;
        Send(CTRL_NOTIFY_WEB_PROGRESS, progress, args[count - 2].lVal);
        break;
    }
    case DISPID_TITLECHANGE:
        Send(CTRL_NOTIFY_WEB_TITLE, 0, 0);
        break;
    case DISPID_BEFORENAVIGATE2:
    {
        if (count < 2)
            return;
        // The URL is the second entry from the end, and Cancel, the last parameter, is args[0].
        const VARIANTARG& url = args[count - 2];
        VARIANTARG& cancel = args[0];
        if (url.vt != (VT_VARIANT | VT_BYREF) || !url.pvarVal)
            return;
        if (cancel.vt != (VT_BOOL | VT_BYREF) || !cancel.pboolVal)
            return;
        const VARIANT* inner = url.pvarVal;
        // An empty or null URL is sent as empty text; any other type sends nothing.
        if (inner->vt != VT_BSTR && inner->vt != VT_EMPTY && inner->vt != VT_NULL)
            return;
        const SString text = NarrowText(inner->vt == VT_BSTR ? inner->bstrVal : nullptr);
        VARIANT_BOOL* cancelFlag = cancel.pboolVal;
        // The text pointer is valid only during the call, as text is a local.
        if (Send(CTRL_NOTIFY_WEB_NAVIGATE, reinterpret_cast<int64_t>(text.GetText()), 0) != 0)
            *cancelFlag = VARIANT_TRUE;
        break;
    }
    case DISPID_ONQUIT:
        Send(CTRL_NOTIFY_WEB_QUIT, 0, 0);
        break;
    case DISPID_DOCUMENTCOMPLETE:
        Send(CTRL_NOTIFY_WEB_COMPLETE, 0, 0);
        break;
    case DISPID_NAVIGATEERROR:
        // Both end states share one code; a tells loaded (0) from failed (1).
        Send(CTRL_NOTIFY_WEB_COMPLETE, 1, 0);
        break;
    default:
        break;
    }
}
