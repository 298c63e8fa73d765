/*
 * Exercises SGui::CreateCtrlFromJson, which turns a parsed JSON object with a numeric type into a
 * control placed in a layout cell. Each test writes the object as text with Object, parses it and
 * passes it with a cell, an index, the owning window and an edit flag. The tests cover which keys
 * reach which fields and the copy of the object that the control keeps. They also cover the order
 * in which the page's hook, the window's hook and registered creators are asked, how an append
 * reshapes the cell, and how a failed build removes the control and its same-id siblings.
 */
#include "gui/SGuiFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/SJsonItem.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiPage.h"
#include "platform/SDrawGeometry.h"
#include "tests/gui/GuiLayoutTestSupport.h"

namespace
{
// Writes a JSON object whose first key is the type, with any extra keys after a comma. Object(5,
// "\"id\":1") gives {"type":5,"id":1} and Object(5) gives {"type":5}.
std::string Object(uint32_t type, const std::string& keys = "")
{
    return "{\"type\":" + std::to_string(type) + (keys.empty() ? "" : "," + keys) + "}";
}

class GuiFactoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const REC2 rect = {0, 0, 200, 100};
        ASSERT_TRUE(window.Create("factory", 0, &rect, nullptr, 4, false));
    }

    SGuiBase* Build(const std::string& text, SGuiCell* cell, int index = -1, bool edit = false)
    {
        // The parsed object is freed when Build returns, so anything the control needs from it
        // must already have been copied.
        std::unique_ptr<SJsonObj> object = ParseObject(text.c_str());
        return SGui::CreateCtrlFromJson(object.get(), cell, index, &window, edit);
    }

    HookGui window;
};
}  // namespace

TEST(GuiFactoryTypes, CodesAreTheThreeLettersFirstHighest)
{
    // Some expectations are written in hex and others in decimal; both must equal the codes the
    // header defines.
    EXPECT_EQ(CTRL_TYPE_BTN, 0x42544Eu);
    EXPECT_EQ(CTRL_TYPE_THU, 5523541u);
    EXPECT_EQ(CTRL_TYPE_USR, 0x555352u);
    EXPECT_EQ(CTRL_TYPE_WEB, 5719362u);
}

// --- Keys -----------------------------------------------------------------------------

struct KeyCase
{
    uint32_t type;
    std::string keys;
    // Expected m_align, which need not equal the align value written in the keys.
    uint32_t align;
    const char* caption;
    int imageMode;
};

class GuiFactoryKeys : public GuiFactoryTest, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(GuiFactoryKeys, CommonKeysForAllAndCaptionKeysForButtons)
{
    const KeyCase& row = GetParam();
    // Every row shares these keys, so each control must store the id, style, name, tooltip and
    // scroll flags whatever its type.
    const std::string common = "\"id\":77,\"style\":4,\"option\":4294967296,\"name\":\"n\",\"hscroll\":true,"
                               "\"vscroll\":1,\"tip\":\"Tip\"";
    SGuiBase* ctrl = Build(Object(row.type, common + "," + row.keys), &window.m_root);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->m_typeCode, row.type);
    EXPECT_EQ(ctrl->m_id, 77u);
    EXPECT_EQ(ctrl->m_style, 4u);
    EXPECT_EQ(ctrl->m_option, CTRL_OPTION_DRAW);
    EXPECT_STREQ(ctrl->m_name.GetText(), "n");
    EXPECT_TRUE(ctrl->m_hScroll);
    // A number is no boolean.
    EXPECT_FALSE(ctrl->m_vScroll);
    EXPECT_STREQ(ctrl->m_tooltip.GetText(), "Tip");
    EXPECT_EQ(ctrl->m_align, row.align);
    EXPECT_STREQ(ctrl->m_caption.GetText(), row.caption);
    EXPECT_EQ(ctrl->m_imageMode, row.imageMode);
    EXPECT_EQ(ctrl->m_cell, &window.m_root);
}

