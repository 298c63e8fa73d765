/*
 * Implements the shared behaviour of every toolkit control: the default state set by Create,
 * scroll bar geometry and dragging, the blinking caret, the tooltip and the routing of
 * notifications. A control reaches its window only through its cell (m_cell->m_window), so most of
 * this code does nothing while the control sits in no cell. Scroll input flows from OnEvent into
 * TrackScrollBar, which takes its bar and thumb rectangles from GetHScrollBar/GetVScrollBar (sized
 * by PlaceThumb) and moves the position through ScrollToFraction; a change is then announced to
 * the control itself, its owner and the window. The caret is tied to the window's m_caretCtrl and
 * its timer 1, which EndCaret and StopCaret release.
 */
#include "gui/SGuiBase.h"

#include <algorithm>

#include "core/SJsonItem.h"
#include "gui/GuiCodes.h"
#include "gui/SGui.h"
#include "gui/SGuiCell.h"
#include "gui/SGuiPage.h"
#include "gui/controls/SGuiTip.h"
#include "platform/SDrawGeometry.h"
#include "platform/SGpu.h"

// Source of each control's serial number, the key of the window's m_serialMap; every construction
// takes the next value, starting at ID_USER.
int g_ctrlSerial = ID_USER;

namespace
{
// Used by DrawCaret when m_caretColor is GUI_DEFAULT_COLOR.
constexpr uint32_t DEFAULT_CARET_COLOR = 0xE0E0E0;
// Lower bound on the thumb length, however small the view is against the content.
constexpr int MIN_THUMB_LENGTH = 8;

// Start offset and length of a thumb along a track of the length.
void PlaceThumb(int trackLength, int scroll, int view, int content, int* offset, int* length)
{
    const float track = static_cast<float>(trackLength);
    const float total = static_cast<float>(content);
    *offset = static_cast<int>(track * (scroll / total));
    *length = std::max(MIN_THUMB_LENGTH, static_cast<int>(track * std::clamp(view / total, 0.0f, 1.0f)));
}
}  // namespace

// Takes a serial and zeroes everything else; the working defaults (colours, fonts, m_dragPart -1,
// scroll steps) only come from Create.
SGuiBase::SGuiBase()
    : m_serial(g_ctrlSerial++), m_id(ID_NONE), m_layout(nullptr), m_cell(nullptr), m_created(false),
      m_typeCode(0), m_style(0), m_option(0), m_align(0), m_visible(false), m_shown(false), m_enabled(false),
      m_parentCtrl(nullptr), m_backColor(0), m_textColor(0), m_darkColor(0), m_accentColor(0), m_borderColor(0),
      m_font(nullptr), m_boldFont(nullptr), m_scrollBarWidth(8), m_scrollX(0), m_scrollY(0), m_contentWidth(0),
      m_contentHeight(0), m_viewWidth(0), m_viewHeight(0), m_hScroll(false), m_vScroll(false), m_scrollStepX(0),
      m_scrollStepY(0), m_dragPart(0), m_grabOffset(0), m_caretWidth(0), m_caretHeight(0), m_caretColor(0),
      m_caretActive(false), m_caretRect{0, 0, 0, 0}, m_caretPhase(0), m_imageMode(0), m_icon(nullptr),
      m_iconOwned(false), m_imageEffect(nullptr), m_images(nullptr), m_capabilities(0)
{
}

// StopCaret runs while m_cell still leads to the window, so the window's caret timer is released
// before ForgetCtrl clears the window's pointers to this control.
SGuiBase::~SGuiBase()
{
    StopCaret();
    SGui::ForgetCtrl(this);
    delete m_layout;
    m_layout = nullptr;
    // The surfaces belong to the window's renderer; only the list is ours.
    delete m_images;
    m_images = nullptr;
}

SString SGuiBase::GetTypeName()
{
    return SString();
}

