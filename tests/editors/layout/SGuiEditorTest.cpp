/*
 * Tests the layout editor control, which splits its hosting cell into three columns holding a cell
 * tree, a design canvas and a property grid, all acting on one edited window. The fixture builds a
 * host window from a JSON layout holding only the editor control, and each test drives the editor
 * through its public calls, grid commits, tree drops, clipboard, menus and canvas presses. Grid
 * edits are not applied at once: the editor queues rows in m_pendingRows and applies them from a
 * timer, so the helpers pump Windows messages until the queue drains. Helpers for temporary
 * folders, file reads and screen points of tree rows support the save, header and real-mouse
 * tests.
 */
#include "editors/layout/SGuiEditor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/SAlloc.h"
#include "core/SClipboard.h"
#include "core/SJsonObj.h"
#include "core/SJsonParse.h"
#include "core/SMem.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "platform/SImage.h"
#include "tests/gui/RealMouse.h"

namespace
{
// A host window whose owner handler can veto the grid's edits.
class HostGui : public SGui
{
public:
    // Only the end of a list edit can be refused, and only while vetoEdits is set; every other
    // code, and every edit while it is clear, returns 0 so the editor goes ahead.
    int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override
    {
        if (code == CTRL_NOTIFY_LIST_EDIT_END && vetoEdits)
            return 1;
        return 0;
    }
    // Starts false so edits pass; tests set it late to check that a refused commit changes neither
    // the edited data nor the shown row.
    bool vetoEdits = false;
};

// The text must start with '{', and parsing starts one character past it. A failed parse records a
// non-fatal failure with the text, and the object is still returned, so the caller's own checks
// decide how the test ends.
std::unique_ptr<SJsonObj> Parse(const std::string& text)
{
    auto object = std::make_unique<SJsonObj>();
    EXPECT_EQ('{', text[0]);
    EXPECT_NE(nullptr, SJsonParseObject(text.c_str() + 1, object.get())) << text;
    return object;
}

// The extra text goes before the editor control inside the ctrls array, so it must end with a
// comma. For example, EditorCell("{…},") gives a ctrls array holding that control first and the
// editor with id 40 second.
std::string EditorCell(const std::string& extra = "")
{
    return "{\"type\":1,\"ctrls\":[" + extra + "{\"type\":" + std::to_string(CTRL_TYPE_EDT) + ",\"id\":40}]}";
}

// A control whose Create always refuses.
class RefusingCtrl : public SGuiBase
{
public:
    // Refusing here makes every factory build of this type fail, which the paste test uses to
    // reach the factory's failure path.
    bool Create(uint64_t) override { return false; }
    void Draw(SGpu*, REC2*) override {}
};

// Drains everything already queued for this thread and returns at once; it never waits for new
// messages.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Lets the editor's one-shot timer run (grid edits are applied from it).
void PumpFor(int milliseconds)
{
    // Unsigned arithmetic wraps with the tick counter, and the signed difference stays right
    // across the wrap: with end at 5 just after the wrap and now at 0xFFFFFFF0, end minus now is
    // 21, still positive.
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    while (static_cast<int>(end - GetTickCount()) > 0)
    {
        Pump();
        // Sleeping between pumps keeps the loop from spinning while timers come due.
        Sleep(5);
    }
}

std::string ReadFile(const std::string& path)
{
    SMem mem;
    // A file that cannot be loaded gives a text no saved layout could hold, so comparisons fail
    // visibly instead of matching an empty file.
    if (!mem.LoadFile(path.c_str()))
        return "<missing>";
    // A null buffer gives an empty string, so an empty file is read as empty without touching the
    // pointer.
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetBuffer() ? mem.GetSize() : 0);
}

void WriteFile(const std::string& path, const std::string& content)
{
    // Binary mode writes the CRLF pairs in the test's text unchanged, which the exact header
    // comparisons rely on.
    FILE* file = fopen(path.c_str(), "wb");
    // Being a fatal assertion in a void helper, a failure ends only this helper; the caller goes
    // on.
    ASSERT_NE(nullptr, file);
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);
}

bool Exists(const std::string& path)
{
    // True for directories as well as files, which the save test needs for the directory left in
    // the way.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A folder of its own for the files of one test.
std::string TempFolder(const char* name)
{
    // The process id and the test's name keep runs and tests apart. The result of CreateDirectoryA
    // is not checked because the folder may remain from an earlier run, and the trailing backslash
    // lets callers append a file name directly.
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    std::string folder = std::string(base) + "kandrel_edt_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\";
}

class EditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Switched on before the host is built and switched off only after it is destroyed, so
        // every allocation and free the editor makes during a test happens while it is on.
        SAllocSetFreedFill(true);
        Build(EditorCell());
    }
    void TearDown() override
    {
        // The host, and with it the editor it owns, is destroyed before the freed fill is switched
        // off.
        host.reset();
        SAllocSetFreedFill(false);
    }

    // Assigning a new host destroys the previous one, so editor is reset from the new host each
    // time. The dynamic cast leaves editor null when the root hosts something other than an
    // editor, which one test expects.
    void Build(const std::string& root)
    {
        host = std::make_unique<HostGui>();
        // Each layout gets a fixed 1400 by 800 size, enough for the three columns.
        const std::string text = "{\"width\":1400,\"height\":800,\"root\":" + root + "}";
        std::unique_ptr<SJsonObj> layout = Parse(text);
        ASSERT_TRUE(host->CreateFromLayout(layout.get(), nullptr, false));
        editor = dynamic_cast<SGuiEditor*>(host->m_root.m_hostedCtrl);
    }

    // The grid row of a row identifier, or ID_NONE.
    ID Row(int rowId) const
    {
        // Rows are found by the integer stored in the value column under the grid's root, so the
        // ids the tests pass (such as 1023 or 1006) are those values and not grid item ids.
        return editor->m_properties->FindItemByInt(rowId, editor->m_valueColumn, ID_ROOT);
    }
    SString Shown(int rowId) const
    {
        return editor->m_properties->GetSubItemText(Row(rowId), editor->m_valueColumn);
    }
    // Commits a text into the row as the list does (text set, the owner
    // told, the old text put back on a veto), then lets the edit apply.
    void Commit(int rowId, const char* text, bool apply = true)
    {
        // Asserts return from Commit only, so a missing row fails the test without touching the
        // grid.
        const ID row = Row(rowId);
        ASSERT_NE(ID_NONE, row) << rowId;
        SGuiListSub* cell = editor->m_properties->FindCell(row, editor->m_valueColumn);
        ASSERT_NE(nullptr, cell);
        cell->defaultText = text;
        // Resetting the cell's value is what reports the edit to the owner, so the host's veto and
        // the editor's queue both run as for a real commit.
        cell->ResetValue();
        // Passing false leaves the edit queued, which lets a test report several edits before any
        // is applied.
        if (apply)
            ApplyPending();
    }
    // Lets the editor's timer apply what the grid reported.
    void ApplyPending()
    {
        // Gives up after 2000 rounds of about 5 ms, roughly ten seconds, and stops as soon as the
        // queue is empty.
        for (int i = 0; i < 2000 && editor->m_pendingRows.GetCount() > 0; i++)
        {
            Pump();
            Sleep(5);
        }
        // A queue left non-empty means the timer never applied the edits, which is reported as a
        // failure here.
        EXPECT_EQ(0, editor->m_pendingRows.GetCount());
    }
    SJsonObj* Json(SGuiCell* cell) const
    {
        // The control's layout pointer is taken to be its JSON, so this reads what would be saved
        // for the cell's current control.
        SGuiBase* ctrl = cell->m_ctrls[cell->m_currentCtrl];
        return static_cast<SJsonObj*>(ctrl->m_layout);
    }
    // The root of the edited window, not of the host; the host's root holds the editor's three
    // columns.
    SGuiCell* Root() { return &editor->m_edited.m_root; }

    // The host owns the window and everything in it; editor only points into it and is invalid
    // once the host is reset.
    std::unique_ptr<HostGui> host;
    SGuiEditor* editor = nullptr;
};

