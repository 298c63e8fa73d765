/*
 * Tests the text control by calling its methods directly rather than through the message loop:
 * creation defaults, options, caption and find state, the notifications its edits send, the
 * mapping between pixels and positions, scrolling, and drawing checked pixel by pixel. AddText
 * puts a control in a cell of a ProbeGui window, whose events land in the shared g_seen list;
 * tests clear that list before each step they count. LooseText gives a control a cell of its own,
 * with no window, for layout and drawing. Render draws through a fresh offscreen renderer into an
 * image that RgbAt, InkIn and PixelsOf read. Several tests compare that image byte for byte with
 * one drawn directly through SGpu with the same font, colour and box.
 */
#include "gui/text/SGuiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/SClipboard.h"
#include "tests/core/ClipboardWhenFree.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/SInit.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"
#include "tests/gui/text/TextTestSupport.h"
#include "tests/platform/HeldKeys.h"

namespace
{
// Only the codes of g_seen, in the order they arrived.
std::vector<int> SeenCodes()
{
    std::vector<int> codes;
    for (const SeenEvent& seen : g_seen)
        codes.push_back(seen.code);
    return codes;
}

// A created text control in a new control cell of the window.
SGuiText* AddText(SGui* window, uint64_t style)
{
    // The cell's local rectangle is fixed at 200 x 100, so layout and drawing do not depend on the
    // window's size.
    SGuiCell* cell = window->m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_localRect = REC2{0, 0, 200, 100};
    SGuiText* text = new SGuiText;
    text->m_cell = cell;
    cell->m_ctrls.Add(text);
    text->Create(style);
    return text;
}

// An editor in a cell of its own, no window.
struct LooseText
{
    // The cell is built with no window or parent, and its rectangle is set before Create so the
    // control is laid out in it from the start.
    explicit LooseText(uint64_t style, REC2 rect = REC2{0, 0, 200, 100}) : cell(nullptr, nullptr, nullptr)
    {
        cell.m_localRect = rect;
        text = new SGuiText;
        text->m_cell = &cell;
        cell.m_ctrls.Add(text);
        text->Create(style);
    }
    SGuiCell cell;
    SGuiText* text;
};

uint32_t RgbAt(const SImage& image, int x, int y)
{
    // Pixels are 4 bytes each, stored row after row: (3, 2) in an image 200 pixels wide starts at
    // byte (2 * 200 + 3) * 4 = 1612. The first byte becomes the low byte of the result and the
    // fourth is dropped. There is no bounds check, so the point must lie inside the image.
    const uint8_t* rgba = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * 4;
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16);
}

// Draws through the function on a fresh offscreen renderer and captures it.
void Render(SImage* image, int width, int height, const std::function<void(SGpu*)>& draw)
{
    // A fresh renderer for each call keeps images from sharing state. The checks are EXPECT, so a
    // failed step still lets the call return, and the image is read as it stands.
    SGpu gpu;
    EXPECT_TRUE(gpu.CreateOffscreen(width, height));
    EXPECT_TRUE(gpu.BeginDraw());
    draw(&gpu);
    EXPECT_TRUE(gpu.EndDraw());
    EXPECT_TRUE(gpu.CaptureToImage(image, nullptr));
}

std::string Rect(const REC2& r)
{
    // Formatted as "x,y,w,h", so a failing comparison prints the whole rectangle.
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
}

// Pixels of the rectangle that differ from the colour.
int InkIn(const SImage& image, REC2 rect, uint32_t background)
{
    // Counts every pixel of the rectangle whose colour is not the background; the rectangle must
    // lie inside the image.
    int ink = 0;
    for (int y = rect.y; y < rect.y + rect.h; y++)
        for (int x = rect.x; x < rect.x + rect.w; x++)
            ink += RgbAt(image, x, y) != background;
    return ink;
}

class TextNotifyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("text", 0, nullptr, nullptr, 4, false));
        text = AddText(&window, TEXT_STYLE_EDIT);
        // The text is loaded before g_seen is cleared, so only what each test does afterwards is
        // counted.
        text->SetText("abc\n\tdef\nghi");
        g_seen.clear();
    }
    void TearDown() override { g_seen.clear(); }

    ProbeGui window;
    SGuiText* text = nullptr;
};
}  // namespace

TEST(GuiText, CreateGivesEachLookItsColoursAndDefaults)
{
    const struct
    {
        uint64_t style;
        uint32_t back;
        uint32_t textColour;
        int margin;
        uint32_t align;
        uint32_t capabilities;
    } rows[] = {
        {TEXT_STYLE_STATUS | TEXT_STYLE_GROUP, 0x282828, 0x606060, 2, ALIGN_MIDDLE, 0},
        {TEXT_STYLE_GROUP, 0x282828, 0x808080, 2, ALIGN_MIDDLE, 0},
        {TEXT_STYLE_STATUS, 0x101010, 0x606060, 2, ALIGN_MIDDLE, 0},
        {0, 0x3C3C3C, 0xA0A0A0, 2, ALIGN_MIDDLE, 0},
        {TEXT_STYLE_EDIT, 0x25201C, 0xC0C0C0, 0, 0, 0x3FF},
    };
    // Each row creates a fresh control, so no row's settings reach the next, and every style gets
    // the indent option.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.style);
        SGuiText text;
        EXPECT_EQ(0x545854u, text.m_typeCode);  // "TXT"
        ASSERT_TRUE(text.Create(row.style));
        EXPECT_EQ(row.back, text.m_backColor);
        EXPECT_EQ(row.textColour, text.m_textColor);
        EXPECT_EQ(row.margin, text.m_marginLeft);
        EXPECT_EQ(row.margin, text.m_marginBottom);
        EXPECT_EQ(row.align, text.m_align);
        EXPECT_EQ(row.capabilities, text.m_capabilities);
        EXPECT_EQ(TEXT_OPTION_INDENT, text.m_option);
        EXPECT_EQ(std::string("Text"), text.GetTypeName().GetText());
    }
    // The editor style takes the third and fourth fonts of g_fonts and a horizontal scroll step of
    // 5.
    SGuiText editor;
    editor.Create(TEXT_STYLE_EDIT);
    EXPECT_EQ(&g_fonts[2], editor.m_font);
    EXPECT_EQ(&g_fonts[3], editor.m_boldFont);
    EXPECT_EQ(5, editor.m_scrollStepX);
}