// A second call is refused and changes nothing. Otherwise it resets style, colours, visibility,
// scroll and caret state to the built-in defaults.
bool SGuiBase::Create(uint64_t style)
{
    if (m_created)
        return false;
    m_style = style;
    m_option = 0;
    m_align = 0;
    m_created = true;
    // SetFonts sends CTRL_EVENT_FONT only when the control is already in a window's cell.
    SetFonts(&g_fonts[0], &g_fonts[1]);
    m_backColor = 0x3C3C3C;
    m_textColor = 0xA0A0A0;
    m_darkColor = 0x282828;
    m_accentColor = 0x91603D;
    m_borderColor = 0x505050;
    m_visible = true;
    m_shown = true;
    m_enabled = true;
    m_caption = "";
    m_tooltip = "";
    m_scrollX = 0;
    m_scrollY = 0;
    m_contentWidth = 0;
    m_contentHeight = 0;
    m_viewWidth = 0;
    m_viewHeight = 0;
    m_hScroll = false;
    m_vScroll = false;
    m_capabilities = 0;
    m_caretActive = false;
    m_scrollStepX = 1;
    m_scrollStepY = 1;
    // -1 means no scroll bar drag; TrackScrollBar ignores pointer moves while it stays -1.
    m_dragPart = -1;
    m_imageMode = IMAGE_MODE_CENTER;
    return true;
}

void SGuiBase::OnInit(SGuiPage*)
{
}

void SGuiBase::FreeResources()
{
}

void SGuiBase::SetOption(uint64_t option)
{
    m_option = option;
}

// Returns early when the state does not change. When disabling the focused control, the focus is
// removed, with notifications, before CTRL_EVENT_ENABLE is sent.
void SGuiBase::Enable(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled && IsFocused())
        GetWindow()->SetFocusCtrl(nullptr, true);
    OnEvent(CTRL_EVENT_ENABLE, enabled ? 1 : 0, 0, nullptr);
}

int64_t SGuiBase::SetCaption(const char* text)
{
    // Null is stored as an empty caption; the answer is the control's own answer to
    // CTRL_EVENT_CAPTION.
    m_caption = text ? text : "";
    return OnEvent(CTRL_EVENT_CAPTION, 0, 0, nullptr);
}

SString SGuiBase::GetCaption()
{
    return m_caption;
}

bool SGuiBase::HasCaption()
{
    return m_caption.GetLength() > 0;
}

bool SGuiBase::IsOpaque() const
{
    return false;
}

void SGuiBase::Undo()
{
}

void SGuiBase::Redo()
{
}

void SGuiBase::Cut()
{
}

void SGuiBase::Copy()
{
}

void SGuiBase::Paste()
{
}

void SGuiBase::Delete()
{
}

void SGuiBase::SelectAll()
{
}

void SGuiBase::Find()
{
}

void SGuiBase::Replace()
{
}

void SGuiBase::Goto()
{
}

void SGuiBase::Deselect()
{
}

void SGuiBase::New()
{
}

void SGuiBase::Open()
{
}

void SGuiBase::Save()
{
}

void SGuiBase::SaveAs()
{
}

void SGuiBase::DrawCaret(SGpu* gpu)
{
    // Phase 0 is the hidden half of the blink, so nothing is drawn then.
    if (!gpu || !m_caretActive || m_caretPhase == 0)
        return;
    const REC2 rect = GetCaretRect();
    // GetCaretRect has already clipped the caret to the inner rectangle; a caret lying wholly
    // outside it is skipped.
    if (rect.w > 0 && rect.h > 0)
        gpu->FillRectangle(&rect, m_caretColor == GUI_DEFAULT_COLOR ? DEFAULT_CARET_COLOR : m_caretColor);
}

void SGuiBase::DrawScrollBars(SGpu* gpu, REC2* inner)
{
    if (!gpu)
        return;
    // A disabled control draws its thumb in the border colour, unless that is GUI_DEFAULT_COLOR,
    // in which case the accent colour stays.
    uint32_t thumbColor = m_accentColor;
    if (!m_enabled)
        thumbColor = m_borderColor == GUI_DEFAULT_COLOR ? m_accentColor : m_borderColor;
    REC2 track;
    REC2 thumb;
    if (IsHScrollShown())
    {
        GetHScrollBar(&track, &thumb, true);
        gpu->FillRectangle(&track, m_darkColor);
        gpu->FillRectangle(&thumb, thumbColor);
    }
    if (IsVScrollShown())
    {
        GetVScrollBar(&track, &thumb, true);
        gpu->FillRectangle(&track, m_darkColor);
        gpu->FillRectangle(&thumb, thumbColor);
    }
    // Fills the square where both bars meet; it is placed at the bottom-right of the passed inner
    // rectangle and is one bar width on each side.
    if (IsHScrollShown() && IsVScrollShown() && inner)
    {
        const REC2 corner = {inner->x + inner->w, inner->y + inner->h, m_scrollBarWidth, m_scrollBarWidth};
        gpu->FillRectangle(&corner, m_darkColor);
    }
}

