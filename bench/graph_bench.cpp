// The graph editor with 2,000 boxes and 4,000 links in four sections, and ten
// times that: a tree of fan-out 3 (right plugs to left plugs) plus 2,000
// links between bottom plugs; two sections carry a small diagram.
// - The load protocol, the save, AutoArrange in tree mode, and deleting every
//   box with its undo and redo must grow linearly: the large document at
//   most 12 times what the small one costs.
// - A frame at zoom 1.0 and at 0.5 is compared with its peer, a plain loop of
//   the same SGpu calls over the same sections, boxes and links, and must
//   stay within 1.2 times the peer's time without section diagrams. Every
//   paint loads each section diagram into the editor's diagram control: the
//   frame with the diagrams is reported apart.
// Every figure is the median of its samples, with the smallest and largest.
//
// Run: scripts/wine-env.sh BUILD_DIR wine BUILD_DIR/bench/graph_bench.exe

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "BenchWindow.h"
#include "core/SJsonObj.h"
#include "editors/SEditorControls.h"
#include "editors/graph/SGuiGraph.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphPlug.h"
#include "editors/graph/SGraphSection.h"
#include "gui/SGui.h"
#include "gui/SInit.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"

namespace
{
constexpr int WIDTH = 1000;
constexpr int HEIGHT = 700;
constexpr int SMALL = 2000;
constexpr int LARGE = 20000;
constexpr int SECTIONS = 4;
constexpr int SECTION_WIDTH = 1000;
constexpr int COLUMNS = 40;
constexpr int RUNS = 3;
constexpr int FRAME_WARMUP = 1;
constexpr int FRAME_ROUNDS = 8;
constexpr double LINEAR_LIMIT = 12.0;
constexpr double FRAME_LIMIT = 1.2;

// Identifiers: box i has i * 4 + 1, its left plug + 1, its right plug + 2 and
// its bottom plug + 3.
int BoxId(int i)
{
    return i * 4 + 1;
}

std::string SmallDiagram()
{
    return R"({"board":{"nextid":4,"boxes":[{"type":0,"id":1,"value":"In","x":0,"y":0},)"
           R"({"type":0,"id":2,"value":"Step","x":80,"y":0},{"type":0,"id":3,"value":"Out","x":160,"y":0}],)"
           R"("links":[{"a":1,"b":2},{"a":2,"b":3}]}})";
}

// Box i's tree children are 3i + 1 to 3i + 3 (right plug to left plug);
// leaves have no right plug. Even boxes have a bottom-out plug linked to the
// bottom-in plugs of boxes i + 1 and i + 3 (odd boxes).
std::string Document(int boxes, bool diagrams)
{
    std::string text = R"({"board":{"nextid":)" + std::to_string(BoxId(boxes)) + R"(,"sections":[)";
    for (int s = 0; s < SECTIONS; s++)
    {
        text += (s ? "," : "") + std::string(R"({"name":"Section )") + std::to_string(s + 1) +
                R"(","desc":"Notes on this part of the graph.","width":)" + std::to_string(SECTION_WIDTH);
        if (diagrams && s < 2)
            text += R"(,"diagram":)" + SmallDiagram();
        text += "}";
    }
    text += R"(],"boxes":[)";
    for (int i = 0; i < boxes; i++)
    {
        const int id = BoxId(i);
        text += (i ? "," : "") + std::string(R"({"type":0,"id":)") + std::to_string(id) + R"(,"name":"Box )" +
                std::to_string(i + 1) + R"(","x":)" + std::to_string(8 + i % COLUMNS * 100) +
                R"(,"y":)" + std::to_string(48 + i / COLUMNS * 80) + R"(,"plugs":[{"id":)" + std::to_string(id + 1) +
                R"(,"type":2})";
        std::string children;
        for (int c = 3 * i + 1; c <= 3 * i + 3 && c < boxes; c++)
            children += (children.empty() ? "" : ",") + std::to_string(BoxId(c) + 1);
        if (!children.empty())
            text += R"(,{"id":)" + std::to_string(id + 2) + R"(,"type":3,"trgs":[)" + children + "]}";
        if (i % 2 == 0)
        {
            const int a = BoxId((i + 1) % boxes) + 3;
            const int b = BoxId((i + 3) % boxes) + 3;
            text += R"(,{"id":)" + std::to_string(id + 3) + R"(,"type":5,"trgs":[)" + std::to_string(a) + "," +
                    std::to_string(b) + "]}";
        }
        else
        {
            text += R"(,{"id":)" + std::to_string(id + 3) + R"(,"type":4})";
        }
        text += "]}";
    }
    return text + "]}}";
}

