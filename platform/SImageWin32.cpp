/*
 * Turns the image into a GDI bitmap: the pixels are converted into a temporary 32-bit buffer,
 * copied into a bitmap compatible with the screen, and the buffer is freed on every path that made
 * it.
 */
#include "platform/SImage.h"

#include <windows.h>

HBITMAP SImage::CreateHBitmap() const
{
    if (IsEmpty())
        return nullptr;
    uint8_t* bgra = ConvertToBgra(m_pixels, m_width, m_height, m_bits, true);
    if (!bgra)
        return nullptr;

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_width;
    // A negative height: rows run top to bottom, as in the image.
    info.bmiHeader.biHeight = -m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HBITMAP bitmap = nullptr;
    HDC screen = GetDC(nullptr);
    if (screen)
    {
        bitmap = CreateCompatibleBitmap(screen, m_width, m_height);
        // SetDIBits returns the number of rows copied; zero means none were, so the half-made
        // bitmap is deleted and null is returned.
        if (bitmap && SetDIBits(screen, bitmap, 0, static_cast<UINT>(m_height), bgra, &info, DIB_RGB_COLORS) == 0)
        {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
        ReleaseDC(nullptr, screen);
    }
    FreePixels(bgra);
    return bitmap;
}
