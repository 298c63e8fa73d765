// The list control's bulk operations and its frame. Bulk operations are
// timed at 10,000 and 100,000 rows and must grow linearly (100,000 rows at
// most 12 times what 10,000 cost): top-level inserts with automatic scroll
// updates on and off, a tree of 1,000 x 100 rows expanded at once, a search
// that finds nothing, and deleting every row. The frame, drawn scrolled to
// the middle of 100,000 rows, is compared with its peer: the same visible
// rows painted directly with SGpu fills and text, and must stay within 1.2
// times the peer's time.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchStats.h"
#include "BenchWindow.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/list/SGuiList.h"
#include "gui/SInit.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"

namespace
{
constexpr int WIDTH = 400;
constexpr int HEIGHT = 600;
constexpr int SMALL = 10000;
constexpr int LARGE = 100000;
constexpr double LINEAR_LIMIT = 12.0;
constexpr double FRAME_LIMIT = 1.2;
constexpr int FRAMES = 40;

// Writes through a block larger than the processor's caches, so that every
// timed operation starts from cold caches whatever the size of its list.
void FlushCaches()
{
    static std::vector<char> block(64 << 20);
    for (size_t i = 0; i < block.size(); i += 64)
        block[i]++;
}

// The best of several runs of a frame.
double BestFrame(const std::function<void()>& frame)
{
    double best = 1e30;
    for (int i = 0; i < FRAMES; i++)
        best = std::min(best, bench::TimeSeconds(frame));
    return best;
}

// A list in a window of its own with an offscreen renderer.
struct Bench
{
    Bench()
    {
        list = new SGuiList;
        bench::PlaceInOffscreenWindow(window, "list bench", WIDTH, HEIGHT, list);
        list->Create(0);
        list->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    }

    SGui window;
    SGuiList* list = nullptr;
};

double InsertRows(int rows, bool autoUpdate)
{
    Bench bench;
    bench.list->m_autoUpdate = autoUpdate;
    FlushCaches();
    return bench::TimeSeconds([&] {
        for (int i = 0; i < rows; i++)
            bench.list->InsertItem("A row of the list", ID_ROOT, ID_LAST, ID_ROOT);
        bench.list->m_autoUpdate = true;
        bench.list->UpdateScroll();
    });
}

void FillFlat(SGuiList* list, int rows)
{
    list->m_autoUpdate = false;
    for (int i = 0; i < rows; i++)
        list->InsertItem("A row of the list", ID_ROOT, ID_LAST, ID_ROOT);
    list->m_autoUpdate = true;
    list->UpdateScroll();
}

double ExpandTree(int parents, int children)
{
    Bench bench;
    bench.list->m_autoUpdate = false;
    for (int p = 0; p < parents; p++)
    {
        const ID parent = bench.list->InsertItem("Parent", ID_ROOT, ID_LAST, ID_ROOT);
        for (int c = 0; c < children; c++)
            bench.list->InsertItem("Child", parent, ID_LAST, ID_ROOT);
    }
    bench.list->m_autoUpdate = true;
    FlushCaches();
    return bench::TimeSeconds([&] {
        bench.list->ExpandItem(ID_ALL, true, false, false, false);
        bench.list->UpdateScroll();
    });
}

double FindMissing(int rows)
{
    Bench bench;
    FillFlat(bench.list, rows);
    FlushCaches();
    return bench::TimeSeconds([&] { bench.list->FindItemByText("no such text", ID_FIRST, ID_ROOT, true, true); });
}

double DeleteAll(int rows)
{
    Bench bench;
    FillFlat(bench.list, rows);
    FlushCaches();
    return bench::TimeSeconds([&] { bench.list->DeleteItem(ID_ALL, false); });
}

// The best of three runs of a bulk operation on a fresh list.
double Best(const std::function<double()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 3; i++)
        best = std::min(best, run());
    return best;
}

bool ReportLinear(const char* name, const std::function<double(int)>& run)
{
    const double small = Best([&] { return run(SMALL); });
    const double large = Best([&] { return run(LARGE); });
    const double ratio = large / std::max(small, 1e-9);
    const bool ok = ratio <= LINEAR_LIMIT;
    std::printf("%-34s %9.2f ms %9.2f ms  x%5.1f  %s\n", name, small * 1e3, large * 1e3, ratio, ok ? "ok" : "FAIL");
    return ok;
}
}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    SInit(nullptr, 0, "KandrelListBench", "", 12.0f);
    bool ok = true;
    std::printf("%-34s %12s %12s\n", "operation", "10,000 rows", "100,000 rows");
    ok &= ReportLinear("insert, automatic updates on", [](int rows) { return InsertRows(rows, true); });
    ok &= ReportLinear("insert, automatic updates off", [](int rows) { return InsertRows(rows, false); });
    ok &= ReportLinear("expand all + UpdateScroll (tree)", [](int rows) { return ExpandTree(rows / 100, 100); });
    ok &= ReportLinear("FindItemByText, no match", FindMissing);
    ok &= ReportLinear("DeleteItem(ID_ALL, false)", DeleteAll);

    Bench bench;
    FillFlat(bench.list, LARGE);
    bench.list->m_scrollY = LARGE / 2;
    SGpu& gpu = bench.window.m_gpu;
    REC2 inner = bench.list->GetInnerRect();
    const double frame = BestFrame([&] {
        gpu.BeginDraw();
        gpu.m_font = bench.list->GetFont(false);
        bench.list->Draw(&gpu, &inner);
        gpu.EndDraw();
    });
    // The peer paints what the frame shows: the back colour, then each
    // visible row's fill and text.
    const int pitch = bench.list->GetPitch();
    const double peer = BestFrame([&] {
        gpu.BeginDraw();
        gpu.m_font = bench.list->GetFont(false);
        gpu.FillRectangle(&inner, 0x3C3C3C);
        for (int y = 0; y < inner.h; y += pitch)
        {
            const REC2 row = {inner.x, y, inner.w, pitch - 1};
            gpu.FillRectangle(&row, 0x464646);
            const REC2 text = {row.x + 2, row.y, row.w - 4, row.h};
            gpu.DrawString("A row of the list", &text, 0xC0C0C0, ALIGN_MIDDLE);
        }
        gpu.EndDraw();
    });
    const double ratio = frame / std::max(peer, 1e-9);
    const bool frameOk = ratio <= FRAME_LIMIT;
    ok &= frameOk;
    std::printf("%-34s %9.3f ms  peer %9.3f ms  x%4.2f  %s\n", "frame at row 50,000", frame * 1e3, peer * 1e3, ratio,
                frameOk ? "ok" : "FAIL");
    SExit();
    return ok ? 0 : 1;
}
