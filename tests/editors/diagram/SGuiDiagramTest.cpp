#include "editors/diagram/SGuiDiagram.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "core/SAlloc.h"
#include "core/SJsonObj.h"
#include "editors/diagram/SDiagramUndo.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/dialogs/SGuiBox.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/list/SGuiList.h"
#include "tests/core/SentMessageWait.h"
#include "tests/editors/diagram/FakeDiagramOwner.h"
#include "tests/platform/GpuTestPixels.h"
#include "tests/platform/HeldKeys.h"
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

void Key(SGuiBase* ctrl, int key)
{
    ctrl->OnEvent(CTRL_EVENT_KEYDOWN, key, 0, nullptr);
}

int CountRecords(const SDiagramOwner& owner, int type)
{
    int count = 0;
    for (int i = 0; i <= owner.GetUndoStack().GetIndex(); i++)
        count += owner.GetUndoStack().GetRecord(i)->GetType() == type;
    return count;
}

class GuiDiagramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::unique_ptr<SJsonObj> layout = ParseJson(
            "{\"width\":400,\"height\":300,\"root\":{\"type\":1,\"ctrls\":[{\"type\":" + std::to_string(CTRL_TYPE_DIA) +
            ",\"id\":40,\"name\":\"DIAGRAM\"}]}}");
        ASSERT_TRUE(layout);
        ASSERT_TRUE(window.CreateFromLayout(layout.get(), nullptr, false));
        ASSERT_EQ(window.m_root.m_ctrls.GetCount(), 1);
        diagram = dynamic_cast<SGuiDiagram*>(window.m_root.m_ctrls[0]);
        ASSERT_NE(diagram, nullptr);
    }

    void Load(const std::string& text)
    {
        std::unique_ptr<SJsonObj> json = ParseJson(text);
        ASSERT_TRUE(json);
        ASSERT_TRUE(diagram->LoadDocument(json.get()));
    }

    // A timer tick with the real pointer over the middle of the diagram, so
    // that the tick scrolls nothing: it reads where the pointer is.
    void Tick()
    {
        VEC2 middle = {diagram->m_cell->m_rect.x + diagram->m_cell->m_rect.w / 2,
                       diagram->m_cell->m_rect.y + diagram->m_cell->m_rect.h / 2};
        window.MapToScreen(&middle);
        SetCursorPos(middle.x, middle.y);
        diagram->OnEvent(CTRL_EVENT_TIMER, 0, 0, nullptr);
    }

    SGui window;
    SGuiDiagram* diagram = nullptr;
};
}  // namespace

TEST_F(GuiDiagramTest, TheFactoryBuildsADiagramWithAnEmptyBoard)
{
    EXPECT_EQ(diagram->m_typeCode, CTRL_TYPE_DIA);
    EXPECT_EQ(diagram->GetTypeName(), "Diagram");
    ASSERT_NE(diagram->m_board, nullptr);
    EXPECT_TRUE(diagram->m_board->m_boxes.IsEmpty());
    EXPECT_EQ(diagram->m_board->m_nextId, 1);
    EXPECT_EQ(diagram->m_options, DIAGRAM_OPTION_EDIT | DIAGRAM_OPTION_UNDO);
    EXPECT_EQ(diagram->m_signature, "7jKcxzIj");
    EXPECT_EQ(diagram->m_backColor, 0x303030u);
}

// A Delete pressed during a move changes nothing, and the move leaves one
// record whose redo lands where the move ended.
TEST_F(GuiDiagramTest, DeleteDuringAMoveKeepsTheBoxesAndOneMoveRecord)
{
    SAllocSetFreedFill(true);
    Load(DiagramDocument({{1, 20, 20}, {2, 200, 20}}, {{1, 2}}));
    Send(diagram, CTRL_EVENT_LDOWN, {30, 30});
    MoveHeld(diagram, {35, 30});
    EXPECT_EQ(diagram->m_mode, DIAGRAM_MODE_MOVE);
    Key(diagram, VK_DELETE);
    Tick();
    Send(diagram, CTRL_EVENT_CAPTURE_MOVE, {65, 50});
    Send(diagram, CTRL_EVENT_LUP, {65, 50});
    EXPECT_EQ(diagram->m_mode, DIAGRAM_MODE_NONE);
    ASSERT_EQ(diagram->m_board->m_boxes.GetCount(), 2);
    SDiagramBox* box = diagram->m_board->FindBox(1);
    EXPECT_EQ(box->m_x, 50);
    EXPECT_EQ(box->m_y, 40);
    EXPECT_EQ(CountRecords(*diagram, DIAGRAM_UNDO_MOVEBOX), 1);
    ASSERT_TRUE(diagram->StepUndo());
    EXPECT_EQ(box->m_x, 20);
    ASSERT_TRUE(diagram->StepRedo());
    EXPECT_EQ(box->m_x, 50);
    EXPECT_EQ(box->m_y, 40);
    SAllocSetFreedFill(false);
}

