/*
 * Implements menus in two forms sharing one class: a bar that draws its own captions and keeps its
 * items in parallel arrays, and popup menus whose rows live in an _SList inside a private _SGui
 * window. ShowPopup sizes a popup, places it inside the monitor work area and links it into a
 * chain through m_parentMenu and m_openChild. CloseChain walks that chain to hide popups and, for
 * a root popup, hands the focus back to the control remembered when it was shown. Hovering a
 * submenu row opens it, a click on a command row closes the chain before notifying, and losing the
 * focus to a window that is not a menu popup closes the chain too. A global list of live menus
 * lets a dying menu erase every pointer other menus hold to it.
 */
#include "gui/menu/SGuiMenu.h"

#include <algorithm>
#include <cstring>

#include "core/SThread.h"
#include "gui/GuiCodes.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiFactory.h"
#include "gui/SMonitor.h"
#include "gui/menu/SPopupPlacement.h"
#include "platform/SFont.h"
#include "platform/SGpu.h"

namespace
{
// Border, tool window (no taskbar button), marked as a menu popup so that
// popups of one chain can take the focus from each other.
constexpr uint64_t MENU_POPUP_STYLE = GUI_STYLE_BORDER | GUI_STYLE_TOOL | GUI_STYLE_MENU;
// These bits are added to the list's existing options in Create, not put in their place.
constexpr uint64_t MENU_LIST_OPTIONS = LIST_OPTION_HIGHLIGHT | LIST_OPTION_NOSEL | LIST_OPTION_NOFOCUS |
                                       LIST_OPTION_NOROWLINES | LIST_OPTION_NOCOLLINES;
// Set on every popup list; GetHeightForRows then gives the popup's client height.
constexpr int MENU_ROW_HEIGHT = 22;
constexpr int MENU_ICON_WIDTH = 16;
// Added to each bar caption's measured width.
constexpr int BAR_ITEM_PADDING = 16;

// Every menu alive (GUI thread only): a dying menu clears the links the
// others keep to it.
SArray<SGuiMenu*> g_menus;

// Looks the handle up under the registry lock. A null or unknown handle gives null, which lets
// callers pass handles of windows that are already gone.
SGui* FindGui(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    SGui* window = nullptr;
    SRegistryEnter(&g_guiMapLock);
    g_guiMap.Get(hwnd, &window);
    SRegistryLeave(&g_guiMapLock);
    return window;
}

// The control of the serial number in a cell of the window, or null.
SGuiBase* FindCtrlBySerial(SGui* window, int serial)
{
    // The serial number is matched rather than a pointer, so a control destroyed since it was
    // remembered is simply not found. The control must also still sit in a cell of this same
    // window.
    SArray<SGuiBase*> ctrls;
    window->m_root.CollectCtrls(&ctrls);
    for (SGuiBase* ctrl : ctrls)
    {
        if (ctrl->m_serial == serial && ctrl->m_cell && ctrl->GetWindow() == window)
            return ctrl;
    }
    return nullptr;
}

bool Contains(const REC2& rect, VEC2 point)
{
    // The test excludes the right and bottom edges: with x 10 and w 20, points 10 to 29 are inside
    // and 30 is not. A rectangle of zero width therefore matches nothing.
    return point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y && point.y < rect.y + rect.h;
}
}  // namespace

// ---------------------------------------------------------------------------
// Popup window and list

SGuiMenu::_SGui::_SGui(SGuiMenu* owner) : m_owner(owner), m_list(nullptr)
{
}

SGuiMenu::_SGui::~_SGui() = default;