int64_t SGuiBase::OnEvent(int code, int64_t a, int64_t, void*)
{
    switch (code)
    {
    case CTRL_EVENT_LDOWN:
    case CTRL_EVENT_LUP:
    case CTRL_EVENT_MDOWN:
    case CTRL_EVENT_MUP:
    case CTRL_EVENT_RDOWN:
    case CTRL_EVENT_RUP:
    case CTRL_EVENT_LEAVE:
        // Only a control with a tooltip of its own hides the shared tooltip, so a control without
        // one leaves another control's tooltip alone.
        if (!m_tooltip.IsEmpty() && g_tooltip && g_tooltip->m_visible)
        {
            g_tooltip->m_visible = false;
            ShowWindow(g_tooltip->m_hwnd, SW_HIDE);
        }
        break;
    case CTRL_EVENT_ENTER:
        ShowOwnTooltip();
        break;
    case CTRL_EVENT_NC_LDOWN:
    case CTRL_EVENT_SCROLL_DRAG:
        // a carries a pointer to the pointer position. A button press starts a track or thumb
        // action, while a drag continues one. Only when the position was set is the scroll
        // announced to the control, to its owner and, through a repaint, to the window.
        if (a && TrackScrollBar(*reinterpret_cast<const VEC2*>(a), code == CTRL_EVENT_NC_LDOWN))
        {
            OnEvent(CTRL_EVENT_SCROLL, 0, 0, nullptr);
            NotifyOwner(GUI_NOTIFY_SCROLL, 0, 0, nullptr);
            if (m_visible && GetWindow())
                GetWindow()->Invalidate();
        }
        break;
    case CTRL_EVENT_SCROLL_END:
        m_dragPart = -1;
        break;
    case CTRL_EVENT_FOCUS:
        // a == 0 is the loss of the focus, which ends the caret.
        if (a == 0)
            EndCaret();
        break;
    default:
        break;
    }
    return 0;
}

void SGuiBase::ShowOwnTooltip()
{
    // A non-null window implies a non-null m_cell, so the cell access below stays inside that
    // guard.
    SGui* window = GetWindow();
    // Only over the active window: a tooltip must not pop up over whatever
    // the user works in while the pointer crosses a window behind it.
    if (m_tooltip.IsEmpty() || !window || !window->m_hwnd || GetForegroundWindow() != window->m_hwnd)
        return;
    // Below the control's bottom-left corner.
    const REC2& local = m_cell->m_localRect;
    // Client point of the bottom-left corner of the control's local rectangle, turned into screen
    // coordinates for SShowTooltip.
    VEC2 point = {m_cell->m_rect.x + local.x, m_cell->m_rect.y + local.y + local.h};
    window->MapToScreen(&point);
    SShowTooltip(window, point.x, point.y, m_tooltip);
}

int64_t SGuiBase::OnNotify(SGuiBase*, int, int64_t, int64_t, void*)
{
    return 0;
}

// Shared fonts replace the control's own fonts, which are freed.
void SGuiBase::SetFonts(SFont* font, SFont* boldFont)
{
    m_font = font;
    m_boldFont = boldFont;
    m_ownFont.Free();
    m_ownBoldFont.Free();
    if (GetWindow())
        OnEvent(CTRL_EVENT_FONT, 0, 0, nullptr);
}

// Bold asks first for the shared bold font, then for the own bold font when it has a format;
// otherwise, and for regular text, it falls back to the shared font or the own one.
SFont* SGuiBase::GetFont(bool bold)
{
    if (bold)
    {
        if (m_boldFont)
            return m_boldFont;
        if (m_ownBoldFont.GetFormat())
            return &m_ownBoldFont;
    }
    return m_font ? m_font : &m_ownFont;
}

void SGuiBase::ClampScroll()
{
    // Keeps the scroll within 0..content - view; when the view is at least the content, the upper
    // bound is negative and max gives 0. Example: content 300, view 100, scroll 250 gives 200.
    m_scrollX = std::max(0, std::min(m_scrollX, m_contentWidth - m_viewWidth));
    m_scrollY = std::max(0, std::min(m_scrollY, m_contentHeight - m_viewHeight));
}

void SGuiBase::SetContentSize(int width, int height)
{
    // Negative sizes count as 0; an unchanged size keeps the scroll position as it is.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_contentWidth && height == m_contentHeight)
        return;
    m_contentWidth = width;
    m_contentHeight = height;
    ClampScroll();
}

void SGuiBase::SetViewSize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_viewWidth && height == m_viewHeight)
        return;
    m_viewWidth = width;
    m_viewHeight = height;
    ClampScroll();
}

