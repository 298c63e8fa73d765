/*
 * Checks the dialog box class. It covers how Enter, Esc, the close request and button clicks end
 * the modal loop and when the answer hooks run, and how item text is read and written for each box
 * type. It also covers what each type's layout template holds, how boxes built from the templates
 * lay out, the message box, and the list box. TestBox runs steps from inside DoModal: a test fills
 * m_steps and posts the first step's index before calling DoModal, the loop dispatches
 * TEST_MSG_STEP to the overridden window procedure, and each step may post the next. The On hooks
 * append their names to m_hooks, so a test can see which hooks ran and in what order.
 */
#include "gui/dialogs/SGuiBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gui/GuiCodes.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "gui/SGuiCell.h"
#include "gui/list/SGuiList.h"
#include "gui/text/SGuiText.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// A private message in the application range; its wParam indexes m_steps.
constexpr UINT TEST_MSG_STEP = WM_APP + 500;

// A box whose answers are driven from inside its modal loop: posted steps
// run there. Its named controls are probes placed by hand, so the box's own
// handling is tested apart from the controls of its templates.
class TestBox : public SGuiBox
{
public:
    // The step message is handled before the base procedure, so the base class never sees it.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == TEST_MSG_STEP)
        {
            m_steps[wParam]();
            return 0;
        }
        // The close request as the window procedure turns it into an event:
        // -1 keeps the window.
        if (message == WM_CLOSE)
        {
            // Counts every close request, whether it is refused or not.
            m_closeRequests++;
            if (OnEvent(GUI_EVENT_CLOSE, 0, 0, nullptr) == -1)
                return 0;
        }
        return SGuiBox::WndProc(message, wParam, lParam);
    }
    // Each hook appends its name, so m_hooks lists the hooks in the order they ran.
    void OnOk() override { m_hooks += "ok "; }
    void OnYes() override { m_hooks += "yes "; }
    void OnRetry() override { m_hooks += "retry "; }
    void OnIgnore() override { m_hooks += "ignore "; }

    // Posted, not sent: the step runs when the loop pumping this thread reaches it, which is the
    // modal loop when the step is posted before DoModal.
    void PostStep(size_t i) { PostMessageA(m_hwnd, TEST_MSG_STEP, i, 0); }

    // Steps by index; a step that posts another index chains the next one behind it in the queue.
    std::vector<std::function<void()>> m_steps;
    std::string m_hooks;
    // Incremented for each WM_CLOSE the window procedure receives.
    int m_closeRequests = 0;
};

// The box's window with a probe for each name, laid out as the layout
// reader leaves it.
void BuildBox(TestBox* box, int type, std::initializer_list<const char*> names)
{
    // Uses the base window creation directly, so no template is loaded and the type is set by
    // hand. Each probe is registered by name before the layout event; after that event the box's
    // own pointers such as m_ok and m_items[0] are set, as the later tests show.
    const REC2 rect = {50, 50, 300, 200};
    ASSERT_TRUE(box->SGui::Create("box", GUI_STYLE_BORDER | GUI_STYLE_CAPTION | GUI_STYLE_CLOSE, &rect, nullptr, 4,
                                  false));
    box->m_type = type;
    for (const char* name : names)
    {
        ProbeCtrl* ctrl = AddProbe(box);
        ctrl->m_name = name;
        box->m_nameMap.Add(name, ctrl);
    }
    box->OnEvent(GUI_EVENT_LAYOUT, 0, 0, nullptr);
}

// Calls the box's control handler directly, as a button notifies it, with no mouse input involved.
void Click(SGuiBox* box, const char* name)
{
    box->OnCtrlEvent(box->FindCtrlByName(name), CTRL_NOTIFY_BUTTON_CLICK, 0, 0, nullptr);
}

// Goes straight to the box's event handler and skips the window procedure, so the real modifier
// key state plays no part.
void KeyDown(SGuiBox* box, int key)
{
    box->OnEvent(GUI_EVENT_KEYDOWN, key, 0, nullptr);
}

enum Input
{
    ENTER,
    ESC,
    CLOSE,
    CLICK,
};

// One input and the answer it should give. clicked names the button for CLICK and is null for the
// other inputs.
struct AnswerCase
{
    const char* label;
    int type;
    Input input;
    const char* clicked;
    // NOT_ENDED: the input leaves the loop running.
    int64_t result;
    const char* hooks;
};

// The answer step 1 ends the loop with when the input did not end it, so a result of 99 means the
// box kept running.
constexpr int64_t NOT_ENDED = 99;

// Lets the test framework print a row by its label.
void PrintTo(const AnswerCase& row, std::ostream* out)
{
    *out << row.label;
}

const char* const ALL_BUTTONS[] = {"OK", "CANCEL", "YES", "NO", "RETRY", "IGNORE"};
}  // namespace

class GuiBoxAnswer : public testing::TestWithParam<AnswerCase>
{
};

