#include "gui/controls/SGuiThumbnail.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "platform/SGpu.h"
#include "platform/SImage.h"
#include "platform/SSurface.h"
#include "tests/gui/GuiLayoutTestSupport.h"
#include "tests/gui/GuiTestSetup.h"

namespace
{
// One notification as the grid's owner saw it.
struct Seen
{
    int code;
    int64_t a;
    int64_t b;
    THUMBNAIL_NOTIFY notify;  // with CTRL_NOTIFY_THUMBNAIL_CURRENT and CTRL_NOTIFY_LIST_SELECT
    REC2 tile;                // with CTRL_NOTIFY_THUMBNAIL_DRAW
};

// Records the grid's notifications; draws a mark over the tiles it is
// asked to when drawing.
class GridOwner : public SGui
{
public:
    int64_t OnCtrlEvent(SGuiBase*, int code, int64_t a, int64_t b, void* data) override
    {
        if (code < CTRL_NOTIFY_FIRST)
            return 0;
        Seen seen = {code, a, b, {0, 0, 0}, {0, 0, 0, 0}};
        if ((code == CTRL_NOTIFY_THUMBNAIL_CURRENT || code == CTRL_NOTIFY_LIST_SELECT) && data)
            seen.notify = *static_cast<THUMBNAIL_NOTIFY*>(data);
        if (code == CTRL_NOTIFY_THUMBNAIL_DRAW && data)
        {
            const THUMBNAIL_DRAW* draw = static_cast<THUMBNAIL_DRAW*>(data);
            seen.tile = *draw->tile;
            if (markTiles)
            {
                const REC2 mark = {draw->tile->x + draw->tile->w - 4, draw->tile->y, 4, 4};
                draw->gpu->FillRectangle(&mark, 0x0000FF);
            }
            if (removeWhileDrawing)
                static_cast<SGuiThumbnail*>(grid)->RemoveItem(draw->item->id);
        }
        seen_.push_back(seen);
        return 0;
    }

    std::vector<Seen> Codes(int code) const
    {
        std::vector<Seen> found;
        for (const Seen& seen : seen_)
            if (code == 0 || seen.code == code)
                found.push_back(seen);
        return found;
    }

    std::vector<Seen> seen_;
    bool markTiles = false;
    bool removeWhileDrawing = false;
    SGuiBase* grid = nullptr;
};

uint32_t RgbAt(const SImage& image, int x, int y)
{
    const uint8_t* rgba = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * 4;
    // As the toolkit writes colours: 0xBBGGRR.
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16);
}

// A grid of 240 x 200 in the window's (offscreen) renderer: tiles 100 x 60,
// space 4, so two tiles to a row at x 4 and 108.
class GuiThumbnail : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Create("grid", 0, nullptr, nullptr, 4, false));
        ASSERT_TRUE(window.m_gpu.CreateOffscreen(240, 200));
        SGuiCell* cell = window.m_root.Split(GUI_CELL_COLS, -1, false, 0, -1);
        cell->m_kind = GUI_CELL_CTRL;
        cell->m_rect = REC2{0, 0, 240, 200};
        cell->m_localRect = REC2{0, 0, 240, 200};
        grid = new SGuiThumbnail;
        grid->m_cell = cell;
        cell->m_ctrls.Add(grid);
        ASSERT_TRUE(grid->Create(0));
        grid->SetTileSize(100, 60);
        grid->UpdateScrollSteps();
        window.grid = grid;
        Layout();
    }
    void TearDown() override { window.SetFocusCtrl(nullptr, false); }

    void Layout() { grid->OnEvent(CTRL_EVENT_LAYOUT, 0, 0, nullptr); }
    void Press(int code, int x, int y)
    {
        VEC2 point = {x, y};
        grid->OnEvent(code, reinterpret_cast<int64_t>(&point), 0, nullptr);
    }
    void Key(int key) { grid->OnEvent(CTRL_EVENT_KEYDOWN, key, 0, nullptr); }
    // One frame as the window's paint draws the control; the picture read back.
    void DrawFrame(SImage* image)
    {
        ASSERT_TRUE(window.m_gpu.BeginDraw());
        REC2 inner = grid->GetInnerRect();
        window.m_gpu.m_font = grid->GetFont(false);
        grid->Draw(&window.m_gpu, &inner);
        window.m_gpu.EndDraw();
        if (image)
        {
            ASSERT_TRUE(window.m_gpu.CaptureToImage(image, nullptr));
        }
    }

    GridOwner window;
    SGuiThumbnail* grid = nullptr;
};

