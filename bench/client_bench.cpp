// Cold start of the client's main window with a cached catalogue of 500
// products and a thumbnail archive of 500 PNGs of 225 x 300 (the service is
// down, so nothing comes from the network), measured against the floor of
// decoding the same PNGs with stb_image and scaling them with stb_image_resize.
//
// Each round, sides interleaved:
//   - client: PApp built as the program's entry point builds it (layout
//     resource, CreateFromLayout, shown), timed to the end of the first
//     paint; then the grid refilled (RefreshList: 500 AddItem, each scaling
//     its picture and making its surface); memory (private bytes) after the
//     load against the estimate 2 x 500 x 225 x 300 x 4 bytes;
//   - the loading steps alone, with the calls the catalogue model makes:
//     unzip (read + UnzipAll), decode (SImage::Load), badge (copy + blend);
//   - peer: stb_image decode + stbir scale to the tile's picture size.
// Prints the median with min and max of every figure.
//
// It writes %APPDATA%\Tavrik (an existing folder is moved aside and put back
// at the end), so run it in a Wine prefix of its own:
//   bash scripts/wine-env.sh build/win/bench-env wine build/win/bench/client_bench.exe
#include <winsock2.h>
#include <windows.h>

#include <lodepng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "BenchStats.h"
#include "app/PApp.h"
#include "app/PAppData.h"
#include "app/res/AppResources.h"
#include "core/SJsonObj.h"
#include "core/SMem.h"
#include "gui/SInit.h"
#include "platform/SImage.h"
#include "platform/SWndApp.h"
#include "tests/app/StoredZip.h"

// The platform library carries a JPEG-only stb_image: this copy is static.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace
{

constexpr int PRODUCTS = 500;
constexpr int THUMB_WIDTH = 225;
constexpr int THUMB_HEIGHT = 300;
// The tile's picture: 225 x 300 fitted into 225 x (300 - 50 label).
constexpr int TILE_WIDTH = 187;
constexpr int TILE_HEIGHT = 250;
constexpr int ROUNDS = 5;
constexpr double ESTIMATE_MB = 2.0 * PRODUCTS * THUMB_WIDTH * THUMB_HEIGHT * 4 / 1e6;

using bench::Clock;
using bench::PrivateBytes;

double Ms(Clock::time_point start)
{
    return bench::SecondsSince(start) * 1e3;
}

std::string Id(int i)
{
    char id[16];
    std::snprintf(id, sizeof(id), "BNCH%04d", i + 1);
    return id;
}

// A picture with a product thumbnail's traits: gradients, a disc, stripes
// and a little noise, so the PNG compresses as a real one does.
std::string MakePng(int seed)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(THUMB_WIDTH) * THUMB_HEIGHT * 3);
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
            const int cx = x - 60 - seed % 40, cy = y - 90;
            if (cx * cx + cy * cy < 45 * 45)
            {
                r = 230;
                g = 200 - seed % 100;
                b = 40;
            }
            if (y > 220 && y < 260 && (x / 6) % 3 != 0 && ((x + y) / 9) % 2 == 0)
                r = g = b = 250;
            unsigned char* p = &rgb[(static_cast<size_t>(y) * THUMB_WIDTH + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp((r & 255) + n, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp((g & 255) + n, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp((b & 255) + n, 0, 255));
        }
    }
    unsigned char* out = nullptr;
    size_t size = 0;
    std::string png;
    if (lodepng_encode24(&out, &size, rgb.data(), THUMB_WIDTH, THUMB_HEIGHT) == 0)
        png.assign(reinterpret_cast<char*>(out), size);
    std::free(out);
    return png;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// db.jsn and db.zip of the 500 products in the per-user folder.
bool WriteCache(const PAPP_DATA& paths, std::vector<std::string>* pngs)
{
    std::string catalogue = "{\"version\": \"1.1.1\", \"zip\": \"\", \"apps\": [";
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < PRODUCTS; i++)
    {
        const std::string id = Id(i);
        char product[256];
        std::snprintf(product, sizeof(product),
                      "%s{\"id\": \"%s\", \"name\": \"Product %d\", \"year\": \"2024\", \"version\": \"1.%d\", "
                      "\"md5\": \"00000000000000000000000000000000\", \"folder\": \"%s\", \"exe\": \"run.exe\"}",
                      i ? ", " : "", id.c_str(), i + 1, i % 7, id.c_str());
        catalogue += product;
        pngs->push_back(MakePng(i));
        entries.emplace_back(id + ".png", pngs->back());
    }
    catalogue += "]}";
    CreateDirectoryA(paths.userFolder, nullptr);
    return WriteFile(paths.dbJsnPath.GetText(), catalogue) && WriteFile(paths.dbZipPath.GetText(), StoredZip(entries));
}

