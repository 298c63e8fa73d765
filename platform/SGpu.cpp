#include "platform/SGpu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/SImage.h"
#include "platform/SShader.h"
#include "platform/SafeRelease.h"

namespace
{
const D2D1_BITMAP_OPTIONS TARGET_OPTIONS = D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_CANNOT_DRAW;
const D2D1_BITMAP_OPTIONS CAPTURE_OPTIONS = D2D1_BITMAP_OPTIONS_CPU_READ | D2D1_BITMAP_OPTIONS_CANNOT_DRAW;
// D2DERR_RECREATE_TARGET as an HRESULT (the header's constant is unsigned).
const HRESULT DEVICE_LOST = static_cast<HRESULT>(D2DERR_RECREATE_TARGET);
}  // namespace

SGpu::SGpu()
    : m_font(nullptr), m_frameLock(), m_mode(GPU_MODE_NONE), m_width(0), m_height(0), m_window(nullptr),
      m_hwnd(nullptr), m_strokeStyles(), m_context(nullptr), m_swapChain(nullptr), m_target(nullptr),
      m_brush(nullptr), m_clipStack(new CLIP_STACK), m_transform(D2D1::Matrix3x2F::Identity()),
      m_simulateDeviceLoss(false), m_frameOpen(false)
{
    m_bitmapProperties = D2D1::BitmapProperties1(
        D2D1_BITMAP_OPTIONS_NONE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 0.0f,
        0.0f, nullptr);
}

SGpu::~SGpu()
{
    Release();
    // Effects stay with their makers, who may delete them after the renderer.
    for (SShader* effect : m_effects)
        effect->ForgetRenderer();
    m_effects.Free();
    ClearClipStack(m_clipStack);
    delete m_clipStack;
}

ID2D1StrokeStyle* SGpu::GetStrokeStyle(int index) const
{
    return index >= 0 && index < STROKE_COUNT ? m_strokeStyles[index] : nullptr;
}

void SGpu::ReleaseStrokeStyles()
{
    for (ID2D1StrokeStyle*& style : m_strokeStyles)
        SafeRelease(style);
}

// Called under the device lock, with the device context just made.
void SGpu::TakeStrokeStyles()
{
    ReleaseStrokeStyles();
    if (!g_gpuApp)
        return;
    for (int i = 0; i < STROKE_COUNT; i++)
    {
        m_strokeStyles[i] = g_gpuApp->GetStrokeStyle(i);
        if (m_strokeStyles[i])
            m_strokeStyles[i]->AddRef();
    }
}

void SGpu::ReadWindowSize()
{
    RECT rect = {};
    if (!GetWindowRect(m_hwnd, &rect))
        rect = RECT{};
    m_width = std::abs(rect.right - rect.left);
    m_height = std::abs(rect.bottom - rect.top);
}

void SGpu::TakeTargetSize()
{
    const D2D1_SIZE_U size = m_target->GetPixelSize();
    m_width = static_cast<int>(size.width);
    m_height = static_cast<int>(size.height);
}

bool SGpu::AttachToWindow(SGui* owner, HWND window)
{
    Release();
    if (!window || !IsWindow(window))
        return false;
    m_mode = GPU_MODE_WINDOW;
    m_window = owner;
    m_hwnd = window;
    ReadWindowSize();
    CreateDefaultEffect();
    // Without a device the window stays attached: a window that never drew
    // again once the device is back would be worse than skipped frames.
    return CreateResources();
}

bool SGpu::CreateOffscreen(int width, int height)
{
    if (width < 1 || height < 1)
        return false;
    Release();
    m_mode = GPU_MODE_OFFSCREEN;
    m_width = width;
    m_height = height;
    CreateDefaultEffect();
    if (CreateResources())
        return true;
    Release();
    return false;
}

