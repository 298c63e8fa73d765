#include "editors/graph/SGuiGraph.h"

#include "editors/graph/SGraphSectionDialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/SAlloc.h"
#include "core/SJsonObj.h"
#include "editors/graph/SGraphBoard.h"
#include "editors/graph/SGraphBox.h"
#include "editors/graph/SGraphPlug.h"
#include "editors/graph/SGraphSection.h"
#include "editors/graph/SGraphUndo.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/SGuiFactory.h"
#include "gui/list/SGuiList.h"
#include "tests/editors/diagram/FakeDiagramOwner.h"
#include "tests/platform/GpuTestPixels.h"
#include "tests/platform/PlatformTestSetup.h"

namespace
{
void Send(SGuiBase* ctrl, int code, VEC2 point)
{
    ctrl->OnEvent(code, reinterpret_cast<int64_t>(&point), 0, nullptr);
}

// A pointer move with the left button held, as the window passes it on.
void MoveHeld(SGuiBase* ctrl, VEC2 point)
{
    ctrl->OnEvent(CTRL_EVENT_MOVE_MOUSE, reinterpret_cast<int64_t>(&point), MK_LBUTTON, nullptr);
}

int CountRecords(const SGraphOwner& owner, int type)
{
    int count = 0;
    for (int i = 0; i <= owner.GetUndoStack().GetIndex(); i++)
        count += owner.GetUndoStack().GetRecord(i)->GetType() == type;
    return count;
}

// Two sections of 200 px, box 1 at (20, 60) with a right plug 11 linked to
// the left plug 21 of box 2 at (300, 60), and box 3 at (100, 200).
const char* const GRAPH = R"({"board": {"nextid": 40,
    "sections": [{"name": "One", "width": 200}, {"name": "Two", "width": 200}],
    "boxes": [
      {"type": 0, "id": 1, "name": "A", "x": 20, "y": 60, "plugs": [{"id": 11, "type": 3, "trgs": [21]}]},
      {"type": 0, "id": 2, "name": "B", "x": 300, "y": 60, "plugs": [{"id": 21, "type": 2}]},
      {"type": 0, "id": 3, "name": "C", "x": 100, "y": 200}]}})";

// Keeps its context menus from popping up and remembers the one asked for.
class QuietGraph : public SGuiGraph
{
public:
    bool OnShowMenu(SGuiMenu* menu) override
    {
        shown = menu;
        return false;
    }
    SGuiMenu* shown = nullptr;
};

class GuiGraphTest : public testing::Test
{
protected:
    void Build(bool edit)
    {
        std::unique_ptr<SJsonObj> layout = ParseJson(
            "{\"width\":600,\"height\":400,\"root\":{\"type\":1,\"ctrls\":[{\"type\":" + std::to_string(CTRL_TYPE_GRP) +
            ",\"id\":40,\"name\":\"GRAPH\"}]}}");
        ASSERT_TRUE(layout);
        ASSERT_TRUE(window.CreateFromLayout(layout.get(), nullptr, edit));
        ASSERT_EQ(window.m_root.m_ctrls.GetCount(), 1);
        graph = dynamic_cast<SGuiGraph*>(window.m_root.m_ctrls[0]);
        ASSERT_NE(graph, nullptr);
    }

    // A control of a derived class in the window's root cell.
    template <typename T>
    T* Add()
    {
        auto* ctrl = new T;
        ctrl->m_cell = &window.m_root;
        window.m_root.m_ctrls.Add(ctrl);
        EXPECT_TRUE(ctrl->Create(0));
        return ctrl;
    }

    static void Load(SGuiGraph* target, const char* text)
    {
        std::unique_ptr<SJsonObj> json = ParseJson(text);
        ASSERT_TRUE(json);
        target->ClearDocument();
        ASSERT_TRUE(target->LoadJson(json.get(), nullptr));
        for (int pass = 0; pass < target->m_linkPasses; pass++)
            ASSERT_TRUE(target->ResolveLinks(pass));
        ASSERT_TRUE(target->FinishLoad());
    }

    SGraphBox* Box(int id) { return graph->m_board->FindBoxById(id); }

    SGui window;
    SGuiGraph* graph = nullptr;
};
}  // namespace

TEST_F(GuiGraphTest, TheFactoryBuildsAGraphWithItsSampleBoxInEditMode)
{
    Build(true);
    EXPECT_EQ(graph->GetTypeName(), "Graph");
    EXPECT_EQ(graph->m_graphOptions, uint32_t(GRAPH_OPTION_EDIT | GRAPH_OPTION_UNDO));
    EXPECT_EQ(graph->m_signature, "XlitmvwZ");
    EXPECT_EQ(graph->m_zoom, 1.0f);
    EXPECT_TRUE(graph->m_vScroll);
    EXPECT_EQ(graph->m_scrollStepY, 1);
    ASSERT_NE(graph->m_board, nullptr);
    EXPECT_EQ(graph->m_board->grid, 8);
    ASSERT_EQ(graph->m_board->boxes.GetCount(), 1);
    const SGraphBox* box = graph->m_board->boxes[0];
    EXPECT_EQ(box->name, "Box");
    EXPECT_EQ(box->x, 8);
    EXPECT_EQ(box->y, 8);
    EXPECT_GT(box->outer.w, 0);
    EXPECT_TRUE(graph->m_board->selection.IsEmpty());
    EXPECT_EQ(graph->m_board->focus, nullptr);
    EXPECT_EQ(CountRecords(*graph, GRAPH_UNDO_SELECTBOX), 1);
}

TEST_F(GuiGraphTest, TheFactoryBuildsAnEmptyGraphOutsideEditMode)
{
    Build(false);
    ASSERT_NE(graph->m_board, nullptr);
    EXPECT_TRUE(graph->m_board->boxes.IsEmpty());
    EXPECT_EQ(graph->GetUndoStack().GetIndex(), -1);
    EXPECT_TRUE(graph->m_vScroll);
}

