/*
 * Keeps the tab strip's owned tabs in display order, with identifiers from m_nextId, and lays them
 * out in two steps. UpdateButtons places the close and arrow buttons. UpdateLayout then fits tabs
 * from m_firstShown up to the back arrow's left edge, so UpdateButtons must run first. The scroll
 * calls only move m_firstShown, and HasTabsAfter reads m_shownCount from the last layout. After
 * adding, removing, moving or scrolling, the layout has to be redone before the rectangles or
 * HasTabsAfter can be relied on.
 */
#include "gui/controls/STabStrip.h"

#include <algorithm>

STabStrip::STabStrip()
    : m_nextId(ID_USER), m_closeRect{}, m_forwardRect{}, m_backRect{}, m_current(ID_NONE), m_firstShown(0),
      m_shownCount(0)
{
}

STabStrip::~STabStrip()
{
    Clear();
}

void STabStrip::Clear()
{
    for (_SItem* item : m_items)
        delete item;
    m_items.Free();
    m_rects.Free();
    m_nextId = ID_USER;
    m_current = ID_NONE;
    m_firstShown = 0;
    m_shownCount = 0;
}

int STabStrip::FindIndex(ID id) const
{
    const int count = m_items.GetCount();
    if (count == 0)
        return -1;
    // The empty check above comes first, so ID_FIRST and ID_LAST never give an index into an empty
    // list.
    if (id == ID_FIRST || id == ID_ROOT)
        return 0;
    if (id == ID_LAST)
        return count - 1;
    if (id <= 30)
        return -1;
    for (int i = 0; i < count; i++)
        if (m_items[i]->id == id)
            return i;
    return -1;
}

STabStrip::_SItem* STabStrip::FindTab(ID id) const
{
    const int index = FindIndex(id);
    return index < 0 ? nullptr : m_items[index];
}

ID STabStrip::AddTab(const char* caption, ID position)
{
    // Post-increment: the first tab gets ID_USER, and a removed tab's identifier is never handed
    // out again.
    _SItem* item = new _SItem{m_nextId++, SString(caption ? caption : ""), -1, false};
    int index = -1;
    // ID_LAST, and identifiers of 30 or less other than ID_FIRST and ID_ROOT, keep index -1 and so
    // append.
    if (position == ID_FIRST || position == ID_ROOT || position > 30)
        index = FindIndex(position);
    if (index < 0)
        m_items.Add(item);
    else
        m_items.InsertAt(item, index);
    return item->id;
}

bool STabStrip::RemoveTab(ID id)
{
    const int index = FindIndex(id);
    if (index < 0)
        return false;
    delete m_items[index];
    m_items.RemoveAt(index);
    // m_rects is not shrunk here; UpdateLayout rebuilds it when the counts differ.
    const int count = m_items.GetCount();
    if (count > 0 && m_firstShown >= count)
        m_firstShown = count - 1;
    // Example: removing index 2 of three tabs leaves two; index 2 is now past the end, so the tab
    // at index 1 becomes current.
    if (index < count)
        m_current = m_items[index]->id;
    else if (index > 0)
        m_current = m_items[index - 1]->id;
    else
        m_current = ID_NONE;
    return true;
}

bool STabStrip::MoveTab(ID s, ID t)
{
    const int count = m_items.GetCount();
    const int from = FindIndex(s);
    int to = FindIndex(t);
    // FindIndex answers -1 .. count - 1, so only an unknown s fails here; an unknown t arrives as
    // -1 and means the end.
    if (from < 0 || to < -1 || to > count)
        return false;
    // Example with A B C D: moving A to C removes A, inserts at 2 and gives B C A D; moving D to B
    // gives A D B C. Moving the last tab to the end gives from == to and false.
    if (to == -1 || to == count)
        to = count - 1;
    if (from == to)
        return false;
    _SItem* item = m_items[from];
    m_items.RemoveAt(from);
    m_items.InsertAt(item, to);
    return true;
}