bool SGpu::CreateTargetFromSwapChain()
{
    IDXGISurface* surface = nullptr;
    if (FAILED(m_swapChain->GetBuffer(0, __uuidof(IDXGISurface), reinterpret_cast<void**>(&surface))))
        return false;
    m_bitmapProperties.bitmapOptions = TARGET_OPTIONS;
    const HRESULT hr = m_context->CreateBitmapFromDxgiSurface(surface, &m_bitmapProperties, &m_target);
    surface->Release();
    if (FAILED(hr))
    {
        m_target = nullptr;
        return false;
    }
    return true;
}

bool SGpu::CreateWindowTarget()
{
    m_swapChain = g_gpuApp->CreateSwapChain(m_hwnd);
    if (!m_swapChain)
    {
        // The shared context may be stale (another renderer's device lost):
        // rebuild it once and try again. A device that still answers is not
        // the cause; rebuilding it would only make every other renderer's
        // objects stale, frame after frame, for a window that stays attached.
        ID3D11Device* device = g_gpuApp->GetD3DDevice();
        if (device && device->GetDeviceRemovedReason() == S_OK)
            return false;
        ReleaseResources();
        g_gpuApp->Release();
        g_gpuApp->Init();
        m_context = g_gpuApp->CreateDeviceContext();
        if (!m_context)
            return false;
        m_swapChain = g_gpuApp->CreateSwapChain(m_hwnd);
        if (!m_swapChain)
            return false;
    }
    return CreateTargetFromSwapChain();
}

bool SGpu::CreateResources()
{
    if (m_context)
        return true;
    if (m_mode == GPU_MODE_NONE || !g_gpuApp)
        return false;
    // The device context and the stroke styles must come from one and the
    // same GPU context: no other thread may rebuild it in between (objects
    // of two factories refuse to draw together, frame after frame).
    SLock& deviceLock = g_gpuApp->GetDeviceLock();
    deviceLock.Lock();
    // The device may have gone with a loss whose rebuild failed: every frame
    // tries again, so renderers recover without anyone's help.
    if (!g_gpuApp->HasDevice())
        g_gpuApp->Init();
    const bool created = CreateDeviceObjects();
    if (created)
        TakeStrokeStyles();
    deviceLock.Unlock();
    if (!created)
        return false;
    RebuildSurfacesAndEffects();
    return true;
}

bool SGpu::CreateDeviceObjects()
{
    m_context = g_gpuApp->CreateDeviceContext();
    if (!m_context)
        return false;
    bool created;
    if (m_mode == GPU_MODE_OFFSCREEN)
    {
        m_bitmapProperties.bitmapOptions = TARGET_OPTIONS;
        created = SUCCEEDED(m_context->CreateBitmap(D2D1::SizeU(m_width, m_height), nullptr, 0, &m_bitmapProperties,
                                                    &m_target));
        if (!created)
            m_target = nullptr;
    }
    else
    {
        created = CreateWindowTarget();
        if (created)
            TakeTargetSize();
    }
    if (!created)
    {
        ReleaseResources();
        return false;
    }
    m_context->SetTarget(m_target);
    if (FAILED(m_context->CreateSolidColorBrush(D2D1::ColorF(0.0f, 0.0f, 0.0f, 1.0f), &m_brush)))
    {
        m_brush = nullptr;
        ReleaseResources();
        return false;
    }
    return true;
}

void SGpu::ReleaseResources()
{
    ReleaseSurfacesAndEffects();
    if (m_context)
        m_context->SetTarget(nullptr);
    SafeRelease(m_brush);
    SafeRelease(m_target);
    SafeRelease(m_swapChain);
    SafeRelease(m_context);
    ClearClipStack(m_clipStack);
}

void SGpu::DeleteTransforms()
{
    m_transforms.DeleteAll();
}

void SGpu::Release()
{
    ReleaseResources();
    DeleteSurfacesAndEffects();
    DeleteTransforms();
    m_transform = D2D1::Matrix3x2F::Identity();
    ReleaseStrokeStyles();
    m_font = nullptr;
    m_mode = GPU_MODE_NONE;
    m_width = 0;
    m_height = 0;
    m_window = nullptr;
    m_hwnd = nullptr;
}

