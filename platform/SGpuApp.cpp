#include "platform/SGpuApp.h"

#include <cmath>
#include <cwchar>

#include "core/SUniString.h"
#include "platform/IShader.h"
#include "platform/SafeRelease.h"

// mingw-w64's d2d1_1.h does not declare it; d2d1.dll exports it since
// Windows 8 (and 7 with the platform update).
extern "C" HRESULT WINAPI D2D1CreateDevice(IDXGIDevice* dxgiDevice, const D2D1_CREATION_PROPERTIES* creationProperties,
                                           ID2D1Device** d2dDevice);

// Null until the framework's start-up assigns it, so callers such as SGpu::CreateTriangle test it
// before use.
SGpuApp* g_gpuApp = nullptr;

namespace
{
// LayoutExtent puts this in place of a negative maximum, so DirectWrite always receives a
// non-negative width or height.
constexpr float UNBOUNDED_EXTENT = 10000000.0f;

// Families tried, in order, for a requested family that the system
// collection lacks: fixed-pitch ones when the name says fixed pitch, else
// proportional sans-serif ones.
const wchar_t* const FIXED_STAND_INS[] = {L"Consolas", L"Courier New", L"Liberation Mono", L"DejaVu Sans Mono"};
const wchar_t* const SANS_STAND_INS[] = {L"Segoe UI", L"Tahoma", L"Arial", L"Liberation Sans", L"DejaVu Sans"};
const wchar_t* const FIXED_NAME_MARKS[] = {L"mono", L"consol", L"courier", L"code", L"fixed"};

// Lower-cases the name and reports whether any mark occurs anywhere in it as a substring, so
// "Courier New" matches "courier" and "MyCode" matches "code".
bool NameSaysFixedPitch(const wchar_t* name)
{
    SUniString lower;
    lower.Replace(0, -1, name);
    for (int i = 0; i < lower.GetLength(); i++)
        lower.GetBuffer()[i] = static_cast<wchar_t>(towlower(lower.GetBuffer()[i]));
    for (const wchar_t* mark : FIXED_NAME_MARKS)
    {
        if (std::wcsstr(lower.GetText(), mark))
            return true;
    }
    return false;
}

// True only when the lookup succeeds and reports the family present; a failed HRESULT counts as
// absent.
bool HasFamily(IDWriteFontCollection* collection, const wchar_t* family)
{
    UINT32 index = 0;
    BOOL exists = FALSE;
    return SUCCEEDED(collection->FindFamilyName(family, &index, &exists)) && exists;
}

// The first name of the collection's first family; empty when it has none.
SUniString FirstFamilyName(IDWriteFontCollection* collection)
{
    SUniString name;
    IDWriteFontFamily* family = nullptr;
    IDWriteLocalizedStrings* names = nullptr;
    UINT32 length = 0;
    // Each step runs only if the previous one succeeded, by short-circuit evaluation.
    // GetStringLength counts characters without the terminating null.
    if (collection->GetFontFamilyCount() > 0 && SUCCEEDED(collection->GetFontFamily(0, &family)) &&
        SUCCEEDED(family->GetFamilyNames(&names)) && SUCCEEDED(names->GetStringLength(0, &length)))
    {
        name.SetLength(static_cast<int>(length));
        // GetString needs room for the terminating null, hence the capacity of length plus one. On
        // failure the name is emptied, so the caller sees the no-family result.
        if (FAILED(names->GetString(0, name.GetBuffer(), length + 1)))
            name.SetLength(0);
    }
    // Released in reverse order of acquisition; either pointer may still be null when an earlier
    // step failed.
    SafeRelease(names);
    SafeRelease(family);
    return name;
}

// The system collection's family to draw a requested one with: the family
// itself when the collection has it, else a stand-in that it has. Family
// names have no length limit, so none is imposed here. Called under the
// device lock.
SUniString ChooseFamily(IDWriteFactory1* factory, const wchar_t* requested)
{
    SUniString family;
    // The requested name is the default result. It is kept when the collection cannot be obtained
    // or already has the family.
    family.Replace(0, -1, requested);
    IDWriteFontCollection* collection = nullptr;
    // FALSE means the collection is taken as it is, without checking for newly installed fonts.
    if (FAILED(factory->GetSystemFontCollection(&collection, FALSE)) || !collection)
        return family;
    if (!HasFamily(collection, requested))
    {
        bool found = false;
        const bool fixed = NameSaysFixedPitch(requested);
        // Example: a missing "Acme Mono" selects the fixed list and yields the first of Consolas,
        // Courier New, Liberation Mono and DejaVu Sans Mono that the collection has.
        const wchar_t* const* standIns = fixed ? FIXED_STAND_INS : SANS_STAND_INS;
        // The counts come from the array sizes: 4 fixed-pitch names and 5 sans-serif names.
        const int count = fixed ? sizeof(FIXED_STAND_INS) / sizeof(FIXED_STAND_INS[0])
                                : sizeof(SANS_STAND_INS) / sizeof(SANS_STAND_INS[0]);
        for (int i = 0; i < count && !found; i++)
        {
            if (HasFamily(collection, standIns[i]))
            {
                family.Replace(0, -1, standIns[i]);
                found = true;
            }
        }
        // None of the usual families: any family draws better than none.
        if (!found)
        {
            const SUniString first = FirstFamilyName(collection);
            if (!first.IsEmpty())
                family = first;
        }
    }
    // Released here whichever family was chosen; the early return above happens only when no
    // usable collection was obtained.
    collection->Release();
    return family;
}

// Example: -1 gives 10000000, while -1e-8, 0 and 300 pass through unchanged.
float LayoutExtent(float extent)
{
    return extent < 0.0f && std::fabs(extent) >= 1e-7f ? UNBOUNDED_EXTENT : extent;
}
}  // namespace