bool SGuiBase::IsHScrollShown() const
{
    // A bar shows only when it is enabled and the content exceeds the view.
    return m_hScroll && m_viewWidth < m_contentWidth;
}

bool SGuiBase::IsVScrollShown() const
{
    return m_vScroll && m_viewHeight < m_contentHeight;
}

void SGuiBase::GetHScrollBar(REC2* track, REC2* thumb, bool inset) const
{
    *track = REC2{0, 0, 0, 0};
    if (thumb)
        *thumb = REC2{0, 0, 0, 0};
    if (!m_cell || !IsHScrollShown())
        return;
    const int bar = m_scrollBarWidth;
    const REC2& local = m_cell->m_localRect;
    *track = REC2{0, local.h - bar, IsVScrollShown() ? local.w - bar : local.w, bar};
    if (!thumb)
        return;
    int offset = 0;
    int length = 0;
    PlaceThumb(track->w, m_scrollX, m_viewWidth, m_contentWidth, &offset, &length);
    *thumb = REC2{track->x + offset, track->y, length, track->h};
    // The inset version, used for drawing, moves the thumb one pixel off the track edge; hit tests
    // use the full thumb.
    if (inset)
    {
        thumb->y += 1;
        thumb->h = std::max(0, thumb->h - 1);
    }
}

void SGuiBase::GetVScrollBar(REC2* track, REC2* thumb, bool inset) const
{
    *track = REC2{0, 0, 0, 0};
    if (thumb)
        *thumb = REC2{0, 0, 0, 0};
    if (!m_cell || !IsVScrollShown())
        return;
    const int bar = m_scrollBarWidth;
    const REC2& local = m_cell->m_localRect;
    *track = REC2{local.w - bar, 0, bar, IsHScrollShown() ? local.h - bar : local.h};
    if (!thumb)
        return;
    int offset = 0;
    int length = 0;
    PlaceThumb(track->h, m_scrollY, m_viewHeight, m_contentHeight, &offset, &length);
    *thumb = REC2{track->x, track->y + offset, track->w, length};
    if (inset)
    {
        thumb->x += 1;
        thumb->w = std::max(0, thumb->w - 1);
    }
}

void SGuiBase::ScrollToFraction(bool horizontal, float fraction)
{
    // Both axes are clamped afterwards. Example: content 400, view 100, fraction 0.9 gives 360,
    // which is clamped to 300.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    int x = m_scrollX;
    int y = m_scrollY;
    if (horizontal)
        x = static_cast<int>(m_contentWidth * fraction);
    else
        y = static_cast<int>(m_contentHeight * fraction);
    m_scrollX = std::max(0, std::min(x, m_contentWidth - m_viewWidth));
    m_scrollY = std::max(0, std::min(y, m_contentHeight - m_viewHeight));
}

bool SGuiBase::TrackScrollBar(VEC2 point, bool press)
{
    // With press false, a pointer move only matters during a thumb drag.
    if (!press && m_dragPart == -1)
        return false;
    REC2 hTrack;
    REC2 hThumb;
    REC2 vTrack;
    REC2 vThumb;
    GetHScrollBar(&hTrack, &hThumb, false);
    GetVScrollBar(&vTrack, &vThumb, false);
    auto inside = [&point](const REC2& rect) {
        return point.x >= rect.x && point.x < rect.x + rect.w && point.y >= rect.y && point.y < rect.y + rect.h;
    };
    if (!press)
    {
        // The thumb's start follows the pointer minus the grab offset, as a fraction of the track.
        // Example: track at 0 with width 200, grab offset 10, pointer at 110 gives 0.5, so content
        // 400 scrolls to 200 before clamping.
        if (m_dragPart == 0 && hTrack.w > 0)
            ScrollToFraction(true, static_cast<float>(point.x - m_grabOffset - hTrack.x) / hTrack.w);
        else if (m_dragPart == 1 && vTrack.h > 0)
            ScrollToFraction(false, static_cast<float>(point.y - m_grabOffset - vTrack.y) / vTrack.h);
        else
            return false;
        return true;
    }
    bool scrolled = false;
    SGui* window = GetWindow();
    // A press on a thumb starts a drag and takes the mouse capture but does not scroll. A press on
    // the track jumps there; being inside the track implies that its length is above 0.
    if (inside(hThumb))
    {
        m_dragPart = 0;
        m_grabOffset = point.x - hThumb.x;
        if (window)
            window->CaptureMouse(this);
    }
    else if (inside(hTrack))
    {
        ScrollToFraction(true, static_cast<float>(point.x - hTrack.x) / hTrack.w);
        scrolled = true;
    }
    if (inside(vThumb))
    {
        m_dragPart = 1;
        m_grabOffset = point.y - vThumb.y;
        if (window)
            window->CaptureMouse(this);
        // The answer reports only a track jump on the horizontal bar.
        return scrolled;
    }
    if (inside(vTrack))
    {
        ScrollToFraction(false, static_cast<float>(point.y - vTrack.y) / vTrack.h);
        scrolled = true;
    }
    return scrolled;
}