// Headers are hit at their control positions whatever the zoom; boxes at the
// board point, which the zoom scales; tree mode hits no header.
TEST_F(GuiGraphTest, HitTestHeadersUnscaledBoxesScaled)
{
    Build(false);
    Load(graph, GRAPH);
    struct Row
    {
        const char* name;
        uint32_t options;
        float zoom;
        VEC2 point;
        int kind;
        int boxId;
        int sectionIndex;
        bool grip;
    };
    const Row rows[] = {
        {"first header", 0, 1.0f, {100, 20}, GRAPH_HIT_SECTION, 0, 0, false},
        {"first header's edge", 0, 1.0f, {203, 20}, GRAPH_HIT_SECTION, 0, 0, true},
        {"second header at zoom 0.5", 0, 0.5f, {300, 20}, GRAPH_HIT_SECTION, 0, 1, false},
        {"tree mode: no header", GRAPH_OPTION_TREE, 1.0f, {100, 20}, GRAPH_HIT_NONE, 0, -1, false},
        {"box at zoom 1", 0, 1.0f, {110, 210}, GRAPH_HIT_BOX, 3, -1, false},
        {"same box at zoom 0.5", 0, 0.5f, {55, 105}, GRAPH_HIT_BOX, 3, -1, false},
        {"its zoom-1 place at zoom 0.5", 0, 0.5f, {110, 210}, GRAPH_HIT_NONE, 0, -1, false},
        {"outside the control", 0, 1.0f, {700, 20}, GRAPH_HIT_NONE, 0, -1, false},
    };
    for (const Row& row : rows)
    {
        graph->m_graphOptions = GRAPH_OPTION_EDIT | GRAPH_OPTION_UNDO | row.options;
        graph->m_zoom = row.zoom;
        GRAPH_HIT hit = {};
        const VEC2 board = graph->ToBoard(row.point);
        hit.board = graph->m_board;
        hit.x = row.point.x;
        hit.y = row.point.y;
        hit.boardX = board.x;
        hit.boardY = board.y;
        graph->HitTest(&hit);
        EXPECT_EQ(hit.kind, row.kind) << row.name;
        if (row.boxId)
        {
            EXPECT_EQ(hit.box, Box(row.boxId)) << row.name;
        }
        if (row.sectionIndex >= 0)
        {
            EXPECT_EQ(hit.section, graph->m_board->sections[row.sectionIndex]) << row.name;
            EXPECT_EQ(hit.grip, row.grip) << row.name;
        }
    }
}

// At zoom 0.5 a box at board point (100, 100) shows its fill around (50, 50)
// plus its inside; its zoom-1 place shows the background. A band dragged up
// and left still draws.
TEST_F(GuiGraphTest, DrawingFollowsTheZoomAndABandDrawsBackwards)
{
    Build(false);
    Load(graph, R"({"board": {"boxes": [{"type": 0, "id": 1, "name": "A", "x": 100, "y": 100}]}})");
    graph->m_zoom = 0.5f;
    const REC2 outer = Box(1)->outer;
    const REC2 body = Box(1)->body;
    window.m_visible = true;
    ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
    PumpMessages();
    // A band from (600, 500) up and left to (450, 450), in board points.
    graph->m_mode = DIAGRAM_MODE_BAND;
    graph->m_bandStart = {600, 500};
    graph->m_bandEnd = {450, 450};
    window.Paint();
    window.Paint();
    TargetPixels target;
    ASSERT_TRUE(ReadTargetPixels(window.m_gpu, &target));
    graph->m_mode = DIAGRAM_MODE_NONE;
    const int originX = window.m_clientOriginX + graph->m_cell->m_rect.x;
    const int originY = window.m_clientOriginY + graph->m_cell->m_rect.y;
    // The middle of the body, halved.
    const int inX = originX + (body.x + body.w / 2) / 2;
    const int inY = originY + (body.y + body.h / 2) / 2;
    EXPECT_EQ(target.Red(inX, inY), 0x39);
    EXPECT_EQ(target.Green(inX, inY), 0x49);
    EXPECT_EQ(target.Blue(inX, inY), 0x80);
    EXPECT_GE(outer.x / 2, 49);
    EXPECT_LE(outer.x / 2, 51);
    // Past the halved box, where the box would be unscaled.
    const int farX = originX + outer.x + outer.w - 2, farY = originY + body.y + body.h - 2;
    EXPECT_EQ(target.Red(farX, farY), 0x30);
    // The band's right edge at x = 300 (600 x 0.5), between y 225 and 250,
    // in the focus colour.
    bool edge = false;
    for (int dx = -1; dx <= 1; dx++)
        edge = edge || (target.Red(originX + 300 + dx, originY + 240) > 0xA0 && target.Blue(originX + 300 + dx, originY + 240) < 0x40);
    EXPECT_TRUE(edge);
}

// A drag moves the box in whole grid steps and leaves one move record that
// undo and redo replay.
TEST_F(GuiGraphTest, ADragMovesABoxWithOneRecord)
{
    Build(false);
    Load(graph, GRAPH);
    SGraphBox* box = Box(3);
    const VEC2 press = {box->outer.x + 10, box->outer.y + 10};
    Send(graph, CTRL_EVENT_LDOWN, press);
    EXPECT_EQ(graph->m_board->focus, box);
    MoveHeld(graph, {press.x + 3, press.y});
    EXPECT_EQ(graph->m_mode, DIAGRAM_MODE_NONE);
    MoveHeld(graph, {press.x + 5, press.y});
    ASSERT_EQ(graph->m_mode, DIAGRAM_MODE_MOVE);
    // 13 px right and 17 down: 8 and 16 with grid 8.
    Send(graph, CTRL_EVENT_CAPTURE_MOVE, {press.x + 18, press.y + 17});
    EXPECT_EQ(box->x, 108);
    EXPECT_EQ(box->y, 216);
    // The 5 px kept count toward the next movement.
    Send(graph, CTRL_EVENT_CAPTURE_MOVE, {press.x + 21, press.y + 17});
    EXPECT_EQ(box->x, 116);
    Send(graph, CTRL_EVENT_LUP, {press.x + 21, press.y + 17});
    EXPECT_EQ(graph->m_mode, DIAGRAM_MODE_NONE);
    EXPECT_EQ(CountRecords(*graph, GRAPH_UNDO_MOVEBOX), 1);
    graph->Undo();
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(box->y, 200);
    graph->Redo();
    EXPECT_EQ(box->x, 116);
    EXPECT_EQ(box->y, 216);
}

