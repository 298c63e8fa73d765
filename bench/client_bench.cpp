// Cold start of the client's main window with a cached catalogue of 500
// products and a thumbnail archive of 500 PNGs of 225 x 300 (the service is
// down, so nothing comes from the network), against its floor: the same
// PNGs decoded with stb_image and scaled with stb_image_resize on one thread.
//
// The client side builds PApp as the program's entry point does (layout
// resource, CreateFromLayout, shown) and is timed to the end of the first
// paint; the thumbnails are decoded and badged by the catalogue model's
// worker pool, whose thread count is printed. Both sides are measured in
// this run and reported as a ratio of medians (client over floor):
//   - warm: interleaved rounds in this process, the first round not kept;
//   - cold: the first of each in a fresh process of this program, the
//     processes alternating.
// Also: the private bytes after the load against the two versions of every
// picture (2 x 500 x 225 x 300 x 4 bytes), and the loading steps alone
// (reading and listing the archive; the whole thumbnail load as the model
// does it; the grid refill).
//
// It writes %APPDATA%\Tavrik (an existing folder is moved aside and put back
// at the end), so run it in a Wine prefix of its own:
//   bash scripts/wine-env.sh build/win/bench-env wine build/win/bench/client_bench.exe
// and, for two cores, the same under taskset -c 0,1.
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
#include "core/SWorkerPool.h"
#include "core/SZip.h"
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
// The floor's scale, 225 x 300 to 187 x 250, as the floor was first
// measured. The client does no scaling here: its tiles are 225 x 300 with
// the label below, so it shows these pictures as they are; "floor decode
// alone" gives the floor without the scale.
constexpr int FLOOR_SCALED_WIDTH = 187;
constexpr int FLOOR_SCALED_HEIGHT = 250;
constexpr int WARM_UP = 1;
constexpr int ROUNDS = 5;
constexpr int COLD_ROUNDS = 3;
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
    double list;
    double load;
};

// The loading steps of the catalogue model: the part on the GUI thread alone
// (reading and listing the archive), then the whole thumbnail load (the
// entries checked or inflated, decoded and badged on the worker pool).
void RunSteps(const PAPP_DATA& paths, const SImage& badge, StepRound* round)
{
    Clock::time_point start = Clock::now();
    {
        SMem archive;
        std::vector<ZIP_FILE> files;
        archive.LoadFile(paths.dbZipPath);
        SZipListFiles(archive.GetBuffer(), archive.GetSize(), &files);
    }
    round->list = Ms(start);

    PAPP_DATA data;
    data.dbZipPath = paths.dbZipPath;
    data.runParallel = PRunParallel;
    start = Clock::now();
    data.LoadThumbnails(&badge);
    round->load = Ms(start);
}

// The floor: stb_image decode, with or without the stbir scale, on one
// thread. Milliseconds.
double RunFloor(const std::vector<std::string>& pngs, bool scale)
{
    std::vector<unsigned char> scaled(static_cast<size_t>(FLOOR_SCALED_WIDTH) * FLOOR_SCALED_HEIGHT * 4);
    const Clock::time_point start = Clock::now();
    for (const std::string& png : pngs)
    {
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                      static_cast<int>(png.size()), &w, &h, &channels, 4);
        if (pixels && scale)
            stbir_resize_uint8(pixels, w, h, 0, scaled.data(), FLOOR_SCALED_WIDTH, FLOOR_SCALED_HEIGHT, 0, 4);
        stbi_image_free(pixels);
    }
    return Ms(start);
}

// The PNGs of the archive in the per-user folder (a cold child's copy of
// what the first process wrote).
bool ReadPngs(const PAPP_DATA& paths, std::vector<std::string>* pngs)
{
    SMem archive;
    SArray<SMem*> entries;
    if (!archive.LoadFile(paths.dbZipPath) || !archive.UnzipAll(&entries))
        return false;
    for (SMem* entry : entries)
        pngs->emplace_back(reinterpret_cast<const char*>(entry->GetBuffer()), static_cast<size_t>(entry->GetSize()));
    entries.DeleteAll();
    return static_cast<int>(pngs->size()) == PRODUCTS;
}

void PrintMs(const char* name, const std::vector<double>& values)
{
    bench::PrintFigure(name, bench::Summarise(values), 1.0, "ms");
}

