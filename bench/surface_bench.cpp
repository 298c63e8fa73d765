// Thumbnail drawing through the renderer against raw Direct2D: 1,000
// thumbnails of 225 x 300 per frame on an offscreen target, drawn with
// SGpu::DrawSurface and with ID2D1DeviceContext::DrawBitmap of the same
// (premultiplied) bitmaps at the same places and interpolation. A frame ends
// with a one-pixel read-back so that the device has finished it. The warm
// figure takes the two kinds of frame in turn, alternating which goes first;
// the cold one is the first frame in a fresh process of this program after
// the same set-up (see BenchProcess.h), the sides alternating. Also reported,
// without a peer: the cost of uploading surfaces (SGpu::CreateSurface) per
// megapixel, and, where custom effects are missing (Wine), of the
// premultiplied copy that the renderer then draws.

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "BenchStats.h"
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
constexpr int COLD_ROUNDS = 5;
constexpr double RATIO_TARGET = 1.3;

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

// The set-up, the same whichever side is timed: the target, the thumbnails
// uploaded and (where the renderer draws without custom effects) their
// premultiplied copies made.
class SurfaceBench
{
public:
    SurfaceBench() : m_images(THUMBNAILS), m_surfaces(THUMBNAILS)
    {
        if (!m_gpu.CreateOffscreen(TARGET_WIDTH, TARGET_HEIGHT))
            return;
        for (int i = 0; i < THUMBNAILS; i++)
            MakeThumbnail(&m_images[i], i);
        // The device's first bitmap carries one-time costs: not counted.
        m_gpu.DeleteSurface(m_gpu.CreateSurface(&m_images[0]));
        Finish(m_gpu);
        m_upload = bench::TimeSeconds([&] {
            for (int i = 0; i < THUMBNAILS; i++)
                m_surfaces[i] = m_gpu.CreateSurface(&m_images[i]);
            Finish(m_gpu);
        });
        m_premultiply = bench::TimeSeconds([&] {
            for (SSurface* surface : m_surfaces)
                surface->GetPremultipliedBitmap();
            Finish(m_gpu);
        });
        m_ready = true;
        for (SSurface* surface : m_surfaces)
            m_ready = m_ready && surface && surface->GetPremultipliedBitmap();
    }
    ~SurfaceBench() { m_gpu.Release(); }
    bool IsReady() const { return m_ready; }
    bool DrawsEffects() const { return m_gpu.CanDrawEffects(); }
    double UploadSeconds() const { return m_upload; }
    double PremultiplySeconds() const { return m_premultiply; }

    // Seconds of one frame of a side (0 SGpu::DrawSurface, 1 DrawBitmap),
    // read-back included; negative when no frame could begin.
    double Frame(int side)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        if (!m_gpu.BeginDraw())
            return -1.0;
        m_gpu.GetDeviceContext()->Clear(D2D1::ColorF(0.1f, 0.1f, 0.1f, 1.0f));
        if (side == 0)
            DrawThroughRenderer();
        else
            DrawRaw();
        m_gpu.EndDraw();
        Finish(m_gpu);
        return bench::SecondsSince(start);
    }

private:
    void DrawThroughRenderer()
    {
        for (int draw = 0; draw < DRAWS_PER_FRAME; draw++)
        {
            const REC2 place = PlaceOf(draw);
            m_gpu.DrawSurface(m_surfaces[draw % THUMBNAILS], &place, IMAGE_MODE_STRETCH, nullptr, nullptr);
        }
    }

    void DrawRaw()
    {
        ID2D1DeviceContext* context = m_gpu.GetDeviceContext();
        const D2D1_RECT_F source = D2D1::RectF(0, 0, THUMB_WIDTH, THUMB_HEIGHT);
        for (int draw = 0; draw < DRAWS_PER_FRAME; draw++)
        {
            const REC2 place = PlaceOf(draw);
            const D2D1_RECT_F destination = D2D1::RectF(static_cast<float>(place.x), static_cast<float>(place.y),
                                                        static_cast<float>(place.x + place.w),
                                                        static_cast<float>(place.y + place.h));
            context->DrawBitmap(m_surfaces[draw % THUMBNAILS]->GetPremultipliedBitmap(), &destination, 1.0f,
                                D2D1_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC, &source, nullptr);
        }
    }

    SGpu m_gpu;
    std::vector<SImage> m_images;
    std::vector<SSurface*> m_surfaces;
    double m_upload = 0.0;
    double m_premultiply = 0.0;
    bool m_ready = false;
};

