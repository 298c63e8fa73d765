/*
 * Keeps one Direct2D bitmap per surface, built from a borrowed or owned SImage, or from a PNG
 * resource that is decoded again at each build. Both constructors end with Create, which calls
 * MakeBitmap once a device context and a source exist. MakeBitmap converts the source to BGRA in a
 * temporary buffer, sets the size fields and passes the pixels to CreateBitmap. ReleaseBitmaps
 * drops the device objects so that Create can rebuild them from the same source. UpdatePixels and
 * GetPremultipliedBitmap share m_bitmap and m_premultiplied, which can point to one object holding
 * two references.
 */
#include "platform/SSurface.h"

#include <windows.h>

#include <d2d1_1.h>
#include <d2d1_1helper.h>

#include <new>

#include "core/SMem.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"

namespace
{
// The module's resource of type "PNG" and the id, appended to the stream.
bool LoadPngResource(int id, SMem* out)
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), "PNG");
    if (!info)
        return false;
    HGLOBAL handle = LoadResource(module, info);
    // LockResource is reached only with a loaded handle. The locked bytes belong to the module and
    // need no release.
    const void* bytes = handle ? LockResource(handle) : nullptr;
    const int size = static_cast<int>(SizeofResource(module, info));
    if (!bytes || size <= 0)
        return false;
    return out->WriteRaw(bytes, size) == size;
}
}  // namespace

SSurface::SSurface(SGpu* gpu, SImage* image, bool ownsImage, bool copy)
    : m_gpu(gpu), m_bitmap(nullptr), m_image(image), m_ownsImage(ownsImage ? 1 : 0), m_resourceId(0), m_width(0),
      m_height(0), m_stride(0), m_byteSize(0), m_premultiplied(nullptr),
      m_upload(nullptr), m_uploadSize(0)
{
    if (image && copy)
    {
        // The private copy is the surface's whatever the caller said about
        // its own image: nobody else holds it.
        SImage* duplicate = new (std::nothrow) SImage;
        // A failed copy leaves the surface with no image and resource id 0, so Create below finds
        // no source and makes no bitmap.
        if (duplicate && !duplicate->CopyFrom(*image))
        {
            delete duplicate;
            duplicate = nullptr;
        }
        m_image = duplicate;
        m_ownsImage = duplicate ? 1 : 0;
    }
    if (m_image)
        SetSize(m_image->GetWidth(), m_image->GetHeight());
    Create();
}

SSurface::SSurface(SGpu* gpu, int resourceId)
    : m_gpu(gpu), m_bitmap(nullptr), m_image(nullptr), m_ownsImage(0), m_resourceId(resourceId), m_width(0),
      m_height(0), m_stride(0), m_byteSize(0), m_premultiplied(nullptr),
      m_upload(nullptr), m_uploadSize(0)
{
    Create();
}

SSurface::~SSurface()
{
    ReleaseBitmaps();
    SImage::FreePixels(m_upload);
    if (m_ownsImage)
        delete m_image;
}

void SSurface::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    // Four bytes per BGRA pixel: width 100 and height 50 give a stride of 400 and 20000 bytes.
    m_stride = width * 4;
    m_byteSize = m_stride * height;
}

bool SSurface::Create()
{
    // An existing bitmap is kept, not replaced, so ReleaseBitmaps must run before a rebuild.
    if (m_bitmap || !m_gpu || !m_gpu->GetDeviceContext() || (!m_image && !m_resourceId))
        return false;
    m_bitmap = MakeBitmap(false);
    return m_bitmap != nullptr;
}

void SSurface::ReleaseBitmaps()
{
    if (m_bitmap)
    {
        m_bitmap->Release();
        m_bitmap = nullptr;
    }
    // When both fields point to one bitmap, this releases the second reference taken by the AddRef
    // in GetPremultipliedBitmap.
    if (m_premultiplied)
    {
        m_premultiplied->Release();
        m_premultiplied = nullptr;
    }
}