// The moved box is drawn at its new place in its fill colour, outlined in
// the focus colour; its old place shows the back colour.
TEST_F(GuiDiagramTest, AMovedBoxIsDrawnWhereItWent)
{
    Load(DiagramDocument({{1, 20, 20}}, {}));
    Send(diagram, CTRL_EVENT_LDOWN, {30, 30});
    MoveHeld(diagram, {40, 30});
    Send(diagram, CTRL_EVENT_CAPTURE_MOVE, {140, 130});
    Send(diagram, CTRL_EVENT_LUP, {140, 130});
    const REC2 rect = diagram->m_board->FindBox(1)->m_rect;
    ASSERT_EQ(rect.x, 120);
    ASSERT_EQ(rect.y, 120);
    window.m_visible = true;
    ShowWindow(window.m_hwnd, SW_SHOWNOACTIVATE);
    PumpMessages();
    window.Paint();
    window.Paint();
    TargetPixels target;
    ASSERT_TRUE(ReadTargetPixels(window.m_gpu, &target));
    const int originX = window.m_clientOriginX + diagram->m_cell->m_rect.x;
    const int originY = window.m_clientOriginY + diagram->m_cell->m_rect.y;
    const int insideX = originX + rect.x + 10, insideY = originY + rect.y + 10;
    EXPECT_EQ(target.Red(insideX, insideY), 0x27);
    EXPECT_EQ(target.Green(insideX, insideY), 0x50);
    EXPECT_EQ(target.Blue(insideX, insideY), 0x57);
    // The outline's left edge, halfway down.
    const int edgeX = originX + rect.x, edgeY = originY + rect.y + rect.h / 2;
    EXPECT_GT(target.Red(edgeX, edgeY), 0x80);
    EXPECT_GT(target.Green(edgeX, edgeY), 0x80);
    EXPECT_LT(target.Blue(edgeX, edgeY), 0x40);
    EXPECT_EQ(target.Red(originX + 30, originY + 30), 0x30);
    EXPECT_EQ(target.Blue(originX + 30, originY + 30), 0x30);
}

TEST_F(GuiDiagramTest, ADragStartsBeyondFourPixelsAndFollowsTheGrid)
{
    struct Row
    {
        int grid;
        int move;
        bool starts;
        int boxX;
    };
    // After 13 pixels more, then 3: grid 8 moves 8 and carries 5, which the
    // next 3 pixels complete.
    for (const Row& row : {Row{1, 4, false, 20}, Row{1, 5, true, 33}, Row{8, 13, true, 28}, Row{0, 13, true, 33}})
    {
        Load(DiagramDocument({{1, 20, 20}}, {}));
        diagram->m_board->m_grid = row.grid;
        Send(diagram, CTRL_EVENT_LDOWN, {30, 30});
        MoveHeld(diagram, {30 + row.move, 30});
        EXPECT_EQ(diagram->m_mode == DIAGRAM_MODE_MOVE, row.starts) << row.move;
        if (row.starts)
        {
            // The first pixels of the drag are not applied; the next 13 are.
            Send(diagram, CTRL_EVENT_CAPTURE_MOVE, {30 + row.move + 13, 30});
        }
        EXPECT_EQ(diagram->m_board->FindBox(1)->m_x, row.boxX) << row.grid;
        if (row.starts)
        {
            Send(diagram, CTRL_EVENT_CAPTURE_MOVE, {30 + row.move + 16, 30});
            EXPECT_EQ(diagram->m_board->FindBox(1)->m_x, 36) << row.grid;
        }
        Send(diagram, CTRL_EVENT_LUP, {30, 30});
    }
}

// A drag starts only from a move with the left button held after a press
// that has not ended: a lost capture ends the press, and so does a move
// without the button (its release went elsewhere). The box stays where the
// lost capture left it, with no move record.
TEST_F(GuiDiagramTest, AnEndedPressStartsNoDrag)
{
    struct Row
    {
        const char* what;
        void (*afterPress)(SGuiDiagram*);
        int boxX;
    };
    const Row rows[] = {
        {"the capture lost during a move",
         [](SGuiDiagram* d) {
             MoveHeld(d, {40, 30});
             Send(d, CTRL_EVENT_CAPTURE_MOVE, {50, 30});
             Send(d, CTRL_EVENT_CAPTURE_LOST, {50, 30});
         },
         30},
        {"a move without the button", [](SGuiDiagram* d) { Send(d, CTRL_EVENT_MOVE_MOUSE, {40, 30}); }, 20},
    };
    for (const Row& row : rows)
    {
        Load(DiagramDocument({{1, 20, 20}}, {}));
        Send(diagram, CTRL_EVENT_LDOWN, {30, 30});
        row.afterPress(diagram);
        EXPECT_EQ(diagram->m_mode, DIAGRAM_MODE_NONE) << row.what;
        // Back with the button held, as after a press somewhere else.
        MoveHeld(diagram, {60, 50});
        MoveHeld(diagram, {90, 70});
        EXPECT_EQ(diagram->m_mode, DIAGRAM_MODE_NONE) << row.what;
        EXPECT_EQ(diagram->m_board->FindBox(1)->m_x, row.boxX) << row.what;
        EXPECT_EQ(CountRecords(*diagram, DIAGRAM_UNDO_MOVEBOX), 0) << row.what;
        Send(diagram, CTRL_EVENT_LUP, {90, 70});
    }
}

