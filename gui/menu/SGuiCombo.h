#pragma once

#include <cstdint>

#include "core/SString.h"
#include "gui/SGui.h"
#include "gui/SGuiBase.h"
#include "gui/list/SGuiList.h"

// The toolkit's drop-down choice control (type code CBO): a flat bar that
// shows its caption. A left click opens a borderless popup window under the
// bar (above it when there is no room below) holding a one-column list;
// selecting a row copies its text into the caption and sends
// CTRL_NOTIFY_COMBO_SELECT (a = 1 when the user chose it, b = the row's index
// among its siblings, or -1). The application fills m_list itself.
//
// A window in design mode gets no popup: the combo is only drawn there.
class SGuiCombo : public SGuiBase
{
public:
    // The popup window; no behaviour of its own.
    class _SPopupList : public SGui
    {
    };

    // The list in the popup: hides the popup on Enter, Esc, a left release
    // and the loss of the focus, then handles the event as a list; its
    // selections become the combo's caption and notification.
    class _SGuiList : public SGuiList
    {
    public:
        explicit _SGuiList(SGuiCombo* combo);
        // The popup's window can go before the combo (its owner window's
        // destruction clears its layout): the combo forgets the list then.
        ~_SGuiList() override;
        int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;
        int64_t OnNotify(SGuiBase* sender, int code, int64_t a, int64_t b, void* data) override;

        // Not owned; cleared by the combo's destructor, since the popup may
        // outlive the combo by the rest of the message being handled.
        SGuiCombo* m_combo;

    private:
        void HidePopup();
    };

    SGuiCombo();
    // Releases the popup window (with the list) after its own message
    // handling.
    ~SGuiCombo() override;

    SString GetTypeName() override;
    // False without a cell; outside design mode it builds the hidden popup
    // with its list.
    bool Create(uint64_t style) override;
    void Draw(SGpu* gpu, REC2* inner) override;
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // Shows the popup below the bar, or above it when its bottom would pass
    // the work area, at most m_maxVisibleRows rows high, and focuses the
    // list.
    void DropDown();

    // --- Fields, in order -----------------------------------------------------------
    // Owned by the popup's root cell; null in design mode.
    _SGuiList* m_list;
    // Owned; released through SGui::DeleteLater. Null in design mode.
    _SPopupList* m_popup;
    int m_maxVisibleRows;
    bool m_hover;

private:
    // Repaints the owner window when the combo is shown.
    void Repaint();
};
