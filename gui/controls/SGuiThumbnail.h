#pragma once

#include <cstdint>

#include "gui/SGuiBase.h"
#include "gui/SGuiFactory.h"
#include "gui/controls/SThumbnailGrid.h"
#include "gui/controls/ThumbnailStyles.h"

class SGpu;
class SImage;
class SSurface;

// The thumbnail grid control: a scrolling grid of image tiles with optional
// caption labels, divided by section header rows. It keeps a current item
// and an optional multiple selection, highlights the tile under the pointer
// and shows its tooltip, lets the owner paint over each tile
// (CTRL_NOTIFY_THUMBNAIL_DRAW) and reports selection, clicks and double
// clicks:
//   CTRL_NOTIFY_THUMBNAIL_CURRENT  a as given (1 from input), data THUMBNAIL_NOTIFY {item, 1 or 0, 0}
//   CTRL_NOTIFY_LIST_SELECT        a as given, data THUMBNAIL_NOTIFY {item, 1 selected or 0, 1}
//   CTRL_NOTIFY_THUMBNAIL_CLICK    a = item, b = MOUSE_ button (THUMBNAIL_OPTION_NOSEL)
//   CTRL_NOTIFY_THUMBNAIL_ACTIVATE a left double click
// The items, their layout and the selection model live in an SThumbnailGrid;
// the control adds the window: images, drawing, input and notifications.
class SGuiThumbnail : public SGuiBase
{
public:
    typedef SThumbnailGrid::_SItem _SItem;

    SGuiThumbnail();
    // Removes every item, deleting their surfaces from the renderer.
    ~SGuiThumbnail() override;

    SString GetTypeName() override;
    // The base's set-up, then options 0, space 4, tiles 100 x 100, labels
    // and headers 20 high, and a vertical scroll step of one row.
    bool Create(uint64_t style) override;
    // Removes every item: images are added again after a window reset.
    void FreeResources() override;
    void Draw(SGpu* gpu, REC2* inner) override;
    // Arrows, presses of all three buttons, double clicks, hover, wheel and
    // layout; every event then goes on to the base, so keys and mouse stay
    // unhandled for the window.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // --- Items ----------------------------------------------------------------
    // A tile placed before the item `before` names (ID_LAST, or an identifier
    // naming nothing, appends). Its image is fitted into the tile without
    // enlarging and shown through a surface of the window's renderer, taken
    // as imageMode says (THUMBNAIL_IMAGE_COPY: made at once, so without a
    // renderer device the tile has no image). The identifier of the tile.
    ID AddItem(SImage* image, const char* caption, ID before, THUMBNAIL_IMAGE imageMode = THUMBNAIL_IMAGE_COPY);
    // A section header row, placed like a tile.
    ID AddSection(const char* caption, ID before);
    // ID_ALL removes every item without notifying; one item is unselected
    // first (notifying when it was selected). False when nothing is named.
    bool RemoveItem(ID id);
    // Identifiers, or ID_FIRST, ID_SECOND, ID_THIRD, ID_LAST by position;
    // null when nothing is named.
    _SItem* FindItem(ID id) const { return m_grid.FindItem(id); }
    int GetItemIndex(ID id) const { return m_grid.GetItemIndex(id); }
    int GetCount() const { return m_grid.GetCount(); }
    // The item at a display index inside the list.
    _SItem* GetItem(int index) const { return m_grid.GetItem(index); }
    // The item's label (ID_ALL: every label) is filled in the highlight
    // colour; no repaint is requested.
    void HighlightItem(ID id) { m_grid.HighlightItem(id); }

    // --- Selection ---------------------------------------------------------------
    // The current item, ID_NONE (or another value up to 30) when none.
    ID GetCurrent() const { return m_grid.GetCurrent(); }
    // The selected items besides the current one, ascending.
    const SArray<ID>& GetSelection() const { return m_grid.GetSelection(); }
    ID GetHover() const { return m_grid.GetHover(); }
    bool IsSelected(ID id) const { return m_grid.IsSelected(id); }
    void SetCurrent(ID id, int64_t a, bool notify);
    bool SelectItem(ID id);
    bool UnselectItem(ID id, int64_t a);
    bool ToggleItem(ID id);

    // --- Layout ---------------------------------------------------------------------
    int GetColumns() const;
    // The content size from the items and the inner width.
    void UpdateLayout();
    // The tile (label included) under the point, or ID_NONE.
    ID FindItemAt(int x, int y) const;
    // Geometry, applied by the layout reader; UpdateScrollSteps then keeps
    // the vertical step at one row.
    int GetSpace() const { return m_grid.GetSpace(); }
    int GetTileWidth() const { return m_grid.GetTileWidth(); }
    int GetTileHeight() const { return m_grid.GetTileHeight(); }
    int GetLabelHeight() const { return m_grid.GetLabelHeight(); }
    int GetHeaderHeight() const { return m_grid.GetHeaderHeight(); }
    void SetSpace(int space) { m_grid.SetSpace(space); }
    void SetTileSize(int width, int height) { m_grid.SetTileSize(width, height); }
    void SetLabelHeight(int height) { m_grid.SetLabelHeight(height); }
    void SetHeaderHeight(int height) { m_grid.SetHeaderHeight(height); }
    // Vertical scroll step = space + tile height (+ label height with
    // THUMBNAIL_OPTION_LABEL), not below 0; the horizontal step not below 0.
    void UpdateScrollSteps();

    // Fill of a tile that is not hovered.
    uint32_t m_tileBackground;

private:
    THUMBNAIL_VIEW GetView() const;
    // A surface of the window's renderer showing the image in the fitted
    // rectangle: the image itself when it fits unscaled (a copy with copy),
    // else a scaled copy that the surface owns. Null without a device.
    SSurface* MakeSurface(SImage* image, const REC2& fit, bool copy);
    // Sends the notifications an operation of the grid asked for, in order.
    void SendChanges(const SArray<THUMBNAIL_CHANGE>& changes);
    void Repaint();
    void UpdateHover(const VEC2* point);
    void Scroll(int steps);

    SThumbnailGrid m_grid;
};

// Data of CTRL_NOTIFY_THUMBNAIL_DRAW: the owner draws over the tile.
struct THUMBNAIL_DRAW
{
    SGpu* gpu;
    SGuiThumbnail::_SItem* item;
    REC2* tile;
};
