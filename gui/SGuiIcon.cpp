/*
 * Replaces a window's icon. The old renderer surface is freed, and a copy of a non-empty image
 * becomes the caption icon. A window with GUI_STYLE_TRAY rebuilds its notification-area icon from
 * the image's bitmap. SetIconFromStream loads an image from the stream, or passes an empty one for
 * a null stream, which removes the icon.
 */
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "platform/SImage.h"
#include "platform/SSurface.h"

void SGui::SetIcon(SImage* image)
{
    if (m_icon)
    {
        m_gpu.DeleteSurface(m_icon);
        m_icon = nullptr;
    }
    const bool hasPixels = image && !image->IsEmpty();
    if (hasPixels)
    {
        if (!m_gpu.GetDeviceContext())
            m_gpu.CreateResources();
        // A copy: the caller's image may be gone when the renderer rebuilds
        // its surfaces after a device loss.
        m_icon = m_gpu.CreateSurfaceCopy(image);
    }

    if (m_style & GUI_STYLE_TRAY)
    {
        // Any earlier entry is deleted first, so an empty image or a failed conversion leaves no
        // notification-area icon.
        m_trayData.uFlags = 0;
        Shell_NotifyIconA(NIM_DELETE, &m_trayData);
        if (m_trayData.hIcon)
        {
            DestroyIcon(m_trayData.hIcon);
            m_trayData.hIcon = nullptr;
        }
        if (hasPixels)
        {
            HBITMAP bitmap = image->CreateHBitmap();
            if (bitmap)
            {
                ICONINFO info = {};
                info.fIcon = TRUE;
                info.hbmMask = bitmap;
                info.hbmColor = bitmap;
                m_trayData.hIcon = CreateIconIndirect(&info);
                // The icon holds copies of its bitmaps.
                DeleteObject(bitmap);
            }
        }
        if (m_trayData.hIcon)
        {
            m_trayData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
            // The tip is the window's title, or empty when there is no window handle.
            m_trayData.szTip[0] = '\0';
            if (m_hwnd)
                GetWindowTextA(m_hwnd, m_trayData.szTip, sizeof(m_trayData.szTip));
            Shell_NotifyIconA(NIM_ADD, &m_trayData);
        }
    }
    Invalidate();
}

void SGui::SetIconFromStream(SStream* stream)
{
    SImage image;
    if (stream)
        image.Load(stream);
    SetIcon(&image);
}