// A drag starts only from a move with the left button held after a press
// that has not ended: a lost capture ends the press, and so does a move
// without the button (its release went elsewhere). The box stays where the
// lost capture left it, with no move record.
TEST_F(GuiGraphTest, AnEndedPressStartsNoDrag)
{
    Build(false);
    struct Row
    {
        const char* what;
        void (*afterPress)(SGuiGraph*, VEC2);
        int moved;
    };
    const Row rows[] = {
        {"the capture lost during a move",
         [](SGuiGraph* g, VEC2 press) {
             MoveHeld(g, {press.x + 10, press.y});
             Send(g, CTRL_EVENT_CAPTURE_MOVE, {press.x + 18, press.y});
             Send(g, CTRL_EVENT_CAPTURE_LOST, {press.x + 18, press.y});
         },
         8},
        {"a move without the button",
         [](SGuiGraph* g, VEC2 press) { Send(g, CTRL_EVENT_MOVE_MOUSE, {press.x + 10, press.y}); }, 0},
    };
    for (const Row& row : rows)
    {
        Load(graph, GRAPH);
        SGraphBox* box = Box(3);
        const VEC2 press = {box->outer.x + 10, box->outer.y + 10};
        Send(graph, CTRL_EVENT_LDOWN, press);
        row.afterPress(graph, press);
        EXPECT_EQ(graph->m_mode, DIAGRAM_MODE_NONE) << row.what;
        // Back with the button held, as after a press somewhere else.
        MoveHeld(graph, {press.x + 40, press.y + 30});
        MoveHeld(graph, {press.x + 80, press.y + 60});
        EXPECT_EQ(graph->m_mode, DIAGRAM_MODE_NONE) << row.what;
        EXPECT_EQ(box->x, 100 + row.moved) << row.what;
        EXPECT_EQ(box->y, 200) << row.what;
        EXPECT_EQ(CountRecords(*graph, GRAPH_UNDO_MOVEBOX), 0) << row.what;
        Send(graph, CTRL_EVENT_LUP, {press.x + 80, press.y + 60});
    }
}

namespace
{
// Records the focus changes and undo records its hooks hear.
class HookBoard : public SGraphBoard
{
public:
    using SGraphBoard::SGraphBoard;
    void OnFocusChanged(SGraphBox* focused) override
    {
        heard.push_back("focus " + std::to_string(focused ? focused->id : 0));
    }
    void OnUndoRecord(SGraphUndo* record) override { heard.push_back("record " + std::to_string(record->GetType())); }
    std::vector<std::string> heard;
};

class HookGraph : public QuietGraph
{
public:
    SGraphBoard* CreateBoard() override { return new HookBoard(this); }
    std::vector<std::string>& Heard() { return static_cast<HookBoard*>(m_board)->heard; }
};
}  // namespace

// Each selection the pointer makes is one select record, then one focus
// change.
TEST_F(GuiGraphTest, TheHooksHearOneFocusChangeEach)
{
    Build(false);
    HookGraph* hooked = Add<HookGraph>();
    struct Row
    {
        const char* what;
        void (*act)(HookGraph*);
        std::vector<std::string> heard;
    };
    const Row rows[] = {
        {"a press on a box",
         [](HookGraph* g) {
             SGraphBox* box = g->m_board->FindBoxById(3);
             Send(g, CTRL_EVENT_LDOWN, {box->outer.x + 10, box->outer.y + 10});
             Send(g, CTRL_EVENT_LUP, {box->outer.x + 10, box->outer.y + 10});
         },
         {"record 9", "focus 3"}},
        {"a press on a selected box that is not the focus",
         [](HookGraph* g) {
             SArray<SGraphBox*> both;
             both.Add(g->m_board->FindBoxById(1));
             both.Add(g->m_board->FindBoxById(3));
             g->m_board->ApplySelection(both, both[0]);
             g->Heard().clear();
             Send(g, CTRL_EVENT_LDOWN, {both[1]->outer.x + 10, both[1]->outer.y + 10});
             Send(g, CTRL_EVENT_LUP, {both[1]->outer.x + 10, both[1]->outer.y + 10});
         },
         {"record 9", "focus 3"}},
        {"a band around a box",
         [](HookGraph* g) {
             SGraphBox* box = g->m_board->FindBoxById(3);
             Send(g, CTRL_EVENT_LDOWN, {box->outer.x - 10, box->outer.y - 10});
             Send(g, CTRL_EVENT_CAPTURE_MOVE, {box->outer.x + box->outer.w + 10, box->outer.y + box->outer.h + 10});
             Send(g, CTRL_EVENT_LUP, {box->outer.x + box->outer.w + 10, box->outer.y + box->outer.h + 10});
         },
         {"record 9", "focus 3"}},
        {"a right press on a box",
         [](HookGraph* g) {
             SGraphBox* box = g->m_board->FindBoxById(3);
             Send(g, CTRL_EVENT_RDOWN, {box->outer.x + 10, box->outer.y + 10});
         },
         {"record 9", "focus 3"}},
    };
    for (const Row& row : rows)
    {
        Load(hooked, GRAPH);
        row.act(hooked);
        EXPECT_EQ(hooked->Heard(), row.heard) << row.what;
    }
}

// A box pasted at board point (260, 240), selected and focused; resizable
// when asked. Returns it.
SGraphBox* PasteBox(SGuiGraph* g, bool resizable)
{
    const char* plain = R"({"signature":"XlitmvwZ","boxes":[{"type":0,"id":1,"name":"P","x":0,"y":0}]})";
    const char* note =
        R"({"signature":"XlitmvwZ","boxes":[{"type":0,"id":1,"resize":true,"width":96,"height":64,"x":0,"y":0}]})";
    const VEC2 at = {260, 240};
    EXPECT_TRUE(g->m_board->Paste(&at, resizable ? note : plain));
    return g->m_board->focus;
}