void SGpu::Resize()
{
    if (m_mode != GPU_MODE_WINDOW)
        return;
    ReadWindowSize();
    if (!m_context)
    {
        // The swap chain is made at the window's new size.
        CreateResources();
        return;
    }
    m_context->SetTarget(nullptr);
    SafeRelease(m_target);
    if (FAILED(m_swapChain->ResizeBuffers(0, m_width, m_height, DXGI_FORMAT_UNKNOWN, 0)) ||
        !CreateTargetFromSwapChain())
    {
        ReleaseResources();
        return;
    }
    TakeTargetSize();
    m_context->SetTarget(m_target);
}

bool SGpu::BeginDraw()
{
    m_frameLock.Lock();
    // The lock is re-entrant: a nested begin on the frame's own thread gets
    // here and must leave the open frame, its transforms and its lock count
    // as they were.
    if (m_frameOpen)
    {
        m_frameLock.Unlock();
        return false;
    }
    if (!CreateResources())
    {
        m_frameLock.Unlock();
        return false;
    }
    m_frameOpen = true;
    m_context->BeginDraw();
    DeleteTransforms();
    ApplyTransform();
    return true;
}

void SGpu::CloseFrame()
{
    // Only a frame that BeginDraw opened holds the lock: leaving a critical
    // section that this thread does not hold would corrupt it.
    if (!m_frameOpen)
        return;
    m_frameOpen = false;
    m_frameLock.Unlock();
}

bool SGpu::EndDraw()
{
    if (!m_context)
    {
        // The resources went during the frame (a failed resize, say): the
        // frame still ends and its lock is freed.
        CloseFrame();
        return false;
    }
    HRESULT hr = m_context->EndDraw();
    if (m_simulateDeviceLoss)
    {
        m_simulateDeviceLoss = false;
        hr = DEVICE_LOST;
    }
    if (hr == DEVICE_LOST)
    {
        ReleaseResources();
        if (g_gpuApp)
        {
            g_gpuApp->Release();
            g_gpuApp->Init();
        }
    }
    else if (SUCCEEDED(hr) && m_mode == GPU_MODE_WINDOW)
    {
        DXGI_PRESENT_PARAMETERS parameters = {};
        // A failed present shows up as a lost device at a later EndDraw.
        m_swapChain->Present1(1, 0, &parameters);
    }
    CloseFrame();
    return SUCCEEDED(hr);
}