void ExpectNotify(const Seen& seen, int code, int64_t a, ID item, int64_t state, int64_t kind)
{
    EXPECT_EQ(code, seen.code);
    EXPECT_EQ(a, seen.a);
    EXPECT_EQ(0, seen.b);
    EXPECT_EQ(static_cast<int64_t>(item), seen.notify.item);
    EXPECT_EQ(state, seen.notify.state);
    EXPECT_EQ(kind, seen.notify.kind);
}
}  // namespace

TEST_F(GuiThumbnail, CreateDefaultsAndTypeName)
{
    EXPECT_EQ(grid->GetTypeName(), SString("Thumbnail"));
    EXPECT_EQ(grid->m_tileBackground, 0x282828u);
    SGuiThumbnail fresh;
    ASSERT_TRUE(fresh.Create(0));
    EXPECT_EQ(fresh.GetSpace(), 4);
    EXPECT_EQ(fresh.GetTileWidth(), 100);
    EXPECT_EQ(fresh.GetTileHeight(), 100);
    EXPECT_EQ(fresh.GetLabelHeight(), 20);
    EXPECT_EQ(fresh.GetHeaderHeight(), 20);
    EXPECT_EQ(fresh.m_scrollStepY, 104);
    EXPECT_EQ(fresh.AddItem(nullptr, "first", ID_LAST), ID_USER);
    fresh.SetOption(THUMBNAIL_OPTION_LABEL);
    fresh.UpdateScrollSteps();
    EXPECT_EQ(fresh.m_scrollStepY, 124);
}

TEST_F(GuiThumbnail, PressesOfEveryButtonSetTheCurrentItem)
{
    const ID a = grid->AddItem(nullptr, "A", ID_LAST);
    const ID b = grid->AddItem(nullptr, "B", ID_LAST);
    Press(CTRL_EVENT_RDOWN, 150, 30);
    EXPECT_EQ(grid->GetCurrent(), b);
    // The press took the keyboard focus.
    EXPECT_EQ(SGui::GetFocusCtrl(), grid);
    Press(CTRL_EVENT_MDOWN, 150, 30);
    Press(CTRL_EVENT_LDOWN, 50, 30);
    // Between the tiles: no item current; a second press there sends nothing.
    Press(CTRL_EVENT_LDOWN, 106, 30);
    Press(CTRL_EVENT_LDOWN, 106, 30);
    const std::vector<Seen> seen = window.Codes(0);
    ASSERT_EQ(seen.size(), 3u);
    ExpectNotify(seen[0], CTRL_NOTIFY_THUMBNAIL_CURRENT, 1, b, 1, 0);
    ExpectNotify(seen[1], CTRL_NOTIFY_THUMBNAIL_CURRENT, 1, a, 1, 0);
    ExpectNotify(seen[2], CTRL_NOTIFY_THUMBNAIL_CURRENT, 1, ID_NONE, 0, 0);
}

TEST_F(GuiThumbnail, MultipleSelectionTogglesWithSelectNotifications)
{
    grid->SetOption(THUMBNAIL_OPTION_MULTISEL);
    const ID a = grid->AddItem(nullptr, "A", ID_LAST);
    const ID b = grid->AddItem(nullptr, "B", ID_LAST);
    Press(CTRL_EVENT_LDOWN, 50, 30);
    Press(CTRL_EVENT_LDOWN, 150, 30);
    EXPECT_TRUE(grid->IsSelected(a));
    EXPECT_TRUE(grid->IsSelected(b));
    Press(CTRL_EVENT_LDOWN, 50, 30);
    EXPECT_EQ(grid->GetCurrent(), b);
    EXPECT_EQ(grid->GetSelection().GetCount(), 0);
    const std::vector<Seen> seen = window.Codes(0);
    ASSERT_EQ(seen.size(), 3u);
    ExpectNotify(seen[0], CTRL_NOTIFY_LIST_SELECT, 1, a, 1, 1);
    ExpectNotify(seen[1], CTRL_NOTIFY_LIST_SELECT, 1, b, 1, 1);
    ExpectNotify(seen[2], CTRL_NOTIFY_LIST_SELECT, 1, a, 0, 1);
}