// In the third row the C++ literal yields the JSON text A\\nB, which parses to A, a backslash, n
// and B. The control stores that two-character escape as a carriage return and line feed. In the
// fourth row a number for the caption and a string for the image mode are both ignored, leaving an
// empty caption and image mode 0.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiFactoryKeys,
    testing::Values(KeyCase{CTRL_TYPE_BTN, "\"align\":51", 0x23, "", 0},
                    KeyCase{CTRL_TYPE_BTN, "\"align\":272", 0x10, "", 0},
                    KeyCase{CTRL_TYPE_BTN, "\"caption\":\"A\\\\nB\",\"imageMode\":5", 0, "A\r\nB", 5},
                    KeyCase{CTRL_TYPE_BTN, "\"caption\":7,\"imageMode\":\"5\"", 0, "", 0},
                    // A type without caption keys ignores them; Create's
                    // image mode stays.
                    KeyCase{CTRL_TYPE_USR, "\"caption\":\"x\",\"align\":51,\"imageMode\":5", 0, "",
                            IMAGE_MODE_CENTER}));

TEST_F(GuiFactoryTest, TheKeptCopyIsTheObjectAsWritten)
{
    // The unknown key and the caption escape mean that a copy rebuilt from the control's fields,
    // with its CR LF caption, would not match the text written.
    std::unique_ptr<SJsonObj> object =
        ParseObject(Object(CTRL_TYPE_BTN, "\"caption\":\"one\\\\ntwo\",\"extra\":[true]").c_str());
    const SString written = object->GetCompactText();
    SGuiBase* ctrl = SGui::CreateCtrlFromJson(object.get(), &window.m_root, -1, &window, false);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->m_layout, nullptr);
    // m_layout is a separate object with the same text, and building leaves the caller's object
    // unchanged.
    EXPECT_NE(ctrl->m_layout, object.get());
    EXPECT_STREQ(object->GetCompactText().GetText(), written.GetText());
    EXPECT_STREQ(ctrl->m_layout->GetCompactText().GetText(), written.GetText());
}

TEST_F(GuiFactoryTest, TheWindowsHookControlKeepsItsOwnCaptionAndColours)
{
    SGuiBase* ctrl = Build(Object(CTRL_TYPE_USR), &window.m_root);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_STREQ(ctrl->m_caption.GetText(), "");
    EXPECT_EQ(ctrl->m_backColor, 0x3C3C3Cu);
    EXPECT_EQ(ctrl->m_textColor, 0xA0A0A0u);
}

TEST_F(GuiFactoryTest, ThePagesHookComesBeforeTheWindowsAndOnInitGetsThePage)
{
    class InitProbe : public ProbeCtrl
    {
    public:
        // Records what OnInit sees, so the test can check that it gets the cell's page and runs
        // after the kept layout copy is attached.
        void OnInit(SGuiPage* page) override
        {
            m_initPage = page;
            m_hadLayout = m_layout != nullptr;
        }
        SGuiPage* m_initPage = nullptr;
        bool m_hadLayout = false;
    };
    class Page : public SGuiPage
    {
    public:
        SGuiBase* CreateCtrl(uint32_t type, ID, SJsonObj*) override
        {
            // The page builds only the USR type and declines every other type by returning
            // nullptr.
            return type == CTRL_TYPE_USR ? (m_made = new InitProbe) : nullptr;
        }
        InitProbe* m_made = nullptr;
    } page;
    SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_page = &page;
    SGuiBase* ctrl = Build(Object(CTRL_TYPE_USR), cell);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl, page.m_made);
    EXPECT_EQ(page.m_made->m_initPage, &page);
    EXPECT_TRUE(page.m_made->m_hadLayout);
    // The window's hook serves what the page declines.
    SGuiBase* button = Build(Object(CTRL_TYPE_BTN), cell);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button, page.m_made);
}

// --- Cells ------------------------------------------------------------------------------

TEST_F(GuiFactoryTest, AnUnknownTypeLeavesItsCellUnchanged)
{
    // Splitting twice gives a columns root with two child cells. The checks below show that no
    // failed build touches them, unlike the successful append in
    // AControlAppendedToAColumnsCellMakesItAControlCell.
    window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    EXPECT_EQ(Build(Object(1234), &window.m_root), nullptr);
    EXPECT_EQ(Build("{}", &window.m_root), nullptr);
    // A type whose class is not in the program and that no hook takes.
    EXPECT_EQ(Build(Object(MakeCtrlType('X', 'Y', 'Z')), &window.m_root), nullptr);
    // The editors' codes stay unknown until the program registers them.
    EXPECT_EQ(Build(Object(CTRL_TYPE_DIA), &window.m_root), nullptr);
    EXPECT_EQ(SGui::CreateCtrlFromJson(nullptr, &window.m_root, -1, &window, false), nullptr);
    EXPECT_EQ(window.m_root.m_kind, GUI_CELL_COLS);
    EXPECT_EQ(window.m_root.m_cells.GetCount(), 2);
    // Without a window no hook is asked: a type only the hook builds gives nothing.
    window.m_types.insert(CTRL_TYPE_GRP);
    std::unique_ptr<SJsonObj> list = ParseObject(Object(CTRL_TYPE_GRP).c_str());
    EXPECT_EQ(SGui::CreateCtrlFromJson(list.get(), &window.m_root, -1, nullptr, false), nullptr);
    EXPECT_EQ(window.m_root.m_cells.GetCount(), 2);
}

