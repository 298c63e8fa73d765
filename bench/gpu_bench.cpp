// Renderer overhead: one frame of 2,000 filled rectangles, 500 lines and 300
// text runs on an offscreen 1280 x 800 target, drawn through SGpu and the
// same work through raw Direct2D calls on the same device. Every frame waits
// until the device has finished it, so both sides pay for the rasterising
// they cause. Also compares creating a text format (an installed family
// named directly on both sides) and measuring one line against DirectWrite's
// own calls. Every comparison gives a warm figure (the two sides interleaved,
// median, min and max) and a cold one (the first operation in a fresh
// process of this program, the sides alternating; see BenchProcess.h).

#include <windows.h>

#include <d2d1_1.h>
#include <d3d11.h>
#include <dwrite_1.h>
#include <objbase.h>

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "BenchStats.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"
#include "platform/SGpuApp.h"
#include "platform/SImage.h"

namespace
{
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;
constexpr int RECTANGLES = 2000;
constexpr int LINES = 500;
constexpr int TEXTS = 300;
constexpr int WARM_UP = 3;
constexpr int FRAMES = 25;
constexpr int COLD_ROUNDS = 5;
constexpr int BATCHES = 7;
constexpr int FORMAT_CALLS = 200;
constexpr int MEASURE_CALLS = 2000;
constexpr double TARGET_RATIO = 1.2;

struct Rectangle
{
    REC2 rect;
    unsigned int colour;
};

struct Line
{
    int x1, y1, x2, y2;
    unsigned int colour;
};

struct TextRun
{
    wchar_t text[24];
    int length;
    REC2 box;
    unsigned int colour;
};

struct Scene
{
    std::vector<Rectangle> rectangles;
    std::vector<Line> lines;
    std::vector<TextRun> texts;
};

// A fixed pseudo-random scene: the same on every run.
Scene MakeScene()
{
    unsigned int seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned int>(range));
    };
    auto colour = [&next]() {
        // Half opaque, half translucent.
        const unsigned int alpha = next(2) ? 0xFF000000u : 0x80000000u;
        return alpha | static_cast<unsigned int>(next(0x1000000));
    };
    Scene scene;
    for (int i = 0; i < RECTANGLES; i++)
        scene.rectangles.push_back({{next(WIDTH - 60), next(HEIGHT - 40), 4 + next(56), 4 + next(36)}, colour()});
    for (int i = 0; i < LINES; i++)
        scene.lines.push_back({next(WIDTH), next(HEIGHT), next(WIDTH), next(HEIGHT), colour()});
    const wchar_t* words[] = {L"Install", L"Update available", L"Kandrel 1.1.1", L"Readme", L"Size 42 MB",
                              L"Launch", L"Open folder", L"Uninstall"};
    for (int i = 0; i < TEXTS; i++)
    {
        TextRun run = {};
        const wchar_t* word = words[next(8)];
        run.length = static_cast<int>(wcslen(word));
        wcscpy(run.text, word);
        run.box = {next(WIDTH - 160), next(HEIGHT - 20), 160, 20};
        run.colour = 0xFF000000u | static_cast<unsigned int>(next(0x1000000));
        scene.texts.push_back(run);
    }
    return scene;
}

// The text format of the frame and of the measurements.
bool MakeFont(SFont* font)
{
    if (!font->Create("Segoe UI", 12.0f, 0))
        return false;
    font->SetAlign(0);
    return true;
}

// Waits until the device has executed everything submitted so far.
class DeviceFence
{
public:
    DeviceFence()
    {
        D3D11_QUERY_DESC description = {D3D11_QUERY_EVENT, 0};
        g_gpuApp->GetD3DDevice()->CreateQuery(&description, &m_query);
    }
    ~DeviceFence()
    {
        if (m_query)
            m_query->Release();
    }
    void Wait()
    {
        ID3D11DeviceContext* context = g_gpuApp->GetD3DContext();
        context->End(m_query);
        BOOL done = FALSE;
        while (context->GetData(m_query, &done, sizeof(done), 0) != S_OK || !done)
            SwitchToThread();
    }

private:
    ID3D11Query* m_query = nullptr;
};