TEST_F(GuiThumbnail, NoSelectionReportsClicksWithTheButtonAndTakesNoFocus)
{
    grid->SetOption(THUMBNAIL_OPTION_NOSEL);
    grid->AddItem(nullptr, "A", ID_LAST);
    const ID b = grid->AddItem(nullptr, "B", ID_LAST);
    Press(CTRL_EVENT_RDOWN, 150, 30);
    Press(CTRL_EVENT_LDOWN, 106, 30);
    EXPECT_EQ(SGui::GetFocusCtrl(), nullptr);
    EXPECT_EQ(grid->GetCurrent(), ID_NONE);
    const std::vector<Seen> seen = window.Codes(0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, CTRL_NOTIFY_THUMBNAIL_CLICK);
    EXPECT_EQ(seen[0].a, static_cast<int64_t>(b));
    EXPECT_EQ(seen[0].b, MOUSE_RIGHT);
}

TEST_F(GuiThumbnail, DoubleClickSendsCurrentThenActivate)
{
    const ID a = grid->AddItem(nullptr, "A", ID_LAST);
    Press(CTRL_EVENT_LDOWN, 50, 30);
    Press(CTRL_EVENT_LDBLCLK, 50, 30);
    const std::vector<Seen> seen = window.Codes(0);
    ASSERT_EQ(seen.size(), 2u);
    ExpectNotify(seen[0], CTRL_NOTIFY_THUMBNAIL_CURRENT, 1, a, 1, 0);
    EXPECT_EQ(seen[1].code, CTRL_NOTIFY_THUMBNAIL_ACTIVATE);
}

TEST_F(GuiThumbnail, ArrowKeysWalkTheItemsAndStopOnAHeader)
{
    const ID a = grid->AddItem(nullptr, "A", ID_LAST);
    grid->AddSection("S", ID_LAST);
    const ID b = grid->AddItem(nullptr, "B", ID_LAST);
    grid->SetCurrent(b, 1, false);
    Key(VK_RIGHT);
    Key(VK_UP);
    EXPECT_TRUE(window.Codes(0).empty());
    Key(VK_LEFT);
    EXPECT_EQ(grid->GetCurrent(), ID_NONE);
    Key(VK_LEFT);
    grid->SetCurrent(a, 1, false);
    Key(VK_LEFT);
    const std::vector<Seen> seen = window.Codes(0);
    ASSERT_EQ(seen.size(), 1u);
    ExpectNotify(seen[0], CTRL_NOTIFY_THUMBNAIL_CURRENT, 1, ID_NONE, 0, 0);
}

TEST_F(GuiThumbnail, RemovingItems)
{
    const ID a = grid->AddItem(nullptr, "A", ID_LAST);
    const ID b = grid->AddItem(nullptr, "B", ID_LAST);
    grid->SelectItem(a);
    grid->SelectItem(b);
    window.seen_.clear();
    // A selected item is unselected first, after it has gone.
    EXPECT_TRUE(grid->RemoveItem(a));
    EXPECT_FALSE(grid->RemoveItem(a));
    std::vector<Seen> seen = window.Codes(0);
    ASSERT_EQ(seen.size(), 1u);
    ExpectNotify(seen[0], CTRL_NOTIFY_LIST_SELECT, 0, a, 0, 1);
    EXPECT_EQ(grid->GetCurrent(), b);
    window.seen_.clear();
    // Everything at once is silent, even with a current item.
    EXPECT_TRUE(grid->RemoveItem(ID_ALL));
    EXPECT_TRUE(window.Codes(0).empty());
    EXPECT_EQ(grid->GetCurrent(), ID_NONE);
    EXPECT_EQ(grid->GetCount(), 0);
    EXPECT_EQ(grid->m_contentHeight, 4);
}