// ---------------------------------------------------------------------------
// Construction

TEST_F(EditorTest, FactoryBuildsTheEditorAsTheHiddenHostOfItsThreeParts)
{
    ASSERT_NE(nullptr, editor);
    EXPECT_STREQ("Editor", editor->GetTypeName().GetText());
    EXPECT_EQ(30u, editor->m_capabilities);
    SGuiCell& root = host->m_root;
    EXPECT_EQ(GUI_CELL_COLS, root.m_kind);
    // Tree, canvas and grid sit in that order, each as the first control of its column.
    ASSERT_EQ(3, root.m_cells.GetCount());
    EXPECT_EQ(&root, editor->m_cell);
    EXPECT_EQ(editor->m_tree, root.m_cells[0]->m_ctrls[0]);
    EXPECT_EQ(editor->m_canvas, root.m_cells[1]->m_ctrls[0]);
    EXPECT_EQ(editor->m_properties, root.m_cells[2]->m_ctrls[0]);
    EXPECT_EQ(400, root.m_sizes[0]);
    EXPECT_EQ(-1, root.m_sizes[1]);
    EXPECT_EQ(100, root.m_minSizes[2]);
    EXPECT_TRUE(editor->m_edited.m_designMode);
    // Only the masked bits are compared, so other option bits of the tree may be set or not.
    EXPECT_EQ(0x8430u, editor->m_tree->m_option & 0x8430u);
}

