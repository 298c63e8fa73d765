#pragma once

#include <cstdint>

#include "gui/SGuiBase.h"
#include "gui/SGuiFactory.h"
#include "gui/controls/SSliderGeometry.h"

// Style bits of sliders.
constexpr uint64_t SLIDER_STYLE_STATIC = 0x1;    // a progress bar: only the wheel changes it
constexpr uint64_t SLIDER_STYLE_VERTICAL = 0x2;  // vertical, the value growing upwards
constexpr uint64_t SLIDER_STYLE_SMOOTH = 0x4;    // a progress bar of one continuous fill

// The toolkit's slider: an integer value between 0 and a maximum, shown as
// a thumb on a one-pixel track, or with SLIDER_STYLE_STATIC as a progress
// bar. Presses on the track set the value, the thumb is dragged on the
// mouse capture and the wheel steps by one; every change the user makes is
// reported with CTRL_NOTIFY_SLIDER_CHANGE (a = b = 0), the owner reading the
// new value from m_value. Setting the members directly sends nothing.
class SGuiSlider : public SGuiBase
{
public:
    SGuiSlider();
    ~SGuiSlider() override;

    SString GetTypeName() override;
    // The base's set-up, then back 0x3C3C3C, fill (the text colour)
    // 0x91603D, value and maximum 0.
    bool Create(uint64_t style) override;
    void Draw(SGpu* gpu, REC2* rect) override;
    // Press, captured drag and wheel; every event then goes on to the base.
    int64_t OnEvent(int code, int64_t a, int64_t b, void* data) override;

    // Inner area, track and thumb for the current inner rectangle and value.
    void GetThumbRect(REC2* inner, REC2* track, REC2* thumb) const;
    // A press in the control: on the thumb it starts a drag, elsewhere in
    // the inner area it sets the value from the point. Nothing for a
    // progress bar.
    void OnPress(VEC2 point);

    bool IsStatic() const { return (m_style & SLIDER_STYLE_STATIC) != 0; }
    bool IsVertical() const { return (m_style & SLIDER_STYLE_VERTICAL) != 0; }

    // GUI_DEFAULT_COLOR: the base's back colour, respectively text colour.
    uint32_t m_disabledBackColor;
    uint32_t m_disabledFillColor;
    int32_t m_value;
    int32_t m_maximum;

private:
    // Takes the value (kept within 0 .. maximum) when it differs, notifies
    // and asks for a repaint.
    void ChangeValue(int value);
};
