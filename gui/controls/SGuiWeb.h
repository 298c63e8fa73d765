#pragma once

#include <windows.h>
#include <exdisp.h>
#include <ocidl.h>

#include <cstdint>

#include "core/SDll.h"
#include "core/SString.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiFactory.h"

// A minimal IDispatch that receives the calls of an ActiveX control's
// outgoing interface. A subclass names the interface (IsEventIid) and
// handles the calls (OnInvoke). Reference counted the COM way: the sink
// deletes itself at its last Release, so whoever still holds it (the
// control it listens to included) may release it at any time.
class SOcxEvents : public IDispatch
{
public:
    SOcxEvents();
    SOcxEvents(const SOcxEvents&) = delete;
    SOcxEvents& operator=(const SOcxEvents&) = delete;

    // IUnknown, IUnknown and IDispatch, and the event interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    // Answers 0 when the count is already 0; deletes the sink when it
    // reaches 0.
    ULONG STDMETHODCALLTYPE Release() override;
    // E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    // E_INVALIDARG without parameters; otherwise OnInvoke's answer.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    virtual ~SOcxEvents();
    // True, with out set to the sink, for the interface the sink receives.
    virtual bool IsEventIid(REFIID iid, void** out);
    virtual HRESULT OnInvoke(DISPID dispid, DISPPARAMS* params);

    ULONG GetRefCount() const { return static_cast<ULONG>(m_refCount); }

protected:
    volatile LONG m_refCount;
};

// The toolkit's web-browser control: the system's web-browser ActiveX
// control in a child window laid over the control's cell, its navigation
// events turned into notifications:
//   CTRL_NOTIFY_WEB_NAVIGATE  a = the address as 8-bit text (valid during the
//                             call); a nonzero answer cancels the navigation
//   CTRL_NOTIFY_WEB_PROGRESS  a = progress, b = its maximum
//   CTRL_NOTIFY_WEB_COMPLETE  a = 0 loaded, 1 failed
//   CTRL_NOTIFY_WEB_TITLE, CTRL_NOTIFY_WEB_STATUS, CTRL_NOTIFY_WEB_QUIT
// The application navigates through m_browser or Navigate. Where no browser
// can be built (no atl.dll, no browser class, a failed attach), the control
// draws a light rectangle with a notice and, once an address was asked
// for, offers to open a web address in the system's browser with a click.
class SGuiWeb : public SGuiBase
{
public:
    // The host window of the browser: a toolkit window that the system paints.
    class _SGui : public SGui
    {
    };
    class _SEvents;

    SGuiWeb();
    // ReleaseBrowser.
    ~SGuiWeb() override;

    SString GetTypeName() override;
    // The base's set-up, then CreateBrowser; true whatever that answers. The
    // control must be in a cell of a window.
    bool Create(uint64_t style) override;
    // The inner rectangle in 0xF8F8F8; without a browser also the notice.
    void Draw(SGpu* gpu, REC2* rect) override;
    // Places the host window on layout and moves; without a browser a left
    // click opens the remembered web address. Then the base.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // Builds the browser, its event sink and its host window; on any
    // failure releases what was built and answers false.
    bool CreateBrowser();
    // Tears the browser down; harmless when nothing was built. Called from
    // inside a browser event, it leaves the teardown to the sink, which
    // finishes it once the event returns.
    void ReleaseBrowser();
    bool HasBrowser() const { return m_browser != nullptr; }
    // With a browser: IWebBrowser2::Navigate, true when it accepted the
    // address. Without one: the address is remembered for the notice's
    // click, the control repaints and the answer is false.
    bool Navigate(const char* url);

    // The library that hosts ActiveX controls; tests name a missing one to
    // see the control without a browser.
    static const char* s_hostLibrary;

    typedef HRESULT(WINAPI* AttachFunction)(IUnknown* control, HWND host, IUnknown** container);
    AttachFunction m_attach;
    SDll m_library;
    _SGui* m_host;
    IWebBrowser2* m_browser;
    IConnectionPoint* m_connectionPoint;
    // The sink, one reference held.
    _SEvents* m_events;
    DWORD m_cookie;
    // The host container that the attach made, one reference held.
    IUnknown* m_container;
    // The address asked for while there was no browser.
    SString m_pendingUrl;

private:
    // The host window over the cell, in the parent window's client
    // coordinates.
    void PlaceHost();
};

// The sink of the browser's DWebBrowserEvents2 for one SGuiWeb.
class SGuiWeb::_SEvents : public SOcxEvents
{
public:
    explicit _SEvents(SGuiWeb* web);
    ~_SEvents() override;

    bool IsEventIid(REFIID iid, void** out) override;
    // The event table; S_OK always, also for malformed calls, which send
    // nothing.
    HRESULT OnInvoke(DISPID dispid, DISPPARAMS* params) override;

    // The control is going while an event runs: the sink takes what the
    // control built and releases it when the outermost event returns. The
    // sink no longer names the control.
    void Park(IWebBrowser2* browser, IConnectionPoint* point, DWORD cookie, IUnknown* container, _SGui* host,
              HMODULE library);
    // A call into the browser (an event, or the control's own call that may
    // raise events) begins and ends; the outermost end releases what was
    // parked meanwhile.
    void Enter() { m_depth++; }
    void Leave();
    bool IsInvoking() const { return m_depth > 0; }

    // The control; null once it let go of the sink.
    SGuiWeb* m_web;

private:
    void ReleaseParked();
    // Sends the event's notification; nothing for a malformed call.
    void Dispatch(DISPID dispid, DISPPARAMS* params);
    // The control's notification; m_web must name the control.
    int64_t Send(int code, int64_t a, int64_t b);

    int m_depth;
    IWebBrowser2* m_parkedBrowser;
    IConnectionPoint* m_parkedPoint;
    DWORD m_parkedCookie;
    IUnknown* m_parkedContainer;
    _SGui* m_parkedHost;
    HMODULE m_parkedLibrary;
};