// A graph control in a window of its own with an offscreen renderer.
struct Bench
{
    explicit Bench(bool tree)
    {
        graph = new SGuiGraph;
        bench::PlaceInOffscreenWindow(window, "graph bench", WIDTH, HEIGHT, graph);
        graph->Create(0);
        if (tree)
            graph->m_graphOptions |= GRAPH_OPTION_TREE;
    }

    // The load protocol as an owner runs it.
    bool Load(const std::string& text)
    {
        SJsonObj json;
        if (!json.Parse(text.c_str()))
            return false;
        graph->ClearDocument();
        bool loaded = graph->LoadJson(&json, nullptr);
        for (int pass = 0; loaded && pass < graph->m_linkPasses; pass++)
            loaded = graph->ResolveLinks(pass);
        loaded = loaded && graph->FinishLoad();
        if (!loaded)
            graph->ClearDocument();
        return loaded;
    }

    SGui window;
    SGuiGraph* graph = nullptr;
};

// One timed step on a fresh document of that size; negative when the
// document did not load.
using Step = std::function<double(int boxes)>;

double LoadStep(int boxes)
{
    const std::string text = Document(boxes, true);
    Bench bench(false);
    bool loaded = false;
    const double seconds = bench::TimeSeconds([&] { loaded = bench.Load(text); });
    return loaded ? seconds : -1.0;
}

double SaveStep(int boxes)
{
    Bench bench(false);
    if (!bench.Load(Document(boxes, true)))
        return -1.0;
    size_t length = 0;
    const double seconds = bench::TimeSeconds([&] {
        SJsonObj json;
        bench.graph->SaveJson(&json);
        length = json.GetCompactText().GetLength();
    });
    return length ? seconds : -1.0;
}

double ArrangeStep(int boxes)
{
    Bench bench(true);
    if (!bench.Load(Document(boxes, true)))
        return -1.0;
    bool arranged = false;
    const double seconds = bench::TimeSeconds([&] { arranged = bench.graph->m_board->AutoArrange(nullptr, true, false); });
    return arranged ? seconds : -1.0;
}

// Delete all, its undo and its redo, one figure each.
struct DeleteTimes
{
    double deleted = -1.0;
    double undone = -1.0;
    double redone = -1.0;
};

DeleteTimes DeleteUndoRedo(int boxes)
{
    DeleteTimes times;
    Bench bench(false);
    if (!bench.Load(Document(boxes, true)))
        return times;
    SGuiGraph* graph = bench.graph;
    SGraphBoard* board = graph->m_board;
    board->SetSelection(board->boxes, nullptr, false);
    times.deleted = bench::TimeSeconds([&] { board->DeleteSelected(); });
    if (!board->boxes.IsEmpty())
        times.deleted = -1.0;
    times.undone = bench::TimeSeconds([&] { graph->StepUndo(); });
    if (board->boxes.GetCount() != boxes)
        times.undone = -1.0;
    times.redone = bench::TimeSeconds([&] { graph->StepRedo(); });
    if (!board->boxes.IsEmpty())
        times.redone = -1.0;
    return times;
}

bench::Figure Measure(const Step& step, int boxes, bool* ok)
{
    std::vector<double> samples;
    for (int i = 0; i < RUNS; i++)
    {
        const double seconds = step(boxes);
        if (seconds < 0.0)
            *ok = false;
        else
            samples.push_back(seconds);
    }
    return bench::Summarise(samples);
}

