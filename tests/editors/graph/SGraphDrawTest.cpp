#include <windows.h>

#include <d2d1_1.h>
#include <gtest/gtest.h>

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

// A 400 x 300 off-screen renderer showing a board whose owner's cell covers
// it; the renderer's current font is the toolkit's regular font.
class GraphDrawTest : public testing::Test
{
protected:
    GraphTestOwner owner;
    SGraphBoard board{&owner};
    SGpu gpu;
    SFont courier;

    void SetUp() override
    {
        ASSERT_TRUE(g_gpuApp && g_gpuApp->HasDevice());
        ASSERT_TRUE(gpu.CreateOffscreen(400, 300));
        ASSERT_TRUE(courier.Create("Courier New", 13.0f, 0));
        gpu.m_font = &g_fonts[0];
        owner.cellRect = {0, 0, 400, 300};
        owner.innerRect = {0, 0, 400, 300};
        owner.descriptionFont = &courier;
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