// Edits that free boxes do nothing while a drag holds pointers to them; the
// drag then ends normally.
TEST_F(GuiGraphTest, EditsDuringADragDoNothing)
{
    SAllocSetFreedFill(true);
    Build(false);
    struct Row
    {
        const char* name;
        int mode;  // a link drag from plug 11, a move or resize of the box prepared, a resize of the first section
        SGraphBox* (*prepare)(SGuiGraph*);  // the box to press on; null: box 1
        void (*edit)(SGuiGraph*);
    };
    const Row rows[] = {
        {"move, Delete", DIAGRAM_MODE_MOVE, nullptr,
         [](SGuiGraph* g) { g->OnEvent(CTRL_EVENT_KEYDOWN, VK_DELETE, 0, nullptr); }},
        {"move, Cut", DIAGRAM_MODE_MOVE, nullptr, [](SGuiGraph* g) { g->Cut(); }},
        {"move, Undo", DIAGRAM_MODE_MOVE, nullptr, [](SGuiGraph* g) { g->Undo(); }},
        {"move, menu Delete", DIAGRAM_MODE_MOVE, nullptr,
         [](SGuiGraph* g) { g->OnNotify(&g->m_menuBoxPopup, CTRL_NOTIFY_MENU_COMMAND, GRAPH_CMD_DELETE, 0, nullptr); }},
        {"move of a pasted box, Undo of the paste", DIAGRAM_MODE_MOVE,
         [](SGuiGraph* g) { return PasteBox(g, false); }, [](SGuiGraph* g) { g->Undo(); }},
        {"resize of a pasted box, Undo of the paste", GRAPH_MODE_BOX_RESIZE,
         [](SGuiGraph* g) { return PasteBox(g, true); }, [](SGuiGraph* g) { g->Undo(); }},
        {"link, Cut of the source's box", DIAGRAM_MODE_LINK, nullptr,
         [](SGuiGraph* g) {
             SArray<SGraphBox*> list;
             list.Add(g->m_board->FindBoxById(1));
             g->m_board->ApplySelection(list, list[0]);
             g->Cut();
         }},
        {"link, SelectAll then Delete", DIAGRAM_MODE_LINK, nullptr, [](SGuiGraph* g) { g->SelectAll(); g->Delete(); }},
        {"section resize, Delete of a box right of the edge", GRAPH_MODE_SECTION_RESIZE, nullptr,
         [](SGuiGraph* g) {
             SArray<SGraphBox*> list;
             list.Add(g->m_board->FindBoxById(2));
             g->m_board->ApplySelection(list, list[0]);
             g->OnEvent(CTRL_EVENT_KEYDOWN, VK_DELETE, 0, nullptr);
         }},
        {"section resize, Redo of the deletion of a box right of the edge", GRAPH_MODE_SECTION_RESIZE,
         [](SGuiGraph* g) {
             SArray<SGraphBox*> list;
             list.Add(g->m_board->FindBoxById(2));
             g->m_board->ApplySelection(list, list[0]);
             g->Delete();
             g->Undo();
             EXPECT_NE(g->m_board->FindBoxById(2), nullptr);
             return g->m_board->FindBoxById(1);
         },
         [](SGuiGraph* g) { g->Redo(); }},
    };
    for (const Row& row : rows)
    {
        Load(graph, GRAPH);
        SGraphBox* box = row.prepare ? row.prepare(graph) : Box(1);
        ASSERT_NE(box, nullptr) << row.name;
        const int count = graph->m_board->boxes.GetCount();
        SGraphPlug* plug = Box(1)->plugs[0];
        VEC2 press = {box->outer.x + 8, box->outer.y + 8};
        if (row.mode == DIAGRAM_MODE_LINK)
            press = {box->body.x + plug->rect.x + plug->rect.w / 2, box->body.y + plug->rect.y + plug->rect.h / 2};
        else if (row.mode == GRAPH_MODE_SECTION_RESIZE)
            press = {203, 20};
        else if (row.mode == GRAPH_MODE_BOX_RESIZE)
            press = {box->outer.x + box->outer.w - 3, box->outer.y + box->outer.h - 3};
        Send(graph, CTRL_EVENT_LDOWN, press);
        if (row.mode != GRAPH_MODE_BOX_RESIZE && row.mode != GRAPH_MODE_SECTION_RESIZE)
            MoveHeld(graph, {press.x + 20, press.y + 16});
        ASSERT_EQ(graph->m_mode, row.mode) << row.name;
        row.edit(graph);
        graph->OnEvent(CTRL_EVENT_TIMER, 0, 0, nullptr);
        Send(graph, CTRL_EVENT_CAPTURE_MOVE, {press.x + 28, press.y + 24});
        Send(graph, CTRL_EVENT_LUP, {press.x + 28, press.y + 24});
        EXPECT_EQ(graph->m_mode, DIAGRAM_MODE_NONE) << row.name;
        EXPECT_EQ(graph->m_board->boxes.GetCount(), count) << row.name;
        EXPECT_EQ(CountRecords(*graph, GRAPH_UNDO_MOVEBOX), row.mode == DIAGRAM_MODE_MOVE ? 1 : 0) << row.name;
    }
    SAllocSetFreedFill(false);
}

// The resize grip applies a width of at least 50 px and a height of at least
// 30 px, each rounded down to the grid; a smaller one leaves that side and
// keeps its motion for later.
TEST_F(GuiGraphTest, ABoxResizeKeepsItsLimitsAndTheGrid)
{
    Build(false);
    Load(graph, GRAPH);
    SGraphBox* box = PasteBox(graph, true);
    ASSERT_NE(box, nullptr);
    const VEC2 grip = {box->outer.x + box->outer.w - 3, box->outer.y + box->outer.h - 3};
    Send(graph, CTRL_EVENT_LDOWN, grip);
    ASSERT_EQ(graph->m_mode, GRAPH_MODE_BOX_RESIZE);
    struct Step
    {
        VEC2 by;  // pointer motion since the press
        int width;
        int height;
    };
    const Step steps[] = {
        {{13, 19}, 104, 80},   // 96 + 13 -> 104 (5 kept), 64 + 19 -> 80 (3 kept)
        {{21, 27}, 112, 88},   // the kept 5 and 3 count toward the next motion
        {{-40, -32}, 56, 32},  // 56 less on both sides
        {{-48, -40}, 56, 32},  // 48 and 24 would be below 50 and 30: nothing changes
    };
    for (const Step& step : steps)
    {
        Send(graph, CTRL_EVENT_CAPTURE_MOVE, {grip.x + step.by.x, grip.y + step.by.y});
        EXPECT_EQ(box->width, step.width) << step.by.x;
        EXPECT_EQ(box->height, step.height) << step.by.y;
    }
    Send(graph, CTRL_EVENT_LUP, {grip.x - 48, grip.y - 40});
    EXPECT_EQ(graph->m_mode, DIAGRAM_MODE_NONE);
}

