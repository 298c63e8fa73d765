#pragma once

#include <cstdint>
#include <functional>

#include "core/SArray.h"
#include "core/SMap.h"
#include "core/SString.h"
#include "core/Types.h"
#include "gui/controls/ThumbnailStyles.h"

class SImage;
class SSurface;

// What the grid sees of its control when it lays out, hit-tests or handles a
// press: the control's inner rectangle, scroll position and option word.
struct THUMBNAIL_VIEW
{
    REC2 inner;         // control coordinates; zero without a cell
    int scrollX;
    int scrollY;
    uint64_t options;   // THUMBNAIL_OPTION_ bits
    bool singleRow;     // the horizontal bar is enabled: one row that scrolls sideways
};

// Kinds of THUMBNAIL_CHANGE: each names one notification the control sends.
enum
{
    THUMBNAIL_CHANGE_CURRENT,   // the current item changed: item = the new current item or ID_NONE, state, a
    THUMBNAIL_CHANGE_SELECT,    // an item joined or left the selection: item, state (1 joined, 0 left), a
    THUMBNAIL_CHANGE_CLICK,     // a tile was pressed in a grid that does not select: a = item, b = button
    THUMBNAIL_CHANGE_ACTIVATE,  // a left double click
};

// One notification that an operation asks the control to send, in the order
// the operation produced them.
struct THUMBNAIL_CHANGE
{
    int kind;
    ID item;
    int state;
    int64_t a;
    int64_t b;
};

// One header band or tile that a frame draws, control coordinates.
struct THUMBNAIL_PLACE
{
    ID item;       // look the item up again when drawing: an owner may remove items meanwhile
    bool header;
    REC2 rect;     // the header band, or the tile
    REC2 caption;  // the header's caption area, or the label under the tile (height 0 without labels)
    bool selected;
    bool hovered;  // the item under the pointer, with THUMBNAIL_OPTION_HIGHLIGHT
};

// What the control does after a hover update.
struct THUMBNAIL_HOVER
{
    bool changed;   // the hover item changed: repaint
    bool hideTip;   // the pointer is over no tile: hide a visible tooltip
    ID tipItem;     // show this item's tooltip (ID_NONE: show none)
    VEC2 tipPoint;  // at this point, control coordinates: below the tile's hit rectangle
};

// The thumbnail grid without its window: the tiles and section headers in
// display order, their layout, hit testing, the current item with the
// multiple selection, the pointer's hover item, and the answers to keys and
// presses. Operations that change the selection report the notifications
// to send as THUMBNAIL_CHANGE records, made once the operation has changed
// the grid, so the owner sees its outcome; the control sends them, keeps its
// content size from GetContentSize after items change, and repaints.
//
// Item identifiers come from a counter starting at ID_USER and are never
// reused. Operations taking an identifier also accept ID_FIRST, ID_SECOND,
// ID_THIRD and ID_LAST for the item at that display position.
class SThumbnailGrid
{
public:
    // One tile, or one section header row.
    struct _SItem
    {
        SThumbnailGrid* owner;
        ID id;
        bool header;
        // The tile's image: a surface of the control's renderer, made and
        // deleted by the control (see SetSurfaceRelease); null without image.
        SSurface* surface;
        // The caller's picture that a borrowing tile shows (its surface is
        // made from it when the tile comes into view); null otherwise.
        SImage* image;
        REC2 imageRect;    // where the image lies inside the tile
        SString caption;   // label text of a tile, title of a header
        SString tooltip;   // empty: no tooltip
        uint32_t labelColour;  // THUMBNAIL_LABEL_DEFAULT: the default label fill
        REC2 hitRect;      // tile and label as drawn in the last frame; zero when not drawn
    };

    SThumbnailGrid();
    SThumbnailGrid(const SThumbnailGrid&) = delete;
    SThumbnailGrid& operator=(const SThumbnailGrid&) = delete;
    // Deletes the items still held, handing their surfaces to the release.
    ~SThumbnailGrid();

    // The control sets this before adding images; the grid calls it with an
    // item's surface just before it deletes the item, and the control deletes
    // the surface from its renderer there. The control removes every item
    // (RemoveItem(ID_ALL)) in its own destructor, while the release can still
    // reach its renderer; the grid's destructor then finds nothing left.
    void SetSurfaceRelease(std::function<void(SSurface*)> release);

    // --- Geometry -------------------------------------------------------
    int GetSpace() const { return m_space; }
    int GetTileWidth() const { return m_tileWidth; }
    int GetTileHeight() const { return m_tileHeight; }
    int GetLabelHeight() const { return m_labelHeight; }
    int GetHeaderHeight() const { return m_headerHeight; }
    void SetSpace(int space) { m_space = space; }
    void SetTileSize(int width, int height);
    void SetLabelHeight(int height) { m_labelHeight = height; }
    void SetHeaderHeight(int height) { m_headerHeight = height; }

    // The rectangle inside a tile that an image of this size fills: the
    // tile's aspect-fitted, centred part, never larger than the image.
    REC2 FitImage(VEC2 imageSize) const;

