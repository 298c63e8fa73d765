/*
 * Implements the toolkit's button. Create picks colours by kind, Draw hands off to the push-button
 * or check-box painter, and OnEvent turns press, click, enter and leave into the m_pressed,
 * m_hover and m_checked flags that the painters read. The push-button painter resolves
 * GUI_DEFAULT_COLOR at draw time, to the base colours or to no frame. State changes ask the window
 * to repaint. A click also notifies the owner before the base sees the event.
 */
#include "gui/controls/SGuiButton.h"

#include "gui/controls/SButtonGeometry.h"
#include "gui/SGui.h"
#include "platform/SGpu.h"

namespace
{

// The colours a push button draws with in one state.
struct BUTTON_LOOK
{
    uint32_t frame;
    uint32_t back;
    uint32_t text;
};
}  // namespace

// Everything starts at zero; the real colours are set only by Create.
SGuiButton::SGuiButton()
    : m_backHover(0), m_backPressed(0), m_backChecked(0), m_backDisabled(0), m_textHover(0), m_textPressed(0),
      m_textChecked(0), m_textDisabled(0), m_frameNormal(0), m_frameHover(0), m_framePressed(0), m_frameChecked(0),
      m_frameDisabled(0), m_boxFrame(0), m_boxChecked(0), m_boxUnchecked(0), m_boxDisabled(0), m_value(0),
      m_checked(false), m_hover(false), m_pressed(false), m_captionInset(0)
{
    m_typeCode = CTRL_TYPE_BTN;
}

SGuiButton::~SGuiButton()
{
}

SString SGuiButton::GetTypeName()
{
    return SString("Button");
}

bool SGuiButton::Create(uint64_t style)
{
    if (!SGuiBase::Create(style))
        return false;
    // Both kinds share these values: hover, pressed and checked text and most frames fall back to
    // the base or to no frame, while disabled text is fixed at 0x202020.
    m_backHover = GUI_DEFAULT_COLOR;
    m_backPressed = GUI_DEFAULT_COLOR;
    m_textHover = GUI_DEFAULT_COLOR;
    m_textPressed = GUI_DEFAULT_COLOR;
    m_textChecked = GUI_DEFAULT_COLOR;
    m_textDisabled = 0x202020;
    m_frameNormal = GUI_DEFAULT_COLOR;
    m_frameChecked = GUI_DEFAULT_COLOR;
    m_frameDisabled = GUI_DEFAULT_COLOR;
    // Only DrawCheckBox reads the four box colours, so push buttons leave them at 0. Only push
    // buttons use fixed checked, disabled, hover-frame and pressed-frame colours.
    if (IsCheckBox())
    {
        m_backColor = 0x3C3C3C;
        m_textColor = 0xA0A0A0;
        m_backChecked = GUI_DEFAULT_COLOR;
        m_backDisabled = GUI_DEFAULT_COLOR;
        m_frameHover = GUI_DEFAULT_COLOR;
        m_framePressed = GUI_DEFAULT_COLOR;
        m_boxFrame = 0x101010;
        m_boxChecked = 0x287242;
        m_boxUnchecked = 0x3C3C3C;
        m_boxDisabled = 0x292872;
    }
    else
    {
        m_backColor = 0x385441;
        m_textColor = 0xE0E0E0;
        m_backChecked = 0x91603D;
        m_backDisabled = 0x505050;
        m_frameHover = 0xD0D0D0;
        m_framePressed = 0xFFFFFF;
        m_boxFrame = 0;
        m_boxChecked = 0;
        m_boxUnchecked = 0;
        m_boxDisabled = 0;
    }
    m_value = 0;
    m_checked = false;
    m_hover = false;
    m_pressed = false;
    // This is the gap in pixels between the push button's edge and its caption box.
    m_captionInset = 2;
    return true;
}

void SGuiButton::Draw(SGpu* gpu, REC2* rect)
{
    if (!gpu || !rect)
        return;
    if (IsCheckBox())
        DrawCheckBox(gpu, *rect);
    else
        DrawPushButton(gpu, *rect);
}

SFont* SGuiButton::SelectFont(SGpu* gpu)
{
    SFont* font = GetFont((m_option & BUTTON_OPTION_BOLD) != 0);
    gpu->m_font = font;
    return font;
}

