#include <windows.h>

#include <d2d1_1.h>
#include <gtest/gtest.h>

#include "core/SJsonObj.h"
#include "editors/diagram/SDiagramBoard.h"
#include "editors/diagram/SGuiDiagram.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"
#include "platform/SGpuApp.h"
#include "tests/editors/graph/GraphTestOwner.h"
#include "tests/platform/GpuTestPixels.h"

namespace
{
// Whether the pixel shows the colour (0xAABBGGRR), within a small tolerance
// for Direct2D's rounding.
bool Shows(const TargetPixels& pixels, int x, int y, uint32_t colour)
{
    const int red = colour & 0xFF;
    const int green = (colour >> 8) & 0xFF;
    const int blue = (colour >> 16) & 0xFF;
    return std::abs(pixels.Red(x, y) - red) <= 2 && std::abs(pixels.Green(x, y) - green) <= 2 &&
           std::abs(pixels.Blue(x, y) - blue) <= 2;
}

// Where a diagram's boxes (fill 0x575027, outline 0x433E1E) show between
// columns left and right; w 0 when nowhere.
REC2 DiagramInk(const TargetPixels& pixels, int left, int right)
{
    int x0 = right, y0 = pixels.height, x1 = -1, y1 = -1;
    for (int y = 0; y < pixels.height; y++)
    {
        for (int x = left; x < right; x++)
        {
            if (Shows(pixels, x, y, 0x575027) || Shows(pixels, x, y, 0x433E1E))
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? REC2{0, 0, 0, 0} : REC2{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Gives the section a diagram of a box of the given type at (x, 7000) and
// one of type 0 at (x + 120, 7000).
void SetSectionDiagram(SGraphSection* section, int type, int x)
{
    const std::string text = R"({"board":{"nextid":3,"boxes":[{"type":)" + std::to_string(type) +
                             R"(,"id":1,"x":)" + std::to_string(x) + R"(,"y":7000},{"type":0,"id":2,"x":)" +
                             std::to_string(x + 120) + R"(,"y":7000}],"links":[]}})";
    SJsonObj json;
    ASSERT_TRUE(json.Parse(text.c_str()));
    section->diagram.CopyFrom(&json);
}

// A 400 x 300 off-screen renderer showing a board whose owner's cell covers
// it; the renderer's current font is the toolkit's regular font.
class GraphDrawTest : public testing::Test
{
protected:
    GraphTestOwner owner;
    SGraphBoard board{&owner};
    SGpu gpu;
    SFont courier;
    SGuiDiagram diagram;

    void SetUp() override
    {
        ASSERT_TRUE(g_gpuApp && g_gpuApp->HasDevice());
        ASSERT_TRUE(gpu.CreateOffscreen(400, 300));
        ASSERT_TRUE(courier.Create("Courier New", 13.0f, 0));
        gpu.m_font = &g_fonts[0];
        owner.cellRect = {0, 0, 400, 300};
        owner.innerRect = {0, 0, 400, 300};
        owner.descriptionFont = &courier;
        ASSERT_TRUE(diagram.Create(0));
        owner.sectionDiagram = &diagram;
    }

    TargetPixels DrawBoard()
    {
        TargetPixels pixels;
        EXPECT_TRUE(gpu.BeginDraw());
        gpu.GetDeviceContext()->Clear(D2D1::ColorF(0, 0, 0, 1));
        board.Draw(&gpu);
        EXPECT_TRUE(gpu.EndDraw());
        EXPECT_TRUE(ReadTargetPixels(gpu, &pixels));
        return pixels;
    }
};
}  // namespace

// A 128-pixel column: its header band and the gap after it in 0x282828, two
// grip bars in 0x606060 with the background between them; a box's body in
// its fill colour, framed and headed in its frame colour.
TEST_F(GraphDrawTest, SectionAndBoxColours)
{
    board.InsertSection(nullptr)->width = 128;
    AddBox(&board, 200, 100);
    const TargetPixels pixels = DrawBoard();

    EXPECT_TRUE(Shows(pixels, 131, 150, 0x282828));
    EXPECT_TRUE(Shows(pixels, 2, 2, 0x282828));
    EXPECT_TRUE(Shows(pixels, 128, 20, 0x606060));
    EXPECT_TRUE(Shows(pixels, 129, 20, 0x606060));
    EXPECT_TRUE(Shows(pixels, 131, 20, 0x000000));
    EXPECT_TRUE(Shows(pixels, 134, 20, 0x606060));
    EXPECT_TRUE(Shows(pixels, 140, 150, 0x000000));

    EXPECT_TRUE(Shows(pixels, 225, 135, 0x804939));
    EXPECT_TRUE(Shows(pixels, 200, 135, 0x573127));
    EXPECT_TRUE(Shows(pixels, 202, 102, 0x573127));
    EXPECT_TRUE(Shows(pixels, 199, 135, 0x000000));
}

// The description is drawn in Courier New, and the font the renderer had
// before is current again afterwards.
TEST_F(GraphDrawTest, DescriptionLeavesTheCurrentFont)
{
    SGraphSection* section = board.InsertSection(nullptr);
    section->description = "Notes about this column";
    const TargetPixels pixels = DrawBoard();
    EXPECT_EQ(&g_fonts[0], gpu.m_font);

    // Some of the description's grey reaches the bottom of the column.
    bool inked = false;
    for (int y = 200; y < 292 && !inked; y++)
    {
        for (int x = 4; x < 252 && !inked; x++)
            inked = pixels.Red(x, y) > 0x40;
    }
    EXPECT_TRUE(inked);
}

// A link that crosses the visible area is drawn in the default link colour
// even though both its ends lie outside it.
TEST_F(GraphDrawTest, LinkCrossingTheViewIsDrawn)
{
    SGraphPlug* source = AddPlug(AddBox(&board, -300, 130), GRAPH_PLUG_RIGHT);
    SGraphPlug* target = AddPlug(AddBox(&board, 600, 130), GRAPH_PLUG_LEFT);
    ASSERT_TRUE(source->Link(target, false));
    const TargetPixels pixels = DrawBoard();
    int lit = 0;
    for (int x = 0; x < 400; x++)
    {
        for (int y = 140; y < 160; y++)
        {
            if (Shows(pixels, x, y, 0xC0C0C0))
            {
                lit++;
                break;
            }
        }
    }
    EXPECT_GT(lit, 300);
}

// A section's diagram is centred in its column with its bottom 8 pixels above
// the description, or above the bottom of the view without one.
TEST_F(GraphDrawTest, SectionDiagramIsCentredAboveTheText)
{
    for (const char* text : {"", "Notes about this column"})
    {
        board.Clear();
        SGraphSection* section = board.InsertSection(nullptr);
        section->description = text;
        SetSectionDiagram(section, 0, 5000);
        const TargetPixels pixels = DrawBoard();

        // The diagram control still holds the diagram the paint loaded.
        ASSERT_NE(diagram.m_board, nullptr);
        const REC2 bounds = SDiagramBoard::GetBounds(diagram.m_board->m_boxes);
        const REC2 ink = DiagramInk(pixels, 0, 256);
        ASSERT_GT(ink.w, 0) << text;
        EXPECT_LE(std::abs(ink.w - bounds.w), 1) << text;
        EXPECT_LE(std::abs(ink.x + ink.w / 2 - 128), 1) << text;
        int textTop = 300;
        if (*text)
        {
            // The first row of the description's grey ink.
            textTop = -1;
            for (int y = 40; y < 300 && textTop < 0; y++)
            {
                for (int x = 4; x < 252 && textTop < 0; x++)
                {
                    if (pixels.Red(x, y) > 0x40 && pixels.Red(x, y) == pixels.Blue(x, y))
                        textTop = y;
                }
            }
            ASSERT_GT(textTop, ink.y + ink.h) << text;
            // The ink starts a little below the top of the text's rectangle.
            EXPECT_LE(textTop - (ink.y + ink.h + 8), 6);
            EXPECT_GE(textTop - (ink.y + ink.h + 8), 0);
        }
        else
        {
            EXPECT_EQ(ink.y + ink.h, textTop - 8);
        }
    }
}

// A diagram the control cannot load (a box type it does not build) is not
// drawn, also right after a column whose diagram was drawn.
TEST_F(GraphDrawTest, UnloadableDiagramIsNotDrawn)
{
    SGraphSection* good = board.InsertSection(nullptr);
    SGraphSection* bad = board.InsertSection(nullptr);
    good->width = 128;
    bad->width = 128;
    SetSectionDiagram(good, 0, 0);
    SetSectionDiagram(bad, 7, 0);
    const TargetPixels pixels = DrawBoard();
    EXPECT_GT(DiagramInk(pixels, 0, 128).w, 0);
    EXPECT_EQ(DiagramInk(pixels, 136, 264).w, 0);
    EXPECT_EQ(diagram.m_board, nullptr);
}