TEST_F(GuiThumbnail, LayoutKeepsTheContentSizeAndTheWheelScrollsByRows)
{
    // The catalogue's grid: tiles 225 x 300 with 50-pixel labels in a view
    // 700 wide, three to a row.
    grid->m_cell->m_localRect = REC2{0, 0, 700, 300};
    grid->m_vScroll = true;
    grid->SetOption(THUMBNAIL_OPTION_LABEL);
    grid->SetTileSize(225, 300);
    grid->SetLabelHeight(50);
    grid->UpdateScrollSteps();
    grid->m_scrollBarWidth = 0;
    Layout();
    EXPECT_EQ(grid->m_contentHeight, 4);
    ID ids[4];
    for (ID& id : ids)
        id = grid->AddItem(nullptr, "tile", ID_LAST);
    EXPECT_EQ(grid->GetColumns(), 3);
    EXPECT_EQ(grid->m_contentWidth, 687);
    EXPECT_EQ(grid->m_contentHeight, 4 + 354 + 354);
    EXPECT_EQ(grid->m_viewHeight, 300);
    EXPECT_EQ(grid->FindItemAt(462, 4), ids[2]);
    // The fourth tile's row starts below the view.
    EXPECT_EQ(grid->FindItemAt(4, 358 + 4), ID_NONE);
    // A label is part of its tile; the gaps are not.
    EXPECT_EQ(grid->FindItemAt(233, 4 + 300 + 49), ids[1]);
    EXPECT_EQ(grid->FindItemAt(231, 10), ID_NONE);

    grid->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_EQ(grid->m_scrollY, 354);
    // Limited to content - view: 712 - 300.
    grid->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    EXPECT_EQ(grid->m_scrollY, 412);
    EXPECT_EQ(grid->FindItemAt(4, 10), ids[3]);
    grid->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    grid->OnEvent(CTRL_EVENT_WHEEL, 0, 0, nullptr);
    EXPECT_EQ(grid->m_scrollY, 0);
}

TEST_F(GuiThumbnail, AddItemPlacesBeforeTheNamedItem)
{
    const ID a = grid->AddItem(nullptr, "A", ID_LAST);
    const ID b = grid->AddItem(nullptr, "B", ID_FIRST);
    EXPECT_EQ(grid->GetItemIndex(b), 0);
    grid->RemoveItem(a);
    const ID c = grid->AddItem(nullptr, "C", a);
    EXPECT_EQ(grid->GetItemIndex(c), 1);
    EXPECT_EQ(grid->FindItem(ID_LAST)->id, c);
}

// --- Drawing ---------------------------------------------------------------------------

TEST_F(GuiThumbnail, DrawsBandsTilesLabelsSelectionAndHover)
{
    grid->SetOption(THUMBNAIL_OPTION_LABEL | THUMBNAIL_OPTION_HIGHLIGHT);
    grid->AddSection("Section", ID_LAST);
    const ID a = grid->AddItem(nullptr, "A", ID_LAST);
    const ID b = grid->AddItem(nullptr, "B", ID_LAST);
    const ID c = grid->AddItem(nullptr, "C", ID_LAST);
    grid->SetCurrent(b, 1, false);
    grid->HighlightItem(c);
    window.markTiles = true;
    SImage image;
    DrawFrame(&image);
    // Band at y 4, 20 high; tiles from y 28, labels under them.
    EXPECT_EQ(RgbAt(image, 2, 2), 0x3C3C3Cu);
    EXPECT_EQ(RgbAt(image, 200, 10), 0x282828u);
    EXPECT_EQ(RgbAt(image, 237, 10), 0x3C3C3Cu);
    EXPECT_EQ(RgbAt(image, 50, 50), 0x282828u);
    EXPECT_EQ(RgbAt(image, 6, 90), 0x282828u);
    // The selected tile: an outline two pixels wide inside its edge, the
    // label in the accent colour.
    EXPECT_EQ(RgbAt(image, 108, 50), 0x91603Du);
    EXPECT_EQ(RgbAt(image, 109, 50), 0x91603Du);
    EXPECT_EQ(RgbAt(image, 110, 50), 0x282828u);
    EXPECT_EQ(RgbAt(image, 110, 90), 0x91603Du);
    // The highlighted label of the third tile, on the second row.
    EXPECT_EQ(RgbAt(image, 6, 174), 0x385441u);
    // The owner drew over each tile after its image.
    EXPECT_EQ(RgbAt(image, 102, 29), 0x0000FFu);
    const std::vector<Seen> drawn = window.Codes(CTRL_NOTIFY_THUMBNAIL_DRAW);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].tile.x, 4);
    EXPECT_EQ(drawn[2].tile.y, 28 + 84);
    EXPECT_EQ(drawn[2].tile.w, 100);
    EXPECT_EQ(drawn[2].tile.h, 60);

    // The pointer over the first tile's label hovers it.
    Press(CTRL_EVENT_MOVE_MOUSE, 50, 100);
    EXPECT_EQ(grid->GetHover(), a);
    DrawFrame(&image);
    EXPECT_EQ(RgbAt(image, 50, 50), 0x975E36u);
    grid->OnEvent(CTRL_EVENT_LEAVE, 0, 0, nullptr);
    EXPECT_EQ(grid->GetHover(), ID_NONE);
}