TEST_P(GuiBoxAnswer, InputGivesTheAnswerAndRunsItsHookAfterwards)
{
    const AnswerCase& row = GetParam();
    TestBox box;
    // All six buttons and the text exist for every type, so the type alone decides what Enter and
    // Esc answer.
    BuildBox(&box, row.type, {"OK", "CANCEL", "YES", "NO", "RETRY", "IGNORE", "TEXT"});
    bool endedByInput = false;
    // Step 0 applies the input and records whether it cleared m_modal at once. Step 1, posted
    // behind it, ends a loop that is still running with NOT_ENDED.
    box.m_steps = {[&] {
                       switch (row.input)
                       {
                       case ENTER:
                           KeyDown(&box, VK_RETURN);
                           break;
                       case ESC:
                           KeyDown(&box, VK_ESCAPE);
                           break;
                       case CLOSE:
                           SendMessageA(box.m_hwnd, WM_CLOSE, 0, 0);
                           break;
                       case CLICK:
                           Click(&box, row.clicked);
                           break;
                       }
                       endedByInput = !box.m_modal;
                       // If the input already ended the loop, step 1 stays queued until the pump
                       // after DoModal dispatches it.
                       box.PostStep(1);
                   },
                   [&] { box.EndModal(NOT_ENDED); }};
    box.PostStep(0);
    // DoModal returns the answer the loop ended with.
    const int64_t result = box.DoModal(0, nullptr, nullptr);
    EXPECT_EQ(result, row.result);
    // The input itself must end the loop exactly when the table expects a real answer.
    EXPECT_EQ(endedByInput, row.result != NOT_ENDED);
    // OnOk waits for the box's own message, which the caller's loop
    // dispatches after DoModal has returned.
    PumpGuiMessages();
    EXPECT_EQ(box.m_hooks, row.hooks);
    // The box is hidden, not destroyed, however it ended.
    EXPECT_NE(box.m_hwnd, nullptr);
}

// The table shows these rules: Esc answers No in a yes/no box and Cancel in the others, and
// closing answers Cancel. Only Yes, OK, Retry and Ignore have hooks, so answering No or Cancel
// leaves m_hooks empty.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiBoxAnswer,
    testing::Values(AnswerCase{"YesNoEnter", BOX_TYPE_YESNO, ENTER, nullptr, BOX_RESULT_YES, "yes "},
                    AnswerCase{"YesNoYes", BOX_TYPE_YESNO, CLICK, "YES", BOX_RESULT_YES, "yes "},
                    AnswerCase{"YesNoEsc", BOX_TYPE_YESNO, ESC, nullptr, BOX_RESULT_NO, ""},
                    AnswerCase{"YesNoNo", BOX_TYPE_YESNO, CLICK, "NO", BOX_RESULT_NO, ""},
                    AnswerCase{"YesNoClose", BOX_TYPE_YESNO, CLOSE, nullptr, BOX_RESULT_CANCEL, ""},
                    AnswerCase{"YesNoCancelEsc", BOX_TYPE_YESNOCANCEL, ESC, nullptr, BOX_RESULT_CANCEL, ""},
                    AnswerCase{"OkEnter", BOX_TYPE_OK, ENTER, nullptr, BOX_RESULT_OK, "ok "},
                    AnswerCase{"OkEsc", BOX_TYPE_OK, ESC, nullptr, BOX_RESULT_CANCEL, ""},
                    AnswerCase{"OkClose", BOX_TYPE_OK, CLOSE, nullptr, BOX_RESULT_CANCEL, ""},
                    AnswerCase{"OkCancelEnter", BOX_TYPE_OKCANCEL, ENTER, nullptr, BOX_RESULT_OK, "ok "},
                    AnswerCase{"OkCancelEsc", BOX_TYPE_OKCANCEL, ESC, nullptr, BOX_RESULT_CANCEL, ""},
                    AnswerCase{"OkCancelCancel", BOX_TYPE_OKCANCEL, CLICK, "CANCEL", BOX_RESULT_CANCEL, ""},
                    AnswerCase{"RetryCancelEnter", BOX_TYPE_RETRYCANCEL, ENTER, nullptr, BOX_RESULT_RETRY, "retry "},
                    AnswerCase{"RetryIgnoreCancelIgnore", BOX_TYPE_RETRYIGNORECANCEL, CLICK, "IGNORE",
                               BOX_RESULT_IGNORE, "ignore "},
                    AnswerCase{"InputEnter", BOX_TYPE_INPUT, ENTER, nullptr, BOX_RESULT_OK, "ok "},
                    // Ctrl+Enter needs the real key state: driven through the
                    // window procedure further down.
                    AnswerCase{"InputMultiEnter", BOX_TYPE_INPUTMULTI, ENTER, nullptr, NOT_ENDED, ""},
                    AnswerCase{"SectionEnterOutsideText", BOX_TYPE_SECTION, ENTER, nullptr, NOT_ENDED, ""},
                    AnswerCase{"FindEnter", BOX_TYPE_FIND, ENTER, nullptr, BOX_RESULT_OK, "ok "}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.label); });