void DrawThroughRenderer(SGpu& gpu, SFont& font, const Scene& scene)
{
    gpu.BeginDraw();
    gpu.GetDeviceContext()->Clear(D2D1::ColorF(0.1f, 0.1f, 0.1f, 1.0f));
    gpu.m_font = &font;
    for (const Rectangle& item : scene.rectangles)
        gpu.FillRectangle(&item.rect, item.colour);
    for (const Line& item : scene.lines)
        gpu.DrawLine(item.x1, item.y1, item.x2, item.y2, item.colour, 1.0f);
    for (const TextRun& item : scene.texts)
        gpu.DrawString(item.text, &item.box, item.colour, 0, item.length);
    gpu.EndDraw();
}

// The same frame as a program without the renderer would draw it: its own
// device context, target and brush, the colour rule written out inline.
class RawRenderer
{
public:
    RawRenderer(IDWriteTextFormat* format) : m_format(format)
    {
        m_context = g_gpuApp->CreateDeviceContext();
        const D2D1_BITMAP_PROPERTIES1 properties = D2D1::BitmapProperties1(
            D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_CANNOT_DRAW,
            D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
        m_context->CreateBitmap(D2D1::SizeU(WIDTH, HEIGHT), nullptr, 0, &properties, &m_target);
        m_context->SetTarget(m_target);
        m_context->CreateSolidColorBrush(D2D1::ColorF(0, 0, 0, 1), &m_brush);
        m_stroke = g_gpuApp->GetStrokeStyle(STROKE_SOLID);
        m_stroke->AddRef();
    }
    ~RawRenderer()
    {
        m_stroke->Release();
        m_brush->Release();
        m_context->SetTarget(nullptr);
        m_target->Release();
        m_context->Release();
    }
    bool IsReady() const { return m_context && m_target && m_brush; }

    // The target's pixels, B, G, R, A, through a CPU-readable copy.
    std::vector<uint8_t> Read()
    {
        std::vector<uint8_t> pixels;
        const D2D1_BITMAP_PROPERTIES1 properties = D2D1::BitmapProperties1(
            D2D1_BITMAP_OPTIONS_CPU_READ | D2D1_BITMAP_OPTIONS_CANNOT_DRAW,
            D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
        ID2D1Bitmap1* copy = nullptr;
        if (FAILED(m_context->CreateBitmap(D2D1::SizeU(WIDTH, HEIGHT), nullptr, 0, &properties, &copy)))
            return pixels;
        D2D1_MAPPED_RECT mapped = {};
        if (SUCCEEDED(copy->CopyFromBitmap(nullptr, m_target, nullptr)) &&
            SUCCEEDED(copy->Map(D2D1_MAP_OPTIONS_READ, &mapped)))
        {
            pixels.resize(size_t(WIDTH) * HEIGHT * 4);
            for (int y = 0; y < HEIGHT; y++)
                memcpy(&pixels[size_t(y) * WIDTH * 4], mapped.bits + size_t(y) * mapped.pitch, size_t(WIDTH) * 4);
            copy->Unmap();
        }
        copy->Release();
        return pixels;
    }

    void Draw(const Scene& scene)
    {
        m_context->BeginDraw();
        m_context->SetTransform(D2D1::Matrix3x2F::Identity());
        m_context->Clear(D2D1::ColorF(0.1f, 0.1f, 0.1f, 1.0f));
        for (const Rectangle& item : scene.rectangles)
        {
            SetColour(item.colour);
            m_context->FillRectangle(D2D1::RectF(static_cast<float>(item.rect.x), static_cast<float>(item.rect.y),
                                                 static_cast<float>(item.rect.x + item.rect.w),
                                                 static_cast<float>(item.rect.y + item.rect.h)),
                                     m_brush);
        }
        for (const Line& item : scene.lines)
        {
            SetColour(item.colour);
            m_context->DrawLine(D2D1::Point2F(item.x1 + 0.5f, item.y1 + 0.5f),
                                D2D1::Point2F(item.x2 + 0.5f, item.y2 + 0.5f), m_brush, 1.0f, m_stroke);
        }
        for (const TextRun& item : scene.texts)
        {
            SetColour(item.colour);
            m_context->DrawText(item.text, item.length, m_format,
                                D2D1::RectF(static_cast<float>(item.box.x), static_cast<float>(item.box.y),
                                            static_cast<float>(item.box.x + item.box.w),
                                            static_cast<float>(item.box.y + item.box.h)),
                                m_brush, D2D1_DRAW_TEXT_OPTIONS_CLIP, DWRITE_MEASURING_MODE_NATURAL);
        }
        m_context->EndDraw();
    }

private:
    void SetColour(unsigned int colour)
    {
        const unsigned int alpha = colour >> 24;
        m_brush->SetColor(D2D1::ColorF((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                                       ((colour >> 16) & 0xFF) / 255.0f,
                                       alpha == 0 || alpha == 0xFF ? 1.0f : alpha / 255.0f));
    }

    IDWriteTextFormat* m_format;
    ID2D1DeviceContext* m_context = nullptr;
    ID2D1Bitmap1* m_target = nullptr;
    ID2D1SolidColorBrush* m_brush = nullptr;
    ID2D1StrokeStyle* m_stroke = nullptr;
};

// Share of pixels that differ by more than a rounding step between the two
// targets: both sides must have drawn the same picture.
double DifferingShare(const SImage& ours, const std::vector<uint8_t>& rawBgra)
{
    if (ours.GetWidth() != WIDTH || ours.GetHeight() != HEIGHT || rawBgra.size() != size_t(WIDTH) * HEIGHT * 4)
        return 1.0;
    const uint8_t* rgba = ours.GetPixels();
    int differing = 0;
    for (size_t i = 0; i < size_t(WIDTH) * HEIGHT; i++)
    {
        const uint8_t* bgra = &rawBgra[i * 4];
        const uint8_t* mine = rgba + i * 4;
        differing += std::abs(mine[0] - bgra[2]) > 2 || std::abs(mine[1] - bgra[1]) > 2 ||
                     std::abs(mine[2] - bgra[0]) > 2 || std::abs(mine[3] - bgra[3]) > 2;
    }
    return static_cast<double>(differing) / (WIDTH * HEIGHT);
}

// The frame comparison's set-up, the same whichever side is timed: the
// renderer's offscreen target and the raw renderer's own, one text format.
class FrameBench
{
public:
    FrameBench() : m_scene(MakeScene())
    {
        if (!MakeFont(&m_font))
            return;
        m_raw.reset(new RawRenderer(m_font.GetFormat()));
        m_ready = m_gpu.CreateOffscreen(WIDTH, HEIGHT) && m_raw->IsReady();
    }
    bool IsReady() const { return m_ready; }

    // Seconds of one frame of a side (0 through SGpu, 1 raw Direct2D),
    // until the device has finished it.
    double Frame(int side)
    {
        return bench::TimeSeconds([&] {
            if (side == 0)
                DrawThroughRenderer(m_gpu, m_font, m_scene);
            else
                m_raw->Draw(m_scene);
            m_fence.Wait();
        });
    }

    double DifferingShareOfLastFrames()
    {
        SImage ourPicture;
        m_gpu.CaptureToImage(&ourPicture, nullptr);
        return DifferingShare(ourPicture, m_raw->Read());
    }

private:
    SFont m_font;
    Scene m_scene;
    SGpu m_gpu;
    std::unique_ptr<RawRenderer> m_raw;
    DeviceFence m_fence;
    bool m_ready = false;
};

// One text format of an installed family, named directly on both sides:
// side 0 through SGpuApp::CreateTextFormat (which looks the family up in the
// system collection first), side 1 IDWriteFactory::CreateTextFormat. Call i
// varies family, size and weight alike on both sides.
bool CreateFormat(int side, int i)
{
    const char* const families[] = {"Liberation Sans", "Liberation Mono"};
    const wchar_t* const wideFamilies[] = {L"Liberation Sans", L"Liberation Mono"};
    const float size = 10.0f + i % 7;
    const bool bold = i % 3 == 0;
    IDWriteTextFormat* format = nullptr;
    if (side == 0)
        format = g_gpuApp->CreateTextFormat(families[i % 2], size, bold ? FONT_BOLD : 0, nullptr, nullptr);
    else if (FAILED(g_gpuApp->GetDWriteFactory()->CreateTextFormat(
                 wideFamilies[i % 2], nullptr, bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
                 DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, size, L"", &format)))
        format = nullptr;
    if (!format)
        return false;
    format->Release();
    return true;
}

// The width of one line in the font's format: side 0 SFont::Measure, side 1
// CreateTextLayout + GetMetrics; the same wide texts on both sides.
int MeasureLine(int side, SFont& font, int i)
{
    const wchar_t* const texts[] = {L"Install", L"Update available", L"Kandrel 1.1.1 (64-bit)", L"Open folder"};
    const wchar_t* text = texts[i % 4];
    if (side == 0)
        return font.Measure(text).x;
    IDWriteTextLayout* layout = nullptr;
    g_gpuApp->GetDWriteFactory()->CreateTextLayout(text, static_cast<UINT32>(wcslen(text)), font.GetFormat(), 1e7f,
                                                   1e7f, &layout);
    DWRITE_TEXT_METRICS metrics = {};
    if (layout)
    {
        layout->GetMetrics(&metrics);
        layout->Release();
    }
    return static_cast<int>(metrics.width);
}

// Seconds per call of a batch of calls.
template <class Call>
double PerCall(int calls, Call call)
{
    return bench::TimeSeconds([&] {
               for (int i = 0; i < calls; i++)
                   call(i);
           }) /
           calls;
}

// A child process's cold figure: the first operation of the side in it.
int RunCold(const std::string& figure, int side)
{
    if (figure == "frame")
    {
        FrameBench frames;
        return bench::ReportCold(frames.IsReady() ? frames.Frame(side) : -1.0);
    }
    if (figure == "format")
    {
        bool made = false;
        const double seconds = bench::TimeSeconds([&] { made = CreateFormat(side, 1); });
        return bench::ReportCold(made ? seconds : -1.0);
    }
    if (figure == "measure")
    {
        SFont font;
        if (!MakeFont(&font))
            return 1;
        int width = 0;
        const double seconds = bench::TimeSeconds([&] { width = MeasureLine(side, font, 1); });
        return bench::ReportCold(width > 0 ? seconds : -1.0);
    }
    return 1;
}

void PrintCold(const char* figure, const char* labelA, const char* labelB, double scale, const char* unit)
{
    std::vector<double> a;
    std::vector<double> b;
    std::printf(" cold: first in a fresh process, %d processes per side, alternating which starts first\n",
                COLD_ROUNDS);
    if (bench::ColdPair(figure, COLD_ROUNDS, &a, &b))
        bench::PrintPair(labelA, bench::Summarise(a), labelB, bench::Summarise(b), scale, unit);
    else
        std::printf("  a cold run failed\n");
}

// Everything that holds device objects lives in here, so that it is gone
// before the GPU context is deleted.
int Run()
{
    FrameBench frames;
    if (!frames.IsReady())
    {
        std::printf("no text format or no offscreen target\n");
        return 1;
    }
    std::vector<double> ourTimes;
    std::vector<double> rawTimes;
    bench::Interleave(
        WARM_UP, FRAMES, [&] { return frames.Frame(0); }, [&] { return frames.Frame(1); }, &ourTimes, &rawTimes);
    const double differing = frames.DifferingShareOfLastFrames();
    const bench::Figure ours = bench::Summarise(ourTimes);
    const bench::Figure raw = bench::Summarise(rawTimes);
    std::printf("frame: %d rectangles, %d lines, %d text runs at %dx%d through SGpu against the same calls on a raw "
                "Direct2D context of the same device, each frame waited for (ms)\n",
                RECTANGLES, LINES, TEXTS, WIDTH, HEIGHT);
    std::printf(" warm: interleaved, alternating which goes first, %d frames per side after %d unkept\n", FRAMES,
                WARM_UP);
    bench::PrintPair("SGpu", ours, "raw Direct2D", raw, 1e3, "ms");
    const double ratio = ours.median / raw.median;
    std::printf("  warm ratio %.3f (target <= %.1f) %s\n", ratio, TARGET_RATIO, ratio <= TARGET_RATIO ? "met" : "MISSED");
    std::printf("  pixels that differ between the two frames: %.4f%%\n", differing * 100.0);
    PrintCold("frame", "SGpu", "raw Direct2D", 1e3, "ms");

    std::printf("text format of an installed family named directly on both sides (Liberation Sans / Mono, "
                "sizes 10-16, normal and bold) (us per format)\n");
    std::printf(" warm: interleaved batches of %d, alternating which goes first, %d per side\n", FORMAT_CALLS,
                BATCHES);
    std::vector<double> formatOurs;
    std::vector<double> formatRaw;
    bench::Interleave(
        1, BATCHES, [] { return PerCall(FORMAT_CALLS, [](int i) { CreateFormat(0, i); }); },
        [] { return PerCall(FORMAT_CALLS, [](int i) { CreateFormat(1, i); }); }, &formatOurs, &formatRaw);
    bench::PrintPair("SGpuApp::CreateTextFormat", bench::Summarise(formatOurs), "IDWriteFactory::CreateTextFormat",
                     bench::Summarise(formatRaw), 1e6, "us");
    PrintCold("format", "SGpuApp::CreateTextFormat", "IDWriteFactory::CreateTextFormat", 1e6, "us");
    // SFont::Create also builds an "ABC" layout and reads the face's
    // metrics; no direct call does the same, so it has no peer here.
    const bench::Figure fontCreate = bench::Summarise({PerCall(FORMAT_CALLS, [](int i) {
        SFont made;
        made.Create(i % 2 ? "Segoe UI" : "Consolas", 10.0f + i % 7, i % 3 == 0 ? FONT_BOLD : 0);
    })});
    std::printf(" own cost only, through a replaced family name: SFont::Create %.1f us per font\n",
                fontCreate.median * 1e6);

    SFont font;
    MakeFont(&font);
    int checksum = 0;
    std::vector<double> measureOurs;
    std::vector<double> measureRaw;
    std::printf("measure one line, the same wide texts and format on both sides (us per line)\n");
    std::printf(" warm: interleaved batches of %d, alternating which goes first, %d per side\n", MEASURE_CALLS,
                BATCHES);
    bench::Interleave(
        1, BATCHES, [&] { return PerCall(MEASURE_CALLS, [&](int i) { checksum += MeasureLine(0, font, i); }); },
        [&] { return PerCall(MEASURE_CALLS, [&](int i) { checksum += MeasureLine(1, font, i); }); }, &measureOurs,
        &measureRaw);
    bench::PrintPair("SFont::Measure", bench::Summarise(measureOurs), "CreateTextLayout + GetMetrics",
                     bench::Summarise(measureRaw), 1e6, "us");
    std::printf("  (checksum %d)\n", checksum);
    PrintCold("measure", "SFont::Measure", "CreateTextLayout + GetMetrics", 1e6, "us");
    return 0;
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
    if (g_gpuApp->Init())
        result = cold ? RunCold(coldFigure, coldSide) : Run();
    else
        std::printf("no Direct3D device\n");
    delete g_gpuApp;
    g_gpuApp = nullptr;
    CoUninitialize();
    return result;
}
