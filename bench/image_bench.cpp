// Thumbnail decoding and scaling, measured against the libraries themselves.
//
// Makes a set of 225 x 300 thumbnails (PNG with lodepng's encoder, JPEG with
// stb_image_write), then in one run:
//   - decodes them through SImage::Load and through lodepng / stb_image
//     called directly, and checks that both give the same pixels;
//   - scales the decoded pictures with SImage::Resize and with
//     stb_image_resize's triangle (tent) filter, the same quality class, to a
//     smaller and a larger tile, and for reference with stb's default filter
//     and with a new destination image for every picture;
//   - shows how far the two tent scalers' results lie apart, inside the
//     picture and on its border, where they treat the missing neighbours
//     differently.
// Prints pictures per second (median of several rounds) and the ratios.
#include <lodepng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "BenchStats.h"
#include "platform/SImage.h"

// The JPEG decoder is compiled into the platform library (JPEG only, no stdio).
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace
{

constexpr int THUMB_WIDTH = 225;
constexpr int THUMB_HEIGHT = 300;
constexpr int THUMBS_PER_FORMAT = 24;
constexpr int ROUNDS = 7;

typedef std::vector<unsigned char> Bytes;

// A picture with the traits of a product thumbnail: smooth gradients, a few
// hard-edged shapes and text-like stripes, and a little noise.
Bytes MakeThumbnail(int seed)
{
    Bytes rgb(static_cast<size_t>(THUMB_WIDTH) * THUMB_HEIGHT * 3);
    unsigned noise = 12345u + static_cast<unsigned>(seed) * 7919u;
    for (int y = 0; y < THUMB_HEIGHT; y++)
    {
        for (int x = 0; x < THUMB_WIDTH; x++)
        {
            noise = noise * 1103515245u + 12345u;
            const int n = static_cast<int>((noise >> 16) & 15) - 8;
            int r = (x * 255) / THUMB_WIDTH + seed * 13;
            int g = (y * 255) / THUMB_HEIGHT + seed * 29;
            int b = ((x + y) * 200) / (THUMB_WIDTH + THUMB_HEIGHT) + 40;
            const int cx = x - 60 - seed * 3, cy = y - 90;
            if (cx * cx + cy * cy < 45 * 45)
            {
                r = 230;
                g = 200 - seed;
                b = 40;
            }
            if (y > 220 && y < 260 && (x / 6) % 3 != 0 && ((x + y) / 9) % 2 == 0)
                r = g = b = 250;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * THUMB_WIDTH + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp((r & 255) + n, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp((g & 255) + n, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp((b & 255) + n, 0, 255));
        }
    }
    return rgb;
}

Bytes EncodePng(const Bytes& rgb)
{
    unsigned char* out = nullptr;
    size_t size = 0;
    Bytes result;
    if (lodepng_encode24(&out, &size, rgb.data(), THUMB_WIDTH, THUMB_HEIGHT) == 0)
        result.assign(out, out + size);
    std::free(out);
    return result;
}

Bytes EncodeJpeg(const Bytes& rgb)
{
    Bytes result;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            Bytes* target = static_cast<Bytes*>(context);
            target->insert(target->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &result, THUMB_WIDTH, THUMB_HEIGHT, 3, rgb.data(), 90);
    return result;
}

// Pictures per second of each pass over count pictures: the median of the
// rounds, each round running every pass in turn (so that drifts of the
// machine's speed touch all of them alike) and repeating a pass until it
// has run for at least 50 ms.
std::vector<double> Rates(int count, const std::vector<std::function<void()>>& passes)
{
    std::vector<std::vector<double>> rates(passes.size());
    for (int round = 0; round < ROUNDS; round++)
    {
        for (size_t p = 0; p < passes.size(); p++)
        {
            int runs = 0;
            const bench::Clock::time_point start = bench::Clock::now();
            double seconds = 0.0;
            do
            {
                passes[p]();
                runs++;
                seconds = bench::SecondsSince(start);
            } while (seconds < 0.05);
            rates[p].push_back(runs * count / seconds);
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& r : rates)
        medians.push_back(bench::Summarise(r).median);
    return medians;
}

// Keeps results alive so that no pass is optimised away.
volatile unsigned g_sink;

}  // namespace

int main()
{
    std::vector<Bytes> pngs, jpegs;
    size_t pngBytes = 0, jpegBytes = 0;
    for (int i = 0; i < THUMBS_PER_FORMAT; i++)
    {
        const Bytes rgb = MakeThumbnail(i);
        pngs.push_back(EncodePng(rgb));
        jpegs.push_back(EncodeJpeg(rgb));
        if (pngs.back().empty() || jpegs.back().empty())
        {
            std::printf("could not encode the thumbnails\n");
            return 1;
        }
        pngBytes += pngs.back().size();
        jpegBytes += jpegs.back().size();
    }
    std::printf("thumbnails: %d PNG (%zu bytes on average) and %d JPEG (%zu bytes on average), %dx%d\n\n", THUMBS_PER_FORMAT,
                pngBytes / THUMBS_PER_FORMAT, THUMBS_PER_FORMAT, jpegBytes / THUMBS_PER_FORMAT, THUMB_WIDTH, THUMB_HEIGHT);

    // Both decode paths must give the same pixels, or the comparison is void.
    std::vector<SImage*> decoded;
    for (const std::vector<Bytes>* set : {&pngs, &jpegs})
    {
        for (const Bytes& data : *set)
        {
            SImage* image = new SImage;
            unsigned char* direct = nullptr;
            unsigned w = 0, h = 0;
            int iw = 0, ih = 0, components = 0;
            if (set == &pngs)
                lodepng_decode32(&direct, &w, &h, data.data(), data.size());
            else
                direct = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &iw, &ih, &components, 4);
            if (!image->Load(data.data(), data.size()) || !direct ||
                std::memcmp(direct, image->GetPixels(), static_cast<size_t>(image->GetByteSize())) != 0)
            {
                std::printf("decoding differs from the library's own result\n");
                return 1;
            }
            std::free(direct);
            decoded.push_back(image);
        }
    }

    std::printf("%-34s %12s %12s %8s\n", "decode", "SImage/s", "direct/s", "ratio");
    for (const std::vector<Bytes>* set : {&pngs, &jpegs})
    {
        const bool png = set == &pngs;
        const auto ours = [set]() {
            for (const Bytes& data : *set)
            {
                SImage image;
                image.Load(data.data(), data.size());
                g_sink = g_sink + image.GetPixels()[0];
            }
        };
        const auto direct = [set, png]() {
            for (const Bytes& data : *set)
            {
                unsigned char* pixels = nullptr;
                if (png)
                {
                    unsigned w = 0, h = 0;
                    lodepng_decode32(&pixels, &w, &h, data.data(), data.size());
                }
                else
                {
                    int w = 0, h = 0, components = 0;
                    pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &w, &h, &components, 4);
                }
                g_sink = g_sink + pixels[0];
                std::free(pixels);
            }
        };
        // SImage bounds lodepng's inflated output (against data that inflate
        // far beyond their picture), which lodepng checks on every symbol it
        // decodes: the same call with the same bound shows what that costs.
        const auto limited = [set]() {
            for (const Bytes& data : *set)
            {
                LodePNGState state;
                lodepng_state_init(&state);
                state.info_raw.colortype = LCT_RGBA;
                state.info_raw.bitdepth = 8;
                state.decoder.zlibsettings.max_output_size = (THUMB_WIDTH * 8 + 8) * THUMB_HEIGHT + 64;
                unsigned char* pixels = nullptr;
                unsigned w = 0, h = 0;
                lodepng_decode(&pixels, &w, &h, &state, data.data(), data.size());
                lodepng_state_cleanup(&state);
                g_sink = g_sink + pixels[0];
                std::free(pixels);
            }
        };
        std::vector<std::function<void()>> passes = {ours, direct};
        if (png)
            passes.push_back(limited);
        const std::vector<double> rates = Rates(THUMBS_PER_FORMAT, passes);
        std::printf("%-34s %12.1f %12.1f %8.3f\n", png ? "PNG (lodepng)" : "JPEG (stb_image)", rates[0], rates[1],
                    rates[0] / rates[1]);
        if (png)
            std::printf("%-34s %12.1f %12.1f %8.3f\n", "PNG (lodepng, same inflate bound)", rates[0], rates[2],
                        rates[0] / rates[2]);
    }

    // Tiles: the thumbnail fitted into the grid's default 100 x 100 tile, and
    // enlarged by 1.5 for a 144 dpi screen.
    const struct
    {
        const char* name;
        int width, height;
    } tiles[] = {{"shrink to 75x100", 75, 100}, {"enlarge to 338x450", 338, 450}};
    const int count = static_cast<int>(decoded.size());
    // Like stb_image_resize, which writes into the caller's buffer, SImage
    // scales into one destination image kept across the pictures; "new
    // destination" allocates a fresh image for every picture.
    std::printf("\n%-24s %12s %12s %12s %8s %14s\n", "resize (all thumbnails)", "SImage/s", "stb tent/s", "ratio",
                "new dest/s", "stb default/s");
    for (const auto& tile : tiles)
    {
        std::vector<unsigned char> output(static_cast<size_t>(tile.width) * tile.height * 4);
        SImage scaled;
        const auto ours = [&]() {
            for (SImage* image : decoded)
            {
                image->Resize(tile.width, tile.height, &scaled);
                g_sink = g_sink + scaled.GetPixels()[0];
            }
        };
        const auto fresh = [&]() {
            for (SImage* image : decoded)
            {
                SImage target;
                image->Resize(tile.width, tile.height, &target);
                g_sink = g_sink + target.GetPixels()[0];
            }
        };
        const auto tent = [&]() {
            for (SImage* image : decoded)
            {
                stbir_resize_uint8_generic(image->GetPixels(), image->GetWidth(), image->GetHeight(), 0, output.data(),
                                           tile.width, tile.height, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                           STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
                g_sink = g_sink + output[0];
            }
        };
        const auto standard = [&]() {
            for (SImage* image : decoded)
            {
                stbir_resize_uint8(image->GetPixels(), image->GetWidth(), image->GetHeight(), 0, output.data(), tile.width,
                                   tile.height, 0, 4);
                g_sink = g_sink + output[0];
            }
        };
        const std::vector<double> rates = Rates(count, {ours, tent, fresh, standard});
        std::printf("%-24s %12.1f %12.1f %12.3f %8.1f %14.1f\n", tile.name, rates[0], rates[1], rates[0] / rates[1], rates[2],
                    rates[3]);
    }

    // Same quality class: both are separable tent filters whose kernel
    // widens by the shrink factor, over straight (not premultiplied) alpha,
    // without colour-space conversion. Inside the picture they differ only by
    // the rounding of SImage's 8-bit intermediate; on the border stb repeats
    // the edge pixel where SImage leaves the missing neighbours out.
    std::printf("\n%-24s %12s %12s %12s\n", "SImage - stb tent", "mean |diff|", "inside max", "border max");
    for (const auto& tile : tiles)
    {
        std::vector<unsigned char> output(static_cast<size_t>(tile.width) * tile.height * 4);
        SImage scaled;
        double total = 0.0;
        int insideMax = 0, borderMax = 0;
        for (SImage* image : decoded)
        {
            image->Resize(tile.width, tile.height, &scaled);
            stbir_resize_uint8_generic(image->GetPixels(), image->GetWidth(), image->GetHeight(), 0, output.data(), tile.width,
                                       tile.height, 0, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
                                       STBIR_COLORSPACE_LINEAR, nullptr);
            for (size_t i = 0; i < output.size(); i++)
            {
                const int difference = std::abs(static_cast<int>(scaled.GetPixels()[i]) - static_cast<int>(output[i]));
                const int x = static_cast<int>(i / 4) % tile.width;
                const int y = static_cast<int>(i / 4) / tile.width;
                const bool border = x == 0 || y == 0 || x == tile.width - 1 || y == tile.height - 1;
                int& largest = border ? borderMax : insideMax;
                largest = std::max(largest, difference);
                total += difference;
            }
        }
        std::printf("%-24s %12.3f %12d %12d\n", tile.name, total / (static_cast<double>(output.size()) * count), insideMax,
                    borderMax);
    }
    for (SImage* image : decoded)
        delete image;
    return 0;
}