TEST(GuiText, TextOptionIsWidenedWithItsSignAndSingleLineKeepsTheFirstLine)
{
    SGuiText text;
    text.Create(TEXT_STYLE_EDIT);
    text.SetText("a\nb\nc");
    // The 32-bit option is widened as a signed value: with bit 31 set, the upper 32 bits all
    // become ones, so 0x80000004 is stored as 0xFFFFFFFF80000004. Single-line then keeps "a" and
    // drops "b" and "c".
    text.SetTextOption(0x80000000u | static_cast<uint32_t>(TEXT_OPTION_SINGLELINE));
    EXPECT_EQ(0xFFFFFFFF80000004ull, text.m_option);
    EXPECT_EQ("a", Lines(text));
    // The option is replaced, not added to: only the read-only bit is left.
    text.SetTextOption(static_cast<uint32_t>(TEXT_OPTION_READONLY));
    EXPECT_EQ(TEXT_OPTION_READONLY, text.m_option);
}

TEST(GuiText, CaptionIsTheTextJoinedWithCrLf)
{
    SGuiText text;
    text.Create(0);
    EXPECT_FALSE(text.HasCaption());
    // The trailing break leaves an empty third line, and the returned caption joins all three
    // lines with CRLF, the trailing break included.
    EXPECT_EQ(1, text.SetCaption("a\r\nb\n"));
    EXPECT_EQ("a|b|", Lines(text));
    EXPECT_EQ(std::string("a\r\nb\r\n"), text.GetCaption().GetText());
    EXPECT_TRUE(text.HasCaption());
    // An empty caption still leaves one empty line, yet HasCaption reports false.
    text.SetCaption("");
    EXPECT_FALSE(text.HasCaption());
    EXPECT_EQ(1, text.GetLineCount());
}

TEST(GuiText, MatchCaseAndLineHeightAccessors)
{
    SGuiText text;
    text.Create(TEXT_STYLE_EDIT);
    g_matchCase = true;
    EXPECT_FALSE(text.IsMatchCase());  // the control keeps its own find state
    text.m_matchCase = true;
    g_matchCase = false;
    EXPECT_TRUE(text.IsMatchCase());

    // The line height follows the fonts in use: the editor's third font at first, then the
    // control's own font once SetFonts is given no fonts.
    EXPECT_EQ(g_fonts[2].GetLineHeight(), text.GetLineHeight());
    text.SetFonts(nullptr, nullptr);
    ASSERT_TRUE(text.m_ownFont.Create("Segoe UI", 20.0f, 0));
    EXPECT_EQ(text.m_ownFont.GetLineHeight(), text.GetLineHeight());
}

// Each editing operation that changes the text tells the owner and the
// control's parent (4026) and then the owner alone (3001).
TEST_F(TextNotifyTest, EditsSendTextChangeThenChange)
{
    const struct
    {
        const char* name;
        std::function<void(SGuiText*)> edit;
        const char* lines;
    } rows[] = {
        {"cut", [](SGuiText* t) { t->SetSelectionRaw(0, 1, 0, 3, -1); t->Cut(); }, "a|\tdef|ghi"},
        {"paste", [](SGuiText* t) { EXPECT_TRUE(SetClipboardTextWhenFree("p\nq")); t->SetSelectionRaw(2, 3, -1, -1, -1); t->Paste(); },
         "abc|\tdef|ghip|q"},
        {"delete", [](SGuiText* t) { t->SetSelectionRaw(0, 3, -1, -1, -1); t->Delete(); }, "abc\tdef|ghi"},
        {"replace", [](SGuiText* t) { t->SetSelectionRaw(1, 0, 1, 4, -1); t->ReplaceSelection("x"); }, "abc|x|ghi"},
        {"comment", [](SGuiText* t) { t->SetSelectionRaw(1, 0, -1, -1, -1); t->Comment(); }, "abc|\t//def|ghi"},
        {"undo", [](SGuiText* t) { t->ReplaceSelection("z"); g_seen.clear(); t->Undo(); }, "abc|\tdef|ghi"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        text->SetText("abc\n\tdef\nghi");
        text->m_scrollRequest = 0;
        g_seen.clear();
        row.edit(text);
        EXPECT_EQ(row.lines, Lines(*text));
        EXPECT_EQ((std::vector<int>{CTRL_NOTIFY_TEXT_CHANGE, GUI_NOTIFY_CHANGE}), SeenCodes());
        EXPECT_EQ(STextModel::SCROLL_CARET, text->m_scrollRequest);
    }

    text->SetText("//abc");
    g_seen.clear();
    // Uncomment removes the leading "//" and sends the same pair of codes.
    text->Uncomment();
    EXPECT_EQ("abc", Lines(*text));
    EXPECT_EQ((std::vector<int>{CTRL_NOTIFY_TEXT_CHANGE, GUI_NOTIFY_CHANGE}), SeenCodes());
}

TEST_F(TextNotifyTest, CutPutsTheSelectionOnTheClipboard)
{
    text->SetSelectionRaw(1, 4, 0, 2, -1);
    text->Cut();
    EXPECT_EQ(std::string("c\r\n\tdef"), GetClipboardTextWhenFree().GetText());
    text->Copy();  // nothing selected: the clipboard keeps the cut text
    EXPECT_EQ(std::string("c\r\n\tdef"), GetClipboardTextWhenFree().GetText());
}

TEST_F(TextNotifyTest, LoadingSelectingAndEditsThatChangeNothingSendNothing)
{
    // Loading, selection changes and copying send nothing, and each edit below finds nothing to
    // change, so g_seen must stay empty.
    text->SetText("other");
    text->SetSelection(0, 2, 0, 0, -1, false);
    text->SelectAll();
    text->Deselect();
    text->Copy();
    text->SetSelectionRaw(0, 5, -1, -1, -1);
    text->Delete();  // at the end of the last line
    text->Undo();    // nothing to undo
    text->SetSelectionRaw(0, 0, -1, -1, -1);
    text->Uncomment();  // no "//" to remove
    EXPECT_EQ("other", Lines(*text));
    EXPECT_TRUE(SeenCodes().empty());
}

TEST_F(TextNotifyTest, ReadOnlyRefusesEveryEditSilently)
{
    text->ReplaceSelection("x");  // an undo record for Undo to refuse
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_READONLY));
    ASSERT_TRUE(SetClipboardTextWhenFree("pasted"));
    g_seen.clear();
    const std::function<void(SGuiText*)> refused[] = {
        [](SGuiText* t) { t->Undo(); },
        [](SGuiText* t) { t->SetSelectionRaw(0, 0, 0, 2, -1); t->Cut(); },
        [](SGuiText* t) { t->Paste(); },
        [](SGuiText* t) { t->SetSelectionRaw(0, 0, -1, -1, -1); t->Delete(); },
        [](SGuiText* t) { t->Comment(); },
        [](SGuiText* t) { t->Uncomment(); },
    };
    // Each refused edit leaves the text, g_seen and the clipboard as they were: the Cut does not
    // copy its selection over "pasted".
    for (const auto& edit : refused)
        edit(text);
    EXPECT_EQ("xabc|\tdef|ghi", Lines(*text));
    EXPECT_TRUE(SeenCodes().empty());
    EXPECT_EQ(std::string("pasted"), GetClipboardTextWhenFree().GetText());
}