// A double click on a section's right edge fits its width: to its boxes
// without a text or diagram, to at least 448 px with a text, to a diagram
// wider than that; the boxes right of the edge move along.
TEST_F(GuiGraphTest, ADoubleClickOnTheEdgeFitsTheSectionWidth)
{
    Build(false);
    struct Row
    {
        const char* what;
        const char* text;
        bool diagram;
    };
    const Row rows[] = {
        {"nothing but boxes", "", false},
        {"a text", "Notes", false},
        {"a text and a diagram wider than 448 px", "Notes", true},
    };
    for (const Row& row : rows)
    {
        Load(graph, GRAPH);
        SGraphSection* section = graph->m_board->sections[0];
        section->description = row.text;
        if (row.diagram)
        {
            std::unique_ptr<SJsonObj> diagram = ParseJson(DiagramDocument({{1, 0, 0}, {2, 600, 40}}, {}));
            ASSERT_TRUE(diagram);
            section->diagram.CopyFrom(diagram.get());
        }
        Send(graph, CTRL_EVENT_LDBLCLK, {203, 20});
        const int width = section->width;
        EXPECT_EQ(width % 8, 0) << row.what;
        EXPECT_EQ(Box(2)->x, 300 + width - 200) << row.what;
        if (row.diagram)
        {
            ASSERT_NE(graph->m_diagram.m_board, nullptr);
            const REC2 bounds = SDiagramBoard::GetBounds(graph->m_diagram.m_board->m_boxes);
            EXPECT_GE(width, bounds.w + 8) << row.what;
            EXPECT_LT(width, bounds.w + 16) << row.what;
        }
        else if (*row.text)
        {
            EXPECT_EQ(width, 448) << row.what;
        }
        else
        {
            // Narrower, but the boxes left of the edge still fit.
            EXPECT_LT(width, 200) << row.what;
            EXPECT_GE(width, 128) << row.what;
            for (int id : {1, 3})
                EXPECT_LE(Box(id)->outer.x + Box(id)->outer.w + 8, width) << row.what << " box " << id;
        }
    }
}

// A stored graph whose boxes, plugs and section diagram repeat identifiers
// opens in the control, and fitting the section measures its diagram: both
// of its boxes, 650 px from left to right.
TEST_F(GuiGraphTest, ADocumentWithRepeatedIdentifiersOpensWithItsSectionDiagram)
{
    Build(false);
    std::ifstream in(std::string(KANDREL_FIXTURES_DIR) + "/json/graph-repeated-ids.json", std::ios::binary);
    std::stringstream fixture;
    fixture << in.rdbuf();
    ASSERT_FALSE(fixture.str().empty());
    Load(graph, ("{\"board\": " + fixture.str() + "}").c_str());
    EXPECT_TRUE(graph->m_board->modified);
    EXPECT_EQ(graph->m_board->boxes.GetCount(), 3);
    Send(graph, CTRL_EVENT_LDBLCLK, {203, 20});
    EXPECT_EQ(graph->m_board->sections[0]->width, 664);
}

// An application's board may take over the clipboard: the control's edit
// commands and its paste-here command reach its Cut, Copy and Paste.
TEST_F(GuiGraphTest, TheClipboardCommandsReachADerivedBoard)
{
    class ClipboardBoard : public SGraphBoard
    {
    public:
        using SGraphBoard::SGraphBoard;
        bool Cut() override { return Heard("cut"); }
        bool Copy() override { return Heard("copy"); }
        bool Paste(const VEC2* point, const char* text) override { return Heard(point ? "paste here" : "paste"); }
        bool Heard(const char* what)
        {
            heard.push_back(what);
            return true;
        }
        std::vector<std::string> heard;
    };
    class ClipboardGraph : public QuietGraph
    {
    public:
        SGraphBoard* CreateBoard() override { return new ClipboardBoard(this); }
    };
    Build(false);
    ClipboardGraph* ctrl = Add<ClipboardGraph>();
    Load(ctrl, GRAPH);
    SArray<SGraphBox*> one;
    one.Add(ctrl->m_board->FindBoxById(1));
    ctrl->m_board->SetSelection(one, one[0], false);
    ctrl->Cut();
    ctrl->Copy();
    ctrl->Paste();
    ctrl->RunMenuCommand(GRAPH_CMD_PASTE_HERE);
    EXPECT_EQ(static_cast<ClipboardBoard*>(ctrl->m_board)->heard,
              (std::vector<std::string>{"cut", "copy", "paste", "paste here"}));
}

// ClearDocument during a drag ends it and forgets every pointer into the
// old document; the later pointer events find nothing to touch.
TEST_F(GuiGraphTest, ClearingTheDocumentEndsADrag)
{
    SAllocSetFreedFill(true);
    Build(false);
    Load(graph, GRAPH);
    const VEC2 press = {Box(1)->outer.x + 8, Box(1)->outer.y + 8};
    Send(graph, CTRL_EVENT_LDOWN, press);
    MoveHeld(graph, {press.x + 20, press.y});
    ASSERT_EQ(graph->m_mode, DIAGRAM_MODE_MOVE);
    ASSERT_TRUE(graph->NewDocument());
    EXPECT_EQ(graph->m_mode, DIAGRAM_MODE_NONE);
    EXPECT_TRUE(graph->m_moving.IsEmpty());
    graph->OnEvent(CTRL_EVENT_TIMER, 0, 0, nullptr);
    Send(graph, CTRL_EVENT_CAPTURE_MOVE, {press.x + 40, press.y});
    Send(graph, CTRL_EVENT_LUP, {press.x + 40, press.y});
    EXPECT_TRUE(graph->m_board->boxes.IsEmpty());
    EXPECT_EQ(graph->GetUndoStack().GetIndex(), -1);
    SAllocSetFreedFill(false);
}

namespace
{
std::vector<int> MenuCommands(SGuiMenu* menu)
{
    std::vector<int> commands;
    for (int command : {10, 11, 12, 20, 21, 22, 23, 30, 31, 32, 33, 34, 40})
    {
        if (menu->m_list && menu->m_list->FindItemByInt(command, ID_SECOND, ID_ROOT) != ID_NONE)
            commands.push_back(command);
    }
    return commands;
}
}  // namespace

TEST_F(GuiGraphTest, EachHitKindShowsItsMenuForTheOptions)
{
    Build(false);
    QuietGraph* quiet = Add<QuietGraph>();
    Load(quiet, GRAPH);
    SGraphBox* box = quiet->m_board->FindBoxById(1);
    SGraphPlug* plug = box->plugs[0];
    const VEC2 plugPoint = {box->body.x + plug->rect.x + plug->rect.w / 2, box->body.y + plug->rect.y + plug->rect.h / 2};
    struct Row
    {
        uint32_t options;
        VEC2 point;
        SGuiMenu* menu;
        std::vector<int> commands;
    };
    const Row rows[] = {
        {GRAPH_OPTION_EDIT, {100, 20}, &quiet->m_menuSectionPopup, {20, 21, 22, 23}},
        {GRAPH_OPTION_EDIT, {box->outer.x + 8, box->outer.y + 8}, &quiet->m_menuBoxPopup, {11, 12, 30, 31, 32, 33, 34}},
        {0, {box->outer.x + 8, box->outer.y + 8}, &quiet->m_menuBoxPopup, {11, 12, 30, 34}},
        {0, plugPoint, &quiet->m_menuPlugPopup, {40}},
        {GRAPH_OPTION_EDIT | GRAPH_OPTION_ADDSECTION, {500, 350}, &quiet->m_menuBack, {10, 11, 12, 20}},
        {0, {500, 350}, &quiet->m_menuBack, {11, 12}},
        // Tree mode: a header is background.
        {GRAPH_OPTION_TREE, {100, 20}, &quiet->m_menuBack, {11, 12}},
    };
    for (const Row& row : rows)
    {
        quiet->m_graphOptions = row.options;
        quiet->shown = nullptr;
        Send(quiet, CTRL_EVENT_RUP, row.point);
        ASSERT_EQ(quiet->shown, row.menu) << row.options;
        EXPECT_EQ(MenuCommands(quiet->shown), row.commands) << row.options;
    }
}