int64_t SGuiMenu::_SGui::OnEvent(int code, int64_t a, int64_t, void* data)
{
    // Only a focus loss (a of 0) is handled; every other event is ignored.
    if (code != GUI_EVENT_FOCUS || a != 0)
        return 0;
    SGuiMenu* owner = m_owner;
    // CloseChain clears m_visible before hiding, so the focus loss caused by hiding ends here
    // without closing the chain twice.
    if (!owner || owner->m_popup != this || !m_hwnd || !m_visible)
        return 0;
    // The focus moving to another popup of a menu keeps the chain open.
    const FOCUS_CHANGE* change = static_cast<const FOCUS_CHANGE*>(data);
    if (change && change->window && (change->window->m_style & GUI_STYLE_MENU))
        return 0;
    // Closes from the owner upward, with every open submenu below it.
    owner->CloseChain(true, true);
    return -1;
}

SGuiMenu::_SList::_SList(SGuiMenu* owner) : m_owner(owner)
{
}

SGuiMenu::_SList::~_SList()
{
    // A null owner means the menu's destructor ran first and there is nothing to unlink.
    if (!m_owner)
        return;
    if (m_owner->m_list == this)
        m_owner->m_list = nullptr;
    if (m_owner->m_popup && m_owner->m_popup->m_list == this)
        m_owner->m_popup->m_list = nullptr;
}

int64_t SGuiMenu::_SList::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    switch (code)
    {
    case CTRL_EVENT_LCLICK:
        // The command's handler may delete the menu and its owner: nothing
        // here is touched after the click was handled.
        if (a)
            OnItemClick(*reinterpret_cast<const VEC2*>(a));
        // The answer -1 keeps the base list from handling the click, even when a is 0.
        return -1;
    case CTRL_EVENT_MOVE_MOUSE:
        if (a)
            OnItemHover(*reinterpret_cast<const VEC2*>(a));
        break;
    default:
        break;
    }
    // After the submenu handling, pointer moves still reach the base list for its hover highlight.
    return SGuiList::OnEvent(code, a, b, data);
}

SGuiListSub* SGuiMenu::_SList::TextCellAt(VEC2 point, SGuiListSub** hitCell, REC2* rowRect)
{
    *hitCell = nullptr;
    LISTCTRL_HITINFO info;
    HitTest(info, point);
    if (!info.hit || !info.hit->cell || !info.hit->item)
        return nullptr;
    *hitCell = info.hit->cell;
    *rowRect = info.hit->rowRect;
    // A hit in m_columns[0] is redirected to the same row's ID_SECOND cell, the one AddItem and
    // AddSubMenu fill; any other hit cell is returned as it is.
    if (!m_columns.IsEmpty() && info.hit->cell->column == m_columns[0])
        return info.hit->item->GetSubItem(ID_SECOND);
    return info.hit->cell;
}

void SGuiMenu::_SList::OnItemHover(VEC2 point)
{
    SGuiMenu* menu = m_owner;
    if (!menu || !menu->m_popup || !menu->m_popup->m_hwnd)
        return;
    SGuiListSub* hitCell = nullptr;
    REC2 rowRect = {0, 0, 0, 0};
    const SGuiListSub* cell = TextCellAt(point, &hitCell, &rowRect);
    // A disabled row never opens its submenu.
    SGuiMenu* submenu = cell && cell->enabled ? static_cast<SGuiMenu*>(cell->data) : nullptr;
    const bool shown = submenu && submenu->m_popup && submenu->m_popup->m_visible;
    const bool hasRows = submenu && submenu->m_list && submenu->m_list->GetItemCount() > 0;
    // Opens only a submenu that is not yet shown and has rows; an empty submenu gets no popup.
    if (submenu && !shown && hasRows)
    {
        // Beside this popup, its first row level with the hovered row as
        // drawn (the list may be scrolled).
        const SGui* popup = menu->m_popup;
        const bool framed = (popup->m_style & GUI_STYLE_BORDER) && !IsZoomed(popup->m_hwnd);
        const REC2 own = menu->GetPopupRect();
        // The border is subtracted so the frames overlap. For example, a framed parent at x 100,
        // 150 wide with border 1, puts the child at x 249.
        const int x = own.x + own.w - (framed ? popup->m_borderWidth : 0);
        // For example, a popup at y 200 and a hovered row drawn at 44 put the child's top at 244.
        const int y = own.y + rowRect.y;
        // Closes the open child and its descendants but leaves this popup open.
        if (menu->m_openChild)
            menu->m_openChild->CloseChain(false, true);
        // Passing this menu as the parent makes the new popup a submenu: it saves no focus and is
        // not brought to the foreground.
        submenu->ShowPopup(x, y, menu);
        return;
    }
    // Hovering a plain row, a disabled row or another submenu's row closes the open child; the row
    // of the child already shown keeps it open.
    if (menu->m_openChild && menu->m_openChild != submenu)
        menu->m_openChild->CloseChain(false, true);
}

