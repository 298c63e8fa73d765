// The diagram editor with 2,000 boxes and 4,000 links, and ten times that:
// loading, Select All with one move step, deleting every box, its undo and
// redo. Load and the move step must grow linearly (the large document at
// most 12 times what the small one costs). The frame is compared with its
// peer, a plain loop of the same SGpu calls over the same boxes and links,
// and must stay within 1.2 times the peer's time.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "BenchStats.h"
#include "BenchWindow.h"
#include "core/SJsonObj.h"
#include "editors/SEditorControls.h"
#include "editors/diagram/SGuiDiagram.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SInit.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"

namespace
{
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int SMALL = 2000;
constexpr int LARGE = 20000;
constexpr int COLUMNS = 50;
constexpr double LINEAR_LIMIT = 12.0;
constexpr double FRAME_LIMIT = 1.2;
constexpr int FRAMES = 40;

// Boxes on an 80-pixel grid, each linked to its right and lower neighbours.
std::string Document(int boxes)
{
    std::string text = "{\"board\":{\"nextid\":1,\"boxes\":[";
    for (int i = 0; i < boxes; i++)
    {
        text += (i ? "," : "") + std::string("{\"type\":0,\"id\":") + std::to_string(i + 1) + ",\"value\":\"Box " +
                std::to_string(i + 1) + "\",\"x\":" + std::to_string(i % COLUMNS * 80) +
                ",\"y\":" + std::to_string(i / COLUMNS * 80) + "}";
    }
    text += "],\"links\":[";
    bool first = true;
    for (int i = 0; i < boxes; i++)
    {
        for (int other : {i + 1 < boxes ? i + 1 : 0, (i + COLUMNS) % boxes})
        {
            text += (first ? "" : ",") + std::string("{\"a\":") + std::to_string(i + 1) +
                    ",\"b\":" + std::to_string(other + 1) + "}";
            first = false;
        }
    }
    return text + "]}}";
}

// A diagram in a window of its own with an offscreen renderer.
struct Bench
{
    Bench()
    {
        diagram = new SGuiDiagram;
        bench::PlaceInOffscreenWindow(window, "diagram bench", WIDTH, HEIGHT, diagram);
        diagram->Create(0);
    }

    bool Load(const std::string& text)
    {
        SJsonObj json;
        return json.Parse(text.c_str()) && diagram->LoadDocument(&json);
    }

    SGui window;
    SGuiDiagram* diagram = nullptr;
};

double Best(const std::function<double()>& run)
{
    double best = 1e30;
    for (int i = 0; i < 3; i++)
        best = std::min(best, run());
    return best;
}

double LoadTime(int boxes)
{
    const std::string text = Document(boxes);
    Bench bench;
    return bench::TimeSeconds([&] { bench.Load(text); });
}

double MoveStep(int boxes)
{
    Bench bench;
    bench.Load(Document(boxes));
    bench.diagram->SelectAllBoxes();
    SDiagramBoard* board = bench.diagram->m_board;
    return bench::TimeSeconds([&] { board->MoveBoxes(board->m_selection, 8, 8); });
}

bool ReportLinear(const char* name, const std::function<double(int)>& run)
{
    const double small = Best([&] { return run(SMALL); });
    const double large = Best([&] { return run(LARGE); });
    const double ratio = large / std::max(small, 1e-9);
    const bool ok = ratio <= LINEAR_LIMIT;
    std::printf("%-28s %10.2f ms %10.2f ms  x%5.1f  %s\n", name, small * 1e3, large * 1e3, ratio, ok ? "ok" : "FAIL");
    return ok;
}

double BestFrame(const std::function<void()>& frame)
{
    double best = 1e30;
    for (int i = 0; i < FRAMES; i++)
        best = std::min(best, bench::TimeSeconds(frame));
    return best;
}
}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    SInit(nullptr, 0, "KandrelDiagramBench", "", 12.0f);
    SRegisterEditorControls();
    bool ok = true;
    std::printf("%-28s %13s %13s\n", "operation", "2,000 boxes", "20,000 boxes");
    ok &= ReportLinear("load", LoadTime);
    ok &= ReportLinear("Select All + one move step", MoveStep);

    Bench bench;
    bench.Load(Document(SMALL));
    SGuiDiagram* diagram = bench.diagram;
    SDiagramBoard* board = diagram->m_board;
    diagram->SelectAllBoxes();
    SGpu& gpu = bench.window.m_gpu;
    REC2 inner = diagram->GetInnerRect();
    const double frame = BestFrame([&] {
        gpu.BeginDraw();
        diagram->Draw(&gpu, &inner);
        gpu.EndDraw();
    });
    // The peer draws what the frame shows: the back colour, every link, and
    // the fill, outline and text of the boxes in view.
    const double peer = BestFrame([&] {
        gpu.BeginDraw();
        gpu.m_font = diagram->GetFont(false);
        gpu.FillRectangle(&inner, 0x303030);
        for (const auto& entry : board->m_links)
        {
            const VEC2 from = SDiagramAnchor(entry.first.a->m_rect, entry.first.sideA);
            const VEC2 to = SDiagramAnchor(entry.first.b->m_rect, entry.first.sideB);
            gpu.DrawLine(from.x, from.y, to.x, to.y, 0x575027, 1.25f);
        }
        for (int i = 0; i < board->m_boxes.GetCount(); i++)
        {
            const SDiagramBox* box = board->m_boxes[i];
            const REC2& r = box->m_rect;
            if (r.x > inner.w || r.x + r.w < 0 || r.y > inner.h || r.y + r.h < 0)
                continue;
            gpu.FillRectangle(&r, box->m_colorFill);
            gpu.DrawRect(&r, 0x80FF, 1.0f);
            gpu.DrawString(box->m_value.GetText(), &r, box->m_colorText, ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_WRAP);
        }
        gpu.EndDraw();
    });
    const double ratio = frame / std::max(peer, 1e-9);
    const bool frameOk = ratio <= FRAME_LIMIT;
    ok &= frameOk;
    std::printf("%-28s %10.3f ms  peer %9.3f ms  x%4.2f  %s\n", "frame, all selected", frame * 1e3, peer * 1e3, ratio,
                frameOk ? "ok" : "FAIL");

    SArray<SDiagramBox*> all;
    all.Copy(board->m_boxes);
    const double deleted = bench::TimeSeconds([&] {
        board->DeleteBoxes(all);
        board->ClearSelection(false);
    });
    const double undone = bench::TimeSeconds([&] { diagram->StepUndo(); });
    const double redone = bench::TimeSeconds([&] { diagram->StepRedo(); });
    std::printf("%-28s %10.2f ms\n%-28s %10.2f ms\n%-28s %10.2f ms\n", "delete all (2,000)", deleted * 1e3,
                "undo of the deletion", undone * 1e3, "redo of the deletion", redone * 1e3);
    SExit();
    return ok ? 0 : 1;
}
