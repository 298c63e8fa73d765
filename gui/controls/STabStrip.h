#pragma once

#include <cstdint>
#include <functional>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/Types.h"

// Option bits of tab strips.
constexpr uint64_t TAB_OPTION_CLOSE = 0x1;   // a close button removes the current tab
constexpr uint64_t TAB_OPTION_DRAG = 0x2;    // tabs are reordered by dragging with the left button
constexpr uint64_t TAB_OPTION_SCROLL = 0x4;  // two arrows move the first shown tab

// The tabs of a tab strip, their order, the current tab, the visible range
// and where the tabs and the three buttons lie: everything of the tab strip
// that needs no window. Identifiers come from the strip's counter, from
// ID_USER, and are never reused. Wherever a tab identifier is taken,
// ID_FIRST and ID_ROOT select the first tab, ID_LAST the last and
// identifiers above 30 the tab of that identifier; other values select none.
class STabStrip
{
public:
    struct _SItem
    {
        ID id;
        SString caption;
        // Index into the control's image list; -1 for none.
        int image;
        // Shown as "*" after the caption.
        bool modified;
    };

    // The width in pixels of a text in the strip's normal font.
    typedef std::function<int(const char* text)> Measure;

    STabStrip();
    ~STabStrip();
    STabStrip(const STabStrip&) = delete;
    STabStrip& operator=(const STabStrip&) = delete;

    // Back to no tabs, no current tab, the counter at ID_USER.
    void Clear();

    // A new tab (image -1, not modified) before the tab the position
    // selects; ID_LAST and anything that selects no tab append. Answers its
    // identifier. Neither the layout nor the current tab changes.
    ID AddTab(const char* caption, ID position);
    // The index of the tab the identifier selects, or -1.
    int FindIndex(ID id) const;
    _SItem* FindTab(ID id) const;
    // Deletes the tab; the first shown index is pulled back inside the tabs
    // that are left, and the tab now at the removed one's index (else the
    // one before it, else none) becomes current. False when nothing is
    // selected.
    bool RemoveTab(ID id);
    // Moves tab s to the place of tab t (t selecting nothing, or ID_LAST:
    // the end): moving right it ends just after t, moving left just before
    // it. False when nothing moved. The layout does not change.
    bool MoveTab(ID s, ID t);

    // The three buttons for the inner rectangle and the option word.
    void UpdateButtons(const REC2& inner, uint64_t options);
    // The tab rectangles and the shown count from the first shown index:
    // each tab is its text's width + 8 (+ 20 with an image when the control
    // has an image list), 1 pixel apart, up to the back arrow.
    void UpdateLayout(const REC2& inner, bool hasImageList);
    // The caption as shown: with "*" when modified.
    static SString ShownText(const _SItem& item);

    // The first tab, from the first shown index, whose rectangle in the
    // copy contains the point (right and bottom edges excluded), or -1.
    int HitTab(const SArray<REC2>& rects, VEC2 point) const;
    // Bottom of the shown tabs' rectangles (the tab row).
    int GetRowBottom() const;
    // One step of the scroll arrows; false when that direction has nowhere
    // to go.
    bool ScrollBack();
    bool ScrollForward();
    bool HasTabsAfter() const { return m_firstShown + m_shownCount < m_items.GetCount(); }
    bool HasTabsBefore() const { return m_firstShown > 0; }

    int GetCount() const { return m_items.GetCount(); }
    _SItem* GetItem(int index) const { return m_items[index]; }

    Measure m_measure;
    ID m_nextId;
    REC2 m_closeRect;
    REC2 m_forwardRect;
    REC2 m_backRect;
    // Owned, in display order.
    SArray<_SItem*> m_items;
    // One per tab, {0, 0, 0, 0} for a tab that is not shown.
    SArray<REC2> m_rects;
    ID m_current;
    int m_firstShown;
    int m_shownCount;
};

// The point lies in the rectangle, right and bottom edges excluded.
bool STabContains(const REC2& rect, VEC2 point);