TEST(GuiBox, MultiLineInputKeepsRunningOnEnterAndEndsOnCtrlEnterThroughTheWindowProcedure)
{
    TestBox box;
    // The box is built from its real template, so the text control's id can be passed to DoModal.
    ASSERT_TRUE(box.Create(BOX_TYPE_INPUTMULTI, "Notes", nullptr));
    ASSERT_NE(box.m_items[0], nullptr);
    const int textId = box.m_items[0]->m_id;
    bool modalAfterEnter = false;
    std::string hooksAfterEnter = "unset";
    bool ctrlDown = false;
    // Injects a real Control press or release, which GetAsyncKeyState reports once the system has
    // processed it.
    auto sendCtrl = [](bool up) {
        INPUT key = {};
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = VK_CONTROL;
        key.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &key, sizeof(key));
    };
    // Step 0 posts a plain Enter through the window procedure and queues step 1 behind it, so step
    // 1 sees the state Enter left.
    box.m_steps = {[&] {
                       PostMessageA(box.m_hwnd, WM_KEYDOWN, VK_RETURN, 1);
                       box.PostStep(1);
                   },
                   [&] {
                       // After a plain Enter the loop must still be running and no hook may have
                       // run yet.
                       modalAfterEnter = box.m_modal;
                       hooksAfterEnter = box.m_hooks;
                       // Wine may reset an injected modifier while a window
                       // activates: the press is sent again until it holds.
                       for (int attempt = 0; attempt < 5 && !ctrlDown; attempt++)
                       {
                           sendCtrl(false);
                           for (int i = 0; i < 40 && !ctrlDown; i++)
                           {
                               PumpGuiMessages();
                               ctrlDown = GetAsyncKeyState(VK_CONTROL) < 0;
                               if (!ctrlDown)
                                   Sleep(10);
                           }
                       }
                       // Enter with Control held must end the loop with OK. Step 2 releases
                       // Control and ends a loop that is still running with NOT_ENDED.
                       PostMessageA(box.m_hwnd, WM_KEYDOWN, VK_RETURN, 1);
                       box.PostStep(2);
                   },
                   [&] {
                       sendCtrl(true);
                       box.EndModal(NOT_ENDED);
                   }};
    box.PostStep(0);
    const int64_t result = box.DoModal(textId, nullptr, nullptr);
    // Waits up to two seconds for the release to register, so a held Control does not reach later
    // tests.
    for (int i = 0; i < 200 && GetAsyncKeyState(VK_CONTROL) < 0; i++)
    {
        PumpGuiMessages();
        Sleep(10);
    }
    PumpGuiMessages();
    EXPECT_TRUE(modalAfterEnter);
    EXPECT_EQ(hooksAfterEnter, "");
    ASSERT_TRUE(ctrlDown);
    EXPECT_EQ(result, BOX_RESULT_OK);
    EXPECT_EQ(box.m_hooks, "ok ");
}

TEST(GuiBox, EnterNeedsAnEnabledButton)
{
    TestBox box;
    BuildBox(&box, BOX_TYPE_YESNO, {"YES", "NO"});
    // A disabled Yes button must not answer Enter.
    box.m_yes->m_enabled = false;
    box.m_steps = {[&] {
        KeyDown(&box, VK_RETURN);
        EXPECT_TRUE(box.m_modal);
        box.EndModal(NOT_ENDED);
    }};
    box.PostStep(0);
    EXPECT_EQ(box.DoModal(0, nullptr, nullptr), NOT_ENDED);

    // A box without an OK button ignores Enter.
    TestBox bare;
    // An OK/Cancel box that has only CANCEL: Enter has no OK button to answer with.
    BuildBox(&bare, BOX_TYPE_OKCANCEL, {"CANCEL"});
    bare.m_steps = {[&] {
        KeyDown(&bare, VK_RETURN);
        EXPECT_TRUE(bare.m_modal);
        bare.EndModal(NOT_ENDED);
    }};
    bare.PostStep(0);
    EXPECT_EQ(bare.DoModal(0, nullptr, nullptr), NOT_ENDED);
    EXPECT_EQ(bare.m_hooks, "");
}

TEST(GuiBox, SectionEnterAnswersWhileItsTextHasTheFocus)
{
    TestBox box;
    BuildBox(&box, BOX_TYPE_SECTION, {"OK", "TEXT"});
    box.m_visible = true;
    ShowWindow(box.m_hwnd, SW_SHOWNOACTIVATE);
    // Enter answers OK here because the text, m_items[0], has the focus. In the answer table the
    // same Enter without that focus keeps the loop running.
    box.SetFocusCtrl(box.m_items[0], false);
    box.m_steps = {[&] { KeyDown(&box, VK_RETURN); }};
    box.PostStep(0);
    // Step 0 posts nothing further and no other step ends the loop, so Enter alone must end it.
    EXPECT_EQ(box.DoModal(0, nullptr, nullptr), BOX_RESULT_OK);
    box.SetFocusCtrl(nullptr, false);
}