// Both sizes of one operation and whether the large one stays within the
// limit.
bool ReportFigures(const char* name, const bench::Figure& small, const bench::Figure& large, bool ran)
{
    const double ratio = large.median / std::max(small.median, 1e-9);
    const bool ok = ran && ratio <= LINEAR_LIMIT;
    std::printf("%s\n", name);
    bench::PrintFigure("2,000 boxes, 4,000 links", small, 1e3, "ms");
    bench::PrintFigure("20,000 boxes, 40,000 links", large, 1e3, "ms");
    std::printf("  %-34s x%.1f (limit x%.0f)  %s\n", "large over small", ratio, LINEAR_LIMIT, ok ? "ok" : "FAIL");
    return ok;
}

bool ReportLinear(const char* name, const Step& step)
{
    bool ran = true;
    const bench::Figure small = Measure(step, SMALL, &ran);
    const bench::Figure large = Measure(step, LARGE, &ran);
    return ReportFigures(name, small, large, ran);
}

// Delete all, its undo and its redo, from the same runs.
bool ReportDeletion()
{
    bool ran = true;
    std::vector<double> samples[2][3];
    for (int size = 0; size < 2; size++)
    {
        for (int i = 0; i < RUNS; i++)
        {
            const DeleteTimes times = DeleteUndoRedo(size ? LARGE : SMALL);
            const double figures[3] = {times.deleted, times.undone, times.redone};
            for (int k = 0; k < 3; k++)
            {
                if (figures[k] < 0.0)
                    ran = false;
                else
                    samples[size][k].push_back(figures[k]);
            }
        }
    }
    bool ok = true;
    const char* names[3] = {"delete all", "undo of the deletion", "redo of the deletion"};
    for (int k = 0; k < 3; k++)
        ok &= ReportFigures(names[k], bench::Summarise(samples[0][k]), bench::Summarise(samples[1][k]), ran);
    return ok;
}

// The peer of a frame: the calls the control makes, written out as a plain
// loop over the same document, without the section diagrams.
void PeerFrame(SGpu& gpu, SGuiGraph* graph, const REC2& inner)
{
    SGraphBoard* board = graph->m_board;
    const float zoom = graph->m_zoom;
    gpu.FillRectangle(&inner, 0x303030);
    if (zoom != 1.0f)
        gpu.PushZoom(zoom);
    const REC2 area = board->GetVisibleArea();
    const REC2 view = {0, 0, static_cast<int>(inner.w / zoom), static_cast<int>(inner.h / zoom)};
    int x = board->scrollX;
    for (const SGraphSection* section : board->sections)
    {
        if (x + section->width + 8 >= 0 && x < WIDTH)
        {
            const REC2 gap = {x + section->width, 40, 8, HEIGHT - 40};
            gpu.FillRectangle(&gap, 0x282828);
            SFont* previous = gpu.m_font;
            gpu.m_font = graph->GetDescriptionFont();
            const REC2 text = {x + 4, 40, section->width - 8, HEIGHT - 48};
            gpu.DrawParagraphs(section->description.GetText(), &text, nullptr);
            gpu.m_font = previous;
        }
        x += section->width + 8;
    }
    for (const SGraphBox* box : board->boxes)
    {
        for (const SGraphPlug* plug : box->plugs)
        {
            const VEC2 from = plug->GetAnchor();
            for (const SGraphPlug* target : plug->targets)
            {
                const VEC2 to = target->GetAnchor();
                if (SGraphPlug::IsLinkCulled(from, to, {view.x - 10, view.y - 10, view.w + 20, view.h + 20}))
                    continue;
                gpu.DrawSpline(from, {from.x + 20, from.y}, {to.x - 20, to.y}, to, 0xC0C0C0, 1.25f);
            }
        }
    }
    for (const SGraphBox* box : board->boxes)
    {
        if (!box->IsVisibleIn(area))
            continue;
        const REC2& body = box->body;
        for (const SGraphPlug* plug : box->plugs)
        {
            const REC2 square = {body.x + plug->rect.x, body.y + plug->rect.y, plug->rect.w, plug->rect.h};
            gpu.FillRectangle(&square, box->fillColor);
            gpu.DrawRect(&square, box->frameColor, 1.0f);
        }
        gpu.FillRectangle(&body, box->fillColor);
        gpu.DrawRect(&body, box->frameColor, 1.0f);
        const REC2 band = {body.x, box->outer.y, body.w, body.y - box->outer.y};
        gpu.FillRectangle(&band, box->frameColor);
        gpu.DrawString(box->name.GetText(), &band, box->textColor, ALIGN_CENTER | ALIGN_MIDDLE);
    }
    x = board->scrollX;
    for (const SGraphSection* section : board->sections)
    {
        if (x + section->width + 8 >= 0 && x < WIDTH)
        {
            const REC2 band = {x, 0, section->width, 40};
            gpu.FillRectangle(&band, 0x282828);
            const REC2 text = {std::max(x, 0), 0, std::min(x + section->width, WIDTH) - std::max(x, 0), 40};
            gpu.DrawString(section->name.ToUpper().GetText(), &text, 0xE0E0E0, ALIGN_CENTER | ALIGN_MIDDLE | ALIGN_WRAP);
            const REC2 grip1 = {x + section->width, 0, 2, 40};
            const REC2 grip2 = {x + section->width + 6, 0, 2, 40};
            gpu.FillRectangle(&grip1, 0x606060);
            gpu.FillRectangle(&grip2, 0x606060);
        }
        x += section->width + 8;
    }
    if (zoom != 1.0f)
        gpu.PopTransform(1);
}

