/*
 * Keeps an integer value within 0 .. m_maximum and draws it either as a track with a thumb or, for
 * SLIDER_STYLE_STATIC, as progress-bar rectangles. Every geometry is recomputed by SSliderGeometry
 * from the inner rectangle, orientation, value and maximum, so nothing is cached between calls.
 * Presses, captured drags and the wheel all end in ChangeValue, which clamps, notifies and
 * repaints only on a real change. A drag needs a press on the thumb first, because that press
 * takes the mouse capture that CTRL_EVENT_CAPTURE_MOVE is checked against.
 */
#include "gui/controls/SGuiSlider.h"

#include <algorithm>

#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "platform/SGpu.h"
#include "platform/SWndApp.h"

SGuiSlider::SGuiSlider() : m_disabledBackColor(0), m_disabledFillColor(0), m_value(0), m_maximum(0)
{
    m_typeCode = CTRL_TYPE_SLD;
}

SGuiSlider::~SGuiSlider()
{
}

SString SGuiSlider::GetTypeName()
{
    return SString("Slider");
}

bool SGuiSlider::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    m_disabledBackColor = GUI_DEFAULT_COLOR;
    // A progress bar's disabled fill falls back to the text colour; other sliders turn grey when
    // disabled.
    m_disabledFillColor = IsStatic() ? GUI_DEFAULT_COLOR : 0x505050;
    m_value = 0;
    m_maximum = 0;
    m_backColor = 0x3C3C3C;
    m_textColor = 0x91603D;
    return true;
}

void SGuiSlider::GetThumbRect(REC2* inner, REC2* track, REC2* thumb) const
{
    const SLIDER_GEOMETRY parts = SSliderGeometry(GetInnerRect(), IsVertical(), m_value, m_maximum);
    if (inner)
        *inner = parts.inner;
    if (track)
        *track = parts.track;
    if (thumb)
        *thumb = parts.thumb;
}

void SGuiSlider::Draw(SGpu* gpu, REC2* rect)
{
    if (!gpu || !rect)
        return;
    uint32_t back = m_backColor;
    uint32_t fill = m_textColor;
    if (!m_enabled)
    {
        // GUI_DEFAULT_COLOR in a disabled colour means the enabled colour is kept.
        back = m_disabledBackColor == GUI_DEFAULT_COLOR ? m_backColor : m_disabledBackColor;
        fill = m_disabledFillColor == GUI_DEFAULT_COLOR ? m_textColor : m_disabledFillColor;
    }
    gpu->FillRectangle(rect, back);
    if (IsStatic())
    {
        for (const REC2& part :
             SSliderBarRects(*rect, IsVertical(), (m_style & SLIDER_STYLE_SMOOTH) != 0, m_value, m_maximum))
            gpu->FillRectangle(&part, fill);
        return;
    }
    REC2 track = {};
    REC2 thumb = {};
    GetThumbRect(nullptr, &track, &thumb);
    gpu->FillRectangle(&track, fill);
    gpu->FillRectangle(&thumb, fill);
}

void SGuiSlider::ChangeValue(int value)
{
    // A negative maximum counts as 0. With maximum 10, a value of 14 becomes 10 and -3 becomes 0;
    // a result equal to the current value sends nothing.
    const int clamped = std::min(std::max(value, 0), std::max(0, static_cast<int>(m_maximum)));
    if (clamped == m_value)
        return;
    m_value = clamped;
    Notify(CTRL_NOTIFY_SLIDER_CHANGE, 0, 0, nullptr);
    SGui* window = GetWindow();
    if (m_visible && window)
        window->Invalidate();
}

void SGuiSlider::OnPress(VEC2 point)
{
    if (IsStatic())
        return;
    const SLIDER_GEOMETRY parts = SSliderGeometry(GetInnerRect(), IsVertical(), m_value, m_maximum);
    const REC2& thumb = parts.thumb;
    // Half-open test: a point exactly at thumb.x + thumb.w lies outside the thumb.
    if (point.x >= thumb.x && point.x < thumb.x + thumb.w && point.y >= thumb.y && point.y < thumb.y + thumb.h)
    {
        if (SGui* window = GetWindow())
            window->CaptureMouse(this);
        return;
    }
    const REC2& inner = parts.inner;
    // Presses outside the inner area, such as on a border, change nothing.
    if (point.x < inner.x || point.x >= inner.x + inner.w || point.y < inner.y || point.y >= inner.y + inner.h)
        return;
    ChangeValue(SSliderValueAt(parts, IsVertical(), point, m_maximum, m_value));
}

int64_t SGuiSlider::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    // For mouse events a carries a pointer to the point; for the wheel it is only compared with 1.
    const VEC2* point = reinterpret_cast<const VEC2*>(a);
    switch (code)
    {
    case CTRL_EVENT_LDOWN:
        if (point)
            OnPress(*point);
        break;
    case CTRL_EVENT_CAPTURE_MOVE:
        if (point && !IsStatic() && g_appWnd && g_appWnd->m_captureCtrl == this)
        {
            const SLIDER_GEOMETRY parts = SSliderGeometry(GetInnerRect(), IsVertical(), m_value, m_maximum);
            ChangeValue(SSliderValueAt(parts, IsVertical(), *point, m_maximum, m_value));
        }
        break;
    case CTRL_EVENT_WHEEL:
        // There is no IsStatic check here, so the wheel also moves a progress bar; ChangeValue
        // still clamps the result.
        ChangeValue(SSliderWheelValue(m_value, m_maximum, IsVertical(), a == 1));
        break;
    default:
        break;
    }
    return SGuiBase::OnEvent(code, a, b, data);
}
