#pragma once

#include <cstdint>

struct ID2D1Bitmap;
class SGpu;
class SImage;

// A Direct2D bitmap of one renderer, made from an SImage (borrowed, or a
// private copy) or from a "PNG" resource of the program, and able to make
// its bitmap again from that source after the device is lost.
//
// The bitmap is B8G8R8A8 declared premultiplied but holds straight colour:
// the default blend effect multiplies colour by alpha x opacity when it
// draws, so the pair renders straight-alpha images correctly. Where custom
// effects cannot be drawn (Wine's Direct2D), the renderer draws a second,
// truly premultiplied bitmap instead, made on first use.
//
// Surfaces that the renderer makes (SGpu::CreateSurface...) are listed,
// rebuilt and deleted by it; a surface made with the constructor belongs to
// its caller, who calls Create again after a device loss.
class SSurface
{
public:
    // A surface over the image (or a private copy of it, which the surface
    // always owns), sized from it (0 x 0 without one); then Create.
    SSurface(SGpu* gpu, SImage* image, bool ownsImage, bool copy);
    // A surface over the resource of type "PNG" and the id, decoded at each
    // Create. Its size is that of the last decoded picture.
    SSurface(SGpu* gpu, int resourceId);
    SSurface(const SSurface&) = delete;
    SSurface& operator=(const SSurface&) = delete;
    // Releases the bitmaps; deletes the image when it is owned.
    virtual ~SSurface();

    // Makes the bitmap. False when it exists already, without a device
    // context, without a source, when the resource does not decode, or when
    // Direct2D refuses.
    bool Create();
    // Releases the device's objects (device loss); the source stays.
    void ReleaseBitmaps();
    // Copies the image's pixels, changed in place, into the bitmaps made
    // so far, keeping them (and a conversion buffer for the next call). False for a resource surface, without a bitmap,
    // when the image's size is no longer the bitmaps' size, when an image
    // that had no alpha has it now and one bitmap serves both, without memory
    // or when Direct2D refuses; the bitmaps' pixels are then undefined and
    // the caller makes the surface again.
    bool UpdatePixels();
    // The bitmap with straight colour; null until made.
    ID2D1Bitmap* GetBitmap() const { return m_bitmap; }
    // The same pixels premultiplied, for drawing without the blend effect;
    // made from the source on first use, or the plain bitmap itself for an
    // image without alpha. Null without a bitmap or when it cannot be made.
    ID2D1Bitmap* GetPremultipliedBitmap();

    SGpu* GetGpu() const { return m_gpu; }
    SImage* GetImage() const { return m_image; }
    bool OwnsImage() const { return m_ownsImage != 0; }
    int GetResourceId() const { return m_resourceId; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_stride; }
    int GetByteSize() const { return m_byteSize; }

private:
    void SetSize(int width, int height);
    // A bitmap of the source's pixels, premultiplied or not; null on failure.
    // The size fields follow a resource's decoded picture.
    ID2D1Bitmap* MakeBitmap(bool premultiply);

    SGpu* m_gpu;
    ID2D1Bitmap* m_bitmap;
    SImage* m_image;
    int m_ownsImage;
    int m_resourceId;
    int m_width;
    int m_height;
    int m_stride;
    int m_byteSize;
    ID2D1Bitmap* m_premultiplied;
    // UpdatePixels' converted pixels, kept from call to call so a surface
    // updated every frame does not allocate every frame; m_uploadSize bytes.
    uint8_t* m_upload;
    int m_uploadSize;
};
