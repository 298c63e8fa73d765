#pragma once

#include <cstdint>

#include "gui/GuiCodes.h"
#include "gui/SGuiBase.h"
#include "gui/SGuiFactory.h"

// Style bits of buttons (BUTTON_STYLE_CHECKBOX, the check box, is in
// GuiCodes.h and wins over the check button when both are set).
constexpr uint64_t BUTTON_STYLE_CHECKBUTTON = 0x1;  // a push button that stays down until clicked again
// Option bit: the caption in the control's bold font.
constexpr uint64_t BUTTON_OPTION_BOLD = 0x1;

// The toolkit's button: a push button, a check button or a check box, by
// its style. It draws itself through the renderer and reports a click with
// CTRL_NOTIFY_BUTTON_CLICK (push button) or CTRL_NOTIFY_BUTTON_TOGGLE (check
// button, check box), a = the value.
//
// Colours are 0xAABBGGRR; GUI_DEFAULT_COLOR in a back or text colour stands
// for the base's back or text colour, in a frame colour for no frame. The
// normal back and text colours are the base's.
class SGuiButton : public SGuiBase
{
public:
    SGuiButton();
    ~SGuiButton() override;

    SString GetTypeName() override;
    // The base's set-up, then the colours of the style's kind.
    bool Create(uint64_t style) override;
    void Draw(SGpu* gpu, REC2* rect) override;
    // Press, click, enter and leave change the flags and repaint; every
    // event then goes on to the base.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    bool IsCheckBox() const { return (m_style & BUTTON_STYLE_CHECKBOX) != 0; }

    // Back colours of the states hover, pressed, checked, disabled.
    uint32_t m_backHover;
    uint32_t m_backPressed;
    uint32_t m_backChecked;
    uint32_t m_backDisabled;
    // Text colours of the same states.
    uint32_t m_textHover;
    uint32_t m_textPressed;
    uint32_t m_textChecked;
    uint32_t m_textDisabled;
    // Frame colours of the states normal, hover, pressed, checked, disabled.
    uint32_t m_frameNormal;
    uint32_t m_frameHover;
    uint32_t m_framePressed;
    uint32_t m_frameChecked;
    uint32_t m_frameDisabled;
    // The check box's square: frame, fill when checked, unchecked, disabled.
    uint32_t m_boxFrame;
    uint32_t m_boxChecked;
    uint32_t m_boxUnchecked;
    uint32_t m_boxDisabled;
    // Sent as a with the notifications.
    int32_t m_value;
    // The owner may set m_checked directly: that neither notifies nor
    // repaints. Hover: the pointer is over the button; pressed: the left
    // button went down on it.
    bool m_checked;
    bool m_hover;
    bool m_pressed;
    // Pixels by which a push button's caption rectangle is shrunk on every side.
    int m_captionInset;

private:
    void DrawPushButton(SGpu* gpu, const REC2& rect);
    void DrawCheckBox(SGpu* gpu, const REC2& rect);
    // The normal or bold font, made the renderer's current font.
    SFont* SelectFont(SGpu* gpu);
    // Asks the window for a repaint when the control is visible in one.
    void Repaint();
};