TEST_F(GuiThumbnail, HoverFollowsOnlyTilesOfTheLastFrame)
{
    grid->SetOption(THUMBNAIL_OPTION_HIGHLIGHT);
    grid->m_vScroll = true;
    // Four rows of two, 64 apart: content 324 high in a view of 200.
    ID ids[8];
    for (ID& id : ids)
        id = grid->AddItem(nullptr, "tile", ID_LAST);
    Layout();
    DrawFrame(nullptr);
    Press(CTRL_EVENT_MOVE_MOUSE, 50, 6);
    EXPECT_EQ(grid->GetHover(), ids[0]);
    // Scrolled to the end, the first row is no longer drawn; where it was
    // drawn before, between the second and third rows, nothing is hovered.
    grid->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    grid->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    ASSERT_EQ(grid->m_scrollY, 124);
    DrawFrame(nullptr);
    Press(CTRL_EVENT_MOVE_MOUSE, 50, 6);
    EXPECT_EQ(grid->GetHover(), ID_NONE);
    Press(CTRL_EVENT_MOVE_MOUSE, 50, 10);
    EXPECT_EQ(grid->GetHover(), ids[4]);
}

TEST_F(GuiThumbnail, OwnerMayRemoveTheTileItDrawsOver)
{
    grid->SetOption(THUMBNAIL_OPTION_LABEL);
    grid->AddItem(nullptr, "A", ID_LAST);
    grid->AddItem(nullptr, "B", ID_LAST);
    window.removeWhileDrawing = true;
    DrawFrame(nullptr);
    EXPECT_EQ(grid->GetCount(), 0);
}

namespace
{
// A picture w x h in one opaque colour (0xBBGGRR).
void FillImage(SImage* image, int w, int h, uint32_t colour)
{
    ASSERT_TRUE(image->Create(w, h, 32));
    for (int i = 0; i < w * h; i++)
    {
        uint8_t* pixel = image->GetPixels() + i * 4;
        pixel[0] = colour & 0xFF;
        pixel[1] = (colour >> 8) & 0xFF;
        pixel[2] = (colour >> 16) & 0xFF;
        pixel[3] = 0xFF;
    }
}
}  // namespace