void Pump()
{
    MSG message;
    // WM_QUIT of a destroyed window is taken and dropped like any other.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

struct ClientRound
{
    double firstPaint;
    double refill;
    double memoryMb;
    int tiles;
    bool gridBound;
};

// The main window as the entry point makes it, to the end of its first paint.
bool RunClient(ClientRound* round)
{
    const size_t before = PrivateBytes();
    const Clock::time_point start = Clock::now();
    bool painted = false;
    {
        PApp app;
        g_app = &app;
        g_appWnd->m_application = &app;
        SMem stream;
        SJsonObj layout;
        if (SLoadResource(nullptr, "BINARY", APP_LAYOUT, &stream))
        {
            stream.Seek(0);
            const SString text = stream.ReadString();
            if (layout.Parse(text) && app.CreateFromLayout(&layout, nullptr, false))
            {
                if (!app.m_visible)
                {
                    app.m_visible = true;
                    ShowWindow(app.m_hwnd, IsZoomed(app.m_hwnd) ? SW_MAXIMIZE : SW_SHOWNOACTIVATE);
                    SetForegroundWindow(app.m_hwnd);
                }
                UpdateWindow(app.m_hwnd);
                round->firstPaint = Ms(start);
                round->memoryMb = (static_cast<double>(PrivateBytes()) - static_cast<double>(before)) / 1e6;
                round->tiles = app.data.thumbs.GetCount();
                round->gridBound = app.APPS != nullptr;
                const Clock::time_point refill = Clock::now();
                app.RefreshList();
                round->refill = Ms(refill);
                painted = true;
            }
        }
        app.data.DeleteThumbnails();
        g_appWnd->m_application = nullptr;
    }
    g_app = nullptr;
    Pump();
    return painted;
}

struct StepRound
{
    double unzip;
    double decode;
    double badge;
};

// The loading steps of the catalogue model, one by one.
void RunSteps(const PAPP_DATA& paths, const SImage& badge, StepRound* round)
{
    Clock::time_point start = Clock::now();
    SMem archive;
    archive.LoadFile(paths.dbZipPath);
    SArray<SMem*> entries;
    archive.UnzipAll(&entries);
    round->unzip = Ms(start);

    std::vector<SImage*> plain;
    start = Clock::now();
    for (int i = 0; i < entries.GetCount(); i++)
    {
        entries[i]->Seek(0);
        SImage* image = new SImage;
        image->Load(entries[i]);
        plain.push_back(image);
    }
    round->decode = Ms(start);

    std::vector<SImage*> badged;
    start = Clock::now();
    for (SImage* image : plain)
    {
        SImage* copy = new SImage;
        copy->CopyFrom(*image);
        if (!copy->IsEmpty() && !badge.IsEmpty())
            copy->Blend(copy->GetWidth() - badge.GetWidth() - 4, copy->GetHeight() - badge.GetHeight() - 4, &badge,
                        0, 0, -1, -1);
        badged.push_back(copy);
    }
    round->badge = Ms(start);
    for (SImage* image : plain)
        delete image;
    for (SImage* image : badged)
        delete image;
    entries.DeleteAll();
}

// The floor: stb_image decode and stbir scale of the same PNGs.
double RunPeer(const std::vector<std::string>& pngs)
{
    std::vector<unsigned char> scaled(static_cast<size_t>(TILE_WIDTH) * TILE_HEIGHT * 4);
    const Clock::time_point start = Clock::now();
    for (const std::string& png : pngs)
    {
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                      static_cast<int>(png.size()), &w, &h, &channels, 4);
        if (pixels)
            stbir_resize_uint8(pixels, w, h, 0, scaled.data(), TILE_WIDTH, TILE_HEIGHT, 0, 4);
        stbi_image_free(pixels);
    }
    return Ms(start);
}

