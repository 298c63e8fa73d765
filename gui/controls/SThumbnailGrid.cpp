/*
 * Holds a thumbnail grid's tiles and section headers twice: in display order in m_items, and by
 * identifier in m_itemMap, which NewItem and RemoveItem keep in step. Walk is the single layout
 * pass; content size, visibility, hit testing and BeginFrame each run it with their own visitor.
 * The current item and the sorted m_selection of the other selected tiles change through
 * SetCurrent, SelectItem, UnselectItem and RemoveItem, which append THUMBNAIL_CHANGE records when
 * a list is given. Hover reads the hit rectangles recorded by the last BeginFrame, so UpdateHover
 * follows a frame.
 */
#include "gui/controls/SThumbnailGrid.h"

#include <algorithm>
#include <utility>

namespace
{

// Identifiers up to 30 are positions or special values, never items.
bool NamesItem(ID id)
{
    return id > 30;
}

bool HasArea(const REC2& r)
{
    // A zero or negative width or height counts as empty.
    return r.w > 0 && r.h > 0;
}

// The smallest rectangle holding both; a rectangle without area adds nothing.
REC2 Union(const REC2& a, const REC2& b)
{
    // Example: {4, 4, 100, 100} with {4, 104, 100, 20} gives {4, 4, 100, 120}.
    if (!HasArea(a))
        return HasArea(b) ? b : REC2{0, 0, 0, 0};
    if (!HasArea(b))
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w);
    const int bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

bool Contains(const REC2& r, VEC2 p)
{
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

void AddChange(SArray<THUMBNAIL_CHANGE>* changes, int kind, ID item, int state, int64_t a, int64_t b)
{
    // With a null list the record is dropped, as in the destructor's removal.
    if (changes)
        changes->Add({kind, item, state, a, b});
}

}  // namespace

SThumbnailGrid::SThumbnailGrid()
    : m_space(4),
      m_tileWidth(100),
      m_tileHeight(100),
      m_labelHeight(20),
      m_headerHeight(20),
      m_nextId(ID_USER),
      m_current(ID_NONE),
      m_hover(ID_NONE)
{
}

SThumbnailGrid::~SThumbnailGrid()
{
    // A release set at this point receives the surfaces of any remaining items.
    RemoveItem(ID_ALL, nullptr);
}

void SThumbnailGrid::SetSurfaceRelease(std::function<void(SSurface*)> release)
{
    m_releaseSurface = std::move(release);
}

void SThumbnailGrid::SetTileSize(int width, int height)
{
    m_tileWidth = width;
    m_tileHeight = height;
}

REC2 SThumbnailGrid::FitImage(VEC2 imageSize) const
{
    // Negative tile sizes are clamped to 0 before fitting.
    REC2 rect = {0, 0, std::max(0, m_tileWidth), std::max(0, m_tileHeight)};
    rect.Fit(imageSize, false);
    return rect;
}

// --- Items ------------------------------------------------------------------

SThumbnailGrid::_SItem* SThumbnailGrid::NewItem(const char* caption, bool header, ID before)
{
    _SItem* item = new _SItem();
    item->owner = this;
    item->id = m_nextId++;
    item->header = header;
    item->surface = nullptr;
    item->image = nullptr;
    item->imageRect = {0, 0, 0, 0};
    item->caption = caption;
    item->labelColour = THUMBNAIL_LABEL_DEFAULT;
    item->hitRect = {0, 0, 0, 0};
    // An index of -1 (ID_LAST, or a position that names nothing) appends.
    const int index = before == ID_LAST ? -1 : GetItemIndex(before);
    // A before of ID_NONE or an unknown identifier also reaches -1 through GetItemIndex, so the
    // item is appended.
    m_items.InsertAt(item, index);
    m_itemMap.Add(item->id, item);
    return item;
}

SThumbnailGrid::_SItem* SThumbnailGrid::AddItem(const char* caption, ID before)
{
    return NewItem(caption, false, before);
}

SThumbnailGrid::_SItem* SThumbnailGrid::AddSection(const char* caption, ID before)
{
    return NewItem(caption, true, before);
}

void SThumbnailGrid::DeleteItem(_SItem* item)
{
    if (item->surface && m_releaseSurface)
        m_releaseSurface(item->surface);
    delete item;
}

bool SThumbnailGrid::RemoveItem(ID id, SArray<THUMBNAIL_CHANGE>* changes)
{
    if (id == ID_ALL)
    {
        // The selection clears with no SELECT or CURRENT records; the map empties before the items
        // are deleted.
        m_selection.SetCount(0);
        m_current = ID_NONE;
        m_itemMap.RemoveAll();
        for (_SItem* item : m_items)
            DeleteItem(item);
        m_items.SetCount(0);
        return true;
    }
    const int index = GetItemIndex(id);
    if (index < 0)
        return false;
    _SItem* item = m_items[index];
    // Unselecting first, while the item is still listed, lets FindTile find it. When the item was
    // current, this passes the current role to the last of the selection and records a = 0. A
    // header or an unselected tile records nothing.
    UnselectItem(item->id, 0, changes);
    m_items.RemoveAt(index);
    m_itemMap.Remove(item->id);
    DeleteItem(item);
    return true;
}

SThumbnailGrid::_SItem* SThumbnailGrid::FindItem(ID id) const
{
    const int count = m_items.GetCount();
    switch (id)
    {
    case ID_NONE:
        return nullptr;
    case ID_FIRST:
    case ID_SECOND:
    case ID_THIRD:
        // The identifier's own value serves as a one-based position; a position past the count
        // gives null.
        return static_cast<int>(id) <= count ? m_items[id - 1] : nullptr;
    case ID_LAST:
        return count > 0 ? m_items[count - 1] : nullptr;
    default:
    {
        _SItem* item = nullptr;
        m_itemMap.Get(id, &item);
        return item;
    }
    }
}

int SThumbnailGrid::GetItemIndex(ID id) const
{
    const int count = m_items.GetCount();
    switch (id)
    {
    case ID_FIRST:
    case ID_SECOND:
    case ID_THIRD:
        return static_cast<int>(id) <= count ? static_cast<int>(id) - 1 : -1;
    case ID_LAST:
        // With no items this is -1, which NewItem treats as append.
        return count - 1;
    default:
    {
        _SItem* item = FindItem(id);
        // An identifier found in the map still needs a linear search of the display order for its
        // index.
        return item ? m_items.Find(item) : -1;
    }
    }
}

SThumbnailGrid::_SItem* SThumbnailGrid::FindTile(ID id) const
{
    _SItem* item = FindItem(id);
    return item && !item->header ? item : nullptr;
}

void SThumbnailGrid::HighlightItem(ID id)
{
    if (id == ID_ALL)
    {
        // Headers are highlighted too.
        for (_SItem* item : m_items)
            item->labelColour = THUMBNAIL_LABEL_HIGHLIGHT;
        return;
    }
    if (_SItem* item = FindItem(id))
        item->labelColour = THUMBNAIL_LABEL_HIGHLIGHT;
}

// --- Layout -----------------------------------------------------------------

int SThumbnailGrid::GetLabelSpace(const THUMBNAIL_VIEW& view) const
{
    return (view.options & THUMBNAIL_OPTION_LABEL) ? m_labelHeight : 0;
}

// A row holds as many tiles as fit with their gaps (at least one); a section
// header starts below an unfinished row and spans the width; every row is
// space + tile + label high, with the space above the first row.
template <class Visit>
int SThumbnailGrid::Walk(const THUMBNAIL_VIEW& view, int scrollX, int scrollY, bool clip, Visit visit) const
{
    // Example: space 4, tiles 100 x 100, labels 20, inner x 0 width 320: columns are 104 wide and
    // rows 124 high. Tiles start at x 4, 108 and 212, and after the third the pen wraps, since 316
    // + 104 exceeds 320.
    const int columnWidth = m_space + m_tileWidth;
    const int rowHeight = m_space + m_tileHeight + GetLabelSpace(view);
    const int right = view.inner.x + view.inner.w;
    const int bottom = view.inner.y + view.inner.h;
    const int x0 = m_space - scrollX;
    int x = x0;
    int y = m_space - scrollY;
    // The previous item was a tile and the pen has not wrapped after it.
    bool rowOpen = false;
    for (_SItem* item : m_items)
    {
        if (item->header)
        {
            // A header below a half-filled row first moves past that row; after a wrap the pen is
            // already below it.
            if (rowOpen)
                y += rowHeight;
            // Clipping ends the walk only at the bottom, or at the right in single-row mode; items
            // scrolled above the top are still visited, and callers drop them.
            if (clip && y >= bottom)
                break;
            if (!visit(item, x0, y))
                break;
            x = x0;
            y += m_headerHeight + m_space;
            rowOpen = false;
            continue;
        }
        if (clip && (y >= bottom || (view.singleRow && x >= right)))
            break;
        if (!visit(item, x, y))
            break;
        x += columnWidth;
        rowOpen = true;
        // In single-row mode the pen never wraps, so every tile lies on one row.
        if (!view.singleRow && x + columnWidth > right)
        {
            x = x0;
            y += rowHeight;
            rowOpen = false;
        }
    }
    // When the last row is unfinished this is its top, not its bottom.
    return y;
}

int SThumbnailGrid::GetColumns(const THUMBNAIL_VIEW& view) const
{
    const int columnWidth = m_space + m_tileWidth;
    // A column width of 0 would divide by zero below.
    if (view.singleRow || columnWidth == 0)
        return m_items.GetCount();
    // Example: width 320, space 4, columns 104 wide: (320 - 4) / 104 = 3, matching the wrap in
    // Walk.
    return (std::max(0, view.inner.w) - m_space) / columnWidth;
}

VEC2 SThumbnailGrid::GetContentSize(const THUMBNAIL_VIEW& view) const
{
    const int columnWidth = m_space + m_tileWidth;
    const int width = std::max(0, GetColumns(view) * columnWidth);
    // Without items there is no row, only the space above where the first
    // would start.
    if (m_items.IsEmpty())
        return {width, m_space};
    const int rowHeight = m_space + m_tileHeight + GetLabelSpace(view);
    // An unclipped walk from scroll 0, 0 reaches the last item; the added row height covers the
    // row it starts.
    const int y = Walk(view, 0, 0, false, [](const _SItem*, int, int) { return true; });
    return {width, y + rowHeight};
}

bool SThumbnailGrid::IsInView(const THUMBNAIL_VIEW& view, ID id) const
{
    const _SItem* wanted = FindItem(id);
    if (!wanted)
        return false;
    const REC2& r = view.inner;
    const int columnWidth = m_space + m_tileWidth;
    const int rowHeight = m_space + m_tileHeight + GetLabelSpace(view);
    bool inView = false;
    // The same tests as BeginFrame's, for the one item.
    Walk(view, view.scrollX, view.scrollY, true, [&](const _SItem* item, int x, int y) {
        if (item != wanted)
            return true;
        if (item->header)
            inView = m_headerHeight != 0 && r.x < x + columnWidth && r.y < y + rowHeight;
        else
            inView = r.x < x + columnWidth && r.y < y + m_tileHeight + m_space;
        return false;
    });
    return inView;
}

ID SThumbnailGrid::FindItemAt(const THUMBNAIL_VIEW& view, int x, int y) const
{
    // The label counts as part of the tile for hits.
    const int height = m_tileHeight + GetLabelSpace(view);
    ID found = ID_NONE;
    Walk(view, view.scrollX, view.scrollY, true, [&](const _SItem* item, int left, int top) {
        if (item->header)
            return true;
        // Tiles scrolled wholly out of the view to the left or top catch nothing.
        if (left + m_tileWidth <= view.inner.x || top + height <= view.inner.y)
            return true;
        // Half-open test: the tile's right and bottom edges belong to the gap.
        if (x >= left && x < left + m_tileWidth && y >= top && y < top + height)
        {
            found = item->id;
            return false;
        }
        return true;
    });
    return found;
}

void SThumbnailGrid::BeginFrame(const THUMBNAIL_VIEW& view, SArray<THUMBNAIL_PLACE>* places)
{
    // Hover looks only at tiles of this frame: a tile scrolled out of view
    // would otherwise keep the rectangle where it was last drawn.
    for (_SItem* item : m_items)
        item->hitRect = {0, 0, 0, 0};
    places->SetCount(0);

    const REC2& r = view.inner;
    const int s = m_space;
    const int columnWidth = s + m_tileWidth;
    const int labelHeight = GetLabelSpace(view);
    const int rowHeight = s + m_tileHeight + labelHeight;
    const bool highlight = (view.options & THUMBNAIL_OPTION_HIGHLIGHT) != 0;
    Walk(view, view.scrollX, view.scrollY, true, [&](_SItem* item, int x, int y) {
        THUMBNAIL_PLACE place = {};
        place.item = item->id;
        place.header = item->header;
        if (item->header)
        {
            // The header is tested against the tile row height, as IsInView does.
            if (m_headerHeight == 0 || r.x >= x + columnWidth || r.y >= y + rowHeight)
                return true;
            // The band spans the inner width less a space on each side, and its caption is inset
            // by the space horizontally.
            place.rect = {x, y, std::max(0, r.w - 2 * s), m_headerHeight};
            place.caption = place.rect;
            place.caption.Inflate(-s, 0);
            places->Add(place);
            return true;
        }
        // A tile is dropped only when its column lies wholly left of the view, or its tile and top
        // space wholly above; the label does not count here.
        if (r.x >= x + columnWidth || r.y >= y + m_tileHeight + s)
            return true;
        place.rect = {x, y, m_tileWidth, m_tileHeight};
        place.caption = {x, y + m_tileHeight, m_tileWidth, labelHeight};
        place.selected = IsSelected(item->id);
        place.hovered = highlight && item->id == m_hover;
        if (highlight)
        {
            // A selected tile is outlined inside its edge, one pixel in.
            REC2 tile = place.rect;
            if (place.selected)
                tile.Inflate(-1);
            // With labels off the caption has height 0 and adds nothing, so the tile alone is the
            // hit area. Example: tile {4, 4, 100, 100} with label {4, 104, 100, 20} gives {4, 4,
            // 100, 120}.
            item->hitRect = Union(tile, place.caption);
        }
        places->Add(place);
        return true;
    });
}

// --- Selection --------------------------------------------------------------

bool SThumbnailGrid::HasCurrent() const
{
    // Only identifiers above 30 name items; ID_NONE and positions do not.
    return NamesItem(m_current);
}

bool SThumbnailGrid::IsSelected(ID id) const
{
    const _SItem* item = FindItem(id);
    if (!item)
        return false;
    // The current item counts as selected though it is not in m_selection; m_selection must stay
    // sorted for FindSorted.
    return item->id == m_current || m_selection.FindSorted(item->id) >= 0;
}

void SThumbnailGrid::SetCurrent(ID id, int64_t a, bool notify, SArray<THUMBNAIL_CHANGE>* changes)
{
    const _SItem* item = FindItem(id);
    const _SItem* tile = item && !item->header ? item : nullptr;
    // A tile that is already current or in the selection is left as it is, the selection included.
    if (tile && IsSelected(tile->id))
        return;
    // A header cannot become current: with nothing current nothing changes.
    if (!tile && !HasCurrent())
        return;
    // Dropped selection entries get no SELECT records. The only record is CURRENT: state 1 when a
    // tile became current, 0 when none did.
    m_selection.SetCount(0);
    m_current = tile ? tile->id : ID_NONE;
    if (notify)
        AddChange(changes, THUMBNAIL_CHANGE_CURRENT, m_current, HasCurrent() ? 1 : 0, a, 0);
}

bool SThumbnailGrid::SelectItem(ID id, SArray<THUMBNAIL_CHANGE>* changes)
{
    if (id == ID_ALL)
    {
        // Headers and already selected tiles answer false and record nothing; each newly selected
        // tile records its own change.
        for (int i = 0; i < m_items.GetCount(); i++)
            SelectItem(m_items[i]->id, changes);
        return true;
    }
    const _SItem* tile = FindTile(id);
    if (!tile)
        return false;
    if (HasCurrent())
    {
        if (IsSelected(tile->id))
            return false;
        // FindInsertPos keeps m_selection sorted for IsSelected's binary search.
        m_selection.InsertAt(tile->id, m_selection.FindInsertPos(tile->id));
    }
    else
    {
        // Without a current item the tile becomes current instead of joining the list, so the
        // selection is empty whenever nothing is current.
        m_selection.SetCount(0);
        m_current = tile->id;
    }
    AddChange(changes, THUMBNAIL_CHANGE_SELECT, tile->id, 1, 1, 0);
    return true;
}

bool SThumbnailGrid::UnselectItem(ID id, int64_t a, SArray<THUMBNAIL_CHANGE>* changes)
{
    if (id == ID_ALL)
    {
        for (int i = 0; i < m_items.GetCount(); i++)
            UnselectItem(m_items[i]->id, a, changes);
        return true;
    }
    const _SItem* tile = FindTile(id);
    if (!tile || !IsSelected(tile->id))
        return false;
    if (tile->id == m_current)
    {
        // Example: current 41 with selection {35, 50}: unselecting 41 makes 50 current and leaves
        // {35}.
        const int last = m_selection.GetCount() - 1;
        if (last >= 0)
        {
            m_current = m_selection[last];
            m_selection.RemoveAt(last);
        }
        else
        {
            m_current = ID_NONE;
        }
    }
    else
    {
        // IsSelected has confirmed that the tile is in the list, so FindSorted gives a valid
        // index.
        m_selection.RemoveAt(m_selection.FindSorted(tile->id));
    }
    AddChange(changes, THUMBNAIL_CHANGE_SELECT, tile->id, 0, a, 0);
    return true;
}

bool SThumbnailGrid::ToggleItem(ID id, SArray<THUMBNAIL_CHANGE>* changes)
{
    const _SItem* tile = FindTile(id);
    if (!tile)
        return false;
    if (IsSelected(tile->id))
        return UnselectItem(tile->id, 1, changes);
    return SelectItem(tile->id, changes);
}

// --- Input ------------------------------------------------------------------

void SThumbnailGrid::MoveCurrent(int direction, SArray<THUMBNAIL_CHANGE>* changes)
{
    const int index = HasCurrent() ? GetItemIndex(m_current) : -1;
    if (index < 0)
        return;
    // Steps by display index, so a header can be the target; SetCurrent then leaves nothing
    // current. A target that is already selected changes nothing.
    const int target = index + (direction < 0 ? -1 : 1);
    if (target < 0 || target >= m_items.GetCount())
        return;
    SetCurrent(m_items[target]->id, 1, true, changes);
}

bool SThumbnailGrid::Press(const THUMBNAIL_VIEW& view, VEC2 point, int button, SArray<THUMBNAIL_CHANGE>* changes)
{
    const ID id = FindItemAt(view, point.x, point.y);
    // Without selection, a press only reports a tile click, with a = the identifier and b = the
    // button. A press on empty space, a gap or a header asks for no repaint.
    if (view.options & THUMBNAIL_OPTION_NOSEL)
    {
        if (!NamesItem(id))
            return false;
        AddChange(changes, THUMBNAIL_CHANGE_CLICK, id, 0, id, button);
        return true;
    }
    if (!NamesItem(id))
        SetCurrent(ID_NONE, 1, true, changes);
    else if (view.options & THUMBNAIL_OPTION_MULTISEL)
        ToggleItem(id, changes);
    else
        SetCurrent(id, 1, true, changes);
    return true;
}

void SThumbnailGrid::DoubleClick(SArray<THUMBNAIL_CHANGE>* changes)
{
    // The record names no item; the current item is the one the preceding press made current.
    AddChange(changes, THUMBNAIL_CHANGE_ACTIVATE, ID_NONE, 0, 0, 0);
}

// --- Hover ------------------------------------------------------------------

THUMBNAIL_HOVER SThumbnailGrid::UpdateHover(const THUMBNAIL_VIEW& view, const VEC2* point)
{
    THUMBNAIL_HOVER result = {};
    // Without the option the result stays all zero and m_hover is untouched.
    if (!(view.options & THUMBNAIL_OPTION_HIGHLIGHT))
        return result;
    ID hover = ID_NONE;
    const _SItem* hovered = nullptr;
    if (point)
    {
        // No break: when hit rectangles overlap, the last tile in display order wins. A tile not
        // drawn in the last frame has a zero rectangle and is never hovered.
        for (const _SItem* item : m_items)
        {
            if (!item->header && Contains(item->hitRect, *point))
            {
                hover = item->id;
                hovered = item;
            }
        }
    }
    const ID previous = m_hover;
    m_hover = hover;
    result.changed = hover != previous;
    // tipItem is set only when the hover moves to a tile that has a tooltip; staying on one tile
    // asks for nothing.
    if (!hovered)
    {
        result.hideTip = true;
    }
    else if (hover != previous && !hovered->tooltip.IsEmpty())
    {
        result.tipItem = hover;
        // The tip sits one pixel below the hit rectangle's bottom, at its left edge.
        result.tipPoint = {hovered->hitRect.x, hovered->hitRect.y + hovered->hitRect.h + 1};
    }
    return result;
}