// Under Wine the surfaces draw as plain bitmaps: custom effects cannot be made.
TEST_F(GuiThumbnail, ImagesOutliveTheirSourceAndADeviceLoss)
{
    const int surfaces = window.m_gpu.GetSurfaceCount();
    SImage* source = new SImage;
    FillImage(source, 50, 20, 0x00FF00);
    const ID a = grid->AddItem(source, "A", ID_LAST);
    delete source;
    ASSERT_EQ(window.m_gpu.GetSurfaceCount(), surfaces + 1);
    // Fitted into the 100 x 60 tile without enlarging, centred.
    const REC2 fitted = grid->FindItem(a)->imageRect;
    EXPECT_EQ(fitted.x, 25);
    EXPECT_EQ(fitted.y, 20);
    EXPECT_EQ(fitted.w, 50);
    EXPECT_EQ(fitted.h, 20);

    SImage image;
    DrawFrame(&image);
    EXPECT_EQ(RgbAt(image, 4 + 50, 4 + 30), 0x00FF00u);
    EXPECT_EQ(RgbAt(image, 4 + 10, 4 + 30), 0x282828u);
    window.m_gpu.SimulateDeviceLossAtNextEndDraw();
    DrawFrame(nullptr);
    DrawFrame(&image);
    EXPECT_EQ(RgbAt(image, 4 + 50, 4 + 30), 0x00FF00u);

    // Items take their surfaces with them.
    grid->RemoveItem(a);
    EXPECT_EQ(window.m_gpu.GetSurfaceCount(), surfaces);
    SImage small;
    FillImage(&small, 8, 8, 0xFF0000);
    grid->AddItem(&small, "B", ID_LAST);
    grid->FreeResources();
    EXPECT_EQ(grid->GetCount(), 0);
    EXPECT_EQ(window.m_gpu.GetSurfaceCount(), surfaces);
}

// Borrowed pictures: a tile shows the caller's image itself when it fits
// unscaled and a scaled copy of its own otherwise; a tile gets its surface
// when it is added in view, or else when a frame first draws it.
TEST_F(GuiThumbnail, BorrowedImagesAreShownWithoutCopiesOnceInView)
{
    const int surfaces = window.m_gpu.GetSurfaceCount();
    SImage fits;
    SImage wide;
    FillImage(&fits, 50, 20, 0x00FF00);
    FillImage(&wide, 200, 60, 0xFF0000);
    const ID a = grid->AddItem(&fits, "A", ID_LAST, THUMBNAIL_IMAGE_BORROW);
    const ID b = grid->AddItem(&wide, "B", ID_LAST, THUMBNAIL_IMAGE_BORROW);
    const SSurface* shown = grid->FindItem(a)->surface;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetImage(), &fits);
    EXPECT_FALSE(shown->OwnsImage());
    const SSurface* scaled = grid->FindItem(b)->surface;
    ASSERT_NE(scaled, nullptr);
    EXPECT_TRUE(scaled->OwnsImage());
    EXPECT_EQ(scaled->GetImage()->GetWidth(), 100);
    EXPECT_EQ(scaled->GetImage()->GetHeight(), 30);

    // Rows of 64 pixels from y 4: the fourth row still starts inside the
    // 200-pixel view, the fifth does not.
    std::vector<ID> below;
    for (int i = 0; i < 8; i++)
        below.push_back(grid->AddItem(&fits, "C", ID_LAST, THUMBNAIL_IMAGE_BORROW));
    EXPECT_NE(grid->FindItem(below[5])->surface, nullptr);
    EXPECT_EQ(grid->FindItem(below[6])->surface, nullptr);
    EXPECT_EQ(window.m_gpu.GetSurfaceCount(), surfaces + 8);

    SImage image;
    DrawFrame(&image);
    EXPECT_EQ(grid->FindItem(below[6])->surface, nullptr);
    EXPECT_EQ(RgbAt(image, 4 + 50, 4 + 30), 0x00FF00u);
    EXPECT_EQ(RgbAt(image, 108 + 50, 4 + 30), 0xFF0000u);
    EXPECT_EQ(RgbAt(image, 108 + 50, 4 + 10), 0x282828u) << "fitted to 100 x 30, centred";

    // One row down, the fifth row is drawn: its tiles get their surfaces and
    // keep them through a device loss.
    grid->OnEvent(CTRL_EVENT_WHEEL, 1, 0, nullptr);
    ASSERT_EQ(grid->m_scrollY, 64);
    DrawFrame(nullptr);
    ASSERT_NE(grid->FindItem(below[6])->surface, nullptr);
    EXPECT_EQ(grid->FindItem(below[6])->surface->GetImage(), &fits);
    window.m_gpu.SimulateDeviceLossAtNextEndDraw();
    DrawFrame(nullptr);
    DrawFrame(&image);
    EXPECT_EQ(RgbAt(image, 4 + 50, 196 + 30 - 64), 0x00FF00u);

    grid->RemoveItem(ID_ALL);
    EXPECT_EQ(window.m_gpu.GetSurfaceCount(), surfaces);
}