TEST_F(TextNotifyTest, SelectionSetsTheScrollRequest)
{
    text->SetSelection(2, 1, -1, -1, -1, false);
    EXPECT_EQ(STextModel::SCROLL_CARET, text->m_scrollRequest);
    // The last argument asks for the line to be centred rather than only shown.
    text->SetSelection(1, 1, -1, -1, -1, true);
    EXPECT_EQ(STextModel::SCROLL_CENTER, text->m_scrollRequest);
    text->m_scrollRequest = 0;
    text->Deselect();  // no selection: nothing to do
    EXPECT_EQ(0, text->m_scrollRequest);
    // Select All sets the caret request again.
    text->SelectAll();
    EXPECT_EQ(STextModel::SCROLL_CARET, text->m_scrollRequest);
}

TEST(GuiTextLayout, MarginsAndGutterPlaceTheTextArea)
{
    LooseText loose(TEXT_STYLE_EDIT);
    SGuiText* text = loose.text;
    text->m_marginLeft = text->m_marginTop = text->m_marginRight = text->m_marginBottom = 2;
    text->UpdateLayout();
    // Margins of 2 in a 200 x 100 cell leave 196 x 96 at (2, 2). With no line numbers the gutter
    // has no width but does have the cell's full height.
    EXPECT_EQ("2,2,196,96", Rect(text->m_textArea));
    EXPECT_EQ("0,0,0,100", Rect(text->m_gutter));

    // The gutter follows the line count's digits as edits go from 99 to 100
    // lines.
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_LINENUMBER));
    std::string lines;
    // 98 line breaks make 99 lines, the most that two digits can number.
    for (int i = 1; i < 99; i++)
        lines += "\n";
    text->SetText(lines.c_str());
    ASSERT_EQ(99, text->GetLineCount());
    const int narrow = text->m_gutter.w;
    const float charWidth = g_fonts[2].GetAverageCharWidth();
    // The gutter is the digit count times the average character width, plus 4. With a width of
    // 7.5, two digits give 19 pixels and three give 26, truncated from 26.5. The text area starts
    // the left margin's 2 pixels after the gutter.
    EXPECT_EQ(static_cast<int>(2 * charWidth + 4), narrow);
    EXPECT_EQ(narrow + 2, text->m_textArea.x);
    // A break at the start of the last line makes 100 lines, and the gutter widens at once,
    // without a new layout call.
    text->SetSelectionRaw(98, 0, -1, -1, -1);
    text->ReplaceSelection("\n");
    EXPECT_EQ(static_cast<int>(3 * charWidth + 4), text->m_gutter.w);
    EXPECT_EQ(text->m_gutter.w + 2, text->m_textArea.x);
}

TEST(GuiTextLayout, PixelsAndPositionsMeetWithTabsAndTheNearestBoundary)
{
    LooseText loose(TEXT_STYLE_EDIT);
    SGuiText* text = loose.text;
    text->m_marginLeft = text->m_marginTop = text->m_marginRight = text->m_marginBottom = 2;
    text->UpdateLayout();
    text->SetText("a\tb\nxy\nlast");
    const float w = g_fonts[2].GetAverageCharWidth();
    const float h = g_fonts[2].GetLineHeight();
    ASSERT_GT(w, 0.0f);

    VEC2 point;
    text->GetPointFromPos(&point, 0, 2);  // after the TAB: display column 4
    // x is the left margin plus the display column times the width, truncated; y is the top margin
    // plus the line number times the height.
    EXPECT_EQ(2 + static_cast<int>(4 * w), point.x);
    EXPECT_EQ(2, point.y);
    text->GetPointFromPos(&point, 1, 1);
    EXPECT_EQ(2 + static_cast<int>(w), point.x);
    EXPECT_EQ(2 + static_cast<int>(h), point.y);

    const struct
    {
        float column;  // display columns from the text area's left edge
        int row;
        int line;
        int hit;
    } rows[] = {
        {0.1f, 0, 0, 0},   // 1 pixel inside the first row hits the first line
        {0.6f, 0, 0, 1},   // nearest boundary: after 'a'
        {2.6f, 0, 0, 1},   // inside the TAB: before it
        {3.6f, 0, 0, 2},   // nearest boundary is the TAB's end
        {1.2f, 1, 1, 1},
        {9.0f, 1, 1, 2},   // past the line's end
        {1.0f, 5, 2, 4},   // below the last line: the text's end
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.column);
        int line = -2;
        int column = -2;
        // The column is turned into pixels with rounding, and the row's top is moved down 1 pixel.
        // With a width of 8, 0.6 columns is 5 pixels, so x is 7: nearer the boundary after 'a' at
        // 10 than the one before it at 2. The TAB covers display columns 1 to 4, so 2.6 is nearer
        // its start and 3.6 nearer its end.
        text->GetPosFromPoint(2 + static_cast<int>(std::lround(row.column * w)),
                              2 + static_cast<int>(row.row * h) + 1, &line, &column);
        EXPECT_EQ(row.line, line);
        EXPECT_EQ(row.hit, column);
    }
    int line = 0;
    int column = 0;
    // A point in the left margin, outside the text area, hits nothing, and -1 is reported for both
    // the line and the column.
    text->GetPosFromPoint(1, 10, &line, &column);  // in the margin
    EXPECT_EQ(-1, line);
    EXPECT_EQ(-1, column);
}