void Print(const char* name, std::vector<double> values, const char* unit)
{
    bench::PrintFigure(name, bench::Summarise(values), 1.0, unit);
}

}  // namespace

int main()
{
    // The service is down: nothing listens on the discard port.
    SetEnvironmentVariableA("KANDREL_SERVICE_HOST", "localhost:9");
    _putenv("KANDREL_SERVICE_HOST=localhost:9");
    SInit(GetModuleHandleA(nullptr), SINIT_NETWORK, "KBENCH", nullptr, 12.0f);

    PAPP_DATA paths;
    paths.SetPaths(PAppDataBase());
    SString saved = paths.userFolder;
    saved.SetLength(saved.GetLength() - 1);
    const SString folder = saved;
    saved.Append(".saved-by-bench");
    const bool moved = MoveFileA(folder, saved) != FALSE;

    std::vector<std::string> pngs;
    std::printf("making %d thumbnails...\n", PRODUCTS);
    std::fflush(stdout);
    if (!WriteCache(paths, &pngs))
    {
        std::printf("cannot write the catalogue cache into %s\n", paths.userFolder.GetText());
        return 1;
    }
    SImage badge;
    {
        SMem stream;
        if (SLoadResource(nullptr, "PNG", APP_PNG_BADGE, &stream))
        {
            stream.Seek(0);
            badge.Load(&stream);
        }
    }

    std::vector<double> firstPaint, refill, memory, unzip, decode, badging, peer;
    int tiles = 0;
    bool gridBound = false;
    for (int r = 0; r < ROUNDS; r++)
    {
        ClientRound client = {};
        if (!RunClient(&client))
        {
            std::printf("the main window was not made\n");
            return 1;
        }
        firstPaint.push_back(client.firstPaint);
        refill.push_back(client.refill);
        memory.push_back(client.memoryMb);
        tiles = client.tiles;
        gridBound = client.gridBound;
        StepRound steps = {};
        RunSteps(paths, badge, &steps);
        unzip.push_back(steps.unzip);
        decode.push_back(steps.decode);
        badging.push_back(steps.badge);
        peer.push_back(RunPeer(pngs));
        std::printf("round %d: first paint %.1f ms\n", r + 1, client.firstPaint);
        std::fflush(stdout);
    }

    std::printf("\n%d products, %d thumbnails loaded, %d rounds (first round includes device start-up)\n",
                PRODUCTS, tiles, ROUNDS);
    if (!gridBound)
        std::printf("the window has no grid bound: the grid figures are empty\n");
    Print("client: start to first paint", firstPaint, "ms");
    Print("  step unzip (read + UnzipAll)", unzip, "ms");
    Print("  step decode (SImage::Load)", decode, "ms");
    Print("  step badge (copy + blend)", badging, "ms");
    Print("  step grid (RefreshList AddItem)", refill, "ms");
    Print("peer: stb_image + stbir", peer, "ms");
    Print("private bytes after load", memory, "MB");
    std::printf("estimate of the images alone: %.0f MB\n", ESTIMATE_MB);

    DeleteFileA(paths.dbJsnPath);
    DeleteFileA(paths.dbZipPath);
    DeleteFileA(paths.userJsnPath);
    RemoveDirectoryA(folder);
    if (moved)
        MoveFileA(saved, folder);
    if (g_netStarted)
        WSACleanup();
    SExit();
    return 0;
}