void SGuiMenu::_SList::OnItemClick(VEC2 point)
{
    SGuiMenu* menu = m_owner;
    if (!menu)
        return;
    SGuiListSub* hitCell = nullptr;
    REC2 rowRect = {0, 0, 0, 0};
    const SGuiListSub* cell = TextCellAt(point, &hitCell, &rowRect);
    // Only enabled rows without a submenu pointer run a command, so a click on a submenu row does
    // nothing. The enabled flag that counts is the one of the cell first hit.
    if (!hitCell || !hitCell->enabled || !cell || cell->data)
        return;
    // The command is read before CloseChain; the cell is not touched after that.
    const int command = cell->value;
    // Every popup is hidden before the command's handler runs.
    menu->CloseChain(true, true);
    menu->Notify(CTRL_NOTIFY_MENU_COMMAND, command, reinterpret_cast<int64_t>(menu), nullptr);
}

// ---------------------------------------------------------------------------
// The menu

SGuiMenu::SGuiMenu()
    : m_savedFocusWnd(nullptr), m_savedFocusSerial(0), m_parentMenu(nullptr), m_openChild(nullptr),
      m_ownerWnd(nullptr), m_popup(nullptr), m_list(nullptr), m_hotBackColor(0), m_hotTextColor(0),
      m_disabledTextColor(0), m_hotItem(-1)
{
    m_typeCode = CTRL_TYPE_MNU;
    // Registered so that other menus can clear their links to this one when it dies.
    g_menus.Add(this);
}

SGuiMenu::~SGuiMenu()
{
    // Open children are closed while the chain links still stand.
    if (m_popup && m_openChild)
        m_openChild->CloseChain(false, true);
    // The loop walks backwards so that removing this menu's entry skips no other menu.
    for (int i = g_menus.GetCount() - 1; i >= 0; i--)
    {
        SGuiMenu* other = g_menus[i];
        if (other == this)
        {
            g_menus.RemoveAt(i);
            continue;
        }
        if (other->m_parentMenu == this)
            other->m_parentMenu = nullptr;
        if (other->m_openChild == this)
            other->m_openChild = nullptr;
        for (int k = 0; k < other->m_itemMenus.GetCount(); k++)
        {
            if (other->m_itemMenus[k] == this)
                other->m_itemMenus[k] = nullptr;
        }
        if (other->m_list)
        {
            // Each row that points at this menu as its submenu loses the pointer. The search
            // restarts after each clear because the match was just erased, and it stops once the
            // answer is not above ID_ROOT.
            for (ID row = other->m_list->FindItemByPtr(this, ID_SECOND, ID_ROOT); row > ID_ROOT;
                 row = other->m_list->FindItemByPtr(this, ID_SECOND, ID_ROOT))
                other->m_list->SetSubItemPtr(row, nullptr, ID_SECOND);
        }
    }
    if (m_popup)
    {
        // The back-pointers are cleared first so that the window's and the list's later
        // destructors and events find no owner.
        m_popup->m_owner = nullptr;
        if (m_list)
            m_list->m_owner = nullptr;
        SGui::DeleteLater(m_popup);
        m_popup = nullptr;
        m_list = nullptr;
    }
}