// The window passes on with a move whether the left button is held: only
// then does a press on a box become a drag.
TEST_F(GuiDiagramTest, AMoveMessageTellsTheDragWhetherTheButtonIsHeld)
{
    Load(DiagramDocument({{1, 20, 20}}, {}));
    const int x = window.m_clientOriginX + diagram->m_cell->m_rect.x + 40;
    const int y = window.m_clientOriginY + diagram->m_cell->m_rect.y + 30;
    for (WPARAM keys : {WPARAM(0), WPARAM(MK_LBUTTON)})
    {
        Send(diagram, CTRL_EVENT_LDOWN, {30, 30});
        SendMessageA(window.m_hwnd, WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
        EXPECT_EQ(diagram->m_mode == DIAGRAM_MODE_MOVE, keys == MK_LBUTTON) << keys;
        Send(diagram, CTRL_EVENT_LUP, {40, 30});
    }
}

// Ctrl+Z while a link is dragged from a box just made does nothing: the
// source survives and the release links it.
TEST_F(GuiDiagramTest, UndoDuringALinkDragKeepsTheSource)
{
    SAllocSetFreedFill(true);
    Load(DiagramDocument({{1, 200, 20}}, {}));
    diagram->m_menuPoint = {0, 0};
    diagram->OnNotify(&diagram->m_menuBack, CTRL_NOTIFY_MENU_COMMAND, DIAGRAM_CMD_NEW_BOX, 0, nullptr);
    SDiagramBox* made = diagram->m_board->m_focus;
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->m_id, 2);
    // The grip is the bottom-right square of the 50 by 50 box at (0, 0).
    Send(diagram, CTRL_EVENT_LDOWN, {45, 45});
    MoveHeld(diagram, {60, 45});
    ASSERT_EQ(diagram->m_mode, DIAGRAM_MODE_LINK);
    {
        HeldKeys ctrl({VK_CONTROL});
        ASSERT_TRUE(ctrl.Held());
        Key(diagram, 'Z');
    }
    Tick();
    Send(diagram, CTRL_EVENT_LUP, {210, 30});
    ASSERT_TRUE(diagram->m_board->HasBox(made));
    EXPECT_TRUE(diagram->m_board->FindLink(made, diagram->m_board->FindBox(1)));
    SAllocSetFreedFill(false);
}

TEST_F(GuiDiagramTest, NewBoxLandsOnTheGrid)
{
    diagram->m_board->m_grid = 8;
    diagram->m_menuPoint = {-5, 13};
    diagram->OnNotify(&diagram->m_menuBack, CTRL_NOTIFY_MENU_COMMAND, DIAGRAM_CMD_NEW_BOX, 0, nullptr);
    ASSERT_EQ(diagram->m_board->m_boxes.GetCount(), 1);
    EXPECT_EQ(diagram->m_board->m_boxes[0]->m_x, 0);
    EXPECT_EQ(diagram->m_board->m_boxes[0]->m_y, 8);
}

namespace
{
// Deletes itself from its cell when a menu command ran.
class SelfDeletingDiagram : public SGuiDiagram
{
public:
    void OnMenuCommand(SGuiMenu*, int) override
    {
        m_cell->m_ctrls.RemoveValue(this);
        delete this;
    }
};
}  // namespace

TEST_F(GuiDiagramTest, AMenuCommandHookMayDeleteTheControl)
{
    SAllocSetFreedFill(true);
    auto* doomed = new SelfDeletingDiagram;
    doomed->m_cell = &window.m_root;
    window.m_root.m_ctrls.Add(doomed);
    ASSERT_TRUE(doomed->Create(0));
    ASSERT_TRUE(doomed->NewDocument());
    doomed->OnNotify(&doomed->m_menuBack, CTRL_NOTIFY_MENU_COMMAND, DIAGRAM_CMD_NEW_BOX, 0, nullptr);
    PumpMessages();
    EXPECT_EQ(window.m_root.m_ctrls.GetCount(), 1);
    SAllocSetFreedFill(false);
}