// Every COM pointer starts null, so HasDevice, Release and the getters see an empty context until
// Init runs. m_strokeStyles() value-initialises the array to nulls.
SGpuApp::SGpuApp()
    : m_d3dDevice(nullptr), m_d3dContext(nullptr), m_dxgiDevice(nullptr), m_d2dDevice(nullptr),
      m_d2dFactory(nullptr), m_dwriteFactory(nullptr), m_strokeStyles()
{
}

// UnregisterAll is given m_d2dFactory under the device lock before Release frees that factory; the
// other order would pass it a released or null factory.
SGpuApp::~SGpuApp()
{
    m_deviceLock.Lock();
    IShader::UnregisterAll(m_d2dFactory);
    m_deviceLock.Unlock();
    Release();
}

// Holds the device lock for the whole call and unlocks it on every return path. Objects are
// created in this order: Direct3D device, DXGI device, Direct2D device, its factory, the stroke
// styles, then the DirectWrite factory. Only the first three are required, and a failure among
// them releases whatever was made.
bool SGpuApp::Init()
{
    m_deviceLock.Lock();
    if (m_d3dDevice)
    {
        m_deviceLock.Unlock();
        return true;
    }
    // Tested after the existing-device check, so simulating unavailability does not affect a
    // context that already has a device.
    if (m_simulateUnavailable)
    {
        m_deviceLock.Unlock();
        return false;
    }
    // Listed from highest to lowest; the runtime takes the first level that the hardware supports.
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                        D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3,  D3D_FEATURE_LEVEL_9_2,
                                        D3D_FEATURE_LEVEL_9_1};
    const UINT levelCount = sizeof(levels) / sizeof(levels[0]);
    // BGRA support is required for Direct2D to render on this device. The chosen feature level is
    // not kept (null out-parameter).
    HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, levels,
                                   levelCount, D3D11_SDK_VERSION, &m_d3dDevice, nullptr, &m_d3dContext);
    // A runtime that predates 11_1 refuses the whole list.
    if (hr == E_INVALIDARG)
        hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                               levels + 1, levelCount - 1, D3D11_SDK_VERSION, &m_d3dDevice, nullptr, &m_d3dContext);
    if (FAILED(hr))
    {
        ReleaseObjects();
        m_deviceLock.Unlock();
        return false;
    }
    // D2D1CreateDevice takes the DXGI interface of the same Direct3D device; null creation
    // properties select the defaults.
    if (FAILED(m_d3dDevice->QueryInterface(__uuidof(IDXGIDevice1), reinterpret_cast<void**>(&m_dxgiDevice))) ||
        FAILED(D2D1CreateDevice(m_dxgiDevice, nullptr, &m_d2dDevice)))
    {
        ReleaseObjects();
        m_deviceLock.Unlock();
        return false;
    }

    // The factory that owns the Direct2D device is used rather than a new one, because resources
    // from another factory cannot be used with this device's contexts. GetFactory adds a
    // reference, which is dropped once ID2D1Factory1 is obtained.
    ID2D1Factory* factory = nullptr;
    m_d2dDevice->GetFactory(&factory);
    if (factory)
    {
        factory->QueryInterface(__uuidof(ID2D1Factory1), reinterpret_cast<void**>(&m_d2dFactory));
        factory->Release();
    }
    // If the query fails, the styles stay null and Init still succeeds; GetStrokeStyle then
    // returns null.
    if (m_d2dFactory)
    {
        // Dash and gap lengths, in stroke widths; only the custom dash style reads them.
        const float dashes[] = {3.0f, 5.0f};
        // The arguments are start cap, end cap, dash cap, line join, miter limit, dash style and
        // dash offset.
        const D2D1_STROKE_STYLE_PROPERTIES solid = D2D1::StrokeStyleProperties(
            D2D1_CAP_STYLE_SQUARE, D2D1_CAP_STYLE_SQUARE, D2D1_CAP_STYLE_FLAT, D2D1_LINE_JOIN_MITER, 10.0f,
            D2D1_DASH_STYLE_SOLID, 0.0f);
        const D2D1_STROKE_STYLE_PROPERTIES dot = D2D1::StrokeStyleProperties(
            D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_ROUND, D2D1_LINE_JOIN_ROUND, 10.0f,
            D2D1_DASH_STYLE_DOT, 0.0f);
        const D2D1_STROKE_STYLE_PROPERTIES dash = D2D1::StrokeStyleProperties(
            D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_ROUND, D2D1_LINE_JOIN_ROUND, 10.0f,
            D2D1_DASH_STYLE_CUSTOM, 0.0f);
        const D2D1_STROKE_STYLE_PROPERTIES round = D2D1::StrokeStyleProperties(
            D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT, D2D1_LINE_JOIN_ROUND, 10.0f,
            D2D1_DASH_STYLE_SOLID, 0.0f);
        // Results are not checked; a style that could not be made stays null.
        m_d2dFactory->CreateStrokeStyle(&solid, nullptr, 0, &m_strokeStyles[STROKE_SOLID]);
        m_d2dFactory->CreateStrokeStyle(&dot, nullptr, 0, &m_strokeStyles[STROKE_DOT]);
        m_d2dFactory->CreateStrokeStyle(&dash, dashes, 2, &m_strokeStyles[STROKE_DASH]);
        m_d2dFactory->CreateStrokeStyle(&round, nullptr, 0, &m_strokeStyles[STROKE_ROUND]);
    }
    // If this fails, m_dwriteFactory stays null and both text methods return null.
    DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory1),
                        reinterpret_cast<IUnknown**>(&m_dwriteFactory));
    // Lets at most one frame be queued for rendering.
    m_dxgiDevice->SetMaximumFrameLatency(1);
    m_deviceLock.Unlock();
    return true;
}