SString SGuiMenu::GetTypeName()
{
    return SString("Menu");
}

bool SGuiMenu::InDesignWindow() const
{
    // The design mode can come from the menu's own cell, from its parent control's window or from
    // the owner handle.
    if (m_cell && m_cell->m_window && m_cell->m_window->m_designMode)
        return true;
    const SGui* parentWindow = m_parentCtrl ? m_parentCtrl->GetWindow() : nullptr;
    if (parentWindow && parentWindow->m_designMode)
        return true;
    const SGui* owner = FindGui(m_ownerWnd);
    return owner && owner->m_designMode;
}

bool SGuiMenu::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    // A bar gets only its colours; without a list, AddItem answers false for it.
    if (style & MENU_STYLE_BAR)
    {
        m_hotBackColor = 0x91603D;
        m_hotTextColor = 0xE0E0E0;
        m_disabledTextColor = 0x808080;
        m_hotItem = -1;
        return true;
    }
    // A window in design mode is never shown: its controls build no popups.
    if (InDesignWindow())
        return true;

    _SGui* popup = new _SGui(this);
    // The popup is created with m_ownerWnd, which the owning control sets before Create.
    if (!popup->Create("", MENU_POPUP_STYLE, nullptr, m_ownerWnd, 4, false))
    {
        delete popup;
        return false;
    }
    popup->m_borderWidth = 1;

    _SList* list = new _SList(this);
    SGuiCell& root = popup->m_root;
    // The root cell is emptied and made a control cell so that it holds only the list.
    root.Clear(true);
    root.m_kind = GUI_CELL_CTRL;
    root.m_color = GUI_DEFAULT_COLOR;
    root.m_ctrls.Add(list);
    list->m_cell = &root;
    popup->m_list = list;
    m_popup = popup;
    m_list = list;

    list->Create(0);
    list->SetOption(list->m_option | MENU_LIST_OPTIONS);
    list->m_rowHeight = MENU_ROW_HEIGHT;
    SGuiListCol icons;
    // With MENU_STYLE_NOICON the icon column is still inserted, zero wide and without the one-icon
    // flag.
    icons.width = (style & MENU_STYLE_NOICON) ? 0 : MENU_ICON_WIDTH;
    icons.flags = (style & MENU_STYLE_NOICON) ? 0 : static_cast<uint64_t>(LIST_COL_ONEICON);
    list->InsertColumn(&icons, ID_FIRST);
    if (style & MENU_STYLE_CHECK)
    {
        if (SGuiListCol* text = list->GetColumn(ID_SECOND))
            text->flags |= LIST_COL_CHECK;
    }
    return true;
}

void SGuiMenu::RemoveAllItems()
{
    // A popup only empties its list; only a bar, which has no list, clears the item arrays and the
    // hot item.
    if (m_list)
    {
        m_list->RemoveAllItems();
        return;
    }
    m_itemIds.SetCount(0);
    m_itemCaptions.DeleteAll();
    m_itemMenus.SetCount(0);
    m_itemEnabled.SetCount(0);
    m_itemRects.SetCount(0);
    m_hotItem = -1;
}

bool SGuiMenu::AddItem(int command, const char* text, bool checked)
{
    if (!m_list)
        return false;
    const ID row = m_list->InsertItem("", ID_ROOT, ID_LAST, ID_FIRST);
    // The row is made with an empty ID_FIRST text; the caption and command go into ID_SECOND
    // below.
    if (row < ID_ROOT)
        return false;
    m_list->SetSubItemText(row, text ? text : "", ID_SECOND);
    // OnItemClick reads the command back as the cell's value, and EnableItem searches for it.
    m_list->SetSubItemInt(row, command, ID_SECOND);
    if (checked)
        m_list->SetSubItemCheck(row, 1, ID_SECOND);
    return true;
}