TEST_F(EditorTest, AnotherControlInTheEditorsCellDeletesNoPart)
{
    const std::string button = "{\"type\":" + std::to_string(CTRL_TYPE_BTN) + ",\"id\":50}";
    // The editor first: the button after it is not built into the split cell.
    Build("{\"type\":1,\"ctrls\":[{\"type\":" + std::to_string(CTRL_TYPE_EDT) + ",\"id\":40}," + button + "]}");
    ASSERT_NE(nullptr, editor);
    ASSERT_EQ(GUI_CELL_COLS, host->m_root.m_kind);
    ASSERT_EQ(3, host->m_root.m_cells.GetCount());
    EXPECT_EQ(editor->m_tree, host->m_root.m_cells[0]->m_ctrls[0]);
    // New fills the tree with rows, which shows the parts are live before the layout is cleared.
    editor->New();
    EXPECT_NE(0, editor->m_tree->GetItemCount());

    // A cleared layout takes controls again; the editor forgot its parts.
    host->ClearLayout(true);
    EXPECT_EQ(nullptr, editor->m_tree);
    EXPECT_EQ(nullptr, editor->m_properties);
    EXPECT_EQ(nullptr, editor->m_canvas);
    std::unique_ptr<SJsonObj> cell = Parse("{\"type\":1,\"ctrls\":[" + button + "]}");
    // The root then takes the button as an ordinary control cell, and the editor stays alive
    // without parts.
    EXPECT_TRUE(host->LoadLayout(cell.get(), &host->m_root, false));
    EXPECT_EQ(GUI_CELL_CTRL, host->m_root.m_kind);
    // New and SelectCell must cope with null parts; these calls only need to return without fault.
    editor->New();
    editor->SelectCell(nullptr);

    // The button first: the editor refuses to split a shared cell.
    Build(EditorCell(button + ","));
    EXPECT_EQ(nullptr, editor);
    EXPECT_EQ(GUI_CELL_CTRL, host->m_root.m_kind);
    EXPECT_EQ(1, host->m_root.m_ctrls.GetCount());
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(EditorTest, SaveNeverDestroysTheOldFile)
{
    const std::string folder = TempFolder("save");
    const std::string path = folder + "dlgMain.jsn";
    // A known old content shows whether a save touched the file.
    WriteFile(path, "X");
    editor->SetPath(path.c_str());
    // Saving with no document loaded must leave the file as it was.
    editor->Save();
    EXPECT_EQ("X", ReadFile(path)) << "no document";

    editor->New();
    editor->SetPath(path.c_str());
    editor->SelectCell(Root());
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_BTN));
    editor->Save();
    const std::string saved = ReadFile(path);
    // The saved JSON is pretty-printed with CRLF line ends and tab indents.
    EXPECT_NE(std::string::npos, saved.find("{\r\n\t\"")) << saved;
    EXPECT_NE(std::string::npos, saved.find("\"width\": 0")) << saved;
    EXPECT_NE(std::string::npos, saved.find("\"height\": 0")) << saved;
    EXPECT_NE(std::string::npos, saved.find("\"caption\": \"Button\"")) << saved;
    // The save writes to a .tmp beside the target, and none may remain after a successful save.
    EXPECT_FALSE(Exists(path + ".tmp"));

    // A directory in the way stays, and no temporary file is left.
    const std::string directory = folder + "taken.jsn";
    // A directory with the target's name makes the save fail; it must stay a directory and no .tmp
    // may remain.
    CreateDirectoryA(directory.c_str(), nullptr);
    editor->SetPath(directory.c_str());
    editor->Save();
    EXPECT_TRUE(GetFileAttributesA(directory.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(Exists(directory + ".tmp"));

    const std::string missing = folder + "missing\\dlg.jsn";
    editor->SetPath(missing.c_str());
    editor->Save();
    // A path in a folder that does not exist is not saved, and the folder is not created.
    EXPECT_FALSE(Exists(folder + "missing"));
}

TEST_F(EditorTest, SaveRefreshesOnlyAnExistingHeaderBesideThePath)
{
    const std::string folder = TempFolder("header");
    const std::string path = folder + "dlgMain.jsn";
    const std::string header = folder + "gui.h";
    // Deleted first so the check below sees only what this save does.
    DeleteFileA(header.c_str());
    editor->New();
    editor->SetPath(path.c_str());
    editor->SelectCell(Root());
    SGuiBase* ok = editor->NewCtrl(CTRL_TYPE_BTN);
    ASSERT_NE(nullptr, ok);
    // Row 1023 sets the control's name, which becomes the last part of the header's define.
    Commit(1023, "OK");
    editor->Save();
    EXPECT_FALSE(Exists(header)) << "a missing header is not created";

    // The header holds the dialog's block between //<dlgMain and //>dlgMain with stale defines and
    // text outside it.
    WriteFile(header, "// mine\r\n//<dlgMain\r\n#define OLD 1\r\n#define OLD2 2\r\n//>dlgMain\r\nint x;\r\n");
    editor->Save();
    std::string define = "#define GUI_DLGMAIN_OK";
    define.resize(80, ' ');
    define += std::to_string(Root()->m_ctrls[0]->m_id);
    // The old block is cut from its place and a new one appended at the end. Each define is padded
    // to 80 columns before the id: "#define GUI_DLGMAIN_OK" is 22 characters, so 58 spaces follow.
    EXPECT_EQ("// mine\r\nint x;\r\n//<dlgMain\r\n" + define + "\r\n//>dlgMain\r\n", ReadFile(header));
    EXPECT_FALSE(Exists(header + ".tmp"));

    // A name that would break the block gets no line.
    Commit(1023, "A\r\n//>dlgMain");
    editor->Save();
    EXPECT_EQ("// mine\r\nint x;\r\n//<dlgMain\r\n//>dlgMain\r\n", ReadFile(header));

    // Without a path nothing is written, the current folder's header neither.
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    // The current folder is switched to the header's folder and restored before the check, so a
    // save with an empty path that fell back to the current folder would show up here, and later
    // tests still see the original folder.
    SetCurrentDirectoryA(folder.c_str());
    editor->SetPath("");
    editor->Save();
    SetCurrentDirectoryA(current);
    EXPECT_EQ("// mine\r\nint x;\r\n//<dlgMain\r\n//>dlgMain\r\n", ReadFile(header));
}

// ---------------------------------------------------------------------------
// Property grid

TEST_F(EditorTest, WindowRowsApplyThroughTheGridsCommitPath)
{
    editor->New();
    // From the style New sets, this commit leaves 62.
    Commit(1013, "False");
    EXPECT_EQ(62u, editor->m_edited.m_style);
    // The dependent row still shows its old value because a single commit does not rebuild the
    // grid here.
    EXPECT_STREQ("True", Shown(1014).GetText()) << "shown as before until the rows are rebuilt";
    editor->m_edited.m_style = 63;
    // Setting the style directly needs FillProperties so the grid's rows match it before the next
    // commit.
    editor->FillProperties();
    Commit(1014, "False");
    // 63 becomes 61: only the bit of value 2 is cleared.
    EXPECT_EQ(61u, editor->m_edited.m_style) << "caption off clears its own bit";
    editor->m_edited.m_style = 0;
    editor->FillProperties();
    Commit(1014, "True");
    // From 0 the caption sets both the bits of value 2 and 1, giving 3, and the grid is rebuilt so
    // row 1013 shows True.
    EXPECT_EQ(3u, editor->m_edited.m_style) << "the caption brings the border";
    EXPECT_STREQ("True", Shown(1013).GetText()) << "dependent rows rebuild the grid";
    Commit(1006, "640");
    EXPECT_EQ(640, editor->m_designWidth);
    Commit(1012, "Main");
    EXPECT_STREQ("Main", editor->m_edited.m_caption.GetText());

    // Two edits reported before either is applied: both apply.
    Commit(1006, "300", false);
    Commit(1007, "200", false);
    ApplyPending();
    EXPECT_EQ(300, editor->m_designWidth);
    EXPECT_EQ(200, editor->m_designHeight);

    // Vetoed by the host: nothing changes and nothing breaks.
    host->vetoEdits = true;
    // With the veto the grid puts the old text back, and the queued edit leaves the caption
    // unchanged.
    Commit(1012, "Other");
    EXPECT_STREQ("Main", editor->m_edited.m_caption.GetText());
}

TEST_F(EditorTest, CellRowsApplyThroughTheGridsCommitPath)
{
    editor->New();
    editor->SelectCell(Root());
    // Splitting the root into columns gives it sub-cells whose rows are tested below.
    SGuiCell* added = editor->AddCell(GUI_CELL_COLS, true);
    ASSERT_NE(nullptr, added);
    // The first sub-cell is selected so the grid shows its rows.
    editor->SelectCell(Root()->m_cells[0]);
    const struct
    {
        int row;
        const char* text;
        uint32_t color;
        int minSize;
    } cases[] = {
        {1001, "#80112233", 0x80332211, -1},
        {1001, "112233", 0x00332211, -1},
        {1001, "12345", 0, -1},
        {-3, "70000", 0, 65535},
        {-3, "-5", 0, 0},
    };
    for (const auto& c : cases)
    {
        // The cell is fetched again for each case rather than held across commits.
        SGuiCell* cell = Root()->m_cells[0];
        Commit(c.row, c.text);
        if (c.minSize < 0)
            EXPECT_EQ(c.color, cell->m_color) << c.text;
        else
            EXPECT_EQ(c.minSize, Root()->m_minSizes[0]) << c.text;
    }
}

TEST_F(EditorTest, ControlRowsRebuildTheControl)
{
    editor->New();
    editor->SelectCell(Root());
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_TXT));
    SGuiCell* cell = Root();
    const struct
    {
        int row;
        int64_t option;
        const char* floatShown;
        const char* integerShown;
    } options[] = {
        {1071, 0xC00, "False", "True"},
        {1069, 0x1C00, "True", "True"},
        {1071, 0x1000, "False", "False"},
        {1030, static_cast<int64_t>(0x100001000ull), "False", "False"},
    };
    for (const auto& c : options)
    {
        // The text is "x" whatever the row, so each case checks what the commit does to the stored
        // option and to the two dependent rows shown after it.
        Commit(c.row, "x");
        EXPECT_EQ(c.option, Json(cell)->ReadInt("option")) << c.row;
        EXPECT_STREQ(c.floatShown, Shown(1069).GetText()) << c.row;
        EXPECT_STREQ(c.integerShown, Shown(1071).GetText()) << c.row;
    }
    // 0x100000000 in the last case is the bit of value 2 to the 32nd, which row 1030 shows.
    EXPECT_STREQ("True", Shown(1030).GetText()) << "DRAW is bit 32";

    // An image mode that is none of the names stores nothing.
    Commit(1080, "Stretch");
    // A known mode name stores its number in the JSON.
    EXPECT_EQ(9, Json(cell)->ReadInt("imageMode"));
    Commit(1080, "Sideways");
    // An unknown name stores nothing, so the earlier value 9 stays.
    EXPECT_EQ(9, Json(cell)->ReadInt("imageMode"));

    // A button's caption: the JSON, the rebuilt control and its rows.
    editor->RemoveCtrl();
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_BTN));
    // Kept to show that the caption edit rebuilds the control as a new object.
    SGuiBase* before = cell->m_ctrls[0];
    Commit(1024, "Go");
    EXPECT_STREQ("Go", Json(cell)->ReadString("caption"));
    EXPECT_NE(before, cell->m_ctrls[0]);
    EXPECT_STREQ("Go", cell->m_ctrls[0]->m_caption.GetText());
    EXPECT_STREQ("Go", Shown(1024).GetText());

    host->vetoEdits = true;
    // The vetoed caption leaves both the JSON and the row on "Go".
    Commit(1024, "Stop");
    EXPECT_STREQ("Go", Json(cell)->ReadString("caption"));
    EXPECT_STREQ("Go", Shown(1024).GetText());
}