TEST(GuiBox, ShownWithoutModalLoopRunsOnOkOncePerClickAfterTheClick)
{
    TestBox box;
    BuildBox(&box, BOX_TYPE_FIND, {"OK", "TEXT"});
    box.m_visible = true;
    ShowWindow(box.m_hwnd, SW_SHOWNOACTIVATE);
    PumpGuiMessages();
    // Outside a modal loop the click does not run OnOk at once. The hook waits for a message that
    // the next pump dispatches, and each click gives exactly one run.
    Click(&box, "OK");
    EXPECT_EQ(box.m_hooks, "");
    PumpGuiMessages();
    EXPECT_EQ(box.m_hooks, "ok ");
    Click(&box, "OK");
    PumpGuiMessages();
    EXPECT_EQ(box.m_hooks, "ok ok ");
    // Closing a box that is not modal is not refused.
    EXPECT_EQ(box.OnEvent(GUI_EVENT_CLOSE, 0, 0, nullptr), 0);
}

// --- Items ---------------------------------------------------------------------------------

TEST(GuiBox, GotoKeepsTheIntegerAtTheStartOfTheText)
{
    TestBox box;
    BuildBox(&box, BOX_TYPE_GOTO, {"OK", "CANCEL", "TEXT"});
    const struct
    {
        const char* text;
        const char* kept;
    } rows[] = {{"12ab", "12"},
                {"ab", "0"},
                {"-7", "-7"},
                {"", "0"},
                // Values of any length are held at the 32-bit limits.
                {"99999999999", "2147483647"},
                {"-99999999999", "-2147483648"}};
    for (const auto& row : rows)
    {
        // Both directions filter. GetItemText reads only the leading integer of whatever caption
        // the control holds, and SetItemText stores only that integer; text without one reads "0".
        box.m_items[0]->SetCaption(row.text);
        EXPECT_STREQ(box.GetItemText(0), row.kept) << row.text;
        box.SetItemText(row.text, 0);
        EXPECT_STREQ(box.m_items[0]->GetCaption(), row.kept) << row.text;
    }
}

TEST(GuiBox, ItemsByTypeAndItemsTheBoxLacks)
{
    TestBox input;
    BuildBox(&input, BOX_TYPE_INPUTMULTI, {"OK", "CANCEL", "TEXT"});
    input.SetItemText("line one", 0);
    EXPECT_STREQ(input.GetItemText(0), "line one");
    // Items outside the template do nothing and read as "".
    for (int n : {1, -1, 8, 100})
    {
        input.SetItemText("lost", n);
        EXPECT_STREQ(input.GetItemText(n), "") << n;
    }
    EXPECT_STREQ(input.GetItemText(0), "line one");

    // A message box takes its text but gives none back.
    TestBox message;
    BuildBox(&message, BOX_TYPE_OK, {"OK", "TEXT"});
    // A message box sets its text and the text colour 0xD0D0D0, but GetItemText gives an empty
    // string for it.
    message.SetItemText("Saved.", 0);
    EXPECT_STREQ(message.m_items[0]->GetCaption(), "Saved.");
    EXPECT_STREQ(message.GetItemText(0), "");
    EXPECT_EQ(message.m_items[0]->m_textColor, 0xD0D0D0u);

    // A goto box without its text control.
    TestBox bare;
    BuildBox(&bare, BOX_TYPE_GOTO, {"OK"});
    // Without a TEXT control there is no item 0, so the text is dropped.
    bare.SetItemText("12", 0);
    EXPECT_STREQ(bare.GetItemText(0), "");
}

TEST(GuiBox, NamedControlsAreForgottenWithTheWindow)
{
    TestBox box;
    BuildBox(&box, BOX_TYPE_OKCANCEL, {"OK", "CANCEL", "TEXT"});
    ASSERT_NE(box.m_ok, nullptr);
    // Destroying the window clears every named pointer, and item access afterwards reads "" rather
    // than touching the destroyed control.
    DestroyWindow(box.m_hwnd);
    EXPECT_EQ(box.m_ok, nullptr);
    EXPECT_EQ(box.m_cancel, nullptr);
    EXPECT_EQ(box.m_items[0], nullptr);
    box.SetItemText("after", 0);
    EXPECT_STREQ(box.GetItemText(0), "");
}

TEST(GuiBox, UnknownTypesAreRefused)
{
    // BOX_TYPE_COUNT is one past the last type and -1 is below the first. Neither makes a window.
    for (int type : {static_cast<int>(BOX_TYPE_COUNT), -1})
    {
        SGuiBox box;
        EXPECT_FALSE(box.Create(type, "none", nullptr)) << type;
        EXPECT_EQ(box.m_hwnd, nullptr);
        // DoModal on a box with no window answers Cancel.
        EXPECT_EQ(box.DoModal(0, nullptr, nullptr), BOX_RESULT_CANCEL);
    }
}

// --- Templates -----------------------------------------------------------------------------