double TimeFrame(SGpu& gpu, const std::function<void()>& draw)
{
    return bench::TimeSeconds([&] {
        gpu.BeginDraw();
        draw();
        gpu.EndDraw();
    });
}

// The control's frame against its peer at one zoom, interleaved; with the
// section diagrams only the control's frame is measured.
bool ReportFrame(float zoom)
{
    bool ok = true;
    char label[96];
    for (bool diagrams : {false, true})
    {
        Bench bench(false);
        if (!bench.Load(Document(SMALL, diagrams)))
            return false;
        SGuiGraph* graph = bench.graph;
        graph->m_zoom = zoom;
        SGpu& gpu = bench.window.m_gpu;
        // What a window's paint makes current before the control draws.
        gpu.m_font = graph->GetFont(false);
        REC2 inner = graph->GetInnerRect();
        std::vector<double> control, peer;
        const bool ran = bench::Interleave(
            FRAME_WARMUP, FRAME_ROUNDS, [&] { return TimeFrame(gpu, [&] { graph->Draw(&gpu, &inner); }); },
            [&] { return TimeFrame(gpu, [&] { PeerFrame(gpu, graph, inner); }); }, &control, &peer);
        if (!ran)
            return false;
        const bench::Figure a = bench::Summarise(control);
        if (diagrams)
        {
            std::snprintf(label, sizeof label, "frame at %.1f, two section diagrams", zoom);
            bench::PrintFigure(label, a, 1e3, "ms");
            continue;
        }
        const bench::Figure b = bench::Summarise(peer);
        std::snprintf(label, sizeof label, "frame at %.1f, no section diagrams", zoom);
        std::printf("%s\n", label);
        bench::PrintPair("control", a, "peer (same SGpu calls)", b, 1e3, "ms");
        const bool within = a.median <= FRAME_LIMIT * b.median;
        std::printf("  %-34s %s (limit x%.1f)\n", "", within ? "ok" : "FAIL", FRAME_LIMIT);
        ok &= within;
    }
    return ok;
}
}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    SInit(nullptr, 0, "KandrelGraphBench", "", 12.0f);
    SRegisterEditorControls();
    bool ok = true;
    ok &= ReportLinear("load protocol", LoadStep);
    ok &= ReportLinear("save", SaveStep);
    ok &= ReportLinear("AutoArrange, tree mode", ArrangeStep);
    ok &= ReportDeletion();
    ok &= ReportFrame(1.0f);
    ok &= ReportFrame(0.5f);
    std::printf("%s\n", ok ? "all within limits" : "SOME FIGURES FAIL");
    SExit();
    return ok ? 0 : 1;
}
