#pragma once

#include <windows.h>

#include <d2d1_1.h>
#include <d3d11.h>
#include <dwrite_1.h>
#include <dxgi1_2.h>

#include "core/SLock.h"

// Stroke styles of the GPU context, by index.
enum
{
    // Square caps, miter joins: lines, rectangles, triangles, splines.
    STROKE_SOLID = 0,
    // Dotted: round dash caps and joins.
    STROKE_DOT = 1,
    // Dashes of 3 and gaps of 5 stroke widths.
    STROKE_DASH = 2,
    // Flat caps, round joins; offered to controls.
    STROKE_ROUND = 3,
    STROKE_COUNT = 4,
};

// The process-wide GPU context (g_gpuApp): the Direct3D 11 device with BGRA
// support, the Direct2D 1.1 device and factory, the DirectWrite factory and
// the four stroke styles, shared by every renderer and font.
//
// Every call into the shared factories holds the device lock, so fonts and
// renderers may use the context from any thread. After a device loss the
// renderer that meets it calls Release and Init; objects that others made
// from the old context stay valid as long as they hold references to them.
class SGpuApp
{
public:
    SGpuApp();
    // Releases the device objects.
    virtual ~SGpuApp();

    // Creates the device objects unless a Direct3D device exists. True when
    // the context has a device afterwards; a failure leaves it released.
    bool Init();
    // Releases every device object, newest first.
    void Release();
    bool HasDevice() const { return m_d3dDevice != nullptr; }
    // While set, Init fails as it does when Direct3D can make no device (a
    // driver being reset), so that renderers' recovery can be exercised.
    void SimulateDeviceUnavailable(bool unavailable) { m_simulateUnavailable = unavailable; }

    // A DirectWrite text format of the family in the system collection: weight
    // 700 with flag 1 (bold), else 400; italic with flag 2, else normal;
    // stretch normal; the size as given. A family that the system collection
    // lacks is replaced by one it has, so text never vanishes. Weight and
    // style are reported through the pointers (either may be null). Null when
    // the context has no DirectWrite factory or the format cannot be made.
    IDWriteTextFormat* CreateTextFormat(const char* name, float size, unsigned int flags, unsigned int* weight,
                                        unsigned int* style);
    // A text layout of length UTF-16 characters. A negative maximum (other
    // than one within 1e-7 of zero) means unbounded (10,000,000).
    IDWriteTextLayout* CreateTextLayout(const wchar_t* text, IDWriteTextFormat* format, float maxWidth,
                                        float maxHeight, int length);
    ID2D1PathGeometry* CreatePathGeometry();
    // A device context of the Direct2D device, without options.
    ID2D1DeviceContext* CreateDeviceContext();
    // A flip-model swap chain of two buffers for the window, sized to its
    // window rectangle. Null for a null window or when DXGI refuses.
    IDXGISwapChain1* CreateSwapChain(HWND window);

    // The style of the current context (not referenced: AddRef to keep it).
    ID2D1StrokeStyle* GetStrokeStyle(int index) const;
    ID2D1Factory1* GetD2DFactory() const { return m_d2dFactory; }
    IDWriteFactory1* GetDWriteFactory() const { return m_dwriteFactory; }
    ID3D11Device* GetD3DDevice() const { return m_d3dDevice; }
    ID3D11DeviceContext* GetD3DContext() const { return m_d3dContext; }

    // Held around every factory call (this class, fonts, surfaces, effects).
    SLock& GetDeviceLock() { return m_deviceLock; }
    // Held by the toolkit while it creates a window and its renderer.
    SLock& GetWindowLock() { return m_windowLock; }

private:
    void ReleaseObjects();

    SLock m_deviceLock;
    SLock m_windowLock;
    ID3D11Device* m_d3dDevice;
    ID3D11DeviceContext* m_d3dContext;
    IDXGIDevice1* m_dxgiDevice;
    ID2D1Device* m_d2dDevice;
    ID2D1Factory1* m_d2dFactory;
    IDWriteFactory1* m_dwriteFactory;
    ID2D1StrokeStyle* m_strokeStyles[STROKE_COUNT];
    bool m_simulateUnavailable = false;
};

// The shared GPU context; made after the COM apartment by the framework's
// start-up and deleted by its shut-down.
extern SGpuApp* g_gpuApp;