namespace
{
// A control type code packs three ASCII letters, the first in bits 16 .. 23 and the last in the
// low byte; they are read back in that order.
std::string TypeName(int64_t code)
{
    return std::string{static_cast<char>(code >> 16), static_cast<char>(code >> 8), static_cast<char>(code)};
}

// Every control of the cell in tree order as "TYPE name id" (with the
// caption of buttons), and the cells that are not a window-default or
// spacer colour.
void ListControls(const SJsonObj* cell, std::string* controls, int* oddColors)
{
    // Walks the cell tree depth first, listing a cell's own controls, each ended by "|", before
    // those of its child cells. Any cell whose colour is neither of the two accepted values is
    // counted.
    const int64_t color = cell->ReadInt("color");
    if (color != 4278190080ll && color != 4279242768ll)
        (*oddColors)++;
    if (const SJsonArray* ctrls = cell->ReadArray("ctrls"))
    {
        for (SJsonItem* item : ctrls->items)
        {
            const SJsonObj* ctrl = dynamic_cast<const SJsonObj*>(item);
            const std::string type = TypeName(ctrl->ReadInt("type"));
            *controls += type + " " + ctrl->ReadString("name") + " " + std::to_string(ctrl->ReadInt("id"));
            if (type == "BTN")
                *controls += std::string(" \"") + ctrl->ReadString("caption") + "\"";
            *controls += "|";
        }
    }
    if (const SJsonArray* cells = cell->ReadArray("cells"))
    {
        for (SJsonItem* item : cells->items)
            ListControls(dynamic_cast<const SJsonObj*>(item)->ReadObject("cell"), controls, oddColors);
    }
}

// Height the fixed rows of the root take with their 1-pixel gaps, or -1
// when a flexible row takes what is left.
int FixedRowsHeight(const SJsonObj* root)
{
    const SJsonArray* rows = root->ReadArray("cells");
    // Starts with one 1-pixel gap between each pair of rows, then adds each row's size; rows of 40
    // and 31 give 1 + 40 + 31 = 72.
    int used = rows->items.GetCount() - 1;
    for (SJsonItem* item : rows->items)
    {
        const int64_t size = dynamic_cast<const SJsonObj*>(item)->ReadInt("size");
        if (size == -1)
            return -1;
        used += static_cast<int>(size);
    }
    return used;
}

// The expected window keys and controls of one template type, with the controls written as
// ListControls lists them.
struct TemplateCase
{
    int type;
    int width;
    int height;
    int style;
    const char* caption;
    // -1: a flexible row fills the client.
    int fixedRows;
    const char* controls;
};

void PrintTo(const TemplateCase& row, std::ostream* out)
{
    *out << "type " << row.type;
}
}  // namespace

class GuiBoxTemplate : public testing::TestWithParam<TemplateCase>
{
};

TEST_P(GuiBoxTemplate, HoldsTheWindowKeysAndNamedControlsOfItsType)
{
    const TemplateCase& row = GetParam();
    SJsonObj layout;
    // The template is JSON text, with version, window size, style and caption at its top level and
    // the row cell under root.
    ASSERT_TRUE(layout.Parse(GetBoxTemplate(row.type)));
    EXPECT_EQ(layout.ReadInt("version"), 1);
    EXPECT_EQ(layout.ReadInt("width"), row.width);
    EXPECT_EQ(layout.ReadInt("height"), row.height);
    EXPECT_EQ(layout.ReadInt("style"), row.style);
    EXPECT_STREQ(layout.ReadString("caption"), row.caption);
    const SJsonObj* root = layout.ReadObject("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ReadInt("type"), GUI_CELL_ROWS);
    EXPECT_EQ(FixedRowsHeight(root), row.fixedRows);
    std::string controls;
    int oddColors = 0;
    ListControls(root, &controls, &oddColors);
    EXPECT_EQ(controls, row.controls);
    EXPECT_EQ(oddColors, 0);
}

// The fixed rows of types 12 and 13 add up to one less than the window height (67 against 68, 88
// against 89), which GuiBoxBuilt allows for. Type 6 holds the strip and the plane with ids 35 and
// 36, the ids CreateCustomCtrl answers to. A control with an empty name shows as two spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiBoxTemplate,
    testing::Values(
        TemplateCase{0, 300, 200, 19, "", -1, "TXT TEXT 32|BTN OK 33 \"OK\"|"},
        TemplateCase{1, 300, 200, 19, "", -1, "TXT TEXT 32|BTN OK 33 \"OK\"|BTN CANCEL 34 \"Cancel\"|"},
        TemplateCase{2, 300, 216, 19, "", -1, "TXT TEXT 32|BTN YES 33 \"Yes\"|BTN NO 34 \"No\"|"},
        TemplateCase{3, 300, 216, 19, "", -1,
                     "TXT TEXT 32|BTN YES 33 \"Yes\"|BTN NO 34 \"No\"|BTN CANCEL 35 \"Cancel\"|"},
        TemplateCase{4, 300, 216, 19, "", -1, "TXT TEXT 32|BTN RETRY 33 \"Retry\"|BTN CANCEL 35 \"Cancel\"|"},
        TemplateCase{5, 300, 216, 19, "", -1,
                     "TXT TEXT 32|BTN RETRY 33 \"Retry\"|BTN IGNORE 34 \"Ignore\"|BTN CANCEL 35 \"Cancel\"|"},
        TemplateCase{6, 500, 298, 19, "Color", -1,
                     "USR GRID 36|USR HUE 35|LST PROPERTY 32|TXT COLOR 37|BTN OK 33 \"OK\"|BTN CANCEL 34 \"Cancel\"|"},
        TemplateCase{7, 300, 72, 19, "", 72, "TXT TEXT 32|BTN OK 33 \"OK\"|BTN CANCEL 34 \"Cancel\"|"},
        TemplateCase{8, 300, 126, 51, "", -1, "TXT TEXT 32|BTN OK 33 \"OK\"|BTN CANCEL 34 \"Cancel\"|TXT  36|"},
        TemplateCase{9, 600, 600, 51, "", -1, "TXT TEXT 32|BTN OK 33 \"OK\"|TXT  34|"},
        TemplateCase{10, 300, 400, 19, "", -1, "LST LIST 32|BTN OK 33 \"OK\"|BTN CANCEL 34 \"Cancel\"|"},
        TemplateCase{11, 200, 72, 19, "Goto", 72, "TXT TEXT 32|BTN OK 33 \"OK\"|BTN CANCEL 34 \"Cancel\"|"},
        TemplateCase{12, 400, 68, 19, "Find", 67, "TXT TEXT 32|BTN MATCHCASE 34 \"Match case\"|BTN OK 33 \"Find\"|"},
        TemplateCase{13, 400, 89, 19, "Replace", 88,
                     "TXT TEXT 32|TXT REPLACE 35|BTN MATCHCASE 34 \"Match case\"|BTN OK 33 \"Replace\"|"},
        TemplateCase{14, 800, 800, 59, "", -1,
                     "TXT  33|TXT TEXT 32|TXT TEXT2 35|DIA DIAGRAM 34|BTN OK 37 \"OK\"|TXT  36|"}));