namespace
{
// Keeps its context menus from popping up and remembers which was asked for.
class QuietMenuDiagram : public SGuiDiagram
{
public:
    bool OnShowMenu(SGuiMenu* menu) override
    {
        shown = menu;
        return false;
    }
    SGuiMenu* shown = nullptr;
};

std::vector<int> MenuCommands(SGuiMenu* menu)
{
    std::vector<int> commands;
    for (int command : {10, 11, 100, 101, 102, 103, 104})
    {
        if (menu->m_list && menu->m_list->FindItemByInt(command, ID_SECOND, ID_ROOT) != ID_NONE)
            commands.push_back(command);
    }
    return commands;
}
}  // namespace

TEST_F(GuiDiagramTest, TheContextMenusFollowTheEditOption)
{
    auto* quiet = new QuietMenuDiagram;
    quiet->m_cell = &window.m_root;
    window.m_root.m_ctrls.Add(quiet);
    ASSERT_TRUE(quiet->Create(0));
    std::unique_ptr<SJsonObj> json = ParseJson(DiagramDocument({{1, 20, 20}}, {}));
    ASSERT_TRUE(quiet->LoadDocument(json.get()));
    struct Row
    {
        uint32_t options;
        VEC2 point;
        bool boxMenu;
        std::vector<int> commands;
    };
    const Row rows[] = {
        {DIAGRAM_OPTION_EDIT | DIAGRAM_OPTION_UNDO, {30, 30}, true, {100, 101, 102, 103, 104}},
        {DIAGRAM_OPTION_UNDO, {30, 30}, true, {100, 104}},
        {DIAGRAM_OPTION_EDIT, {200, 200}, false, {10, 11}},
        {0, {200, 200}, false, {}},
        // The link grip counts as background.
        {DIAGRAM_OPTION_EDIT, {65, 65}, false, {10, 11}},
    };
    for (const Row& row : rows)
    {
        quiet->m_options = row.options;
        quiet->shown = nullptr;
        Send(quiet, CTRL_EVENT_RUP, row.point);
        ASSERT_EQ(quiet->shown, row.boxMenu ? &quiet->m_menuBox : &quiet->m_menuBack);
        EXPECT_EQ(MenuCommands(quiet->shown), row.commands) << row.options;
    }
}

// While another thread holds the clipboard open, Cut answers false and
// deletes nothing.
TEST_F(GuiDiagramTest, CutKeepsTheBoxesWhenTheClipboardIsBusy)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "Local\\KandrelClipboardTests");
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(WaitAnsweringSentMessages(mutex, 30000), WAIT_TIMEOUT);
    Load(DiagramDocument({{1, 20, 20}, {2, 200, 20}}, {}));
    diagram->m_board->Select(diagram->m_board->FindBox(1), false);
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    bool held = false;
    std::thread holder([&] {
        // A window of the holder's own: Wine tells openers apart by window.
        HWND own = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        for (int i = 0; i < 200 && !held; i++)
        {
            held = OpenClipboard(own) != 0;
            if (!held)
                Sleep(10);
        }
        SetEvent(opened);
        WaitForSingleObject(release, 30000);
        if (held)
            CloseClipboard();
        DestroyWindow(own);
    });
    WaitForSingleObject(opened, 30000);
    EXPECT_TRUE(held);
    EXPECT_FALSE(diagram->m_board->Cut());
    EXPECT_EQ(diagram->m_board->m_boxes.GetCount(), 2);
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

// The section dialog's diagram is a registered diagram control that loads
// a document; its two texts round-trip.
TEST(GuiDiagramSection, TheSectionDialogHoldsAWorkingDiagram)
{
    SGuiBox box;
    ASSERT_TRUE(box.Create(BOX_TYPE_SECTION, "Section", nullptr));
    SGuiBase* item = box.m_items[3];
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->m_typeCode, CTRL_TYPE_DIA);
    auto* diagram = dynamic_cast<SGuiDiagram*>(item);
    ASSERT_NE(diagram, nullptr);
    std::unique_ptr<SJsonObj> json = ParseJson(DiagramDocument({{1, 0, 0}, {2, 100, 0}}, {{1, 2}}));
    ASSERT_TRUE(diagram->LoadDocument(json.get()));
    EXPECT_EQ(diagram->m_board->m_boxes.GetCount(), 2);
    EXPECT_EQ(diagram->m_board->m_boxes[0]->m_rect.w, 50);
    box.SetItemText("Name", 0);
    box.SetItemText("Line one", 1);
    EXPECT_EQ(box.GetItemText(0), "Name");
    EXPECT_EQ(box.GetItemText(1), "Line one");
}