// Builds while its allowance lasts, then refuses.
class OnceCtrl : public SGuiBase
{
public:
    // Post-decrement: with s_allowed at 1 the first build passes and the count drops to 0, so the
    // next build, the rebuild after a commit, is refused.
    bool Create(uint64_t style) override { return s_allowed-- > 0 && SGuiBase::Create(style); }
    void Draw(SGpu*, REC2*) override {}
    // Shared by every instance; each test that uses it sets it before building.
    static int s_allowed;
};
int OnceCtrl::s_allowed = 0;

TEST_F(EditorTest, AFailedRebuildLeavesRowsOfTheCellAsItIs)
{
    const uint32_t once = MakeCtrlType('Z', 'Z', 'O');
    // Registers the type with a factory function making a new OnceCtrl, under a code no built-in
    // type is expected to use.
    ASSERT_TRUE(SRegisterCtrlType({once, [] { return static_cast<SGuiBase*>(new OnceCtrl); }, nullptr}));
    editor->New();
    editor->SelectCell(Root());
    OnceCtrl::s_allowed = 1;
    ASSERT_NE(nullptr, editor->NewCtrl(once));
    ASSERT_NE(ID_NONE, Row(1023));
    // The rename forces a rebuild that fails, so the cell loses its control and becomes empty.
    Commit(1023, "Lost");
    EXPECT_EQ(GUI_CELL_NONE, Root()->m_kind);
    // Rows 1023 and 1022 belonged to the lost control, and the grid must not keep them.
    EXPECT_EQ(ID_NONE, Row(1023)) << "no row of the control that went";
    EXPECT_EQ(ID_NONE, Row(1022));
}

TEST_F(EditorTest, RowsFollowTheSelection)
{
    editor->New();
    // The window: three groups of six, nine and one rows.
    SGuiListItem* rootRow = editor->m_properties->GetRoot();
    // Group sizes are counted from the grid's item tree, so a row added to or removed from a group
    // changes these counts.
    ASSERT_EQ(3, rootRow->children.GetCount());
    EXPECT_EQ(6, rootRow->children[0]->children.GetCount());
    EXPECT_EQ(9, rootRow->children[1]->children.GetCount());
    EXPECT_EQ(1, rootRow->children[2]->children.GetCount());

    // A tab shows only its option rows after Type and Name.
    editor->SelectCell(Root());
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_TAB));
    // A tab has two groups, and no caption row, unlike a button.
    ASSERT_EQ(2, rootRow->children.GetCount());
    EXPECT_EQ(2, rootRow->children[0]->children.GetCount());
    EXPECT_EQ(3, rootRow->children[1]->children.GetCount());
    EXPECT_EQ(ID_NONE, Row(1024));
}

// ---------------------------------------------------------------------------
// Clipboard

TEST_F(EditorTest, PasteTakesAFreshIdentifierBeforeTheFactoryRuns)
{
    editor->New();
    editor->SelectCell(Root());
    SGuiBase* first = editor->NewCtrl(CTRL_TYPE_BTN);
    ASSERT_NE(nullptr, first);
    // The first control of a new document gets id 32.
    ASSERT_EQ(32u, first->m_id);
    editor->CopyCtrl();
    editor->PasteCtrl();
    ASSERT_EQ(2, Root()->m_ctrls.GetCount());
    SGuiBase* pasted = Root()->m_ctrls[1];
    // The pasted copy gets the next free id, 33, in both the built control and its JSON; the
    // selection stays on the original at index 0.
    EXPECT_EQ(33u, pasted->m_id);
    EXPECT_EQ(33, static_cast<SJsonObj*>(pasted->m_layout)->ReadInt("id"));
    EXPECT_EQ(0, Root()->m_currentCtrl);

    // A type whose Create refuses, carrying the first control's id: the
    // factory's clean-up may only meet the new control.
    const uint32_t refusing = MakeCtrlType('Z', 'Z', 'R');
    ASSERT_TRUE(SRegisterCtrlType({refusing, [] { return static_cast<SGuiBase*>(new RefusingCtrl); }, nullptr}));
    // The clipboard text carries id 32, the first control's; the paste must replace it before the
    // factory runs, so that clean-up after the refused Create cannot reach the first control.
    ASSERT_TRUE(SSetClipboardText(("{\"type\":" + std::to_string(refusing) + ",\"id\":32}").c_str()));
    editor->PasteCtrl();
    // The refused paste adds nothing and leaves the first control in place.
    EXPECT_EQ(2, Root()->m_ctrls.GetCount());
    EXPECT_EQ(first, Root()->m_ctrls[0]);

    ASSERT_TRUE(SSetClipboardText(("{\"type\":" + std::to_string(CTRL_TYPE_EDT) + "}").c_str()));
    // An editor control cannot be pasted or added inside the edited window; both ways are refused.
    editor->PasteCtrl();
    EXPECT_EQ(2, Root()->m_ctrls.GetCount());
    EXPECT_EQ(nullptr, editor->NewCtrl(CTRL_TYPE_EDT));
}