// --- Boxes built from their templates ------------------------------------------------------

class GuiBoxBuilt : public testing::TestWithParam<int>
{
};

TEST_P(GuiBoxBuilt, LoadsWithTheCallersCaptionAndItsRowsFillTheClient)
{
    const int type = GetParam();
    SGuiBox box;
    // Create loads the template but leaves the window hidden. The caller's caption replaces the
    // template's caption in both the box and the window title.
    ASSERT_TRUE(box.Create(type, "Caller's caption", nullptr));
    EXPECT_FALSE(IsWindowVisible(box.m_hwnd));
    EXPECT_STREQ(box.m_caption, "Caller's caption");
    char text[64] = {};
    GetWindowTextA(box.m_hwnd, text, sizeof(text));
    EXPECT_STREQ(text, "Caller's caption");
    // Every type reports 100 by 100 as its minimum size.
    EXPECT_EQ(box.m_minWidth, 100);
    EXPECT_EQ(box.m_minHeight, 100);
    // The layout's buttons are looked up by name.
    const bool yesNo = type == BOX_TYPE_YESNO || type == BOX_TYPE_YESNOCANCEL;
    const bool retry = type == BOX_TYPE_RETRYCANCEL || type == BOX_TYPE_RETRYIGNORECANCEL;
    EXPECT_EQ(box.m_ok != nullptr, !yesNo && !retry);
    EXPECT_EQ(box.m_yes != nullptr, yesNo);
    EXPECT_EQ(box.m_no != nullptr, yesNo);
    EXPECT_EQ(box.m_cancel != nullptr, type == BOX_TYPE_OKCANCEL || type == BOX_TYPE_YESNOCANCEL || retry ||
                                           type == BOX_TYPE_COLOR || type == BOX_TYPE_INPUT ||
                                           type == BOX_TYPE_INPUTMULTI || type == BOX_TYPE_LIST ||
                                           type == BOX_TYPE_GOTO);

    // The colour and list types have no item 0 control.
    EXPECT_EQ(box.m_items[0] != nullptr, type != BOX_TYPE_COLOR && type != BOX_TYPE_LIST);

    // Types 12 and 13 leave one pixel: their rows add up to one less than
    // the client.
    const int leftOver = type == BOX_TYPE_FIND || type == BOX_TYPE_REPLACE ? 1 : 0;
    const VEC2 client = box.GetClientSize();
    const SGuiCell& root = box.m_root;
    ASSERT_GT(root.m_cells.GetCount(), 0);
    // The rows run from the top of the client to its bottom, less the left-over pixel, and span
    // its full width.
    const REC2 last = root.m_cells[root.m_cells.GetCount() - 1]->m_rect;
    EXPECT_EQ(root.m_cells[0]->m_rect.y, 0);
    EXPECT_EQ(last.y + last.h, client.y - leftOver);
    EXPECT_EQ(last.w, client.x);

    // Every box can be made as small as 100 x 100 and its rows follow.
    if (box.m_style & GUI_STYLE_RESIZE)
    {
        // Only resizable boxes are shrunk here.
        box.SetClientSize(100, 100);
        box.UpdateLayout(nullptr, nullptr);
        EXPECT_EQ(box.GetClientSize().x, 100);
        EXPECT_EQ(box.GetClientSize().y, 100);
        EXPECT_EQ(root.m_cells[0]->m_rect.w, 100);
    }
}

