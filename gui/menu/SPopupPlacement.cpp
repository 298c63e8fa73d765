/*
 * Works out where popup menus, submenus and a combo box's drop-down land inside a monitor's work
 * area. All edge sums such as x + w are done in 64 bits so they cannot overflow int, and each
 * result is then clamped back to int. KeepInside does the final fitting for root menus and for the
 * drop-down's horizontal position. Submenus only flip and trim, and they are not fitted
 * horizontally.
 */
#include "gui/menu/SPopupPlacement.h"

#include <algorithm>
#include <cstdint>

namespace
{
// A span of the length starting at start moved inside [low, low + extent):
// the far end first, so that the near end wins when the span is too long.
int64_t KeepInside(int64_t start, int64_t length, int64_t low, int64_t extent)
{
    // With low 0, extent 100 and length 30, a start of 90 drops to 70. With length 130 the start
    // first drops to -30, and the max then raises it to 0, so the near edge stays visible.
    start = std::min(start, low + extent - length);
    return std::max(start, low);
}

int ToInt(int64_t value)
{
    // Values outside the int range saturate at its limits instead of wrapping.
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
}  // namespace

int SMenuPopupWidth(int widestText, bool check, bool wide)
{
    // For example, 100 with check and wide gives 100 + 4 + 20 + 19 + 32 = 175.
    int64_t width = static_cast<int64_t>(widestText) + 4 + (check ? 20 : 0) + 19 + (wide ? 32 : 0);
    return ToInt(std::max<int64_t>(width, 70));
}

REC2 SMenuRootPlace(const REC2& popup, const REC2& area)
{
    int64_t x = popup.x;
    int64_t y = popup.y;
    // Negative sizes count as zero, so the flip never moves the menu the wrong way.
    const int64_t w = std::max(popup.w, 0);
    int64_t h = std::max(popup.h, 0);
    // With an area of 0 to 1920 and a popup at x 1800 and width 200, 2000 passes 1920, so x
    // becomes 1600.
    if (x + w > static_cast<int64_t>(area.x) + area.w)
        x -= w;
    if (y + h > static_cast<int64_t>(area.y) + area.h)
        y -= h;
    // The height is cut before fitting, but the width is not, so a menu wider than the area starts
    // at area.x.
    h = std::min<int64_t>(h, std::max(area.h, 0));
    x = KeepInside(x, w, area.x, area.w);
    y = KeepInside(y, h, area.y, area.h);
    return REC2{ToInt(x), ToInt(y), ToInt(w), ToInt(h)};
}

REC2 SMenuSubPlace(const REC2& popup, const REC2& parent, const REC2& area)
{
    int64_t x = popup.x;
    int64_t y = popup.y;
    const int64_t w = popup.w;
    int64_t h = popup.h;
    if (x + w > static_cast<int64_t>(area.x) + area.w)
        x = static_cast<int64_t>(parent.x) - w + 1;
    if (y + h > static_cast<int64_t>(area.y) + area.h)
    {
        y = static_cast<int64_t>(parent.y) + parent.h - h;
        if (y < area.y)
        {
            // With area.y 0, h 300 and y at -40, h becomes 260 and y becomes 0, so the bottom
            // still lines up with the parent's.
            h = std::max<int64_t>(0, h - (area.y - y));
            y = area.y;
        }
    }
    return REC2{ToInt(x), ToInt(y), ToInt(w), ToInt(h)};
}

VEC2 SComboDropPlace(const REC2& anchor, int width, int height, const REC2& area)
{
    // With anchor y 100 and h 20, y is 121. If 121 + height passes the bottom, y becomes 99 -
    // height.
    int64_t y = static_cast<int64_t>(anchor.y) + anchor.h + 1;
    if (y + height > static_cast<int64_t>(area.y) + area.h)
        y = static_cast<int64_t>(anchor.y) - 1 - height;
    // Only the top edge is enforced here.
    y = std::max<int64_t>(y, area.y);
    const int64_t x = KeepInside(anchor.x, std::max(width, 0), area.x, area.w);
    return VEC2{ToInt(x), ToInt(y)};
}