// Releases only when a Direct3D device exists, so a second Release, or one after a failed Init
// that already released, does nothing.
void SGpuApp::Release()
{
    m_deviceLock.Lock();
    if (m_d3dDevice)
        ReleaseObjects();
    m_deviceLock.Unlock();
}

// Called with the device lock held. Stroke styles and factories go before the Direct2D device,
// which goes before the DXGI and Direct3D objects it was built on.
void SGpuApp::ReleaseObjects()
{
    for (ID2D1StrokeStyle*& style : m_strokeStyles)
        SafeRelease(style);
    SafeRelease(m_dwriteFactory);
    SafeRelease(m_d2dFactory);
    SafeRelease(m_d2dDevice);
    SafeRelease(m_dxgiDevice);
    SafeRelease(m_d3dContext);
    SafeRelease(m_d3dDevice);
}

ID2D1StrokeStyle* SGpuApp::GetStrokeStyle(int index) const
{
    // Indices outside 0 to 3 yield null, as does a style that failed to create or belongs to a
    // released context.
    return index >= 0 && index < STROKE_COUNT ? m_strokeStyles[index] : nullptr;
}

IDWriteTextFormat* SGpuApp::CreateTextFormat(const char* name, float size, unsigned int flags, unsigned int* weight,
                                             unsigned int* style)
{
    // Only bits 0 and 1 of flags are read: flags 3 gives bold italic, and flags 4 gives normal
    // upright.
    const DWRITE_FONT_WEIGHT fontWeight = (flags & 1) ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL;
    const DWRITE_FONT_STYLE fontStyle = (flags & 2) ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL;
    // Weight and style are reported even when the function then returns null.
    if (weight)
        *weight = fontWeight;
    if (style)
        *style = fontStyle;
    // A null or empty name, or one that converts to no characters, gives null without taking the
    // lock.
    if (!name || !*name)
        return nullptr;
    const SUniString requested(name);
    if (requested.IsEmpty())
        return nullptr;

    IDWriteTextFormat* format = nullptr;
    m_deviceLock.Lock();
    if (m_dwriteFactory)
    {
        const SUniString family = ChooseFamily(m_dwriteFactory, requested.GetText());
        // A null font collection selects the system collection, the same one that ChooseFamily
        // searched.
        if (FAILED(m_dwriteFactory->CreateTextFormat(family.GetText(), nullptr, fontWeight, fontStyle,
                                                     DWRITE_FONT_STRETCH_NORMAL, size, L"", &format)))
            format = nullptr;
    }
    m_deviceLock.Unlock();
    return format;
}