// A cold child: the first paint (side 0) or the floor (side 1) in this
// fresh process, in seconds; negative on failure.
double RunColdSide(const PAPP_DATA& paths, int side)
{
    if (side == 0)
    {
        ClientRound client = {};
        return RunClient(&client) ? client.firstPaint / 1e3 : -1.0;
    }
    std::vector<std::string> pngs;
    return ReadPngs(paths, &pngs) ? RunFloor(pngs, true) / 1e3 : -1.0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string coldFigure;
    int coldSide = 0;
    const bool cold = bench::ColdRequest(argc, argv, &coldFigure, &coldSide);

    // The service is down: nothing listens on the discard port.
    SetEnvironmentVariableA("KANDREL_SERVICE_HOST", "localhost:9");
    _putenv("KANDREL_SERVICE_HOST=localhost:9");
    SInit(GetModuleHandleA(nullptr), SINIT_NETWORK, "KBENCH", nullptr, 12.0f);

    PAPP_DATA paths;
    paths.SetPaths(PAppDataBase());
    if (cold)
    {
        const int result = bench::ReportCold(coldFigure == "paint" ? RunColdSide(paths, coldSide) : -1.0);
        if (g_netStarted)
            WSACleanup();
        SExit();
        return result;
    }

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

    std::vector<double> firstPaint, floorTimes, refill, memory, list, load, decodeAlone;
    int tiles = 0;
    bool gridBound = false;
    bool ok = bench::Interleave(
        WARM_UP, ROUNDS,
        [&] {
            ClientRound client = {};
            if (!RunClient(&client))
                return -1.0;
            refill.push_back(client.refill);
            memory.push_back(client.memoryMb);
            tiles = client.tiles;
            gridBound = client.gridBound;
            return client.firstPaint;
        },
        [&] { return RunFloor(pngs, true); }, &firstPaint, &floorTimes);
    if (!ok)
    {
        std::printf("the main window was not made\n");
        return 1;
    }
    // The warm-up round's client figures go too.
    refill.erase(refill.begin(), refill.begin() + WARM_UP);
    memory.erase(memory.begin(), memory.begin() + WARM_UP);
    for (int r = 0; r < ROUNDS; r++)
    {
        StepRound steps = {};
        RunSteps(paths, badge, &steps);
        list.push_back(steps.list);
        load.push_back(steps.load);
        decodeAlone.push_back(RunFloor(pngs, false));
    }

    std::printf("\n%d products, %d thumbnails loaded, decoded on %d threads (processors this process may use)\n",
                PRODUCTS, tiles, SWorkerPool::GetProcessorCount());
    if (!gridBound)
        std::printf("the window has no grid bound: the grid figures are empty\n");
    std::printf(" warm: %d rounds in this process after %d not kept, sides interleaved\n", ROUNDS, WARM_UP);
    bench::PrintPair("client: start to first paint", bench::Summarise(firstPaint), "floor: stb_image + stbir",
                     bench::Summarise(floorTimes), 1.0, "ms");

    std::vector<double> coldPaint, coldFloor;
    std::printf(" cold: first in a fresh process, %d processes per side, alternating which starts first\n",
                COLD_ROUNDS);
    if (bench::ColdPair("paint", COLD_ROUNDS, &coldPaint, &coldFloor))
        bench::PrintPair("client: start to first paint", bench::Summarise(coldPaint), "floor: stb_image + stbir",
                         bench::Summarise(coldFloor), 1e3, "ms");
    else
        std::printf("  a cold run failed\n");

    std::printf(" memory after the load\n");
    const bench::Figure memoryFigure = bench::Summarise(memory);
    bench::PrintFigure("private bytes", memoryFigure, 1.0, "MB");
    std::printf("  %-34s %.0f MB\n", "two versions of every picture", ESTIMATE_MB);
    std::printf("  %-34s %.3f\n", "ratio of medians", memoryFigure.median / ESTIMATE_MB);

    std::printf(" steps (%d rounds)\n", ROUNDS);
    PrintMs("read + list the archive", list);
    PrintMs("thumbnails (read, unpack, decode)", load);
    PrintMs("grid refill (RefreshList)", refill);
    PrintMs("floor decode alone (stb_image)", decodeAlone);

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