// The menu's box, section and plug may be gone by the time its command
// arrives: the command then does nothing.
TEST_F(GuiGraphTest, MenuCommandsCheckTheirTargetsAreStillThere)
{
    SAllocSetFreedFill(true);
    Build(false);
    QuietGraph* quiet = Add<QuietGraph>();
    Load(quiet, GRAPH);
    SGraphBoard* board = quiet->m_board;
    // The plug menu of plug 11, then its box deleted.
    SGraphBox* box = board->FindBoxById(1);
    SGraphPlug* plug = box->plugs[0];
    Send(quiet, CTRL_EVENT_RUP, {box->body.x + plug->rect.x + plug->rect.w / 2, box->body.y + plug->rect.y + plug->rect.h / 2});
    ASSERT_EQ(quiet->m_menuPlug, plug);
    ASSERT_TRUE(board->DeleteBox(box, false));
    quiet->OnNotify(&quiet->m_menuPlugPopup, CTRL_NOTIFY_MENU_COMMAND, GRAPH_CMD_BREAK_PLUG_LINKS, 0, nullptr);
    // The section menu of the second section, then that section deleted.
    Send(quiet, CTRL_EVENT_RUP, {300, 20});
    ASSERT_EQ(quiet->m_menuSection, board->sections[1]);
    board->DeleteSection(board->sections[1]);
    for (int command : {GRAPH_CMD_DELETE_SECTION, GRAPH_CMD_PULL_SECTION, GRAPH_CMD_ADD_SECTION})
        quiet->OnNotify(&quiet->m_menuSectionPopup, CTRL_NOTIFY_MENU_COMMAND, command, 0, nullptr);
    EXPECT_EQ(board->sections.GetCount(), 1);
    EXPECT_EQ(board->boxes.GetCount(), 2);
    SAllocSetFreedFill(false);
}

TEST_F(GuiGraphTest, SectionCommandsExchangeHeadersAndAddColumns)
{
    Build(false);
    QuietGraph* quiet = Add<QuietGraph>();
    Load(quiet, GRAPH);
    SGraphBoard* board = quiet->m_board;
    board->sections[1]->width = 304;
    SGraphSection* first = board->sections[0];
    Send(quiet, CTRL_EVENT_RUP, {100, 20});
    // Pull on the first section does nothing; push exchanges the headers and
    // keeps the column widths and the boxes.
    quiet->OnNotify(&quiet->m_menuSectionPopup, CTRL_NOTIFY_MENU_COMMAND, GRAPH_CMD_PULL_SECTION, 0, nullptr);
    EXPECT_EQ(board->sections[0], first);
    quiet->OnNotify(&quiet->m_menuSectionPopup, CTRL_NOTIFY_MENU_COMMAND, GRAPH_CMD_PUSH_SECTION, 0, nullptr);
    ASSERT_EQ(board->sections[1], first);
    EXPECT_EQ(board->sections[0]->width, 200);
    EXPECT_EQ(board->sections[1]->width, 304);
    EXPECT_EQ(board->FindBoxById(2)->x, 300);
    quiet->OnNotify(&quiet->m_menuSectionPopup, CTRL_NOTIFY_MENU_COMMAND, GRAPH_CMD_ADD_SECTION, 0, nullptr);
    EXPECT_EQ(board->sections.GetCount(), 3);
}

namespace
{
// Deletes itself from its cell when a menu command ran.
class SelfDeletingGraph : public SGuiGraph
{
public:
    void OnMenuCommand(SGuiMenu*, int) override
    {
        m_cell->m_ctrls.RemoveValue(this);
        delete this;
    }
};
}  // namespace

TEST_F(GuiGraphTest, AMenuCommandHookMayDeleteTheControl)
{
    SAllocSetFreedFill(true);
    Build(false);
    SelfDeletingGraph* doomed = Add<SelfDeletingGraph>();
    Load(doomed, GRAPH);
    doomed->m_menuPoint = {0, 0};
    doomed->OnNotify(&doomed->m_menuBack, CTRL_NOTIFY_MENU_COMMAND, GRAPH_CMD_SELECT_NEXT, 0, nullptr);
    PumpMessages();
    EXPECT_EQ(window.m_root.m_ctrls.GetCount(), 1);
    SAllocSetFreedFill(false);
}

// The wheel zooms about the pointer; the board point under it stays put.
TEST_F(GuiGraphTest, TheWheelZoomsAndDocumentModeScrolls)
{
    Build(false);
    Load(graph, GRAPH);
    graph->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_FLOAT_EQ(graph->m_zoom, 0.9f);
    graph->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_GT(graph->m_zoom, 0.989f);
    graph->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_EQ(graph->m_zoom, 1.0f);
    graph->m_graphOptions |= GRAPH_OPTION_DOCUMENT;
    const int before = graph->m_board->scrollX;
    graph->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_EQ(graph->m_board->scrollX, before - 128);
    EXPECT_EQ(graph->m_zoom, 1.0f);
}