IDWriteTextLayout* SGpuApp::CreateTextLayout(const wchar_t* text, IDWriteTextFormat* format, float maxWidth,
                                             float maxHeight, int length)
{
    // A negative length is refused because the cast below would turn it into a huge UINT32 count.
    if (!text || !format || length < 0)
        return nullptr;
    IDWriteTextLayout* layout = nullptr;
    m_deviceLock.Lock();
    // Without a factory, the layout stays null.
    if (m_dwriteFactory &&
        FAILED(m_dwriteFactory->CreateTextLayout(text, static_cast<UINT32>(length), format, LayoutExtent(maxWidth),
                                                 LayoutExtent(maxHeight), &layout)))
        layout = nullptr;
    m_deviceLock.Unlock();
    return layout;
}

ID2D1PathGeometry* SGpuApp::CreatePathGeometry()
{
    // Geometries come from the device's own factory, so any device context of m_d2dDevice can draw
    // them. The result is null when there is no factory or creation fails.
    ID2D1PathGeometry* geometry = nullptr;
    m_deviceLock.Lock();
    if (m_d2dFactory && FAILED(m_d2dFactory->CreatePathGeometry(&geometry)))
        geometry = nullptr;
    m_deviceLock.Unlock();
    return geometry;
}

ID2D1DeviceContext* SGpuApp::CreateDeviceContext()
{
    // Each call makes a new context holding its own reference, which the caller releases.
    ID2D1DeviceContext* context = nullptr;
    m_deviceLock.Lock();
    if (m_d2dDevice && FAILED(m_d2dDevice->CreateDeviceContext(D2D1_DEVICE_CONTEXT_OPTIONS_NONE, &context)))
        context = nullptr;
    m_deviceLock.Unlock();
    return context;
}

IDXGISwapChain1* SGpuApp::CreateSwapChain(HWND window)
{
    if (!window)
        return nullptr;
    RECT rect = {};
    UINT width = 0;
    UINT height = 0;
    // If GetWindowRect fails the size stays 0 by 0, which CreateSwapChainForHwnd takes as "use the
    // window's size".
    if (GetWindowRect(window, &rect))
    {
        // abs keeps the difference non-negative before the unsigned cast, even for a rectangle
        // with swapped edges.
        width = static_cast<UINT>(std::abs(rect.right - rect.left));
        height = static_cast<UINT>(std::abs(rect.bottom - rect.top));
    }
    DXGI_SWAP_CHAIN_DESC1 description = {};
    description.Width = width;
    description.Height = height;
    description.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    description.Stereo = FALSE;
    description.SampleDesc.Count = 1;
    description.SampleDesc.Quality = 0;
    description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // The flip-discard effect needs at least two buffers and a single sample, which these fields
    // supply.
    description.BufferCount = 2;
    description.Scaling = DXGI_SCALING_NONE;
    description.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    description.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    description.Flags = 0;

    IDXGISwapChain1* swapChain = nullptr;
    m_deviceLock.Lock();
    IDXGIAdapter* adapter = nullptr;
    IDXGIFactory2* factory = nullptr;
    // The factory is reached through the device's own adapter, because a swap chain must come from
    // the factory that created the device's adapter.
    if (m_dxgiDevice && SUCCEEDED(m_dxgiDevice->GetAdapter(&adapter)) &&
        SUCCEEDED(adapter->GetParent(__uuidof(IDXGIFactory2), reinterpret_cast<void**>(&factory))))
    {
        // MakeWindowAssociation is called only once a swap chain exists; its flag tells DXGI to
        // make no window changes of its own.
        if (SUCCEEDED(factory->CreateSwapChainForHwnd(m_dxgiDevice, window, &description, nullptr, nullptr,
                                                      &swapChain)))
            factory->MakeWindowAssociation(nullptr, DXGI_MWA_NO_WINDOW_CHANGES);
        else
            swapChain = nullptr;
    }
    // Both were acquired with a reference and are released whether or not a swap chain was made;
    // the caller owns the swap chain.
    SafeRelease(factory);
    SafeRelease(adapter);
    m_deviceLock.Unlock();
    return swapChain;
}