namespace
{
// A type registered from outside the toolkit, as the editors register theirs.
int g_registeredSteps = 0;
SGuiBase* ConstructRegistered()
{
    return new ProbeCtrl;
}
void RegisteredStep(SGuiBase*, const SJsonObj*, const SString&, bool edit, bool builtHere)
{
    // Adds 1 when the registered creator built the control and 100 when a hook did, so one total
    // shows how each build went.
    g_registeredSteps += builtHere ? 1 : 100;
}
}  // namespace

// A registered code builds through its creator and runs its step; the hooks
// still come first; built-in codes cannot be taken over.
TEST_F(GuiFactoryTest, ARegisteredTypeIsBuiltAfterTheHooks)
{
    const uint32_t code = MakeCtrlType('Q', 'R', 'S');
    EXPECT_EQ(Build(Object(code), &window.m_root), nullptr);
    // Registration is refused for a built-in code and for an entry without a creator, and the
    // button's table entry keeps its own creator.
    EXPECT_FALSE(SRegisterCtrlType({CTRL_TYPE_BTN, ConstructRegistered, nullptr}));
    EXPECT_FALSE(SRegisterCtrlType({code, nullptr, RegisteredStep}));
    ASSERT_TRUE(SRegisterCtrlType({code, ConstructRegistered, RegisteredStep}));
    ASSERT_NE(SFindCtrlType(CTRL_TYPE_BTN), nullptr);
    EXPECT_NE(SFindCtrlType(CTRL_TYPE_BTN)->construct, ConstructRegistered);

    g_registeredSteps = 0;
    SGuiBase* built = Build(Object(code), &window.m_root);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->m_typeCode, code);
    EXPECT_EQ(g_registeredSteps, 1);
    window.m_types.insert(code);
    SGuiBase* hooked = Build(Object(code), &window.m_root);
    ASSERT_NE(hooked, nullptr);
    EXPECT_NE(hooked, built);
    // Once the window's hook takes the code, the hook builds the control instead. The registered
    // step still runs, now with builtHere false, so the total is 1 + 100 = 101.
    EXPECT_EQ(g_registeredSteps, 101);
    EXPECT_EQ(window.m_root.m_ctrls.GetCount(), 2);
}

TEST_F(GuiFactoryTest, AControlAppendedToAColumnsCellMakesItAControlCell)
{
    window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    SGuiBase* ctrl = Build(Object(CTRL_TYPE_USR), &window.m_root);
    ASSERT_NE(ctrl, nullptr);
    // Appending to a columns cell with two children turns it into a control cell and drops its
    // child cells and their sizes.
    EXPECT_EQ(window.m_root.m_kind, GUI_CELL_CTRL);
    EXPECT_TRUE(window.m_root.m_cells.IsEmpty());
    EXPECT_TRUE(window.m_root.m_sizes.IsEmpty());
    ASSERT_EQ(window.m_root.m_ctrls.GetCount(), 1);
    EXPECT_EQ(window.m_root.m_ctrls[0], ctrl);
}

TEST_F(GuiFactoryTest, ReplacingOutOfRangeBuildsNothing)
{
    SGuiBase* first = Build(Object(CTRL_TYPE_USR), &window.m_root);
    ASSERT_NE(first, nullptr);
    // Index 1 names a control to replace, but the cell holds only index 0, so the build is refused
    // and the first control stays.
    EXPECT_EQ(Build(Object(CTRL_TYPE_USR), &window.m_root, 1), nullptr);
    ASSERT_EQ(window.m_root.m_ctrls.GetCount(), 1);
    EXPECT_EQ(window.m_root.m_ctrls[0], first);
}