// Every type from 0 up to the one before BOX_TYPE_COUNT.
INSTANTIATE_TEST_SUITE_P(AllTypes, GuiBoxBuilt, testing::Range(0, static_cast<int>(BOX_TYPE_COUNT)));

namespace
{
// Rows of the label's inner rectangle where the label drew anything that a
// blank label does not: the first and last such row, or {-1, -1}.
std::pair<int, int> InkRows(SGuiText* label)
{
    // Draws the label into an offscreen target that reaches from the origin to the far edge of its
    // inner rectangle, so draw coordinates need no shift. It renders once with the caption and
    // once blank, puts the caption back, then compares each row of the inner rectangle at 4 bytes
    // a pixel.
    const REC2 inner = label->GetInnerRect();
    const int width = inner.x + inner.w;
    const int height = inner.y + inner.h;
    auto render = [&](SImage* image) {
        SGpu gpu;
        EXPECT_TRUE(gpu.CreateOffscreen(width, height));
        EXPECT_TRUE(gpu.BeginDraw());
        REC2 rect = inner;
        label->Draw(&gpu, &rect);
        EXPECT_TRUE(gpu.EndDraw());
        EXPECT_TRUE(gpu.CaptureToImage(image, nullptr));
    };
    const SString caption = label->GetCaption();
    SImage drawn;
    render(&drawn);
    label->SetCaption("");
    SImage blank;
    render(&blank);
    label->SetCaption(caption);
    std::pair<int, int> rows = {-1, -1};
    // A capture of the wrong width gives {-1, -1}.
    if (drawn.GetWidth() != width || blank.GetWidth() != width)
        return rows;
    for (int y = inner.y; y < height; y++)
    {
        const uint8_t* a = drawn.GetPixels() + static_cast<size_t>(y) * width * 4;
        const uint8_t* b = blank.GetPixels() + static_cast<size_t>(y) * width * 4;
        // Only the inner rectangle's columns are compared.
        if (std::memcmp(a + inner.x * 4, b + inner.x * 4, static_cast<size_t>(inner.w) * 4) != 0)
        {
            if (rows.first < 0)
                rows.first = y;
            rows.second = y;
        }
    }
    return rows;
}
}  // namespace

TEST(GuiMessageBox, LongTextWrapsInsideTheBox)
{
    struct Case
    {
        const char* text;
        bool wraps;
    };
    const Case cases[] = {
        {"Saved.", false},
        {"The folder could not be brought up to date because the download service did not answer in time; "
         "the next attempt starts in a few minutes.",
         true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.text);
        SGuiBox box;
        ASSERT_TRUE(box.Create(BOX_TYPE_OK, "Notice", nullptr));
        box.SetItemText(row.text, 0);
        box.UpdateLayout(nullptr, nullptr);
        SGuiText* label = dynamic_cast<SGuiText*>(box.m_items[0]);
        ASSERT_NE(label, nullptr);
        // The label must fit the client width, so long text has to wrap rather than run past the
        // box.
        EXPECT_LE(label->GetInnerRect().w, box.GetClientSize().x);
        const std::pair<int, int> rows = InkRows(label);
        ASSERT_GE(rows.first, 0);
        const int lineHeight = static_cast<int>(label->GetLineHeight());
        const int inkHeight = rows.second - rows.first + 1;
        // Ink taller than one line height means at least two lines were drawn.
        if (row.wraps)
            EXPECT_GT(inkHeight, lineHeight);
        else
            EXPECT_LE(inkHeight, lineHeight);
    }
}

namespace
{
// What the timer callback saw inside the message box's loop, read after SMessageBox returns.
struct MessageSeen
{
    std::string caption;
    bool shown = false;
    bool ownerDisabled = false;
};
MessageSeen g_messageSeen;
SGui* g_messageOwner = nullptr;

// Runs inside the message box's loop: notes what it shows, then answers.
void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Dispatched by the message box's loop; the timer is killed first so the callback runs once.
    // The last modal window found in g_guiMap is taken as the box, the owner's disabled flag is
    // read while it is up, and EndModal with OK then lets SMessageBox return.
    KillTimer(nullptr, timer);
    EnterCriticalSection(&g_guiMapLock);
    SGui* modal = nullptr;
    for (const auto& entry : g_guiMap)
    {
        if (entry.second->m_modal)
            modal = entry.second;
    }
    LeaveCriticalSection(&g_guiMapLock);
    if (!modal)
        return;
    g_messageSeen.caption = modal->m_caption.GetText();
    g_messageSeen.shown = IsWindowVisible(modal->m_hwnd) != FALSE;
    g_messageSeen.ownerDisabled = g_messageOwner->m_disabled;
    modal->EndModal(BOX_RESULT_OK);
}
}  // namespace