void STabStrip::UpdateButtons(const REC2& inner, uint64_t options)
{
    const bool close = (options & TAB_OPTION_CLOSE) != 0;
    const bool scroll = (options & TAB_OPTION_SCROLL) != 0;
    const int right = inner.x + inner.w;
    // Any button keeps a 4-pixel margin from the right edge; the 12-pixel buttons are centred
    // vertically.
    const int r = close || scroll ? right - 4 : right;
    const int y = inner.y + inner.h / 2 - 6;
    // Without a close button its rectangle has zero width at r, so no point falls in it.
    m_closeRect = close ? REC2{r - 12, y, 12, 12} : REC2{r, y, 0, 12};
    // Example: inner x 0, width 200, both options: r is 196, the close button at 184, forward at
    // 172 and back at 160, which limits the tabs.
    if (scroll)
    {
        m_forwardRect = REC2{close ? r - 24 : r - 12, y, 12, 12};
        m_backRect = REC2{m_forwardRect.x - 12, y, 12, 12};
    }
    else
    {
        // Without arrows both rectangles coincide just left of the close button, or at the right
        // edge, so the back arrow's x still bounds the tabs.
        m_forwardRect = REC2{close ? r - 12 : right, y, 12, 12};
        m_backRect = m_forwardRect;
    }
}

SString STabStrip::ShownText(const _SItem& item)
{
    SString text = item.caption;
    if (item.modified)
        text.Append("*");
    return text;
}

void STabStrip::UpdateLayout(const REC2& inner, bool hasImageList)
{
    const int count = m_items.GetCount();
    if (m_rects.GetCount() != count)
    {
        m_rects.Free();
        for (int i = 0; i < count; i++)
            m_rects.Add(REC2{0, 0, 0, 0});
    }
    // Example: limit 160, inner x 0, tabs 50 wide: they land at 0, 51 and 102 (x then 153); a
    // fourth would end at 203, not below 159, so three are shown.
    const int limit = std::max(0, m_backRect.x);
    int x = inner.x;
    for (int i = 0; i < count && i < m_firstShown; i++)
        m_rects[i] = REC2{0, 0, 0, 0};
    m_shownCount = 0;
    int stop = std::max(0, m_firstShown);
    for (; stop < count; stop++)
    {
        const _SItem& item = *m_items[stop];
        const SString text = ShownText(item);
        // Without a measure function every tab is 8 pixels wide, plus 20 for an image.
        int width = (m_measure ? m_measure(text.GetText()) : 0) + 8;
        if (item.image >= 0 && hasImageList)
            width += 20;
        if (x + width >= limit - 1)
            break;
        m_rects[stop] = REC2{x, inner.y, width, inner.h};
        m_shownCount++;
        x += width + 1;
        if (x >= limit)
        {
            // This tab has been placed, so the zeroing below starts after it.
            stop++;
            break;
        }
    }
    for (int i = stop; i < count; i++)
        m_rects[i] = REC2{0, 0, 0, 0};
}

int STabStrip::HitTab(const SArray<REC2>& rects, VEC2 point) const
{
    // Rectangles before m_firstShown are zero after a layout, and a zero width contains no point.
    for (int i = std::max(0, m_firstShown); i < rects.GetCount(); i++)
        if (STabContains(rects[i], point))
            return i;
    return -1;
}

int STabStrip::GetRowBottom() const
{
    int bottom = 0;
    for (const REC2& rect : m_rects)
        if (rect.w != 0)
            bottom = std::max(bottom, rect.y + rect.h);
    // 0 when no tab is shown.
    return bottom;
}

bool STabStrip::ScrollBack()
{
    if (m_firstShown <= 0)
        return false;
    m_firstShown--;
    return true;
}

bool STabStrip::ScrollForward()
{
    // m_shownCount comes from the last layout, so this answer is only as current as UpdateLayout.
    if (!HasTabsAfter())
        return false;
    m_firstShown++;
    return true;
}

bool STabContains(const REC2& rect, VEC2 point)
{
    return point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y && point.y < rect.y + rect.h;
}