TEST_F(GuiThumbnail, WithoutADeviceATileHasNoImage)
{
    SImage source;
    FillImage(&source, 10, 10, 0x00FF00);
    window.m_gpu.ReleaseResources();
    const ID a = grid->AddItem(&source, "A", ID_LAST);
    EXPECT_EQ(grid->FindItem(a)->surface, nullptr);
    SImage image;
    DrawFrame(&image);
    EXPECT_EQ(RgbAt(image, 4 + 50, 4 + 30), 0x282828u);
}

// --- Built from a layout --------------------------------------------------------------

namespace
{
struct GridKeysCase
{
    const char* object;
    int space;
    int width;
    int height;
    int labelHeight;
    int stepY;
};

class GuiThumbnailKeys : public testing::TestWithParam<GridKeysCase>
{
};
}  // namespace

TEST_P(GuiThumbnailKeys, GeometryAndScrollStep)
{
    const GridKeysCase& row = GetParam();
    std::unique_ptr<SJsonObj> object = ParseObject(row.object);
    SGuiBase* built = SGui::CreateCtrlFromJson(object.get(), nullptr, -1, nullptr, false);
    ASSERT_NE(built, nullptr);
    SGuiThumbnail* grid = static_cast<SGuiThumbnail*>(built);
    EXPECT_EQ(grid->GetTypeName(), SString("Thumbnail"));
    EXPECT_EQ(grid->m_tileBackground, 0x282828u);
    EXPECT_EQ(grid->GetSpace(), row.space);
    EXPECT_EQ(grid->GetTileWidth(), row.width);
    EXPECT_EQ(grid->GetTileHeight(), row.height);
    EXPECT_EQ(grid->GetLabelHeight(), row.labelHeight);
    EXPECT_EQ(grid->m_scrollStepY, row.stepY);
    EXPECT_EQ(grid->GetCount(), 0);
    delete built;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuiThumbnailKeys,
    testing::Values(
        // The keys replace the defaults of Create: missing ones give 0.
        GridKeysCase{"{\"type\":5523541}", 0, 0, 0, 0, 0},
        GridKeysCase{"{\"type\":5523541,\"space\":300,\"width\":70000,\"height\":-3}", 255, 65535, 0, 0, 255},
        GridKeysCase{"{\"type\":5523541,\"height\":100,\"space\":4,\"labelHeight\":50,\"option\":1}", 4, 0, 100, 50, 154},
        GridKeysCase{"{\"type\":5523541,\"height\":100,\"space\":4,\"labelHeight\":50}", 4, 0, 100, 50, 104},
        GridKeysCase{"{\"type\":5523541,\"width\":225,\"height\":300,\"space\":4,\"labelHeight\":50,\"option\":9}", 4,
                     225, 300, 50, 354}));

TEST_F(GuiThumbnail, EditModeFillsSixteenLabelledItems)
{
    std::unique_ptr<SJsonObj> object =
        ParseObject("{\"type\":5523541,\"width\":100,\"height\":60,\"space\":4,\"labelHeight\":20,\"option\":1}");
    SGuiBase* built = SGui::CreateCtrlFromJson(object.get(), grid->m_cell, 0, &window, true);
    ASSERT_NE(built, nullptr);
    SGuiThumbnail* sample = static_cast<SGuiThumbnail*>(built);
    ASSERT_EQ(sample->GetCount(), 16);
    for (int i = 0; i < 16; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(sample->GetItem(i)->id, static_cast<ID>(ID_USER + i));
        EXPECT_EQ(sample->FindItem(ID_USER + i), sample->GetItem(i));
        SString caption;
        caption.Format("Label %d", i + 1);
        EXPECT_EQ(sample->GetItem(i)->caption, caption);
    }
    // Two to a row in the 240-pixel cell: 8 rows of 84.
    EXPECT_EQ(sample->m_contentHeight, 4 + 8 * 84 + 84);
    std::unique_ptr<SJsonObj> plain = ParseObject("{\"type\":5523541}");
    built = SGui::CreateCtrlFromJson(plain.get(), sample->m_cell, 0, &window, false);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(static_cast<SGuiThumbnail*>(built)->GetCount(), 0);
}
