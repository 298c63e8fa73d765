// Renderer overhead: one frame of 2,000 filled rectangles, 500 lines and 300
// text runs on an offscreen 1280 x 800 target, drawn through SGpu and the
// same work through raw Direct2D calls on the same device, interleaved in one
// run. Every frame waits until the device has finished it, so both sides pay
// for the rasterising they cause. Also reports what a text format and a
// one-line measurement cost, against DirectWrite's own calls.

#include <windows.h>

#include <d2d1_1.h>
#include <d3d11.h>
#include <dwrite_1.h>
#include <objbase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <vector>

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

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Microseconds per call, median of several batches.
template <class Call>
double MicrosecondsPerCall(int calls, Call call)
{
    std::vector<double> batches;
    for (int batch = 0; batch < 7; batch++)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; i++)
            call(i);
        batches.push_back(Milliseconds(start) * 1000.0 / calls);
    }
    return Median(batches);
}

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

// Everything that holds device objects lives in here, so that it is gone
// before the GPU context is deleted.
int Run()
{
    SFont font;
    if (!font.Create("Segoe UI", 12.0f, 0))
    {
        std::printf("no text format\n");
        return 1;
    }
    font.SetAlign(0);
    const Scene scene = MakeScene();

    SGpu gpu;
    RawRenderer raw(font.GetFormat());
    if (!gpu.CreateOffscreen(WIDTH, HEIGHT) || !raw.IsReady())
    {
        std::printf("no offscreen target\n");
        return 1;
    }
    DeviceFence fence;
    std::vector<double> ourTimes;
    std::vector<double> rawTimes;
    for (int frame = 0; frame < WARM_UP + FRAMES; frame++)
    {
        // Alternate which side goes first, so neither always follows the other.
        for (int side = 0; side < 2; side++)
        {
            const bool ours = (side == 0) == (frame % 2 == 0);
            const auto start = std::chrono::steady_clock::now();
            if (ours)
                DrawThroughRenderer(gpu, font, scene);
            else
                raw.Draw(scene);
            fence.Wait();
            const double elapsed = Milliseconds(start);
            if (frame >= WARM_UP)
                (ours ? ourTimes : rawTimes).push_back(elapsed);
        }
    }
    SImage ourPicture;
    gpu.CaptureToImage(&ourPicture, nullptr);
    const double differing = DifferingShare(ourPicture, raw.Read());
    const double ourFrame = Median(ourTimes);
    const double rawFrame = Median(rawTimes);
    const double ratio = ourFrame / rawFrame;
    std::printf("frame of %d rectangles, %d lines, %d text runs at %dx%d, median of %d frames:\n", RECTANGLES, LINES,
                TEXTS, WIDTH, HEIGHT, FRAMES);
    std::printf("  SGpu        %8.2f ms\n", ourFrame);
    std::printf("  raw Direct2D %7.2f ms\n", rawFrame);
    std::printf("  ratio        %7.3f (target <= %.1f) %s\n", ratio, TARGET_RATIO,
                ratio <= TARGET_RATIO ? "met" : "MISSED");
    std::printf("  pixels that differ between the two frames: %.4f%%\n", differing * 100.0);

    // Text formats and measuring.
    IDWriteFactory1* factory = g_gpuApp->GetDWriteFactory();
    const double formatOurs = MicrosecondsPerCall(200, [](int i) {
        SFont made;
        made.Create(i % 2 ? "Segoe UI" : "Consolas", 10.0f + i % 7, i % 3 == 0 ? FONT_BOLD : 0);
    });
    const double formatRaw = MicrosecondsPerCall(200, [factory](int i) {
        IDWriteTextFormat* format = nullptr;
        factory->CreateTextFormat(i % 2 ? L"Liberation Sans" : L"Liberation Mono", nullptr,
                                  i % 3 == 0 ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
                                  DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, 10.0f + i % 7, L"", &format);
        if (format)
            format->Release();
    });
    const double formatOnly = MicrosecondsPerCall(200, [](int i) {
        IDWriteTextFormat* format =
            g_gpuApp->CreateTextFormat(i % 2 ? "Segoe UI" : "Consolas", 10.0f + i % 7, 0, nullptr, nullptr);
        if (format)
            format->Release();
    });
    const char* texts[] = {"Install", "Update available", "Kandrel 1.1.1 (64-bit)", "Open folder"};
    const wchar_t* wideTexts[] = {L"Install", L"Update available", L"Kandrel 1.1.1 (64-bit)", L"Open folder"};
    int checksum = 0;
    const double measureOurs =
        MicrosecondsPerCall(2000, [&font, &texts, &checksum](int i) { checksum += font.Measure(texts[i % 4]).x; });
    IDWriteTextFormat* format = font.GetFormat();
    const double measureRaw = MicrosecondsPerCall(2000, [factory, format, &wideTexts, &checksum](int i) {
        IDWriteTextLayout* layout = nullptr;
        const wchar_t* text = wideTexts[i % 4];
        factory->CreateTextLayout(text, static_cast<UINT32>(wcslen(text)), format, 1e7f, 1e7f, &layout);
        DWRITE_TEXT_METRICS metrics = {};
        if (layout)
        {
            layout->GetMetrics(&metrics);
            layout->Release();
        }
        checksum += static_cast<int>(metrics.width);
    });
    std::printf("text format: SFont::Create %.1f us (format, \"ABC\" layout and face metrics), "
                "SGpuApp::CreateTextFormat %.1f us, IDWriteFactory::CreateTextFormat %.1f us\n",
                formatOurs, formatOnly, formatRaw);
    std::printf("measure one line: SFont::Measure %.1f us, CreateTextLayout + GetMetrics %.1f us (checksum %d)\n",
                measureOurs, measureRaw, checksum);

    return 0;
}
}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    g_gpuApp = new SGpuApp;
    int result = 1;
    if (g_gpuApp->Init())
        result = Run();
    else
        std::printf("no Direct3D device\n");
    delete g_gpuApp;
    g_gpuApp = nullptr;
    CoUninitialize();
    return result;
}