TEST(GuiMessageBox, ShowsModallyOverItsOwnerAndReturnsOnceAnswered)
{
    ProbeGui owner;
    const REC2 rect = {0, 0, 200, 100};
    ASSERT_TRUE(owner.Create("owner", GUI_STYLE_BORDER, &rect, nullptr, 4, false));
    owner.m_visible = true;
    ShowWindow(owner.m_hwnd, SW_SHOWNOACTIVATE);
    g_messageOwner = &owner;
    g_messageSeen = MessageSeen();
    EnterCriticalSection(&g_guiMapLock);
    const int windowsBefore = g_guiMap.GetCount();
    LeaveCriticalSection(&g_guiMapLock);
    // The timer must be set before SMessageBox, whose loop dispatches it.
    SetTimer(nullptr, 0, 50, AnswerMessageBox);
    SMessageBox(&owner, "Notice", "Saved.");
    EXPECT_EQ(g_messageSeen.caption, "Notice");
    EXPECT_TRUE(g_messageSeen.shown);
    EXPECT_TRUE(g_messageSeen.ownerDisabled);
    // The owner was disabled while the box was up and is enabled again afterwards.
    EXPECT_FALSE(owner.m_disabled);
    // The box is gone.
    EnterCriticalSection(&g_guiMapLock);
    const int windowsAfter = g_guiMap.GetCount();
    LeaveCriticalSection(&g_guiMapLock);
    EXPECT_EQ(windowsAfter, windowsBefore);
}

// --- The list box chosen with the mouse or the keyboard -------------------------------------

namespace
{
// A built list box with the rows alpha, beta and gamma.
SGuiList* BuildListBox(TestBox* box)
{
    // Returns null when the box or its LIST control cannot be made. Otherwise it adds alpha, beta
    // and gamma at the end of the root, in that order.
    if (!box->Create(BOX_TYPE_LIST, "Pick", nullptr))
        return nullptr;
    SGuiList* list = dynamic_cast<SGuiList*>(box->FindCtrlByName("LIST"));
    if (!list)
        return nullptr;
    for (const char* text : {"alpha", "beta", "gamma"})
        list->InsertItem(text, ID_ROOT, ID_LAST, ID_ROOT);
    return list;
}
}  // namespace

TEST(GuiListBox, DoubleClickOnARowAnswersOk)
{
    TestBox box;
    SGuiList* list = BuildListBox(&box);
    ASSERT_NE(list, nullptr);
    bool drawn = false;
    // Paints first so that the list has recorded its row rectangles. It then sends down, up,
    // double-click and up at 20, 5 inside the second row, in client coordinates built from the
    // client origin, the list's cell and the row rectangle.
    box.m_steps = {[&] {
                       // Painted now, so that the rows' places are known.
                       box.Redraw();
                       // Three hits mean all three rows were painted and can be addressed.
                       drawn = list->GetHits().GetCount() == 3;
                       const REC2& row = list->GetHits()[1]->rowRect;
                       const LPARAM at = MAKELPARAM(box.m_clientOriginX + list->m_cell->m_rect.x + row.x + 20,
                                                    box.m_clientOriginY + list->m_cell->m_rect.y + row.y + 5);
                       SendMessageA(box.m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
                       SendMessageA(box.m_hwnd, WM_LBUTTONUP, 0, at);
                       SendMessageA(box.m_hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
                       SendMessageA(box.m_hwnd, WM_LBUTTONUP, 0, at);
                       box.PostStep(1);
                   },
                   [&] { box.EndModal(NOT_ENDED); }};
    box.PostStep(0);
    EXPECT_EQ(box.DoModal(0, nullptr, nullptr), BOX_RESULT_OK);
    PumpGuiMessages();
    EXPECT_TRUE(drawn);
    // The chosen row's text is read back as item 2.
    EXPECT_EQ(box.GetItemText(2), "beta");
    EXPECT_EQ(box.m_hooks, "ok ");
}

TEST(GuiListBox, KeyboardSelectionAndEnterAnswerOk)
{
    TestBox box;
    SGuiList* list = BuildListBox(&box);
    ASSERT_NE(list, nullptr);
    box.m_steps = {[&] {
                       // The keys go through the window procedure, and after two Down presses the
                       // test expects Enter to choose beta, the second row.
                       for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN})
                           SendMessageA(box.m_hwnd, WM_KEYDOWN, key, 1);
                       box.PostStep(1);
                   },
                   [&] { box.EndModal(NOT_ENDED); }};
    box.PostStep(0);
    EXPECT_EQ(box.DoModal(list->m_id, nullptr, nullptr), BOX_RESULT_OK);
    PumpGuiMessages();
    EXPECT_EQ(box.GetItemText(2), "beta");
}