TEST(GuiTextLayout, CaretRowAndScrollRequestsFollowThePaint)
{
    LooseText loose(TEXT_STYLE_EDIT, REC2{0, 0, 200, 100});
    SGuiText* text = loose.text;
    text->m_marginLeft = text->m_marginTop = text->m_marginRight = text->m_marginBottom = 2;
    text->UpdateLayout();
    std::string lines;
    for (int i = 0; i < 100; i++)
        lines += "line\n";
    text->SetText(lines.c_str());
    const int visible = text->GetVisibleLines();
    const float h = g_fonts[2].GetLineHeight();
    ASSERT_GT(visible, 1);

    // Painting applies and clears the pending scroll request and sets the content and view sizes.
    const auto paint = [&] {
        REC2 inner = text->GetInnerRect();
        SImage image;
        Render(&image, 200, 100, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
    };
    text->SetSelection(50, 1, -1, -1, -1, true);
    paint();
    EXPECT_EQ(50 - visible / 2, text->m_scrollY);
    EXPECT_EQ(0, text->m_scrollRequest);
    EXPECT_EQ(101, text->m_contentHeight);
    EXPECT_EQ(visible, text->m_viewHeight);

    text->SetSelection(70, 0, -1, -1, -1, false);
    paint();
    EXPECT_EQ(70 - visible + 1, text->m_scrollY);

    // A click 1 pixel below the first drawn row's top hits the first visible
    // line, and that line's caret is drawn in the same row.
    int line = 0;
    int column = 0;
    text->GetPosFromPoint(4, 3, &line, &column);
    EXPECT_EQ(text->m_scrollY, line);
    text->m_caretActive = true;
    text->m_caretHeight = static_cast<int>(h);
    text->SetSelection(line, 0, -1, -1, -1, false);
    paint();
    // The caret rectangle is placed at the text area's top-left corner, inside the margins of 2,
    // on the first visible row.
    EXPECT_EQ(2, text->m_caretRect.y);
    EXPECT_EQ(2, text->m_caretRect.x);

    // ScrollToLine centres at once, without a paint, and moves the view back to column 0.
    text->ScrollToLine(10);
    EXPECT_EQ(10 - visible / 2, text->m_scrollY);
    EXPECT_EQ(0, text->m_scrollX);
}

TEST(GuiTextLayout, ZeroFontMetricsNeverDivide)
{
    LooseText loose(TEXT_STYLE_EDIT);
    SGuiText* text = loose.text;
    text->SetFonts(nullptr, nullptr);  // own fonts never made: no metrics
    // A horizontal offset is set so that the drawing also meets a scrolled view whose characters
    // have no width.
    text->m_scrollX = 3;
    text->SetText("abc\tdef\nxyz");
    EXPECT_EQ(1, text->GetVisibleLines());
    EXPECT_EQ(1, text->GetVisibleColumns());
    int line = -2;
    int column = -2;
    text->GetPosFromPoint(50, 0, &line, &column);
    EXPECT_EQ(0, line);
    REC2 inner = text->GetInnerRect();
    SImage image;
    Render(&image, 200, 100, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
}

namespace
{
constexpr uint32_t LABEL_BACK = 0x202020;
constexpr uint32_t LABEL_INK = 0xF0F0F0;
}  // namespace

TEST(GuiTextDraw, WrappingLabelWrapsInsideItsBox)
{
    const char* caption = "many short words that together are far wider than the box they are drawn into";
    // The same caption in a label 300 pixels wide, drawn once without wrapping and once with it.
    for (bool wrapping : {false, true})
    {
        SCOPED_TRACE(wrapping);
        LooseText loose(0, REC2{0, 0, 300, 100});
        SGuiText* text = loose.text;
        text->m_align = 0;
        text->m_backColor = LABEL_BACK;
        text->m_textColor = LABEL_INK;
        text->SetCaption(caption);
        if (wrapping)
            text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_WRAPPING));
        REC2 inner = text->GetInnerRect();
        SImage image;
        Render(&image, 300, 100, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
        // Labels draw with the first font, so its line height places the rows. The second row's
        // rectangle starts 1 pixel below the end of the first row.
        const int lineHeight = static_cast<int>(g_fonts[0].GetLineHeight());
        // Ink on the first row either way; on the second only when wrapped.
        EXPECT_GT(InkIn(image, REC2{2, 2, 296, lineHeight}, LABEL_BACK), 0);
        const int second = InkIn(image, REC2{2, 2 + lineHeight + 1, 296, lineHeight}, LABEL_BACK);
        if (wrapping)
            EXPECT_GT(second, 0);
        else
            EXPECT_EQ(0, second);
    }
}

TEST(GuiTextDraw, StatusGripOnlyWhileTheWindowIsRestored)
{
    ProbeGui window;
    ASSERT_TRUE(window.Create("status", 0, nullptr, nullptr, 4, false));
    SGuiText* text = AddText(&window, TEXT_STYLE_STATUS);
    for (bool restored : {true, false})
    {
        SCOPED_TRACE(restored);
        // Drawn twice, with the window marked restored and then not. The grip points carry the
        // status text colour only while restored and the background colour otherwise; the last two
        // points lie just outside the grip and keep the background both times.
        window.m_restored = restored;
        REC2 inner = text->GetInnerRect();
        SImage image;
        Render(&image, 200, 100, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
        const uint32_t grip = restored ? 0x606060u : 0x101010u;
        EXPECT_EQ(grip, RgbAt(image, 197, 98));  // k = 0: the lowest line, up to its end
        EXPECT_EQ(grip, RgbAt(image, 186, 98));  // its left end
        EXPECT_EQ(grip, RgbAt(image, 196, 88));  // k = 5
        EXPECT_EQ(grip, RgbAt(image, 198, 86));  // the dot
        EXPECT_EQ(0x101010u, RgbAt(image, 185, 98));
        EXPECT_EQ(0x101010u, RgbAt(image, 198, 97));
    }
}

TEST(GuiTextDraw, PasswordDrawsBulletsNotTheText)
{
    LooseText loose(0, REC2{0, 0, 200, 40});
    SGuiText* text = loose.text;
    text->m_backColor = LABEL_BACK;
    text->m_textColor = LABEL_INK;
    text->SetCaption("Wo0");
    // The option is set after the caption. The drawn control must match the bullet reference byte
    // for byte and differ from the plain-text reference.
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_PASSWORD));
    REC2 inner = text->GetInnerRect();
    SImage drawn;
        Render(&drawn, 200, 40, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
    REC2 box = inner;
    // The reference box is the inner rectangle less 2 pixels on each side, and the count of 3
    // matches the caption's length.
    box.Inflate(-2);
    const auto reference = [&](SImage* image, bool bullets) {
        Render(image, 200, 40, [&](SGpu* gpu) {
            gpu->FillRectangle(&inner, LABEL_BACK);
            gpu->m_font = &g_fonts[0];
            if (bullets)
                gpu->DrawPassword(&box, LABEL_INK, ALIGN_MIDDLE, 3);
            else
                gpu->DrawString("Wo0", &box, LABEL_INK, ALIGN_MIDDLE, 3);
        });
    };
    SImage bullets;
    SImage plain;
    reference(&bullets, true);
    reference(&plain, false);
    // The reference must not be blank, or the byte comparison could pass with nothing drawn at
    // all.
    ASSERT_GT(InkIn(bullets, inner, LABEL_BACK), 0);
    EXPECT_EQ(0, std::memcmp(drawn.GetPixels(), bullets.GetPixels(), 200 * 40 * 4));
    EXPECT_NE(0, std::memcmp(drawn.GetPixels(), plain.GetPixels(), 200 * 40 * 4));
}

TEST(GuiTextDraw, SelectionBandCoversSelectedLineBreaksByHalfACharacter)
{
    LooseText loose(TEXT_STYLE_EDIT, REC2{0, 0, 200, 120});
    SGuiText* text = loose.text;
    // Lines of spaces: only the band and the background show.
    text->SetText("\n\n      \n   \n    ");
    text->SetSelectionRaw(4, 0, 2, 3, -1);
    REC2 inner = text->GetInnerRect();
    SImage image;
        Render(&image, 200, 120, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
    const float w = g_fonts[2].GetAverageCharWidth();
    const float h = g_fonts[2].GetLineHeight();
    // Samples the middle of the row at the given display column. The editor has no margins here,
    // so the column times the width is the pixel.
    const auto at = [&](float column, int row) {
        return RgbAt(image, static_cast<int>(column * w), static_cast<int>((row + 0.5f) * h));
    };
    const uint32_t band = 0x303030;  // not focused
    const uint32_t back = 0x25201C;
    EXPECT_EQ(back, at(2.5f, 2));
    EXPECT_EQ(band, at(3.2f, 2));
    EXPECT_EQ(band, at(6.1f, 2));  // the selected line break
    EXPECT_EQ(back, at(6.8f, 2));
    EXPECT_EQ(band, at(0.2f, 3));
    EXPECT_EQ(band, at(3.1f, 3));
    EXPECT_EQ(back, at(3.8f, 3));
    EXPECT_EQ(back, at(0.2f, 4));
    EXPECT_EQ(back, at(0.5f, 1));
}

TEST(GuiTextDraw, OwnerDrawsOverTheBackgroundWithItsColour)
{
    struct DrawProbe : ProbeGui
    {
        int64_t OnCtrlEvent(SGuiBase* ctrl, int code, int64_t a, int64_t b, void* data) override
        {
            // With the draw option set, the control sends the renderer in a, a pointer to the
            // rectangle in b and a block of 64 bytes in data. The probe copies all three before
            // passing the event on.
            if (code == CTRL_NOTIFY_TEXT_DRAW)
            {
                std::memcpy(block, data, sizeof(block));
                rect = *reinterpret_cast<const REC2*>(b);
                gpu = reinterpret_cast<SGpu*>(a);
            }
            return ProbeGui::OnCtrlEvent(ctrl, code, a, b, data);
        }
        uint8_t block[64];
        REC2 rect{};
        SGpu* gpu = nullptr;
    } window;
    ASSERT_TRUE(window.Create("draw", 0, nullptr, nullptr, 4, false));
    SGuiText* text = AddText(&window, 0);
    text->m_backColor = 0x123456;
    text->m_option |= CTRL_OPTION_DRAW;
    // Every byte is set to 0xCC first, so any byte the notification does not fill would show.
    std::memset(window.block, 0xCC, sizeof(window.block));
    g_seen.clear();
    REC2 inner = text->GetInnerRect();
    SGpu* used = nullptr;
    SImage image;
    Render(&image, 200, 100, [&](SGpu* gpu) {
        used = gpu;
        text->Draw(gpu, &inner);
    });
    // The expected block holds the back colour as a 64-bit value in its first 8 bytes, and every
    // other byte is zero.
    uint8_t expected[64] = {};
    const uint64_t colour = 0x123456;
    std::memcpy(expected, &colour, sizeof(colour));
    EXPECT_EQ(0, std::memcmp(expected, window.block, sizeof(expected)));
    EXPECT_EQ(Rect(inner), Rect(window.rect));
    EXPECT_EQ(used, window.gpu);
    g_seen.clear();
}

namespace
{
// Refuses every keyword and records what the hook was asked.
class RefusingText : public SGuiText
{
public:
    // Returning 1 refuses the keyword, so its run is drawn in the plain colour. The arguments of
    // each call are kept in asked.
    int SkipKeyword(int keyword, int line, int columnBefore, int columnAfter) override
    {
        asked.push_back({keyword, line, columnBefore, columnAfter});
        return 1;
    }
    std::vector<std::vector<int>> asked;
};

// Pixels of the row band between two display columns that have exactly the
// colour.
int PixelsOf(const SImage& image, uint32_t colour, float fromColumn, float toColumn, int row)
{
    // The band is one row tall and spans the columns times the average width. Editors have no left
    // margin, so columns map straight to pixels.
    const float w = g_fonts[2].GetAverageCharWidth();
    const float h = g_fonts[2].GetLineHeight();
    int count = 0;
    for (int y = static_cast<int>(row * h); y < static_cast<int>((row + 1) * h); y++)
        for (int x = static_cast<int>(fromColumn * w); x < static_cast<int>(toColumn * w); x++)
            count += RgbAt(image, x, y) == colour;
    return count;
}
}  // namespace

TEST(GuiTextDraw, RunsTakeTheColoursOfTheirKind)
{
    constexpr uint32_t keyword = 0x0000FF;
    constexpr uint32_t comment = 0x00FF00;
    constexpr uint32_t plain = 0xFFFFFF;
    for (bool refused : {false, true})
    {
        SCOPED_TRACE(refused);
        SGuiCell cell(nullptr, nullptr, nullptr);
        cell.m_localRect = REC2{0, 0, 300, 60};
        // Only the refused pass builds a RefusingText; ctrl points to whichever control was built.
        RefusingText* text = refused ? new RefusingText : nullptr;
        SGuiText* ctrl = refused ? text : new SGuiText;
        ctrl->m_cell = &cell;
        cell.m_ctrls.Add(ctrl);
        ctrl->Create(TEXT_STYLE_EDIT);
        ctrl->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_COMMENTCOLOR));
        ctrl->m_textColor = plain;
        ctrl->m_commentColor = comment;
        ctrl->AddKeyword("int", keyword, false);
        // The TAB expands to 4 columns: "int" sits at display columns 4 to 7.
        ctrl->SetText("x\n\tint MM; // int");
        REC2 inner = ctrl->GetInnerRect();
        SImage image;
        Render(&image, 300, 60, [&](SGpu* gpu) { ctrl->Draw(gpu, &inner); });

        EXPECT_EQ(0, PixelsOf(image, keyword, 0, 4, 1));
        EXPECT_EQ(refused ? 0 : 1, PixelsOf(image, keyword, 4, 7, 1) > 0);
        EXPECT_EQ(refused ? 1 : 0, PixelsOf(image, plain, 4, 7, 1) > 0);
        EXPECT_GT(PixelsOf(image, plain, 8, 10, 1), 0);    // "MM" without TEXT_OPTION_UPPERCOLOR
        EXPECT_GT(PixelsOf(image, comment, 12, 18, 1), 0);  // "// int" in the comment colour
        EXPECT_EQ(0, PixelsOf(image, keyword, 12, 18, 1));
        if (refused)
        {
            // The hook is asked once, for the "int" before the comment; the one inside the comment
            // is never offered to it.
            EXPECT_EQ((std::vector<std::vector<int>>{{0, 1, 0, 4}}), text->asked);
        }
    }
}