// In document mode Up and Down step the vertical scroll position and stop at
// either end of its range; the page keys move the board sideways by the page
// width and leave the position alone.
TEST_F(GuiGraphTest, DocumentKeysKeepTheScrollPositionInItsRange)
{
    Build(false);
    Load(graph, R"({"board": {"boxes": [{"type": 0, "id": 1, "name": "A", "x": 16, "y": 1000}]}})");
    graph->m_graphOptions |= GRAPH_OPTION_DOCUMENT;
    graph->m_board->UpdateExtent();
    graph->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    const int end = graph->m_contentHeight - graph->m_viewHeight;
    ASSERT_GT(end, 1);
    const int step = graph->m_scrollStepY;
    const int page = graph->GetInnerRect().w;
    ASSERT_GT(page, 0);
    struct Row
    {
        const char* what;
        int from;
        int key;
        int to;
        int sideways;
    };
    const Row rows[] = {
        {"Up at the top", 0, VK_UP, 0, 0},
        {"Down at the end", end, VK_DOWN, end, 0},
        {"Down", 0, VK_DOWN, step, 0},
        {"Up", end, VK_UP, end - step, 0},
        {"Page Down at the end", end, VK_NEXT, end, -page},
        {"Page Up at the top", 0, VK_PRIOR, 0, page},
    };
    for (const Row& row : rows)
    {
        graph->m_scrollY = row.from;
        const int x = graph->m_board->scrollX;
        graph->OnEvent(CTRL_EVENT_KEYDOWN, row.key, 0, nullptr);
        EXPECT_EQ(graph->m_scrollY, row.to) << row.what;
        EXPECT_EQ(graph->m_board->scrollX - x, row.sideways) << row.what;
    }
}

// ---- Section dialog -------------------------------------------------------------------

