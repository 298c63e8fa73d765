// The video control's pipeline against a direct FFmpeg loop, in one run: a
// 640 x 480 clip of 300 changing PNG frames, written at start into the
// temporary folder, is played as fast as it goes
//   - through the control: SGuiVideo::DecodeFrame until a frame comes out,
//     SGuiVideo::ConvertFrame, and a paint of the window holding the control
//     (its Draw uploads the frame and draws it);
//   - directly: send/receive, sws_scale straight to BGRA at the same size, one
//     bitmap upload (CopyFromMemory) and one DrawBitmap per frame in a frame of
//     the same window's renderer.
// The two kinds of pass are taken in turn; each figure is the median of the
// passes with their minimum and maximum. Target: the control at 75 % of the
// direct loop or better. Also: the process's CPU time per second while the
// control plays the clip at its own 30 frames a second.

#include <windows.h>

#include <d2d1_1.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/controls/SGuiVideo.h"
#include "gui/SInit.h"
#include "platform/SMediaServices.h"

namespace
{
// The clip's frame size; the direct pass converts and draws at this size too, so both pipelines
// output the same number of pixels.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
// Both passes return -1 unless exactly this many frames come out, so a pass that drops or adds
// frames is never counted.
constexpr int FRAMES = 300;
constexpr int FPS = 30;
// Timed rounds after the one warm-up round; the median in SpreadOf is the middle of these five.
constexpr int ROUNDS = 5;
// Control frames per second divided by direct frames per second must reach this.
constexpr double RATIO_TARGET = 0.75;
// Wall-clock milliseconds of playback sampled for the CPU figure.
constexpr DWORD PLAYBACK_MS = 5000;

using Clock = std::chrono::steady_clock;

// Elapsed seconds since start on the steady clock, which wall-clock changes cannot move.
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Spread
{
    double median, low, high;
};

// Takes its own copy to sort; needs at least one value. With five values the median is index 2,
// the true middle.
Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// --- The clip --------------------------------------------------------------------------

void Put32(std::string* out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void Put16(std::string* out, uint16_t value)
{
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>(value >> 8));
}

// Big-endian, as PNG lengths and CRCs are.
void PutBig32(std::string* out, uint32_t value)
{
    for (int i = 3; i >= 0; i--)
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A RIFF chunk: fourcc, little-endian size, data, then a pad byte when the size is odd, which the
// size field does not count.
std::string Chunk(const char* fourcc, const std::string& data)
{
    std::string out(fourcc, 4);
    Put32(&out, static_cast<uint32_t>(data.size()));
    out += data;
    if (data.size() % 2)
        out.push_back('\0');
    return out;
}

std::string List(const char* kind, const char* fourcc, const std::string& body)
{
    std::string out(kind, 4);
    // The size covers the list's fourcc plus its body, hence the 4.
    Put32(&out, static_cast<uint32_t>(body.size() + 4));
    out.append(fourcc, 4);
    return out + body;
}

// A PNG chunk: big-endian length of the data only, then type and data, then a CRC-32 over the type
// and data but not the length.
void PngChunk(std::string* png, const char* kind, const std::string& data)
{
    PutBig32(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(kind, 4) + data;
    *png += typed;
    PutBig32(png, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// Frame k: moving gradients, so each frame differs and compresses like a
// picture rather than a flat colour.
std::string PngFrame(int k)
{
    // Raw scanlines as PNG's IDAT expects before compression.
    std::string raw;
    // Each row is one filter byte plus three bytes a pixel: 480 rows of 1921 bytes, 922,080 in
    // all.
    raw.reserve(static_cast<size_t>(HEIGHT) * (WIDTH * 3 + 1));
    for (int y = 0; y < HEIGHT; y++)
    {
        // Filter type 0 (none) at the start of every row, so the samples that follow are stored
        // unchanged.
        raw.push_back('\0');
        for (int x = 0; x < WIDTH; x++)
        {
            // The char casts wrap modulo 256, so the gradients repeat every 256 pixels and shift
            // with k from frame to frame.
            raw.push_back(static_cast<char>(x + k * 3));
            raw.push_back(static_cast<char>(y + k * 5));
            raw.push_back(static_cast<char>(((x ^ y) >> 2) + k));
        }
    }
    // compressBound gives room for the worst case; compress2 then replaces packedSize with the
    // real length, used by the resize below.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);
    std::string header;
    // IHDR is width and height, then the five bytes that follow.
    PutBig32(&header, WIDTH);
    PutBig32(&header, HEIGHT);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PngChunk(&png, "IHDR", header);
    PngChunk(&png, "IDAT", packed);
    PngChunk(&png, "IEND", "");
    return png;
}

bool WriteClip(const std::string& path)
{
    // All frames are made first so the largest size is known for the headers' buffer-size fields.
    std::vector<std::string> frames;
    size_t biggest = 0;
    for (int k = 0; k < FRAMES; k++)
    {
        frames.push_back(PngFrame(k));
        biggest = std::max(biggest, frames.back().size());
    }
    std::string avih;
    // Fields of the AVI main header in order; the first is microseconds per frame, 1000000 / 30 =
    // 33333.
    for (uint32_t value : {1000000u / FPS, 0u, 0u, 0x10u, static_cast<uint32_t>(FRAMES), 0u, 1u,
                           static_cast<uint32_t>(biggest), static_cast<uint32_t>(WIDTH), static_cast<uint32_t>(HEIGHT),
                           0u, 0u, 0u, 0u})
        Put32(&avih, value);
    std::string strh = "vidsMPNG";
    for (uint32_t value : {0u})
        Put32(&strh, value);
    Put16(&strh, 0);
    Put16(&strh, 0);
    // The stream's rate over its scale, 30 / 1, gives 30 frames a second; length is the frame
    // count.
    for (uint32_t value : {0u, 1u, static_cast<uint32_t>(FPS), 0u, static_cast<uint32_t>(FRAMES),
                           static_cast<uint32_t>(biggest), 0xFFFFFFFFu, 0u})
        Put32(&strh, value);
    for (uint16_t value : {uint16_t{0}, uint16_t{0}, static_cast<uint16_t>(WIDTH), static_cast<uint16_t>(HEIGHT)})
        Put16(&strh, value);
    std::string strf;
    // A 40-byte bitmap info header: 640 x 480, one plane, 24 bits, compression "MPNG", image size
    // 640 * 480 * 3 = 921,600.
    Put32(&strf, 40);
    Put32(&strf, WIDTH);
    Put32(&strf, HEIGHT);
    Put16(&strf, 1);
    Put16(&strf, 24);
    strf += "MPNG";
    for (uint32_t value : {static_cast<uint32_t>(WIDTH * HEIGHT * 3), 0u, 0u, 0u, 0u})
        Put32(&strf, value);
    const std::string hdrl =
        List("LIST", "hdrl", Chunk("avih", avih) + List("LIST", "strl", Chunk("strh", strh) + Chunk("strf", strf)));
    std::string movi;
    std::string index;
    for (const std::string& frame : frames)
    {
        // Each index entry's offset counts from the "movi" fourcc, so the first frame's entry says
        // 4, and each later one adds the previous chunk's padded size.
        index += "00dc";
        Put32(&index, 0x10);
        Put32(&index, static_cast<uint32_t>(4 + movi.size()));
        Put32(&index, static_cast<uint32_t>(frame.size()));
        movi += Chunk("00dc", frame);
    }
    // The whole file is built in memory and written in one call.
    const std::string file = List("RIFF", "AVI ", hdrl + List("LIST", "movi", movi) + Chunk("idx1", index));
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Fails if either the write fell short or closing the file failed.
    return std::fclose(out) == 0 && written;
}

// --- The two pipelines ----------------------------------------------------------------------

// A shown window of the clip's size holding one video control.
class BenchWindow : public SGui
{
public:
    bool Make()
    {
        const REC2 rect = {0, 0, WIDTH, HEIGHT};
        // Create's arguments are passed through as they stand; a failure leaves no control made.
        if (!Create("video bench", 0, &rect, nullptr, 0, false))
            return false;
        video = new SGuiVideo;
        video->Create(0);
        // The control becomes the root cell's only control, so the layout pass below places it
        // within the window.
        video->m_cell = &m_root;
        m_root.m_kind = GUI_CELL_CTRL;
        m_root.m_ctrls.Add(video);
        m_visible = true;
        // Shown without activation, so the window does not take focus from the console.
        ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        UpdateLayout(nullptr, nullptr);
        return true;
    }
    SGuiVideo* video = nullptr;
};

// Runs every waiting message of this thread, so paints and notifications left by one pass do not
// land inside the next one's timing.
void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Seconds spent in the control's decode steps, conversions and paints.
double g_parts[3];

// Frames a second through the control; -1 when the clip does not play.
double ControlPass(BenchWindow& window, const std::string& path)
{
    SGuiVideo* video = window.video;
    if (!video->Open(path.c_str()))
        return -1;
    int frames = 0;
    // Timing starts after Open, as the direct pass's starts after opening and probing the file.
    const Clock::time_point start = Clock::now();
    Clock::time_point mark = start;
    for (;;)
    {
        // 0 means a frame came out, 2 means keep decoding; anything else ends the clip.
        const int step = video->DecodeFrame();
        if (step == 0)
        {
            // mark is reset after each step, so each share holds only its own step's time.
            g_parts[0] += Seconds(mark);
            mark = Clock::now();
            video->ConvertFrame();
            g_parts[1] += Seconds(mark);
            mark = Clock::now();
            window.Paint();
            g_parts[2] += Seconds(mark);
            mark = Clock::now();
            frames++;
        }
        else if (step != 2)
        {
            break;
        }
    }
    const double seconds = Seconds(start);
    video->Close();
    Pump();
    // For example 300 frames in 2 seconds gives 150 frames a second.
    return frames == FRAMES ? frames / seconds : -1;
}

// Frames a second through FFmpeg and Direct2D directly; -1 on failure.
double DirectPass(BenchWindow& window, const std::string& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return -1;
    const AVCodec* decoder = nullptr;
    // stream stays -1 when probing fails, which leaves codec null and skips the timed part.
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
                           ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)
                           : -1;
    AVCodecContext* codec = stream >= 0 && decoder ? avcodec_alloc_context3(decoder) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* converter = nullptr;
    std::vector<uint8_t> bgra(static_cast<size_t>(WIDTH) * HEIGHT * 4);
    ID2D1Bitmap* bitmap = nullptr;
    ID2D1DeviceContext* context = window.m_gpu.GetDeviceContext();
    if (context)
    {
        const D2D1_BITMAP_PROPERTIES properties =
            D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
        // One premultiplied BGRA bitmap per pass, refilled by CopyFromMemory for each frame rather
        // than made anew.
        context->CreateBitmap(D2D1::SizeU(WIDTH, HEIGHT), nullptr, 0, &properties, &bitmap);
    }
    int frames = 0;
    double seconds = 0;
    if (codec && packet && frame && bitmap &&
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0)
    {
        auto show = [&] {
            // Drains every frame the decoder holds; a nonzero return means it needs more input or
            // has finished.
            while (avcodec_receive_frame(codec, frame) == 0)
            {
                // sws_getCachedContext returns the same context while size and format stay
                // unchanged, so only the first frame builds one.
                converter = sws_getCachedContext(converter, frame->width, frame->height,
                                                 static_cast<AVPixelFormat>(frame->format), WIDTH, HEIGHT,
                                                 AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
                uint8_t* planes[1] = {bgra.data()};
                const int strides[1] = {WIDTH * 4};
                if (converter)
                    sws_scale(converter, frame->data, frame->linesize, 0, frame->height, planes, strides);
                // Released before the next receive, which needs an unreferenced frame.
                av_frame_unref(frame);
                if (window.m_gpu.BeginDraw())
                {
                    bitmap->CopyFromMemory(nullptr, bgra.data(), WIDTH * 4);
                    context->DrawBitmap(bitmap, D2D1::RectF(0, 0, WIDTH, HEIGHT), 1.0f,
                                        D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
                    window.m_gpu.EndDraw();
                }
                // Counted even when BeginDraw fails, so such a frame is decoded and converted but
                // not drawn.
                frames++;
            }
        };
        const Clock::time_point start = Clock::now();
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            show();
        }
        // A null packet puts the decoder in draining mode so the frames it still holds come out in
        // the last show.
        avcodec_send_packet(codec, nullptr);
        show();
        seconds = Seconds(start);
    }
    if (bitmap)
        bitmap->Release();
    // The FFmpeg free functions accept null, so this clean-up also serves a pass that failed
    // part-way.
    sws_freeContext(converter);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    Pump();
    return frames == FRAMES ? frames / seconds : -1;
}

double ProcessCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto value = [](const FILETIME& time) {
        // FILETIME counts 100-nanosecond units: 25,000,000 becomes 2.5 seconds.
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e7;
    };
    // Kernel plus user time of every thread of the process, the control's own threads among them.
    return value(kernel) + value(user);
}

// CPU seconds a second while the control plays at its own pace, its
// repaints served by this thread's message loop.
double PlaybackCpu(BenchWindow& window, const std::string& path)
{
    if (!window.video->Open(path.c_str()) || !window.video->Play())
        return -1;
    const double cpuStart = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    // Pumping lets the control's repaints run on this thread; the 5 ms sleep keeps this loop's own
    // CPU use small.
    while (Seconds(start) * 1000 < PLAYBACK_MS)
    {
        Pump();
        Sleep(5);
    }
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double seconds = Seconds(start);
    window.video->Close();
    Pump();
    // CPU seconds per wall second: 0.12 is printed below as 120 ms.
    return cpu / seconds;
}
}  // namespace

int main()
{
    char folder[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, folder))
        return 1;
    // The process id in the name keeps concurrent runs from writing the same file.
    const std::string path = std::string(folder) + "video_bench_" + std::to_string(GetCurrentProcessId()) + ".avi";
    if (!WriteClip(path))
    {
        std::printf("video_bench: cannot write %s\n", path.c_str());
        return 1;
    }
    char appId[SAPP_ID_SIZE];
    std::snprintf(appId, sizeof(appId), "VB%lX", GetCurrentProcessId());
    if (!SInit(nullptr, SINIT_VIDEO, appId, "", 12.0f))
        return 1;
    int result = 0;
    {
        BenchWindow window;
        if (!window.Make())
        {
            std::printf("video_bench: no window\n");
            result = 1;
        }
        else
        {
            // Warm-up: files cached, renderer resources made.
            ControlPass(window, path);
            // Warm-up results are not kept.
            DirectPass(window, path);
            std::vector<double> control, direct;
            // The two kinds of pass alternate within each round; the first failed pass ends the
            // rounds.
            for (int round = 0; round < ROUNDS && result == 0; round++)
            {
                control.push_back(ControlPass(window, path));
                direct.push_back(DirectPass(window, path));
                if (control.back() < 0 || direct.back() < 0)
                    result = 1;
            }
            if (result == 0)
            {
                const Spread c = SpreadOf(control);
                const Spread d = SpreadOf(direct);
                std::printf("%d frames of %d x %d PNG, %d rounds taken in turn (median [min, max])\n", FRAMES, WIDTH,
                            HEIGHT, ROUNDS);
                std::printf("  control: decode step, ConvertFrame, window paint   %7.1f frames/s [%.1f, %.1f]\n",
                            c.median, c.low, c.high);
                std::printf("  direct:  send/receive, sws_scale to BGRA, upload   %7.1f frames/s [%.1f, %.1f]\n",
                            d.median, d.low, d.high);
                // Divided by 100 so each part over total is a percentage: parts of 1, 2 and 1
                // seconds give 25, 50 and 25.
                const double total = (g_parts[0] + g_parts[1] + g_parts[2]) / 100;
                std::printf("  control's time: decoding %.0f %%, ConvertFrame %.0f %%, painting %.0f %%\n",
                            g_parts[0] / total, g_parts[1] / total, g_parts[2] / total);
                // result stays 0 when the target is missed; only a pass that fails sets it.
                const double ratio = c.median / d.median;
                std::printf("  control / direct: %.2f (target %.2f or better): %s\n", ratio, RATIO_TARGET,
                            ratio >= RATIO_TARGET ? "met" : "NOT met");
                // Run last, after the timed rounds, so its playback does not overlap them.
                const double cpu = PlaybackCpu(window, path);
                std::printf("  CPU time per second of %d-fps playback: %.0f ms\n", FPS, cpu * 1000);
            }
            else
            {
                std::printf("video_bench: the clip did not play through\n");
            }
        }
    }
    // The window's scope has closed, so the window and its control are gone before the video
    // service and framework stop.
    SStopVideoService();
    SExit();
    // The clip is removed only here, after every pass has closed it.
    DeleteFileA(path.c_str());
    return result;
}