TEST(GuiTextDraw, BackgroundColourFollowsStateAndKind)
{
    const struct
    {
        const char* name;
        uint64_t style;
        bool hasText;
        bool enabled;
        uint64_t option;
        uint32_t backColor;
        uint32_t expected;
    } rows[] = {
        {"editor", TEXT_STYLE_EDIT, true, true, 0, 0x112233, 0x112233},
        {"editor without text", TEXT_STYLE_EDIT, false, true, 0, 0x112233, 0x303030},
        {"disabled editor", TEXT_STYLE_EDIT, true, false, 0, 0x112233, 0x303030},
        {"read-only editor", TEXT_STYLE_EDIT, true, true, TEXT_OPTION_READONLY, 0x112233, 0x404040},
        {"read-only label", 0, true, true, TEXT_OPTION_READONLY, 0x112233, 0x112233},
        {"disabled label", 0, false, false, 0, 0x112233, 0x303030},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        LooseText loose(row.style);
        SGuiText* text = loose.text;
        text->m_backColor = row.backColor;
        text->m_readOnlyBackColor = 0x404040;
        // Only rows marked as having text load some, even if it is empty. Without a SetText the
        // editor is filled with 0x303030, as a disabled one is, while a read-only label keeps its
        // own back colour.
        if (row.hasText)
            text->SetText("");
        text->m_enabled = row.enabled;
        text->m_option = row.option;
        REC2 inner = text->GetInnerRect();
        SImage image;
        Render(&image, 200, 100, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
        // The sample point (150, 80) lies clear of any text, so it shows only the fill.
        EXPECT_EQ(row.expected, RgbAt(image, 150, 80));
    }

    // The default colour value stands for the background colour.
    LooseText loose(TEXT_STYLE_EDIT);
    loose.text->m_backColor = 0x445566;
    // No text is loaded, as in the row without text, yet with the disabled colour at the default
    // value the back colour 0x445566 is drawn instead of 0x303030.
    loose.text->m_disabledBackColor = GUI_DEFAULT_COLOR;
    REC2 inner = loose.text->GetInnerRect();
    SImage image;
    Render(&image, 200, 100, [&](SGpu* gpu) { loose.text->Draw(gpu, &inner); });
    EXPECT_EQ(0x445566u, RgbAt(image, 150, 80));
}

TEST(GuiTextDraw, CurrentLineBoxOnlyInAFocusedEditableMultiLineEditor)
{
    ProbeGui window;
    ASSERT_TRUE(window.Create("box", 0, nullptr, nullptr, 4, false));
    SGuiText* text = AddText(&window, TEXT_STYLE_EDIT);
    const float h = g_fonts[2].GetLineHeight();
    const int top = static_cast<int>(h);        // row 1
    const int middle = static_cast<int>(1.5f * h);
    const struct
    {
        const char* name;
        bool focused;
        uint64_t option;
        const char* lines;
        uint32_t leftEdge;
        uint32_t topEdge;
    } rows[] = {
        {"focused", true, 0, " a\n bc", 0x3D372B, 0x3D372B},
        {"leading TABs painted over", true, 0, "a\n\tbc", 0x25201C, 0x3D372B},
        {"not focused", false, 0, " a\n bc", 0x25201C, 0x25201C},
        {"read-only", true, TEXT_OPTION_READONLY, " a\n bc", 0x404040, 0x404040},
        {"single-line", true, TEXT_OPTION_SINGLELINE, " a\n bc", 0x25201C, 0x25201C},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The option is cleared before loading, so single-line cannot cut the text to one line;
        // the row's own option is set only afterwards.
        text->m_option = 0;
        text->m_readOnlyBackColor = 0x404040;
        text->SetText(row.lines);
        text->m_option = row.option;
        // The single-line control keeps its caret line 0: show that row.
        const int line = (row.option & TEXT_OPTION_SINGLELINE) ? 0 : 1;
        // Puts the caret on the row being sampled, at column 1.
        text->SetSelectionRaw(line, 1, -1, -1, -1);
        window.SetFocusCtrl(row.focused ? text : nullptr, false);
        ASSERT_EQ(row.focused, text->IsFocused());
        REC2 inner = text->GetInnerRect();
        SImage image;
        Render(&image, 200, 100, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
        const int rowTop = line * static_cast<int>(h);
        // The left edge is sampled at x 0, halfway down the caret row, and the top edge at x 150
        // on the row's first pixel; 0x3D372B there means the box is drawn. With a leading TAB the
        // left edge is painted over and shows the background.
        EXPECT_EQ(row.leftEdge, RgbAt(image, 0, rowTop + middle - top));
        EXPECT_EQ(row.topEdge, RgbAt(image, 150, rowTop));
    }
    window.SetFocusCtrl(nullptr, false);
}

TEST(GuiTextDraw, GutterShowsNumbersAndMarksRowsBelowTheText)
{
    LooseText loose(TEXT_STYLE_EDIT);
    SGuiText* text = loose.text;
    text->m_gutterColor = 0x0000AA;
    text->m_gutterBelowColor = 0x00AA00;
    text->m_lineNumberColor = 0xFFFFFF;
    text->SetTextOption(static_cast<uint32_t>(TEXT_OPTION_LINENUMBER));
    text->SetText("a\nb");
    REC2 inner = text->GetInnerRect();
    SImage image;
    Render(&image, 200, 100, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
    const int h = static_cast<int>(g_fonts[2].GetLineHeight());
    const REC2 firstCell = {0, 0, text->m_gutter.w, h};
    // Rows that hold text use the gutter colour, and the first row has ink from its number.
    EXPECT_EQ(0x0000AAu, RgbAt(image, 0, 1));
    EXPECT_GT(InkIn(image, firstCell, 0x0000AA), 0);  // "1"
    // The text has two lines, so the third row lies below it: it takes the other colour and holds
    // no number. The ink check leaves out one pixel at the top and one at the bottom of the row.
    EXPECT_EQ(0x00AA00u, RgbAt(image, 0, 2 * h + 2));
    EXPECT_EQ(0, InkIn(image, REC2{0, 2 * h + 1, text->m_gutter.w, h - 2}, 0x00AA00));
}

TEST(GuiTextKeys, DeleteWithShiftHeldTakesTheWholeCaretLine)
{
    ProbeGui window;
    const REC2 rect = {0, 0, 200, 100};
    ASSERT_TRUE(window.Create("shift", 0, &rect, nullptr, 4, false));
    SGuiText* text = AddText(&window, TEXT_STYLE_EDIT);
    window.m_visible = true;
    ShowWindow(window.m_hwnd, SW_SHOW);
    SetForegroundWindow(window.m_hwnd);
    PumpGuiMessages();

    text->SetText("abc\ndef");
    text->SetSelectionRaw(0, 1, -1, -1, -1);
    // Without Shift, Delete removes the character after the caret, "b".
    text->Delete();
    EXPECT_EQ("ac|def", Lines(*text));

    {
        HeldKeys shift({VK_SHIFT});
        ASSERT_TRUE(shift.Held());
        // With Shift held, Delete removes the whole caret line and its break, and one Undo brings
        // them back.
        text->Delete();
    }
    EXPECT_EQ("def", Lines(*text));
    text->Undo();
    EXPECT_EQ("ac|def", Lines(*text));
    window.m_visible = false;
    ShowWindow(window.m_hwnd, SW_HIDE);
}

TEST(GuiTextDraw, RunsScrolledPastTheLeftEdgeStartAtTheTextArea)
{
    const auto draw = [](SImage* image, const char* line, int scrollX) {
        LooseText loose(TEXT_STYLE_EDIT, REC2{0, 0, 40, 30});
        SGuiText* text = loose.text;
        text->m_marginLeft = 10;
        text->m_textColor = 0xFFFFFF;
        text->UpdateLayout();
        text->SetText(line);
        // The content and view sizes are set by hand, as a paint would set them, so a scroll of 3
        // columns is within range; after the draw the scroll must be unchanged.
        text->m_contentWidth = static_cast<int>(std::strlen(line));
        text->m_viewWidth = text->GetVisibleColumns();
        text->m_contentHeight = 1;
        text->m_viewHeight = 1;
        text->m_scrollX = scrollX;
        REC2 inner = text->GetInnerRect();
        Render(image, 40, 30, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
        EXPECT_EQ(scrollX, text->m_scrollX);
    };
    SImage scrolled;
    SImage reference;
    draw(&scrolled, "abcdefgh", 3);
    draw(&reference, "defgh", 0);
    ASSERT_GT(InkIn(reference, REC2{10, 0, 30, 30}, 0x25201C), 0);
    // Scrolled by 3 columns, "abcdefgh" must match "defgh" drawn unscrolled, byte for byte, and
    // the cut-off "abc" must leave no ink in the 10-pixel margin.
    EXPECT_EQ(0, InkIn(scrolled, REC2{0, 0, 10, 30}, 0x25201C));  // nothing in the margin
    EXPECT_EQ(0, std::memcmp(scrolled.GetPixels(), reference.GetPixels(), 40 * 30 * 4));
}

TEST(GuiTextDraw, AnEditorWithoutTextDrawsNoLinesAndEndsItsCaret)
{
    ProbeGui window;
    ASSERT_TRUE(window.Create("caret", 0, nullptr, nullptr, 4, false));
    SGuiText* text = AddText(&window, TEXT_STYLE_EDIT);
    text->m_caretActive = true;
    window.m_caretCtrl = text;
    REC2 inner = text->GetInnerRect();
    SImage image;
    Render(&image, 200, 100, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
    // With no text, drawing stops the caret and clears the window's caret control, and the inner
    // rectangle shows only the fill.
    EXPECT_FALSE(text->m_caretActive);
    EXPECT_EQ(nullptr, window.m_caretCtrl);
    EXPECT_EQ(0, InkIn(image, inner, 0x303030));
}

TEST(GuiTextLayout, LayoutEventPlacesTheTextAreaInTheNewCell)
{
    LooseText loose(TEXT_STYLE_EDIT);
    loose.text->m_marginLeft = 3;
    loose.cell.m_localRect = REC2{0, 0, 120, 50};
    loose.text->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    // A left margin of 3 in a 120 x 50 cell gives a text area 117 pixels wide; the editor's other
    // margins are 0.
    EXPECT_EQ("3,0,117,50", Rect(loose.text->m_textArea));
    // A vertical bar that shows takes its width from the text area.
    loose.text->m_vScroll = true;
    // Ten lines of content in a view of 2 make the vertical bar show, and the next layout takes
    // the bar's width, here 8 pixels, from the text area.
    loose.text->SetContentSize(0, 10);
    loose.text->SetViewSize(0, 2);
    loose.text->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr);
    EXPECT_EQ("3,0,109,50", Rect(loose.text->m_textArea));
}

TEST(GuiTextDraw, LabelTextTakesItsFontColourAndMargins)
{
    const struct
    {
        const char* name;
        uint64_t option;
        bool enabled;
        int font;
        uint32_t colour;
    } rows[] = {
        {"plain", 0, true, 0, LABEL_INK},
        {"bold", TEXT_OPTION_BOLD, true, 1, LABEL_INK},
        {"read-only", TEXT_OPTION_READONLY, true, 0, 0x707070},
        {"disabled", 0, false, 0, 0x707070},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        LooseText loose(0, REC2{0, 0, 200, 40});
        SGuiText* text = loose.text;
        text->m_backColor = LABEL_BACK;
        text->m_disabledBackColor = LABEL_BACK;
        text->m_textColor = LABEL_INK;
        text->m_marginLeft = 7;
        text->SetCaption("Label");
        text->m_option = row.option;
        text->m_enabled = row.enabled;
        REC2 inner = text->GetInnerRect();
        SImage drawn;
        Render(&drawn, 200, 40, [&](SGpu* gpu) { text->Draw(gpu, &inner); });
        SImage reference;
        Render(&reference, 200, 40, [&](SGpu* gpu) {
            gpu->FillRectangle(&inner, LABEL_BACK);
            gpu->m_font = &g_fonts[row.font];
            // The reference box is 7 from the left and 2 from the top, with a width of 200 less 7
            // on the left and 2 on the right, and the 5 is the caption's length. Read-only and
            // disabled labels draw in 0x707070, and bold labels in the second font.
            const REC2 box = {7, 2, 200 - 9, 36};
            gpu->DrawString("Label", &box, row.colour, ALIGN_MIDDLE, 5);
        });
        EXPECT_EQ(0, std::memcmp(drawn.GetPixels(), reference.GetPixels(), 200 * 40 * 4));
    }
}

TEST(GuiTextFactory, LayoutKeysOfTextControlsAndTheUserPlaceholder)
{
    ProbeGui window;
    const REC2 rect = {0, 0, 200, 100};
    ASSERT_TRUE(window.Create("factory", 0, &rect, nullptr, 4, false));
    SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
    cell->m_kind = GUI_CELL_CTRL;
    cell->m_localRect = REC2{0, 0, 200, 100};
    for (bool edit : {false, true})
    {
        SCOPED_TRACE(edit);
        // The C++ literal gives the JSON two backslashes, which decode to one, so the caption
        // arrives as a backslash and an n. The expected lines show that the control breaks the
        // line there.
        const std::string keys = "{\"type\":" + std::to_string(CTRL_TYPE_TXT) +
                                 ",\"style\":1,\"caption\":\"A\\\\nB\",\"align\":17,\"margin\":3,\"imageMode\":5}";
        std::unique_ptr<SJsonObj> object = ParseObject(keys.c_str());
        SGuiText* text =
            dynamic_cast<SGuiText*>(SGui::CreateCtrlFromJson(object.get(), cell, -1, &window, edit));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ("A|B", Lines(*text));
        EXPECT_EQ(17u, text->m_align);
        EXPECT_EQ(5, text->m_imageMode);
        EXPECT_EQ(3, text->m_marginLeft);
        // The single margin key sets both the left and the bottom margin, and the text area is
        // already laid out with them.
        EXPECT_EQ(3, text->m_marginBottom);
        EXPECT_EQ(3, text->m_textArea.x);  // laid out with the margins
        EXPECT_EQ(edit ? 1 : 0, text->m_keywords.GetCount());
        if (edit)
        {
            EXPECT_EQ(0, text->m_keywords.FindSorted("int"));
            EXPECT_EQ(0xD69C56u, text->m_keywordColors[0]);
            EXPECT_FALSE(text->m_keywordBold[0]);
        }
    }

    const std::string user = "{\"type\":" + std::to_string(CTRL_TYPE_USR) + "}";
    std::unique_ptr<SJsonObj> object = ParseObject(user.c_str());
    // A user control type comes back as a text placeholder captioned "User Control", centred both
    // ways, with the back and text colours checked below.
    SGuiText* placeholder =
        dynamic_cast<SGuiText*>(SGui::CreateCtrlFromJson(object.get(), &window.m_root, -1, &window, false));
    ASSERT_NE(nullptr, placeholder);
    EXPECT_STREQ("User Control", placeholder->GetCaption().GetText());
    EXPECT_EQ(static_cast<uint32_t>(ALIGN_CENTER | ALIGN_MIDDLE), placeholder->m_align);
    EXPECT_EQ(0xF8F8F8u, placeholder->m_backColor);
    EXPECT_EQ(0x080808u, placeholder->m_textColor);
}