TEST_F(EditorTest, CutKeepsTheControlWhenTheClipboardIsBusy)
{
    editor->New();
    editor->SelectCell(Root());
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_BTN));
    // Manual-reset events stay signalled, so the waits below see them however the threads
    // interleave.
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Holder
    {
        HANDLE opened, release;
    } holder = {opened, release};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Holder* h = static_cast<Holder*>(p);
            // Opened for a window: an open without one would let every
            // other open without one through.
            HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            OpenClipboard(window);
            SetEvent(h->opened);
            // The clipboard is held until released, for at most ten seconds.
            WaitForSingleObject(h->release, 10000);
            CloseClipboard();
            DestroyWindow(window);
            return 0;
        },
        &holder, 0, nullptr);
    // The cut starts only once the other thread holds the clipboard.
    WaitForSingleObject(opened, 10000);
    // The cut cannot copy while the clipboard is held, and must then keep the control.
    editor->CutCtrl();
    SetEvent(release);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_EQ(GUI_CELL_CTRL, Root()->m_kind);
    EXPECT_EQ(1, Root()->m_ctrls.GetCount());

    // With the clipboard free again the cut removes the control and empties the cell.
    editor->CutCtrl();
    EXPECT_EQ(GUI_CELL_NONE, Root()->m_kind);
}

// ---------------------------------------------------------------------------
// Tree and drops

TEST_F(EditorTest, DropsMoveCellsAndRefuseImpossibleTargets)
{
    editor->New();
    editor->SelectCell(Root());
    editor->AddCell(GUI_CELL_COLS, true);
    editor->SelectCell(Root()->m_cells[0]);
    editor->AddCell(GUI_CELL_COLS, false);
    editor->AddCell(GUI_CELL_COLS, false);
    ASSERT_EQ(3, Root()->m_cells.GetCount());
    SGuiCell* a = Root()->m_cells[0];
    SGuiCell* c = Root()->m_cells[2];
    // A marked size shows whether a moved column takes its size with it.
    Root()->m_sizes[0] = 123;
    SGuiEditor::_STreeCtrl* tree = editor->m_tree;
    // Rows hold cell pointers, so a row is found by the cell it points to; after each structural
    // change the tree is refilled so the rows match.
    auto row = [&](SGuiCell* cell) { return tree->GetItem(tree->FindItemByPtr(cell, ID_FIRST, ID_ROOT)); };

    // Root row onto its own descendant, or anything onto the space below.
    EXPECT_FALSE(tree->OnDrop(row(Root()), row(a), false, false, 0));
    EXPECT_FALSE(tree->OnDrop(row(Root()), row(a), true, false, 0));
    // The tree's own root stands for the space below the last row, which takes no drop.
    EXPECT_FALSE(tree->OnCanDrop(row(a), tree->GetRoot(), false, false, 0));
    // As a sibling of the root: refused.
    EXPECT_FALSE(tree->OnDrop(row(a), row(Root()), false, false, 0));

    // The first column after the third: it becomes the last with its size.
    EXPECT_TRUE(tree->OnDrop(row(a), row(c), false, true, 0));
    EXPECT_EQ(a, Root()->m_cells[2]);
    EXPECT_EQ(123, Root()->m_sizes[2]);

    // Into an empty cell: that cell becomes columns holding it.
    editor->FillTree(nullptr, ID_ROOT);
    SGuiCell* target = Root()->m_cells[0];
    // An empty target dropped into becomes a columns cell whose only sub-cell is the moved one,
    // with its parent pointer set.
    EXPECT_TRUE(tree->OnDrop(row(a), row(target), true, false, 0));
    EXPECT_EQ(GUI_CELL_COLS, target->m_kind);
    ASSERT_EQ(1, target->m_cells.GetCount());
    EXPECT_EQ(a, target->m_cells[0]);
    EXPECT_EQ(target, a->m_parent);
    EXPECT_EQ(2, Root()->m_cells.GetCount());

    // The only sub-cell out of its split: the split is left empty.
    editor->FillTree(nullptr, ID_ROOT);
    SGuiCell* other = Root()->m_cells[1];
    // Without the fourth flag the cell goes before the target, and the split it leaves, now with
    // no sub-cells, becomes empty.
    EXPECT_TRUE(tree->OnDrop(row(a), row(other), false, false, 0));
    EXPECT_EQ(GUI_CELL_NONE, target->m_kind);
    EXPECT_EQ(0, target->m_cells.GetCount());
    EXPECT_EQ(a, Root()->m_cells[1]);

    // Onto a pages cell as a child: the first page, or the last with Shift.
    editor->SelectCell(other);
    // AddPage makes the cell a pages cell with one page, so the drop below adds a second.
    ASSERT_NE(nullptr, editor->AddPage());
    editor->FillTree(nullptr, ID_ROOT);
    EXPECT_TRUE(tree->OnDrop(row(a), row(other), true, false, 0));
    ASSERT_EQ(2, other->m_cells.GetCount());
    EXPECT_EQ(a, other->m_cells[0]);
    editor->FillTree(nullptr, ID_ROOT);
    // With the fourth flag the dropped cell becomes the last page instead of the first.
    EXPECT_TRUE(tree->OnDrop(row(a), row(other), true, true, 0));
    EXPECT_EQ(a, other->m_cells[1]);
    // Into a control cell: refused.
    editor->SelectCell(target);
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_BTN));
    editor->FillTree(nullptr, ID_ROOT);
    // A cell holding a control takes no sub-cells.
    EXPECT_FALSE(tree->OnDrop(row(a), row(target), true, false, 0));
    // Painting after the moves draws the changed tree and canvas.
    host->Paint();
}

