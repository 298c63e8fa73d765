/*
 * Reads pixels back for GPU tests in two ways. ReadTargetPixels copies the renderer's Direct3D
 * target into a CPU-readable staging texture. ReadScreen reads what the desktop shows through GDI.
 * DrawUntilOnScreen builds on ReadScreen: it redraws and reads again until a probe pixel shows the
 * expected colour or ten seconds pass. ReadTargetPixels needs the GPU to have a target and fills
 * the caller's pixels only when every Direct3D step succeeds.
 */
#include "tests/platform/GpuTestPixels.h"

#include <windows.h>

#include <d3d11.h>

#include <cstring>

#include "platform/SGpu.h"
#include "tests/platform/PlatformTestSetup.h"

// Returns false, with pixels untouched, when there is no target or any step from GetSurface to Map
// fails.
bool ReadTargetPixels(SGpu& gpu, TargetPixels* pixels)
{
    if (!gpu.GetTarget())
        return false;
    // Every interface starts null so that the one release block at the end frees exactly what was
    // obtained, whichever step failed.
    IDXGISurface* surface = nullptr;
    ID3D11Texture2D* texture = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ID3D11Texture2D* staging = nullptr;
    bool read = false;
    if (SUCCEEDED(gpu.GetTarget()->GetSurface(&surface)) &&
        SUCCEEDED(surface->QueryInterface(__uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&texture))))
    {
        D3D11_TEXTURE2D_DESC description = {};
        texture->GetDesc(&description);
        // The staging texture keeps the target's size and format, which CopyResource needs, but is
        // CPU-readable with no bind flags, since the render target itself cannot be mapped for
        // reading.
        description.Usage = D3D11_USAGE_STAGING;
        description.BindFlags = 0;
        description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        description.MiscFlags = 0;
        texture->GetDevice(&device);
        device->GetImmediateContext(&context);
        D3D11_MAPPED_SUBRESOURCE mapped = {};
        if (SUCCEEDED(device->CreateTexture2D(&description, nullptr, &staging)))
        {
            context->CopyResource(staging, texture);
            if (SUCCEEDED(context->Map(staging, 0, D3D11_MAP_READ, 0, &mapped)))
            {
                pixels->width = static_cast<int>(description.Width);
                pixels->height = static_cast<int>(description.Height);
                pixels->bgra.resize(static_cast<size_t>(pixels->width) * pixels->height * 4);
                // Rows are copied one at a time because RowPitch may be larger than width times 4:
                // a 100-pixel row packs into 400 bytes while the mapped row may be padded past
                // that.
                for (int y = 0; y < pixels->height; y++)
                    std::memcpy(&pixels->bgra[static_cast<size_t>(y) * pixels->width * 4],
                                static_cast<const uint8_t*>(mapped.pData) + static_cast<size_t>(y) * mapped.RowPitch,
                                static_cast<size_t>(pixels->width) * 4);
                context->Unmap(staging, 0);
                read = true;
            }
        }
    }
    // GetDevice and GetImmediateContext each add a reference, so they are released along with the
    // rest.
    if (staging)
        staging->Release();
    if (context)
        context->Release();
    if (device)
        device->Release();
    if (texture)
        texture->Release();
    if (surface)
        surface->Release();
    return read;
}

std::vector<uint32_t> ReadScreen(int x, int y, int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of the result is the rectangle's top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
    // Makes sure BitBlt has finished writing the DIB bits before memcpy reads them.
    GdiFlush();
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    // The old bitmap goes back into the memory DC before the section is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Clears the top byte, leaving 0x00RRGGBB, so comparisons see only the colour.
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

std::vector<uint32_t> DrawUntilOnScreen(const std::function<void()>& drawFrame, int x, int y, int width, int height,
                                        int probeX, int probeY, uint32_t colour)
{
    std::vector<uint32_t> screen;
    const DWORD start = GetTickCount();
    do
    {
        drawFrame();
        PumpMessages();
        Sleep(20);
        screen = ReadScreen(x, y, width, height);
    } while (screen[static_cast<size_t>(probeY) * width + probeX] != colour && GetTickCount() - start < 10000);
    return screen;
}
