#pragma once

class SImage;

// Stack blur of the four channels of images of one size: each output is the
// (r + 1 - |k|)-weighted mean of the pixels k = -r .. r away, rows first,
// then columns, with indexes clamped at the edges. Its cost per pixel does
// not depend on the radius. The owner sets it up once (Allocate) and blurs
// any number of images of that size; the destructor frees the buffers.
class SImageBlur
{
public:
    // Bounds the divide table: 256 (r + 1)^2 entries, 66 MB at this radius.
    static constexpr int MAX_RADIUS = 254;

    SImageBlur();
    SImageBlur(const SImageBlur&) = delete;
    SImageBlur& operator=(const SImageBlur&) = delete;
    virtual ~SImageBlur();

    // Takes the size and radius and allocates the seven work buffers. False
    // (nothing kept) for a radius outside 1 .. MAX_RADIUS, a size beyond
    // SImage's caps, or without memory.
    bool Allocate(int width, int height, int radius);
    // Frees the seven work buffers.
    void Free();
    // Blurs the image in place. False, image unchanged, when any work buffer
    // is missing, the image is null or empty, the radius is below 1, or the
    // image's size differs from the blur's.
    bool Blur(SImage* image);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetRadius() const { return m_radius; }

private:
    int m_width;
    int m_height;
    int m_radius;
    // 2r + 1 entries of four channel values.
    int* m_stack;
    // Four channel planes of width x height values between the passes.
    int* m_planes[4];
    // Index of the pixel entering the window, per column or row.
    int* m_edges;
    // divide[i] = i / (r + 1)^2 for i < 256 (r + 1)^2, filled once by Allocate.
    int* m_divide;
};