// The screen point in the middle-left of a tree row, from the rows the
// last paint drew; false when the row was not drawn.
bool RowOnScreen(SGui* host, SGuiList* tree, ID row, POINT* out)
{
    // Only rows drawn by the last paint have hits, so a row scrolled out of view gives false.
    for (const SGuiListHit* hit : tree->GetHits())
    {
        if (!hit->item || hit->item->id != row)
            continue;
        // The point sits 40 pixels into the row and at its mid-height, in the host's client
        // coordinates; MapToScreen turns it into screen coordinates for the real mouse.
        VEC2 point = {tree->m_cell->m_rect.x + hit->rowRect.x + 40,
                      tree->m_cell->m_rect.y + hit->rowRect.y + hit->rowRect.h / 2};
        host->MapToScreen(&point);
        *out = POINT{point.x, point.y};
        return true;
    }
    return false;
}

TEST_F(EditorTest, ARowDraggedWithTheMouseMovesItsCell)
{
    editor->New();
    editor->SelectCell(Root());
    editor->AddCell(GUI_CELL_COLS, true);
    editor->SelectCell(Root()->m_cells[0]);
    editor->AddCell(GUI_CELL_COLS, false);
    editor->AddCell(GUI_CELL_COLS, false);
    SGuiCell* a = Root()->m_cells[0];
    SGuiCell* b = Root()->m_cells[1];
    SGuiCell* c = Root()->m_cells[2];
    editor->SelectCell(nullptr);

    // The window must be visible and in front so real mouse input reaches it; the pump lets it
    // show before the paint fills the hit list.
    ShowWindow(host->m_hwnd, SW_SHOW);
    host->m_visible = true;
    SetForegroundWindow(host->m_hwnd);
    PumpFor(100);
    host->Paint();
    SGuiEditor::_STreeCtrl* tree = editor->m_tree;
    POINT from = {}, to = {};
    ASSERT_TRUE(RowOnScreen(host.get(), tree, tree->FindItemByPtr(a, ID_FIRST, ID_ROOT), &from));
    ASSERT_TRUE(RowOnScreen(host.get(), tree, tree->FindItemByPtr(c, ID_FIRST, ID_ROOT), &to));

    SetCursorPos(from.x, from.y);
    PumpFor(100);
    std::vector<POINT> path;
    for (int step = 1; step <= 4; step++)
        path.push_back(POINT{from.x, from.y + (to.y - from.y) * step / 4});
    // Drags with real mouse input through the message loop, as a user would.
    DragWithRealMouse(host.get(), tree, path, DragLoop::Messages);
    PumpFor(100);
    ASSERT_EQ(3, Root()->m_cells.GetCount());
    // Dropped on c's row, a lands before c: the order becomes b, a, c.
    EXPECT_EQ(b, Root()->m_cells[0]);
    EXPECT_EQ(a, Root()->m_cells[1]);
    EXPECT_EQ(c, Root()->m_cells[2]);
}

TEST_F(EditorTest, APageLeavingItsPagesCellLeavesAValidCurrentPage)
{
    editor->New();
    editor->SelectCell(Root());
    editor->AddCell(GUI_CELL_COLS, true);
    editor->SelectCell(Root()->m_cells[0]);
    editor->AddCell(GUI_CELL_COLS, false);
    SGuiCell* pages = Root()->m_cells[0];
    SGuiCell* cols = Root()->m_cells[1];
    for (int i = 0; i < 3; i++)
    {
        editor->SelectCell(pages);
        ASSERT_NE(nullptr, editor->AddPage());
    }
    editor->SelectCell(cols);
    editor->AddCell(GUI_CELL_COLS, true);
    // The current page is the last one, index 2, so moving that page out tests the index left
    // behind.
    pages->m_currentPage = 2;
    editor->FillTree(nullptr, ID_ROOT);
    SGuiEditor::_STreeCtrl* tree = editor->m_tree;
    auto row = [&](SGuiCell* cell) { return tree->GetItem(tree->FindItemByPtr(cell, ID_FIRST, ID_ROOT)); };

    // A page onto an empty cell is refused: a page gives it no direction.
    SGuiCell* empty = cols->m_cells[0];
    // A page dropped on an empty cell is refused, and the pages cell keeps all three pages.
    EXPECT_FALSE(tree->OnDrop(row(pages->m_cells[0]), row(empty), true, false, 0));
    EXPECT_EQ(3, pages->m_cells.GetCount());

    EXPECT_TRUE(tree->OnDrop(row(pages->m_cells[2]), row(cols), true, true, 0));
    ASSERT_EQ(2, pages->m_cells.GetCount());
    // With two pages left, the current index must fall below 2 to name a page that exists.
    EXPECT_LT(pages->m_currentPage, 2);
    host->Paint();
}

TEST_F(EditorTest, TreeRowsNameTheCellsAndDimHiddenPages)
{
    editor->New();
    editor->SelectCell(Root());
    editor->AddCell(GUI_CELL_COLS, true);
    editor->SelectCell(Root()->m_cells[0]);
    editor->AddCell(GUI_CELL_COLS, false);
    editor->SelectCell(Root()->m_cells[0]);
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_LST));
    // Row 1023 names the list; its tree row is relabelled without a refill.
    Commit(1023, "FILES");
    // The renamed first control's row is relabelled at once.
    const ID listRow = editor->m_tree->FindItemByPtr(Root()->m_cells[0], ID_FIRST, ID_ROOT);
    // A control cell's label is the control's name, a tab, then its type name.
    EXPECT_STREQ("FILES\tList", editor->m_tree->GetSubItemText(listRow, ID_FIRST).GetText());
    SGuiCell* pages = Root()->m_cells[1];
    for (int i = 0; i < 3; i++)
    {
        editor->SelectCell(pages);
        ASSERT_NE(nullptr, editor->AddPage());
    }
    pages->m_currentPage = 1;
    editor->FillTree(nullptr, ID_ROOT);

    SGuiEditor::_STreeCtrl* tree = editor->m_tree;
    const SGuiListItem* top = tree->GetRoot()->children[0];
    EXPECT_STREQ("Cols", top->GetSubItem(ID_FIRST)->text.GetText());
    ASSERT_EQ(2, top->children.GetCount());
    EXPECT_STREQ("FILES\tList", top->children[0]->GetSubItem(ID_FIRST)->text.GetText());
    const SGuiListItem* pageRow = top->children[1];
    EXPECT_STREQ("Page", pageRow->GetSubItem(ID_FIRST)->text.GetText());
    ASSERT_EQ(3, pageRow->children.GetCount());
    for (int i = 0; i < 3; i++)
    {
        const SGuiListSub* cell = pageRow->children[i]->GetSubItem(ID_FIRST);
        EXPECT_STREQ("None", cell->text.GetText());
        // The current page, index 1, is drawn in the first colour; the hidden pages are dimmed.
        EXPECT_EQ(i == 1 ? 0xFF000000u : 0x606060u, cell->textColor) << i;
    }

    // A double click on a hidden page shows it.
    tree->SelectItem(pageRow->children[2]->id, true, false, false);
    // The double click on the selected row shows the hidden page and selects it on the canvas.
    tree->OnNotify(tree, CTRL_NOTIFY_LIST_DBLCLK, 0, 0, nullptr);
    EXPECT_EQ(2, pages->m_currentPage);
    EXPECT_EQ(pages->m_cells[2], editor->m_edited.m_designSelection);
}