namespace
{
// The name the section dialog is given once it shows (null: none), before a
// close by its frame.
const char* g_dialogName = nullptr;

// This thread's shown toolkit window with the caption: tests of other
// processes open section dialogs of their own at the same time.
HWND FindOwnWindow(const char* caption)
{
    struct Search
    {
        const char* caption;
        HWND found;
    } search = {caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            Search* search = reinterpret_cast<Search*>(lParam);
            char title[64] = {};
            char className[64] = {};
            GetWindowTextA(hwnd, title, sizeof(title));
            GetClassNameA(hwnd, className, sizeof(className));
            if (IsWindowVisible(hwnd) && std::strcmp(className, GUI_CLASS_NAME) == 0 &&
                std::strcmp(title, search->caption) == 0)
            {
                search->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CALLBACK CloseSectionDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindOwnWindow("Section");
    if (!dialog)
        return;
    KillTimer(nullptr, timer);
    SGui* window = nullptr;
    EnterCriticalSection(&g_guiMapLock);
    g_guiMap.Get(dialog, &window);
    LeaveCriticalSection(&g_guiMapLock);
    if (auto* box = dynamic_cast<SGuiBox*>(window); box && g_dialogName)
        box->SetItemText(g_dialogName, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
}

struct SectionRun
{
    bool changed;
    SString name;
    SString text;
    SString diagram;
    bool centred;
};

SectionRun RunSectionDialog(SGui* parent, const char* name, const char* diagramText, const char* edit = nullptr)
{
    g_dialogName = edit;
    std::unique_ptr<SJsonObj> given = ParseJson(diagramText);
    SectionRun run = {};
    SJsonObj out;
    SetTimer(nullptr, 0, 50, CloseSectionDialog);
    run.changed = SEditSection(&run.name, &run.text, &out, parent, name, "Notes", given.get(), "");
    run.diagram = out.GetCompactText();
    return run;
}
}  // namespace

TEST_F(GuiGraphTest, TheSectionDialogAnswersWhetherAnythingChanged)
{
    SAllocSetFreedFill(true);
    Build(false);
    // What the dialog's diagram control saves for a document of one box.
    SString saved;
    {
        SectionRun first = RunSectionDialog(&window, "Name", DiagramDocument({{1, 20, 20}}, {}).c_str());
        ASSERT_TRUE(first.name == "Name");
        ASSERT_TRUE(first.text == "Notes");
        saved = first.diagram;
    }
    struct Row
    {
        const char* what;
        std::string diagram;
        const char* edit;
        bool changed;
        std::string out;  // empty: not compared
    };
    const std::string unknownType =
        R"({"board":{"nextid":2,"boxes":[{"type":7,"id":1,"x":0,"y":0}],"links":[]}})";
    const Row rows[] = {
        {"saved form, untouched", saved.GetText(), nullptr, false, saved.GetText()},
        {"the empty diagram", "{}", nullptr, true, ""},
        {"a box type the control does not build", unknownType, nullptr, false, ""},
        // It opens, and comes back with a new identifier for the second box.
        {"boxes that repeat an identifier", DiagramDocument({{1, 20, 20}, {1, 200, 20}}, {}), nullptr, true, ""},
        {"the name's last letter in upper case", saved.GetText(), "NamE", true, ""},
    };
    for (const Row& row : rows)
    {
        SectionRun run = RunSectionDialog(&window, "Name", row.diagram.c_str(), row.edit);
        EXPECT_EQ(run.changed, row.changed) << row.what;
        if (!row.out.empty())
        {
            EXPECT_STREQ(run.diagram.GetText(), row.out.c_str()) << row.what;
        }
        if (std::string(row.what).find("type") != std::string::npos)
        {
            std::unique_ptr<SJsonObj> given = ParseJson(unknownType);
            EXPECT_TRUE(run.diagram == given->GetCompactText().GetText()) << run.diagram.GetText();
        }
        if (std::string(row.what).find("repeat") != std::string::npos)
        {
            EXPECT_NE(std::strstr(run.diagram.GetText(), R"("id":2,"value":"B1")"), nullptr) << run.diagram.GetText();
        }
        if (row.edit)
        {
            EXPECT_TRUE(run.name == row.edit) << run.name.GetText();
        }
    }
    SAllocSetFreedFill(false);
}

// A double click on a section header edits the section in the dialog, which
// saves its placement under the name the control was given; the edited name
// comes back to the section.
TEST_F(GuiGraphTest, TheHeaderOpensTheSectionDialogWithTheControlsPlacement)
{
    Build(false);
    Load(graph, GRAPH);
    const std::string value = "Section" + std::to_string(GetCurrentProcessId());
    graph->m_sectionPlacement = ("KandrelTests:GraphTest:" + value).c_str();
    g_dialogName = "Renamed";
    SetTimer(nullptr, 0, 50, CloseSectionDialog);
    Send(graph, CTRL_EVENT_LDBLCLK, {100, 20});
    g_dialogName = nullptr;
    EXPECT_TRUE(graph->m_board->sections[0]->name == "Renamed") << graph->m_board->sections[0]->name.GetText();
    DWORD size = 0;
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\KandrelTests\\GraphTest", value.c_str(), RRF_RT_REG_SZ,
                           nullptr, nullptr, &size),
              ERROR_SUCCESS);
    RegDeleteKeyValueA(HKEY_CURRENT_USER, "Software\\KandrelTests\\GraphTest", value.c_str());
}

// A header double click repaints also when the dialog changed nothing. The
// window stays out of the dialog's disabling, which repaints it on its own.
TEST_F(GuiGraphTest, AnUnchangedSectionDialogStillRepaints)
{
    Build(false);
    Load(graph, GRAPH);
    window.m_visible = true;
    window.m_inputEnabled = false;
    g_dialogName = nullptr;
    SetTimer(nullptr, 0, 50, CloseSectionDialog);
    window.m_repaintPending = false;
    Send(graph, CTRL_EVENT_LDBLCLK, {100, 20});
    EXPECT_TRUE(graph->m_board->sections[0]->name == "One");
    EXPECT_TRUE(window.m_repaintPending);
    window.m_inputEnabled = true;
}

// Boxes far from the origin are centred in the diagram area; a diagram
// without boxes keeps the offsets it came with.
TEST_F(GuiGraphTest, TheSectionDiagramIsCentred)
{
    SGuiBox box;
    ASSERT_TRUE(box.Create(BOX_TYPE_SECTION, "Section", nullptr));
    auto* diagram = dynamic_cast<SGuiDiagram*>(box.m_items[3]);
    ASSERT_NE(diagram, nullptr);
    std::unique_ptr<SJsonObj> json = ParseJson(DiagramDocument({{1, 5000, 7000}, {2, 5200, 7000}}, {}));
    ASSERT_TRUE(diagram->LoadDocument(json.get()));
    SCenterSectionDiagram(&box, 0, 0);
    const REC2 inner = diagram->GetInnerRect();
    const REC2 bounds = SDiagramBoard::GetBounds(diagram->m_board->m_boxes);
    const int left = bounds.x + diagram->m_board->m_scrollX;
    const int right = inner.w - (left + bounds.w);
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_LE(std::abs(bounds.y + diagram->m_board->m_scrollY - (inner.h - bounds.h) / 2), 1);
    ASSERT_TRUE(diagram->NewDocument());
    diagram->m_board->m_scrollX = 33;
    diagram->m_board->m_scrollY = -7;
    SCenterSectionDiagram(&box, 0, 0);
    EXPECT_EQ(diagram->m_board->m_scrollX, 33);
    EXPECT_EQ(diagram->m_board->m_scrollY, -7);
}

// ---- Undo steps -------------------------------------------------------------------------

namespace
{
// A record whose undo answers as told.
class ScriptedRecord : public SGraphUndo
{
public:
    ScriptedRecord(SGraphOwner* owner, bool answer, bool chained) : SGraphUndo(owner), answer(answer)
    {
        m_chained = chained;
    }
    bool Undo() override { return answer; }
    bool Redo() override { return answer; }
    bool answer;
};
}  // namespace

// A group whose older record refuses still had its newer record undone: the
// extent is brought up to date (in document mode the boxes go below the top
// margin) although the step answers false.
TEST_F(GuiGraphTest, AHalfDoneUndoStepUpdatesTheExtent)
{
    Build(false);
    Load(graph, R"({"board": {"boxes": [{"type": 0, "id": 1, "name": "A", "x": 16, "y": 0}]}})");
    graph->m_graphOptions |= GRAPH_OPTION_DOCUMENT;
    graph->AddUndo(new ScriptedRecord(graph, false, false));
    graph->AddUndo(new ScriptedRecord(graph, true, true));
    graph->Undo();
    EXPECT_EQ(graph->GetUndoStack().GetIndex(), 0);
    EXPECT_GE(Box(1)->y, GRAPH_DOCUMENT_TOP_BARE);
    // A step that runs no record leaves the boxes alone.
    Box(1)->y = 0;
    graph->Undo();
    EXPECT_EQ(Box(1)->y, 0);
}

// In tree mode a move ends with an arrangement chained to its record: one
// undo takes back both, one redo replays both.
TEST_F(GuiGraphTest, ATreeMoveAndItsArrangementAreOneStep)
{
    Build(false);
    Load(graph, R"({"board": {"boxes": [
        {"type": 0, "id": 1, "name": "Root", "x": 16, "y": 16, "plugs": [{"id": 11, "type": 3, "trgs": [21]}]},
        {"type": 0, "id": 2, "name": "Child", "x": 400, "y": 300, "plugs": [{"id": 21, "type": 2}]}]}})");
    graph->m_graphOptions |= GRAPH_OPTION_TREE;
    SGraphBox* root = Box(1);
    SGraphBox* child = Box(2);
    const VEC2 rootAt = {root->x, root->y};
    const VEC2 childAt = {child->x, child->y};
    const VEC2 press = {root->outer.x + 6, root->outer.y + 6};
    Send(graph, CTRL_EVENT_LDOWN, press);
    MoveHeld(graph, {press.x + 6, press.y});
    ASSERT_EQ(graph->m_mode, DIAGRAM_MODE_MOVE);
    Send(graph, CTRL_EVENT_CAPTURE_MOVE, {press.x + 46, press.y + 40});
    Send(graph, CTRL_EVENT_LUP, {press.x + 46, press.y + 40});
    const VEC2 rootMoved = {root->x, root->y};
    const VEC2 childArranged = {child->x, child->y};
    ASSERT_NE(rootMoved.x, rootAt.x);
    ASSERT_NE(childArranged.x, childAt.x);
    graph->Undo();
    EXPECT_EQ(root->x, rootAt.x);
    EXPECT_EQ(root->y, rootAt.y);
    EXPECT_EQ(child->x, childAt.x);
    EXPECT_EQ(child->y, childAt.y);
    graph->Redo();
    EXPECT_EQ(root->x, rootMoved.x);
    EXPECT_EQ(child->x, childArranged.x);
    EXPECT_EQ(child->y, childArranged.y);
}

// Saving needs a document; a control given one through LoadJson alone
// already has its zoom.
TEST_F(GuiGraphTest, SavingWithoutADocumentFailsAndLoadingAloneHasAZoom)
{
    SGuiGraph lone;
    ASSERT_TRUE(lone.Create(0));
    SJsonObj out;
    EXPECT_FALSE(lone.SaveJson(&out));
    std::unique_ptr<SJsonObj> json = ParseJson(R"({"board": {"boxes": [{"type": 0, "id": 1, "x": 40, "y": 20}]}})");
    ASSERT_TRUE(lone.LoadJson(json.get(), nullptr));
    EXPECT_EQ(lone.GetZoom(), 1.0f);
    EXPECT_EQ(lone.ToBoard({40, 20}).x, 40);
    EXPECT_TRUE(lone.SaveJson(&out));
    EXPECT_NE(out.Get("board"), nullptr);
}