ID2D1SolidColorBrush* SGpu::GetBrush(unsigned int colour)
{
    if (!m_context || !m_brush)
        return nullptr;
    const unsigned int alpha = colour >> 24;
    const float opacity = alpha == 0 || alpha == 0xFF ? 1.0f : alpha / 255.0f;
    m_brush->SetColor(D2D1::ColorF((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                                   ((colour >> 16) & 0xFF) / 255.0f, opacity));
    return m_brush;
}

void SGpu::PushTranslate(int x, int y)
{
    m_transforms.Add(new D2D1::Matrix3x2F(D2D1::Matrix3x2F::Translation(static_cast<float>(x), static_cast<float>(y))));
    ApplyTransform();
}

void SGpu::PushScale(float sx, float sy)
{
    m_transforms.Add(new D2D1::Matrix3x2F(D2D1::Matrix3x2F::Scale(sx, sy)));
    ApplyTransform();
}

void SGpu::PushZoom(float s)
{
    PushScale(s, s);
}

void SGpu::PopTransform(int n)
{
    if (n <= 0 || m_transforms.IsEmpty())
        return;
    while (n-- > 0 && !m_transforms.IsEmpty())
    {
        const int last = m_transforms.GetCount() - 1;
        m_transforms.DeleteAt(last);
        m_transforms.RemoveAt(last);
    }
    ApplyTransform();
}

void SGpu::ApplyTransform()
{
    // Row vectors: the point meets the last pushed matrix first.
    m_transform = D2D1::Matrix3x2F::Identity();
    for (int i = m_transforms.GetCount() - 1; i >= 0; i--)
        m_transform = m_transform * *m_transforms[i];
    if (m_context)
        m_context->SetTransform(m_transform);
}

void SGpu::PushClip(const REC2* rect)
{
    if (!m_context || !rect)
        return;
    m_clipStack->rects.Add(new REC2(*rect));
    m_clipStack->transforms.Add(new D2D1::Matrix3x2F(m_transform));
    m_context->PushAxisAlignedClip(
        D2D1::RectF(static_cast<float>(rect->x), static_cast<float>(rect->y), static_cast<float>(rect->x + rect->w),
                    static_cast<float>(rect->y + rect->h)),
        D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
}

void SGpu::PopClip()
{
    // A pop without a push would put Direct2D in error for the whole frame.
    if (!m_context || m_clipStack->rects.IsEmpty())
        return;
    m_context->PopAxisAlignedClip();
    const int last = m_clipStack->rects.GetCount() - 1;
    m_clipStack->rects.DeleteAt(last);
    m_clipStack->rects.RemoveAt(last);
    m_clipStack->transforms.DeleteAt(last);
    m_clipStack->transforms.RemoveAt(last);
}

void SGpu::ClearClipStack(CLIP_STACK* stack)
{
    if (!stack)
        return;
    stack->rects.DeleteAll();
    stack->transforms.DeleteAll();
}

bool SGpu::CaptureToImage(SImage* out, const REC2* rect)
{
    if (!out || !m_context || !m_target)
        return false;
    // Presenting leaves the flip-model back buffer undefined (all zero under
    // Wine): a capture outside a frame would report black as success.
    if (m_mode == GPU_MODE_WINDOW && !m_frameOpen)
        return false;
    int x = 0;
    int y = 0;
    int width = m_width;
    int height = m_height;
    if (rect)
    {
        // Intersect with the target in 64 bits: the rect may come from
        // arbitrary coordinates.
        const long long left = rect->x < 0 ? 0 : rect->x;
        const long long top = rect->y < 0 ? 0 : rect->y;
        const long long right = std::min<long long>(static_cast<long long>(rect->x) + rect->w, m_width);
        const long long bottom = std::min<long long>(static_cast<long long>(rect->y) + rect->h, m_height);
        if (rect->w < 1 || rect->h < 1 || right <= left || bottom <= top)
        {
            // Nothing of the target lies under the rect: an empty result,
            // without asking Direct2D for a bitmap of no (or negative) size.
            out->Free();
            return false;
        }
        x = static_cast<int>(left);
        y = static_cast<int>(top);
        width = static_cast<int>(right - left);
        height = static_cast<int>(bottom - top);
    }

    m_bitmapProperties.bitmapOptions = CAPTURE_OPTIONS;
    ID2D1Bitmap1* capture = nullptr;
    if (FAILED(m_context->CreateBitmap(D2D1::SizeU(width, height), nullptr, 0, &m_bitmapProperties, &capture)))
        return false;
    const D2D1_RECT_U source = D2D1::RectU(x, y, x + width, y + height);
    const D2D1_RECT_U* sourcePart = rect ? &source : nullptr;
    if (FAILED(capture->CopyFromRenderTarget(nullptr, m_context, sourcePart)))
    {
        // Wine's Direct2D refuses CopyFromRenderTarget; copying the target
        // bitmap gives the same pixels once pending drawing is flushed (Flush
        // outside a frame has nothing to do and its answer does not matter).
        m_context->Flush();
        if (FAILED(capture->CopyFromBitmap(nullptr, m_target, sourcePart)))
        {
            capture->Release();
            return false;
        }
    }
    D2D1_MAPPED_RECT mapped = {};
    if (FAILED(capture->Map(D2D1_MAP_OPTIONS_READ, &mapped)))
    {
        capture->Release();
        return false;
    }
    const bool created = out->Create(width, height, 32);
    if (created)
    {
        for (int row = 0; row < height; row++)
        {
            const unsigned char* from = mapped.bits + static_cast<size_t>(row) * mapped.pitch;
            unsigned char* to = out->GetPixels() + static_cast<size_t>(row) * width * 4;
            for (int column = 0; column < width; column++, from += 4, to += 4)
            {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
                to[3] = from[3];
            }
        }
    }
    capture->Unmap();
    capture->Release();
    return created;
}