namespace
{
// Counts destructor runs, a second deletion of the same object included:
// its memory is never freed and, once deleted, it turns into CountedDead,
// whose destructor counts again.
class CountedCtrl : public SGuiBase
{
public:
    ~CountedCtrl() override { s_destructions++; }
    void Draw(SGpu*, REC2*) override {}
    // Not inlined: the compiler would pair the global allocation with the
    // class's own deletion, which keeps the memory on purpose.
    [[gnu::noinline]] static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* memory);
    static int s_destructions;
};
int CountedCtrl::s_destructions = 0;

class CountedDead : public CountedCtrl
{
};

void CountedCtrl::operator delete(void* memory)
{
    static CountedDead* model = new CountedDead;
    std::memcpy(memory, static_cast<void*>(model), sizeof(void*));
}

// Hands out a control that is already created, so that the factory's
// Create refuses it.
class FailingHookGui : public HookGui
{
public:
    SGuiBase* CreateCustomCtrl(uint32_t type, ID id, SJsonObj* object) override
    {
        // Only the THU type is made to fail; every other type goes to the ordinary hook, which is
        // how the USR siblings are built.
        if (type != CTRL_TYPE_THU)
            return HookGui::CreateCustomCtrl(type, id, object);
        CountedCtrl* ctrl = new CountedCtrl;
        ctrl->Create(0);
        m_failing = ctrl;
        return ctrl;
    }
    SGuiBase* m_failing = nullptr;
};
}  // namespace

struct FailCase
{
    const char* name;
    std::string failingKeys;
    std::vector<ID> siblings;  // identifiers of the controls already in the cell
    // Index set as the cell's current control before the failing build.
    int current;
    // Identifiers left in the cell, in order, after the failure.
    std::vector<ID> survivors;
    int currentAfter;
    int kindAfter;
};

class GuiFactoryFailure : public testing::TestWithParam<FailCase>
{
};

TEST_P(GuiFactoryFailure, TheFailingControlGoesOnceWithOnlyItsNamesakes)
{
    const FailCase& row = GetParam();
    FailingHookGui window;
    const REC2 rect = {0, 0, 100, 100};
    ASSERT_TRUE(window.Create("fail", 0, &rect, nullptr, 4, false));
    SGuiCell* cell = &window.m_root;
    for (ID id : row.siblings)
    {
        SGuiBase* sibling =
            SGui::CreateCtrlFromJson(ParseObject(Object(CTRL_TYPE_USR, "\"id\":" + std::to_string(id)).c_str()).get(),
                                     cell, -1, &window, false);
        ASSERT_NE(sibling, nullptr);
    }
    cell->m_currentCtrl = row.current;
    CountedCtrl::s_destructions = 0;
    std::unique_ptr<SJsonObj> object = ParseObject(Object(CTRL_TYPE_THU, row.failingKeys).c_str());
    EXPECT_EQ(SGui::CreateCtrlFromJson(object.get(), cell, -1, &window, false), nullptr) << row.name;
    // The counter is reset just before the build and must read one, so the failing control is
    // destroyed exactly once; a second delete of it would count again.
    EXPECT_EQ(CountedCtrl::s_destructions, 1) << row.name;
    std::vector<ID> survivors;
    for (SGuiBase* ctrl : cell->m_ctrls)
        survivors.push_back(ctrl->m_id);
    EXPECT_EQ(survivors, row.survivors) << row.name;
    EXPECT_EQ(cell->m_currentCtrl, row.currentAfter) << row.name;
    EXPECT_EQ(cell->m_kind, row.kindAfter) << row.name;
}

// Second row traced: the siblings are 40, 41, 40, 42 with the current control at index 3. The
// failing control has id 40, so both 40s go and 41, 42 remain, and the current 42 moves to index
// 1. Siblings without an identifier are not namesakes of a control without one, so the first row
// removes nothing. A new cell left with no control has kind GUI_CELL_NONE.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiFactoryFailure,
    testing::Values(
        FailCase{"no identifier among siblings without one", "", {ID_NONE, ID_NONE}, 1, {ID_NONE, ID_NONE}, 1,
                 GUI_CELL_CTRL},
        FailCase{"namesakes before the current control", "\"id\":40", {40, 41, 40, 42}, 3, {41, 42}, 1,
                 GUI_CELL_CTRL},
        FailCase{"the current control is a namesake", "\"id\":40", {41, 40}, 1, {41}, 0, GUI_CELL_CTRL},
        FailCase{"alone in a new cell", "\"id\":40", {}, 0, {}, 0, GUI_CELL_NONE}));