    // --- Items ------------------------------------------------------------
    // A new tile with the next identifier, placed before the item `before`
    // names (ID_LAST, or an identifier that names nothing: appended).
    _SItem* AddItem(const char* caption, ID before);
    // A section header, placed like a tile.
    _SItem* AddSection(const char* caption, ID before);
    // ID_ALL removes every item and clears the current item and the
    // selection without a notification. One item is first unselected
    // (a = 0), which notifies only when it was selected. False when the
    // identifier names nothing.
    bool RemoveItem(ID id, SArray<THUMBNAIL_CHANGE>* changes);
    // ID_NONE and identifiers that name nothing give null.
    _SItem* FindItem(ID id) const;
    // Display index, or -1.
    int GetItemIndex(ID id) const;
    int GetCount() const { return m_items.GetCount(); }
    // The item at a display index (inside the list).
    _SItem* GetItem(int index) const { return m_items[index]; }
    // The label of that item (ID_ALL: of every item) is filled with
    // THUMBNAIL_LABEL_HIGHLIGHT.
    void HighlightItem(ID id);

    // --- Layout -----------------------------------------------------------
    // Tiles per row; in single-row mode, or with a column width of 0, the
    // number of items (headers included).
    int GetColumns(const THUMBNAIL_VIEW& view) const;
    // Content width and height for the control's scroll range.
    VEC2 GetContentSize(const THUMBNAIL_VIEW& view) const;
    // True when a frame of this view draws the item (BeginFrame lists it).
    bool IsInView(const THUMBNAIL_VIEW& view, ID id) const;
    // The tile (with its label) under the point, or ID_NONE over headers,
    // gaps and empty space.
    ID FindItemAt(const THUMBNAIL_VIEW& view, int x, int y) const;
    // Starts a frame: every hit rectangle is cleared, then the visible bands
    // and tiles are listed in drawing order and, with
    // THUMBNAIL_OPTION_HIGHLIGHT, the listed tiles' hit rectangles recorded.
    void BeginFrame(const THUMBNAIL_VIEW& view, SArray<THUMBNAIL_PLACE>* places);

    // --- Selection ----------------------------------------------------------
    ID GetCurrent() const { return m_current; }
    // The selected items besides the current one, sorted ascending.
    const SArray<ID>& GetSelection() const { return m_selection; }
    bool IsSelected(ID id) const;
    // Makes the item current and empties the selection; an identifier that
    // names no tile leaves no item current. Nothing happens when the item is
    // already selected, or when it names no tile and no item is current.
    void SetCurrent(ID id, int64_t a, bool notify, SArray<THUMBNAIL_CHANGE>* changes);
    // Adds the tile to the selection (ID_ALL: every tile in turn); without a
    // current item it becomes current. False for headers, missing and
    // already selected items.
    bool SelectItem(ID id, SArray<THUMBNAIL_CHANGE>* changes);
    // Takes the tile out of the selection (ID_ALL: every tile in turn); when
    // it was current, the last of the selection becomes current. False for
    // headers, missing and unselected items.
    bool UnselectItem(ID id, int64_t a, SArray<THUMBNAIL_CHANGE>* changes);
    bool ToggleItem(ID id, SArray<THUMBNAIL_CHANGE>* changes);

    // --- Input --------------------------------------------------------------
    // Arrow keys: direction -1 makes the previous item current, +1 the next,
    // whatever it is (a header leaves no item current). Without a current
    // item, or at either end, nothing changes.
    void MoveCurrent(int direction, SArray<THUMBNAIL_CHANGE>* changes);
    // A press of a mouse button (MOUSE_LEFT, MOUSE_MIDDLE or MOUSE_RIGHT) at
    // a point. True when the control repaints afterwards.
    bool Press(const THUMBNAIL_VIEW& view, VEC2 point, int button, SArray<THUMBNAIL_CHANGE>* changes);
    // A left double click: the item is activated (the press before it has
    // made it current).
    void DoubleClick(SArray<THUMBNAIL_CHANGE>* changes);

    // --- Hover --------------------------------------------------------------
    ID GetHover() const { return m_hover; }
    // With THUMBNAIL_OPTION_HIGHLIGHT: the hover item becomes the last tile
    // whose hit rectangle holds the point, or none without a point.
    THUMBNAIL_HOVER UpdateHover(const THUMBNAIL_VIEW& view, const VEC2* point);

private:
    _SItem* NewItem(const char* caption, bool header, ID before);
    void DeleteItem(_SItem* item);
    // The tile an identifier names, or null (headers and missing items).
    _SItem* FindTile(ID id) const;
    bool HasCurrent() const;
    int GetLabelSpace(const THUMBNAIL_VIEW& view) const;
    // Walks the items in display order from the scrolled origin, calling
    // visit(item, x, y) for each placed item until it answers false. With
    // clip, the walk ends at the first item that starts at or past the
    // bottom edge of the inner rectangle (in single-row mode, past its right
    // edge). Returns the pen's y after the last item.
    template <class Visit>
    int Walk(const THUMBNAIL_VIEW& view, int scrollX, int scrollY, bool clip, Visit visit) const;

    int m_space;
    int m_tileWidth;
    int m_tileHeight;
    int m_labelHeight;
    int m_headerHeight;
    ID m_nextId;
    SArray<_SItem*> m_items;
    SMap<ID, _SItem*> m_itemMap;
    ID m_current;
    SArray<ID> m_selection;
    ID m_hover;
    std::function<void(SSurface*)> m_releaseSurface;
};