void SGuiButton::DrawPushButton(SGpu* gpu, const REC2& rect)
{
    // The first state that applies: disabled, checked, hover, pressed. Hover
    // wins over pressed, so the pressed look shows only while the pointer
    // has left the pressed button.
    BUTTON_LOOK look = {m_frameNormal, m_backColor, m_textColor};
    if (!m_enabled)
        look = {m_frameDisabled, m_backDisabled, m_textDisabled};
    else if (m_checked)
        look = {m_frameChecked, m_backChecked, m_textChecked};
    else if (m_hover)
        look = {m_frameHover, m_backHover, m_textHover};
    else if (m_pressed)
        look = {m_framePressed, m_backPressed, m_textPressed};

    REC2 face = rect;
    // A frame is a 1-pixel ring: the whole rectangle is filled in the frame colour and the face is
    // shrunk by one before the back is filled. With GUI_DEFAULT_COLOR, both steps are skipped and
    // the face covers the whole rectangle.
    if (look.frame != GUI_DEFAULT_COLOR)
    {
        gpu->FillRectangle(&face, look.frame);
        face.Inflate(-1);
    }
    // In the normal state, look.back already is m_backColor. In other states, GUI_DEFAULT_COLOR
    // falls back to it.
    gpu->FillRectangle(&face, look.back == GUI_DEFAULT_COLOR ? m_backColor : look.back);
    // The image covers the whole rectangle, frame included.
    if (m_icon)
        gpu->DrawSurface(m_icon, &rect, m_imageMode, nullptr, m_imageEffect);
    if (m_caption.IsEmpty())
        return;
    SelectFont(gpu);
    REC2 box = rect;
    // The caption box is inset on every side; an 80 x 24 button with inset 2 gives a 76 x 20 box.
    // Wrapping is always added to the alignment.
    box.Inflate(-m_captionInset);
    gpu->DrawString(m_caption.GetText(), &box, look.text == GUI_DEFAULT_COLOR ? m_textColor : look.text,
                    m_align | ALIGN_WRAP);
}

void SGuiButton::DrawCheckBox(SGpu* gpu, const REC2& rect)
{
    int captionWidth = 0;
    // The caption is measured only when centring, because SCheckBoxPlaces ignores the width
    // otherwise. An empty caption leaves the width at 0, so the square is centred on its own.
    if ((m_align & ALIGN_CENTER) && !m_caption.IsEmpty())
        captionWidth = GetFont(false)->Measure(m_caption.GetText()).x;
    const CHECKBOX_PLACES places = SCheckBoxPlaces(rect, m_align, captionWidth);

    // The whole control is cleared in m_backColor first. The square is then drawn as an m_boxFrame
    // ring around a fill chosen by state.
    gpu->FillRectangle(&rect, m_backColor);
    REC2 box = places.box;
    gpu->FillRectangle(&box, m_boxFrame);
    box.Inflate(-1);
    // A disabled box shows m_boxDisabled whether or not it is checked.
    uint32_t fill = m_boxDisabled;
    if (m_enabled)
        fill = m_checked ? m_boxChecked : m_boxUnchecked;
    gpu->FillRectangle(&box, fill);
    if (m_caption.IsEmpty())
        return;
    SelectFont(gpu);
    // Unlike the push button, the caption does not wrap; places.flags holds the alignment with
    // ALIGN_MIDDLE added and centring removed.
    gpu->DrawString(m_caption.GetText(), &places.caption, m_enabled ? m_textColor : m_textDisabled, places.flags);
}

void SGuiButton::Repaint()
{
    SGui* window = GetWindow();
    // A hidden control, or one not in a window, asks for nothing.
    if (m_visible && window)
        window->Invalidate();
}

int64_t SGuiButton::OnEvent(int code, int64_t a, int64_t b, void* data)
{
    const bool checkBox = IsCheckBox();
    switch (code)
    {
    case CTRL_EVENT_LDOWN:
        // Check boxes have no pressed or hover look, so only push buttons track these flags.
        if (!checkBox)
        {
            m_pressed = true;
            Repaint();
        }
        break;
    case CTRL_EVENT_LCLICK:
    {
        m_pressed = false;
        // m_checked flips before Notify, so an owner that reads it in the handler sees the new
        // state.
        const bool toggles = checkBox || (m_style & BUTTON_STYLE_CHECKBUTTON);
        if (toggles)
            m_checked = !m_checked;
        Repaint();
        // m_value goes as a: CLICK for push buttons, TOGGLE for check buttons and check boxes.
        Notify(toggles ? CTRL_NOTIFY_BUTTON_TOGGLE : CTRL_NOTIFY_BUTTON_CLICK, m_value, 0, nullptr);
        break;
    }
    case CTRL_EVENT_ENTER:
    case CTRL_EVENT_LEAVE:
        if (!checkBox)
        {
            // Entering and leaving both clear m_pressed.
            m_hover = code == CTRL_EVENT_ENTER;
            m_pressed = false;
            Repaint();
        }
        break;
    default:
        break;
    }
    return SGuiBase::OnEvent(code, a, b, data);
}