TEST_F(EditorTest, KeysAndDeleteActOnTheSelectedCell)
{
    editor->New();
    editor->SelectCell(Root());
    editor->AddCell(GUI_CELL_COLS, true);
    editor->SelectCell(Root()->m_cells[0]);
    editor->AddCell(GUI_CELL_COLS, false);
    editor->SelectCell(Root()->m_cells[1]);
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_BTN));

    // Del on the root does nothing; Backspace empties it whatever it holds.
    editor->SelectCell(Root());
    // Delete on the root does nothing; the root keeps its two sub-cells.
    editor->Delete();
    EXPECT_EQ(2, Root()->m_cells.GetCount());
    // Key code 8 is Backspace; it empties the root whatever it holds and leaves the selection on
    // it.
    editor->OnEvent(CTRL_EVENT_KEYDOWN, 8, 0, nullptr);
    EXPECT_EQ(GUI_CELL_NONE, Root()->m_kind);
    EXPECT_EQ(0, Root()->m_cells.GetCount());
    EXPECT_EQ(Root(), editor->m_edited.m_designSelection);

    // Del on the only page of a pages cell leaves an empty cell.
    SGuiCell* page = editor->AddPage();
    ASSERT_NE(nullptr, page);
    // Deleting the only page leaves the root empty and the selection cleared.
    editor->Delete();
    EXPECT_EQ(GUI_CELL_NONE, Root()->m_kind);
    EXPECT_EQ(nullptr, editor->m_edited.m_designSelection);

    editor->SelectCell(Root());
    // Key code 27 is Escape; the selection ends cleared.
    editor->OnEvent(CTRL_EVENT_KEYDOWN, 27, 0, nullptr);
    EXPECT_EQ(nullptr, editor->m_edited.m_designSelection);
    host->Paint();
}

// ---------------------------------------------------------------------------
// Menus

TEST_F(EditorTest, SelectMenusListTheCellsControlsAndIgnoreIndicesOutside)
{
    editor->New();
    editor->SelectCell(Root());
    SGuiBase* a = editor->NewCtrl(CTRL_TYPE_BTN);
    ASSERT_NE(nullptr, a);
    Commit(1023, "A");
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_BTN));
    // The selection menus are filled here, from the selected cell.
    editor->PrepareContextMenu();
    ASSERT_NE(nullptr, editor->m_selectCtrlMenu.m_list);
    SGuiList* list = editor->m_selectCtrlMenu.m_list;
    ASSERT_EQ(2, list->GetRoot()->children.GetCount());
    // An unnamed control is listed as Untitled.
    EXPECT_NE(std::string::npos,
              std::string(list->GetRoot()->children[0]->GetSubItem(ID_SECOND)->text.GetText()).find("A"));
    EXPECT_NE(std::string::npos,
              std::string(list->GetRoot()->children[1]->GetSubItem(ID_SECOND)->text.GetText()).find("Untitled"));

    EXPECT_NE(1, list->GetRoot()->children[0]->GetSubItem(ID_SECOND)->check);
    // Only the cell's current control, the one added last, is checked.
    EXPECT_EQ(1, list->GetRoot()->children[1]->GetSubItem(ID_SECOND)->check) << "the current one";

    const int current = Root()->m_currentCtrl;
    // Index 7 is past the two controls and is ignored; index 0 makes the first control current.
    editor->OnNotify(&editor->m_selectCtrlMenu, CTRL_NOTIFY_MENU_COMMAND, 7, 0, nullptr);
    EXPECT_EQ(current, Root()->m_currentCtrl);
    editor->OnNotify(&editor->m_selectCtrlMenu, CTRL_NOTIFY_MENU_COMMAND, 0, 0, nullptr);
    EXPECT_EQ(0, Root()->m_currentCtrl);

    // A pages cell of three pages lists 0, 1 and 2.
    editor->RemoveCtrl();
    for (int i = 0; i < 3; i++)
    {
        editor->SelectCell(Root());
        ASSERT_NE(nullptr, editor->AddPage());
    }
    editor->SelectCell(Root());
    editor->PrepareContextMenu();
    SGuiList* pages = editor->m_selectPageMenu.m_list;
    ASSERT_EQ(3, pages->GetRoot()->children.GetCount());
    // Pages are listed by their index as text.
    for (int i = 0; i < 3; i++)
        EXPECT_STREQ(std::to_string(i).c_str(), pages->GetRoot()->children[i]->GetSubItem(ID_SECOND)->text.GetText());
}

TEST_F(EditorTest, WithoutASelectionOnlyTestDialogIsEnabled)
{
    editor->New();
    editor->SelectCell(nullptr);
    editor->PrepareContextMenu();
    SGuiList* context = editor->m_contextMenu.m_list;
    ASSERT_NE(nullptr, context);
    // Commands 0 to 10 are each found by the integer in their second column; with no selection
    // only command 10, Test dialog, is enabled.
    for (int command = 0; command <= 10; command++)
    {
        const ID row = context->FindItemByInt(command, ID_SECOND, ID_ROOT);
        ASSERT_NE(ID_NONE, row) << command;
        EXPECT_EQ(command == 10, context->FindCell(row, ID_SECOND)->enabled) << command;
    }
    // With no selected cell both selection menus are empty.
    EXPECT_EQ(0, editor->m_selectCtrlMenu.m_list->GetRoot()->children.GetCount());
    EXPECT_EQ(0, editor->m_selectPageMenu.m_list->GetRoot()->children.GetCount());
}

}  // namespace

