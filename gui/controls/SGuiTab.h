#pragma once

#include <cstdint>

#include "gui/SGuiBase.h"
#include "gui/SGuiFactory.h"
#include "gui/controls/STabStrip.h"

// The toolkit's tab strip: a row of captioned tabs of which one is current,
// with an optional close button for the current tab (TAB_OPTION_CLOSE),
// scroll arrows (TAB_OPTION_SCROLL) and reordering by dragging
// (TAB_OPTION_DRAG). It only draws and reports: the user's choice of a tab
// and every removal send CTRL_NOTIFY_TAB_SELECT with a = 1 and b = the new
// current tab (ID_NONE when no tab is left). The tabs, their order and
// places live in an STabStrip; the control adds drawing and input.
class SGuiTab : public SGuiBase
{
public:
    typedef STabStrip::_SItem _SItem;

    SGuiTab();
    // Deletes every tab.
    ~SGuiTab() override;

    SString GetTypeName() override;
    // The base's set-up, then the strip's colours and an empty strip.
    bool Create(uint64_t style) override;
    void Draw(SGpu* gpu, REC2* rect) override;
    // Presses, clicks, hover and layout; every event then goes on to the base.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // A new tab before the tab the position selects (ID_LAST appends); the
    // layout follows, the current tab stays and nothing is sent. Answers the
    // new identifier, also through out when given.
    ID AddTab(ID* out, const char* caption, ID position);
    // Removes the tab; the tab that takes its place (else the one before
    // it) becomes current and CTRL_NOTIFY_TAB_SELECT is sent.
    void RemoveTab(ID id);
    _SItem* FindTab(ID id) const { return m_strip.FindTab(id); }
    // Moves tab s to tab t's place and lays out; nothing is sent.
    void MoveTab(ID s, ID t);
    // The three buttons for the current inner rectangle, then the layout.
    void UpdateButtons();
    void UpdateLayout();
    // A press: selects the tab under the point and, with the left button
    // and TAB_OPTION_DRAG, runs the drag that reorders it until the button
    // is released.
    void OnMouseDown(VEC2 point, bool left);
    // A left click: the close button or the scroll arrows.
    void OnMouseUp(VEC2 point, bool left);

    int GetCount() const { return m_strip.GetCount(); }
    ID GetCurrent() const { return m_strip.m_current; }
    // Makes the tab current without notifying (ID_NONE: none).
    void SetCurrent(ID id) { m_strip.m_current = id; }

    uint32_t m_stripColor;
    uint32_t m_currentBackColor;
    uint32_t m_tabTextColor;
    uint32_t m_currentTextColor;
    uint32_t m_separatorColor;
    STabStrip m_strip;

private:
    // Asks the window for a repaint when the control is visible in one.
    void Repaint();
    // The pointer in the control's coordinates.
    VEC2 PointerInCtrl() const;
    bool HasImageList() const;
    // The drag loop: polls the left button, moves the dragged tab over the
    // tab under the pointer and paints after each move.
    void DragTab(const SArray<REC2>& rects);
};