int Run()
{
    SurfaceBench frames;
    if (!frames.IsReady())
    {
        std::printf("surface_bench: no offscreen target or surfaces\n");
        return 1;
    }
    std::vector<double> rendererTimes;
    std::vector<double> rawTimes;
    if (!bench::Interleave(
            WARM_UP_FRAMES, FRAMES, [&] { return frames.Frame(0); }, [&] { return frames.Frame(1); },
            &rendererTimes, &rawTimes))
    {
        std::printf("surface_bench: no frame could begin\n");
        return 1;
    }
    const bench::Figure renderer = bench::Summarise(rendererTimes);
    const bench::Figure raw = bench::Summarise(rawTimes);
    const double ratio = renderer.median / raw.median;
    std::printf("frame of %d thumbnails %dx%d out of %d surfaces, SGpu::DrawSurface against DrawBitmap of the same "
                "premultiplied bitmaps on the same target (ms)\n",
                DRAWS_PER_FRAME, THUMB_WIDTH, THUMB_HEIGHT, THUMBNAILS);
    std::printf("renderer path: %s\n", frames.DrawsEffects() ? "blend effect" : "plain bitmaps (no custom effects)");
    std::printf(" warm: interleaved, alternating which goes first, %d frames per side after %d unkept\n", FRAMES,
                WARM_UP_FRAMES);
    bench::PrintPair("DrawSurface", renderer, "DrawBitmap", raw, 1e3, "ms");
    std::printf("  warm ratio %.3f (target <= %.1f) %s\n", ratio, RATIO_TARGET,
                ratio <= RATIO_TARGET ? "ok" : "ABOVE TARGET");
    std::vector<double> coldRenderer;
    std::vector<double> coldRaw;
    std::printf(" cold: first frame in a fresh process, %d processes per side, alternating which starts first\n",
                COLD_ROUNDS);
    if (bench::ColdPair("frame", COLD_ROUNDS, &coldRenderer, &coldRaw))
        bench::PrintPair("DrawSurface", bench::Summarise(coldRenderer), "DrawBitmap", bench::Summarise(coldRaw), 1e3,
                         "ms");
    else
        std::printf("  a cold run failed\n");

    const double megapixels = THUMBNAILS * THUMB_WIDTH * THUMB_HEIGHT / 1e6;
    std::printf("upload       %8.2f ms per megapixel (%d surfaces, %.2f MP)\n", frames.UploadSeconds() * 1e3 / megapixels,
                THUMBNAILS, megapixels);
    std::printf("premultiplied copy %8.2f ms per megapixel\n", frames.PremultiplySeconds() * 1e3 / megapixels);
    return ratio <= RATIO_TARGET ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    std::string coldFigure;
    int coldSide = 0;
    const bool cold = bench::ColdRequest(argc, argv, &coldFigure, &coldSide);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    g_gpuApp = new SGpuApp;
    int result = 1;
    if (!g_gpuApp->Init())
        std::printf("surface_bench: no Direct2D device\n");
    else if (!cold)
        result = Run();
    else if (coldFigure == "frame")
    {
        SurfaceBench frames;
        result = bench::ReportCold(frames.IsReady() ? frames.Frame(coldSide) : -1.0);
    }
    delete g_gpuApp;
    g_gpuApp = nullptr;
    CoUninitialize();
    return result;
}