namespace
{
// ---------------------------------------------------------------------------
// Canvas

// Whether a pixel within one of (x, y) of the image has the colour
// 0x00BBGGRR, give or take a little for the line's smoothing.
bool ColourNear(const SImage& image, int x, int y, uint32_t colour)
{
    // The 3 by 3 block around the point absorbs one pixel of line smoothing; points past the image
    // edge are skipped.
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
        {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.GetWidth() || py >= image.GetHeight())
                continue;
            // Pixels are four bytes each, row after row, with p[0] compared to the low byte of the
            // colour.
            const uint8_t* p = image.GetPixels() + (static_cast<size_t>(py) * image.GetWidth() + px) * 4;
            // Each channel may differ by up to 8; for 0x975E36 that means 0x36, 0x5E and 0x97 for
            // p[0], p[1] and p[2].
            if (abs(p[0] - static_cast<int>(colour & 0xFF)) <= 8 &&
                abs(p[1] - static_cast<int>((colour >> 8) & 0xFF)) <= 8 &&
                abs(p[2] - static_cast<int>((colour >> 16) & 0xFF)) <= 8)
                return true;
        }
    return false;
}

// Presses the canvas at a point of the edited window's client area.
void PressCanvas(SGuiEditor* editor, int x, int y)
{
    // Adding the client origin turns a point of the edited window's client area into a canvas
    // point.
    VEC2 point = {x + editor->m_edited.m_clientOriginX, y + editor->m_edited.m_clientOriginY};
    // The point is passed by its address in the first argument and lives on this stack frame,
    // which the synchronous call allows.
    editor->m_canvas->OnEvent(CTRL_EVENT_LDOWN, reinterpret_cast<int64_t>(&point), 0, nullptr);
}

TEST_F(EditorTest, CanvasPressesSelectTheCellUnderThePointOrTheWindow)
{
    editor->New();
    editor->SelectCell(&editor->m_edited.m_root);
    editor->AddCell(GUI_CELL_COLS, true);
    editor->SelectCell(editor->m_edited.m_root.m_cells[0]);
    editor->AddCell(GUI_CELL_COLS, false);
    SGuiCell* first = editor->m_edited.m_root.m_cells[0];
    SGuiCell* second = editor->m_edited.m_root.m_cells[1];
    editor->SelectCell(second);
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_BTN));
    // The canvas gives the edited window its size.
    const SGuiCell* canvasCell = editor->m_canvas->m_cell;
    // Building the design cells sizes the edited window to the canvas's cell.
    EXPECT_EQ(canvasCell->m_rect.w, editor->m_edited.m_designWidth);
    EXPECT_EQ(canvasCell->m_rect.h, editor->m_edited.m_designHeight);

    // The picture the canvas shows: the split outlined; the selection framed
    // (its parent then outlined over the split's line).
    const int ox = editor->m_edited.m_clientOriginX;
    const int oy = editor->m_edited.m_clientOriginY;
    const REC2 root = editor->m_edited.m_root.m_rect;
    SImage picture;
    editor->SelectCell(nullptr);
    editor->m_edited.Paint();
    ASSERT_TRUE(editor->m_edited.m_gpu.CaptureToImage(&picture, nullptr));
    // With nothing selected, the split's outline runs along the root's left edge at mid-height.
    EXPECT_TRUE(ColourNear(picture, ox + root.x, oy + root.y + root.h / 2, 0xF8F8F8));
    editor->SelectCell(first);
    editor->m_edited.Paint();
    ASSERT_TRUE(editor->m_edited.m_gpu.CaptureToImage(&picture, nullptr));
    // One pixel inside the selected cell's left edge is its frame; the root, the parent, is
    // outlined over the split's line in another colour.
    EXPECT_TRUE(ColourNear(picture, ox + first->m_rect.x + 1, oy + first->m_rect.y + first->m_rect.h / 2, 0x975E36));
    EXPECT_TRUE(ColourNear(picture, ox + root.x, oy + root.y + root.h / 2, 0x0080FF));

    // Run again after maximising so presses still hit the right cell once the host's layout has
    // changed.
    for (bool maximised : {false, true})
    {
        if (maximised)
        {
            ShowWindow(host->m_hwnd, SW_MAXIMIZE);
            host->m_visible = true;
            Pump();
            // The maximised size is applied by pumping and relaying out the host before the
            // presses.
            host->UpdateLayout(nullptr, nullptr);
        }
        editor->SelectCell(second);
        PressCanvas(editor, first->m_rect.x + 3, first->m_rect.y + 3);
        EXPECT_EQ(first, editor->m_edited.m_designSelection) << maximised;
        // Above the client area: the caption, which selects the window.
        PressCanvas(editor, 10, -editor->m_edited.m_clientOriginY + 5);
        EXPECT_EQ(nullptr, editor->m_edited.m_designSelection) << maximised;
    }
    host->Paint();
}

TEST_F(EditorTest, TestDialogKeepsOneWindowWithSampleContent)
{
    editor->New();
    editor->SelectCell(&editor->m_edited.m_root);
    ASSERT_NE(nullptr, editor->NewCtrl(CTRL_TYPE_LST));
    editor->TestDialog();
    ASSERT_NE(nullptr, editor->m_testWindow);
    const HWND firstWindow = editor->m_testWindow->m_hwnd;
    // A second test dialog replaces the first, whose window is destroyed, so only one test window
    // exists.
    editor->TestDialog();
    ASSERT_NE(nullptr, editor->m_testWindow);
    EXPECT_FALSE(IsWindow(firstWindow));
    SGuiCell& root = editor->m_testWindow->m_root;
    ASSERT_EQ(GUI_CELL_CTRL, root.m_kind);
    SGuiList* list = dynamic_cast<SGuiList*>(root.m_ctrls[0]);
    ASSERT_NE(nullptr, list);
    // The list in the test dialog is filled with sample rows, one of them reading "Parent".
    EXPECT_NE(ID_NONE, list->FindItemByText("Parent", ID_FIRST, ID_ROOT, true, true));
}
}  // namespace