bool SGuiMenu::AddSubMenu(int command, SGuiMenu* submenu, const char* text)
{
    if (m_style & MENU_STYLE_BAR)
    {
        // All five arrays grow together, so an item has the same index in each.
        m_itemIds.Add(command);
        m_itemCaptions.Insert(text ? text : "", -1);
        m_itemMenus.Add(submenu);
        m_itemEnabled.Add(true);
        m_itemRects.Add(REC2{0, 0, 0, 0});
        return true;
    }
    if (!m_list)
        return false;
    const ID row = m_list->InsertItem("", ID_ROOT, ID_LAST, ID_FIRST);
    if (row < ID_ROOT)
        return false;
    SString caption(text ? text : "");
    // The tab makes GetWidth pick the wider layout for this popup.
    caption.Append("\t>");
    m_list->SetSubItemText(row, caption, ID_SECOND);
    m_list->SetSubItemInt(row, command, ID_SECOND);
    // The pointer marks a submenu row, which hover opens and OnItemClick ignores.
    m_list->SetSubItemPtr(row, submenu, ID_SECOND);
    return true;
}

void SGuiMenu::EnableItem(int command, bool enabled)
{
    if (m_list)
    {
        const ID row = m_list->FindItemByInt(command, ID_SECOND, ID_ROOT);
        // The found identifier counts only when it names a real row: the special identifiers are
        // refused and GetItem must find the row.
        if (row > ID_LAST && row != ID_ALL && row != ID_ROOT && m_list->GetItem(row))
            m_list->SetSubItemEnabled(row, enabled, ID_ALL);
    }
    // In the bar arrays only the first item with the command changes.
    for (int i = 0; i < m_itemIds.GetCount(); i++)
    {
        if (m_itemIds[i] == command)
        {
            m_itemEnabled[i] = enabled;
            break;
        }
    }
}

bool SGuiMenu::AddSeparator()
{
    if (!m_list || m_list->GetRoot()->children.IsEmpty())
        return false;
    SGuiListItem* last = m_list->GetRoot()->children[m_list->GetRoot()->children.GetCount() - 1];
    // The flag is assigned, so it replaces the row's other item flags.
    last->flags = LIST_ITEM_SEPARATOR;
    return true;
}

int SGuiMenu::GetWidth()
{
    int widest = 0;
    bool wide = false;
    if (m_list)
    {
        SFont* font = m_list->GetFont(false);
        for (const SGuiListItem* row : m_list->GetRoot()->children)
        {
            // The cell of the lowest column identifier: the text column,
            // which the list made before the icon column.
            if (row->cells.IsEmpty())
                continue;
            const SGuiListSub* cell = row->cells.begin()->second;
            // Without a font the text adds no width.
            widest = std::max(widest, font ? font->Measure(cell->text.GetText()).x : 0);
            // A row holding a submenu pointer or a tab makes the whole popup wide.
            if (cell->data || std::strchr(cell->text.GetText(), '\t'))
                wide = true;
        }
    }
    return SMenuPopupWidth(widest, (m_style & MENU_STYLE_CHECK) != 0, wide);
}