bool SSurface::UpdatePixels()
{
    if (!m_bitmap || !m_image || m_image->IsEmpty() || m_image->GetWidth() != m_width ||
        m_image->GetHeight() != m_height)
        return false;
    // One bitmap cannot hold both forms of pixels with alpha.
    if (m_premultiplied == m_bitmap && m_image->GetBits() == 32)
        return false;
    // The buffer is reallocated only when the byte size changed, as on the first call. A failed
    // allocation leaves the size at 0, so the next call tries again.
    if (m_uploadSize != m_byteSize)
    {
        SImage::FreePixels(m_upload);
        m_upload = SImage::AllocPixels(static_cast<size_t>(m_byteSize));
        m_uploadSize = m_upload ? m_byteSize : 0;
        if (!m_upload)
            return false;
    }
    const D2D1_RECT_U whole = D2D1::RectU(0, 0, m_width, m_height);
    const int bits = m_image->GetBits();
    bool copied = SImage::ConvertToBgra(m_image->GetPixels(), m_width, m_height, bits, false, m_upload) &&
                  SUCCEEDED(m_bitmap->CopyFromMemory(&whole, m_upload, m_stride));
    // Skipped when the premultiplied bitmap is the plain one, which the copy above has already
    // filled.
    if (copied && m_premultiplied && m_premultiplied != m_bitmap)
    {
        // Without alpha the premultiplied pixels are the same bytes.
        if (bits == 32)
            copied = SImage::ConvertToBgra(m_image->GetPixels(), m_width, m_height, 32, true, m_upload);
        copied = copied && SUCCEEDED(m_premultiplied->CopyFromMemory(&whole, m_upload, m_stride));
    }
    return copied;
}

ID2D1Bitmap* SSurface::GetPremultipliedBitmap()
{
    if (!m_premultiplied && m_bitmap)
    {
        // An image without alpha is the same bytes premultiplied: the plain
        // bitmap serves for both (one reference each).
        if (m_image && m_image->GetBits() != 32)
        {
            // Shares the pointer with an extra reference, so ReleaseBitmaps can release each field
            // once.
            m_premultiplied = m_bitmap;
            m_premultiplied->AddRef();
        }
        else
        {
            // A failure leaves the field null, so a later call tries again.
            m_premultiplied = MakeBitmap(true);
        }
    }
    return m_premultiplied;
}

ID2D1Bitmap* SSurface::MakeBitmap(bool premultiply)
{
    ID2D1DeviceContext* context = m_gpu ? m_gpu->GetDeviceContext() : nullptr;
    if (!context)
        return nullptr;
    const SImage* source = m_image;
    // Lives only for this call; its pixels are converted before it goes out of scope.
    SImage decoded;
    if (!source)
    {
        // Resource surfaces keep no pixels: the PNG is decoded at each
        // creation, and the size is the decoded picture's (a header probe
        // could disagree with what the decoder makes of the data).
        SMem resource;
        const bool loaded = LoadPngResource(m_resourceId, &resource);
        // Rewinds so that Load reads from the first byte written.
        resource.Seek(0);
        if (!loaded || !decoded.Load(&resource))
        {
            // A failed decode zeroes the size, so the getters report 0 x 0 for this resource.
            SetSize(0, 0);
            return nullptr;
        }
        source = &decoded;
    }
    if (source->IsEmpty())
        return nullptr;
    SetSize(source->GetWidth(), source->GetHeight());
    uint8_t* pixels =
        SImage::ConvertToBgra(source->GetPixels(), m_width, m_height, source->GetBits(), premultiply);
    if (!pixels)
        return nullptr;
    // Both forms use the same declared alpha mode; only the bytes differ, according to
    // premultiply.
    const D2D1_BITMAP_PROPERTIES properties = D2D1::BitmapProperties(
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 0.0f, 0.0f);
    ID2D1Bitmap* bitmap = nullptr;
    if (FAILED(context->CreateBitmap(D2D1::SizeU(m_width, m_height), pixels, m_stride, properties, &bitmap)))
        bitmap = nullptr;
    // CreateBitmap copies the pixels, so the converted buffer is freed whether or not creation
    // succeeded.
    SImage::FreePixels(pixels);
    return bitmap;
}