REC2 SGuiBase::GetInnerRect() const
{
    if (!m_cell)
        return REC2{0, 0, 0, 0};
    // The local rectangle minus the shown bars on the right and at the bottom; it is empty when
    // the control has no cell or the bars leave no room.
    REC2 inner = m_cell->m_localRect;
    if (IsVScrollShown())
        inner.w -= m_scrollBarWidth;
    if (IsHScrollShown())
        inner.h -= m_scrollBarWidth;
    if (inner.w < 0 || inner.h < 0)
        return REC2{0, 0, 0, 0};
    return inner;
}

int SGuiBase::GetInnerHeight() const
{
    return GetInnerRect().h;
}

bool SGuiBase::ContainsPoint(int x, int y) const
{
    const REC2 inner = GetInnerRect();
    return x >= inner.x && x < inner.x + inner.w && y >= inner.y && y < inner.y + inner.h;
}

bool SGuiBase::IsFocused() const
{
    // A control in no window is never reported as focused, even when g_focusCtrl points to it.
    if (!GetWindow())
        return false;
    return SGui::GetFocusCtrl() == this;
}

SGui* SGuiBase::GetWindow() const
{
    return m_cell ? m_cell->m_window : nullptr;
}

// The cell's page gets the notification before the window; the answer is 0 when neither exists.
int64_t SGuiBase::NotifyOwner(int code, int64_t a, int64_t b, void* data)
{
    if (!m_cell)
        return 0;
    if (m_cell->m_page)
        return m_cell->m_page->OnCtrlEvent(this, code, a, b, data);
    if (m_cell->m_window)
        return m_cell->m_window->OnCtrlEvent(this, code, a, b, data);
    return 0;
}

// The answer is always the owner's. Codes from CTRL_NOTIFY_FIRST also go to the parent control's
// OnNotify, or to this control's own when it has no parent.
int64_t SGuiBase::Notify(int code, int64_t a, int64_t b, void* data)
{
    const int64_t answer = NotifyOwner(code, a, b, data);
    if (code >= CTRL_NOTIFY_FIRST)
        (m_parentCtrl ? m_parentCtrl : this)->OnNotify(this, code, a, b, data);
    return answer;
}

void SGuiBase::EndCaret()
{
    // Without a window the active flag stays set. Timer 1 is killed only when this control is the
    // window's caret control.
    SGui* window = GetWindow();
    if (!m_caretActive || !window)
        return;
    m_caretActive = false;
    if (window->m_caretCtrl == this)
    {
        window->m_caretCtrl = nullptr;
        if (window->m_hwnd)
            KillTimer(window->m_hwnd, 1);
    }
}

// Unlike EndCaret, this also clears the flag and the geometry without a window and returns the
// colour to GUI_DEFAULT_COLOR.
void SGuiBase::StopCaret()
{
    EndCaret();
    m_caretActive = false;
    m_caretRect = REC2{0, 0, 0, 0};
    m_caretWidth = 0;
    m_caretHeight = 0;
    m_caretColor = GUI_DEFAULT_COLOR;
    m_caretPhase = 0;
}

// The caret rectangle intersected with the inner rectangle; it is empty when they do not overlap.
// Example: inner {0, 0, 100, 50} and caret {98, 10, 4, 16} give {98, 10, 2, 16}.
REC2 SGuiBase::GetCaretRect() const
{
    const REC2 inner = GetInnerRect();
    const int left = std::max(inner.x, m_caretRect.x);
    const int top = std::max(inner.y, m_caretRect.y);
    const int right = std::min(inner.x + inner.w, m_caretRect.x + m_caretRect.w);
    const int bottom = std::min(inner.y + inner.h, m_caretRect.y + m_caretRect.h);
    if (right <= left || bottom <= top)
        return REC2{0, 0, 0, 0};
    return REC2{left, top, right - left, bottom - top};
}
