#pragma once

#include <windows.h>

#include <cstdint>

#include "core/SArray.h"
#include "core/SString.h"
#include "core/SStringArray.h"
#include "core/Types.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/list/SGuiList.h"

// Style bits of a menu, given to Create.
constexpr uint64_t MENU_STYLE_BAR = 0x1;      // a menu bar; the other bits are then ignored
constexpr uint64_t MENU_STYLE_CHECK = 0x2;    // popup rows with a check box before their text
constexpr uint64_t MENU_STYLE_NOICON = 0x4;   // popup without the icon column

// The toolkit's menu control (type code MNU), a bar or a popup.
//
// A bar sits in a layout cell and draws a row of captions; pressing one
// opens the popup menu given for it below the caption. A popup menu sits in
// no cell: the control that owns it keeps it as a member, sets its owner
// window handle and parent control, creates it and shows it at a screen
// point. Its rows live in a list inside a small borderless top-level window
// of its own; a row may open another popup beside it (a submenu). A chosen
// row closes the whole chain of open popups and sends
// CTRL_NOTIFY_MENU_COMMAND (a = the row's command, b = the menu) from the
// menu through SGuiBase::Notify, which reaches the parent control's
// OnNotify. After that the menu and its list are not touched again, so the
// handler may delete the menu or its owner.
//
// A window in design mode gets no popup windows: a popup menu made for it
// has no list, and adding rows answers false.
class SGuiMenu : public SGuiBase
{
public:
    class _SList;

    // The popup's window: one control cell holding the list.
    class _SGui : public SGui
    {
    public:
        explicit _SGui(SGuiMenu* owner);
        ~_SGui() override;
        // Losing the keyboard focus to a window that is not a menu popup
        // closes the owner's whole chain (answer -1).
        int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

        // Cleared by the menu's destructor: the window may outlive the menu
        // by the rest of the message being handled.
        SGuiMenu* m_owner;
        _SList* m_list;
    };

    // The popup's rows: the icon column, then the text column whose cell
    // holds the text, the command (integer value), the check state and, for
    // a submenu row, the submenu (user pointer).
    class _SList : public SGuiList
    {
    public:
        explicit _SList(SGuiMenu* owner);
        // The popup's window can go before the menu (its owner window's
        // destruction clears its layout): the menu forgets the list then.
        ~_SList() override;
        // A left click chooses a row (answer -1: the list's own click
        // handling does not run); a pointer move opens or closes submenus
        // before the list's hover.
        int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
        void OnItemHover(VEC2 point);
        void OnItemClick(VEC2 point);

        // Cleared by the menu's destructor.
        SGuiMenu* m_owner;

    private:
        // The text-column cell of the row under the point, with the hit row
        // record; null without a row there. The cell first hit is left in
        // hitCell.
        SGuiListSub* TextCellAt(VEC2 point, SGuiListSub** hitCell, REC2* rowRect);
    };

    SGuiMenu();
    // Forgets every link other menus keep to this one, then releases the
    // popup window (with its list) after its own message handling.
    ~SGuiMenu() override;

    SString GetTypeName() override;
    // A bar: the bar colours. A popup: its window and list (none in design
    // mode). False when already created.
    bool Create(uint64_t style) override;
    // The bar's captions; a popup is drawn by its list.
    void Draw(SGpu* gpu, REC2* inner) override;
    // The bar's presses and hover.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    void RemoveAllItems();
    // Appends a popup row; false for a bar, without a list, or when the list
    // gives no row identifier.
    bool AddItem(int command, const char* text, bool checked);
    // A bar appends an item; a popup appends a row whose text ends in TAB
    // and ">" and that opens the submenu.
    bool AddSubMenu(int command, SGuiMenu* submenu, const char* text);
    // Enables or disables the popup row and the first bar item of the
    // command; shows the next time the menu is drawn.
    void EnableItem(int command, bool enabled);
    // A separator line below the last row; false without a row.
    bool AddSeparator();
    // Shows the popup at the screen point, inside the work area: a root
    // popup for a null parent (the focused control gets the focus back when
    // the chain closes), else a submenu of the parent. Nothing for a bar.
    void ShowPopup(int x, int y, SGuiMenu* parent);
    // Hides the open submenus below this popup; with hide this popup too,
    // and with closeParents every popup above it.
    void CloseChain(bool closeParents, bool hide);
    // The popup's client width for its rows.
    int GetWidth();
    // The bar's hot item follows the point (control coordinates); moving
    // onto another item while a menu of the bar is open switches menus.
    void OnBarHover(VEC2 point);

    // --- Fields, in order -----------------------------------------------------------
    // The control that had the keyboard focus when this menu was shown as a
    // root popup, kept as its window and serial number and looked up when
    // the chain closes (it may be gone by then). Null and 0 otherwise.
    HWND m_savedFocusWnd;
    int m_savedFocusSerial;
    SGuiMenu* m_parentMenu;
    SGuiMenu* m_openChild;
    // The popup window is created owned by this window.
    HWND m_ownerWnd;
    // Owned; released through SGui::DeleteLater. Null for a bar.
    _SGui* m_popup;
    // Owned by the popup window's layout. Null for a bar.
    _SList* m_list;
    uint32_t m_hotBackColor;
    uint32_t m_hotTextColor;
    uint32_t m_disabledTextColor;
    // Bar items, one entry per item in each array; the rectangles are
    // written by Draw.
    SArray<int> m_itemIds;
    SStringArray m_itemCaptions;
    SArray<SGuiMenu*> m_itemMenus;
    SArray<bool> m_itemEnabled;
    SArray<REC2> m_itemRects;
    int m_hotItem;

private:
    // The index of the bar item under the point, or -1.
    int BarItemAt(VEC2 point) const;
    // Opens the item's submenu below the item.
    void OpenBarItem(int index);
    // True when the window the popup belongs to is in design mode.
    bool InDesignWindow() const;
    // The popup window's rectangle on the screen.
    REC2 GetPopupRect() const;
};