REC2 SGuiMenu::GetPopupRect() const
{
    RECT rect = {};
    if (m_popup && m_popup->m_hwnd)
        GetWindowRect(m_popup->m_hwnd, &rect);
    // A menu without a popup window gets an all-zero rectangle.
    return REC2{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void SGuiMenu::ShowPopup(int x, int y, SGuiMenu* parent)
{
    if (!m_popup || !m_popup->m_hwnd || !m_list)
        return;
    HWND hwnd = m_popup->m_hwnd;
    // A root popup first closes whatever chain this menu still has open, restoring the old focus
    // before the new one is saved below.
    if (!parent)
        CloseChain(true, true);

    const int width = GetWidth();
    const int height = m_list->GetHeightForRows(m_list->GetItemCount());
    // The popup is moved first and then resized, so GetPopupRect measures it at the requested
    // point with its final size.
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    m_popup->SetClientSize(width, height);

    const REC2 rect = GetPopupRect();
    REC2 area = {0, 0, 0, 0};
    SGetMonitorWorkArea(&area, hwnd);
    REC2 placed = rect;
    // A submenu is fitted beside its parent, and a root popup that is not a child window is fitted
    // into the work area; otherwise the rectangle is kept as it is.
    if (parent)
        placed = SMenuSubPlace(rect, parent->GetPopupRect(), area);
    else if (!(m_popup->m_style & GUI_STYLE_CHILD))
        placed = SMenuRootPlace(rect, area);
    if (placed.x != rect.x || placed.y != rect.y || placed.w != rect.w || placed.h != rect.h)
        MoveWindow(hwnd, placed.x, placed.y, placed.w, placed.h, TRUE);

    m_savedFocusWnd = nullptr;
    m_savedFocusSerial = 0;
    if (parent)
    {
        // A submenu saves no focus; only a root popup remembers the focused control.
        parent->m_openChild = this;
    }
    else if (SGuiBase* focus = SGui::GetFocusCtrl())
    {
        if (SGui* window = focus->GetWindow())
        {
            m_savedFocusWnd = window->m_hwnd;
            m_savedFocusSerial = focus->m_serial;
        }
    }
    m_parentMenu = parent;
    // A newly shown popup has no child open.
    m_openChild = nullptr;
    m_popup->UpdateLayout(nullptr, nullptr);

    if (!m_popup->m_visible)
    {
        m_popup->m_visible = true;
        // The popup is shown without activation; only a root popup is then brought to the
        // foreground.
        ShowWindow(hwnd, IsZoomed(hwnd) ? SW_MAXIMIZE : SW_SHOWNOACTIVATE);
        if (!parent)
            SetForegroundWindow(hwnd);
    }
    m_popup->Redraw();
}

void SGuiMenu::CloseChain(bool closeParents, bool hide)
{
    SGuiMenu* menu = this;
    // The loop climbs through the parents and stops at a menu without a popup.
    while (menu && menu->m_popup)
    {
        // Descendants are closed first, and without closing parents, so the recursion never climbs
        // back up.
        if (menu->m_openChild)
            menu->m_openChild->CloseChain(false, true);
        SGuiMenu* parent = menu->m_parentMenu;
        if (hide)
        {
            // The parent stops treating this menu as its open child.
            if (parent && parent->m_openChild == menu)
                parent->m_openChild = nullptr;
            // The flag first: hiding moves the focus, and the focus loss
            // must find the popup closed already.
            menu->m_popup->m_visible = false;
            ShowWindow(menu->m_popup->m_hwnd, SW_HIDE);
            HWND focusWnd = menu->m_savedFocusWnd;
            const int focusSerial = menu->m_savedFocusSerial;
            menu->m_savedFocusWnd = nullptr;
            menu->m_savedFocusSerial = 0;
            // Only a root popup keeps a focus, so no menu is read after the
            // focus handlers ran.
            SGui* window = FindGui(focusWnd);
            SGuiBase* ctrl = window ? FindCtrlBySerial(window, focusSerial) : nullptr;
            if (ctrl)
            {
                window->SetFocusCtrl(ctrl, true);
                return;
            }
        }
        if (!closeParents)
            return;
        menu = parent;
        // After the first level, every parent reached is always hidden.
        hide = true;
    }
}

// ---------------------------------------------------------------------------
// The bar

void SGuiMenu::Draw(SGpu* gpu, REC2* inner)
{
    // Popup menus draw nothing here; their list draws the rows.
    if (!(m_style & MENU_STYLE_BAR) || !gpu || !inner)
        return;
    gpu->FillRectangle(inner, m_backColor);
    int x = inner->x;
    for (int i = 0; i < m_itemCaptions.GetCount(); i++)
    {
        const SString caption = m_itemCaptions[i] ? *m_itemCaptions[i] : SString();
        // For example, a caption measured at 40 pixels gets a 56-pixel item, and the next item
        // starts 56 pixels to the right.
        const int width = (gpu->m_font ? gpu->m_font->Measure(caption.GetText()).x : 0) + BAR_ITEM_PADDING;
        const REC2 rect = {x, inner->y, width, std::max(inner->h, 0)};
        uint32_t color = m_disabledTextColor;
        if (m_enabled && m_itemEnabled[i])
        {
            color = m_textColor;
            if (i == m_hotItem)
            {
                // The hot background is skipped when it is the default colour; the hot text colour
                // still applies.
                if (m_hotBackColor != GUI_DEFAULT_COLOR)
                    gpu->FillRectangle(&rect, m_hotBackColor);
                color = m_hotTextColor;
            }
        }
        if (!caption.IsEmpty())
            gpu->DrawString(caption.GetText(), &rect, color, ALIGN_CENTER | ALIGN_MIDDLE);
        // The rectangles are recorded only while drawing, so BarItemAt matches nothing before the
        // first draw: their zero width contains no point.
        m_itemRects[i] = rect;
        x += width;
    }
}

int SGuiMenu::BarItemAt(VEC2 point) const
{
    // The first rectangle containing the point wins.
    for (int i = 0; i < m_itemRects.GetCount(); i++)
    {
        if (Contains(m_itemRects[i], point))
            return i;
    }
    return -1;
}

void SGuiMenu::OpenBarItem(int index)
{
    SGuiMenu* submenu = m_itemMenus[index];
    SGui* window = GetWindow();
    if (!submenu || !window)
        return;
    const REC2& item = m_itemRects[index];
    // The popup's top-left corner goes at the caption's left edge and bottom edge, then into
    // screen coordinates.
    VEC2 corner = {m_cell->m_rect.x + item.x, m_cell->m_rect.y + item.y + item.h};
    window->MapToScreen(&corner);
    // A null parent makes it a root popup that remembers the focused control.
    submenu->ShowPopup(corner.x, corner.y, nullptr);
}

int64_t SGuiMenu::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    if (m_style & MENU_STYLE_BAR)
    {
        switch (code)
        {
        case CTRL_EVENT_LDOWN:
            if (a)
            {
                // A press on a caption always opens its menu; a press off the captions does
                // nothing.
                const int index = BarItemAt(*reinterpret_cast<const VEC2*>(a));
                if (index >= 0)
                    OpenBarItem(index);
            }
            break;
        case CTRL_EVENT_MOVE_MOUSE:
            if (a)
                OnBarHover(*reinterpret_cast<const VEC2*>(a));
            break;
        case CTRL_EVENT_LEAVE:
            // The point (-1, -1) lies in no item, so leaving clears the hot item.
            OnBarHover(VEC2{-1, -1});
            break;
        default:
            break;
        }
    }
    return SGuiBase::OnEvent(code, a, b, data);
}

void SGuiMenu::OnBarHover(VEC2 point)
{
    const int hot = BarItemAt(point);
    // No change of hot item means no repaint and no switching.
    if (hot == m_hotItem)
        return;
    m_hotItem = hot;
    SGui* window = GetWindow();
    if (m_visible && window)
        window->Invalidate();
    // Moving off the captions leaves any open menu open.
    if (hot < 0)
        return;
    bool closed = false;
    for (int i = 0; i < m_itemMenus.GetCount(); i++)
    {
        SGuiMenu* submenu = m_itemMenus[i];
        // The hot item's own menu and menus that are not shown are left alone.
        if (!submenu || submenu == m_itemMenus[hot] || !submenu->m_popup || !submenu->m_popup->m_visible)
            continue;
        submenu->CloseChain(true, true);
        closed = true;
    }
    if (closed)
        OpenBarItem(hot);
}
