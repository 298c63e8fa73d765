// Thumbnail drawing through the renderer against raw Direct2D, in one run:
// 1,000 thumbnails of 225 x 300 per frame on an offscreen target, drawn with
// SGpu::DrawSurface and with ID2D1DeviceContext::DrawBitmap of the same
// (premultiplied) bitmaps at the same places and interpolation. Each figure
// is the median frame, the two kinds of frame taken in turn; a frame ends
// with a one-pixel read-back so that the device has finished it. Also reported: the cost of uploading surfaces
// (SGpu::CreateSurface) per megapixel, and, where custom effects are missing
// (Wine), of the premultiplied copy that the renderer then draws.

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/SGpu.h"
#include "platform/SGpuApp.h"
#include "platform/SImage.h"
#include "platform/SSurface.h"

namespace
{
constexpr int TARGET_WIDTH = 1920;
constexpr int TARGET_HEIGHT = 1080;
constexpr int THUMB_WIDTH = 225;
constexpr int THUMB_HEIGHT = 300;
constexpr int DRAWS_PER_FRAME = 1000;
// Distinct thumbnails, cycled over the draws as a scrolled grid would.
constexpr int THUMBNAILS = 100;
constexpr int WARM_UP_FRAMES = 2;
constexpr int FRAMES = 9;
constexpr double RATIO_TARGET = 1.3;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A thumbnail-like picture: a gradient with some transparency.
void MakeThumbnail(SImage* image, int seed)
{
    image->Create(THUMB_WIDTH, THUMB_HEIGHT, 32);
    uint8_t* pixel = image->GetPixels();
    for (int y = 0; y < THUMB_HEIGHT; y++)
        for (int x = 0; x < THUMB_WIDTH; x++, pixel += 4)
        {
            pixel[0] = static_cast<uint8_t>(x + seed * 7);
            pixel[1] = static_cast<uint8_t>(y + seed * 13);
            pixel[2] = static_cast<uint8_t>(x + y + seed);
            pixel[3] = static_cast<uint8_t>(x < 8 || y < 8 ? 128 : 255);
        }
}

REC2 PlaceOf(int draw)
{
    return {(draw * 37) % (TARGET_WIDTH - THUMB_WIDTH), (draw * 53) % (TARGET_HEIGHT - THUMB_HEIGHT), THUMB_WIDTH,
            THUMB_HEIGHT};
}

// Waits for the device: reads one pixel of the target.
void Finish(SGpu& gpu)
{
    SImage pixel;
    const REC2 corner = {0, 0, 1, 1};
    gpu.CaptureToImage(&pixel, &corner);
}

// Draws and times one frame; negative when no frame could begin.
template <class DrawFrame>
double TimeFrame(SGpu& gpu, DrawFrame drawFrame)
{
    const Clock::time_point start = Clock::now();
    if (!gpu.BeginDraw())
        return -1.0;
    gpu.GetDeviceContext()->Clear(D2D1::ColorF(0.1f, 0.1f, 0.1f, 1.0f));
    drawFrame();
    gpu.EndDraw();
    Finish(gpu);
    return Seconds(start);
}

// The median frames of both ways of drawing, their frames taken in turn so
// that a change in the machine's load weighs on both alike. False when a
// frame could not begin.
template <class DrawA, class DrawB>
bool MedianFrames(SGpu& gpu, DrawA drawA, DrawB drawB, double* a, double* b)
{
    std::vector<double> framesA;
    std::vector<double> framesB;
    for (int frame = 0; frame < WARM_UP_FRAMES + FRAMES; frame++)
    {
        const double timeA = TimeFrame(gpu, drawA);
        const double timeB = TimeFrame(gpu, drawB);
        if (timeA < 0.0 || timeB < 0.0)
            return false;
        if (frame >= WARM_UP_FRAMES)
        {
            framesA.push_back(timeA);
            framesB.push_back(timeB);
        }
    }
    *a = Median(framesA);
    *b = Median(framesB);
    return true;
}
}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    g_gpuApp = new SGpuApp;
    SGpu gpu;
    if (!g_gpuApp->Init() || !gpu.CreateOffscreen(TARGET_WIDTH, TARGET_HEIGHT))
    {
        std::printf("surface_bench: no Direct2D device\n");
        return 1;
    }

    std::vector<SImage> images(THUMBNAILS);
    for (int i = 0; i < THUMBNAILS; i++)
        MakeThumbnail(&images[i], i);
    const double megapixels = THUMBNAILS * THUMB_WIDTH * THUMB_HEIGHT / 1e6;

    // Uploads: the straight bitmaps, then (where the renderer draws without
    // custom effects) the premultiplied copies it draws instead.
    // The device's first bitmap carries one-time costs: not counted.
    gpu.DeleteSurface(gpu.CreateSurface(&images[0]));
    Finish(gpu);
    std::vector<SSurface*> surfaces(THUMBNAILS);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < THUMBNAILS; i++)
        surfaces[i] = gpu.CreateSurface(&images[i]);
    Finish(gpu);
    const double upload = Seconds(start);
    start = Clock::now();
    for (SSurface* surface : surfaces)
        surface->GetPremultipliedBitmap();
    Finish(gpu);
    const double premultiply = Seconds(start);

    const auto throughRenderer = [&] {
        for (int draw = 0; draw < DRAWS_PER_FRAME; draw++)
        {
            const REC2 place = PlaceOf(draw);
            gpu.DrawSurface(surfaces[draw % THUMBNAILS], &place, IMAGE_MODE_STRETCH, nullptr, nullptr);
        }
    };
    const auto raw = [&] {
        ID2D1DeviceContext* context = gpu.GetDeviceContext();
        const D2D1_RECT_F source = D2D1::RectF(0, 0, THUMB_WIDTH, THUMB_HEIGHT);
        for (int draw = 0; draw < DRAWS_PER_FRAME; draw++)
        {
            const REC2 place = PlaceOf(draw);
            const D2D1_RECT_F destination = D2D1::RectF(static_cast<float>(place.x), static_cast<float>(place.y),
                                                        static_cast<float>(place.x + place.w),
                                                        static_cast<float>(place.y + place.h));
            context->DrawBitmap(surfaces[draw % THUMBNAILS]->GetPremultipliedBitmap(), &destination, 1.0f,
                                D2D1_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC, &source, nullptr);
        }
    };
    double rendererFrame = 0.0;
    double rawFrame = 0.0;
    if (!MedianFrames(gpu, throughRenderer, raw, &rendererFrame, &rawFrame))
    {
        std::printf("surface_bench: no frame could begin\n");
        return 1;
    }

    const double ratio = rendererFrame / rawFrame;
    std::printf("renderer path: %s\n", gpu.CanDrawEffects() ? "blend effect" : "plain bitmaps (no custom effects)");
    std::printf("DrawSurface  %8.2f ms/frame (%d thumbnails %dx%d)\n", rendererFrame * 1e3, DRAWS_PER_FRAME,
                THUMB_WIDTH, THUMB_HEIGHT);
    std::printf("DrawBitmap   %8.2f ms/frame\n", rawFrame * 1e3);
    std::printf("ratio        %8.2f   (target <= %.1f)  %s\n", ratio, RATIO_TARGET,
                ratio <= RATIO_TARGET ? "ok" : "ABOVE TARGET");
    std::printf("upload       %8.2f ms per megapixel (%d surfaces, %.2f MP)\n", upload * 1e3 / megapixels, THUMBNAILS,
                megapixels);
    std::printf("premultiplied copy %8.2f ms per megapixel\n", premultiply * 1e3 / megapixels);

    gpu.Release();
    delete g_gpuApp;
    g_gpuApp = nullptr;
    return ratio <= RATIO_TARGET ? 0 : 1;
}
